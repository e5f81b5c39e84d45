// The browser player: our own script that plays the twelve effects in current
// browsers, which no longer run applets. It finds each effect's APPLET element,
// reads its PARAMs and plays the effect on a canvas in its place. The code
// itself stays as it is; the player only follows it, as a script line (the
// file tarvo-player.js copied next to the HTML file) or inline (the preview).
#pragma once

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

// The class-file message with tarvo-player.js listed after the class files.
QString classFileMessageWithPlayer(const QString &caption);

// Writes tarvo-player.js into `folder`, replacing the whole file only when every
// byte was written. False, with the reason in *error, when it could not be written.
bool writePlayerFile(const QString &folder, QString *error = nullptr);

} // namespace tarvo
