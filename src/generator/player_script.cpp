#include "generator/player_script.h"

#include "generator/class_files.h"
#include "format/save_file.h"
#include "format/user_files.h"

#include <QDir>
#include <QFile>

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

QString withPlayerLine(const QString &code)
{
    // In a page the line goes into the body, just before its end.
    const QString pageEnd = kCrLf + QStringLiteral("</BODY>") + kCrLf + QStringLiteral("</HTML>");
    if (code.endsWith(pageEnd))
        return code.left(code.size() - pageEnd.size()) + kCrLf + playerScriptLine() + pageEnd;
    return code + kCrLf + playerScriptLine();
}

QString withInlinePlayer(const QString &code)
{
    return code + kCrLf + QStringLiteral("<script>") + kCrLf + playerScript() + QStringLiteral("</script>");
}

QString classFileMessageWithPlayer(const QString &caption)
{
    // The player goes with the class files: one more indented line after the last of them.
    return classFileMessage(caption, playerFileName());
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
