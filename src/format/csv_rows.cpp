/*
 * Turns UTF-8 bytes into a header and numbered rows. readCsv decodes the whole text once, then
 * calls readRecord again and again with one shared position, which each call moves past one
 * record's line end, so records are read strictly in order. The first non-blank record becomes the
 * header. Every later record is checked against the header's field count, and a problem stays on
 * its own row while reading carries on.
 */
#include "format/csv_rows.h"

#include <QStringDecoder>

namespace tarvo {

namespace {

// One record from position i: its fields, or a problem; i ends after its line end.
struct Record {
    QStringList fields;
    QString problem;
    bool blank = false;
};

Record readRecord(const QString &text, qsizetype &i)
{
    Record r;
    const qsizetype n = text.size();
    QString field;
    // quoted means inside double quotes; afterQuote means the closing quote was seen, so only a
    // comma or a line end may follow; any records that a comma, quote or character was met, which
    // tells an empty line apart from an empty field.
    bool quoted = false, afterQuote = false, any = false;
    auto endLine = [&](qsizetype at) {
        // CR LF or LF ends the record.
        if (at < n && text[at] == QLatin1Char('\r') && at + 1 < n && text[at + 1] == QLatin1Char('\n'))
            return at + 2;
        return at + 1;
    };
    while (i < n) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a pair of quotes gives one quote character, while a single quote
            // closes the field.
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                quoted = false;
                afterQuote = true;
                ++i;
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(',')) {
            r.fields << field;
            field.clear();
            afterQuote = false;
            any = true;
            ++i;
            continue;
        }
        // A CR that is not followed by LF ends nothing and is kept as an ordinary character of the
        // field.
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
            i = endLine(i);
            break;
        }
        // Only the first problem of a record is kept; the characters after it are still consumed
        // up to the next comma or line end.
        if (afterQuote) {
            if (r.problem.isEmpty())
                r.problem = QStringLiteral("a quoted field goes on after its closing quote");
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!field.isEmpty()) {
                if (r.problem.isEmpty())
                    r.problem = QStringLiteral("a quote inside a field that does not begin with one");
                ++i;
                continue;
            }
            quoted = true;
            any = true;
            ++i;
            continue;
        }
        field += c;
        any = true;
        ++i;
    }
    // At the end of the text inside quotes, the field keeps everything after the opening quote,
    // line ends included.
    if (quoted && r.problem.isEmpty())
        r.problem = QStringLiteral("a quoted field is not closed before the end of the file");
    r.fields << field;
    r.blank = !any && field.isEmpty();
    return r;
}

} // namespace

CsvTable readCsv(const QByteArray &bytes)
{
    CsvTable table;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        table.problem = QStringLiteral("the file is not UTF-8");
        return table;
    }
    qsizetype i = 0;
    Record header;
    // Blank lines before the header are skipped, so a text that ends before any non-blank record,
    // an empty file included, has no header.
    do {
        if (i >= text.size()) {
            table.problem = QStringLiteral("the file has no header line");
            return table;
        }
        header = readRecord(text, i);
    } while (header.blank);
    if (!header.problem.isEmpty()) {
        table.problem = QStringLiteral("the header: ") + header.problem;
        return table;
    }
    table.header = header.fields;
    int number = 0;
    while (i < text.size()) {
        Record r = readRecord(text, i);
        if (r.blank)
            continue;
        CsvRow row;
        row.number = ++number;
        // A quoting problem is reported in place of a field-count mismatch, and either way the row
        // keeps no fields.
        if (!r.problem.isEmpty())
            row.problem = r.problem;
        else if (r.fields.size() != table.header.size())
            row.problem = QStringLiteral("%1 fields, but the header names %2").arg(r.fields.size()).arg(table.header.size());
        else
            row.fields = std::move(r.fields);
        table.rows.append(std::move(row));
    }
    table.ok = true;
    return table;
}

} // namespace tarvo
