/*
 * Path and name helpers; all but JoinPath run their work as a FailureGuard step. FindLast searches
 * backwards with 1-based positions limited to 32767, and GetFileName cuts the path after the last
 * separator FindLast finds.
 */
#include "core/paths.h"

#include "core/failure.h"

#include <QFile>
#include <QFileInfo>

namespace tarvo {

namespace {
constexpr qint64 kMaxPosition = 32767;
Failure overflow() { return Failure(QStringLiteral("Overflow"), 6); }
} // namespace

QString JoinPath(const QString &folder, const QString &name, QChar separator)
{
    if (folder.endsWith(separator)) {
        if (!name.isEmpty() && name.startsWith(separator))
            return name.size() > 1 ? folder + name.mid(1) : folder;
        return folder + name;
    }
    if (!folder.isEmpty())
        return name.startsWith(separator) ? folder + name : folder + separator + name;
    return name;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    bool exists = false;
    FailureGuard::skipOnFailure().step([&] {
        // Only a regular file (links followed) is opened: opening a FIFO waits
        // for a writer, so a special file counts as one that cannot be read.
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            return;
        QFile f(path);
        exists = f.open(QIODevice::ReadOnly);
    });
    return exists;
}

int FindLast(qint64 start, const QString &text, const QString &find)
{
    int result = 0;
    FailureGuard::trapErrorsRule().step([&] {
        const qint64 n = find.size();
        // For the text 'abcab' and find 'ab', p0 is 5 - 2 + 1 = 4, and the match at 4 is returned.
        const qint64 p0 = start == 0 ? text.size() - n + 1 : start;
        // A position outside the 16-bit range throws the Overflow failure with code 6.
        if (p0 > kMaxPosition || p0 < -kMaxPosition - 1)
            throw overflow();
        for (qint64 p = p0; p > 0; --p) {
            // The n characters from p (fewer at the end of the text).
            if (QStringView(text).mid(p - 1, n) == find) {
                result = int(p);
                return;
            }
        }
    });
    return result;
}

QString GetFileName(const QString &path, QChar separator)
{
    QString result;
    FailureGuard::trapErrorsRule().step([&] {
        if (path.isEmpty())
            return;
        const int p = FindLast(0, path, QString(separator));
        // A result of 0 means there is no separator, so the whole path is the name; a separator as
        // the last character leaves the name empty.
        if (p == 0)
            result = path;
        else if (p == path.size())
            result.clear();
        else
            result = path.mid(p);
    });
    return result;
}

QString StripExtension(const QString &name)
{
    QString result;
    FailureGuard::trapErrorsRule().step([&] {
        const qsizetype p = name.indexOf(QLatin1Char('.'));
        // Cuts at the first dot, so 'a.b.c' gives 'a'.
        result = p < 0 ? name : name.left(p);
    });
    return result;
}

} // namespace tarvo
