// frmSplashscreen: the start-up window. Shows the scene, the about text and
// the version, plays the start-up sound, runs the lettering animation of 23
// steps (each lasting at least the step duration, 0.2 s, on a monotonic
// clock) and then hides itself and shows the main window. Closed before its
// first timer tick, it shows the main window at once, without the animation.
//
// The animation is driven by timer ticks, so the window keeps handling events
// while it runs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QLabel;

namespace tarvo {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSteps = 23;
    static constexpr int kStepMs = 200;   // also the delay of the first tick (Timer1)
    static constexpr int kLastFrameStep = 21; // steps from here on change nothing

    // `showMainForm` shows the main window; the sound is tarvo.wav of
    // `programFolder` (dataFilePath: beside it, or installed).
    SplashScreen(std::function<void()> showMainForm, const QString &programFolder,
                 QWidget *parent = nullptr);

    // A monotonic clock in milliseconds (default: QElapsedTimer) and the step
    // duration (default 200 ms), for tests.
    void setClock(std::function<qint64()> nowMs);
    void setStepDuration(int ms) { m_stepMs = ms; }

    static QString aboutText();
    // True when the label's text, in its font, fits the label's room whole.
    static bool textFits(const QLabel *label);

    // Image1 .. Image9 (there is no Image6): shown or hidden in the animation.
    bool isImageShown(int n) const;
    int stepsDone() const { return m_step; }
    bool animationStarted() const { return m_started; }
    bool finished() const { return m_finished; }

    // The frame of step k: (k + 1) mod 6.
    static int frameOfStep(int k) { return (k + 1) % 6; }

public slots:
    // Tick of Timer1: starts the sound and the animation.
    void onTimer1();
    // Tick of the step timer: ends the current step once its time has passed.
    void onStepTick();

signals:
    // Step k ended (after its frame's changes, if any, were applied).
    void stepEnded(int k);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape and Enter close the splash, as its close box does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFrame(int frame);
    static void shrinkToFit(QLabel *label);
    void scheduleStepTick();
    void finish();

    std::function<void()> m_showMainForm;
    QString m_programFolder;
    std::function<qint64()> m_now;
    QElapsedTimer m_elapsed;
    int m_stepMs = kStepMs;

    QTimer m_timer1;
    QTimer m_stepTimer;
    int m_step = 0;
    qint64 m_stepStart = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_mainShown = false;

    QFrame *m_panel2 = nullptr;
    QWidget *m_picture1 = nullptr;
    std::array<QLabel *, 10> m_images{}; // index = image number; 0 and 6 unused
    QFrame *m_panel1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
};

} // namespace tarvo
