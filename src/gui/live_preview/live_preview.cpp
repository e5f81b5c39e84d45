#include "gui/live_preview/live_preview.h"

#include "core/messages.h"
#include "core/seams.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/live_preview/live_drawer.h"
#include "gui/live_preview/live_timeline.h"
#include "gui/dialogs/help_viewer.h"
#include "gui/main_window/main_form.h"
#include "gui/modules/motion.h"
#include "export/export_reasons.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvo {

// The picture area: shows the last frame, or why there is none.
class LiveCanvas : public QWidget {
public:
    explicit LiveCanvas(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picLive"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void show(const QImage &picture, const QString &problem)
    {
        m_picture = picture;
        m_problem = problem;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_problem.isEmpty() && !m_picture.isNull()) {
            // The picture has the canvas's size in device pixels: drawn one to one.
            p.drawImage(rect(), m_picture);
            return;
        }
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, m_problem);
    }

private:
    QImage m_picture;
    QString m_problem;
};

namespace {

// The size the picture is shown at: the applet's size, scaled down (keeping
// its proportions) where it is larger than `largest`.
QSize shownSize(QSize applet, QSize largest)
{
    if (applet.width() <= largest.width() && applet.height() <= largest.height())
        return applet;
    return applet.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

LivePreview::LivePreview(SceneSource source, QWidget *parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source))
{
    setObjectName(QStringLiteral("frmLivePreview"));
    setWindowTitle(QStringLiteral("Live Preview"));

    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    m_clock = [steady] { return steady->elapsed(); };
    m_startedAt = m_clock();

    m_canvas = new LiveCanvas(this);
    m_timeline = new LiveTimeline(this); // above the buttons, and before them in the Tab order
    m_play = new QPushButton(QStringLiteral("&Pause"), this);
    m_play->setObjectName(QStringLiteral("cmdPlay"));
    m_restart = new QPushButton(QStringLiteral("&Restart"), this);
    m_restart->setObjectName(QStringLiteral("cmdRestart"));
    m_export = new QPushButton(QStringLiteral("&Export..."), this);
    m_export->setObjectName(QStringLiteral("cmdExport"));

    m_buttons = new QGridLayout;
    arrangeButtons(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 0, Qt::AlignHCenter);
    layout->addWidget(m_timeline);
    layout->addLayout(m_buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The buttons' keys, named in their tool tips.
    const std::pair<QPushButton *, QKeySequence> keys[] = {
        {m_play, playKey()}, {m_restart, restartKey()}, {m_export, exportKey()}};
    const char *const tips[] = {"Pause or play the effect", "Start the effect again",
                                "Save the effect as an animated GIF or WebP file"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = keys[i].first;
        button->setToolTip(QStringLiteral("%1 (%2)").arg(QLatin1String(tips[i]),
                                                         keys[i].second.toString(QKeySequence::NativeText)));
        connect(new QShortcut(keys[i].second, this), &QShortcut::activated, button, &QPushButton::click);
    }
    m_canvas->setAccessibleName(QStringLiteral("Live preview"));

    connect(m_play, &QPushButton::clicked, this, &LivePreview::togglePlay);
    connect(m_restart, &QPushButton::clicked, this, &LivePreview::restart);
    connect(m_export, &QPushButton::clicked, this, &LivePreview::exportAnimation);
    connect(m_timeline, &LiveTimeline::grabbed, this, [this] { seek(clockTime()); });
    connect(m_timeline, &LiveTimeline::moved, this, &LivePreview::seek);

    m_drawer = new LiveDrawer(this);
    connect(m_drawer, &LiveDrawer::drawn, this, &LivePreview::frameDrawn);

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &LivePreview::nextFrame);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        m_largest = QSize(free.width() * 9 / 10, free.height() / 2);
    } else {
        m_largest = QSize(1200, 600);
    }
    m_canvas->setFixedSize(QSize(600, 100).boundedTo(m_largest));
}

LivePreview::~LivePreview() = default;

void LivePreview::setClock(Clock clock)
{
    const double now = m_shownAt;
    m_clock = std::move(clock);
    m_startedAt = m_clock() - qint64(now);
    m_pausedAt = now;
}

void LivePreview::setLargestPicture(QSize size) { m_largest = size.expandedTo(QSize(1, 1)); }

double LivePreview::clockTime() const
{
    return m_playing ? double(m_clock() - m_startedAt) : m_pausedAt;
}

// The frame to draw now: the scene of the settings as they are and the
// clock's moment; false (with the problem shown) when there is nothing to draw.
bool LivePreview::prepareFrame(FrameRequest &request)
{
    request.scene = m_source ? m_source() : EffectScene();
    request.ms = clockTime();
    request.serial = ++m_requested;
    const QSize applet(request.scene.width, request.scene.height);
    QString problem;
    if (request.scene.effect.isEmpty())
        problem = QStringLiteral("No effect is selected.");
    else if (applet.width() <= 0 || applet.height() <= 0)
        problem = QStringLiteral("Nothing to show: the applet's width and height must be numbers above 0.");
    if (!problem.isEmpty()) {
        FrameResult result;
        result.request = request;
        result.problem = problem;
        showResult(result);
        return false;
    }
    m_scene = request.scene; // the picture's size, for fitting the canvas
    fitCanvas();
    request.size = m_canvas->size();
    request.ratio = m_canvas->devicePixelRatioF();
    return true;
}

// Shows a drawn frame, unless a later one is already shown.
void LivePreview::showResult(const FrameResult &result)
{
    if (result.request.serial < m_shownSerial)
        return;
    m_shownSerial = result.request.serial;
    m_scene = result.request.scene;
    m_shownAt = result.request.ms;
    m_picture = result.picture;
    m_problem = result.problem;
    m_loopMs = result.loopMs;
    m_timeline->showMoment(m_shownAt, m_loopMs);
    m_canvas->show(m_picture, m_problem);
    const QString said = description();
    if (m_canvas->accessibleDescription() != said)
        m_canvas->setAccessibleDescription(said);
}

void LivePreview::showFrame()
{
    FrameRequest request;
    if (prepareFrame(request))
        showResult(m_drawer->drawNow(request));
}

QString LivePreview::description() const
{
    // Described again only for another scene (a scene of the same settings
    // shares its values, and compares at once; no scene yet has no words).
    if (!(m_describedScene == m_scene)) {
        m_describedScene = m_scene;
        m_sceneWords = sceneDescription(m_scene);
    }
    const QString &shown = m_sceneWords;
    if (shown.isEmpty())
        return m_problem;
    return shown + (m_playing ? QStringLiteral(", playing") : QStringLiteral(", paused"));
}

QSize LivePreview::shownPictureSize() const
{
    QSize largest = m_largest;
    if (m_room.isValid())
        largest = largest.boundedTo(m_room.expandedTo(QSize(1, 1)));
    return shownSize(QSize(m_scene.width, m_scene.height), largest);
}

void LivePreview::fitCanvas()
{
    if (m_scene.width <= 0 || m_scene.height <= 0)
        return;
    const QSize size = shownPictureSize();
    if (m_canvas->size() == size)
        return;
    m_canvas->setFixedSize(size);
    // A new applet size changes the window's size: it is placed again, unless
    // its user has moved it elsewhere.
    if (!m_placing && m_beside && isWherePlaced())
        QMetaObject::invokeMethod(
            this, [this] {
                if (m_beside && isWherePlaced())
                    placeBeside(m_beside);
            },
            Qt::QueuedConnection);
}

void LivePreview::arrangeButtons(bool twoRows)
{
    for (QWidget *w : {static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_restart),
                       static_cast<QWidget *>(m_export)})
        m_buttons->removeWidget(w);
    if (!twoRows) {
        m_buttons->addWidget(m_play, 0, 0);
        m_buttons->addWidget(m_restart, 0, 1);
        m_buttons->addWidget(m_export, 0, 2);
        m_buttons->setColumnStretch(3, 1);
    } else {
        // Narrow: the buttons in reading order over two rows.
        m_buttons->addWidget(m_play, 0, 0);
        m_buttons->addWidget(m_restart, 0, 1);
        m_buttons->addWidget(m_export, 1, 0);
        m_buttons->setColumnStretch(3, 0);
    }
    // The focus follows the reading order either way.
    setTabOrder(m_play, m_restart);
    setTabOrder(m_restart, m_export);
}

// A played frame, drawn on the drawer's thread while the window goes on
// taking the user's input; the next one follows after the frame's slot, or
// after twice the time this one took when that is longer (frameDrawn).
void LivePreview::nextFrame()
{
    if (m_drawing)
        return; // the frame being drawn asks for the next one
    m_askedAt = m_clock();
    FrameRequest request;
    if (!prepareFrame(request)) {
        if (m_playing && isVisible())
            m_timer->start(m_interval);
        return;
    }
    m_drawing = true;
    m_drawer->drawLater(request);
}

void LivePreview::frameDrawn(const FrameResult &result)
{
    m_drawing = false;
    showResult(result);
    // From asking to showing: the scene, the drawing and the way back.
    const qint64 took = qMax<qint64>(0, m_clock() - m_askedAt);
    m_interval = int(qBound(qint64(1000 / kFramesPerSecond), 2 * took, qint64(2000)));
    if (m_playing && isVisible())
        m_timer->start(m_interval);
}

void LivePreview::togglePlay()
{
    if (m_playing) {
        m_pausedAt = clockTime();
        m_playing = false;
        m_play->setText(QStringLiteral("&Play"));
        m_timer->stop();
    } else {
        m_startedAt = m_clock() - qint64(m_pausedAt);
        m_playing = true;
        m_play->setText(QStringLiteral("&Pause"));
        if (isVisible())
            m_timer->start();
    }
    showFrame();
}

void LivePreview::seek(double ms)
{
    if (m_playing) {
        m_playing = false;
        m_play->setText(QStringLiteral("&Play"));
        m_timer->stop();
    }
    m_pausedAt = ms;
    showFrame();
}

void LivePreview::restart()
{
    m_startedAt = m_clock();
    m_pausedAt = 0;
    showFrame();
}

void LivePreview::exportAnimation()
{
    const EffectScene scene = m_source ? m_source() : EffectScene();
    // Every frame would be the same empty background: refused, with the reason.
    const QString blank = blankSceneProblem(scene);
    if (!blank.isEmpty()) {
        showMessage(Message{blank, appTitle(), MsgIcon::Exclamation});
        return;
    }
    // The export draws with an engine of its own, the scene as it is now, so
    // the playing preview and the export never take turns with one engine.
    QString why;
    Motion *motion = loadMotion(&why);
    if (!motion) {
        showMessage(Message{notMade(why),
                            appTitle(), MsgIcon::Exclamation});
        return;
    }
    std::shared_ptr<FrameEngine> engine = motion->newEngine();
    ExportDialog dialog(QSize(scene.width, scene.height),
                        FittedFrameSource([engine, scene](double ms, const OutputFit &fit) {
                            return engine->frame(scene, ms, fit);
                        }),
                        this);
    const LoopShape shape = engine->loopShape(scene);
    dialog.setLoopShape(shape, [engine, scene](double ms) { return engine->linesShown(scene, ms); });
    dialog.setEffectCaption(sceneCaption(scene));
    // The moment the timeline shows, for Save This Moment.
    dialog.setMoment(shape.loopMs > 0 ? std::fmod(std::max(0.0, m_shownAt), shape.loopMs)
                     : shape.loopMs == 0 ? 0.0 : m_shownAt);
    const EffectScene clear = withoutBackground(scene);
    dialog.setTransparentFrames(FittedFrameSource([engine, clear](double ms, const OutputFit &fit) {
                                    return engine->frame(clear, ms, fit);
                                }),
                                QColor(QRgb(0xFF000000u | sceneBackground(scene))));
    dialog.exec();
}

QSize LivePreview::frameSize(const QWidget *mainWindow) const
{
    // Before the window manager has framed this window, its frame is taken to
    // be as thick as the main window's.
    const QSize decoration = isVisible() && frameGeometry().size() != size()
                                 ? frameGeometry().size() - size()
                                 : mainWindow->frameGeometry().size() - mainWindow->size();
    return sizeHint() + decoration;
}

void LivePreview::placeBeside(const QWidget *mainWindow)
{
    if (!mainWindow || m_placing)
        return;
    m_placing = true;
    m_beside = mainWindow;
    if (m_source)
        m_scene = m_source(); // the size of the picture to place
    const QRect main = mainWindow->frameGeometry();
    const QScreen *screen = mainWindow->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(main.topLeft(), QSize(4096, 4096));
    const int gap = 8;
    // The rooms around the main window, in the order they are tried.
    const QRect rooms[] = {
        QRect(QPoint(main.right() + 1 + gap, free.top()), free.bottomRight()),  // right
        QRect(free.topLeft(), QPoint(main.left() - 1 - gap, free.bottom())),    // left
        QRect(QPoint(free.left(), main.bottom() + 1 + gap), free.bottomRight()), // below
        QRect(free.topLeft(), QPoint(free.right(), main.top() - 1 - gap)),       // above
    };
    // The place in a room nearest the main window's top left corner.
    const auto placeIn = [&](const QRect &room, QSize own) {
        const int x = room.left() > main.right() ? room.left()
                    : room.right() < main.left() ? room.right() + 1 - own.width()
                                                 : main.left();
        const int y = room.top() > main.bottom() ? room.top()
                    : room.bottom() < main.top() ? room.bottom() + 1 - own.height()
                                                 : main.top();
        return QPoint(qBound(room.left(), x, qMax(room.left(), room.right() + 1 - own.width())),
                      qBound(room.top(), y, qMax(room.top(), room.bottom() + 1 - own.height())));
    };
    const auto fits = [](const QRect &room, QSize own) {
        return room.width() >= own.width() && room.height() >= own.height();
    };
    const auto relayout = [this] {
        fitCanvas();
        if (QLayout *l = layout())
            l->activate();
        adjustSize();
    };

    m_room = QSize();
    bool placed = false;
    for (bool twoRows : {false, true}) {
        arrangeButtons(twoRows);
        relayout();
        const QSize own = frameSize(mainWindow);
        for (const QRect &room : rooms) {
            if (fits(room, own)) {
                move(placeIn(room, own));
                placed = true;
                break;
            }
        }
        if (placed)
            break;
    }
    if (!placed) {
        // Nowhere whole: the picture shrinks to the room that keeps most of it.
        const QSize own = frameSize(mainWindow);
        const QSize chrome = own - m_canvas->size();
        const QSize applet = QSize(m_scene.width, m_scene.height).expandedTo(QSize(1, 1));
        const QRect *best = &rooms[0];
        double bestScale = -1;
        for (const QRect &room : rooms) {
            const QSize limit = room.size() - chrome;
            if (limit.width() <= 0 || limit.height() <= 0)
                continue;
            const double scale = qMin(double(limit.width()) / applet.width(), double(limit.height()) / applet.height());
            if (scale > bestScale) {
                bestScale = scale;
                best = &room;
            }
        }
        m_room = (best->size() - chrome).expandedTo(QSize(1, 1));
        relayout();
        move(placeIn(*best, frameSize(mainWindow)));
    }
    m_placedAt = pos();
    m_placing = false;
}

void LivePreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        seams().help->showTopic(MainForm::helpFile(), kLivePreviewTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool LivePreview::isWherePlaced() const { return m_placedAt == QPoint(-1, -1) || pos() == m_placedAt; }

void LivePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showFrame();
    if (m_playing)
        m_timer->start();
}

void LivePreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void LivePreview::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit shownChanged(false);
}

} // namespace tarvo
