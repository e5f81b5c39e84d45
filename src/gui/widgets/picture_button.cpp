#include "gui/widgets/picture_button.h"

#include <QKeyEvent>
#include <QPainter>

namespace tarvo {

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    // Tab reaches the button and Space or Enter presses it; a click gives it
    // no focus, so the field being edited keeps it until the click's own gate
    // has checked it.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::setBevelWidth(int width)
{
    if (width == m_bevel)
        return;
    m_bevel = width;
    update();
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize PictureButton::sizeHint() const { return QSize(24, 22); }

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    const bool down = isDown();
    const QColor light = down ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
    const QColor dark = down ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80);
    // Bevel: m_bevel rings, light on the top and left edges, dark on the others.
    for (int i = 0; i < m_bevel && i < r.width() / 2; ++i) {
        const QRect b = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(i == 0 && !down ? QColor(Qt::black) : dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
    if (!m_picture.isNull()) {
        const QSize s = m_picture.deviceIndependentSize().toSize();
        QPoint at((r.width() - s.width()) / 2, (r.height() - s.height()) / 2);
        if (down)
            at += QPoint(1, 1);
        p.drawPixmap(at, m_picture);
    }
    if (hasFocus()) {
        // The keyboard's place: a dotted ring inside the bevel.
        const int inset = qMin(m_bevel, 2) + 1;
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

} // namespace tarvo
