#include "export/webp_encoder.h"

#include "export/alpha_edges.h"
#include "export/export_reasons.h"
#include "export/output_file.h"
#include "export/palette.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {

constexpr quint32 kTransparent = 0;

void putLE(std::vector<unsigned char> &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putChunkHeader(std::vector<unsigned char> &out, const char *tag, quint32 size)
{
    out.insert(out.end(), tag, tag + 4);
    putLE(out, size, 4);
}

// Our own lossless coder (VP8L), for the pictures the library codes poorly: a
// rectangle of a few colours, for which the library always takes a palette
// whose table and packed symbols cost more than the pixels. It codes the
// colours as they are (green, and red and blue less green), each pixel a
// literal or a copy of the run to its left or of the row above, with one set
// of prefix codes for the whole picture.

// The bits of a picture, the lowest first.
class BitWriter {
public:
    void put(quint32 bits, int count)
    {
        m_acc |= quint64(bits) << m_used;
        m_used += count;
        while (m_used >= 8) {
            m_bytes.push_back(static_cast<unsigned char>(m_acc));
            m_acc >>= 8;
            m_used -= 8;
        }
    }
    std::vector<unsigned char> finish()
    {
        if (m_used > 0)
            m_bytes.push_back(static_cast<unsigned char>(m_acc));
        m_acc = 0;
        m_used = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<unsigned char> m_bytes;
    quint64 m_acc = 0;
    int m_used = 0;
};

// Code lengths of a prefix code for `counts`, none longer than `limit`; at
// least two symbols get a length, so the code is complete.
std::vector<int> codeLengths(std::vector<quint32> counts, int limit)
{
    const size_t n = counts.size();
    int used = 0;
    for (quint32 c : counts)
        used += c > 0;
    for (size_t i = 0; used < 2 && i < n; ++i) {
        if (counts[i] == 0) {
            counts[i] = 1;
            ++used;
        }
    }
    std::vector<int> lengths(n, 0);
    for (;;) {
        // Huffman's construction over the used symbols.
        struct Node {
            quint64 weight;
            int left, right; // children, -1 for a leaf
            int symbol;
        };
        std::vector<Node> nodes;
        std::vector<int> heap;
        const auto heavier = [&nodes](int a, int b) {
            return nodes[size_t(a)].weight != nodes[size_t(b)].weight ? nodes[size_t(a)].weight > nodes[size_t(b)].weight
                                                                       : a > b;
        };
        for (size_t i = 0; i < n; ++i) {
            if (counts[i] > 0) {
                nodes.push_back({counts[i], -1, -1, int(i)});
                heap.push_back(int(nodes.size()) - 1);
            }
        }
        std::make_heap(heap.begin(), heap.end(), heavier);
        while (heap.size() > 1) {
            std::pop_heap(heap.begin(), heap.end(), heavier);
            const int a = heap.back();
            heap.pop_back();
            std::pop_heap(heap.begin(), heap.end(), heavier);
            const int b = heap.back();
            heap.pop_back();
            nodes.push_back({nodes[size_t(a)].weight + nodes[size_t(b)].weight, a, b, -1});
            heap.push_back(int(nodes.size()) - 1);
            std::push_heap(heap.begin(), heap.end(), heavier);
        }
        std::fill(lengths.begin(), lengths.end(), 0);
        int deepest = 0;
        std::vector<std::pair<int, int>> stack{{heap.front(), 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            if (nodes[size_t(node)].left < 0) {
                lengths[size_t(nodes[size_t(node)].symbol)] = depth;
                deepest = std::max(deepest, depth);
            } else {
                stack.push_back({nodes[size_t(node)].left, depth + 1});
                stack.push_back({nodes[size_t(node)].right, depth + 1});
            }
        }
        if (deepest <= limit)
            return lengths;
        // Too deep: the rare symbols made less rare, and again.
        for (quint32 &c : counts) {
            if (c > 0)
                c = c / 2 + 1;
        }
    }
}

// The canonical codes of `lengths`, bit-reversed for the writer (which puts
// the lowest bit first, while a code is read from its highest).
std::vector<quint32> canonicalCodes(const std::vector<int> &lengths)
{
    int count[16] = {};
    for (int l : lengths)
        ++count[l];
    count[0] = 0;
    quint32 next[16] = {};
    quint32 code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + quint32(count[bits - 1])) << 1;
        next[bits] = code;
    }
    std::vector<quint32> codes(lengths.size(), 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int l = lengths[i];
        if (l == 0)
            continue;
        quint32 c = next[l]++, reversed = 0;
        for (int b = 0; b < l; ++b)
            reversed |= ((c >> b) & 1) << (l - 1 - b);
        codes[i] = reversed;
    }
    return codes;
}

struct PrefixCode {
    std::vector<int> lengths;
    std::vector<quint32> codes;
    void put(BitWriter &out, int symbol) const { out.put(codes[size_t(symbol)], lengths[size_t(symbol)]); }
};

// Writes the code for `counts` and returns it.
PrefixCode writePrefixCode(BitWriter &out, const std::vector<quint32> &counts)
{
    std::vector<int> symbols;
    for (size_t i = 0; i < counts.size() && symbols.size() < 3; ++i) {
        if (counts[i] > 0)
            symbols.push_back(int(i));
    }
    PrefixCode code;
    code.lengths.assign(counts.size(), 0);
    code.codes.assign(counts.size(), 0);
    if (symbols.size() <= 2 && (symbols.empty() || symbols.back() < 256)) {
        // The simple form: one symbol (read with no bits) or two (one bit each).
        if (symbols.empty())
            symbols.push_back(0);
        out.put(1, 1);
        out.put(quint32(symbols.size() - 1), 1);
        if (symbols[0] < 2) {
            out.put(0, 1);
            out.put(quint32(symbols[0]), 1);
        } else {
            out.put(1, 1);
            out.put(quint32(symbols[0]), 8);
        }
        if (symbols.size() == 2) {
            out.put(quint32(symbols[1]), 8);
            code.lengths[size_t(symbols[0])] = code.lengths[size_t(symbols[1])] = 1;
            code.codes[size_t(symbols[1])] = 1;
        }
        return code;
    }
    code.lengths = codeLengths(counts, 15);
    code.codes = canonicalCodes(code.lengths);
    // The lengths, shortened by runs: 16 repeats the last length 3-6 times,
    // 17 and 18 write 3-10 and 11-138 zeros.
    struct Token {
        int symbol, extra, extraBits;
    };
    std::vector<Token> tokens;
    const std::vector<int> &l = code.lengths;
    int previous = 8;
    for (size_t i = 0; i < l.size();) {
        size_t run = 1;
        while (i + run < l.size() && l[i + run] == l[i])
            ++run;
        if (l[i] == 0) {
            size_t left = run;
            while (left >= 11) {
                const int n = int(std::min<size_t>(left, 138));
                tokens.push_back({18, n - 11, 7});
                left -= size_t(n);
            }
            if (left >= 3) {
                tokens.push_back({17, int(left) - 3, 3});
                left = 0;
            }
            for (; left > 0; --left)
                tokens.push_back({0, 0, 0});
        } else {
            size_t left = run;
            if (l[i] != previous) {
                tokens.push_back({l[i], 0, 0});
                --left;
                previous = l[i];
            }
            while (left >= 3) {
                const int n = int(std::min<size_t>(left, 6));
                tokens.push_back({16, n - 3, 2});
                left -= size_t(n);
            }
            for (; left > 0; --left)
                tokens.push_back({l[i], 0, 0});
        }
        i += run;
    }
    std::vector<quint32> tokenCounts(19, 0);
    for (const Token &t : tokens)
        ++tokenCounts[size_t(t.symbol)];
    PrefixCode lengthCode;
    lengthCode.lengths = codeLengths(tokenCounts, 7);
    lengthCode.codes = canonicalCodes(lengthCode.lengths);
    static const int kOrder[19] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    int written = 19;
    while (written > 4 && lengthCode.lengths[size_t(kOrder[written - 1])] == 0)
        --written;
    out.put(0, 1);
    out.put(quint32(written - 4), 4);
    for (int i = 0; i < written; ++i)
        out.put(quint32(lengthCode.lengths[size_t(kOrder[i])]), 3);
    out.put(0, 1); // every symbol's length follows
    for (const Token &t : tokens) {
        lengthCode.put(out, t.symbol);
        if (t.extraBits)
            out.put(quint32(t.extra), t.extraBits);
    }
    return code;
}

// A length or distance as its prefix symbol and extra bits.
void prefixOf(int value, int &symbol, int &extraBits, int &extra)
{
    if (value <= 4) {
        symbol = value - 1;
        extraBits = extra = 0;
        return;
    }
    const int d = value - 1;
    int highest = 0;
    while ((d >> (highest + 1)) != 0)
        ++highest;
    const int second = (d >> (highest - 1)) & 1;
    extraBits = highest - 1;
    extra = d & ((1 << extraBits) - 1);
    symbol = 2 * highest + second;
}

// The longest copy that starts at pixel `i` (of `count`, `w` a row): of the
// pixel to its left (distance code 2) or of the row above (distance code 1).
// Shorter than 3 pixels, a copy costs more than its literals: 0 then.
struct Copy {
    int length = 0;
    int distanceCode = 0;
};

// The picture's pixels as the coder walks them: literals and copies.
template <typename Visit>
void walk(const quint32 *px, int w, int h, bool subtractGreen, Visit &&visit)
{
    const auto at = [px](size_t i) { return px[i]; };
    const size_t count = size_t(w) * size_t(h);
    constexpr size_t kLongest = 4096;
    for (size_t i = 0; i < count;) {
        size_t left = 0, above = 0;
        if (i >= 1) {
            while (i + left < count && left < kLongest && at(i + left) == at(i + left - 1))
                ++left;
        }
        if (i >= size_t(w)) {
            while (i + above < count && above < kLongest && at(i + above) == at(i + above - size_t(w)))
                ++above;
        }
        Copy copy;
        if (std::max(left, above) >= 3) {
            copy.length = int(std::max(left, above));
            copy.distanceCode = above >= left ? 1 : 2;
        }
        if (copy.length > 0) {
            visit(0u, copy);
            i += size_t(copy.length);
        } else {
            // The subtract-green transform: red and blue less green.
            const quint32 p = at(i), g = (p >> 8) & 0xFF;
            visit(subtractGreen ? (p & 0xFF00FF00u) | ((((p >> 16) & 0xFF) - g) & 0xFF) << 16 | (((p & 0xFF) - g) & 0xFF)
                                : p,
                  copy);
            ++i;
        }
    }
}

// An entropy-coded image (its colour cache bit, for the main picture its
// meta-code bit, its five prefix codes and its pixels) of `w` x `h` pixels.
void putImage(BitWriter &out, const quint32 *argb, int w, int h, bool main, bool subtractGreen)
{
    std::vector<quint32> green(256 + 24, 0), red(256, 0), blue(256, 0), alphas(256, 0), distance(40, 0);
    walk(argb, w, h, subtractGreen, [&](quint32 pixel, const Copy &copy) {
        if (copy.length == 0) {
            ++green[(pixel >> 8) & 0xFF];
            ++red[(pixel >> 16) & 0xFF];
            ++blue[pixel & 0xFF];
            ++alphas[pixel >> 24];
        } else {
            int symbol, bits, extra;
            prefixOf(copy.length, symbol, bits, extra);
            ++green[size_t(256 + symbol)];
            prefixOf(copy.distanceCode, symbol, bits, extra);
            ++distance[size_t(symbol)];
        }
    });
    out.put(0, 1); // no colour cache
    if (main)
        out.put(0, 1); // one set of codes for the whole picture
    const PrefixCode g = writePrefixCode(out, green), r = writePrefixCode(out, red), b = writePrefixCode(out, blue),
                     a = writePrefixCode(out, alphas), d = writePrefixCode(out, distance);
    walk(argb, w, h, subtractGreen, [&](quint32 pixel, const Copy &copy) {
        if (copy.length == 0) {
            g.put(out, int((pixel >> 8) & 0xFF));
            r.put(out, int((pixel >> 16) & 0xFF));
            b.put(out, int(pixel & 0xFF));
            a.put(out, int(pixel >> 24));
        } else {
            int symbol, bits, extra;
            prefixOf(copy.length, symbol, bits, extra);
            g.put(out, 256 + symbol);
            out.put(quint32(extra), bits);
            prefixOf(copy.distanceCode, symbol, bits, extra);
            d.put(out, symbol);
            out.put(quint32(extra), bits);
        }
    });
}

// The distinct colours of `count` pixels, sorted, when there are at most 256;
// else empty.
std::vector<quint32> fewColours(const quint32 *px, size_t count)
{
    constexpr size_t kSlots = 1024; // a table four times the most colours kept
    constexpr quint32 kEmpty = 0x00FFFFFEu; // never a pixel here: a transparent one is 0
    quint32 hashed[kSlots];
    std::fill(std::begin(hashed), std::end(hashed), kEmpty);
    std::vector<quint32> colours;
    quint32 last = kEmpty;
    for (size_t i = 0; i < count; ++i) {
        const quint32 c = px[i];
        if (c == last)
            continue;
        last = c;
        size_t at = (c * 0x9E3779B1u) >> 22;
        while (hashed[at] != kEmpty && hashed[at] != c)
            at = (at + 1) & (kSlots - 1);
        if (hashed[at] == kEmpty) {
            if (colours.size() == 256)
                return {};
            hashed[at] = c;
            colours.push_back(c);
        }
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

} // namespace

std::vector<unsigned char> codeLosslessPicture(const quint32 *argb, int stride, int w, int h, bool alpha)
{
    // The rows one after the other, as the copies reach across their ends.
    std::vector<quint32> rows;
    if (stride != w) {
        rows.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.data() + size_t(y) * size_t(w), argb + size_t(y) * size_t(stride), size_t(w) * 4);
        argb = rows.data();
    }
    const std::vector<quint32> colours = fewColours(argb, size_t(w) * size_t(h));
    std::vector<unsigned char> bytes;
    // Coded with the colours' table (when they are few) and without, the
    // smaller kept: a small picture's table can cost more than its colours
    // where they stand (greys, whose red and blue less green are nothing).
    for (const bool indexed : {true, false}) {
        if (indexed && colours.empty())
            continue;
        BitWriter out;
        out.put(0x2F, 8); // the signature
        out.put(quint32(w - 1), 14);
        out.put(quint32(h - 1), 14);
        out.put(alpha ? 1 : 0, 1);
        out.put(0, 3); // the version
        if (indexed) {
            // At most 256 colours: the colour-indexing transform, each pixel its
            // colour's index, packed 8, 4 or 2 to a pixel when there are at most
            // 2, 4 or 16 colours.
            const int n = int(colours.size());
            const int xbits = n <= 2 ? 3 : n <= 4 ? 2 : n <= 16 ? 1 : 0;
            const int bits = 8 >> xbits;
            const int packedW = (w + (1 << xbits) - 1) >> xbits;
            out.put(1, 1); // a transform: colour indexing
            out.put(3, 2);
            out.put(quint32(n - 1), 8);
            // The table, each colour less the one before, channel by channel.
            std::vector<quint32> table(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const quint32 c = colours[size_t(i)], p = i > 0 ? colours[size_t(i) - 1] : 0;
                quint32 d = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    d |= (((c >> shift) - (p >> shift)) & 0xFF) << shift;
                table[size_t(i)] = d;
            }
            putImage(out, table.data(), n, 1, false, false);
            out.put(0, 1); // no more transforms
            // The index of each pixel's colour, looked up in a small table.
            constexpr size_t kSlots = 1024;
            constexpr quint32 kEmpty = 0x00FFFFFEu;
            quint32 keys[kSlots];
            unsigned char values[kSlots];
            std::fill(std::begin(keys), std::end(keys), kEmpty);
            for (int i = 0; i < n; ++i) {
                size_t at = (colours[size_t(i)] * 0x9E3779B1u) >> 22;
                while (keys[at] != kEmpty)
                    at = (at + 1) & (kSlots - 1);
                keys[at] = colours[size_t(i)];
                values[at] = static_cast<unsigned char>(i);
            }
            std::vector<quint32> packed(size_t(packedW) * size_t(h), 0);
            for (int y = 0; y < h; ++y) {
                const quint32 *row = argb + size_t(y) * size_t(w);
                quint32 *to = packed.data() + size_t(y) * size_t(packedW);
                quint32 last = kEmpty, index = 0;
                for (int x = 0; x < w; ++x) {
                    const quint32 c = row[x];
                    if (c != last) {
                        last = c;
                        size_t at = (c * 0x9E3779B1u) >> 22;
                        while (keys[at] != c)
                            at = (at + 1) & (kSlots - 1);
                        index = values[at];
                    }
                    to[x >> xbits] |= index << (8 + bits * (x & ((1 << xbits) - 1)));
                }
                for (int x = 0; x < packedW; ++x)
                    to[x] |= 0xFF000000u;
            }
            putImage(out, packed.data(), packedW, h, true, false);
        } else {
            out.put(1, 1); // a transform: subtract green
            out.put(2, 2);
            out.put(0, 1); // no more transforms
            putImage(out, argb, w, h, true, true);
        }
        std::vector<unsigned char> coded = out.finish();
        if (bytes.empty() || coded.size() < bytes.size())
            bytes = std::move(coded);
    }
    std::vector<unsigned char> chunk;
    putChunkHeader(chunk, "VP8L", quint32(bytes.size()));
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    if (bytes.size() & 1)
        chunk.push_back(0);
    return chunk;
}

WebPEncoder::WebPEncoder(QSize size, WebPOptions options)
    : m_size(size), m_options(options), m_canvas(size_t(std::max(0, size.width())) * size_t(std::max(0, size.height())))
{
    if (m_options.framesPerPalette <= 0)
        m_options.framesPerPalette = framesPerPalette(size);
}

WebPEncoder::~WebPEncoder() = default;

bool WebPEncoder::fail(const QString &why)
{
    m_error = why;
    return false;
}

// The library's coding of `w` x `h` ARGB pixels (rows `stride` apart): the
// chunks of a frame's data (a VP8L chunk), taken from the RIFF file the
// library writes around it.
bool WebPEncoder::codeByLibrary(const quint32 *argb, int stride, int w, int h, std::vector<unsigned char> &chunks,
                                bool lossy)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return fail(QStringLiteral("the WebP encoder could not start"));
    if (lossy) {
        // The colours at the quality asked, the alpha without loss; the
        // colours converted sharply, as thin strokes of text need.
        config.lossless = 0;
        config.quality = float(m_options.quality);
        config.method = 2;
        config.alpha_compression = 1;
        config.alpha_quality = 100;
        config.alpha_filtering = 1;
        config.use_sharp_yuv = 1;
        config.exact = 1; // the colours under transparent pixels are ours (bled from the edges)
    } else {
        config.lossless = 1;
        config.quality = m_options.effort;
        config.method = m_options.method;
    }
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    if (!WebPPictureAlloc(&picture))
        return fail(noMemoryReason());
    for (int y = 0; y < h; ++y)
        std::memcpy(picture.argb + size_t(y) * size_t(picture.argb_stride), argb + size_t(y) * size_t(stride),
                    size_t(w) * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool coded = WebPEncode(&config, &picture);
    const bool noMemory = picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    if (!coded) {
        WebPMemoryWriterClear(&writer);
        return fail(noMemory ? noMemoryReason()
                             : QStringLiteral("the WebP encoder failed (error %1)").arg(error));
    }
    // "RIFF" size "WEBP", then the chunks; a VP8X chunk is the file's, not the frame's.
    chunks.clear();
    size_t at = 12;
    while (at + 8 <= writer.size) {
        const size_t length = size_t(writer.mem[at + 4]) | size_t(writer.mem[at + 5]) << 8
            | size_t(writer.mem[at + 6]) << 16 | size_t(writer.mem[at + 7]) << 24;
        const size_t whole = std::min(writer.size - at, 8 + length + (length & 1));
        if (std::memcmp(writer.mem + at, "VP8X", 4) != 0)
            chunks.insert(chunks.end(), writer.mem + at, writer.mem + at + whole);
        at += whole;
    }
    WebPMemoryWriterClear(&writer);
    return true;
}

// One frame's colours (opaque ARGB, the canvas's size; outside `changed` the
// same as the canvas): only the rectangle that changed since the canvas is
// stored, and a frame that changes nothing only lengthens the one before.
bool WebPEncoder::addPicture(const std::vector<quint32> &argb, int startMs, const QRect &changed)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (!m_frames.empty()) {
        left = w, top = h, right = -1, bottom = -1;
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            const quint32 *now = argb.data() + size_t(y) * size_t(w);
            const quint32 *before = m_canvas.data() + size_t(y) * size_t(w);
            int x0 = changed.left();
            while (x0 <= changed.right() && now[x0] == before[x0])
                ++x0;
            if (x0 > changed.right())
                continue;
            int x1 = changed.right();
            while (now[x1] == before[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0)
            return true;
        // A frame's place is stored in steps of two pixels.
        left &= ~1;
        top &= ~1;
    }
    const int rw = right - left + 1, rh = bottom - top + 1;
    Frame frame;
    frame.x = left;
    frame.y = top;
    frame.w = rw;
    frame.h = rh;
    frame.startMs = startMs;
    const quint32 *rect = argb.data() + size_t(top) * size_t(w) + size_t(left);
    // Two ways to store the rectangle, the smaller kept: its pixels as they
    // are, or drawn over the canvas with those that stay the same left
    // transparent (which makes long runs of a picture that changes in few
    // places). Without loss, the library's coding of the pixels as they are
    // competes too: its predictors pay off on the many blends of the colours.
    std::vector<unsigned char> opaque = codeLosslessPicture(rect, w, rw, rh, m_options.alpha);
    if (m_options.lossless) {
        std::vector<unsigned char> library;
        if (!codeByLibrary(rect, w, rw, rh, library))
            return false;
        if (library.size() < opaque.size())
            opaque = std::move(library);
    }
    std::vector<unsigned char> clear;
    if (!m_frames.empty()) {
        std::vector<quint32> sub(size_t(rw) * size_t(rh));
        // Drawn over the canvas, a pixel that is not opaque would mix with
        // the one it replaces: then only the rectangle as it is will do.
        bool opaqueChanges = true;
        for (int y = 0; y < rh && opaqueChanges; ++y) {
            const quint32 *now = rect + size_t(y) * size_t(w);
            const quint32 *before = m_canvas.data() + size_t(top + y) * size_t(w) + size_t(left);
            quint32 *out = sub.data() + size_t(y) * size_t(rw);
            for (int x = 0; x < rw; ++x) {
                out[x] = now[x] == before[x] ? kTransparent : now[x];
                if (now[x] != before[x] && (now[x] >> 24) != 0xFF)
                    opaqueChanges = false;
            }
        }
        if (opaqueChanges)
            clear = codeLosslessPicture(sub.data(), rw, rw, rh, true);
    }
    if (!clear.empty() && (opaque.empty() || clear.size() < opaque.size())) {
        frame.blend = true;
        frame.data = std::move(clear);
        m_alpha = true;
    } else {
        frame.data = std::move(opaque);
    }
    m_frames.push_back(std::move(frame));
    for (int y = top; y <= bottom; ++y)
        std::memcpy(m_canvas.data() + size_t(y) * size_t(w) + size_t(left),
                    argb.data() + size_t(y) * size_t(w) + size_t(left), size_t(rw) * 4);
    return true;
}

// A frame with alpha, lossy: the rectangle that changed since the frame
// before, coded by the library, replacing the canvas's pixels there.
bool WebPEncoder::addLossyAlpha(const std::vector<quint32> &argb, int startMs)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (!m_frames.empty()) {
        left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y) {
            const quint32 *now = argb.data() + size_t(y) * size_t(w);
            const quint32 *before = m_canvas.data() + size_t(y) * size_t(w);
            int x0 = 0;
            while (x0 < w && now[x0] == before[x0])
                ++x0;
            if (x0 == w)
                continue;
            int x1 = w - 1;
            while (now[x1] == before[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0)
            return true; // the frame before lasts longer
        left &= ~1;
        top &= ~1;
    }
    Frame frame;
    frame.x = left;
    frame.y = top;
    frame.w = right - left + 1;
    frame.h = bottom - top + 1;
    frame.startMs = startMs;
    if (!codeByLibrary(argb.data() + size_t(top) * size_t(w) + size_t(left), w, frame.w, frame.h, frame.data, true))
        return false;
    m_frames.push_back(std::move(frame));
    for (int y = top; y <= bottom; ++y)
        std::memcpy(m_canvas.data() + size_t(y) * size_t(w) + size_t(left),
                    argb.data() + size_t(y) * size_t(w) + size_t(left), size_t(right - left + 1) * 4);
    return true;
}

bool WebPEncoder::addFrame(const QImage &frame, int startMs)
{
    const int w = m_size.width(), h = m_size.height();
    if (m_options.alpha) {
        m_alpha = true;
        // ARGB, not premultiplied. Without loss a pixel without alpha is 0
        // whatever its colour, so that transparency is one value to the
        // coder; lossy, it takes its visible neighbours' colours, which the
        // halved chroma mixes into the edges (export/alpha_edges.h).
        QImage argbImage = frame.convertToFormat(QImage::Format_ARGB32);
        if (argbImage.isNull())
            return fail(noMemoryReason());
        if (!m_options.lossless)
            bleedColours(argbImage, 4);
        std::vector<quint32> argb(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const QRgb *p = reinterpret_cast<const QRgb *>(argbImage.constScanLine(y));
            quint32 *out = argb.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = m_options.lossless && qAlpha(p[x]) == 0 ? kTransparent : quint32(p[x]);
        }
        return m_options.lossless ? addPicture(argb, startMs, QRect(0, 0, w, h)) : addLossyAlpha(argb, startMs);
    }
    if (m_options.lossless) {
        std::vector<quint32> argb(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const uchar *p = frame.constScanLine(y);
            quint32 *out = argb.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x, p += 4)
                out[x] = 0xFF000000u | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
        }
        return addPicture(argb, startMs, QRect(0, 0, w, h));
    }
    // The frame counts towards its group's palette, and waits for it as the
    // rectangle where it differs from the frame before.
    QRect changed(0, 0, w, h);
    if (m_raw.empty()) {
        m_raw.resize(size_t(w) * size_t(h));
        m_rawShown = m_raw;
    } else {
        changed = QRect();
        for (int y = 0; y < h; ++y) {
            const quint32 *now = reinterpret_cast<const quint32 *>(frame.constScanLine(y));
            const quint32 *before = m_raw.data() + size_t(y) * size_t(w);
            int x0 = 0;
            while (x0 < w && now[x0] == before[x0])
                ++x0;
            if (x0 == w)
                continue;
            int x1 = w - 1;
            while (now[x1] == before[x1])
                --x1;
            changed |= QRect(x0, y, x1 - x0 + 1, 1);
        }
    }
    // A group's first frame is counted whole, the others where they changed.
    if (!m_palette) {
        m_palette = std::make_unique<SharedPalette>();
        if (!m_palette->begin(m_options.quality) || !m_palette->add(frame))
            return fail(m_palette->error());
    } else if (!m_palette->addChanged(frame, changed, m_raw.data(), w)) {
        return fail(m_palette->error());
    }
    Pending pending;
    pending.rect = changed;
    pending.startMs = startMs;
    pending.pixels.resize(size_t(changed.width()) * size_t(changed.height()));
    if (!m_frames.empty() || !m_pending.empty())
        m_changedBytes += qint64(pending.pixels.size()) * 4;
    for (int y = 0; y < changed.height(); ++y) {
        const quint32 *row = reinterpret_cast<const quint32 *>(frame.constScanLine(changed.top() + y)) + changed.left();
        std::memcpy(pending.pixels.data() + size_t(y) * size_t(changed.width()), row, size_t(changed.width()) * 4);
        std::memcpy(m_raw.data() + size_t(changed.top() + y) * size_t(w) + size_t(changed.left()), row,
                    size_t(changed.width()) * 4);
    }
    m_pending.push_back(std::move(pending));
    if (int(m_pending.size()) >= m_options.framesPerPalette)
        return flush();
    return true;
}

// The pending frames' palette, then each frame in its colours: the whole
// picture once for a new palette, then the rectangles that change.
bool WebPEncoder::flush()
{
    if (m_pending.empty())
        return true;
    const std::unique_ptr<SharedPalette> palette = std::move(m_palette);
    if (!palette->finish())
        return fail(palette->error());
    std::vector<quint32> colours;
    for (const PaletteColour &c : palette->colours())
        colours.push_back(0xFF000000u | quint32(c.r) << 16 | quint32(c.g) << 8 | c.b);
    const int w = m_size.width(), h = m_size.height();
    if (m_mapped.empty())
        m_mapped.resize(size_t(w) * size_t(h));
    std::vector<unsigned char> indices;
    // The pixels of `rect` of the picture as shown, in the palette's colours.
    const auto mapRect = [&](const QRect &rect) {
        std::vector<quint32> pixels(size_t(rect.width()) * size_t(rect.height()));
        for (int y = 0; y < rect.height(); ++y) {
            std::memcpy(pixels.data() + size_t(y) * size_t(rect.width()),
                        m_rawShown.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left()),
                        size_t(rect.width()) * 4);
        }
        const QImage image(reinterpret_cast<const uchar *>(pixels.data()), rect.width(), rect.height(),
                           rect.width() * 4, QImage::Format_RGBX8888);
        indices.resize(pixels.size());
        palette->map(image, indices.data());
        for (int y = 0; y < rect.height(); ++y) {
            quint32 *out = m_mapped.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left());
            const unsigned char *in = indices.data() + size_t(y) * size_t(rect.width());
            for (int x = 0; x < rect.width(); ++x)
                out[x] = colours[in[x]];
        }
    };
    bool first = true;
    for (Pending &frame : m_pending) {
        const QRect &rect = frame.rect;
        for (int y = 0; y < rect.height(); ++y) {
            std::memcpy(m_rawShown.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left()),
                        frame.pixels.data() + size_t(y) * size_t(rect.width()), size_t(rect.width()) * 4);
        }
        std::vector<quint32>().swap(frame.pixels); // freed as soon as it is shown
        // A new palette may give any pixel another colour.
        const QRect changed = first ? QRect(0, 0, w, h) : rect;
        first = false;
        if (changed.isEmpty())
            continue; // nothing changed: the frame before lasts longer
        mapRect(changed);
        if (!addPicture(m_mapped, frame.startMs, changed))
            return false;
    }
    m_pending.clear();
    return true;
}

bool WebPEncoder::finish(int endMs, ByteSink &sink)
{
    if (!flush())
        return false;
    if (m_frames.empty())
        return fail(QStringLiteral("the animation has no frames"));
    const int w = m_size.width(), h = m_size.height();
    std::vector<unsigned char> head;
    // The RIFF header, then the extended header (an animation, with
    // transparency where a frame draws over the one before) and the
    // animation's own: a black background, played for ever.
    qint64 total = 4 + 18 + 14;
    for (const Frame &frame : m_frames)
        total += 8 + 16 + qint64(frame.data.size());
    if (total + 8 > 0xFFFFFFFFLL)
        return fail(QStringLiteral("the animation is too large for a WebP file"));
    putChunkHeader(head, "RIFF", quint32(total));
    head.insert(head.end(), {'W', 'E', 'B', 'P'});
    putChunkHeader(head, "VP8X", 10);
    putLE(head, (m_alpha ? 0x10u : 0u) | 0x02u, 4);
    putLE(head, quint32(w - 1), 3);
    putLE(head, quint32(h - 1), 3);
    putChunkHeader(head, "ANIM", 6);
    putLE(head, m_options.alpha ? 0u : 0xFF000000u, 4); // with alpha, a transparent background
    putLE(head, 0, 2);
    if (!sink.write(head.data(), qint64(head.size()))) {
        m_writeFailed = true;
        return fail(sink.error());
    }
    for (size_t i = 0; i < m_frames.size(); ++i) {
        Frame &frame = m_frames[i];
        const int end = i + 1 < m_frames.size() ? m_frames[i + 1].startMs : endMs;
        std::vector<unsigned char> anmf;
        putChunkHeader(anmf, "ANMF", quint32(16 + frame.data.size()));
        putLE(anmf, quint32(frame.x / 2), 3);
        putLE(anmf, quint32(frame.y / 2), 3);
        putLE(anmf, quint32(frame.w - 1), 3);
        putLE(anmf, quint32(frame.h - 1), 3);
        putLE(anmf, quint32(std::max(0, end - frame.startMs)), 3);
        anmf.push_back(frame.blend ? 0 : 2); // blend over the canvas, or not; never disposed
        if (!sink.write(anmf.data(), qint64(anmf.size()))
            || !sink.write(frame.data.data(), qint64(frame.data.size()))) {
            m_writeFailed = true;
            return fail(sink.error());
        }
        std::vector<unsigned char>().swap(frame.data);
    }
    m_frames.clear();
    return true;
}

} // namespace tarvo
