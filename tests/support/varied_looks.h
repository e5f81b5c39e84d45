// Varied projects for the export's tests and benchmarks: each look is a whole
// project (text or list lines, font, size, style, colours, applet size) made
// the way the main window makes it, on any effect's tab. One table for the
// test of seamless loops and the benchmark that prints its figures.
#pragma once

#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/effect_scene.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo::testsupport {

struct Look {
    const char *name;
    QString text;      // the text of the single-text effects
    QStringList lines; // the list of Curtain and Marquee
    const char *font;  // the font box's text
    int size;          // points
    bool bold, italic;
    quint32 fg, bg;    // as 0xRRGGBB (the project keeps them as 0xBBGGRR)
    int width, height;
};

// A colour as the project keeps it.
inline quint32 colorRef(quint32 rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

inline QStringList numberedLines(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("Line %1 of the news, read once").arg(i);
    return out;
}

inline const std::vector<Look> &variedLooks()
{
    static const std::vector<Look> looks = {
        {"dark on light", QStringLiteral("Tarvo moves"), {QStringLiteral("Tarvo moves"), QStringLiteral("the second line")},
         "Times New Roman", 20, false, false, 0x202020, 0xFFFFFF, 600, 100},
        {"light on dark", QStringLiteral("Night shift"), {QStringLiteral("Night shift"), QStringLiteral("starts at ten")},
         "Arial", 24, false, false, 0xF0F0F0, 0x101830, 600, 100},
        {"red on blue", QStringLiteral("Tarvo moves"), {QStringLiteral("Tarvo moves"), QStringLiteral("red on blue")},
         "Arial", 36, false, false, 0xFF0000, 0x0000FF, 600, 100},
        {"bold italic", QStringLiteral("Bold and slanted"), {QStringLiteral("Bold and slanted"), QStringLiteral("both at once")},
         "Courier New", 28, true, true, 0x006000, 0xFFFF80, 600, 100},
        {"large", QStringLiteral("BIG"), {QStringLiteral("BIG"), QStringLiteral("LARGE")},
         "Arial", 72, true, false, 0x800080, 0xFFE0F0, 480, 160},
        {"Arabic", QStringLiteral("Café 2026 العربية"), {QStringLiteral("Café 2026 العربية"), QStringLiteral("مرحبا بكم")},
         "Arial", 24, false, false, 0x000000, 0xE0FFE0, 600, 100},
        {"CJK", QStringLiteral("東京の夜 こんにちは"), {QStringLiteral("東京の夜"), QStringLiteral("こんにちは 世界")},
         "Arial", 28, false, false, 0xFFFF00, 0x300000, 600, 100},
        {"long list", QStringLiteral("A long line of text that crosses most of the applet"), numberedLines(40),
         "Times New Roman", 16, false, false, 0x000080, 0xF0F0F0, 600, 100},
        {"Grand Opening", QStringLiteral("Grand Opening"), {QStringLiteral("Grand Opening"), QStringLiteral("Saturday at noon")},
         "Times New Roman", 20, false, false, 0x404040, 0xFFFFFF, 600, 100},
    };
    return looks;
}

// The project of a look on the tab of `effect`, its other settings as at
// start-up (the effect's numbers and Delay slider among them).
inline SettingsRecord lookRecord(const Look &look, const QString &effect)
{
    SettingsRecord r;
    r.stringCenterText = look.text;
    for (const QString &line : look.lines)
        r.list.add(line, colorRef(look.fg), look.size);
    r.fontNameBox = QString::fromLatin1(look.font);
    r.fontSizeBox = QString::number(look.size);
    r.textFontSize = r.listFontSize = r.fontSizeBox;
    r.boldState = look.bold ? 1 : 0;
    r.italicState = look.italic ? 1 : 0;
    r.line0ForeColor = colorRef(look.fg);
    r.multitextBackColor = colorRef(look.bg);
    r.appletText[0] = QString::number(look.width);
    r.appletText[1] = QString::number(look.height);
    selectTab(r, effectIndex(effect));
    return r;
}

inline EffectScene lookScene(const Look &look, const QString &effect) { return sceneOf(lookRecord(look, effect)); }

} // namespace tarvo::testsupport
