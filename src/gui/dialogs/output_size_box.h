// The export dialog's choice of the pictures' size: a list of sizes (the
// applet's own, square, landscape and portrait; core/output_fit.h holds them)
// and a width and height to type any other, with "Fill" to cover a size of
// another shape (cropping) instead of fitting the effect whole into it
// (the background around it). Typing a size that is no preset chooses
// "Custom size" in the list.
#pragma once

#include <QSize>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tarvo {

class OutputSizeBox : public QWidget {
    Q_OBJECT
public:
    // `applet`: the size the effect is drawn as, the first choice.
    explicit OutputSizeBox(QSize applet, QWidget *parent = nullptr);

    QSize outputSize() const;
    bool fill() const;
    // The width box, first in the tab order after the list.
    QWidget *firstField() const;

signals:
    void changed();

private:
    void choose(int index);
    void typed();

    QSize m_applet;
    QComboBox *m_presets = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QCheckBox *m_fill = nullptr;
    bool m_choosing = false;
};

} // namespace tarvo
