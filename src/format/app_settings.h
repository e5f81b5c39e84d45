// The settings file access of the program, and the reading of tarvo.ini at
// start-up into the process-wide settings.
#pragma once

#include "core/paths.h"
#include "core/process_settings.h"

#include <QString>

namespace tarvo {

// The value of key in section of IniFile, at most 249 characters; empty when
// the file, section or key is missing (TrapErrors rule).
QString GetIniValue(const QString &section, const QString &key);

// Stores the value under key in section of IniFile; an empty value is written
// as "key=". Skip-on-failure; false when the value was not stored.
bool SetIniValue(const QString &section, const QString &key, const QString &value);

// True for "yes" in any mix of cases, nothing else (" yes", "y", "true": false).
bool trapErrorsValue(const QString &value);

// The compile dialog's player choice: into the process-wide settings and the
// settings file ("On" or "Off"). False when the file could not be written.
bool storeIncludePlayer(bool on);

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
    bool includePlayer = false; // "On" in any mix of cases ticks the compile dialog's player box
};

// Start-up: IniFile = iniFile (by default the program folder's tarvo.ini), the
// help file (dataFilePath: beside the program, or installed), then TrapErrors,
// HtmlFolder, BrowserFile, the splash status and the compile dialog's player
// choice from the file, in that order, into the process-wide settings. A
// missing file leaves everything at its default and HtmlFolder at the program
// folder. Never fails.
StartupSettings readStartupSettings(const QString &programFolder, const QString &iniFile = QString(),
                                    QChar separator = kPathSeparator);

// Start-up for the program's own folder: reads settingsReadPath() and leaves
// IniFile at settingsFilePath(), with the file read as its seed when the two differ.
StartupSettings readProgramSettings(const QString &programFolder);

} // namespace tarvo
