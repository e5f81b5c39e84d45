// How an animation drawn as at the applet's size fills pictures of another
// size: scaled whole into them (letterboxed, the space around it the
// background's), or scaled to cover them (the overhang cropped), always
// centred. Text, motion and spacing scale together, because the effect is
// drawn through the scale, not drawn and then enlarged.
//
//   const OutputFit fit{QSize(400, 60), QSize(1080, 1920), false};
//   painter.translate(fit.offset());
//   painter.scale(fit.scale(), fit.scale());   // then draw as at 400 x 60
#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

namespace tarvo {

struct OutputFit {
    QSize applet;      // the size the effect is drawn as
    QSize output;      // the pictures' size
    bool fill = false; // cover the pictures (cropping) instead of fitting whole

    // Output pixels per applet pixel (1 for an empty size).
    double scale() const;
    // Where the applet's top left lands in the pictures.
    QPointF offset() const;
    // The pictures are the applet's pixels as they are.
    bool isIdentity() const { return applet == output; }
};

// The sizes the export offers besides any typed one, in the order offered;
// an empty size stands for the applet's own.
struct OutputPreset {
    const char *label;
    QSize size;
};
const OutputPreset *outputPresets(int *count);

// "1080x1920" (or with X, or the multiplication sign) as a size; false when
// the text is not two whole numbers so joined.
bool parseOutputSize(const QString &text, QSize *size);

} // namespace tarvo
