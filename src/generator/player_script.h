// The browser player: our own script that plays the twelve effects in current
// browsers, which no longer run applets. It finds each effect's APPLET element,
// reads its PARAMs and plays the effect on a canvas in its place. The code
// itself stays as it is; the player only follows it, as a script line (the
// file tarvo-player.js copied next to the HTML file) or inline (the preview).
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// The file name of the player, as the script line and the file list name it.
QString playerFileName();

// The whole player script (tarvo-player.js), as built into the program.
QString playerScript();

// The line that loads the player from the HTML file's folder:
// <script src="tarvo-player.js"></script>
QString playerScriptLine();

// The code followed by CR LF and the script line; in a page (code ending with
// </BODY> and </HTML>), the script line goes just before </BODY>.
QString withPlayerLine(const QString &code);

// The code followed by CR LF and the player inline, in one script element.
QString withInlinePlayer(const QString &code);

// How the player comes along with the copied code: the line that loads
// tarvo-player.js from the HTML file's folder, or the whole player inline.
enum class PlayerForm { Line, Inline };

// The code with the player in the given form. In a page (code ending with
// </BODY> and </HTML>) it goes just before </BODY>, otherwise after the code,
// CR LF between. The inline form is one script element: <script>, CR LF, the
// player, </script>.
QString withPlayer(const QString &code, PlayerForm form);

// The message after Compile when the code loads the player: the one file to
// copy beside the HTML file, tarvo-player.js (indented by eleven blanks, as
// the class-file message indents its names; the code needs no class file),
// with a playerPath followed by an empty line and where that file is ("Copy
// the player from:" and the full path on the next line, indented the same),
// then an empty line and the paste instructions of the class-file message.
QString playerFileMessage(const QString &playerPath = QString());

// The message after Compile when the player is inline: the code needs no
// other file; then an empty line and the paste instructions.
QString inlinePlayerMessage();

// What publishWebPage did.
struct PublishResult {
    bool ok = false;
    bool playerWritten = false; // false when an identical tarvo-player.js was there already
    QString error;              // why nothing (or not everything) was written
};

// A folder ready to upload: the page `pageCode` (bytes as UTF-8) saved as
// `pagePath`, and tarvo-player.js beside it, written only when it is missing
// or holds other bytes; with an extraName, one more file of that name beside
// the page holds extraBytes (the poster). The folder and every name are
// checked before anything is written: a folder that is missing or read-only,
// or a name held by a symbolic link (to anything, inside the folder or out),
// a special file, a folder or a read-only file, is refused with the name and
// the reason, and nothing is written. The files are then saved together
// (saveWholeFilesAt): the folder ends with all of them or as it was.
PublishResult publishWebPage(const QString &pagePath, const QString &pageCode, const QString &extraName = QString(),
                             const QByteArray &extraBytes = QByteArray());

// The same for names given as the system's own bytes (which need not be
// UTF-8), so that a name from the command line names that very file.
PublishResult publishWebPageAt(const QByteArray &nativePagePath, const QString &pageCode,
                               const QByteArray &extraName = QByteArray(), const QByteArray &extraBytes = QByteArray());

// Writes tarvo-player.js into `folder`, replacing the whole file only when every
// byte was written. False, with the reason in *error, when it could not be written.
bool writePlayerFile(const QString &folder, QString *error = nullptr);
bool writePlayerFileAt(const QByteArray &nativeFolder, QString *error = nullptr);

} // namespace tarvo
