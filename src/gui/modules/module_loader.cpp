/*
 * Finds and opens a program module when it is first needed. modulePath takes the file beside the
 * program when it exists, and otherwise the one in the installed module folder. moduleEntry loads
 * that path with QLibrary and looks up one exported function. On failure it returns null and, when
 * asked, gives a reason that tells a missing file apart from a library that would not load or that
 * lacks the function.
 */
#include "gui/modules/module_loader.h"

#include "core/build_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tarvo {

QString modulePath(const QString &programFolder, const QString &fileName)
{
    const QString beside = QDir(programFolder).filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed
        = QDir::cleanPath(QDir(programFolder).filePath(QLatin1String(kInstalledModuleFolder) + QLatin1Char('/') + fileName));
    // When neither file exists, the path beside the program is returned, so a "missing" message
    // names that path.
    return QFileInfo::exists(installed) ? installed : beside;
}

QFunctionPointer moduleEntry(const char *fileName, const char *entry, QString *why)
{
    const QString path = modulePath(QCoreApplication::applicationDirPath(), QString::fromLatin1(fileName));
    // Never unloaded: what it made may live as long as the program.
    QLibrary library(path);
    if (!library.load()) {
        if (why)
            *why = QFileInfo::exists(path) ? library.errorString()
                                           : QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    const QFunctionPointer function = library.resolve(entry);
    if (!function && why)
        *why = QStringLiteral("%1 has no function %2").arg(QDir::toNativeSeparators(path), QLatin1String(entry));
    return function;
}

} // namespace tarvo
