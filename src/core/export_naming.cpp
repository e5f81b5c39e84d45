/*
 * Builds the export's suggested file path and its closing message from plain values, keeping no
 * state between calls.
 */
#include "core/export_naming.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tarvo {

QString suggestedExportFile(const QString &effectCaption, const QString &lastFolder, const QString &fallbackFolder)
{
    const QString name = (effectCaption.isEmpty() ? QStringLiteral("animation") : effectCaption)
                         + QStringLiteral(".gif");
    // An empty or vanished last folder falls back; an empty fallback leaves the bare name, e.g.
    // "Zoom.gif".
    const QString folder = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : fallbackFolder;
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString exportedFileText(const QString &fileName, qint64 bytes)
{
    // Below 1024 the count is shown raw, e.g. "1023 bytes"; above that, Qt scales in units of 1024
    // with one decimal.
    const QString size = bytes < 1024
                             ? QStringLiteral("%1 bytes").arg(bytes)
                             : QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    return QStringLiteral("Saved %1 (%2).").arg(QFileInfo(fileName).fileName(), size);
}

} // namespace tarvo
