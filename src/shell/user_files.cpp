/*
 * Picks where a program file goes: the program's folder when the file can be written there,
 * otherwise a per-user standard folder. canWriteInFolder is the test. It opens an existing file
 * read-write without creating it, or creates a temporary probe file for a new one.
 * settingsFilePath and previewPagePath call it with their own file names and fallback locations.
 */
#include "shell/user_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tarvo {

bool canWriteInFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QString path = dir.filePath(fileName);
    const QFileInfo info(path);
    // A dangling symlink is not an existing file but still takes this branch; it fails because
    // isFile() follows the link and finds nothing.
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile())
            return false;
        QFile file(path);
        // ExistingOnly makes the open fail instead of creating the file.
        return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    }
    // The probe file is removed again when `probe` goes out of scope.
    QTemporaryFile probe(dir.filePath(QStringLiteral(".tarvo-probe-XXXXXX")));
    return probe.open();
}

QString fileBesideProgram(const QString &folder, const QString &fileName,
                          QStandardPaths::StandardLocation fallback)
{
    if (canWriteInFolder(folder, fileName))
        return QDir(folder).filePath(fileName);
    const QString userFolder = QStandardPaths::writableLocation(fallback);
    // The fallback folder is created when missing; the path is returned either way.
    QDir().mkpath(userFolder);
    return QDir(userFolder).filePath(fileName);
}

QString settingsFilePath(const QString &programFolder)
{
    return fileBesideProgram(programFolder, QLatin1String(kSettingsFileName),
                             QStandardPaths::AppConfigLocation);
}

QString previewPagePath(const QString &programFolder)
{
    return fileBesideProgram(programFolder, QLatin1String(kPreviewFileName),
                             QStandardPaths::CacheLocation);
}

} // namespace tarvo
