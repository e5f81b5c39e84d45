// Tarvo's own lossless WebP coder (VP8L): see lossless_coder.h.
#include "export/lossless_coder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

namespace {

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
    // The lengths after the last one used may be left out, their number
    // said instead, where that costs less than their runs of zeros.
    size_t kept = tokens.size();
    while (kept > 2 && (tokens[kept - 1].symbol == 0 || tokens[kept - 1].symbol >= 17))
        --kept;
    int keptBits = 2;
    while (keptBits < 16 && (size_t(1) << keptBits) < kept - 1)
        keptBits += 2;
    static const int kOrder[19] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The code of `n` tokens and what it costs with them.
    const auto lengthCodeOf = [&tokens](size_t n, quint64 &bits) {
        std::vector<quint32> tokenCounts(19, 0);
        for (size_t i = 0; i < n; ++i)
            ++tokenCounts[size_t(tokens[i].symbol)];
        PrefixCode lengthCode;
        lengthCode.lengths = codeLengths(tokenCounts, 7);
        lengthCode.codes = canonicalCodes(lengthCode.lengths);
        int written = 19;
        while (written > 4 && lengthCode.lengths[size_t(kOrder[written - 1])] == 0)
            --written;
        bits = 4 + 3 * quint64(written);
        for (size_t i = 0; i < n; ++i)
            bits += quint64(lengthCode.lengths[size_t(tokens[i].symbol)] + tokens[i].extraBits);
        return std::make_pair(lengthCode, written);
    };
    quint64 allBits = 0, keptCost = 0;
    auto all = lengthCodeOf(tokens.size(), allBits);
    const bool shortened = kept < tokens.size() && kept - 2 < (size_t(1) << keptBits);
    if (shortened) {
        auto part = lengthCodeOf(kept, keptCost);
        keptCost += 3 + quint64(keptBits);
        if (keptCost < allBits)
            all = part;
        else
            kept = tokens.size();
    } else {
        kept = tokens.size();
    }
    const PrefixCode &lengthCode = all.first;
    const int written = all.second;
    out.put(0, 1);
    out.put(quint32(written - 4), 4);
    for (int i = 0; i < written; ++i)
        out.put(quint32(lengthCode.lengths[size_t(kOrder[i])]), 3);
    if (kept < tokens.size()) {
        out.put(1, 1); // the number of lengths given follows
        out.put(quint32(keptBits - 2) / 2, 3);
        out.put(quint32(kept - 2), keptBits);
    } else {
        out.put(0, 1); // every symbol's length follows
    }
    for (size_t i = 0; i < kept; ++i) {
        const Token &t = tokens[i];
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


// The 120 places nearest a pixel that a copy's distance code 1-120 names, in
// the order of the codes: columns to the left (negative: to the right) and
// rows up.
constexpr signed char kNearPlaces[120][2] = {
    {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1}, {2, 2},  {-2, 2},
    {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3}, {3, 2},  {-3, 2}, {0, 4},  {4, 0},
    {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3}, {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5},  {3, 4},
    {-3, 4}, {4, 3},  {-4, 3}, {5, 0},  {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2},  {-5, 2},
    {4, 4},  {-4, 4}, {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1},  {-6, 1},
    {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6}, {6, 3},  {-6, 3},
    {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1}, {4, 6},  {-4, 6}, {6, 4},  {-6, 4},
    {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7}, {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5},  {-6, 5},
    {8, 0},  {4, 7},  {-4, 7}, {7, 4},  {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7},  {-5, 7},
    {7, 5},  {-7, 5}, {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6},  {8, 7},
};

// The distance code of a copy from `d` pixels back in a picture `w` wide: the
// lowest of the near places' codes that reaches it, else d + 120.
class DistanceCodes {
public:
    explicit DistanceCodes(int w) : m_codes(size_t(8) * size_t(w) + 9, 0)
    {
        for (int c = 119; c >= 0; --c) {
            const int d = std::max(1, kNearPlaces[c][0] + kNearPlaces[c][1] * w);
            m_codes[size_t(d)] = c + 1;
        }
    }
    int code(size_t d) const { return d < m_codes.size() && m_codes[d] ? m_codes[d] : int(d) + 120; }

private:
    std::vector<int> m_codes;
};

// A literal pixel (code 0), or a copy of `value` pixels from the place of
// distance code `code`.
struct Token {
    quint32 value;
    quint32 code;
};

// The bits a symbol of each kind costs, as a first coding of the picture
// spent them: each pixel as a literal (as sums: `before[i]` the pixels before
// pixel i), each length and distance prefix.
struct Costs {
    std::vector<double> before;
    double length[24], distance[40];
};

// The symbols' costs of counts `counts`; a symbol not seen costs more than
// the rarest one seen.
std::vector<double> symbolBits(const std::vector<quint32> &counts)
{
    double total = 0;
    for (quint32 c : counts)
        total += c;
    std::vector<double> bits(counts.size());
    const double unseen = std::log2(total + 2) + 2;
    for (size_t i = 0; i < counts.size(); ++i)
        bits[i] = counts[i] > 0 ? std::log2(total / counts[i]) : unseen;
    return bits;
}

// The copies' worth: tokens without any copy but of the run to the left or
// the row above, as the first coding, so the second knows what a literal
// of each pixel would cost.
Costs costsOf(const std::vector<Token> &tokens, const quint32 *px, size_t count)
{
    std::vector<quint32> green(256, 0), red(256, 0), blue(256, 0), alpha(256, 0), length(24, 0), distance(40, 0);
    for (const Token &token : tokens) {
        if (token.code == 0) {
            ++green[(token.value >> 8) & 0xFF];
            ++red[(token.value >> 16) & 0xFF];
            ++blue[token.value & 0xFF];
            ++alpha[token.value >> 24];
        } else {
            int symbol, bits, extra;
            prefixOf(int(token.value), symbol, bits, extra);
            ++length[size_t(symbol)];
            prefixOf(int(token.code), symbol, bits, extra);
            ++distance[size_t(symbol)];
        }
    }
    const std::vector<double> g = symbolBits(green), r = symbolBits(red), b = symbolBits(blue), a = symbolBits(alpha);
    // Lengths and literals share the green code: a length costs as it would among them.
    std::vector<quint32> lengthsAmongGreen(24, 0);
    quint32 literals = 0;
    for (quint32 c : green)
        literals += c;
    for (size_t i = 0; i < 24; ++i)
        lengthsAmongGreen[i] = length[i];
    std::vector<double> l = symbolBits(lengthsAmongGreen);
    double copies = 0;
    for (quint32 c : length)
        copies += c;
    const double share = std::log2((literals + copies + 1) / (copies + 1)); // a length symbol among the green
    const std::vector<double> d = symbolBits(distance);
    Costs costs;
    for (size_t i = 0; i < 24; ++i)
        costs.length[i] = l[i] + share;
    for (size_t i = 0; i < 40; ++i)
        costs.distance[i] = d[i];
    costs.before.resize(count + 1);
    costs.before[0] = 0;
    for (size_t i = 0; i < count; ++i) {
        const quint32 p = px[i];
        costs.before[i + 1] = costs.before[i] + g[(p >> 8) & 0xFF] + r[(p >> 16) & 0xFF] + b[p & 0xFF] + a[p >> 24];
    }
    return costs;
}

// The picture's pixels as literals and copies. Without `costs`: a copy of
// the run to the left or of the row above wherever one of at least three
// pixels begins. With them: at each pixel the copy that saves the most bits
// against the pixels' literals, of the run to its left, the row above and
// earlier pixels that begin alike (found through a hash of two pixels,
// near places costing least), where any saves; else the pixel itself.
std::vector<Token> tokensOf(const quint32 *px, int w, int h, const Costs *costs)
{
    const size_t count = size_t(w) * size_t(h);
    constexpr size_t kLongest = 4096; // the longest copy
    constexpr int kTries = 12;        // earlier places tried at each pixel
    constexpr size_t kReach = size_t(1) << 18;
    const DistanceCodes codes(costs ? w : 1);
    int bits = 8;
    while (costs && bits < 16 && (size_t(1) << bits) < count)
        ++bits;
    std::vector<int> head(costs ? size_t(1) << bits : 0, -1);
    std::vector<int> previous(costs ? count : 0, -1);
    const auto hashAt = [px, bits](size_t i) {
        return size_t(((px[i] * 0x9E3779B1u) ^ (px[i + 1] * 0x7FEB352Du)) >> (32 - bits));
    };
    const auto insert = [&](size_t i) {
        if (costs && i + 1 < count) {
            const size_t at = hashAt(i);
            previous[i] = head[at];
            head[at] = int(i);
        }
    };
    std::vector<Token> tokens;
    tokens.reserve(count / 4 + 16);
    struct Match {
        size_t length = 0;
        int code = 0;
        double saving = 0;
    };
    // The best copy at pixel i.
    const auto search = [&](size_t i) {
        const size_t most = std::min(kLongest, count - i);
        Match best;
        const auto consider = [&](size_t d, int code) {
            const quint32 *a = px + i, *b = px + i - d;
            size_t n = 0;
            while (n < most && a[n] == b[n])
                ++n;
            if (n < 3)
                return;
            if (!costs) {
                if (n > best.length)
                    best = {n, code, 0};
                return;
            }
            int symbol, lengthBits, distanceBits, extra;
            prefixOf(int(n), symbol, lengthBits, extra);
            double bitsOfCopy = costs->length[symbol] + lengthBits;
            prefixOf(code, symbol, distanceBits, extra);
            bitsOfCopy += costs->distance[symbol] + distanceBits;
            const double saving = costs->before[i + n] - costs->before[i] - bitsOfCopy;
            if (saving > best.saving)
                best = {n, code, saving};
        };
        if (i >= size_t(w))
            consider(size_t(w), 1);
        if (i >= 1)
            consider(1, 2);
        if (costs && best.length < most && i + 1 < count) {
            int tries = 0;
            for (int j = head[hashAt(i)]; j >= 0 && tries < kTries && best.length < most;
                 j = previous[size_t(j)], ++tries) {
                const size_t d = i - size_t(j);
                if (d > kReach)
                    break;
                if (d != 1 && d != size_t(w))
                    consider(d, codes.code(d));
            }
        }
        return best;
    };
    size_t inserted = 0; // the pixels before this are in the hash's chains
    const auto insertTo = [&](size_t end) {
        for (; inserted < end; ++inserted)
            insert(inserted);
    };
    for (size_t i = 0; i < count;) {
        Match best = search(i);
        // A copy that starts one pixel later and saves more than this pixel's
        // literal costs beats this one.
        if (costs && best.length > 0 && best.length < kLongest && i + 1 < count) {
            insertTo(i + 1);
            const Match next = search(i + 1);
            if (next.saving - (costs->before[i + 1] - costs->before[i]) > best.saving)
                best = Match();
        }
        if (best.length > 0) {
            tokens.push_back({quint32(best.length), quint32(best.code)});
            i += best.length;
        } else {
            tokens.push_back({px[i], 0});
            ++i;
        }
        insertTo(i);
    }
    return tokens;
}

// The colour cache's slot of a pixel, for a cache of 2^bits colours.
inline quint32 cacheSlot(quint32 pixel, int bits) { return (pixel * 0x1E35A7BDu) >> (32 - bits); }

constexpr int kMostCacheBits = 10;

// Bits that a prefix code of `counts` spends on its symbols, with a guess
// at its own description.
double codedBits(const std::vector<quint32> &counts)
{
    double total = 0, bits = 0;
    int used = 0;
    for (quint32 c : counts) {
        if (c > 0) {
            total += c;
            ++used;
        }
    }
    if (used <= 1)
        return 12;
    for (quint32 c : counts) {
        if (c > 0)
            bits -= c * std::log2(c / total);
    }
    return bits + 40 + 4.0 * used;
}

// The size of the colour cache (as bits: 2^bits colours, 0 for none) that
// codes `tokens` of `px` in the fewest bits, and about how many bits that is.
struct CacheChoice {
    int bits = 0;
    double codedBits = 0;
};
CacheChoice bestCache(const std::vector<Token> &tokens, const quint32 *px)
{
    struct Trial {
        int bits;
        std::vector<quint32> cache, green, red, blue, alpha;
    };
    std::vector<Trial> trials;
    for (int bits = 0; bits <= kMostCacheBits; bits += bits < 4 ? 2 : 1) {
        Trial t{bits, std::vector<quint32>(bits ? size_t(1) << bits : 0, 0),
                std::vector<quint32>(size_t(256 + 24 + (bits ? 1 << bits : 0)), 0), std::vector<quint32>(256, 0),
                std::vector<quint32>(256, 0), std::vector<quint32>(256, 0)};
        trials.push_back(std::move(t));
    }
    std::vector<quint32> distance(40, 0);
    double extraBits = 0;
    size_t at = 0;
    for (const Token &token : tokens) {
        if (token.code == 0) {
            const quint32 p = token.value;
            for (Trial &t : trials) {
                if (t.bits > 0) {
                    quint32 &slot = t.cache[cacheSlot(p, t.bits)];
                    if (slot == p) {
                        ++t.green[size_t(280) + cacheSlot(p, t.bits)];
                        continue;
                    }
                    slot = p;
                }
                ++t.green[(p >> 8) & 0xFF];
                ++t.red[(p >> 16) & 0xFF];
                ++t.blue[p & 0xFF];
                ++t.alpha[p >> 24];
            }
            ++at;
        } else {
            int symbol, bits, extra, distanceSymbol, distanceBits;
            prefixOf(int(token.value), symbol, bits, extra);
            prefixOf(int(token.code), distanceSymbol, distanceBits, extra);
            ++distance[size_t(distanceSymbol)];
            extraBits += bits + distanceBits;
            for (Trial &t : trials) {
                ++t.green[size_t(256 + symbol)];
                if (t.bits > 0) {
                    for (size_t k = 0; k < token.value; ++k)
                        t.cache[cacheSlot(px[at + k], t.bits)] = px[at + k];
                }
            }
            at += token.value;
        }
    }
    CacheChoice best;
    best.codedBits = -1;
    const double rest = codedBits(distance) + extraBits;
    for (const Trial &t : trials) {
        const double bits = codedBits(t.green) + codedBits(t.red) + codedBits(t.blue) + codedBits(t.alpha) + rest;
        if (best.codedBits < 0 || bits < best.codedBits)
            best = {t.bits, bits};
    }
    return best;
}

// The largest picture whose copies are searched among all earlier pixels:
// beyond it the search costs more time than its bytes are worth.
constexpr size_t kMostPixelsSearched = 4096;

// An entropy-coded image (its colour cache, for the main picture its
// meta-code bit, its five prefix codes and its pixels) of `w` x `h` pixels.
void putImage(BitWriter &out, const quint32 *px, int w, int h, bool main)
{
    // The copies of the run to the left and the row above only, and copies
    // from anywhere judged by what those spent on each pixel: the cheaper kept.
    const size_t count = size_t(w) * size_t(h);
    std::vector<Token> tokens = tokensOf(px, w, h, nullptr);
    CacheChoice cache = bestCache(tokens, px);
    if (count >= 16 && count <= kMostPixelsSearched) {
        const Costs costs = costsOf(tokens, px, count);
        std::vector<Token> further = tokensOf(px, w, h, &costs);
        const CacheChoice furtherCache = bestCache(further, px);
        if (furtherCache.codedBits < cache.codedBits) {
            tokens = std::move(further);
            cache = furtherCache;
        }
    }
    const int cacheBits = cache.bits;
    const size_t cacheSize = cacheBits ? size_t(1) << cacheBits : 0;
    std::vector<quint32> slots(cacheSize, 0);
    std::vector<quint32> green(256 + 24 + cacheSize, 0), red(256, 0), blue(256, 0), alphas(256, 0),
        distance(40, 0);
    // Walks the tokens as the decoder reads them: a literal becomes its slot
    // of the cache where the cache holds it; every pixel enters the cache.
    const auto play = [&](auto &&literal, auto &&cached, auto &&copy) {
        std::fill(slots.begin(), slots.end(), 0);
        size_t at = 0;
        for (const Token &token : tokens) {
            if (token.code == 0) {
                const quint32 p = token.value;
                if (cacheBits > 0) {
                    quint32 &slot = slots[cacheSlot(p, cacheBits)];
                    if (slot == p) {
                        cached(int(cacheSlot(p, cacheBits)));
                        ++at;
                        continue;
                    }
                    slot = p;
                }
                literal(p);
                ++at;
            } else {
                copy(token);
                if (cacheBits > 0) {
                    for (size_t k = 0; k < token.value; ++k)
                        slots[cacheSlot(px[at + k], cacheBits)] = px[at + k];
                }
                at += token.value;
            }
        }
    };
    play(
        [&](quint32 p) {
            ++green[(p >> 8) & 0xFF];
            ++red[(p >> 16) & 0xFF];
            ++blue[p & 0xFF];
            ++alphas[p >> 24];
        },
        [&](int slot) { ++green[size_t(280 + slot)]; },
        [&](const Token &token) {
            int symbol, bits, extra;
            prefixOf(int(token.value), symbol, bits, extra);
            ++green[size_t(256 + symbol)];
            prefixOf(int(token.code), symbol, bits, extra);
            ++distance[size_t(symbol)];
        });
    if (cacheBits > 0) {
        out.put(1, 1);
        out.put(quint32(cacheBits), 4);
    } else {
        out.put(0, 1);
    }
    if (main)
        out.put(0, 1); // one set of codes for the whole picture
    const PrefixCode g = writePrefixCode(out, green), r = writePrefixCode(out, red), b = writePrefixCode(out, blue),
                     a = writePrefixCode(out, alphas), d = writePrefixCode(out, distance);
    play(
        [&](quint32 p) {
            g.put(out, int((p >> 8) & 0xFF));
            r.put(out, int((p >> 16) & 0xFF));
            b.put(out, int(p & 0xFF));
            a.put(out, int(p >> 24));
        },
        [&](int slot) { g.put(out, 280 + slot); },
        [&](const Token &token) {
            int symbol, bits, extra;
            prefixOf(int(token.value), symbol, bits, extra);
            g.put(out, 256 + symbol);
            out.put(quint32(extra), bits);
            prefixOf(int(token.code), symbol, bits, extra);
            d.put(out, symbol);
            out.put(quint32(extra), bits);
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
            putImage(out, table.data(), n, 1, false);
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
            putImage(out, packed.data(), packedW, h, true);
        } else {
            out.put(1, 1); // a transform: subtract green
            out.put(2, 2);
            out.put(0, 1); // no more transforms
            // Red and blue less green.
            std::vector<quint32> less(size_t(w) * size_t(h));
            for (size_t i = 0; i < less.size(); ++i) {
                const quint32 p = argb[i], g = (p >> 8) & 0xFF;
                less[i] = (p & 0xFF00FF00u) | ((((p >> 16) & 0xFF) - g) & 0xFF) << 16 | (((p & 0xFF) - g) & 0xFF);
            }
            putImage(out, less.data(), w, h, true);
        }
        std::vector<unsigned char> coded = out.finish();
        if (bytes.empty() || coded.size() < bytes.size())
            bytes = std::move(coded);
    }
    std::vector<unsigned char> chunk{'V', 'P', '8', 'L'};
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<unsigned char>(bytes.size() >> (8 * i)));
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    if (bytes.size() & 1)
        chunk.push_back(0);
    return chunk;
}

} // namespace tarvo
