// The Preview command without a running browser: the preview page, the
// missing-browser and browser-error messages, the browser program started with
// the page path as one whole argument, and where the page and the settings
// file go when the program folder cannot be written.
#include "platform/preview.h"
#include "gui/startup/qt_seams.h"
#include "format/user_files.h"
#include "doubles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_page = m_dir->filePath(QStringLiteral("HTMLFile.HTM"));
        m_messages = MessageRecorder();
        m_processes = ProcessRecorder();
        m_optionsOpened = 0;
    }

    // Every preview replaces the whole page: the text, one CR LF, single-byte text.
    void pageReplacedWhole()
    {
        PreviewRequest r = request(QStringLiteral("/usr/bin/fakebrowser"));
        r.pageText = QString::fromUtf8("<applet>\r\n<param value=\"Caf\u00e9 \u20ac \u0100\U0001F40D!\">\r\n</applet>");
        QCOMPARE(run(r), PreviewOutcome::BrowserStarted);
        // Beyond the code page: character references, so the browser still shows them.
        QCOMPARE(readAll(m_page),
                 QByteArray("<applet>\r\n<param value=\"Caf\xe9 \x80 &#256;&#128013;!\">\r\n</applet>\r\n"));
        r.pageText = QStringLiteral("<b>");
        QCOMPARE(run(r), PreviewOutcome::BrowserStarted);
        QCOMPARE(readAll(m_page), QByteArray("<b>\r\n"));
    }

    // No browser (empty or only blanks): the page is still written, the
    // message is shown and the Options dialog opens; nothing is started.
    void noBrowser_data()
    {
        QTest::addColumn<QString>("browser");
        QTest::newRow("empty") << "";
        QTest::newRow("three blanks") << "   ";
    }
    void noBrowser()
    {
        QFETCH(QString, browser);
        QCOMPARE(run(request(browser)), PreviewOutcome::NoBrowser);
        QCOMPARE(readAll(m_page), QByteArray("<applet code=\"zoom.class\">\r\n"));
        QCOMPARE(m_messages.messages.size(), 1);
        const RecordedMessage &m = m_messages.messages.first();
        QCOMPARE(m.text, QStringLiteral("You must choose a Browser before Applet can be previewed\r\n"
                                        "Click on OPTIONS to select Browser"));
        QCOMPARE(m.title, QStringLiteral("WARNING Browser has not been selected"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m_optionsOpened, 1);
        QVERIFY(m_processes.programs.isEmpty());
    }

    // The program is passed as it stands but for blanks after its name, which
    // belong to no file name; the page path as one separate argument.
    void browserStartedWithSeparateArguments_data()
    {
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QString>("started");
        QTest::newRow("plain") << "/usr/bin/fakebrowser" << "/usr/bin/fakebrowser";
        QTest::newRow("blanks in path") << "/opt/my browser/run it" << "/opt/my browser/run it";
        QTest::newRow("trailing blanks") << "/usr/bin/fakebrowser  " << "/usr/bin/fakebrowser";
        QTest::newRow("leading blank") << " /usr/bin/fakebrowser" << " /usr/bin/fakebrowser";
    }
    void browserStartedWithSeparateArguments()
    {
        QFETCH(QString, browser);
        QFETCH(QString, started);
        QCOMPARE(run(request(browser)), PreviewOutcome::BrowserStarted);
        QCOMPARE(m_processes.programs, QStringList{started});
        QCOMPARE(m_processes.arguments.first(), QStringList{m_page});
        QVERIFY(m_messages.messages.isEmpty());
        QCOMPARE(m_optionsOpened, 0);
    }

    void browserCannotBeStarted()
    {
        m_processes.succeed = false;
        QCOMPARE(run(request(QStringLiteral("/nowhere/browser"))), PreviewOutcome::BrowserNotStarted);
        QCOMPARE(m_messages.messages.size(), 1);
        const RecordedMessage &m = m_messages.messages.first();
        QCOMPARE(m.text,
                 QStringLiteral("An Error occured While trying to load the browser you have specified\n\r"
                                "Click the OPTIONS button to check that the Browser name and path are correct\n\r"
                                "or choose another browser"));
        QCOMPARE(m.title, QStringLiteral("WARNING Browser Error"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QCOMPARE(m.buttons, MsgButtons::Ok);
    }

    // A page that cannot be written is reported; no browser shows an old page.
    void pageNotWritten()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("HTMLFile.HTM")));
        QCOMPARE(run(request(QStringLiteral("/usr/bin/fakebrowser"))), PreviewOutcome::PageNotWritten);
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(m_messages.messages.first().text.startsWith(
            QStringLiteral("The preview page could not be written:\r\n") + m_page + QStringLiteral("\r\n")));
        QCOMPARE(m_messages.messages.first().icon, MsgIcon::Exclamation);
        QVERIFY(m_processes.programs.isEmpty());
        QCOMPARE(m_optionsOpened, 0);
    }

    // A real program recording its arguments: a page path with blanks and
    // quotes arrives as one argument, and nothing is run through a shell.
    void fakeBrowserProgram()
    {
        // The browser: a script in a folder with blanks, writing each argument
        // it receives on a line of its own.
        const QString folder = m_dir->filePath(QStringLiteral("my browser"));
        QVERIFY(QDir().mkpath(folder));
        const QString record = m_dir->filePath(QStringLiteral("arguments.txt"));
        const QString program = folder + QStringLiteral("/fake browser.sh");
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '"
                         + record.toUtf8() + "'\n");
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        const QString pages = m_dir->filePath(QStringLiteral("pages with 'quotes' & \"more\"; $(x)"));
        QVERIFY(QDir().mkpath(pages));
        PreviewRequest r = request(program);
        r.pagePath = pages + QStringLiteral("/HTMLFile.HTM");
        QtProcess real;
        QCOMPARE(runPreview(r, m_messages, real, {}), PreviewOutcome::BrowserStarted);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile f(record);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("1\n") + r.pagePath + QStringLiteral("\n"));
        QVERIFY(m_messages.messages.isEmpty());
    }

    // Whatever the reason a browser cannot be started, the message says so.
    void realBrowserCannotBeStarted_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing program") << false;
        QTest::newRow("not executable") << true;
    }
    void realBrowserCannotBeStarted()
    {
        QFETCH(bool, exists);
        const QString program = m_dir->filePath(QStringLiteral("browser"));
        if (exists) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a program\n");
        }
        QtProcess real;
        QCOMPARE(runPreview(request(program), m_messages, real, {}), PreviewOutcome::BrowserNotStarted);
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().title, QStringLiteral("WARNING Browser Error"));
    }

    // The program folder is used when it can be written, the user's folders
    // otherwise; nothing is left behind by the check.
    void filesBesideProgram()
    {
        const QString folder = m_dir->path();
        QCOMPARE(settingsFilePath(folder), folder + QStringLiteral("/tarvo.ini"));
        QCOMPARE(previewPagePath(folder), folder + QStringLiteral("/HTMLFile.HTM"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // /proc cannot take new files, not even for the superuser.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QCOMPARE(settingsFilePath(QStringLiteral("/proc")), config + QStringLiteral("/tarvo.ini"));
        QCOMPARE(previewPagePath(QStringLiteral("/proc")), cache + QStringLiteral("/HTMLFile.HTM"));
        QVERIFY(QFileInfo(cache).isDir());
        QVERIFY(canWriteInFolder(cache, QStringLiteral("HTMLFile.HTM")));
    }

private:
    PreviewRequest request(const QString &browser)
    {
        PreviewRequest r;
        r.pageText = QStringLiteral("<applet code=\"zoom.class\">");
        r.pagePath = m_page;
        r.browserFile = browser;
        r.serviceName = QStringLiteral("fakebrowser");
        return r;
    }
    PreviewOutcome run(const PreviewRequest &r)
    {
        return runPreview(r, m_messages, m_processes, [this] { ++m_optionsOpened; });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_page;
    MessageRecorder m_messages;
    ProcessRecorder m_processes;
    int m_optionsOpened = 0;
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
