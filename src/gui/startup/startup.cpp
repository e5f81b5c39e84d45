#include "gui/startup/startup.h"

#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/startup/splash_screen.h"
#include "format/user_files.h"
#include "gui/startup/tarvo_palette.h"

#include "artwork/artwork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

namespace tarvo {

namespace {

struct ShellWindows {
    QPointer<OptionsDialog> options;
    QPointer<MainForm> mainForm;
    QPointer<SplashScreen> splash;
    QByteArray project; // the file to open when the main window shows, as the system names it
};

ShellWindows &windows()
{
    static ShellWindows w;
    return w;
}

// The main window's load step closes the splash window.
void showMainForm()
{
    ShellWindows &w = windows();
    if (!w.mainForm)
        return;
    w.mainForm->show();
    attachLivePreview(w.mainForm);
    if (w.splash) {
        w.splash->hide();
        w.splash->deleteLater();
        w.splash = nullptr;
    }
    if (!w.project.isEmpty()) {
        // Opened once the window is up, from the event loop, as a later
        // Open would be: its message then has the window to stand on.
        QMetaObject::invokeMethod(
            w.mainForm, [form = w.mainForm, file = w.project] { form->openProjectFileAt(file); },
            Qt::QueuedConnection);
        w.project.clear();
    }
}

} // namespace

OptionsDialog &optionsDialog()
{
    ShellWindows &w = windows();
    if (!w.options) {
        OptionsStore store;
        store.setIniValue = [](const QString &section, const QString &key, const QString &value) {
            return SetIniValue(section, key, value);
        };
        store.setHtmlFolder = [](const QString &folder) { appSettings().htmlFolder = folder; };
        store.setBrowserFile = [](const QString &program) { appSettings().browserFile = program; };
        w.options = new OptionsDialog(std::move(store));
    }
    return *w.options;
}

void openOptionsDialog()
{
    optionsDialog().exec(); // returns when OK or Cancel hides it
}

void setStartupProject(const QString &fileName) { setStartupProject(QFile::encodeName(fileName)); }

void setStartupProject(const QByteArray &nativeName)
{
    // A name relative to the folder the program was started in.
    QByteArray &project = windows().project;
    const QString text = QFile::decodeName(nativeName);
    if (nativeName.isEmpty())
        project.clear();
    else if (QFile::encodeName(text) == nativeName) // a name that is text
        project = QFile::encodeName(QFileInfo(text).absoluteFilePath());
    else if (nativeName.startsWith('/'))
        project = nativeName;
    else
        project = QFile::encodeName(QDir::currentPath()) + '/' + nativeName;
}

MainForm *mainFormWindow() { return windows().mainForm; }
SplashScreen *splashWindow() { return windows().splash; }

void destroyShellWindows()
{
    ShellWindows &w = windows();
    delete w.splash;
    delete w.mainForm;
    delete w.options;
    w.project.clear();
}

StartupSettings Main()
{
    const QString folder = programFolder();
    useTarvoPalette();
    QApplication::setWindowIcon(artwork::applicationIcon()); // every window's icon
    const StartupSettings s = readProgramSettings(folder);
    MainForm::setHelpFile(s.helpFile);

    OptionsDialog &options = optionsDialog();
    if (s.iniFound) {
        options.setFolderPath(s.htmlFolder); // a folder that cannot be shown leaves the list as it is
        options.setDrive(s.htmlFolder);      // another volume: that volume's current folder
        options.setBrowserText(s.browserFile);
    }

    ShellWindows &w = windows();
    if (!w.mainForm)
        w.mainForm = new MainForm;
    if (!s.showSplash()) {
        options.setAnimationOn(false);
        showMainForm();
    } else {
        options.setAnimationOn(true);
        w.splash = new SplashScreen(showMainForm, folder);
        w.splash->show();
    }
    return s;
}

} // namespace tarvo
