/*
 * Converts a pipe-separated filter string into Qt name filters by pairing each label with its
 * pattern list.
 */
#include "core/file_filter.h"

#include <QStringList>

namespace tarvo {

QString qtNameFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts go in label/pattern pairs. An unpaired last part is dropped, and it is used as a bare
    // pattern only when no pair was found, so "*.txt" alone gives "*.txt".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts.at(i).trimmed();
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'))) {
            if (!p.trimmed().isEmpty())
                patterns.append(p.trimmed());
        }
        const QString list = patterns.join(QLatin1Char(' '));
        // A label that already ends in its parenthesised list is kept as it is.
        if (label.endsWith(QStringLiteral("(") + list + QStringLiteral(")")))
            entries.append(label);
        else
            entries.append(label + QStringLiteral(" (") + list + QStringLiteral(")"));
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty() && entries.isEmpty())
        entries.append(parts.last().trimmed()); // a bare pattern
    return entries.join(QStringLiteral(";;"));
}

} // namespace tarvo
