#include "gui/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tarvo {

QPoint centredFramePosition(QSize clientSize, QMargins frame, QRect area)
{
    const int width = clientSize.width() + frame.left() + frame.right();
    const int height = clientSize.height() + frame.top() + frame.bottom();
    return QPoint(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

namespace {

QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void moveToCentre(QWidget *window, QMargins frame)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(centredFramePosition(window->size(), frame, screen->geometry()));
}

// The window manager adds the frame (title bar and borders) only once the
// window is on the screen, so the first centring knows the window's own size
// alone. This watcher centres the window again, whole frame included, as soon
// as the frame is known, and then goes away; a window without a frame (no
// window manager) keeps its first position.
class FrameCentring : public QObject
{
public:
    explicit FrameCentring(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
    }

    static constexpr const char *name = "tarvoFrameCentring";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate: {
                const QMargins frame = frameMarginsOf(m_window);
                if (!frame.isNull()) {
                    moveToCentre(m_window, frame);
                    m_window->removeEventFilter(this);
                    deleteLater();
                }
                break;
            }
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

void centreOnScreen(QWidget *window)
{
    const QMargins frame = frameMarginsOf(window);
    moveToCentre(window, frame);
    if (frame.isNull() && !window->findChild<QObject *>(QLatin1String(FrameCentring::name), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new FrameCentring(window));
}

} // namespace tarvo
