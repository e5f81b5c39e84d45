// What the export offers and says: the file name its save box suggests and
// the sentence after a finished export.
#pragma once

#include <QString>

namespace tarvo {

// The file the save box offers: "<effect>.gif" (the tab's caption) in the
// folder of the last export when that folder still exists, else in
// `fallbackFolder` (the user's pictures or home folder).
QString suggestedExportFile(const QString &effectCaption, const QString &lastFolder, const QString &fallbackFolder);

// "Saved Zoom.gif (47.1 kB)." — the file's name and size, in the units a
// file manager shows (bytes below 1 KB; one decimal above).
QString exportedFileText(const QString &fileName, qint64 bytes);

} // namespace tarvo
