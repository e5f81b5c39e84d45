// Where the files that live beside the program go: the settings file
// (tarvo.ini) and the preview page (HTMLFile.HTM) belong in the program
// folder. When that folder cannot be written (an installed copy), they go to
// the user's configuration folder and cache folder instead, and are read from
// there as well, so reading and writing always use the same file.
#pragma once

#include <QStandardPaths>
#include <QString>

namespace tarvo {

inline constexpr char kSettingsFileName[] = "tarvo.ini";
inline constexpr char kPreviewFileName[] = "HTMLFile.HTM";
inline constexpr char kPlayerFileName[] = "tarvo-player.js"; // the browser player, read only

// The program folder: the folder of the executable unless set otherwise
// (tests, or a program started from elsewhere).
QString programFolder();
void setProgramFolder(const QString &folder);

// The files that come with the program and are only read: the help file
// (Tarvo.hlp), the start-up sound (tarvo.wav) and the browser player
// (tarvo-player.js). A build keeps them beside the program; an installed
// program (bin/tarvo) finds them in its data folder (share/tarvo, the
// kInstalledDataFolder of core/build_info.h). The file beside the program when
// it is there; else the one in the installed data folder when that is there;
// else the path beside the program, where a missing file is looked for and
// named. `separator` joins the folder and the name (JoinPath).
QString dataFilePath(const QString &programFolder, const QString &fileName,
                     QChar separator = QLatin1Char('/'));
// The same for programFolder().
QString dataFilePath(const QString &fileName);

// True when `fileName` can be written in `folder`: the file exists, has a
// write permission bit and opens for writing, or it does not exist and a file
// can be created in the folder.
// Nothing is changed on disk.
bool canWriteInFolder(const QString &folder, const QString &fileName);

// `folder`/`fileName` when it can be written there; otherwise the file of that
// name in the user's `fallback` location (the folder is created when missing).
QString fileBesideProgram(const QString &folder, const QString &fileName,
                          QStandardPaths::StandardLocation fallback);

// The settings file and the preview page for a program folder.
QString settingsFilePath(const QString &programFolder);
// The settings file start-up reads: the one written to (settingsFilePath)
// when it exists or lies in the program folder; otherwise the program
// folder's own file, read-only for this program, which holds the settings
// until the user's first change is written to the user's file.
QString settingsReadPath(const QString &programFolder);
// The same when settingsFilePath(programFolder) is known already (it probes the folder).
QString settingsReadPath(const QString &programFolder, const QString &written);
QString previewPagePath(const QString &programFolder);

} // namespace tarvo
