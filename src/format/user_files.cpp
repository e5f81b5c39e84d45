/*
 * Finds where the program's files live. Data files are looked up beside the executable, then under
 * its installed data folder. The settings file and preview page go beside the program when a save
 * there would succeed, else in the user's standard config or cache folder. The program folder
 * defaults to the executable's own unless setProgramFolder overrides it.
 */
#include "format/user_files.h"

#include "core/build_info.h"
#include "core/paths.h"
#include "format/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tarvo {

namespace {
QString &programFolderOverride()
{
    // Empty until setProgramFolder sets it; setting it back to empty restores the executable's
    // folder.
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    const QString &set = programFolderOverride();
    return set.isEmpty() ? QCoreApplication::applicationDirPath() : set;
}

void setProgramFolder(const QString &folder) { programFolderOverride() = folder; }

QString dataFilePath(const QString &programFolder, const QString &fileName, QChar separator)
{
    const QString beside = JoinPath(programFolder, fileName, separator);
    // A file beside the program wins. With no program folder, there is no installed lookup.
    if (QFileInfo::exists(beside) || programFolder.isEmpty())
        return beside;
    const QString installed = QDir::cleanPath(
        JoinPath(JoinPath(programFolder, QLatin1String(kInstalledDataFolder), separator), fileName, separator));
    // Where neither exists, the path beside the program is returned, so a caller's error names
    // that place.
    return QFileInfo::exists(installed) ? installed : beside;
}

QString dataFilePath(const QString &fileName) { return dataFilePath(programFolder(), fileName); }

bool canWriteInFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QString path = dir.filePath(fileName);
    const QFileInfo info(path);
    // An existing file: writable when it can be read and a save would replace
    // it (never a special or read-only file, whoever runs the program).
    if (info.exists() || info.isSymLink())
        return info.exists() && info.isReadable() && saveRefusal(path).isEmpty();
    // Actually creating a file tests what permission bits alone cannot show; QTemporaryFile
    // removes it again when it goes out of scope.
    QTemporaryFile probe(dir.filePath(QStringLiteral(".tarvo-probe-XXXXXX")));
    return probe.open();
}

QString fileBesideProgram(const QString &folder, const QString &fileName,
                          QStandardPaths::StandardLocation fallback)
{
    if (canWriteInFolder(folder, fileName))
        return QDir(folder).filePath(fileName);
    const QString userFolder = QStandardPaths::writableLocation(fallback);
    QDir().mkpath(userFolder);
    return QDir(userFolder).filePath(fileName);
}

QString settingsFilePath(const QString &programFolder)
{
    return fileBesideProgram(programFolder, QLatin1String(kSettingsFileName),
                             QStandardPaths::AppConfigLocation);
}

QString settingsReadPath(const QString &programFolder)
{
    return settingsReadPath(programFolder, settingsFilePath(programFolder));
}

QString settingsReadPath(const QString &programFolder, const QString &written)
{
    const QString own = QDir(programFolder).filePath(QLatin1String(kSettingsFileName));
    // Example: with the program folder not writable and no user copy yet, saves go to the config
    // folder while the tarvo.ini beside the program is still read.
    if (written == own || QFileInfo::exists(written))
        return written;
    return own;
}

QString previewPagePath(const QString &programFolder)
{
    return fileBesideProgram(programFolder, QLatin1String(kPreviewFileName),
                             QStandardPaths::CacheLocation);
}

} // namespace tarvo
