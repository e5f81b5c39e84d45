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

// The class-file message with tarvo-player.js listed after the class files;
// with a playerPath, followed by an empty line and where that file is:
// "Copy the player from:" and the full path on the next line, indented like
// the file names.
QString classFileMessageWithPlayer(const QString &caption, const QString &playerPath = QString());

// What publishWebPage did.
struct PublishResult {
    bool ok = false;
    bool playerWritten = false; // false when an identical tarvo-player.js was there already
    QString error;              // why nothing (or not everything) was written
};

// A folder ready to upload: the page `pageCode` (bytes as UTF-8) saved as
// `pagePath`, and tarvo-player.js beside it, written only when it is missing
// or holds other bytes. The folder, the page and the player file are checked
// before anything is written: a folder that is missing or read-only, or a page
// or player name held by a symbolic link (to anything, inside the folder or
// out), a special file, a folder or a read-only file, is refused with the name
// and the reason, and nothing is written. The two files are then saved
// together (saveWholeFilesAt): the folder ends with both or as it was.
PublishResult publishWebPage(const QString &pagePath, const QString &pageCode);

// The same for a page name given as the system's own bytes (which need not
// be UTF-8), so that a name from the command line names that very file.
PublishResult publishWebPageAt(const QByteArray &nativePagePath, const QString &pageCode);

// Writes tarvo-player.js into `folder`, replacing the whole file only when every
// byte was written. False, with the reason in *error, when it could not be written.
bool writePlayerFile(const QString &folder, QString *error = nullptr);
bool writePlayerFileAt(const QByteArray &nativeFolder, QString *error = nullptr);

} // namespace tarvo
