/*
 * Fills the record's per-effect and applet vectors from the catalogues, so their indexes match
 * effectFields(), effects() and appletFields(), and maps the bold and italic states to a style
 * word.
 */
#include "core/settings_record.h"

namespace tarvo {

SettingsRecord::SettingsRecord()
{
    for (const auto &f : effectFields())
        fieldText.append(QString::fromLatin1(f.initial));
    for (const auto &e : effects()) {
        sliderValue.append(kSliderInitial);
        speedDisplay.append(initialSpeedDisplay(e));
    }
    for (const auto &a : appletFields())
        appletText.append(QString::fromLatin1(a.initial));
}

QString SettingsRecord::currentCaption() const
{
    const auto &t = effects();
    // A tab index outside the effect list has an empty caption.
    if (currentTab < 0 || currentTab >= int(t.size()))
        return QString();
    return QString::fromLatin1(t[currentTab].caption);
}

QString SettingsRecord::fieldByName(const QString &control) const
{
    int i = fieldIndex(control);
    return i < 0 ? QString() : fieldText.value(i);
}

QString GetStyleType(int boldState, int italicState)
{
    const bool bold = boldState == 1;
    const bool italic = italicState == 1;
    // Only a state of 1 counts as on, so 0 and 2 both read as off.
    if (bold && !italic)
        return QStringLiteral("bold");
    if (italic && !bold)
        return QStringLiteral("italic");
    if (bold && italic)
        return QStringLiteral("bold+italic");
    return QStringLiteral("normal");
}

QString GetStyleType(const SettingsRecord &record)
{
    return GetStyleType(record.boldState, record.italicState);
}

} // namespace tarvo
