// The program: installs the platform seams and runs start-up (Main), which
// shows the splash window or the main window; from then on everything happens
// in window events until the main window ends the program. The first
// argument names a project file to open at start-up.
#include "core/failure.h"
#include "gui/qt_seams.h"
#include "gui/startup.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the user's configuration and cache folders (used when the program
    // folder cannot be written).
    QCoreApplication::setApplicationName(QStringLiteral("tarvo"));
    tarvo::installRealSeams();
    // The first argument that is no option names a project file to open.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString &argument : arguments)
        if (!argument.startsWith(QLatin1Char('-'))) {
            tarvo::setStartupProject(argument);
            break;
        }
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
