// What the export's save box offers and what the dialog says afterwards.
#include "core/export_naming.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

// The rows build real folders under a temporary directory, because the offered file depends on
// which folders exist.
class TestExportNaming : public QObject {
    Q_OBJECT
private slots:
    void offeredFile_data();
    void offeredFile();
    void savedText_data();
    void savedText();
};

void TestExportNaming::offeredFile_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("last");     // relative to the test folder; "-" for none
    QTest::addColumn<QString>("expected"); // relative to the test folder
    QTest::newRow("the last folder") << "Zoom" << "last" << "last/Zoom.gif";
    QTest::newRow("no last folder: the fallback") << "Ripple" << "-" << "fallback/Ripple.gif";
    // "gone" is named but never created, so the fallback folder is offered.
    QTest::newRow("a last folder since removed") << "Morph" << "gone" << "fallback/Morph.gif";
    // With no effect caption the name is animation.gif.
    QTest::newRow("no effect") << "" << "last" << "last/animation.gif";
}

void TestExportNaming::offeredFile()
{
    QFETCH(QString, caption);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("last")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fallback")));
    // "-" turns into an empty folder path, which means no last folder.
    const QString lastFolder = last == QLatin1String("-") ? QString() : dir.filePath(last);
    QCOMPARE(suggestedExportFile(caption, lastFolder, dir.filePath(QStringLiteral("fallback"))),
             dir.filePath(expected));
}

void TestExportNaming::savedText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Sizes use 1024-byte units and one decimal, and only the file name is shown. For example,
    // 48230 / 1024 = 47.1 kB, 3670016 bytes = 3.5 MB, and 812 bytes is under 1024, so it stays in
    // bytes.
    QTest::newRow("bytes") << "/tmp/a/Zoom.gif" << qint64(812) << "Saved Zoom.gif (812 bytes).";
    QTest::newRow("kilobytes") << "/tmp/a/Zoom.gif" << qint64(48230) << "Saved Zoom.gif (47.1 kB).";
    QTest::newRow("megabytes") << "/x/Ripple.webp" << qint64(3 * 1024 * 1024 + 512 * 1024)
                               << "Saved Ripple.webp (3.5 MB).";
}

void TestExportNaming::savedText()
{
    QFETCH(QString, file);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(exportedFileText(file, bytes), text);
}

QTEST_GUILESS_MAIN(TestExportNaming)
#include "tst_export_naming.moc"
