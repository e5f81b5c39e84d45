// Saves one file again and again until a signal ends it, for the test of
// saves interrupted by Ctrl-C or a termination request
// (tests/scripts/test_save_signals.sh):
//     save_loop project FILE    a project of 32,768 list lines (4 MB), as Save writes it
//     save_loop settings FILE   a settings file, as Options OK writes it
// Prints "saved" on standard output after the first save. The termination
// signals get their default action back first (a program started in the
// background of a script would otherwise ignore Ctrl-C).
#include "format/profile_file.h"
#include "format/project_file.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>

using namespace tarvo;

int main(int argc, char *argv[])
{
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, SIG_DFL);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("project") && args[1] != QLatin1String("settings"))) {
        std::fprintf(stderr, "usage: save_loop project|settings FILE\n");
        return 2;
    }
    const QString file = args[2];
    SettingsRecord record;
    for (int i = 0; i < kMaxLastLine + 1; ++i)
        record.list.add(QStringLiteral("Line %1 of a long list").arg(i), record.backgroundColor, 10);
    for (long round = 0;; ++round) {
        bool ok = false;
        if (args[1] == QLatin1String("project")) {
            ok = saveProject(record, file).ok;
        } else {
            ok = ProfileFile::write(file, QStringLiteral("Browser"), QStringLiteral("File"),
                                    QStringLiteral("/usr/bin/browser-%1").arg(round));
        }
        if (!ok) {
            std::fprintf(stderr, "save_loop: the save failed\n");
            return 1;
        }
        if (round == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
