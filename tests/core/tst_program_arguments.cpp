// The command line of the program tarvo: what it asks for, the help text and
// the version line.
#include "format/program_arguments.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

using Kind = ProgramRequest::Kind;
// Registers the enum with Qt's meta-type system so it can serve as a test data column and a QFETCH
// type.
Q_DECLARE_METATYPE(ProgramRequest::Kind)

class TestProgramArguments : public QObject {
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error"); // a part of the error text
        // Each row puts the program name first, as the system's argument list does. file and error
        // default to empty, which means no file and no error are expected.
        const auto row = [](const char *name, const QStringList &args, Kind kind, const QString &file = {},
                            const QString &error = {}) {
            QTest::newRow(name) << (QStringList{QStringLiteral("tarvo")} + args) << kind << file << error;
        };
        row("nothing", {}, Kind::Run);
        row("a project", {"my site.tvp"}, Kind::Run, "my site.tvp");
        // After -- a leading dash no longer marks an option, so -odd.tvp is taken as the file.
        row("a project after --", {"--", "-odd.tvp"}, Kind::Run, "-odd.tvp");
        row("--help", {"--help"}, Kind::Help);
        row("-h", {"-h"}, Kind::Help);
        row("-help", {"-help"}, Kind::Help);
        // Help wins even when a project is named, and the row then expects no file.
        row("--help with a project", {"a.tvp", "--help"}, Kind::Help);
        row("--version", {"--version"}, Kind::Version);
        row("-v", {"-v"}, Kind::Version);
        row("--help wins over --version", {"--version", "--help"}, Kind::Help);
        // The windowing system's own options are not known here; they do not
        // keep --version from being answered, and "-reverse" is not -r -e -v.
        row("a windowing option and --version", {"-platform", "xcb", "--version"}, Kind::Version);
        // On its own, -reverse is reported under its whole name, not split into one-letter
        // options.
        row("-reverse alone", {"-reverse"}, Kind::Error, {}, "Unknown option 'reverse'");
        row("unknown option", {"--bogus", "a.tvp"}, Kind::Error, {}, "Unknown option 'bogus'");
        row("two projects", {"a.tvp", "b.tvp"}, Kind::Error, {}, "only one FILE");
    }
    void requests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Kind, kind);
        QFETCH(QString, file);
        QFETCH(QString, error);
        const ProgramRequest request = readProgramArguments(arguments);
        QCOMPARE(request.kind, kind);
        QCOMPARE(request.file, file);
        // An empty error column demands no error text at all; otherwise the expected words must
        // appear somewhere in the error.
        QVERIFY2(error.isEmpty() ? request.error.isEmpty() : request.error.contains(error),
                 qPrintable(request.error));
    }

    // The arguments as the system gives them: FILE keeps its own bytes, so a
    // name that is not UTF-8 still names its file.
    void nativeFile_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("nativeFile");
        // Each row puts the program name first as raw bytes. The expected nativeFile is the FILE
        // argument's bytes unchanged, or empty when there is none or the line is refused.
        const auto row = [](const char *name, const QList<QByteArray> &args, Kind kind, const QByteArray &file) {
            QTest::newRow(name) << (QList<QByteArray>{"tarvo"} + args) << kind << file;
        };
        row("UTF-8 name", {"caf\xC3\xA9.tvp"}, Kind::Run, "caf\xC3\xA9.tvp");
        row("Latin-1 name", {"caf\xE9.tvp"}, Kind::Run, "caf\xE9.tvp");
        row("bytes no encoding has", {"/tmp/\xFF\xFE\x80.tvp"}, Kind::Run, "/tmp/\xFF\xFE\x80.tvp");
        row("after --", {"--", "-\xE9.tvp"}, Kind::Run, "-\xE9.tvp");
        row("none", {}, Kind::Run, "");
        // With two files the request is an error and keeps no file bytes.
        row("two files", {"a\xE9.tvp", "b.tvp"}, Kind::Error, "");
    }
    void nativeFile()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, nativeFile);
        const ProgramRequest request = readProgramArguments(arguments);
        QCOMPARE(request.kind, kind);
        QCOMPARE(request.nativeFile, nativeFile);
        // In every row the text form of the file must be the system's decoding of its bytes, so
        // file and nativeFile cannot disagree.
        QCOMPARE(request.file, QFile::decodeName(nativeFile));
    }

    // Whether the windows can be made: where they cannot, tarvo reports a
    // wrong command line itself instead of ending in the windowing system.
    void windowingSystem_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("reachable");
        // The rows set these rules. A non-empty DISPLAY or WAYLAND_DISPLAY, or offscreen, lets the
        // windows be made. xcb needs DISPLAY, while wayland does not accept it. In a list
        // separated by semicolons, one reachable entry is enough, and text after a colon is
        // options for the platform.
        const QList<QByteArray> none{"tarvo", "--bogus"};
        QTest::newRow("no display at all") << none << QStringList() << false;
        QTest::newRow("DISPLAY") << none << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("empty DISPLAY") << none << QStringList{"DISPLAY="} << false;
        QTest::newRow("Wayland") << none << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        QTest::newRow("offscreen") << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        QTest::newRow("xcb without a display") << none << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
        QTest::newRow("xcb with a display") << none << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"} << true;
        QTest::newRow("wayland without a display") << none << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"}
                                                   << false;
        QTest::newRow("a list, the second reachable")
            << none << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << true;
        QTest::newRow("xcb with options") << none << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:1"} << true;
        // A platform given on the command line overrides QT_QPA_PLATFORM in either direction,
        // minimal needs no display, and -display brings a display of its own; after -- none of
        // these are read.
        QTest::newRow("-platform offscreen") << QList<QByteArray>{"tarvo", "-platform", "offscreen", "--bogus"}
                                             << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        QTest::newRow("--platform=minimal") << QList<QByteArray>{"tarvo", "--platform=minimal"} << QStringList()
                                            << true;
        QTest::newRow("-platform xcb, no display") << QList<QByteArray>{"tarvo", "-platform", "xcb"}
                                                   << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
        QTest::newRow("-display") << QList<QByteArray>{"tarvo", "-display", ":3", "--bogus"} << QStringList() << true;
        QTest::newRow("-platform after --") << QList<QByteArray>{"tarvo", "--", "-platform", "offscreen"}
                                            << QStringList() << false;
    }
    void windowingSystem()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, reachable);
        // A default QProcessEnvironment is empty, so only the row's variables reach the check, not
        // the DISPLAY or platform of the machine running the test.
        QProcessEnvironment env;
        for (const QString &pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QCOMPARE(windowingSystemReachable(arguments, env), reachable);
    }

    // The help names the options, FILE, and where this program's data files
    // are: in an installed layout, share/tarvo.
    void helpText()
    {
        QTemporaryDir root;
        const QString bin = root.filePath("usr/bin"), share = root.filePath("usr/share/tarvo");
        // An installed layout under a temporary root: usr/bin for the program and usr/share/tarvo
        // for the data files, created empty, which the help is expected to list by full path.
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share));
        for (const char *name : {"Tarvo.hlp", "tarvo.wav", "tarvo-player.js"}) {
            QFile f(share + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString text = programHelpText(bin);
        for (const char *part : {"[options] [FILE]", "-h, --help", "-v, --version", "Project file (.tvp) to open"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        // Each data file gets its own line: two spaces, a label padded to eight characters (help
        // plus four spaces, player plus two), then the full path in share/tarvo.
        for (const char *line : {"  help    %1/Tarvo.hlp\n", "  sound   %1/tarvo.wav\n", "  player  %1/tarvo-player.js\n"})
            QVERIFY2(text.contains(QString::fromLatin1(line).arg(share)), qPrintable(text));
        QVERIFY(text.endsWith('\n'));
    }

    // The version is the project's (CMakeLists.txt), on one line.
    void version()
    {
        QFile project(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/CMakeLists.txt"));
        QVERIFY(project.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("project\\(Tarvo VERSION ([0-9.]+)")).match(QString::fromUtf8(project.readAll()));
        QVERIFY(m.hasMatch());
        // The expected line is the given program name, a space, the version captured from the
        // project line of CMakeLists.txt, and a newline.
        QCOMPARE(versionText(QStringLiteral("tarvo")), QStringLiteral("tarvo ") + m.captured(1) + QLatin1Char('\n'));
    }
};

QTEST_GUILESS_MAIN(TestProgramArguments)
#include "tst_program_arguments.moc"
