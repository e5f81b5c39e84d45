// The browser player as the program carries it: the script built in, the line
// that loads it, the inline form of the preview, the file list and the file.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "doubles.h"
#include "generator/class_files.h"
#include "generator/page_builder.h"
#include "generator/player_script.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvo;

namespace {
// An unreadable file reads as an empty array, so a missing file turns up as a failed comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the player from the source tree named by TARVO_SOURCE_DIR; callers check for the empty
// result that an unreadable path gives.
QByteArray sourcePlayer()
{
    return readAll(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/resources/tarvo-player.js"));
}

// An applet tag with CR LF line ends of its own, so the tests can tell whether the wrapping keeps
// the code's bytes exactly as they are.
const QString kTag = QStringLiteral("<P Align=\"left\"><applet\r\n code= zoom.class\r\n>\r\n</applet></P>");
} // namespace

class TestPlayerScript : public QObject {
    Q_OBJECT
private slots:
    void builtInScriptIsTheSourceFile()
    {
        // Checked first, so an unreadable source fails with its path named instead of comparing
        // the built-in script with nothing.
        const QByteArray source = sourcePlayer();
        QVERIFY2(!source.isEmpty(), "TARVO_SOURCE_DIR/resources/tarvo-player.js not readable");
        QCOMPARE(playerScript().toUtf8(), source);
    }

    void scriptLineFollowsTheCode()
    {
        QCOMPARE(playerScriptLine(), QStringLiteral("<script src=\"tarvo-player.js\"></script>"));
        // The code stays byte for byte; one CR LF, the line, no line end after it.
        QCOMPARE(withPlayerLine(kTag), kTag + QStringLiteral("\r\n<script src=\"tarvo-player.js\"></script>"));
    }

    // In a page the script line goes into the body, just before </BODY>.
    void scriptLineInsideThePage()
    {
        // htmlSelected makes CreateHtmlCode build a whole page, which the next check confirms ends
        // with the body and document closing tags.
        SettingsRecord r;
        r.htmlSelected = true;
        testsupport::MessageRecorder messages;
        const QString page = CreateHtmlCode(r, messages);
        QVERIFY(page.endsWith(QStringLiteral("\r\n</BODY>\r\n</HTML>")));
        const QString with = withPlayerLine(page);
        // The 18 characters cut off are the ending checked above: CR LF, </BODY>, CR LF and
        // </HTML>, or 2 + 7 + 2 + 7. The script line goes in after a CR LF, and that same ending
        // follows it unchanged.
        QCOMPARE(with, page.left(page.size() - 18) + QStringLiteral("\r\n<script src=\"tarvo-player.js\"></script>")
                           + QStringLiteral("\r\n</BODY>\r\n</HTML>"));
    }

    void inlinePlayerIsOneScriptElement()
    {
        const QString page = withInlinePlayer(kTag);
        // The inline form adds a CR LF, an opening <script> tag with its own CR LF, the player
        // text and the closing tag, with no line end before the closing tag.
        const QString head = kTag + QStringLiteral("\r\n<script>\r\n");
        QVERIFY(page.startsWith(head));
        QCOMPARE(page.mid(head.size()), playerScript() + QStringLiteral("</script>"));
        // Nothing inside the player may close the element early.
        QVERIFY(!playerScript().contains(QStringLiteral("</script"), Qt::CaseInsensitive));
        // A single closing tag in the whole result shows that neither the applet tag nor the
        // player brings another.
        QCOMPARE(page.count(QStringLiteral("</script>")), 1);
    }

    // The copied code's two forms of the player: the line, or the whole
    // player inline; in a page either goes just before </BODY>.
    void playerForms_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<int>("form");
        QTest::newRow("tag, line") << false << int(PlayerForm::Line);
        QTest::newRow("tag, inline") << false << int(PlayerForm::Inline);
        QTest::newRow("page, line") << true << int(PlayerForm::Line);
        QTest::newRow("page, inline") << true << int(PlayerForm::Inline);
    }
    void playerForms()
    {
        QFETCH(bool, page);
        QFETCH(int, form);
        SettingsRecord r;
        r.htmlSelected = page;
        testsupport::MessageRecorder messages;
        const QString code = CreateHtmlCode(r, messages);
        // The expected text is built here without using withPlayer. The form travels as an int in
        // the data and is cast back; the line form is the script line and the inline form is the
        // whole script element.
        const QString player = PlayerForm(form) == PlayerForm::Line
                                   ? playerScriptLine()
                                   : QStringLiteral("<script>\r\n") + playerScript() + QStringLiteral("</script>");
        const QString foot = QStringLiteral("\r\n</BODY>\r\n</HTML>");
        // A page takes the CR LF and the player just before its footer; a bare tag takes them at
        // its end, with no line end after.
        const QString expected = page ? code.left(code.size() - foot.size()) + QStringLiteral("\r\n") + player + foot
                                      : code + QStringLiteral("\r\n") + player;
        QCOMPARE(withPlayer(code, PlayerForm(form)), expected);
    }

    // The player travels inline into pages of any encoding and is served as
    // a file with none declared: it must be pure ASCII.
    void playerIsPureAscii()
    {
        const QByteArray source = sourcePlayer();
        QVERIFY(!source.isEmpty());
        // A byte of 0x80 or more lies outside ASCII, and the failure names its index in the file.
        for (int i = 0; i < source.size(); ++i)
            QVERIFY2(uchar(source[i]) < 0x80, qPrintable(QStringLiteral("byte %1 of tarvo-player.js").arg(i)));
    }

    // The message with the player on tells what the code needs: the player
    // file (and where it lies) or, inline, nothing; never a class file.
    void playerMessagesNameWhatTheCodeNeeds_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // tail is the paste instructions that close all three messages; head names the player file
        // that must sit beside the HTML file.
        const QString tail = QStringLiteral("The Tarvo code has been copied to the Clipboard.\r\n"
                                            "Open your HTML editor, then use the paste function in the File\r\n"
                                            "menu to insert the Tarvo code into your HTML document.");
        const QString head = QStringLiteral("The following file needs to be copied to the same directory as the "
                                            "HTML file\r\n\r\n           tarvo-player.js\r\n\r\n");
        QTest::newRow("player file, where it lies")
            << playerFileMessage(QStringLiteral("/usr/share/tarvo/tarvo-player.js"))
            << head + QStringLiteral("Copy the player from:\r\n           /usr/share/tarvo/tarvo-player.js\r\n\r\n")
                   + tail;
        // Without a path the paragraph telling where to copy the player from is left out, so head
        // runs straight into the instructions.
        QTest::newRow("player file") << playerFileMessage() << head + tail;
        QTest::newRow("inline")
            << inlinePlayerMessage()
            << QStringLiteral("The Tarvo code carries its player inline: no other file needs to be copied.\r\n\r\n")
                   + tail;
    }

    void playerMessagesNameWhatTheCodeNeeds()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(message, expected);
        QVERIFY(!message.contains(QStringLiteral(".class")));
        // The same closing lines as the class-file message.
        QVERIFY(message.endsWith(pasteInstructions()));
        // The class-file message reaches the same instructions after CR LF and one more LF, so
        // only what follows that break is compared.
        QVERIFY(classFileMessage(QStringLiteral("Zoom")).endsWith(QStringLiteral("\r\n\n") + pasteInstructions()));
    }

    // Save Web Page and --publish: the page and tarvo-player.js beside it.
    void publishWritesThePageAndThePlayer()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("site/welcome.html"));
        const QString player = dir.filePath(QStringLiteral("site/tarvo-player.js"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("site"))));
        // publishWebPage writes the page text as given and the player file beside it;
        // playerWritten tells whether this call wrote the player.
        PublishResult r = publishWebPage(page, QStringLiteral("<HTML>Caf&#233;</HTML>"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.playerWritten);
        QCOMPARE(readAll(page), QByteArray("<HTML>Caf&#233;</HTML>"));
        QCOMPARE(readAll(player), sourcePlayer());

        // Saved again over an identical player: the file is not touched.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(player).constData(), &before), 0);
        QTest::qSleep(20); // a rewrite would give the file a later time
        r = publishWebPage(page, QStringLiteral("<HTML>2</HTML>"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!r.playerWritten);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(player).constData(), &after), 0);
        // The same inode and the same modification time, down to the nanosecond, show the player
        // was neither rewritten in place nor swapped for a new file, while the page did change.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(readAll(page), QByteArray("<HTML>2</HTML>"));

        // An older player is replaced whole.
        QFile old(player);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A leftover file of 300000 x bytes; the exact comparison after the next publish fails if
        // any of its tail survives.
        old.write(QByteArray(300000, 'x'));
        old.close();
        r = publishWebPage(page, QStringLiteral("<HTML>3</HTML>"));
        QVERIFY(r.ok && r.playerWritten);
        QCOMPARE(readAll(player), sourcePlayer());
    }

    // What cannot take the files is refused before anything is written.
    void publishRefusesBadTargets_data()
    {
        // setUp is kind:name, where kind is fifo, folder or readonly and name is a path inside the
        // site folder; an empty setUp prepares nothing.
        QTest::addColumn<QString>("setUp"); // what stands where
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("page is a FIFO") << "fifo:index.html" << "index.html" << "it is not a regular file";
        QTest::newRow("player is a FIFO") << "fifo:tarvo-player.js" << "index.html" << "it is not a regular file";
        QTest::newRow("page is a folder") << "folder:index.html" << "index.html" << "Is a directory";
        QTest::newRow("read-only page") << "readonly:index.html" << "index.html" << "the file is read-only";
        QTest::newRow("read-only folder") << "readonly:." << "index.html" << "the folder is read-only";
        // The folders on the page's path do not exist.
        QTest::newRow("missing folder") << "" << "no/such/index.html" << "No such file or directory";
        // A page given the player's own file name is refused even though nothing stands at that
        // path.
        QTest::newRow("page named as the player") << "" << "tarvo-player.js" << "the player's name";
    }
    void publishRefusesBadTargets()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, pageName);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString site = dir.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(site));
        // section splits at the first colon, so fifo:index.html gives kind fifo and name
        // index.html, and an empty setUp gives two empty parts.
        const QString kind = setUp.section(QLatin1Char(':'), 0, 0), name = setUp.section(QLatin1Char(':'), 1);
        const QString target = QDir(site).filePath(name);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(target));
        else if (kind == QLatin1String("readonly")) {
            if (name != QLatin1String(".")) {
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("old");
                f.close();
            }
            // For the folder itself (name ".") mode 0555 takes away write access; a file is first
            // given its old contents and then mode 0444.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), name == QLatin1String(".") ? 0555 : 0444) == 0);
        }
        // The listing includes hidden and system entries, so a refusal that leaves a temporary or
        // partial file behind fails the comparison after the call.
        const QStringList before = QDir(site).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
        const PublishResult r = publishWebPage(QDir(site).filePath(pageName), QStringLiteral("<HTML></HTML>"));
        ::chmod(QFile::encodeName(site).constData(), 0755);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QCOMPARE(QDir(site).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden), before);
        if (kind == QLatin1String("readonly") && name != QLatin1String("."))
            QCOMPARE(readAll(target), QByteArray("old"));
    }

    void writesThePlayerFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("tarvo-player.js"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(200000, 'x')); // a longer file is replaced whole
        }
        // writePlayerFile takes the folder and names the player file inside it itself.
        QString error;
        QVERIFY(writePlayerFile(dir.path(), &error));
        QCOMPARE(readAll(path), sourcePlayer());
    }

    void reportsAFolderItCannotWrite()
    {
        QTemporaryDir dir;
        QString error;
        // A folder that does not exist is not created: the call fails, leaves an error text, and
        // no player file appears.
        QVERIFY(!writePlayerFile(dir.filePath(QStringLiteral("no/such/folder")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/such/folder/tarvo-player.js"))));
    }
};

QTEST_GUILESS_MAIN(TestPlayerScript)
#include "tst_player_script.moc"
