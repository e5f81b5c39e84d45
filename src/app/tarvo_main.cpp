// The program: answers --help and --version without a window; otherwise
// installs the platform seams and runs start-up (Main), which shows the splash
// window or the main window; from then on everything happens in window events
// until the main window ends the program. A FILE argument names a project
// file to open at start-up.
#include "core/failure.h"
#include "format/program_arguments.h"
#include "format/user_files.h"
#include "gui/startup/qt_seams.h"
#include "gui/startup/startup.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// The program's name, also the name of the user's configuration and cache
// folders (used when the program folder cannot be written) and of its
// desktop entry.
const char *const kName = "tarvo";

int print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

QList<QByteArray> systemArguments(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

int argumentError(const tarvo::ProgramRequest &request)
{
    std::fprintf(stderr, "%s: %s (see --help)\n", kName, request.error.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const QList<QByteArray> given = systemArguments(argc, argv);
    const tarvo::ProgramRequest asked = tarvo::readProgramArguments(given);
    if (asked.kind == tarvo::ProgramRequest::Kind::Help || asked.kind == tarvo::ProgramRequest::Kind::Version) {
        // No windows: no connection to a display is made.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(kName));
        return print(asked.kind == tarvo::ProgramRequest::Kind::Help
                         ? tarvo::programHelpText(tarvo::programFolder())
                         : tarvo::versionText(QString::fromLatin1(kName)));
    }

    // The windowing system's own options are known only to the windows; with
    // no windowing system to reach, making them would end the program, so a
    // wrong line is reported now.
    if (asked.kind == tarvo::ProgramRequest::Kind::Error
        && !tarvo::windowingSystemReachable(given, QProcessEnvironment::systemEnvironment()))
        return argumentError(asked);

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kName));
    // Read again without the windowing system's own options, which QApplication took out of argv.
    const tarvo::ProgramRequest request = tarvo::readProgramArguments(systemArguments(argc, argv));
    if (request.kind == tarvo::ProgramRequest::Kind::Error)
        return argumentError(request);
    tarvo::installRealSeams();
    if (!request.nativeFile.isEmpty())
        tarvo::setStartupProject(request.nativeFile);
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
