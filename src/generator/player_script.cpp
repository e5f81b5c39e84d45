#include "generator/player_script.h"

#include "generator/class_files.h"
#include "format/save_file.h"
#include "format/user_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    PublishResult result;
    const QByteArray player = playerScript().toUtf8();
    if (player.isEmpty()) {
        result.error = QStringLiteral("the player is missing from the program");
        return result;
    }
    const QFileInfo page(pagePath);
    const QString folder = page.absolutePath();
    const QString playerPath = QDir(folder).filePath(playerFileName());
    if (page.fileName().isEmpty()) {
        result.error = QStringLiteral("no file name for the page");
        return result;
    }
    if (page.fileName() == playerFileName()) {
        result.error = QStringLiteral("the page cannot take the player's name, %1").arg(playerFileName());
        return result;
    }
    // Everything is checked before the first byte is written.
    QString refused = folderRefusal(folder);
    if (!refused.isEmpty()) {
        result.error = folder + QStringLiteral(": ") + refused;
        return result;
    }
    const QString extraPath = extraName.isEmpty() ? QString() : QDir(folder).filePath(extraName);
    if (!extraName.isEmpty() && (extraName == page.fileName() || extraName == playerFileName())) {
        result.error = QStringLiteral("the page cannot take the name %1").arg(extraName);
        return result;
    }
    for (const QString &path : {pagePath, playerPath, extraPath}) {
        if (path.isEmpty())
            continue;
        refused = saveRefusal(path);
        if (!refused.isEmpty()) {
            result.error = path + QStringLiteral(": ") + refused;
            return result;
        }
    }
    // The player only when it is missing or differs, so an identical file keeps its time.
    bool same = false;
    if (QFileInfo(playerPath).isFile()) {
        QFile old(playerPath);
        same = old.open(QIODevice::ReadOnly) && old.size() == player.size() && old.readAll() == player;
    }
    QString error;
    if (!same) {
        if (!saveWholeFile(playerPath, player, &error)) {
            result.error = playerPath + QStringLiteral(": ") + error;
            return result;
        }
        result.playerWritten = true;
    }
    if (!extraPath.isEmpty() && !saveWholeFile(extraPath, extraBytes, &error)) {
        result.error = extraPath + QStringLiteral(": ") + error;
        return result;
    }
    if (!saveWholeFile(pagePath, pageCode.toUtf8(), &error)) {
        result.error = pagePath + QStringLiteral(": ") + error;
        return result;
    }
    result.ok = true;
    return result;
}

bool writePlayerFile(const QString &folder, QString *error)
{
    const QByteArray bytes = playerScript().toUtf8();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("the player is missing from the program");
        return false;
    }
    return saveWholeFile(QDir(folder).filePath(playerFileName()), bytes, error);
}

} // namespace tarvo
