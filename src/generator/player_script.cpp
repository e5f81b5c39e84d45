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

QString withInlinePlayer(const QString &code) { return code + kCrLf + inlinePlayer(); }

QString classFileMessageWithPlayer(const QString &caption, const QString &playerPath)
{
    // The player goes with the class files: one more indented line after the last of them.
    QString message = classFileMessage(caption, playerFileName());
    if (!playerPath.isEmpty())
        message += QStringLiteral("\r\n\r\nCopy the player from:\r\n") + QString(11, QLatin1Char(' ')) + playerPath;
    return message;
}

PublishResult publishWebPage(const QString &pagePath, const QString &pageCode)
{
    return publishWebPageAt(QFile::encodeName(pagePath), pageCode);
}

PublishResult publishWebPageAt(const QByteArray &nativePagePath, const QString &pageCode)
{
    PublishResult result;
    const QByteArray player = playerScript().toUtf8();
    if (player.isEmpty()) {
        result.error = QStringLiteral("the player is missing from the program");
        return result;
    }
    const QByteArray folder = nativeFolderOf(nativePagePath);
    const QByteArray pageName = nativePagePath.mid(nativePagePath.lastIndexOf('/') + 1);
    const QByteArray playerPath = folder + '/' + QFile::encodeName(playerFileName());
    const auto shown = [](const QByteArray &path) { return QFile::decodeName(path); };
    if (pageName.isEmpty()) {
        result.error = QStringLiteral("no file name for the page");
        return result;
    }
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
    for (const QByteArray &path : {nativePagePath, playerPath}) {
        // The page and the player are files of the folder itself: a link
        // there could send them anywhere, or make one file of the two.
        struct stat st;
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
        same = QFileInfo(old).isFile() && old.open(QIODevice::ReadOnly) && old.size() == player.size()
            && old.readAll() == player;
    }
    // Both files or neither: the site is whole or as it was.
    std::vector<WholeFile> files;
    if (!same)
        files.push_back({playerPath, player});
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
    return saveWholeFileAt(nativeFolder + '/' + QFile::encodeName(playerFileName()), bytes, error);
}

} // namespace tarvo
