// Runs the built tarvo-code program as a user would.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/class_files.h"
#include "generator/page_builder.h"
#include "generator/tag_builder.h"
#include "core/new_project.h"
#include "format/project_file.h"
#include "doubles.h"

#include <QProcess>
#include <QTemporaryDir>
#include "worked_example.h"

#include <QtTest>

using namespace tarvo;

namespace {
// Results of one run of the program; exitCode stays -1 if the run did not finish within the
// timeout, and out and err stay empty then.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Yields an empty path when TARVO_BIN_DIR is unset; initTestCase stops the whole test on that case
// rather than letting every run fail to start.
QString program()
{
    const QString dir = qEnvironmentVariable("TARVO_BIN_DIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tarvo-code");
}

// Starts the program, waits up to 30 seconds and collects both streams; if the process does not
// finish in time, including when it could not start, the returned Run keeps exitCode -1.
Run run(const QStringList &args)
{
    QProcess p;
    p.start(program(), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    // A crash becomes -2, so neither the tests that expect 0 nor those that expect a positive code
    // can pass on a crash.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// An unreadable or missing file gives an empty array, so a comparison against expected bytes fails
// instead of aborting.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project whose Ricochet tag is the 17-line worked example.
SettingsRecord workedProject()
{
    SettingsRecord r;
    r.stringCenterText = "Hello";
    // Chained assignment gives the sample, box and list font names the same value.
    r.sampleFontName = r.fontNameBox = r.listFontName = "Arial";
    r.textFontSize = "24";
    r.boldState = 1;
    r.italicState = 2;
    r.sampleForeColor = r.line0ForeColor = r.textColor = 255;
    r.pageAlign = 1;
    r.lineAlign = 2;
    return r;
}
} // namespace

// Each slot runs the built binary as a separate process and checks its streams and exit code;
// m_dir lives for the whole test case, so files written by one slot stay in place for the next.
class TestTarvoCode : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Runs before every other slot, so a missing or unbuilt binary fails once here with a clear
    // message.
    void initTestCase()
    {
        QVERIFY2(!program().isEmpty(), "TARVO_BIN_DIR is not set");
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program() + " was not built"));
    }

    void startupTag()
    {
        const Run r = run({});
        QCOMPARE(r.exitCode, 0);
        SettingsRecord s;
        testsupport::MessageRecorder sink;
        // With no arguments the output must match, byte for byte, the tag that CreateApplet builds
        // from a default record.
        QCOMPARE(QString::fromUtf8(r.out), CreateApplet(s, sink));
        QVERIFY(r.out.contains("<param name=\"speed\" value=\"500\">\r\n<param name=\"sizeChange\" value=\"2\">"));
        QVERIFY(r.err.isEmpty());
    }

    void workedExampleFromAFile()
    {
        const QString file = m_dir.filePath("worked.tvp");
        QVERIFY(saveProject(workedProject(), file).ok);
        const Run r = run({file, "--effect", "Ricochet"});
        QCOMPARE(r.exitCode, 0);
        const QByteArray expected = fixtures::workedTag();
        QCOMPARE(r.out, expected);

        // The project file is given last here and first above, so argument order must not matter;
        // the page wraps the same tag in fixed CRLF lines, with no line end after the closing tag.
        const Run page = run({"--page", "--effect", "Ricochet", file});
        QCOMPARE(page.exitCode, 0);
        QCOMPARE(page.out, "<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n" + expected
                               + "\r\n</BODY>\r\n</HTML>");
    }

    // The size box shows the remembered size of the selected tab's kind.
    void tabSelectionPicksTheFontSize()
    {
        const QString file = m_dir.filePath("sizes.tvp");
        SettingsRecord s = workedProject();
        s.listFontSize = "12";
        s.list.add(QString::fromUtf8("Gr\u00fc\u00dfe & <b>"), s.backgroundColor, 12);
        QVERIFY(saveProject(s, file).ok);
        const Run curtain = run({file, "--effect", "Curtain"});
        QCOMPARE(curtain.exitCode, 0);
        // Curtain takes its size from listFontSize, 12, while the default run below takes
        // textFontSize, 24; the value carries a leading space.
        QVERIFY(curtain.out.contains("<param name=\"fontsize\" value=\" 12\">"));
        // Non-ASCII letters become numeric entities, so ü gives &#252; and ß gives &#223;, and &,
        // < and > are escaped.
        QVERIFY(curtain.out.contains(
            "<param name=\"center\" value=true>\r\n<param name=\"line1\" value=\"Gr&#252;&#223;e &amp; &lt;b&gt;\">\r\n"));
        const Run zoom = run({file});
        QVERIFY(zoom.out.contains("<param name=\"fontsize\" value=\" 24\">"));
    }

    void newThenEffect()
    {
        // With --new the text is empty, so Serpent's text parameter falls back to a default text
        // and the colour is 0,0,0.
        const Run r = run({"--new", "--effect", "Serpent"});
        QCOMPARE(r.exitCode, 0);
        // New empties the text: the tag fills in the default text.
        QVERIFY(r.out.contains("<param name=\"speed\" value=\" 26\">\r\n<param name=\"vertical\" value=\"2\">\r\n"
                               "<param name=\"text\" value=\"Brellow Software\">"));
        QVERIFY(r.out.contains("<param name=\"color\" value=\"0,0,0\">"));
    }

    void classFiles()
    {
        const Run r = run({"--files", "--effect", "Marquee"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), classFileMessage("Marquee"));
    }

    void saveAfterNew()
    {
        const QString out = m_dir.filePath("new.tvp");
        // With --save nothing goes to standard output; the tag is not printed.
        const Run r = run({"--new", "--effect", "Ricochet", "--save", out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.isEmpty());
        const QByteArray b = readAll(out);
        // 5888 bytes is 46 records of 128 bytes.
        QCOMPARE(b.size(), 5888);
        QCOMPARE(b.mid(0, 2), QByteArray::fromHex("0000")); // nothing typed
        // Offset 128 is the start of the second 128-byte record.
        QCOMPARE(b.mid(128, 11), QByteArray::fromHex("0900203136373737323135"));
        // Open then save again gives the same bytes.
        const QString again = m_dir.filePath("again.tvp");
        // Opening the saved file and saving again must reproduce every byte.
        QCOMPARE(run({out, "--save", again}).exitCode, 0);
        QCOMPARE(readAll(again), b);
    }

    void unsupportedFontGoesToStderr()
    {
        const QString file = m_dir.filePath("font.tvp");
        SettingsRecord s = workedProject();
        // An unsupported font still exits 0: the warning goes to standard error and the font
        // parameter is left empty.
        s.fontNameBox = "Arial Black";
        QVERIFY(saveProject(s, file).ok);
        const Run r = run({file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray("tarvo-code: Font not supported!\n"));
        QVERIFY(r.out.contains("<param name=\"font\" value=\"\">\r\n<param name=\"fontsize\""));
        QVERIFY(r.out.endsWith("</applet></P>"));
    }

    // Each row pairs the arguments with a fragment of the expected error; arguments starting with
    // @ are replaced in badInput by paths it prepares in m_dir.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown effect") << QStringList{"--effect", "zoom"} << "unknown effect \"zoom\"";
        QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option 'colour'";
        QTest::newRow("missing value") << QStringList{"--effect"} << "Missing value after '--effect'";
        QTest::newRow("missing file") << QStringList{"/no/such/file.tvp"} << "/no/such/file.tvp: File not found";
        QTest::newRow("damaged file") << QStringList{"@damaged"} << "The project file is damaged (record 7";
        QTest::newRow("folder as the file") << QStringList{"@folder"} << "is a folder, not a project file";
        QTest::newRow("two files") << QStringList{"a.tvp", "b.tvp"} << "only one project file";
        QTest::newRow("two outputs") << QStringList{"--page", "--files"} << "use one of them";
        // The --save target lets the check at the end confirm that a failed load writes no file.
        QTest::newRow("list line too long") << QStringList{"@long", "--save", "@out"} << "record 47 claims 127 bytes";
        QTest::newRow("save without a name") << QStringList{"--save", ""} << "--save needs a file name";
        QTest::newRow("save to a missing folder") << QStringList{"--save", "/no/such/folder/x.tvp"}
                                                  << "The project was not saved";
    }
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        // A damaged file: record 7 claims 200 bytes.
        const QString damaged = m_dir.filePath("damaged.tvp");
        QVERIFY(saveProject(SettingsRecord(), damaged).ok);
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Record 7 starts at 6 * 128 when records count from 1; its first byte becomes 200,
            // the size the error reports.
            f.seek(6 * 128);
            f.write(QByteArray(1, char(200)));
        }
        // A list line of 127 bytes, written by hand (Save itself refuses it).
        const QString longFile = m_dir.filePath("long.tvp");
        {
            SettingsRecord s;
            s.list.add("first", s.backgroundColor, 10);
            s.list.add(QString(126, 'x'), s.backgroundColor, 10);
            QVERIFY(saveProject(s, longFile).ok);
            QFile f(longFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Record 47 starts at 46 * 128; the bytes written there claim 127 before the 126 saved
            // characters.
            f.seek(46 * 128);
            f.write(QByteArray(1, char(127)) + QByteArray(1, '\0') + QByteArray(126, 'x'));
        }
        const QString out = m_dir.filePath("out.tvp");
        // Removed first so the final existence check sees only what this run wrote.
        QFile::remove(out);
        const QString folder = m_dir.filePath("given.tvp");
        // A folder with a project file's name, for the folder-as-file row.
        QVERIFY(QDir().mkpath(folder));
        for (QString &a : args) {
            if (a == "@damaged")
                a = damaged;
            else if (a == "@folder")
                a = folder;
            else if (a == "@long")
                a = longFile;
            else if (a == "@out")
                a = out;
        }
        const Run r = run(args);
        // A positive code is required; a timeout (-1) or a crash (-2) fails here.
        QVERIFY(r.exitCode > 0);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("tarvo-code: "), r.err.constData());
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
        // Every error is exactly one line ending in a newline, prefixed with the program name.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.endsWith('\n'));
        QVERIFY(!QFile::exists(out));
        // A file named on the command line is named once.
        for (const QString &a : args)
            if (a.startsWith(QLatin1Char('/')))
                QVERIFY2(r.err.count(a.toUtf8()) <= 1, r.err.constData());
    }

    void help()
    {
        const Run r = run({"--help"});
        QCOMPARE(r.exitCode, 0);
        // The help text must name every option, the project file argument and standard error.
        for (const char *opt : {"--new", "--effect", "--page", "--files", "--save", "PROJECT.tvp", "standard error"})
            QVERIFY2(r.out.contains(opt), opt);
        QVERIFY(r.err.isEmpty());
    }
};

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestTarvoCode)
#include "tst_tarvo_code.moc"
