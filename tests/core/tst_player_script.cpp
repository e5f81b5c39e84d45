// The browser player as the program carries it: the script built in, the line
// that loads it, the inline form of the preview, the file list and the file.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "doubles.h"
#include "generator/class_files.h"
#include "generator/page_builder.h"
#include "generator/player_script.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sourcePlayer()
{
    return readAll(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/resources/tarvo-player.js"));
}

const QString kTag = QStringLiteral("<P Align=\"left\"><applet\r\n code= zoom.class\r\n>\r\n</applet></P>");
} // namespace

class TestPlayerScript : public QObject {
    Q_OBJECT
private slots:
    void builtInScriptIsTheSourceFile()
    {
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
        SettingsRecord r;
        r.htmlSelected = true;
        testsupport::MessageRecorder messages;
        const QString page = CreateHtmlCode(r, messages);
        QVERIFY(page.endsWith(QStringLiteral("\r\n</BODY>\r\n</HTML>")));
        const QString with = withPlayerLine(page);
        QCOMPARE(with, page.left(page.size() - 18) + QStringLiteral("\r\n<script src=\"tarvo-player.js\"></script>")
                           + QStringLiteral("\r\n</BODY>\r\n</HTML>"));
    }

    void inlinePlayerIsOneScriptElement()
    {
        const QString page = withInlinePlayer(kTag);
        const QString head = kTag + QStringLiteral("\r\n<script>\r\n");
        QVERIFY(page.startsWith(head));
        QCOMPARE(page.mid(head.size()), playerScript() + QStringLiteral("</script>"));
        // Nothing inside the player may close the element early.
        QVERIFY(!playerScript().contains(QStringLiteral("</script"), Qt::CaseInsensitive));
        QCOMPARE(page.count(QStringLiteral("</script>")), 1);
    }

    void fileListNamesThePlayer_data()
    {
        QTest::addColumn<QString>("caption");
        for (const Effect &e : effects())
            QTest::newRow(e.caption) << QString::fromLatin1(e.caption);
        QTest::newRow("unknown caption") << QStringLiteral("Nothing");
    }

    void fileListNamesThePlayer()
    {
        QFETCH(QString, caption);
        const QString eleven(11, QLatin1Char(' '));
        const QString line = QStringLiteral("\n") + eleven + QStringLiteral("tarvo-player.js\r\n");
        const QString with = classFileMessageWithPlayer(caption);
        // One more line after stamp.class; everything else as without the player.
        QVERIFY(with.contains(eleven + QStringLiteral("stamp.class\r\n") + line + QStringLiteral("\nThe Tarvo code")));
        QCOMPARE(QString(with).remove(with.indexOf(line), line.size()), classFileMessage(caption));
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
        QString error;
        QVERIFY(writePlayerFile(dir.path(), &error));
        QCOMPARE(readAll(path), sourcePlayer());
    }

    void reportsAFolderItCannotWrite()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writePlayerFile(dir.filePath(QStringLiteral("no/such/folder")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/such/folder/tarvo-player.js"))));
    }
};

QTEST_GUILESS_MAIN(TestPlayerScript)
#include "tst_player_script.moc"
