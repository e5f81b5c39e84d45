/*
 * Paints a group box's frame and caption itself instead of leaving them to the style. The box is a
 * rounded rectangle slightly darker than the face, with a lighter inner ring, and its top comes
 * from boxTop(). The title then goes either into a strip cleared on that top edge or into the
 * label rectangle the style computes. boxTop() and the caption use the same style option, so the
 * drawn box matches where the style places the caption and the children.
 */
#include "gui/widgets/frame_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace tarvo {

FrameBox::FrameBox(QWidget *parent, Caption where) : QGroupBox(parent), m_caption(where) {}

FrameBox::FrameBox(const QString &title, QWidget *parent, Caption where)
    : QGroupBox(title, parent), m_caption(where)
{
}

int FrameBox::boxTop() const
{
    // With the caption on the edge, the box starts half a text line down, so the caption line
    // straddles its top edge.
    if (m_caption == Caption::OnEdge)
        return fontMetrics().height() / 2;
    // Where the style lays the frame out (the children are placed by it too).
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this).top();
}

void FrameBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor face = palette().color(backgroundRole());
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets put the one-pixel antialiased pen on pixel centres, which keeps the
    // lines sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, boxTop() + 0.5, -0.5, -0.5);
    p.setPen(face.darker(125));
    p.setBrush(face.darker(104));
    p.drawRoundedRect(box, 2, 2);
    p.setPen(face.lighter(110));
    p.setBrush(Qt::NoBrush);
    // The lighter ring, one pixel inside the outer line, gives the box its sunken look.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 1.5, 1.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (title().isEmpty())
        return;

    QRect caption;
    if (m_caption == Caption::OnEdge) {
        caption = QRect(6, 0, fontMetrics().horizontalAdvance(title()) + 4, fontMetrics().height());
        // The strip is filled with the face colour so the frame line does not run through the
        // text; it is 4 pixels wider than the title.
        p.fillRect(caption, face);
    } else {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    }
    // TextShowMnemonic underlines the access key's letter instead of showing the '&'.
    style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          foregroundRole());
}

} // namespace tarvo
