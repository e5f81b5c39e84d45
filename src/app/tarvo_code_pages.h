// tarvo-code's pictures and pages: the published folder with its poster, and
// the still picture of one moment (--export still.png --at MS).
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

struct SettingsRecord;
class MessageSink;

// Writes DIR/index.html (the HTML5 page), DIR/tarvo-player.js and
// DIR/poster.png (the moment where the whole text shows). Empty when done,
// otherwise why nothing was written.
QString publishFolder(SettingsRecord record, const QString &folder, MessageSink &messages);

// The picture of the effect at `ms` as a PNG file `out`: the same pixels as
// that moment of an animated export. Empty when done, otherwise why not.
QString exportStill(const SettingsRecord &record, const QString &out, const QString &msText);

} // namespace tarvo
