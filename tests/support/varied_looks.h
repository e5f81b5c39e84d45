// The one table of varied projects for the export's tests and benchmarks:
// dark on light, light on dark, saturated pairs, bold and italic, small and
// large sizes, a long list, Arabic and CJK. Each look is a whole project
// (text, list lines, font, size, style, colours, applet size), put on any
// effect's tab as the main window makes it. The test of seamless loops, the
// WebP-against-GIF sizes and the benchmarks that print their figures all walk
// this table.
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
    const char *font;  // a name of the font name box
    int size;          // points
    bool bold, italic;
    quint32 fg, bg;    // as 0xRRGGBB (the project keeps them as 0xBBGGRR)
    int width, height;
};

// A colour as the project keeps it (red in the lowest byte).
inline quint32 colorRef(quint32 rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// A list of `n` lines: `first`, then numbered lines.
inline QStringList listOf(const QString &first, int n)
{
    QStringList out{first};
    for (int i = 2; i <= n; ++i)
        out << QStringLiteral("Line %1 of the list").arg(i);
    return out;
}

// A list of `n` numbered lines of one length, so that the last shows only at
// the end of a pass.
inline QStringList numberedLines(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("Line %1 of the news, read once").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// The looks; "long list" stays the eighth (its forty lines are asked for by
// place).
inline const std::vector<Look> &variedLooks()
{
    static const std::vector<Look> looks = [] {
        const QString arabic = QString::fromUtf8("مرحبا بالعالم العربية");
        const QString cjk = QString::fromUtf8("東京の夜と桜");
        const QString moves = QStringLiteral("Tarvo moves");
        const QString opening = QStringLiteral("Grand Opening");
        const QString fox = QStringLiteral("The quick brown fox jumps over the lazy dog");
        const QString hours = QStringLiteral("Opening hours: Mon-Fri 9-17, Sat 10-14");
        return std::vector<Look>{
            {"dark on light", moves, listOf(moves, 2), "Times New Roman", 20, false, false, 0x404040, 0xFFFFFF, 600, 100},
            {"light on dark", moves, listOf(moves, 2), "Arial", 24, false, false, 0xF0F0F0, 0x101828, 600, 100},
            {"red on blue", moves, listOf(moves, 2), "Times New Roman", 36, false, false, 0xFF0000, 0x0000FF, 600, 100},
            {"green on magenta", opening, listOf(opening, 2), "Arial", 28, true, false, 0x00D000, 0xD000D0, 600, 100},
            {"bold italic", opening, listOf(opening, 2), "Courier New", 24, true, true, 0x1030A0, 0xFFF4C0, 600, 100},
            {"large", QStringLiteral("Big Sale"), listOf(QStringLiteral("Big Sale"), 2), "Arial", 60, true, false,
             0xFF8000, 0x004040, 600, 100},
            {"small", hours, listOf(hours, 2), "MS Sans Serif", 10, false, false, 0x000000, 0xE0E0E0, 600, 100},
            {"long list", fox, numberedLines(40), "Arial", 14, false, true, 0xFFFF00, 0x303030, 600, 100},
            {"Arabic", arabic, listOf(arabic, 2), "Arial", 28, false, false, 0x006030, 0xF5ECD8, 600, 100},
            {"CJK", cjk, listOf(cjk, 2), "Times New Roman", 32, false, false, 0x202020, 0xFFD0E0, 600, 100},
        };
    }();
    return looks;
}

// The project of `look` on the tab of effect `effect` (an index of
// effects()), its other settings as at start-up (the effect's numbers and
// Delay slider among them). The font is picked from the box's list, so the
// sample, the list and the box take it.
inline SettingsRecord lookRecord(const Look &look, int effect)
{
    SettingsRecord r;
    r.stringCenterText = look.text;
    r.list.emptyAll();
    for (const QString &line : look.lines)
        r.list.add(line, colorRef(look.bg), look.size);
    r.fontNameBox = r.sampleFontName = r.listFontName = QString::fromLatin1(look.font);
    r.fontSizeBox = r.textFontSize = r.listFontSize = QString::number(look.size);
    r.boldState = look.bold ? 1 : 0;
    r.italicState = look.italic ? 1 : 0;
    r.line0ForeColor = colorRef(look.fg);
    r.multitextBackColor = colorRef(look.bg);
    r.appletText[0] = QString::number(look.width);
    r.appletText[1] = QString::number(look.height);
    selectTab(r, effect);
    return r;
}

// The same on the tab of the effect captioned `effect`.
inline SettingsRecord lookRecord(const Look &look, const QString &effect)
{
    return lookRecord(look, effectIndex(effect));
}

inline EffectScene lookScene(const Look &look, const QString &effect) { return sceneOf(lookRecord(look, effect)); }

} // namespace tarvo::testsupport
