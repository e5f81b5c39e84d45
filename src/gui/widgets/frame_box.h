// The program's framed boxes: a light, slightly sunken rounded box with its
// caption above it (where the style puts a group box's caption) or on its top
// edge. Drawn here rather than by the style, whose own box is a picture that
// would load every image format's plugin to paint the first window.
#pragma once

#include <QGroupBox>

namespace tarvo {

class FrameBox : public QGroupBox {
public:
    enum class Caption { Above, OnEdge };
    explicit FrameBox(QWidget *parent, Caption where = Caption::Above);
    FrameBox(const QString &title, QWidget *parent, Caption where = Caption::Above);

    // The top of the drawn box: below the caption, or the middle of the
    // caption line when the caption sits on the edge.
    int boxTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Caption m_caption;
};

} // namespace tarvo
