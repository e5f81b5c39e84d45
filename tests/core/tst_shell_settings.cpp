/*
 * Tests the shell's helpers: path joining and splitting, FindLast and the 16-bit limit on its
 * result, and the FailureGuard that either skips a failure or passes it on depending on
 * TrapErrors. It also covers the INI reader and writer ProfileFile, start-up settings, the user's
 * state file, and where data and settings files are found. The process-wide appSettings() and the
 * state file path set in init are state shared by all tests. Many tests therefore reset
 * appSettings() at the start and at the end. readStartupSettings or readProgramSettings must run
 * first, so that SetIniValue and the store functions know which file to write.
 */
#include "core/app_settings.h"
#include "core/failure.h"
#include "core/paths.h"
#include "core/user_files.h"
#include "core/user_state.h"
#include "format/profile_file.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvo;

namespace {
// Writes the raw bytes with no encoding applied, so tests can set up CRLF, byte-order marks and
// non-UTF-8 files exactly.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Empty when the file cannot be opened, which also covers a file that was never created.
QByteArray readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets TrapErrors for one test and puts it back afterwards.
struct TrapErrorsOn {
    // The value TrapErrors had before; the destructor puts it back when the block ends, including
    // when a failed check returns early.
    bool old;
    explicit TrapErrorsOn(bool on) : old(appSettings().trapErrors) { appSettings().trapErrors = on; }
    ~TrapErrorsOn() { appSettings().trapErrors = old; }
};
} // namespace

class TestShellSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built per test from the test function's name inside the one m_dir that lives for the whole
    // object, so tests never share a state file.
    QString m_state; // the user's state file of the running test

private slots:
    void init()
    {
        // Only the path is set here; its folders are not made, so tests that write the file run
        // mkpath first.
        m_state = m_dir.filePath(QStringLiteral("state/%1/tarvo/state.ini").arg(QTest::currentTestFunction()));
        setUserStateFile(m_state);
    }
    // Clears the state file path after each test.
    void cleanup() { setUserStateFile(QString()); }

    // Exactly one separator joins the parts: one is added when neither side has it, one is dropped
    // when both do ("C:\Tarvo\" + "\x.htm" gives "C:\Tarvo\x.htm"), and an empty side gives the
    // other side unchanged.
    void joinPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("joined");
        QTest::newRow("drive root") << "C:\\" << "tarvo.ini" << "\\" << "C:\\tarvo.ini";
        QTest::newRow("separator added") << "C:\\Tarvo" << "tarvo.ini" << "\\" << "C:\\Tarvo\\tarvo.ini";
        QTest::newRow("empty folder") << "" << "tarvo.ini" << "\\" << "tarvo.ini";
        QTest::newRow("both have one") << "C:\\Tarvo\\" << "\\x.htm" << "\\" << "C:\\Tarvo\\x.htm";
        QTest::newRow("name is the separator") << "C:\\Tarvo\\" << "\\" << "\\" << "C:\\Tarvo\\";
        QTest::newRow("name starts with one") << "C:\\Tarvo" << "\\x.htm" << "\\" << "C:\\Tarvo\\x.htm";
        QTest::newRow("empty name after separator") << "C:\\" << "" << "\\" << "C:\\";
        QTest::newRow("slash folder") << "/opt/tarvo" << "tarvo.ini" << "/" << "/opt/tarvo/tarvo.ini";
        QTest::newRow("slash root") << "/" << "tarvo.ini" << "/" << "/tarvo.ini";
        QTest::newRow("slash double") << "/opt/" << "/a" << "/" << "/opt/a";
    }
    void joinPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, sep);
        QFETCH(QString, joined);
        // The separator column is a string, so its first character is passed.
        QCOMPARE(JoinPath(folder, name, sep.at(0)), joined);
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stripped");
        // The name is what follows the last separator; StripExtension then cuts from the first
        // dot, so "my.file.exe" gives "my" and ".hidden" gives an empty string.
        QTest::newRow("full path") << "C:\\Program Files\\Web\\browser.exe" << "\\" << "browser.exe" << "browser";
        QTest::newRow("no separator") << "browser.exe" << "\\" << "browser.exe" << "browser";
        QTest::newRow("ends with separator") << "C:\\Web\\" << "\\" << "" << "";
        QTest::newRow("empty") << "" << "\\" << "" << "";
        QTest::newRow("two dots") << "C:\\a\\my.file.exe" << "\\" << "my.file.exe" << "my";
        QTest::newRow("leading dot") << "/home/u/.hidden" << "/" << ".hidden" << "";
        QTest::newRow("no dot") << "/usr/bin/firefox" << "/" << "firefox" << "firefox";
        // With "/" as the separator, a backslash is an ordinary character of the name.
        QTest::newRow("backslash kept on slash systems") << "/opt/a\\b.exe" << "/" << "a\\b.exe" << "a\\b";
    }
    void fileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, sep);
        QFETCH(QString, name);
        QFETCH(QString, stripped);
        QCOMPARE(GetFileName(path, sep.at(0)), name);
        QCOMPARE(StripExtension(GetFileName(path, sep.at(0))), stripped);
    }

    void findLast_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("pos");
        // Positions are 1-based and 0 means not found: in "C:\Web\" the last backslash is the 7th
        // character.
        QTest::newRow("last position") << qint64(0) << "C:\\Web\\" << "\\" << 7;
        QTest::newRow("middle") << qint64(0) << "a\\b\\c" << "\\" << 4;
        // A start limits the search to matches at or before that position: in "a\b\c" the
        // backslash at 4 lies past 3, so the one at 2 is found.
        QTest::newRow("from a start") << qint64(3) << "a\\b\\c" << "\\" << 2;
        QTest::newRow("none") << qint64(0) << "abc" << "\\" << 0;
        // For a find longer than one character, the position is where the match begins: the last
        // "bc" in "abcabc" starts at 5.
        QTest::newRow("longer find") << qint64(0) << "abcabc" << "bc" << 5;
        // A start past the end searches the whole text, while a negative start finds nothing.
        QTest::newRow("start beyond the text") << qint64(50) << "a\\b" << "\\" << 2;
        QTest::newRow("negative start") << qint64(-4) << "a\\b" << "\\" << 0;
        QTest::newRow("empty text") << qint64(0) << "" << "\\" << 0;
    }
    void findLast()
    {
        QFETCH(qint64, start);
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, pos);
        QCOMPARE(FindLast(start, text, find), pos);
    }

    // A position that does not fit the 16-bit result is a failure: 0 while
    // TrapErrors is off, passed to the caller while it is on.
    void findLastOverflow()
    {
        // The backslash sits at position 40001, which does not fit a signed 16-bit result.
        const QString longPath = QString(40000, 'a') + QLatin1Char('\\') + QStringLiteral("b.exe");
        {
            TrapErrorsOn off(false);
            QCOMPARE(FindLast(0, longPath, "\\"), 0);
            // With TrapErrors off, FindLast gives 0, so nothing is cut and the whole path comes
            // back as the name.
            QCOMPARE(GetFileName(longPath, '\\'), longPath);
        }
        {
            TrapErrorsOn on(true);
            // With TrapErrors on, the same overflow is thrown as a Failure, both directly and
            // through GetFileName.
            QVERIFY_THROWS_EXCEPTION(Failure, FindLast(0, longPath, "\\"));
            QVERIFY_THROWS_EXCEPTION(Failure, GetFileName(longPath, '\\'));
            // JoinPath and FileExists skip on failure whatever TrapErrors says.
            QCOMPARE(JoinPath("a", "b", '\\'), QString("a\\b"));
        }
    }

    void guard()
    {
        int target = 5;
        const auto failing = [&] {
            throw Failure("Type mismatch", 13);
            target = 9; // never reached
        };
        // skipOnFailure catches the Failure and returns false; the throw comes before the
        // assignment, so target stays 5.
        QVERIFY(!FailureGuard::skipOnFailure().step(failing));
        QCOMPARE(target, 5);
        // trapErrorsRule(false) behaves like skipOnFailure.
        QVERIFY(!FailureGuard::trapErrorsRule(false).step(failing));
        QCOMPARE(target, 5);
        try {
            // trapErrorsRule(true) rethrows the Failure with its number and description unchanged.
            FailureGuard::trapErrorsRule(true).step(failing);
            QFAIL("the failure was not passed on");
        } catch (const Failure &f) {
            QCOMPARE(f.number(), 13);
            QCOMPARE(f.description(), QString("Type mismatch"));
            // The report has the form "Run-time error 'N':", a blank line, then the description.
            QCOMPARE(failureReport(f), QString("Run-time error '13':\n\nType mismatch"));
        }
        // A step that ends normally returns true, and its effects stay.
        QVERIFY(FailureGuard::skipOnFailure().step([&] { target = 7; }));
        QCOMPARE(target, 7);
        // A skipped step does not stop the next one.
        int a = 0, b = 0;
        const FailureGuard g = FailureGuard::skipOnFailure();
        // The skip guard also catches exceptions that are not Failure; the work done before the
        // throw (a = 1) remains.
        g.step([&] { a = 1; throw std::runtime_error("x"); });
        g.step([&] { b = 2; });
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
    }

    void fileExists()
    {
        // Only a regular file counts: an empty path, a folder and a missing file all give false.
        const QString file = m_dir.filePath("here.txt");
        QVERIFY(writeText(file, "x"));
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(m_dir.path()));
        QVERIFY(!FileExists(m_dir.filePath("missing.txt")));
        // A FIFO is never opened (that would wait for a writer for ever).
        const QString fifo = m_dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        QVERIFY(!FileExists(fifo));
    }

    void profileRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // CRLF line ends, blanks around "=", a quoted value with trailing blanks, and a comment
        // line that contains "=".
        const QByteArray ini = "[Debug]\r\nTrap Errors=Yes\r\n[Browser]\r\nHTMLPath=C:\\web\r\nFile = \"C:\\b.exe\" \r\n"
                               "; comment=x\r\n[SplashScreen]\r\nOnOffStatus=Off\r\n";
        QTest::newRow("plain") << ini << "Debug" << "Trap Errors" << "Yes";
        QTest::newRow("names ignore case") << ini << "BROWSER" << "htmlpath" << "C:\\web";
        QTest::newRow("blanks and quotes dropped") << ini << "Browser" << "File" << "C:\\b.exe";
        // A line starting with ";" is never taken as a key, even when asked for by its full text.
        QTest::newRow("comment is no key") << ini << "Browser" << "; comment" << "";
        QTest::newRow("missing key") << ini << "Browser" << "Nothing" << "";
        QTest::newRow("missing section") << ini << "Nothing" << "File" << "";
        // Keys are looked up only within their own section.
        QTest::newRow("key of another section") << ini << "Debug" << "File" << "";
        QTest::newRow("empty value") << QByteArray("[Browser]\nFile=\n") << "Browser" << "File" << "";
        // Quotes protect the blanks inside them; only the quote marks themselves are removed.
        QTest::newRow("quoted blank kept") << QByteArray("[Debug]\nTrap Errors=\" yes\"\n") << "Debug"
                                           << "Trap Errors" << " yes";
        // The line is split at the first "=", so the value can contain more.
        QTest::newRow("value with equals sign") << QByteArray("[A]\nk=a=b\n") << "A" << "k" << "a=b";
        // When a key appears twice, the first one wins.
        QTest::newRow("first of two keys") << QByteArray("[A]\nk=1\nk=2\n") << "A" << "k" << "1";
        QTest::newRow("UTF-8 value") << QByteArray("[A]\nk=/home/j\xc3\xbcrgen\n") << "A" << "k" << "/home/j\u00fcrgen";
    }
    void profileRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = m_dir.filePath("read.ini");
        QVERIFY(writeText(file, content));
        QCOMPARE(ProfileFile::read(file, section, key), value);
    }

    void longValueIsCut()
    {
        const QString file = m_dir.filePath("long.ini");
        QVERIFY(writeText(file, "[Browser]\nFile=" + QByteArray(300, 'p') + "\n"));
        // A 300-character value is read back as its first 249 characters.
        QCOMPARE(ProfileFile::read(file, "Browser", "File"), QString(249, 'p'));
        // A missing file reads as an empty value, not as an error.
        QCOMPARE(ProfileFile::read(m_dir.filePath("none.ini"), "Browser", "File"), QString());
    }

    void profileWrite_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << "Browser" << "File" << "/usr/bin/b"
                                  << QByteArray("[Browser]\nFile=/usr/bin/b\n");
        // Writing an empty value keeps the key line with nothing after "="; it does not remove the
        // key.
        QTest::newRow("empty value keeps the key") << QByteArray("[Browser]\nFile=/usr/bin/b\n") << "Browser"
                                                   << "File" << "" << QByteArray("[Browser]\nFile=\n");
        // The matching line is rewritten with the caller's spelling of the key and no blanks
        // ("htmlpath=new"). Comments, blank lines, other sections and the file's CRLF line ends
        // are kept.
        QTest::newRow("in place, other lines kept")
            << QByteArray("; my notes\r\n[Browser]\r\n  HTMLPath = old \r\nFile=x\r\n\r\n[Other]\r\nk=v\r\n")
            << "browser" << "htmlpath" << "new"
            << QByteArray("; my notes\r\n[Browser]\r\nhtmlpath=new\r\nFile=x\r\n\r\n[Other]\r\nk=v\r\n");
        // A new key goes after the last key of its section, before the blank line that ends it.
        QTest::newRow("new key at the end of its section")
            << QByteArray("[Browser]\nFile=x\n\n[SplashScreen]\nOnOffStatus=On\n") << "Browser" << "HTMLPath"
            << "/srv" << QByteArray("[Browser]\nFile=x\nHTMLPath=/srv\n\n[SplashScreen]\nOnOffStatus=On\n");
        // A new section is added at the end, using the line ending the file already uses.
        QTest::newRow("new section")
            << QByteArray("[Browser]\r\nFile=x\r\n") << "SplashScreen" << "OnOffStatus" << "Off"
            << QByteArray("[Browser]\r\nFile=x\r\n[SplashScreen]\r\nOnOffStatus=Off\r\n");
        // A last line with no line end gets one before the new section is added.
        QTest::newRow("last line without line end")
            << QByteArray("[Browser]\nFile=x") << "Debug" << "Trap Errors" << "yes"
            << QByteArray("[Browser]\nFile=x\n[Debug]\nTrap Errors=yes\n");
    }
    void profileWrite()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString file = m_dir.filePath("write.ini");
        // m_dir is shared by every row, so the previous row's file must go before this row's
        // starting content is written.
        QFile::remove(file);
        if (!before.isEmpty())
            QVERIFY(writeText(file, before));
        QVERIFY(ProfileFile::write(file, section, key, value));
        QCOMPARE(readText(file), after);
        // A round trip: what was written reads back as the same value.
        QCOMPARE(ProfileFile::read(file, section, key), value);
    }

    // A file written elsewhere in Windows-1252 is read as such; a write turns
    // it into UTF-8 with every other value's text kept, and any value can then
    // be stored.
    void windowsFile()
    {
        const QString file = m_dir.filePath("ansi.ini");
        QVERIFY(writeText(file, "[Browser]\r\nHTMLPath=C:\\Eigene Dateien\\M\xfcller\r\nFile=x\r\n"));
        QCOMPARE(ProfileFile::read(file, "Browser", "HTMLPath"), QString("C:\\Eigene Dateien\\M\u00fcller"));
        QVERIFY(ProfileFile::write(file, "Browser", "File", "C:\\Caf\u00e9\\b.exe"));
        // After one write the whole file is UTF-8: the HTMLPath line, which the caller did not
        // touch, is re-encoded, and it reads back as the same text.
        QCOMPARE(readText(file), QByteArray("[Browser]\r\nHTMLPath=C:\\Eigene Dateien\\M\xc3\xbcller\r\n"
                                            "File=C:\\Caf\xc3\xa9\\b.exe\r\n"));
        QCOMPARE(ProfileFile::read(file, "Browser", "HTMLPath"), QString("C:\\Eigene Dateien\\M\u00fcller"));
        // Once the file is UTF-8, text that Windows-1252 cannot hold can be stored and read back.
        QVERIFY(ProfileFile::write(file, "Browser", "File", "/srv/\u4e2d"));
        QCOMPARE(ProfileFile::read(file, "Browser", "File"), QString("/srv/\u4e2d"));
    }

    // The encoding is decided once: a value whose bytes happen to be UTF-8 in a
    // file read as Windows-1252 means the same after an unrelated write.
    void unrelatedWriteChangesNoValue()
    {
        const QString file = m_dir.filePath("mixed.ini");
        // One value's bytes are valid UTF-8 and another's are not, so the whole file is read as
        // Windows-1252 and each byte of the first value becomes its own character.
        QVERIFY(writeText(file, "[Browser]\nHTMLPath=/srv/\xc3\xa9t\xc3\xa9\nFile=/opt/caf\xe9\n"));
        const QString folder = ProfileFile::read(file, "Browser", "HTMLPath");
        QCOMPARE(folder, QString("/srv/\u00c3\u00a9t\u00c3\u00a9"));
        QVERIFY(ProfileFile::write(file, "SplashScreen", "OnOffStatus", "Off"));
        // Writes re-encode the text that was read, not the raw bytes, so HTMLPath keeps the
        // meaning it had on the first read through both writes.
        QCOMPARE(ProfileFile::read(file, "Browser", "HTMLPath"), folder);
        QCOMPARE(ProfileFile::read(file, "Browser", "File"), QString("/opt/caf\u00e9"));
        QVERIFY(ProfileFile::write(file, "Browser", "File", "/opt/x"));
        QCOMPARE(ProfileFile::read(file, "Browser", "HTMLPath"), folder);
    }

    // A UTF-8 byte-order mark stays, and the first section is still found.
    void byteOrderMarkKept()
    {
        const QString file = m_dir.filePath("bom.ini");
        QVERIFY(writeText(file, "\xef\xbb\xbf[Browser]\nFile=/usr/bin/b\n"));
        QCOMPARE(ProfileFile::read(file, "Browser", "File"), QString("/usr/bin/b"));
        QVERIFY(ProfileFile::write(file, "Browser", "HTMLPath", "/srv/www"));
        // The mark stays at the front, and the new key is added under the first section.
        QCOMPARE(readText(file), QByteArray("\xef\xbb\xbf[Browser]\nFile=/usr/bin/b\nHTMLPath=/srv/www\n"));
    }

    // A settings file that is a FIFO is neither read nor replaced, and nothing waits on it.
    void fifoIsLeftAlone()
    {
        const QString fifo = m_dir.filePath("fifo.ini");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // An empty value is returned without opening the FIFO, so the read does not block.
        QCOMPARE(ProfileFile::read(fifo, "Browser", "File"), QString());
        // The write fails instead of putting a regular file in the FIFO's place.
        QVERIFY(!ProfileFile::write(fifo, "Browser", "File", "/usr/bin/b"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void writeRefusesLineBreaks()
    {
        const QString file = m_dir.filePath("breaks.ini");
        QVERIFY(writeText(file, "[Browser]\nFile=x\n"));
        // A value with line breaks could add its own section and keys, so the write is refused and
        // the file keeps its old bytes.
        QVERIFY(!ProfileFile::write(file, "Browser", "File", "a\n[Debug]\nTrap Errors=yes"));
        QCOMPARE(readText(file), QByteArray("[Browser]\nFile=x\n"));
        // A write into a folder that does not exist fails; the folders are not created.
        QVERIFY(!ProfileFile::write(m_dir.filePath("no/folder/x.ini"), "A", "k", "v"));
    }

    void iniValueThroughTheProcessSettings()
    {
        const QString file = m_dir.filePath("process.ini");
        QFile::remove(file);
        // SetIniValue and GetIniValue go through the process-wide iniFile, so setting it points
        // both at this file.
        appSettings().iniFile = file;
        SetIniValue("Browser", "File", "");
        QCOMPARE(readText(file), QByteArray("[Browser]\nFile=\n"));
        QCOMPARE(GetIniValue("Browser", "File"), QString());
        SetIniValue("Browser", "File", "/usr/bin/chromium");
        // Section and key are found in any case.
        QCOMPARE(GetIniValue("browser", "FILE"), QString("/usr/bin/chromium"));
    }

    void trapErrorsValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("y") << "y" << false;
        QTest::newRow("true") << "true" << false;
        // Only "yes" in any case turns it on; "y", "true" and a leading blank do not.
        QTest::newRow("leading blank") << " yes" << false;
        QTest::newRow("empty") << "" << false;
    }
    void trapErrorsValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, on);
        QCOMPARE(trapErrorsValue(value), on);
    }

    void startup_data()
    {
        // "-" means the test writes no tarvo.ini at all.
        QTest::addColumn<QByteArray>("ini"); // "-" for no file
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("trap");
        QTest::addColumn<QString>("htmlFolder"); // "@" for the program folder
        QTest::addColumn<QString>("browser");
        QTest::addColumn<bool>("splash");
        // With no file, the HTML folder falls back to the program folder and the splash is shown.
        QTest::newRow("no file") << QByteArray("-") << false << false << "@" << "" << true;
        QTest::newRow("full file") << QByteArray("[Debug]\nTrap Errors=YES\n[Browser]\nHTMLPath=/srv/www\n"
                                                 "File=/usr/bin/b\n[SplashScreen]\nOnOffStatus=Off\n")
                                   << true << true << "/srv/www" << "/usr/bin/b" << false;
        // Only "Off" in that exact case hides the splash; "off" does not.
        QTest::newRow("off in lower case shows the splash")
            << QByteArray("[SplashScreen]\nOnOffStatus=off\n") << true << false << "" << "" << true;
        // A file that exists but lacks the key gives an empty folder; the program folder is used
        // only when there is no file.
        QTest::newRow("empty file: key missing gives empty folder")
            << QByteArray("") << true << false << "" << "" << true;
        QTest::newRow("trap errors y") << QByteArray("[Debug]\nTrap Errors=y\n") << true << false << "" << "" << true;
    }
    void startup()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, found);
        QFETCH(bool, trap);
        QFETCH(QString, htmlFolder);
        QFETCH(QString, browser);
        QFETCH(bool, splash);
        QTemporaryDir program;
        if (ini != "-")
            QVERIFY(writeText(program.filePath("tarvo.ini"), ini));
        // Earlier tests leave values in the process-wide settings, and readStartupSettings also
        // fills appSettings(), which is checked below, so it starts from defaults.
        appSettings() = AppSettings();
        const StartupSettings s = readStartupSettings(program.path());
        QCOMPARE(s.iniFile, program.path() + "/tarvo.ini");
        QCOMPARE(s.helpFile, program.path() + "/Tarvo.hlp");
        QCOMPARE(s.iniFound, found);
        QCOMPARE(s.trapErrors, trap);
        if (htmlFolder == "@")
            htmlFolder = program.path();
        QCOMPARE(s.htmlFolder, htmlFolder);
        QCOMPARE(s.browserFile, browser);
        QCOMPARE(s.showSplash(), splash);
        QCOMPARE(appSettings().iniFile, s.iniFile);
        QCOMPARE(appSettings().trapErrors, trap);
        QCOMPARE(appSettings().htmlFolder, htmlFolder);
        QCOMPARE(appSettings().browserFile, browser);
        // Reading never creates the file.
        QCOMPARE(QFile::exists(program.filePath("tarvo.ini")), found);
        appSettings() = AppSettings();
    }

    // The compile dialog's player choices at start-up: the user's state file
    // first, else the [Compile] keys an older version left in tarvo.ini; the
    // box is ticked unless a value other than "On" (any case) says otherwise,
    // and the player is inline for "Yes" (any case). With no tarvo.ini at all
    // (or a FIFO in its place) the state file still counts.
    void playerChoicesAtStartup_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no tarvo.ini; "fifo": a FIFO
        QTest::addColumn<QByteArray>("state"); // empty: no state file
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("no key") << QByteArray("[SplashScreen]\nOnOffStatus=Off\n") << QByteArray() << true << false;
        QTest::newRow("no file") << QByteArray() << QByteArray() << true << false;
        QTest::newRow("On") << QByteArray("[Compile]\nIncludePlayer=On\n") << QByteArray() << true << false;
        // Section and key names match in any case, and the value "on" counts as On.
        QTest::newRow("on") << QByteArray("[compile]\nincludeplayer=on\n") << QByteArray() << true << false;
        QTest::newRow("Off") << QByteArray("[Compile]\nIncludePlayer=Off\n") << QByteArray() << false << false;
        // Any value other than On clears the box, so "yes" clears it.
        QTest::newRow("yes") << QByteArray("[Compile]\nIncludePlayer=yes\n") << QByteArray() << false << false;
        QTest::newRow("state Off") << QByteArray() << QByteArray("[Compile]\nIncludePlayer=Off\n") << false << false;
        // The state file wins over tarvo.ini; its PlayerInline=Yes also makes the player inline.
        QTest::newRow("state before tarvo.ini") << QByteArray("[Compile]\nIncludePlayer=Off\n")
                                                << QByteArray("[Compile]\nIncludePlayer=On\nPlayerInline=Yes\n")
                                                << true << true;
        // A FIFO in tarvo.ini's place counts as no file and is not opened; the state file's
        // lower-case "off" and "yes" still apply.
        QTest::newRow("state with a FIFO for tarvo.ini") << QByteArray("fifo")
                                                         << QByteArray("[Compile]\nIncludePlayer=off\nPlayerInline=yes\n")
                                                         << false << true;
        // With IncludePlayer missing the box stays ticked, and "No" leaves the player not inline.
        QTest::newRow("inline No") << QByteArray() << QByteArray("[Compile]\nPlayerInline=No\n") << true << false;
    }
    void playerChoicesAtStartup()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, state);
        QFETCH(bool, on);
        QFETCH(bool, inlined);
        QTemporaryDir program;
        const QString iniPath = program.filePath("tarvo.ini");
        if (ini == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(iniPath).constData(), 0644), 0);
        else if (!ini.isEmpty())
            QVERIFY(writeText(iniPath, ini));
        if (!state.isEmpty()) {
            // The per-test state folder does not exist until a test makes it.
            QVERIFY(QDir().mkpath(QFileInfo(m_state).path()));
            QVERIFY(writeText(m_state, state));
        }
        appSettings() = AppSettings();
        const StartupSettings s = readStartupSettings(program.path());
        QCOMPARE(s.includePlayer, on);
        QCOMPARE(appSettings().includePlayer, on);
        QCOMPARE(s.playerInline, inlined);
        QCOMPARE(appSettings().playerInline, inlined);
        // Only a regular tarvo.ini counts as found; a FIFO does not.
        QCOMPARE(s.iniFound, !ini.isEmpty() && ini != "fifo");
        appSettings() = AppSettings();
    }

    // Storing a choice writes the state file only: tarvo.ini is neither
    // created nor changed, and a state file that cannot be written is reported.
    void choicesGoToTheStateFileOnly()
    {
        QTemporaryDir program;
        appSettings() = AppSettings();
        // Start-up runs first, on an empty program folder, so that appSettings() is filled before
        // the store functions are called.
        readStartupSettings(program.path());
        QVERIFY(storeIncludePlayer(false));
        QVERIFY(storePlayerInline(true));
        QVERIFY(!appSettings().includePlayer);
        QVERIFY(appSettings().playerInline);
        QVERIFY(!QFileInfo::exists(program.filePath("tarvo.ini")));
        // Both choices go under [Compile] with "\n" line ends, in the order they were stored.
        QCOMPARE(readText(m_state), QByteArray("[Compile]\nIncludePlayer=Off\nPlayerInline=Yes\n"));
        QCOMPARE(readState(stateKeys::includePlayer), QString("Off"));
        // A FIFO in the state file's place is neither read nor replaced.
        QVERIFY(QFile::remove(m_state));
        QCOMPARE(::mkfifo(QFile::encodeName(m_state).constData(), 0644), 0);
        QCOMPARE(readState(stateKeys::includePlayer), QString());
        // Storing fails and the FIFO is not replaced by a regular file.
        QVERIFY(!storeIncludePlayer(true));
        QVERIFY(!QFileInfo(m_state).isFile());
        appSettings() = AppSettings();
    }

    void startupOnADriveRoot()
    {
        // A drive root already ends in its separator, so no second backslash is added.
        const StartupSettings s = readStartupSettings("C:\\", QString(), '\\');
        QCOMPARE(s.iniFile, QString("C:\\tarvo.ini"));
        QCOMPARE(s.helpFile, QString("C:\\Tarvo.hlp"));
        appSettings() = AppSettings();
    }

    // The files that come with the program: beside it in a build, in
    // ../share/tarvo when installed; beside it wins; a file found in neither
    // place is named beside the program. Start-up's help file follows the rule.
    void dataFiles_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("found"); // "bin" or "share"
        QTest::newRow("build tree") << true << false << "bin";
        QTest::newRow("installed") << false << true << "share";
        QTest::newRow("both: beside the program") << true << true << "bin";
        QTest::newRow("neither: named beside the program") << false << false << "bin";
    }
    void dataFiles()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, found);
        QTemporaryDir root;
        // Mirrors an installed layout: the program in usr/bin and its data in usr/share/tarvo,
        // which is ../share/tarvo from the program.
        const QString bin = root.filePath("usr/bin"), share = root.filePath("usr/share/tarvo");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share));
        const QString where = found == "bin" ? bin : share;
        for (const char *name : {"Tarvo.hlp", "tarvo.wav", "tarvo-player.js"}) {
            if (beside)
                QVERIFY(writeText(bin + '/' + name, "x"));
            if (installed)
                QVERIFY(writeText(share + '/' + name, "x"));
            // Beside the program wins over share; when neither has the file, the path beside the
            // program is returned anyway.
            QCOMPARE(dataFilePath(bin, name), where + '/' + name);
        }
        // A folder given with a trailing separator, as the root of a drive is.
        QCOMPARE(dataFilePath(bin + '/', "tarvo.wav"), where + "/tarvo.wav");
        // The one-argument dataFilePath uses the folder set here; it is cleared afterwards so
        // later tests do not see it.
        setProgramFolder(bin);
        QCOMPARE(dataFilePath("Tarvo.hlp"), where + "/Tarvo.hlp");
        setProgramFolder(QString());
        QCOMPARE(readStartupSettings(bin).helpFile, where + "/Tarvo.hlp");
        appSettings() = AppSettings();
    }

    // A program folder whose tarvo.ini is read-only: its settings are read;
    // the user's first change goes to the user's own file, which starts as a
    // copy of it, and the next start reads the user's file.
    void readOnlyProgramSettings()
    {
        QTemporaryDir program, home;
        // Points the user's settings at a temporary home; it is unset at the end of the test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const QString own = program.filePath("tarvo.ini");
        QVERIFY(writeText(own, "[SplashScreen]\nOnOffStatus=Off\n[Browser]\nFile=/usr/bin/b\n[Debug]\nTrap Errors=no\n"));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The program's own file is read-only, so writes are directed to a user file under the
        // home, while reads still come from the program's file because the user file does not
        // exist yet.
        const QString user = settingsFilePath(program.path());
        QVERIFY2(user.startsWith(home.path()), qPrintable(user));
        QCOMPARE(settingsReadPath(program.path()), own);

        StartupSettings s = readProgramSettings(program.path());
        QVERIFY(s.iniFound);
        QCOMPARE(s.splashStatus, QString("Off"));
        QCOMPARE(s.browserFile, QString("/usr/bin/b"));
        // appSettings().iniFile is the user file, so the next SetIniValue writes there.
        QCOMPARE(appSettings().iniFile, user);
        QVERIFY(!QFile::exists(user)); // reading creates nothing

        // The first write creates the user file as a copy of the program's settings plus the new
        // key; the program's own file keeps its bytes.
        QVERIFY(SetIniValue("Browser", "HTMLPath", "/srv/www"));
        QCOMPARE(readText(own), QByteArray("[SplashScreen]\nOnOffStatus=Off\n[Browser]\nFile=/usr/bin/b\n"
                                           "[Debug]\nTrap Errors=no\n"));
        // Once the user file exists, reading switches to it.
        QCOMPARE(settingsReadPath(program.path()), user);
        s = readProgramSettings(program.path());
        QCOMPARE(s.splashStatus, QString("Off"));
        QCOMPARE(s.browserFile, QString("/usr/bin/b"));
        // The copied values are still there, together with the new one.
        QCOMPARE(s.htmlFolder, QString("/srv/www"));
        appSettings() = AppSettings();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A writable program folder: its own file is read and written.
    void writableProgramSettings()
    {
        QTemporaryDir program;
        const QString own = program.filePath("tarvo.ini");
        QVERIFY(writeText(own, "[SplashScreen]\nOnOffStatus=Off\n"));
        QCOMPARE(settingsReadPath(program.path()), own);
        // A writable program file is used both for reading and for writing.
        QCOMPARE(settingsFilePath(program.path()), own);
        QCOMPARE(readProgramSettings(program.path()).splashStatus, QString("Off"));
        QVERIFY(SetIniValue("Browser", "File", "/usr/bin/c"));
        QCOMPARE(ProfileFile::read(own, "Browser", "File"), QString("/usr/bin/c"));
        appSettings() = AppSettings();
    }
};

// Runs the test object without a GUI application object.
QTEST_GUILESS_MAIN(TestShellSettings)
#include "tst_shell_settings.moc"
