// The command line of the program `tarvo`: tarvo [options] [FILE].
// --help and --version are answered on standard output without any window;
// everything else starts the windows.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

struct ProgramRequest {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    QString file;  // the FILE argument; empty when none was given
    QString error; // for Error: what is wrong, in one line
};

// What `arguments` (the program's name first) ask for. --help wins over
// --version, and both over anything wrong elsewhere on the line (so that
// options of the windowing system, which only the windows understand, do not
// keep them from being answered).
ProgramRequest readProgramArguments(const QStringList &arguments);

// The text --help prints: usage, options, FILE, and where the data files of
// the program in `programFolder` are found (dataFilePath). Needs the
// application object (the usage line names the program as it was started).
QString programHelpText(const QString &programFolder);

// The line --version prints for `program`: "tarvo 1.4" and a line break.
QString versionText(const QString &program);

} // namespace tarvo
