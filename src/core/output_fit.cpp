/*
 * Works out the scale and centring offset that put an applet-sized drawing into an output size,
 * lists the preset output sizes, and reads a typed 'W x H' size.
 */
#include "core/output_fit.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

namespace {

const OutputPreset kPresets[] = {
    {"The applet's size", QSize()},
    {"Square 1080 x 1080", QSize(1080, 1080)},
    {"Landscape 1920 x 1080", QSize(1920, 1080)},
    {"Portrait 1080 x 1920", QSize(1080, 1920)},
};

} // namespace

double OutputFit::scale() const
{
    if (applet.isEmpty() || output.isEmpty())
        return 1;
    const double sx = double(output.width()) / applet.width();
    const double sy = double(output.height()) / applet.height();
    // Fill takes the larger ratio so the drawing covers the output, and fit takes the smaller so
    // it stays whole: 400x60 into 1080x1920 gives 32 or 2.7.
    return fill ? std::max(sx, sy) : std::min(sx, sy);
}

QPointF OutputFit::offset() const
{
    const double s = scale();
    return QPointF((output.width() - applet.width() * s) / 2, (output.height() - applet.height() * s) / 2);
}

const OutputPreset *outputPresets(int *count)
{
    if (count)
        *count = int(sizeof kPresets / sizeof kPresets[0]);
    return kPresets;
}

bool parseOutputSize(const QString &text, QSize *size)
{
    // Accepts 1 to 6 digits on each side of x, X or the multiplication sign, with blanks allowed
    // around them; a zero side still matches.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX\\x{00D7}]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    if (size)
        *size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return true;
}

} // namespace tarvo
