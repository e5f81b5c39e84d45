/*
 * Supplies the browser player that is built into the program and attaches it to compiled code, as
 * a script line or inline, just before </BODY> when the code is a whole page. It also builds the
 * messages shown after Compile and writes the player to disk. publishWebPageAt checks the folder
 * and every target name first, then saves the player, the optional extra file and the page
 * together through saveWholeFilesAt. The QString entry points encode names with QFile::encodeName
 * and hand them to the versions that take the system's bytes.
 */
#include "generator/player_script.h"

#include "generator/class_files.h"
#include "format/save_file.h"
#include "format/user_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

// The resource lives in the static core library: make sure it is linked and registered.
static void initPlayerResource() { Q_INIT_RESOURCE(tarvo_player); }

namespace tarvo {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString playerFileName() { return QLatin1String(kPlayerFileName); }

QString playerScript()
{
    // Read once, on the first call, and kept afterwards. A failed open gives an empty script,
    // which the publish and write functions report as the player missing. The resource is
    // registered just before the open because it lives in a static library.
    static const QString script = [] {
        initPlayerResource();
        QFile f(QStringLiteral(":/tarvo/tarvo-player.js"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return script;
}

QString playerScriptLine()
{
    return QStringLiteral("<script src=\"") + playerFileName() + QStringLiteral("\"></script>");
}

namespace {
// The code with `what` after it (CR LF between); in a page, just before </BODY>.
QString withInBody(const QString &code, const QString &what)
{
    // Matches only the exact foot CreateHtmlCode writes. Code ending any other way, for example
    // with lower-case tags or a trailing newline, gets `what` after its end.
    const QString pageEnd = kCrLf + QStringLiteral("</BODY>") + kCrLf + QStringLiteral("</HTML>");
    if (code.endsWith(pageEnd))
        return code.left(code.size() - pageEnd.size()) + kCrLf + what + pageEnd;
    return code + kCrLf + what;
}

QString inlinePlayer() { return QStringLiteral("<script>") + kCrLf + playerScript() + QStringLiteral("</script>"); }
} // namespace

QString withPlayerLine(const QString &code) { return withInBody(code, playerScriptLine()); }

QString withPlayer(const QString &code, PlayerForm form)
{
    return withInBody(code, form == PlayerForm::Inline ? inlinePlayer() : playerScriptLine());
}

// Unlike withPlayer, this always appends after the code, even after </HTML> of a page.
QString withInlinePlayer(const QString &code) { return code + kCrLf + inlinePlayer(); }

QString playerFileMessage(const QString &playerPath)
{
    const QString indent(11, QLatin1Char(' '));
    QString message = QStringLiteral("The following file needs to be copied to the same directory as the HTML file")
        + kCrLf + kCrLf + indent + playerFileName() + kCrLf + kCrLf;
    if (!playerPath.isEmpty())
        message += QStringLiteral("Copy the player from:") + kCrLf + indent + playerPath + kCrLf + kCrLf;
    return message + pasteInstructions();
}

QString inlinePlayerMessage()
{
    return QStringLiteral("The Tarvo code carries its player inline: no other file needs to be copied.") + kCrLf
        + kCrLf + pasteInstructions();
}

PublishResult publishWebPage(const QString &pagePath, const QString &pageCode, const QString &extraName,
                             const QByteArray &extraBytes)
{
    return publishWebPageAt(QFile::encodeName(pagePath), pageCode, QFile::encodeName(extraName), extraBytes);
}

PublishResult publishWebPageAt(const QByteArray &nativePagePath, const QString &pageCode,
                               const QByteArray &extraName, const QByteArray &extraBytes)
{
    PublishResult result;
    // An empty script means the resource was not found, so nothing is attempted.
    const QByteArray player = playerScript().toUtf8();
    if (player.isEmpty()) {
        result.error = QStringLiteral("the player is missing from the program");
        return result;
    }
    const QByteArray folder = nativeFolderOf(nativePagePath);
    // The name is whatever follows the last '/'. A path ending in '/' gives an empty name and is
    // refused below.
    const QByteArray pageName = nativePagePath.mid(nativePagePath.lastIndexOf('/') + 1);
    const QByteArray playerPath = folder + '/' + QFile::encodeName(playerFileName());
    const auto shown = [](const QByteArray &path) { return QFile::decodeName(path); };
    if (pageName.isEmpty()) {
        result.error = QStringLiteral("no file name for the page");
        return result;
    }
    // A page under the player's name would be overwritten by the player, or would overwrite it.
    if (pageName == QFile::encodeName(playerFileName())) {
        result.error = QStringLiteral("the page cannot take the player's name, %1").arg(playerFileName());
        return result;
    }
    // Everything is checked before the first byte is written.
    QString refused = folderRefusalAt(folder);
    if (!refused.isEmpty()) {
        result.error = shown(folder) + QStringLiteral(": ") + refused;
        return result;
    }
    // The extra file must not share a name with the page or the player, or one save would clobber
    // another.
    if (!extraName.isEmpty() && (extraName == pageName || extraName == QFile::encodeName(playerFileName()))) {
        result.error = QStringLiteral("the page cannot take the name %1").arg(QFile::decodeName(extraName));
        return result;
    }
    const QByteArray extraPath = extraName.isEmpty() ? QByteArray() : folder + '/' + extraName;
    // An empty extraPath stands for "no extra file" and is skipped.
    for (const QByteArray &path : {nativePagePath, playerPath, extraPath}) {
        if (path.isEmpty())
            continue;
        // The page and the player are files of the folder itself: a link
        // there could send them anywhere, or make one file of the two.
        struct stat st;
        // lstat does not follow the link, so a link is refused whatever it points at, even if the
        // target does not exist.
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            result.error = shown(path)
                + QStringLiteral(": it is a symbolic link; the page and the player are written only as files "
                                 "of the folder itself (remove or rename the link)");
            return result;
        }
        refused = saveRefusalAt(path);
        if (!refused.isEmpty()) {
            result.error = shown(path) + QStringLiteral(": ") + refused;
            return result;
        }
    }
    // The player only when it is missing or differs, so an identical file keeps its time.
    bool same = false;
    {
        QFile old(shown(playerPath));
        // Counts as the same only for a regular file of equal size whose bytes all match; the size
        // check avoids reading a file that already differs.
        same = QFileInfo(old).isFile() && old.open(QIODevice::ReadOnly) && old.size() == player.size()
            && old.readAll() == player;
    }
    // Every file or none: the site is whole or as it was.
    std::vector<WholeFile> files;
    // The page is queued last, after the player and the extra file.
    if (!same)
        files.push_back({playerPath, player});
    if (!extraPath.isEmpty())
        files.push_back({extraPath, extraBytes});
    files.push_back({nativePagePath, pageCode.toUtf8()});
    QString error;
    QByteArray failed;
    if (!saveWholeFilesAt(files, &error, &failed)) {
        result.error = shown(failed) + QStringLiteral(": ") + error;
        return result;
    }
    result.playerWritten = !same;
    result.ok = true;
    return result;
}

bool writePlayerFile(const QString &folder, QString *error)
{
    return writePlayerFileAt(QFile::encodeName(folder), error);
}

bool writePlayerFileAt(const QByteArray &nativeFolder, QString *error)
{
    const QByteArray bytes = playerScript().toUtf8();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("the player is missing from the program");
        return false;
    }
    // error may be null; it is passed on unchanged to saveWholeFileAt.
    return saveWholeFileAt(nativeFolder + '/' + QFile::encodeName(playerFileName()), bytes, error);
}

} // namespace tarvo
