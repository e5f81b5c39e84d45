// A hint over the tool strip: a yellow line box in a small bold font, its
// text whole at the hints' size.
#pragma once

#include <QLineEdit>

namespace tarvo {

class HintLabel : public QLineEdit {
public:
    HintLabel(const QString &text, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The hints' font, fitted to the label's width. Done when the hint is
    // first shown, so that a window whose hints are never shown loads no
    // font for them.
    void fitFont();
    bool m_fitted = false;
};

} // namespace tarvo
