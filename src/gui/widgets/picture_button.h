// A caption-less picture button of the tool strip. Its bevel width is a property:
// the style buttons show "on" with a wide bevel (5) and "off" with the normal one (2).
// Tab reaches it (a dotted ring shows the focus); Space or Enter presses it.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace tarvo {

class PictureButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)
public:
    explicit PictureButton(QWidget *parent = nullptr);

    int bevelWidth() const { return m_bevel; }
    void setBevelWidth(int width);

    void setPicture(const QPixmap &picture);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_bevel = 2;
    QPixmap m_picture;
};

} // namespace tarvo
