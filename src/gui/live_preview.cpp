/*
 * Shows a live preview window of the selected effect, with a canvas, a timeline and Pause/Play,
 * Restart and Export buttons. Each frame reads the scene from the source function and draws it
 * with an EffectEngine made on the first frame, into an image sized by shownSize. The picture or a
 * problem text goes to the canvas, and the moment and loop length go to the timeline. A
 * single-shot timer drives playback through nextFrame. The effect's time is the clock minus
 * m_startedAt while playing and the frozen m_pausedAt while paused, and each control sets these
 * two before showFrame draws.
 */
#include "gui/live_preview.h"

#include "core/messages.h"
#include "core/seams.h"
#include "engine/effect_engine.h"
#include "gui/export_dialog.h"
#include "gui/live_timeline.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

// The picture area: shows the last frame, or why there is none.
class LiveCanvas : public QWidget {
public:
    explicit LiveCanvas(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picLive"));
        // Every paint covers the whole canvas, either with the picture or with the background
        // behind the problem text, so Qt need not clear it first.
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
            // The picture is stretched to the canvas rect; showFrame gives both the same size, so
            // it is normally drawn one to one.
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
    // Example: a 2000x400 applet with largest 1200x600 becomes 1200x240; a 5000x1 applet would
    // scale to 1200x0, which expandedTo lifts to 1200x1 so the image is never empty.
    return applet.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

LivePreview::LivePreview(SceneSource source, QWidget *parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source))
{
    setObjectName(QStringLiteral("frmLivePreview"));
    setWindowTitle(QStringLiteral("Live Preview"));

    // The timer is held by the lambda, so it lives as long as m_clock; m_startedAt set from it
    // makes the playing time start at 0.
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

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_play);
    buttons->addWidget(m_restart);
    buttons->addWidget(m_export);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 0, Qt::AlignHCenter);
    layout->addWidget(m_timeline);
    layout->addLayout(buttons);
    // The window takes its layout's size, so it grows and shrinks with the canvas when the applet
    // size changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_play, &QPushButton::clicked, this, &LivePreview::togglePlay);
    connect(m_restart, &QPushButton::clicked, this, &LivePreview::restart);
    connect(m_export, &QPushButton::clicked, this, &LivePreview::exportAnimation);
    // Grabbing the timeline pauses at the current clock moment; each move then seeks to the
    // timeline's position.
    connect(m_timeline, &LiveTimeline::grabbed, this, [this] { seek(clockTime()); });
    connect(m_timeline, &LiveTimeline::moved, this, &LivePreview::seek);

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    // Single shot: each frame arms the next one only after it has been drawn, so frames never pile
    // up when drawing is slower than the interval.
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &LivePreview::nextFrame);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // The picture may take at most 90% of the free screen width and half its height; a
        // 1920x1040 free area gives 1728x520.
        m_largest = QSize(free.width() * 9 / 10, free.height() / 2);
    } else {
        m_largest = QSize(1200, 600);
    }
    // Until the first frame is drawn, the canvas is 600x100, shrunk to fit the limit.
    m_canvas->setFixedSize(QSize(600, 100).boundedTo(m_largest));
}

LivePreview::~LivePreview() = default;

void LivePreview::setClock(Clock clock)
{
    // The moment now shown is kept across the switch, so a playing preview goes on from it on the
    // new clock and a paused one stays on it. Example: shown at 1500 ms with the new clock reading
    // 40 gives m_startedAt -1460, so clockTime returns 1500 and counts on.
    const double now = m_shownAt;
    m_clock = std::move(clock);
    m_startedAt = m_clock() - qint64(now);
    m_pausedAt = now;
}

// At least 1x1, so shownSize never scales to an empty size.
void LivePreview::setLargestPicture(QSize size) { m_largest = size.expandedTo(QSize(1, 1)); }

double LivePreview::clockTime() const
{
    return m_playing ? double(m_clock() - m_startedAt) : m_pausedAt;
}

void LivePreview::showFrame()
{
    if (!m_engine)
        m_engine = std::make_unique<EffectEngine>(); // the script is loaded on the first frame
    m_scene = m_source ? m_source() : EffectScene();
    m_shownAt = clockTime();

    m_problem.clear();
    m_picture = QImage();
    const QSize applet(m_scene.width, m_scene.height);
    // The checks run in order, so an engine that failed to load is reported before a missing
    // effect or a bad size.
    if (!m_engine->isReady()) {
        m_problem = QStringLiteral("The effect engine could not be loaded: ") + m_engine->errorString();
    } else if (m_scene.effect.isEmpty()) {
        m_problem = QStringLiteral("No effect is selected.");
    } else if (applet.width() <= 0 || applet.height() <= 0) {
        m_problem = QStringLiteral("Nothing to show: the applet's width and height must be numbers above 0.");
    } else {
        const QSize size = shownSize(applet, m_largest);
        // The canvas is resized only on a change, so the fixed-size window is not laid out again
        // on every frame.
        if (m_canvas->size() != size)
            m_canvas->setFixedSize(size);
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (size != applet)
            painter.scale(double(size.width()) / applet.width(), double(size.height()) / applet.height());
        if (m_engine->draw(painter, m_scene, m_shownAt))
            m_picture = picture;
        else
            m_problem = m_engine->errorString();
    }
    // -1 tells the timeline there is no loop length while a problem stands.
    m_loopMs = m_problem.isEmpty() ? m_engine->loopMs(m_scene) : -1;
    m_timeline->showMoment(m_shownAt, m_loopMs);
    m_canvas->show(m_picture, m_problem);
}

// A played frame; the next one follows after the frame's slot, or after twice
// the time this one took when that is longer.
void LivePreview::nextFrame()
{
    const qint64 before = m_clock();
    showFrame();
    const qint64 took = qMax<qint64>(0, m_clock() - before);
    // The wait is twice the draw time, kept between one frame's slot and 2000 ms; a 30 ms frame
    // waits at least 60 ms, and a 1500 ms frame waits 2000 ms.
    m_interval = int(qBound(qint64(1000 / kFramesPerSecond), 2 * took, qint64(2000)));
    // Not armed again while paused or hidden; togglePlay and showEvent start the timer again.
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
        // The start is shifted so the time goes on from the paused moment: paused at 1500 with the
        // clock at 10000 gives m_startedAt 8500.
        m_startedAt = m_clock() - qint64(m_pausedAt);
        m_playing = true;
        m_play->setText(QStringLiteral("&Pause"));
        if (isVisible())
            m_timer->start();
    }
    // Drawn at once, so the picture matches the new state even while the timer is stopped.
    showFrame();
}

void LivePreview::seek(double ms)
{
    // A seek always leaves the preview paused at ms; Play then goes on from there.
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
    // Both are reset, so the effect starts at 0 whether it is playing or paused.
    m_startedAt = m_clock();
    m_pausedAt = 0;
    showFrame();
}

void LivePreview::exportAnimation()
{
    const EffectScene scene = m_source ? m_source() : EffectScene();
    if (scene.effect.isEmpty() || scene.width <= 0 || scene.height <= 0) {
        showMessage(Message{QStringLiteral("Nothing to export: the applet's width and height must be numbers above 0."),
                            appTitle(), MsgIcon::Exclamation});
        return;
    }
    // The export draws with an engine of its own, the scene as it is now, so
    // the playing preview and the export never take turns with one engine.
    auto engine = std::make_shared<EffectEngine>();
    ExportDialog dialog(QSize(scene.width, scene.height),
                        [engine, scene](double ms) { return engine->frame(scene, ms); }, this);
    dialog.setLoopLength(engine->loopMs(scene));
    dialog.exec();
}

void LivePreview::placeBeside(const QWidget *mainWindow)
{
    if (!mainWindow)
        return;
    const QRect main = mainWindow->frameGeometry();
    const QScreen *screen = mainWindow->screen();
    // Without a screen, the free area is taken as 4096x4096 from the main window's top left.
    const QRect free = screen ? screen->availableGeometry() : QRect(main.topLeft(), QSize(4096, 4096));
    // Before the window manager has framed this window, its frame is taken to
    // be as thick as the main window's.
    const QSize mainFrame = main.size() - mainWindow->size();
    // Once the window is framed, its frame and client sizes differ and the real frame size is
    // used.
    const QSize own = isVisible() && frameGeometry().size() != size()
                          ? frameGeometry().size()
                          : sizeHint().expandedTo(size()) + mainFrame;
    const int gap = 8;
    // Tried in order: 8 px right of the main window, then left of it, then below it; a main frame
    // spanning x 0..799 gives x 808.
    QPoint at(main.right() + 1 + gap, main.top());
    if (at.x() + own.width() > free.right() + 1) {
        at = QPoint(main.left() - gap - own.width(), main.top());
        if (at.x() < free.left())
            at = QPoint(main.left(), main.bottom() + 1 + gap);
    }
    // Whichever side is chosen, the window is clamped into the free area; qMax keeps the range
    // valid when the window is larger than the area, pinning it to the left or top edge.
    at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() + 1 - own.width())));
    at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() + 1 - own.height())));
    move(at);
    // The position is recorded so isWherePlaced can tell whether the user has moved the window
    // since.
    m_placedAt = pos();
}

// Also true before any placing, while m_placedAt is still (-1,-1).
bool LivePreview::isWherePlaced() const { return m_placedAt == QPoint(-1, -1) || pos() == m_placedAt; }

void LivePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showFrame();
    // The frame is drawn before the timer starts, so a newly shown window does not wait an
    // interval for its first picture.
    if (m_playing)
        m_timer->start();
}

void LivePreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden window draws no frames; nextFrame and togglePlay also check visibility before
    // starting the timer.
    m_timer->stop();
}

void LivePreview::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Only a close that was accepted reports the window as no longer shown.
    if (event->isAccepted())
        emit shownChanged(false);
}

} // namespace tarvo
