/*
 * Applies a tab change to the record, reports what the window should show, and converts a font
 * size text to a point size.
 */
#include "core/tab_selection.h"

#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "core/settings_record.h"

namespace tarvo {

bool fontPointSize(const QString &text, int &points)
{
    double v = 0;
    if (!isNumeric(text, &v))
        return false;
    // Rounding comes before the range check: '0.5' rounds to 0 and fails, while '2160.5' rounds to
    // 2160 and passes.
    v = roundHalfEven(v);
    if (v < 1 || v > 2160)
        return false;
    points = int(v);
    return true;
}

TabSelection selectTab(SettingsRecord &record, int tab)
{
    record.currentTab = tab;
    const QString caption = record.currentCaption();
    TabSelection shown;
    if (isListCaption(caption)) {
        shown.listShown = true;
        shown.frameCaption = QString();
        record.fontSizeBox = record.listFontSize;
    } else {
        // A failed conversion leaves sampleFontSize as it was.
        fontPointSize(record.textFontSize, record.sampleFontSize);
        record.fontSizeBox = record.textFontSize;
        shown.listShown = false;
        shown.frameCaption = QStringLiteral("Enter Text");
    }
    const int ei = effectIndex(caption);
    shown.helpTopic = ei < 0 ? 2 : effects()[ei].helpTopic;
    return shown;
}

} // namespace tarvo
