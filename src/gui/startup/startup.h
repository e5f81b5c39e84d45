// Start-up and the windows that live for the whole run.
//
// Main reads the settings file (tarvo.ini beside the program, or in the user's
// configuration folder when the program folder cannot be written) into the
// process-wide settings and into the hidden Options dialog, and then shows the
// splash window, which shows the main window when its animation ends or when
// it is closed, or, when the file says "Off", the main window at once. A
// project file named on the command line opens when the main window shows.
#pragma once

#include "format/app_settings.h"

namespace tarvo {

class MainForm;
class OptionsDialog;
class SplashScreen;

// Start-up, for the program folder programFolder(). Returns what it read.
StartupSettings Main();

// A project file for start-up to open when the main window shows (the file
// named on the command line); empty for none.
void setStartupProject(const QString &fileName);
// The same for a name as the system gave it (which need not be UTF-8).
void setStartupProject(const QByteArray &nativeName);

// The Options dialog: created hidden on first use, afterwards only shown
// modally (openOptionsDialog) and hidden. OK writes the settings file and the
// process-wide settings.
OptionsDialog &optionsDialog();
void openOptionsDialog();

// The main window and the splash window Main made (null before Main, and the
// splash once the main window has been shown or when it was never made).
MainForm *mainFormWindow();
SplashScreen *splashWindow();

// Destroys the windows above and forgets the start-up project (at the end of
// the program, and between tests).
void destroyShellWindows();

} // namespace tarvo
