// The projects last opened or saved: the newest eight, kept in the user's
// state (state.ini, section "RecentProjects"), for the menu of the Open
// button; and the desktop's list of recently used files (the freedesktop
// recently-used.xbel in the user's data folder, $XDG_DATA_HOME or
// ~/.local/share), where file choosers and launchers find them too.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

inline constexpr int kRecentProjectCount = 8;

// Newest first; at most kRecentProjectCount absolute paths.
QStringList recentProjects();
// Puts the path first (once) and drops the oldest beyond the count.
void addRecentProject(const QString &absolutePath);

// The desktop's list of recently used files.
QString recentlyUsedFilePath();
// Adds the project file (or brings its entry up to date), keeping every other
// entry. False, with the reason in *error, when the list could not be read
// (a file that is not the desktop's bookmark list is left alone) or written.
bool addToRecentlyUsed(const QString &absolutePath, QString *error = nullptr);

} // namespace tarvo
