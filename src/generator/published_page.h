// The page Save Web Page and tarvo-code --publish write: an HTML5 page for
// today's browsers, phones, search engines and link previews.
#pragma once

#include "core/messages.h"

#include <QString>

namespace tarvo {

struct SettingsRecord;

// The poster picture beside the page: its file name, size and moment.
struct PagePoster {
    QString fileName;  // empty: the page names no poster
    int width = 0;
    int height = 0;
    qint64 ms = 0;     // the moment it shows
};

// The language and direction of a text, from the script of its first letters:
// Arabic "ar" rtl, Hebrew "he" rtl, kana "ja", Hangul "ko", Han without kana
// "zh", Cyrillic "ru", Greek "el", Thai "th", otherwise "en" ltr.
struct TextLanguage {
    QString lang;
    bool rightToLeft = false;
};
TextLanguage languageOf(const QString &text);

// The page, pure ASCII, lines joined by CR LF: <!DOCTYPE html>, <html lang dir>,
// <meta charset="utf-8">, the viewport line, the title (the text, cut at 60
// characters) and description (cut at 160), og:title, og:description and,
// with a poster, og:image with its width and height; in the body the code
// without APPLET (the text as content), which under reduced motion shows the
// poster's moment (data-still), and the line that loads tarvo-player.js.
// `transparent`: the effect's canvas leaves its background out, so the page
// shows through around the text (data-transparent="true"; the poster should
// be drawn so too).
QString CreatePublishedPage(SettingsRecord &record, MessageSink &messages, const PagePoster &poster,
                            bool transparent = false);

} // namespace tarvo
