/*
 * Converts between QString and Windows-1252 bytes. Bytes below 0x80 and from 0xA0 up map to the
 * same code point. Bytes 0x80..0x9F map through kHigh, or to their own control character where
 * kHigh holds 0. encode() writes exactly one byte per UTF-16 unit and stops at the first unit that
 * has no byte.
 */
#include "project/cp1252.h"

namespace tarvo::cp1252 {

namespace {
// Characters of the bytes 0x80..0x9F; 0 where the code page assigns nothing
// (those bytes decode to the control character of the same number).
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// U+20AC finds kHigh[0] and gives 0x80. U+0081 gives 0x81 because kHigh[1] is 0. U+0080 gives -1,
// since byte 0x80 already stands for €. Surrogates are not in the table, so they give -1.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x80 && c <= 0x9F)
        return kHigh[c - 0x80] == 0 ? int(c) : -1;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QString decode(const char *data, int size)
{
    // Exactly one character per byte, so the length equals size.
    QString out(size, Qt::Uninitialized);
    QChar *d = out.data();
    for (int i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            c = kHigh[b - 0x80];
        d[i] = QChar(c);
    }
    return out;
}

bool encode(const QString &text, QByteArray &out, int *badIndex)
{
    // Sized for one byte per UTF-16 unit; on failure the output is emptied and *badIndex holds the
    // index of the first unit that has no byte.
    out.resize(text.size());
    char *o = out.data();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            o[i] = char(c);
            continue;
        }
        const int b = byteFor(c);
        if (b < 0) {
            if (badIndex)
                *badIndex = int(i);
            out.clear();
            return false;
        }
        o[i] = char(b);
    }
    return true;
}

} // namespace tarvo::cp1252
