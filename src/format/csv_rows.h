// Rows of a CSV file (RFC 4180) in UTF-8: fields separated by commas, records
// by CR LF or LF, a field in double quotes may hold commas, line ends and
// doubled quotes. A byte-order mark before the first field is skipped. The
// first record is the header; the records after it are rows 1, 2, ...
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tarvo {

struct CsvRow {
    int number = 0;     // 1 for the first record after the header
    QStringList fields;
    QString problem;    // why the record could not be read (then fields is empty)
};

struct CsvTable {
    bool ok = false;
    QString problem;    // why the file has no usable header
    QStringList header;
    QVector<CsvRow> rows;
};

// Reads the whole text. A record that is badly quoted, or has another number of
// fields than the header, is a row with a problem; the records after it are
// read on. Blank lines between records are skipped (they count as no row).
CsvTable readCsv(const QByteArray &bytes);

} // namespace tarvo
