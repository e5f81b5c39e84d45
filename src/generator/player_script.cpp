#include "generator/player_script.h"

#include "generator/class_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// The resource lives in the static core library: make sure it is linked and registered.
static void initPlayerResource() { Q_INIT_RESOURCE(tarvo_player); }

namespace tarvo {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString playerFileName() { return QStringLiteral("tarvo-player.js"); }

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

QString withPlayerLine(const QString &code) { return code + kCrLf + playerScriptLine(); }

QString withInlinePlayer(const QString &code)
{
    return code + kCrLf + QStringLiteral("<script>") + kCrLf + playerScript() + QStringLiteral("</script>");
}

QString classFileMessageWithPlayer(const QString &caption)
{
    // The player goes with the class files: one more indented line after the last of them.
    QString message = classFileMessage(caption);
    const QString last = QStringLiteral("stamp.class") + kCrLf;
    const int at = message.indexOf(last);
    if (at >= 0)
        message.insert(at + last.size(), QLatin1Char('\n') + QString(11, QLatin1Char(' ')) + playerFileName() + kCrLf);
    return message;
}

bool writePlayerFile(const QString &folder, QString *error)
{
    const QByteArray bytes = playerScript().toUtf8();
    QSaveFile file(QDir(folder).filePath(playerFileName()));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        if (error)
            *error = bytes.isEmpty() ? QStringLiteral("the player is missing from the program")
                                     : file.errorString();
        return false;
    }
    return true;
}

} // namespace tarvo
