// The process-wide settings, the settings file access of the program, and the
// reading of tarvo.ini at start-up.
#pragma once

#include "core/paths.h"

#include <QString>

namespace tarvo {

struct AppSettings {
    QString iniFile;     // full path of tarvo.ini, the file written
    QString iniSeedFile; // a file read at start-up in place of a missing iniFile: the
                         // first write copies it into iniFile, so no setting is lost
    QString browserFile; // browser program used for the preview; empty: none chosen
    QString htmlFolder;  // the user's default folder for HTML files
    bool trapErrors = false;
    bool includePlayer = true;  // the compile dialog's "Include player for modern browsers"
    bool playerInline = false;  // the player comes inline in the code, not as tarvo-player.js
};

// The one set of process-wide settings every window reads.
AppSettings &appSettings();

// The value of key in section of IniFile, at most 249 characters; empty when
// the file, section or key is missing (TrapErrors rule).
QString GetIniValue(const QString &section, const QString &key);

// Stores the value under key in section of IniFile; an empty value is written
// as "key=". Skip-on-failure; false when the value was not stored.
bool SetIniValue(const QString &section, const QString &key, const QString &value);

// True for "yes" in any mix of cases, nothing else (" yes", "y", "true": false).
bool trapErrorsValue(const QString &value);

// The settings file as start-up reads it: IniFile when it exists (or no other
// file was read in its place), else the file read at start-up in its place.
QString iniReadFile();

// The compile dialog's player choices: into the process-wide settings and the
// user's state file (core/user_state.h), never into tarvo.ini ("On"/"Off",
// "Yes"/"No"). False when the state file could not be written.
bool storeIncludePlayer(bool on);
bool storePlayerInline(bool on);

// What start-up learns from the settings file.
struct StartupSettings {
    QString iniFile;
    QString helpFile;
    bool iniFound = false;   // false: nothing was read
    bool trapErrors = false;
    QString htmlFolder;      // the program folder when the file is missing
    QString browserFile;
    QString splashStatus;    // "Off" exactly suppresses the splash screen
    bool showSplash() const { return splashStatus != QLatin1String("Off"); }
    bool includePlayer = true;  // the compile dialog's player box: ticked unless the user cleared it
    bool playerInline = false;  // "Yes": the player comes inline in the code
};

// Start-up: IniFile = iniFile (by default the program folder's tarvo.ini), the
// help file (dataFilePath: beside the program, or installed), then TrapErrors,
// HtmlFolder, BrowserFile and the splash status from the file, in that order,
// into the process-wide settings. A missing file, or a special file (a FIFO, a
// device: never opened), leaves everything at its default and HtmlFolder at
// the program folder. The compile dialog's player choices come from the user's
// state (core/user_state.h, which falls back on this file's [Compile]) whether
// or not the file is there: the box is ticked unless the value is something
// other than "On" (any case), and the player is inline for "Yes" (any case).
// Never fails.
StartupSettings readStartupSettings(const QString &programFolder, const QString &iniFile = QString(),
                                    QChar separator = kPathSeparator);

// Start-up for the program's own folder: reads settingsReadPath() and leaves
// IniFile at settingsFilePath(), with the file read as its seed when the two differ.
StartupSettings readProgramSettings(const QString &programFolder);

} // namespace tarvo
