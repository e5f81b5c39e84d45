/*
 * Draws the live preview's frames on a QThread, through a Worker that owns the frame engine.
 * drawNow blocks its caller until the worker returns the frame. drawLater queues the request and
 * sends the result back through drawn() on the drawer's thread. Both go through the worker's event
 * queue, so frames are drawn one at a time in the order asked. One hook, shared by all drawers and
 * guarded by hookLock, runs on the drawer's thread before each frame.
 */
#include "gui/live_preview/live_drawer.h"

#include "gui/modules/motion.h"

#include <QMutex>
#include <QPainter>

namespace tarvo {

namespace {

QMutex hookLock;
std::function<void()> &beforeDrawing()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// Lives on the drawer's thread; so does its engine.
class LiveDrawer::Worker : public QObject {
public:
    FrameResult draw(const FrameRequest &request)
    {
        // The hook is copied under the lock and run after the lock is released, so a hook that
        // calls setBeforeDrawing does not lock the non-recursive mutex twice.
        std::function<void()> hook;
        {
            QMutexLocker lock(&hookLock);
            hook = beforeDrawing();
        }
        if (hook)
            hook();
        FrameResult result;
        result.request = request;
        // The engine is made on first use; if loadMotion fails it stays null, loading is tried
        // again on the next frame, and m_notLoaded gives the reason meanwhile.
        if (!m_engine) {
            QString why;
            if (Motion *motion = loadMotion(&why))
                m_engine = motion->newEngine();
            m_notLoaded = why;
        }
        if (!m_engine || !m_engine->isReady()) {
            result.problem = QStringLiteral("The effect engine could not be loaded: ")
                             + (m_engine ? m_engine->errorString() : m_notLoaded);
            return result;
        }
        const QSize applet(request.scene.width, request.scene.height);
        // Drawn at the screen's pixel density: twice the pixels each way at 2x.
        QImage picture(QSize(qRound(request.size.width() * request.ratio), qRound(request.size.height() * request.ratio)),
                       QImage::Format_ARGB32_Premultiplied);
        // With ratio 2, a 600x100 request gives a 1200x200 image whose painter still works in
        // 600x100 window pixels.
        picture.setDevicePixelRatio(request.ratio);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            if (request.size != applet)
                painter.scale(double(request.size.width()) / applet.width(),
                              double(request.size.height()) / applet.height());
            if (m_engine->draw(painter, request.scene, request.ms))
                result.picture = picture;
            else
                result.problem = m_engine->errorString();
        }
        // -1 marks a failed frame, which has no loop length.
        result.loopMs = result.problem.isEmpty() ? m_engine->loopMs(request.scene) : -1;
        return result;
    }

private:
    std::unique_ptr<FrameEngine> m_engine;
    QString m_notLoaded;
};

LiveDrawer::LiveDrawer(QObject *parent) : QObject(parent), m_worker(new Worker)
{
    m_thread.setObjectName(QStringLiteral("tarvo live preview"));
    m_worker->moveToThread(&m_thread);
    // The worker, and with it the engine, goes with its thread.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

LiveDrawer::~LiveDrawer()
{
    m_thread.quit();
    // quit lets the frame being drawn finish before the event loop stops; wait keeps the drawer
    // alive until then, since queued draws capture this.
    m_thread.wait();
}

FrameResult LiveDrawer::drawNow(const FrameRequest &request)
{
    FrameResult result;
    QMetaObject::invokeMethod(
        m_worker, [this, &request, &result] { result = m_worker->draw(request); }, Qt::BlockingQueuedConnection);
    return result;
}

void LiveDrawer::drawLater(const FrameRequest &request)
{
    // The request is copied into the lambda, because drawLater returns before the worker runs it.
    QMetaObject::invokeMethod(m_worker, [this, request] {
        const FrameResult result = m_worker->draw(request);
        // Back on the drawer's own thread; dropped if the drawer is gone.
        QMetaObject::invokeMethod(this, [this, result] { emit drawn(result); }, Qt::QueuedConnection);
    });
}

void LiveDrawer::setBeforeDrawing(std::function<void()> hook)
{
    QMutexLocker lock(&hookLock);
    beforeDrawing() = std::move(hook);
}

} // namespace tarvo
