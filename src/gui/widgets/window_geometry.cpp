#include "gui/widgets/window_geometry.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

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

QFont fittedFont(QFont font, const QString &text, int room, qreal smallest)
{
    const qreal size = font.pointSizeF();
    const auto widthAt = [&font, &text](qreal points) {
        font.setPointSizeF(points);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    const int width = widthAt(size);
    if (width <= room || size <= smallest)
        return font;
    // Widths grow about as the size: start where the text would just fit,
    // then step down while it is still too wide, and up while the size a
    // step larger (below the font's own) fits too.
    const auto stepsDown = [size, smallest](int steps) { return std::max(smallest, size - steps * 0.25); };
    int steps = std::max(1, int(std::ceil((size - size * room / width) * 4)));
    while (stepsDown(steps) > smallest && widthAt(stepsDown(steps)) > room)
        ++steps;
    while (steps > 1 && widthAt(stepsDown(steps - 1)) <= room)
        --steps;
    const qreal fitted = stepsDown(steps);
    font.setPointSizeF(fitted);
    return font;
}

} // namespace tarvo
