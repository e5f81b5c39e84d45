// The program: installs the platform seams and runs start-up (Main), which
// shows the splash window or the main window; from then on everything happens
// in window events until the main window ends the program.
#include "core/failure.h"
#include "gui/qt_seams.h"
#include "gui/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the user's configuration and cache folders (used when the program
    // folder cannot be written).
    QCoreApplication::setApplicationName(QStringLiteral("tarvo"));
    tarvo::installRealSeams();
    int result = 0;
    try {
        tarvo::Main();
        result = app.exec();
    } catch (const std::exception &failure) {
        // A failure nothing handled: reported, and the program ends.
        tarvo::seams().messages->show(tarvo::failureReport(failure), QString(), tarvo::MsgIcon::Exclamation,
                                      tarvo::MsgButtons::Ok);
        result = 1;
    }
    tarvo::destroyShellWindows();
    return result;
}
