// tarvo-code's pictures and pages: the published folder with its poster, and
// the still picture of one moment (--export still.png --at MS).
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

struct SettingsRecord;
class MessageSink;

// Writes DIR/index.html (the HTML5 page), DIR/tarvo-player.js and
// DIR/poster.png (the moment where the whole text shows), DIR named by the
// system's bytes. DIR and the folders above it are made when missing, and
// removed again when the publish fails. Empty when done, otherwise why
// nothing was written.
// `transparent`: the page's effect leaves its background out (the page shows
// through around the text), its poster too.
QString publishFolder(SettingsRecord record, const QByteArray &folder, MessageSink &messages,
                      bool transparent = false);

// The picture of the effect at `ms` as a PNG file `out`: the same pixels as
// that moment of an animated export. Empty when done, otherwise why not.
// `nativeOut` is the name's bytes as given.
QString exportStill(const SettingsRecord &record, const QString &out, const QByteArray &nativeOut,
                    const QString &msText);

} // namespace tarvo
