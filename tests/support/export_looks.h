// Projects of different looks, for the export's size and speed figures
// (bench/bench_engine_export) and its checks (tests/export): dark on light,
// light on dark, saturated pairs, bold and italic, small and large sizes,
// Arabic, CJK and a long list. Each is a settings record on an effect's tab,
// made as a user would make it in the main window.
#pragma once

#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"

#include <QString>
#include <QStringList>

namespace tarvo::testsupport {

struct ExportLook {
    const char *name;
    const char *text;      // UTF-8; the single-text effects' text
    const char *font;      // a name of the font name box
    int size;              // points
    bool bold, italic;
    quint32 text_rgb, background_rgb; // 0xRRGGBB
    int listLines;         // lines of Curtain and Marquee: the text, then numbered lines
};

inline const ExportLook kExportLooks[] = {
    {"dark on light", "Tarvo moves", "Times New Roman", 20, false, false, 0x404040, 0xFFFFFF, 2},
    {"light on dark", "Tarvo moves", "Arial", 24, false, false, 0xF0F0F0, 0x101828, 2},
    {"red on blue", "Tarvo moves", "Times New Roman", 36, false, false, 0xFF0000, 0x0000FF, 2},
    {"green on magenta", "Grand Opening", "Arial", 28, true, false, 0x00D000, 0xD000D0, 2},
    {"bold italic", "Grand Opening", "Courier New", 24, true, true, 0x1030A0, 0xFFF4C0, 2},
    {"large", "Big Sale", "Arial", 60, true, false, 0xFF8000, 0x004040, 2},
    {"small", "Opening hours: Mon-Fri 9-17, Sat 10-14", "MS Sans Serif", 10, false, false, 0x000000, 0xE0E0E0, 2},
    {"Arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85"
               " \xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9",
     "Arial", 28, false, false, 0x006030, 0xF5ECD8, 2},
    {"CJK", "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe5\xa4\x9c\xe3\x81\xa8\xe6\xa1\x9c", "Times New Roman", 32, false,
     false, 0x202020, 0xFFD0E0, 2},
    {"long list", "The quick brown fox jumps over the lazy dog", "Arial", 14, false, true, 0xFFFF00, 0x303030, 40},
};

// 0xRRGGBB as the record keeps a colour (red in the lowest byte).
inline quint32 recordColour(quint32 rgb)
{
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The record of `look` on the tab of effect `effect` (an index of effects()).
inline SettingsRecord lookRecord(const ExportLook &look, int effect)
{
    SettingsRecord r;
    selectTab(r, effect);
    const QString text = QString::fromUtf8(look.text);
    r.stringCenterText = text;
    r.sampleFontName = QString::fromLatin1(look.font);
    r.fontSizeBox = QString::number(look.size);
    r.boldState = look.bold ? 1 : 2;
    r.italicState = look.italic ? 1 : 2;
    r.line0ForeColor = recordColour(look.text_rgb);
    r.multitextBackColor = recordColour(look.background_rgb);
    r.list.emptyAll();
    for (int i = 0; i < look.listLines; ++i)
        r.list.add(i == 0 ? text : QStringLiteral("Line %1 of the list").arg(i + 1), r.multitextBackColor, look.size);
    return r;
}

} // namespace tarvo::testsupport
