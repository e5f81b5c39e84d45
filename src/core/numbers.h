// The number check every typed number goes through, and the two ways numbers
// are written as text.
#pragma once

#include <QString>

namespace tarvo {

// Numeric: an optionally signed decimal number (digits with an optional decimal
// point) with optional blanks before and after it. "10", " 7 ", "-3", "+5" and
// "7.0" are numeric; "", "   ", "12a" and "ten" are not. The value (blanks
// ignored) goes to *value when the text is numeric.
bool isNumeric(const QString &text, double *value = nullptr);

// True unless the text holds a full stop; an empty text gives true.
bool isinteger(const QString &anumber);

// True when stringtext is numeric, has no full stop, and its value lies in
// MinSize..MaxSize (both included).
bool ValidNumericInput(const QString &stringtext, int MinSize, int MaxSize);

// The range message: prefix, the two bounds written as signed numbers joined by
// " and ", then CR LF. For 0 and 100: "Enter a Number between 0 and  100\r\n".
QString rangeMessage(int MinSize, int MaxSize,
                     const QString &prefix = QStringLiteral("Enter a Number between"));

// The plain conversion: digits, a minus sign for negatives, no blank.
QString plainNumberText(double n);
// The signed conversion: one blank before a non-negative number, a minus sign
// before a negative one (" 24", "-3", " 0").
QString signedNumberText(double n);

// The numeric value of the leading number of a text: leading blanks are
// skipped, then an optional sign, digits and an optional decimal point with
// digits are read up to the first character that cannot continue the number.
// A text without such a number gives 0.
double leadingNumber(const QString &text);

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double v);

} // namespace tarvo
