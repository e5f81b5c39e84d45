// Conversations with a browser over the session bus: the conversation layer,
// DdeShowFile against a peer program (tests/helpers/dde_peer.cpp) on a private
// bus. The program runs itself under dbus-run-session so that it never talks
// to the desktop's own bus.
#include "platform/dde_conversation.h"
#include "platform/dde_show_file.h"
#include "platform/preview.h"
#include "core/failure.h"
#include "doubles.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// A running peer answering for one service; stopped when destroyed.
class PeerProcess {
public:
    // The dde_peer program is started from TARVO_BIN_DIR with the service, the log path and any
    // extra options; if the variable is unset the path becomes "/dde_peer" and the start fails.
    PeerProcess(const QString &service, const QString &logPath, const QStringList &extra = {})
    {
        const QString program = qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/dde_peer");
        m_proc.setProgram(program);
        m_proc.setArguments(QStringList{QStringLiteral("--service"), service,
                                        QStringLiteral("--log"), logPath}
                            + extra);
        m_proc.start();
        // The && chain short-circuits, so a failed start waits for no output. The peer counts as
        // ready only when its first output, read within 5 s, begins with "ready"; the tests check
        // this before calling DdeShowFile.
        m_ready = m_proc.waitForStarted(5000) && m_proc.waitForReadyRead(5000)
                  && m_proc.readAllStandardOutput().startsWith("ready");
    }
    ~PeerProcess()
    {
        // terminate asks the peer to stop; after 3 s without exit it is killed, and the last wait
        // collects it. Tests that start a second peer for the same service rely on the first being
        // gone when it leaves scope.
        m_proc.terminate();
        if (!m_proc.waitForFinished(3000))
            m_proc.kill();
        m_proc.waitForFinished(3000);
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_proc;
    bool m_ready = false;
};

// A missing log gives an empty list, which otherServiceDoesNotAnswer reads as nothing logged.
QStringList readLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The trailing newline leaves an empty last element, which is dropped, so "a\nb\n" gives two
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// This builds one log line in the peer's format, e.g. {"Connect", "WWW_ShowFile"} gives
// "Connect\tWWW_ShowFile".
QString tab(const QStringList &fields) { return fields.join(QLatin1Char('\t')); }

} // namespace

class TestPreviewDde : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // main re-runs the program under its own session bus; if that bus cannot be reached, the
        // whole run stops here.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "private session bus not reachable");
    }
    void init()
    {
        QVERIFY(m_dir.isValid());
        // m_dir lives as long as the test object, so each test gets its own numbered log:
        // peer-1.log, peer-2.log and so on.
        m_log = m_dir.filePath(QStringLiteral("peer-%1.log").arg(++m_run));
        // ddeLink() is state kept between calls and shared by all tests, so its timeout is reset
        // before each one.
        ddeLink().conversation.setTimeout(2000);
    }

    void busNames_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("busName");
        // Characters other than letters and digits become '_' plus two hex digits per UTF-8 byte:
        // '-' is 2d and '_' is 5f. A leading digit is escaped too ('9' is 39), and "Ö b" gives c3
        // 96 for Ö and 20 for the blank.
        QTest::newRow("plain") << "Browse" << "org.tarvo.DdeServer.Browse";
        QTest::newRow("hyphen") << "my-browser" << "org.tarvo.DdeServer.my_2dbrowser";
        QTest::newRow("underscore") << "web_view" << "org.tarvo.DdeServer.web_5fview";
        QTest::newRow("leading digit") << "9x" << "org.tarvo.DdeServer._39x";
        QTest::newRow("blank and non-ASCII") << QString::fromUtf8("Ö b")
                                             << "org.tarvo.DdeServer._c3_96_20b";
        QTest::newRow("empty") << "" << "";
        // The 20-character prefix plus 240 letters would pass the 255-character limit D-Bus sets
        // on names, so an empty name comes back, as it does for an empty service.
        QTest::newRow("too long") << QString(240, QLatin1Char('a')) << "";
    }
    void busNames()
    {
        QFETCH(QString, service);
        QFETCH(QString, busName);
        QCOMPARE(ddeBusName(service), busName);
    }

    void noBusFailsToOpen()
    {
        // A socket path that does not exist gives a connection that is not connected.
        QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/tarvo-no-bus"), QStringLiteral("tarvo-no-bus"));
        QVERIFY(!none.isConnected());
        DdeConversation c(none);
        QString error;
        QVERIFY(!c.open(QStringLiteral("Browse"), QStringLiteral("WWW_ShowFile"), &error));
        QVERIFY(!c.isOpen());
        // A failed request must leave the caller's reply as it was.
        QString reply = QStringLiteral("unchanged");
        QVERIFY(!c.request(QStringLiteral("x"), reply));
        QCOMPARE(reply, QStringLiteral("unchanged"));
    }

    void noPeerShowsNothing()
    {
        // No peer owns the name, so the call fails and leaves no conversation open.
        QVERIFY(!DdeShowFile(QStringLiteral("NobodyHere"), QStringLiteral("/tmp/a.htm"), false));
        QVERIFY(!ddeLink().conversation.isOpen());
    }

    void peerShowsAndActivates()
    {
        PeerProcess peer(QStringLiteral("Browse"), m_log);
        QVERIFY(peer.ready());
        const QString page = QStringLiteral("/opt/my tools/HTMLFile.HTM");
        QVERIFY(DdeShowFile(QStringLiteral("Browse"), page, false));
        // Two conversations follow each other: WWW_ShowFile with the item "path,text/html,-1,",
        // then WWW_Activate. The 65 in "65,0" is the code of 'A', the peer's default reply, kept
        // in ddeLink().text.
        QCOMPARE(readLog(m_log),
                 (QStringList{tab({"Connect", "WWW_ShowFile"}),
                              tab({"Request", "WWW_ShowFile", page + ",text/html,-1,"}),
                              tab({"Connect", "WWW_Activate"}),
                              tab({"Request", "WWW_Activate", "65,0"})}));
        // The activation conversation stays open until the next call.
        QVERIFY(ddeLink().conversation.isOpen());
        QCOMPARE(ddeLink().conversation.topic(), QStringLiteral("WWW_Activate"));
        QCOMPARE(ddeLink().text, QStringLiteral("A"));
    }

    // The window number is the code of the reply's first character.
    void windowNumberFromReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("activateItem");
        // Each row gives a character code: '7' gives 55, "Hello" gives 72 for 'H', and "é" gives
        // 233.
        QTest::newRow("digit") << "7" << "55,0";
        QTest::newRow("several characters") << "Hello" << "72,0";
        QTest::newRow("beyond ASCII") << QString::fromUtf8("é") << "233,0";
    }
    void windowNumberFromReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, activateItem);
        PeerProcess peer(QStringLiteral("Browse"), m_log, {QStringLiteral("--reply"), reply});
        QVERIFY(peer.ready());
        QVERIFY(DdeShowFile(QStringLiteral("Browse"), QStringLiteral("/p.htm"), false));
        const QStringList log = readLog(m_log);
        QCOMPARE(log.size(), 4);
        QCOMPARE(log.at(3), tab({"Request", "WWW_Activate", activateItem}));
    }

    // No usable reply: skipped while failures are not trapped (activation item
    // ",0"); trapped, the failure reaches the caller before any activation.
    void noWindowNumber_data()
    {
        // These are two ways of getting no window number: a peer that replies with nothing, and
        // one that fails the request.
        QTest::addColumn<QStringList>("peerOptions");
        QTest::newRow("empty reply") << QStringList{"--reply", ""};
        QTest::newRow("failed request") << QStringList{"--fail-request"};
    }
    void noWindowNumber()
    {
        QFETCH(QStringList, peerOptions);
        {
            // The braces stop this peer before the second one claims the same service.
            PeerProcess peer(QStringLiteral("Browse"), m_log, peerOptions);
            QVERIFY(peer.ready());
            QVERIFY(DdeShowFile(QStringLiteral("Browse"), QStringLiteral("/p.htm"), false));
            const QStringList log = readLog(m_log);
            QCOMPARE(log.size(), 4);
            // With no number the activation item is just ",0", and no reply text is kept.
            QCOMPARE(log.at(3), tab({"Request", "WWW_Activate", ",0"}));
            QCOMPARE(ddeLink().text, QString());
        }
        // A separate log keeps the first peer's lines out of the count below.
        const QString trappedLog = m_log + QStringLiteral(".trapped");
        PeerProcess peer(QStringLiteral("Browse"), trappedLog, peerOptions);
        QVERIFY(peer.ready());
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 DdeShowFile(QStringLiteral("Browse"), QStringLiteral("/p.htm"), true));
        const QStringList log = readLog(trappedLog);
        // Only the Connect and the WWW_ShowFile request are logged, since the Failure is thrown
        // before any activation.
        QCOMPARE(log.size(), 2);
        QVERIFY(log.at(1).startsWith(QStringLiteral("Request\tWWW_ShowFile\t")));
    }

    void refusedTopic()
    {
        // The peer refuses the WWW_ShowFile topic, so only the Connect is logged and DdeShowFile
        // returns false.
        PeerProcess peer(QStringLiteral("Browse"), m_log,
                         {QStringLiteral("--refuse"), QStringLiteral("WWW_ShowFile")});
        QVERIFY(peer.ready());
        QVERIFY(!DdeShowFile(QStringLiteral("Browse"), QStringLiteral("/p.htm"), false));
        QCOMPARE(readLog(m_log), QStringList{tab({"Connect", "WWW_ShowFile"})});
    }

    // Only the peer of the browser's own service answers.
    void otherServiceDoesNotAnswer()
    {
        PeerProcess peer(QStringLiteral("Browse"), m_log);
        QVERIFY(peer.ready());
        // Service names are matched exactly, case included: "browse" reaches no peer, and nothing
        // is logged.
        QVERIFY(!DdeShowFile(QStringLiteral("browse"), QStringLiteral("/p.htm"), false));
        QVERIFY(readLog(m_log).isEmpty());
    }

    // A second call closes the conversation the first one left open.
    void secondCallStartsAfresh()
    {
        PeerProcess peer(QStringLiteral("Browse"), m_log);
        QVERIFY(peer.ready());
        QVERIFY(DdeShowFile(QStringLiteral("Browse"), QStringLiteral("/one.htm"), false));
        // The second call fails for lack of a peer, yet it still closes the conversation and
        // clears the text left by the first.
        QVERIFY(!DdeShowFile(QStringLiteral("Gone"), QStringLiteral("/two.htm"), false));
        QVERIFY(!ddeLink().conversation.isOpen());
        QCOMPARE(ddeLink().text, QString());
    }

    // Preview with a browser that answers: the page is shown through the
    // conversations and the browser program is not started.
    void previewAnsweredByRunningBrowser()
    {
        PeerProcess peer(QStringLiteral("Browse"), m_log);
        QVERIFY(peer.ready());
        PreviewRequest r;
        r.pageText = QStringLiteral("<applet>");
        r.pagePath = m_dir.filePath(QStringLiteral("my pages/HTMLFile.HTM"));
        // The page's folder must exist for the page to be written before the browser is asked to
        // show it.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("my pages")));
        r.browserFile = QStringLiteral("/opt/web/Browse.bin");
        r.serviceName = QStringLiteral("Browse");
        MessageRecorder messages;
        ProcessRecorder processes;
        QCOMPARE(runPreview(r, messages, processes, {}), PreviewOutcome::ShownByBrowser);
        QVERIFY(processes.programs.isEmpty());
        QVERIFY(messages.messages.isEmpty());
        const QStringList log = readLog(m_log);
        QCOMPARE(log.size(), 4);
        QCOMPARE(log.at(1), tab({"Request", "WWW_ShowFile", r.pagePath + ",text/html,-1,"}));
        QCOMPARE(log.at(3), tab({"Request", "WWW_Activate", "65,0"}));
    }

    // An empty reply while failures are trapped: the failure reaches the
    // preview, which starts the browser program as well.
    void previewTrappedEmptyReplyStartsBrowser_data()
    {
        QTest::addColumn<bool>("trapErrors");
        QTest::addColumn<bool>("started");
        // Not trapped, the empty reply is skipped, both conversations run (four log lines) and the
        // preview counts as shown. Trapped, the Failure after the ShowFile request (two lines)
        // makes the preview start browserFile instead.
        QTest::newRow("not trapped") << false << false;
        QTest::newRow("trapped") << true << true;
    }
    void previewTrappedEmptyReplyStartsBrowser()
    {
        QFETCH(bool, trapErrors);
        QFETCH(bool, started);
        PeerProcess peer(QStringLiteral("Browse"), m_log, {QStringLiteral("--reply"), QString()});
        QVERIFY(peer.ready());
        PreviewRequest r;
        r.pageText = QStringLiteral("<applet>");
        r.pagePath = m_dir.filePath(QStringLiteral("HTMLFile.HTM"));
        r.browserFile = QStringLiteral("/opt/web/Browse.bin");
        r.serviceName = QStringLiteral("Browse");
        r.trapErrors = trapErrors;
        MessageRecorder messages;
        ProcessRecorder processes;
        QCOMPARE(runPreview(r, messages, processes, {}),
                 started ? PreviewOutcome::BrowserStarted : PreviewOutcome::ShownByBrowser);
        QCOMPARE(processes.programs, started ? QStringList{r.browserFile} : QStringList());
        QCOMPARE(readLog(m_log).size(), started ? 2 : 4);
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    int m_run = 0;
};

int main(int argc, char **argv)
{
    // Run under a private session bus of our own.
    if (qEnvironmentVariable("TARVO_PRIVATE_BUS") != QLatin1String("1")) {
        qputenv("TARVO_PRIVATE_BUS", "1");
        // dbus-run-session gets "--" and then the full original argv, ending in the null pointer
        // execvp requires.
        std::vector<char *> args;
        args.push_back(const_cast<char *>("dbus-run-session"));
        args.push_back(const_cast<char *>("--"));
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        // execvp returns only on failure, which is reported, and the run exits with 2.
        execvp("dbus-run-session", args.data());
        std::perror("dbus-run-session");
        return 2;
    }
    // Only under the private bus is the application created and the test object run.
    QApplication app(argc, argv);
    TestPreviewDde t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_preview_dde.moc"
