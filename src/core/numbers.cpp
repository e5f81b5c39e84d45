/*
 * Reads and writes numbers for typed input: scanNumber reads one number from the start of a text,
 * isNumeric also requires nothing but blanks after it, ValidNumericInput adds a no-full-stop rule
 * and a range, and leadingNumber keeps whatever the scan found. The text writers and roundHalfEven
 * work on values alone.
 */
#include "core/numbers.h"

#include <cmath>

namespace tarvo {

namespace {
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads a number (blanks, optional sign, digits with an optional decimal point)
// from position 0. Gives the end of the number (the position of the first
// character that cannot continue it) and its value; false when it has no digit.
bool scanNumber(const QString &text, int &end, double &value)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && isBlank(text[i]))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    end = i;
    if (digits == 0)
        return false;
    // A leading '+' and a trailing '.' are dropped before conversion, so ' +5.' is converted as
    // '5'.
    QString core = text.mid(start, i - start);
    if (core.startsWith(QLatin1Char('+')))
        core.remove(0, 1);
    if (core.endsWith(QLatin1Char('.')))
        core.chop(1);
    bool ok = false;
    value = core.toDouble(&ok);
    if (!ok)
        value = 0.0;
    return true;
}
} // namespace

bool isNumeric(const QString &text, double *value)
{
    int i = 0;
    double v = 0;
    if (!scanNumber(text, i, v))
        return false;
    const int n = int(text.size());
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n)
        return false;
    if (value)
        *value = v;
    return true;
}

bool isinteger(const QString &anumber) { return !anumber.contains(QLatin1Char('.')); }

bool ValidNumericInput(const QString &stringtext, int MinSize, int MaxSize)
{
    double v = 0;
    // isinteger checks the whole text, so '7.0' is rejected even though it is numeric; for the
    // range 0..100, '100' passes and '101' fails.
    if (isNumeric(stringtext, &v) && isinteger(stringtext))
        return v >= MinSize && v <= MaxSize;
    return false;
}

QString rangeMessage(int MinSize, int MaxSize, const QString &prefix)
{
    return prefix + signedNumberText(MinSize) + QStringLiteral(" and ") + signedNumberText(MaxSize)
        + QStringLiteral("\r\n");
}

QString plainNumberText(double n)
{
    if (n == 0)
        return QStringLiteral("0"); // no "-0"
    // Whole values under 1e15 in magnitude go through qint64, so 24.0 is written '24'; other
    // values use 15 significant digits.
    if (std::floor(n) == n && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    QString t = QString::number(n, 'g', 15);
    // A fraction below one is written without its leading zero (".5", "-.5").
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QString signedNumberText(double n)
{
    const QString t = plainNumberText(n);
    // The blank takes the place a minus sign would, so both bounds line up in rangeMessage.
    return t.startsWith(QLatin1Char('-')) ? t : QLatin1Char(' ') + t;
}

double leadingNumber(const QString &text)
{
    int end = 0;
    double v = 0;
    return scanNumber(text, end, v) ? v : 0.0;
}

double roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

} // namespace tarvo
