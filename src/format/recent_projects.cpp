/*
 * Keeps two lists of recent projects. The first is eight numbered slots in the user's state, which
 * recentProjects reads and addRecentProject rewrites whole. The second is the desktop's XBEL
 * bookmark file. addToRecentlyUsed streams the old XML from a reader into a writer, drops this
 * file's old bookmark, and appends a fresh one just before the root element closes. The result
 * then replaces the list through saveWholeFile.
 */
#include "format/recent_projects.h"

#include "format/save_file.h"
#include "format/user_state.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvo {

namespace {

const QString kSection = QStringLiteral("RecentProjects");
// Slot index 0 gives "File1" and index 7 gives "File8".
QString slotKey(int i) { return QStringLiteral("File%1").arg(i + 1); }

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
// A list larger than 64 MiB is refused rather than read into memory.
constexpr qint64 kLargestList = 64 * 1024 * 1024;

// The bookmark of one file, as the desktop's list holds it.
void writeBookmark(QXmlStreamWriter &xml, const QString &href, const QString &added, const QString &now)
{
    xml.writeStartElement(QStringLiteral("bookmark"));
    xml.writeAttribute(QStringLiteral("href"), href);
    // An earlier entry's "added" time is carried over; a first entry gets added, modified and
    // visited all equal to now.
    xml.writeAttribute(QStringLiteral("added"), added.isEmpty() ? now : added);
    xml.writeAttribute(QStringLiteral("modified"), now);
    xml.writeAttribute(QStringLiteral("visited"), now);
    xml.writeStartElement(QStringLiteral("info"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    xml.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/x-tarvo-project"));
    xml.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    xml.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Tarvo"));
    xml.writeAttribute(QStringLiteral("exec"), QStringLiteral("'tarvo %f'"));
    xml.writeAttribute(QStringLiteral("modified"), now);
    // The count is always written as 1, since the entry is written anew each time.
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEndElement(); // applications
    xml.writeEndElement(); // metadata
    xml.writeEndElement(); // info
    xml.writeEndElement(); // bookmark
}

} // namespace

// Empty and repeated slots are skipped, so gaps close up: File1="/a", File2="", File3="/a",
// File4="/b" gives ["/a", "/b"].
QStringList recentProjects()
{
    QStringList paths;
    for (int i = 0; i < kRecentProjectCount; ++i) {
        const QString path = readState(kSection, slotKey(i));
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

void addRecentProject(const QString &absolutePath)
{
    // Any older place of the path is removed before it is put first, so it appears once.
    QStringList paths = recentProjects();
    paths.removeAll(absolutePath);
    paths.prepend(absolutePath);
    // All eight slots are written. value(i) is empty past the end, so unused slots are cleared and
    // a ninth path is dropped.
    for (int i = 0; i < kRecentProjectCount; ++i)
        writeState(kSection, slotKey(i), paths.value(i));
}

QString recentlyUsedFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/recently-used.xbel");
}

bool addToRecentlyUsed(const QString &absolutePath, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString listPath = recentlyUsedFilePath();
    // This encoded file URL is compared exactly with each bookmark's href to find the old entry.
    const QString href = QString::fromLatin1(QUrl::fromLocalFile(absolutePath).toEncoded());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);

    QByteArray old;
    if (QFile::exists(listPath)) {
        // Checked before opening, since reading a FIFO or device there could block.
        if (isSpecialFile(listPath))
            return fail(QStringLiteral("%1 is not a regular file").arg(listPath));
        QFile in(listPath);
        if (!in.open(QIODevice::ReadOnly))
            return fail(in.errorString());
        if (in.size() > kLargestList)
            return fail(QStringLiteral("%1 is too large").arg(listPath));
        old = in.readAll();
    }

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A missing, empty or whitespace-only list becomes a new document with both namespaces
    // declared on the root and one bookmark.
    if (old.trimmed().isEmpty()) {
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("xbel"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        xml.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
        xml.writeNamespace(kMimeNs, QStringLiteral("mime"));
        writeBookmark(xml, href, QString(), now);
        xml.writeEndElement();
        xml.writeEndDocument();
    } else {
        // Every other entry is copied as it is; this file's entry is written
        // anew (keeping when it was first added) at the end of the list.
        QXmlStreamReader in(old);
        QString added;
        // Counts open elements: 0 outside the root, 1 inside xbel, where the bookmarks sit.
        int depth = 0;
        bool sawRoot = false;
        while (!in.atEnd()) {
            in.readNext();
            if (in.isStartElement()) {
                // The first element must be xbel; otherwise nothing is written, and a file of
                // another kind is left alone.
                if (depth == 0) {
                    if (in.name() != QLatin1String("xbel"))
                        return fail(QStringLiteral("%1 is not a list of recently used files").arg(listPath));
                    sawRoot = true;
                }
                // The old entry and its whole subtree are skipped without copying. The continue
                // keeps depth unchanged, since its end tag is never seen.
                if (depth == 1 && in.name() == QLatin1String("bookmark")
                    && in.attributes().value(QLatin1String("href")) == href) {
                    added = in.attributes().value(QLatin1String("added")).toString();
                    in.skipCurrentElement();
                    continue;
                }
                ++depth;
            } else if (in.isEndElement()) {
                if (--depth == 0)
                    writeBookmark(xml, href, added, now);
            } else if (in.isCharacters() && in.isWhitespace()) {
                // Copying this text as well would add to the writer's own indentation.
                continue; // the writer lays the list out itself
            }
            xml.writeCurrentToken(in);
        }
        // sawRoot catches a document with no element at all, which parses without error.
        if (in.hasError() || !sawRoot)
            return fail(QStringLiteral("%1 could not be read: %2").arg(listPath, in.errorString()));
    }
    // Creates the data folder where none exists yet; a failure here shows up as the save's error.
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    QString why;
    if (!saveWholeFile(listPath, bytes, &why))
        return fail(why);
    return true;
}

} // namespace tarvo
