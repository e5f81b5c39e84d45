// The command line of the program `tarvo`: tarvo [options] [FILE].
// --help and --version are answered on standard output without any window;
// everything else starts the windows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarvo {

struct ProgramRequest {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    QString file;          // the FILE argument; empty when none was given
    QByteArray nativeFile; // the FILE argument as the system gave it (need not be UTF-8)
    QString error;         // for Error: what is wrong, in one line
};

// What `arguments` (the program's name first) ask for. --help wins over
// --version, and both over anything wrong elsewhere on the line (so that
// options of the windowing system, which only the windows understand, do not
// keep them from being answered).
ProgramRequest readProgramArguments(const QStringList &arguments);
// The same for the arguments as the system gave them; nativeFile keeps the
// FILE argument's own bytes, so a name that is not UTF-8 names that file.
ProgramRequest readProgramArguments(const QList<QByteArray> &arguments);

// Whether the windows can reach a windowing system: the platform the
// arguments (-platform) or QT_QPA_PLATFORM name, else the usual one, has
// what it needs (a display for X11 from DISPLAY or -display, a Wayland
// display from WAYLAND_DISPLAY; any other named platform is trusted). Where
// it cannot, making the windows would end the program, so a wrong command
// line is reported before.
bool windowingSystemReachable(const QList<QByteArray> &arguments, const QProcessEnvironment &environment);

// The text --help prints: usage, options, FILE, and where the data files of
// the program in `programFolder` are found (dataFilePath). Needs the
// application object (the usage line names the program as it was started).
QString programHelpText(const QString &programFolder);

// The line --version prints for `program`: "tarvo 1.4" and a line break.
QString versionText(const QString &program);

} // namespace tarvo
