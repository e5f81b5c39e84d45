#include "gui/widgets/hint_label.h"
#include "gui/widgets/window_geometry.h"

namespace tarvo {

namespace {
// What a frameless one-line box keeps free around its text (pixels, both sides together).
constexpr int kLineBoxMargins = 6;
} // namespace

HintLabel::HintLabel(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
}

void HintLabel::showEvent(QShowEvent *event)
{
    if (!m_fitted)
        fitFont();
    QLineEdit::showEvent(event);
}

void HintLabel::fitFont()
{
    m_fitted = true;
    // Where the hints' font is missing, a narrow sans-serif stands in
    // (fonts-liberation), so the texts fit at their size.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow")});
    f.setPointSizeF(8.25);
    f.setBold(true);
    // Where a wider font still stands in, a smaller size keeps the whole
    // text in the label (a line box shows only the end of a text too long).
    setFont(fittedFont(f, text(), width() - kLineBoxMargins));
}

} // namespace tarvo
