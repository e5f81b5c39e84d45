// LivePreview: a window beside the main window that plays the selected tab's
// effect with the current settings, drawn by the effect engine the browser
// player runs (on a thread of its own, gui/live_preview/live_drawer.h, so a slow frame
// never holds up the window). It takes the settings afresh for every frame,
// so whatever the user changes (text, list, font, colours, fields, sliders,
// applet size) shows on the next frame. Play/Pause stops and resumes the clock, Restart starts the
// effect again from its beginning, Export saves it as an animated GIF or WebP
// (or the one picture of the moment the timeline shows, as a PNG file).
// The timeline shows where the effect is in its loop; dragging it pauses the
// clock at the moment it is dragged to, and Play goes on from there.
// Ctrl+Space, Ctrl+R and Ctrl+E press the three buttons (from the main window
// too, see live_preview_shell.cpp). The picture is drawn at the screen's
// pixel density, so it is sharp on a scaled screen.
#pragma once

#include "generator/effect_scene.h"

#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace tarvo {

class LiveCanvas;
class LiveDrawer;
struct FrameRequest;
struct FrameResult;
class LiveTimeline;

class LivePreview : public QWidget {
    Q_OBJECT

public:
    // What to play: the scene of the current settings, asked for every frame.
    using SceneSource = std::function<EffectScene()>;
    // The clock, in milliseconds (any steady origin).
    using Clock = std::function<qint64()>;

    explicit LivePreview(SceneSource source, QWidget *parent = nullptr);
    ~LivePreview() override;

    // Frames per second while playing, when a frame takes at most half its
    // slot; a slower frame spaces the frames out to twice its own time, so
    // the drawer's thread takes at most half a processor. Played frames are
    // drawn while the window goes on taking input; showFrame() waits for its.
    static constexpr int kFramesPerSecond = 50;
    // Milliseconds from the end of one played frame to the next.
    int frameInterval() const { return m_interval; }

    // The keys of Pause/Play, Restart and Export.
    static QKeySequence playKey() { return QKeySequence(Qt::CTRL | Qt::Key_Space); }
    static QKeySequence restartKey() { return QKeySequence(Qt::CTRL | Qt::Key_R); }
    static QKeySequence exportKey() { return QKeySequence(Qt::CTRL | Qt::Key_E); }

    // Replaces the steady clock (tests drive time themselves).
    void setClock(Clock clock);
    // The largest picture the window shows unscaled; a larger applet is scaled
    // down to fit (default: most of the screen's free area).
    void setLargestPicture(QSize size);

    bool isPlaying() const { return m_playing; }
    // The effect's time of the last frame, in milliseconds from its start.
    double effectTime() const { return m_shownAt; }
    // The scene and the picture of the last frame: the applet's size (or the
    // size it is scaled down to) times the screen's device pixel ratio, which
    // the image carries.
    EffectScene scene() const { return m_scene; }
    QImage picture() const { return m_picture; }
    // Why no picture is shown (empty when one is).
    QString problem() const { return m_problem; }
    // Milliseconds of one loop of the last frame's effect (0: it stands
    // still; -1: not known).
    double loopMs() const { return m_loopMs; }

    // What the picture shows, for screen readers: "Zoom: Enter Text Here, playing".
    QString description() const;

    // Places the window where it covers nothing of `mainWindow`'s frame: to
    // its right when it fits on that screen, else to its left, else below,
    // else above it; where it fits nowhere, the buttons take two rows, and
    // where it still does not fit, the picture is scaled down to the largest
    // of those rooms. It stays placed so while its size changes.
    void placeBeside(const QWidget *mainWindow);
    // True until the user moves the window away from where it was placed.
    bool isWherePlaced() const;

public slots:
    // One frame: takes the scene and the time now and draws the picture.
    void showFrame();
    void togglePlay();
    void restart();
    // Stops the clock at `ms` milliseconds from the effect's start and shows
    // that moment (what dragging the timeline does).
    void seek(double ms);
    // Asks for a file, length and frame rate, and saves the animation.
    void exportAnimation();

signals:
    // The window was shown or hidden by its user (close box, F5).
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // F1: the live preview's help page

private:
    void nextFrame();
    bool prepareFrame(FrameRequest &request);
    void showResult(const FrameResult &result);
    void frameDrawn(const FrameResult &result);
    double clockTime() const;
    // The size the picture is shown at, for the scene of the last frame.
    QSize shownPictureSize() const;
    // Gives the canvas the size the picture is shown at.
    void fitCanvas();
    // One row of buttons, or two (narrow) rows.
    void arrangeButtons(bool twoRows);
    // The frame size the window has at its current layout.
    QSize frameSize(const QWidget *mainWindow) const;

    SceneSource m_source;
    Clock m_clock;
    LiveDrawer *m_drawer = nullptr;
    bool m_drawing = false;     // a played frame is being drawn
    qint64 m_askedAt = 0;       // clock time it was asked for
    quint64 m_requested = 0;    // serial of the last frame asked for
    quint64 m_shownSerial = 0;  // and of the one shown
    QTimer *m_timer = nullptr;
    LiveCanvas *m_canvas = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_restart = nullptr;
    QPushButton *m_export = nullptr;
    LiveTimeline *m_timeline = nullptr;
    QGridLayout *m_buttons = nullptr;

    bool m_playing = true;
    int m_interval = 1000 / kFramesPerSecond;
    qint64 m_startedAt = 0;  // clock time the effect's time 0 corresponds to, while playing
    double m_pausedAt = 0;   // effect time held while paused
    double m_shownAt = 0;
    double m_loopMs = -1;
    EffectScene m_scene;
    // description()'s words for the scene, kept for the scene they describe.
    mutable EffectScene m_describedScene;
    mutable QString m_sceneWords;
    QImage m_picture;
    QString m_problem;
    QSize m_largest;
    QSize m_room; // the picture's limit where the window fits nowhere whole; invalid otherwise
    QPoint m_placedAt{-1, -1};
    QPointer<const QWidget> m_beside;
    bool m_placing = false;
};

} // namespace tarvo
