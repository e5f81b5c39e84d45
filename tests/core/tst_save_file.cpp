// The one save-file helper every writer uses: the whole file or nothing.
#include "format/save_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

class TestSaveFile : public QObject {
    Q_OBJECT

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void writesExactlyTheBytes_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("new file") << QByteArray() << QByteArray("abc\r\n\x80\xff", 7);
        QTest::newRow("longer file replaced by a shorter") << QByteArray(5000, 'x') << QByteArray("short");
        QTest::newRow("empty content") << QByteArray("was here") << QByteArray();
    }
    void writesExactlyTheBytes()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.bin"));
        if (!old.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QString error = QStringLiteral("untouched");
        QVERIFY(saveWholeFile(path, bytes, &error));
        QCOMPARE(contents(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.bin")});
    }

    // A target that cannot be written: false with a reason, nothing left behind.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("inside a missing folder") << QStringLiteral("missing/file.bin");
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QString error;
        QVERIFY(!saveWholeFile(dir.filePath(target), QByteArray("data"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("folder")});
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
