/*
 * Builds the record New shows: a copy of the current one with the text, list, fonts, colours, list
 * buttons, effect values and applet fields reset, while anything not assigned here, such as the
 * current tab, carries over.
 */
#include "core/new_project.h"

#include "core/effect_catalogue.h"

namespace tarvo {

SettingsRecord newProject(const SettingsRecord &current)
{
    SettingsRecord r = current;
    const quint32 white = 0xFFFFFF;
    const quint32 black = 0;

    r.stringCenterText.clear();
    r.list.emptyAll();
    // State 2 reads as off, since GetStyleType counts only 1 as on.
    r.boldState = 2;
    r.italicState = 2;

    const QString fontName = QString::fromLatin1(fontMap()[3].name); // fourth entry of the list
    r.fontNameBox = fontName;
    if (isListCaption(r.currentCaption())) {
        r.fontSizeBox = QStringLiteral("10");
        r.list.line(0).fontSize = 10;
        r.list.scrollVisible = false;
        r.list.scrollMax = 1;
    } else {
        r.fontSizeBox = QStringLiteral("20");
        r.sampleFontSize = 20;
    }
    r.listFontName = fontName;
    r.sampleFontName = fontName;
    r.listFontSize = QStringLiteral("10");
    r.textFontSize = QStringLiteral("20");

    r.backgroundColor = white;
    r.textColor = black;
    r.multitextBackColor = white;
    r.sampleBackColor = white;
    r.list.line(0).background = white;
    r.sampleForeColor = black;
    r.line0ForeColor = black;

    r.curtainEntry.clear();
    r.marqueeEntry.clear();
    r.clearAllEnabled = false;
    r.deleteEnabled = false;
    r.editEnabled = false;

    // Assigned by index, so these vectors must already be as long as the catalogues, as the
    // SettingsRecord constructor makes them.
    const auto &fx = effects();
    for (int i = 0; i < int(fx.size()); ++i) {
        r.speedDisplay[i] = initialSpeedDisplay(fx[i]);
        r.sliderValue[i] = kSliderInitial;
    }
    const auto &fields = effectFields();
    for (int i = 0; i < int(fields.size()); ++i)
        r.fieldText[i] = QString::fromLatin1(fields[i].initial);
    r.hopscotchRandomYes = true;

    const auto &applet = appletFields();
    for (int i = 0; i < int(applet.size()); ++i)
        r.appletText[i] = QString::fromLatin1(applet[i].initial);
    r.pageAlign = kDefaultPageAlign;
    r.lineAlign = kDefaultLineAlign;
    return r;
}

} // namespace tarvo
