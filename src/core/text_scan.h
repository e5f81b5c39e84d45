// Fast scans over text, several characters at a time where the processor
// allows it. The generator and the project file run them over every list line.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo::textscan {

// True when one of & " < > or a character of 0x80 or more occurs in the n
// characters: the text cannot be copied into generated code as it stands.
inline bool needsReference(const char16_t *s, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16('&'), quot = _mm_set1_epi16('"');
    const __m128i lt = _mm_set1_epi16('<'), gt = _mm_set1_epi16('>');
    const __m128i highBits = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, quot)),
                                            _mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)));
        const __m128i wide = _mm_cmpeq_epi16(_mm_and_si128(v, highBits), zero); // all ones where below 0x80
        if (_mm_movemask_epi8(markup) || _mm_movemask_epi8(wide) != 0xFFFF)
            return true;
    }
#endif
    for (; i < n; ++i)
        if (s[i] >= 0x80 || s[i] == u'&' || s[i] == u'"' || s[i] == u'<' || s[i] == u'>')
            return true;
    return false;
}

// True when all n characters are below 0x80.
inline bool isAscii(const char16_t *s, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i all = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        all = _mm_or_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)));
    // A character of 0x80 or more sets a bit outside the low seven of its lane.
    const __m128i high = _mm_and_si128(all, _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    char16_t rest = 0;
    for (; i < n; ++i)
        rest |= s[i];
    return rest < 0x80;
}

// True when all n bytes are below 0x80.
inline bool isAscii(const char *s, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i all = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        all = _mm_or_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)));
    if (_mm_movemask_epi8(all) != 0)
        return false;
#endif
    unsigned char rest = 0;
    for (; i < n; ++i)
        rest |= static_cast<unsigned char>(s[i]);
    return rest < 0x80;
}

// Narrows n characters below 0x80 to bytes.
inline void narrowAscii(const char16_t *s, qsizetype n, char *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        out[i] = char(s[i]);
}

} // namespace tarvo::textscan
