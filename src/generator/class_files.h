// The class files that go next to the HTML file, and the message that lists them.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The effect's own class file (when the caption is one of the twelve), then
// "paintPot.class", "typeFace.class", "stamp.class".
QStringList classFilesFor(const QString &caption);

// The message shown after Compile, with its CR LF and lone LF exactly as the
// dialog shows them; each file name is indented by eleven blanks. A non-empty
// extraFile is listed after the support class files, in the same way.
QString classFileMessage(const QString &caption, const QString &extraFile = QString());

// The three closing lines of that message: "The Tarvo code has been copied
// to the Clipboard." and how to paste it (CR LF between, none after the last).
QString pasteInstructions();

} // namespace tarvo
