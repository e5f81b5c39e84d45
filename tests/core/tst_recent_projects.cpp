// The last projects: the newest eight in the user's state for the Open
// button's menu, and the desktop's list of recently used files, which keeps
// every other program's entries.
#include "doubles.h"

#include "format/recent_projects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
// Gives an empty array when the file cannot be opened, so a list that was never written compares
// as empty instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// True only when the file opens and every byte is written; a short write counts as a failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
// The hrefs of the list's bookmarks, in order.
QStringList hrefs(const QByteArray &xbel)
{
    QStringList out;
    QXmlStreamReader in(xbel);
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && in.name() == QLatin1String("bookmark"))
            out << in.attributes().value(QLatin1String("href")).toString();
        // On a parse error the whole result is one marker string that carries the reader's
        // message, so a damaged list fails the QCOMPARE with a readable reason instead of a
        // partial list of hrefs.
        if (in.hasError())
            return {QStringLiteral("<damaged: %1>").arg(in.errorString())};
    }
    return out;
}
// Builds the encoded file URL the list stores for a local path, so "/home/u/My Project.tvp" is
// compared with its space written as %20.
QString href(const QString &path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }
} // namespace

class TestRecentProjects : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh Doubles, whose folders hold the state and the data folder the list is
    // written to; cleanup destroys it before the next test.
    void init() { m_doubles = std::make_unique<Doubles>(); }
    void cleanup() { m_doubles.reset(); }

    void newestEightFirst()
    {
        QVERIFY(recentProjects().isEmpty());
        for (int i = 1; i <= 10; ++i)
            addRecentProject(QStringLiteral("/p/%1.tvp").arg(i));
        addRecentProject(QStringLiteral("/p/5.tvp")); // opened again: first, once
        // After ten adds the newest eight are 10 down to 3. Adding 5 again moves it to the front
        // and drops its older place, so 3 stays eighth and nothing else falls off.
        QCOMPARE(recentProjects(), (QStringList{"/p/5.tvp", "/p/10.tvp", "/p/9.tvp", "/p/8.tvp", "/p/7.tvp",
                                                "/p/6.tvp", "/p/4.tvp", "/p/3.tvp"}));
    }

    void theDesktopListLivesInTheDataFolder()
    {
        // The tests' data folder (XDG_DATA_HOME) is the doubles' own.
        QVERIFY(recentlyUsedFilePath().startsWith(m_doubles->stateFolder->path()));
        // Only the folder and the file name are checked, not the folders between them.
        QVERIFY(recentlyUsedFilePath().endsWith(QStringLiteral("/recently-used.xbel")));
    }

    void aNewListIsMade()
    {
        QString why;
        // There is no list file beforehand, so this call has to create one; the reason is printed
        // if it fails.
        QVERIFY2(addToRecentlyUsed(QStringLiteral("/home/u/My Project.tvp"), &why), qPrintable(why));
        const QByteArray xbel = readAll(recentlyUsedFilePath());
        QCOMPARE(hrefs(xbel), QStringList{href(QStringLiteral("/home/u/My Project.tvp"))});
        // A new entry carries the project MIME type and the program's application name, checked
        // here as raw bytes.
        QVERIFY(xbel.contains("application/x-tarvo-project"));
        QVERIFY(xbel.contains("name=\"Tarvo\""));
    }

    void otherEntriesStay()
    {
        // A list written by another program: one entry with full metadata and an application
        // record, and an older entry for the very path that is added next.
        const QByteArray other =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
            "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <bookmark href=\"file:///home/u/letter.txt\" added=\"2024-01-01T10:00:00.000000Z\" "
            "modified=\"2024-01-01T10:00:00.000000Z\" visited=\"2024-01-01T10:00:00.000000Z\">\n"
            "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
            "<bookmark:applications><bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
            "modified=\"2024-01-01T10:00:00.000000Z\" count=\"3\"/></bookmark:applications></metadata></info>\n"
            "  </bookmark>\n"
            "  <bookmark href=\"file:///home/u/a.tvp\" added=\"2023-05-05T05:05:05.000000Z\" "
            "modified=\"2023-05-05T05:05:05.000000Z\" visited=\"2023-05-05T05:05:05.000000Z\"/>\n"
            "</xbel>\n";
        // The data folder may not exist yet under fresh doubles, and writeAll does not create
        // folders.
        QVERIFY(QDir().mkpath(QFileInfo(recentlyUsedFilePath()).absolutePath()));
        QVERIFY(writeAll(recentlyUsedFilePath(), other));
        QVERIFY(addToRecentlyUsed(QStringLiteral("/home/u/a.tvp")));
        const QByteArray xbel = readAll(recentlyUsedFilePath());
        // The other program's entry as it was; this file's once, at the end,
        // keeping when it was first added.
        QCOMPARE(hrefs(xbel), (QStringList{"file:///home/u/letter.txt", "file:///home/u/a.tvp"}));
        // The source wrote the apostrophes as &apos; entities; the rewritten file has literal
        // apostrophes, so the test checks the attribute's meaning, not its spelling.
        QVERIFY(xbel.contains("exec=\"'editor %u'\""));
        QVERIFY(xbel.contains("count=\"3\""));
        // Re-adding a path updates its existing entry instead of making a new one, so the first
        // "added" time survives.
        QVERIFY(xbel.contains("added=\"2023-05-05T05:05:05.000000Z\""));
    }

    void aListItCannotReadIsLeftAlone()
    {
        // The closing tag is cut short, so the XML cannot be parsed.
        const QByteArray junk = "<xbel><bookmark href=\"file:///x\"></xbel";
        QVERIFY(QDir().mkpath(QFileInfo(recentlyUsedFilePath()).absolutePath()));
        QVERIFY(writeAll(recentlyUsedFilePath(), junk));
        QString why;
        QVERIFY(!addToRecentlyUsed(QStringLiteral("/home/u/a.tvp"), &why));
        QVERIFY2(why.contains(QStringLiteral("could not be read")), qPrintable(why));
        // The unreadable list must stay byte for byte as it was; it is not replaced with a new
        // list.
        QCOMPARE(readAll(recentlyUsedFilePath()), junk);
    }

private:
    std::unique_ptr<Doubles> m_doubles;
};

// Runs the test object without a GUI application object.
QTEST_GUILESS_MAIN(TestRecentProjects)
#include "tst_recent_projects.moc"
