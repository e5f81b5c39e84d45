// The process-wide settings: what start-up read from the settings file and
// the options the user chose since, as every window and the failure guard
// read them. Reading and writing the file is format/app_settings.h's job.
#pragma once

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

} // namespace tarvo
