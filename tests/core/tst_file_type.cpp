// The project file type (resources/desktop/tarvo-mime.xml) as a desktop sees
// it: compiled with update-mime-database into a database of this test's own,
// a .tvp name resolves to application/x-tarvo-project with its comment and icon.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestFileType : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString mime = m_dir.filePath(QStringLiteral("share/mime"));
        QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))));
        QVERIFY(QFile::copy(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/resources/desktop/tarvo-mime.xml"),
                            mime + QStringLiteral("/packages/tarvo.xml")));
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        QVERIFY2(!tool.isEmpty(), "update-mime-database is missing (scripts/install-deps.sh installs it)");
        QProcess update;
        update.start(tool, {mime});
        QVERIFY(update.waitForFinished(60000));
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
                 update.readAllStandardError().constData());
        QVERIFY(QFile::exists(mime + QStringLiteral("/mime.cache")));
        // Only this database and nothing of the user's or the system's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("share"))));
    }

    void projectNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("project");
        QTest::newRow("plain") << "site.tvp" << true;
        QTest::newRow("in a folder, with a blank") << "/srv/my pages/intro.tvp" << true;
        QTest::newRow("upper case") << "SITE.TVP" << true;
        QTest::newRow("another extension") << "site.tvp.bak" << false;
        QTest::newRow("no extension") << "tvp" << false;
    }
    void projectNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, project);
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        QCOMPARE(type.name() == QLatin1String("application/x-tarvo-project"), project);
        if (project) {
            QCOMPARE(type.comment(), QStringLiteral("Tarvo project"));
            QCOMPARE(type.iconName(), QStringLiteral("application-x-tarvo-project"));
            QCOMPARE(type.globPatterns(), QStringList{QStringLiteral("*.tvp")});
            // Binary lengths and zero padding: not a text a text editor should be offered.
            QVERIFY2(!type.inherits(QStringLiteral("text/plain")), qPrintable(type.parentMimeTypes().join(' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileType)
#include "tst_file_type.moc"
