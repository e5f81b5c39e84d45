#include "engine/canvas_context.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tarvo {

// A font as the context draws with it: the font and where its baselines lie.
struct CanvasContext::FontEntry {
    QFont font;
    double top = 0;      // em-box top above the alphabetic baseline
    double middle = 0;   // middle of the em box above the alphabetic baseline
    double bottom = 0;   // em-box bottom below the alphabetic baseline
};

namespace {

constexpr int kMaxFonts = 256;

// Faces for the generic families, in the order tried: fonts-liberation's
// first, which is what a browser on such a system draws for them.
const char *const kSans[] = {"Liberation Sans", "DejaVu Sans"};
const char *const kSerif[] = {"Liberation Serif", "DejaVu Serif"};
const char *const kMono[] = {"Liberation Mono", "DejaVu Sans Mono"};

template <size_t N>
QString firstInstalled(const char *const (&names)[N])
{
    for (const char *n : names)
        if (QFontDatabase::hasFamily(QString::fromLatin1(n)))
            return QString::fromLatin1(n);
    return QString();
}

QString unquoted(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\''))
        && name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    return name.trimmed();
}

// "rgb(r,g,b)" and "rgba(r,g,b,a)" read directly; anything else as QColor reads it.
QColor parseColour(const QString &text)
{
    static const QRegularExpression rgb(QStringLiteral(
        "^\\s*rgba?\\(\\s*([-+]?[\\d.]+)\\s*,\\s*([-+]?[\\d.]+)\\s*,\\s*([-+]?[\\d.]+)\\s*(?:,\\s*([-+]?[\\d.]+)\\s*)?\\)\\s*$"));
    const QRegularExpressionMatch m = rgb.match(text);
    if (m.hasMatch()) {
        auto channel = [&](int i) { return qBound(0, int(std::lround(m.captured(i).toDouble())), 255); };
        QColor c(channel(1), channel(2), channel(3));
        if (m.capturedLength(4))
            c.setAlphaF(float(qBound(0.0, m.captured(4).toDouble(), 1.0)));
        return c;
    }
    return QColor::fromString(text.trimmed());
}

// The big-endian number at `offset` of a font table (the caller has checked
// that the table is long enough).
template <typename T> T tableNumber(const QByteArray &table, int offset)
{
    return qFromBigEndian<T>(reinterpret_cast<const uchar *>(table.constData()) + offset);
}

// For a font of pictures (colour bitmaps), how much larger a browser draws its
// glyph `glyph` than the font engine does: the browser sizes it by the font's
// advance in its units per em, the engine by the height of its bitmap strike.
// 0 for a font of outlines.
double pictureScale(const QRawFont &raw, quint32 glyph)
{
    struct Tables {
        bool pictures = false;
        int unitsPerEm = 0;
        int metrics = 0;          // advances in hmtx
        QByteArray hmtx;
    };
    // By face, for every engine of the process (a live preview and an export
    // draw on threads of their own at the same time).
    static QMutex knownLock;
    static QHash<QString, Tables> known;
    const QString face = raw.familyName() + QLatin1Char('/') + raw.styleName();
    QMutexLocker locked(&knownLock);
    auto found = known.find(face);
    if (found == known.end()) {
        Tables t;
        t.pictures = !raw.fontTable("CBLC").isEmpty() || !raw.fontTable("sbix").isEmpty();
        if (t.pictures) {
            const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea");
            t.hmtx = raw.fontTable("hmtx");
            if (head.size() >= 20 && hhea.size() >= 36) {
                t.unitsPerEm = tableNumber<quint16>(head, 18);
                t.metrics = tableNumber<quint16>(hhea, 34);
            }
        }
        found = known.insert(face, t);
    }
    const Tables t = *found;
    locked.unlock();
    if (!t.pictures)
        return 0;
    const int entry = qMin(int(glyph), t.metrics - 1);
    const QVector<QPointF> engine = raw.advancesForGlyphIndexes(QVector<quint32>{glyph});
    if (entry < 0 || t.unitsPerEm <= 0 || t.hmtx.size() < 4 * (entry + 1) || engine.isEmpty() || !(engine[0].x() > 0))
        return 1;
    const double units = tableNumber<quint16>(t.hmtx, 4 * entry);
    return units * raw.pixelSize() / t.unitsPerEm / engine[0].x();
}

// The tables a face's outlines are read from (no hinting programs: the
// outlines are filled as they are drawn, at any size and angle).
const char *const kOutlineTables[] = {"CFF ", "CFF2", "OS/2", "avar", "cmap", "fvar", "glyf", "gvar",
                                      "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};

// A font file of the face's outline tables alone, or empty when the face has
// no outlines of its own to read this way.
QByteArray outlineFontOf(const QRawFont &raw)
{
    QVector<QPair<QByteArray, QByteArray>> tables;   // sorted by tag, as a font file lists them
    for (const char *tag : kOutlineTables) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables.append({QByteArray(tag), data});
    }
    const auto has = [&tables](const char *tag) {
        return std::any_of(tables.cbegin(), tables.cend(), [tag](const auto &t) { return t.first == tag; });
    };
    const bool cff = has("CFF ") || has("CFF2");
    if (!has("head") || !has("maxp") || !has("hhea") || !has("hmtx") || !(cff || (has("glyf") && has("loca"))))
        return QByteArray();
    const auto put32 = [](QByteArray &out, quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out.append(b, 4);
    };
    const auto put16 = [](QByteArray &out, quint16 v) {
        const char b[2] = {char(v >> 8), char(v)};
        out.append(b, 2);
    };
    const int n = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, cff ? 0x4F54544F : 0x00010000);   // "OTTO" or TrueType outlines
    put16(out, quint16(n));
    put16(out, quint16(power * 16));
    put16(out, quint16(log2));
    put16(out, quint16(n * 16 - power * 16));
    // A table's checksum: the sum of its big-endian words, the last one
    // padded with zeros; each table starts on a word.
    const auto checksum = [](const QByteArray &data) {
        quint32 sum = 0;
        int i = 0;
        for (; i + 4 <= data.size(); i += 4)
            sum += tableNumber<quint32>(data, i);
        for (int k = 0; i + k < data.size(); ++k)
            sum += quint32(uchar(data[i + k])) << (24 - 8 * k);
        return sum;
    };
    const auto padding = [](qsizetype size) { return int((4 - size % 4) % 4); };
    quint32 offset = quint32(12 + 16 * n);
    for (const auto &t : tables) {
        out.append(t.first);
        put32(out, checksum(t.second));
        put32(out, offset);
        put32(out, quint32(t.second.size()));
        offset += quint32(t.second.size() + padding(t.second.size()));
    }
    out.reserve(qsizetype(offset));
    for (const auto &t : tables) {
        out.append(t.second);
        out.append(padding(t.second.size()), '\0');
    }
    return out;
}

// Whether the font engine draws the face bolder or slanted than the face is
// (a bold or italic asked of a face without one): its outlines are then the
// engine's own to make.
bool synthesized(const QRawFont &raw)
{
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() < 64)
        return true;
    const int weight = tableNumber<quint16>(os2, 4);
    const int selection = tableNumber<quint16>(os2, 62);
    const bool italic = (selection & 0x0201) != 0;   // italic or oblique
    return (raw.weight() >= QFont::DemiBold && weight < 600) || (raw.style() != QFont::StyleNormal && !italic);
}

} // namespace

CanvasContext::CanvasContext()
{
    setFont(QStringLiteral("10px sans-serif"));
}

CanvasContext::~CanvasContext() = default;

void CanvasContext::begin(QPainter *painter)
{
    m_painter = painter;
    if (!painter)
        return;
    painter->save();
    m_base = painter->worldTransform();
    m_baseClipped = painter->hasClipping();
    m_baseClip = m_baseClipped ? painter->clipPath() : QPainterPath();
    m_appliedClip = 0;
    m_path = QPainterPath();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->setPen(Qt::NoPen);
}

void CanvasContext::end()
{
    if (m_painter)
        m_painter->restore();
    m_painter = nullptr;
    m_stack.clear();
}

QString CanvasContext::resolveFamily(const QString &cssFamilies)
{
    for (const QString &part : cssFamilies.split(QLatin1Char(','))) {
        const QString name = unquoted(part);
        const QString lower = name.toLower();
        QString face;
        if (lower == QLatin1String("sans-serif") || lower == QLatin1String("system-ui"))
            face = firstInstalled(kSans);
        else if (lower == QLatin1String("serif"))
            face = firstInstalled(kSerif);
        else if (lower == QLatin1String("monospace"))
            face = firstInstalled(kMono);
        else if (!name.isEmpty() && QFontDatabase::hasFamily(name))
            face = name;
        if (!face.isEmpty())
            return face;
    }
    return firstInstalled(kSans);
}

QStringList CanvasContext::resolveFamilies(const QString &cssFamilies)
{
    const QString first = resolveFamily(cssFamilies);
    QStringList faces{first};
    const QStringList parts = cssFamilies.split(QLatin1Char(','));
    int at = 0;
    while (at < parts.size() && unquoted(parts[at]) != first)
        ++at;
    static const QStringList generic{QStringLiteral("serif"), QStringLiteral("sans-serif"),
                                     QStringLiteral("monospace"), QStringLiteral("system-ui")};
    for (int i = at + 1; i < parts.size(); ++i) {
        const QString name = unquoted(parts[i]);
        if (!name.isEmpty() && !generic.contains(name.toLower()) && !faces.contains(name)
            && QFontDatabase::hasFamily(name))
            faces.append(name);
    }
    return faces;
}

QFont CanvasContext::parseFont(const QString &css)
{
    QFont font;
    font.setHintingPreference(QFont::PreferNoHinting);   // fractional advances, as a canvas measures
    const QString text = css.simplified();
    static const QRegularExpression sizeWord(QStringLiteral("^([\\d.]+)px(?:/\\S*)?$"));
    const QStringList words = text.split(QLatin1Char(' '));
    double px = 10;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        const QRegularExpressionMatch m = sizeWord.match(w);
        if (m.hasMatch()) {
            px = m.captured(1).toDouble();
            ++i;
            break;
        }
        if (w == QLatin1String("italic") || w == QLatin1String("oblique"))
            font.setItalic(true);
        else if (w == QLatin1String("bold") || w == QLatin1String("bolder"))
            font.setWeight(QFont::Bold);
        else if (w.size() == 3 && w.endsWith(QLatin1String("00")) && w[0].isDigit())
            font.setWeight(QFont::Weight(w.toInt()));
    }
    font.setFamilies(resolveFamilies(words.mid(i).join(QLatin1Char(' '))));
    font.setPixelSize(qMax(1, int(std::lround(px))));
    return font;
}

std::shared_ptr<CanvasContext::FontEntry> CanvasContext::fontEntry(const QString &css)
{
    auto found = m_fonts.constFind(css);
    if (found != m_fonts.constEnd())
        return *found;
    if (m_fonts.size() >= kMaxFonts)
        m_fonts.clear();   // the states that use a font hold it themselves
    auto entry = std::make_shared<FontEntry>();
    entry->font = parseFont(css);
    const double em = entry->font.pixelSize();
    // The em box from the face's typographic ascender and descender, scaled to
    // the em, as a canvas places its top, middle and bottom baselines.
    double ascent = 0, descent = 0;
    const QRawFont raw = QRawFont::fromFont(entry->font);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 72) {
        ascent = tableNumber<qint16>(os2, 68);
        descent = -double(tableNumber<qint16>(os2, 70));
    }
    if (!(ascent > 0 && ascent + descent > 0)) {
        const QFontMetricsF fm(entry->font);
        ascent = fm.ascent();
        descent = fm.descent();
    }
    const double total = ascent + descent;
    entry->top = total > 0 ? em * ascent / total : em;
    entry->bottom = em - entry->top;
    entry->middle = (entry->top - entry->bottom) / 2;
    m_fonts.insert(css, entry);
    return entry;
}

void CanvasContext::setTextBudget(qint64 bytes)
{
    m_textBudget = qMax<qint64>(0, bytes);
    while (m_textBytes > m_textBudget && m_texts.size() > 1) {
        m_textBytes -= m_texts.back().bytes;
        m_textIndex.remove(m_texts.back().key);
        m_texts.pop_back();
    }
}

void CanvasContext::forgetTexts()
{
    m_texts.clear();
    m_textIndex.clear();
    m_textBytes = 0;
}

int CanvasContext::missingGlyphs(const QString &text)
{
    int missing = 0;
    const TextRun &run = textRun(m_state.fontText, m_state.font.get(), text);
    for (const QGlyphRun &r : run.runs)
        missing += int(r.glyphIndexes().count(0));
    for (const Picture &pic : run.pictures)
        missing += int(pic.glyph.glyphIndexes().count(0));
    return missing;
}

// Counts an entry's bytes anew (its outline may have been added) and gives up
// the least recently used others beyond the budget; the entry stays.
void CanvasContext::account(CachedText &entry)
{
    qint64 bytes = qint64(sizeof(CachedText)) + 2 * entry.key.size() + 64;
    for (const QGlyphRun &r : entry.run.runs)
        bytes += 96 + qint64(r.glyphIndexes().size()) * qint64(sizeof(quint32) + sizeof(QPointF));
    bytes += qint64(entry.run.outline.elementCount()) * qint64(sizeof(QPainterPath::Element));
    for (const Picture &pic : entry.run.pictures)
        bytes += qint64(sizeof(Picture)) + 96 + pic.image.sizeInBytes();
    m_textBytes += bytes - entry.bytes;
    entry.bytes = bytes;
    while (m_textBytes > m_textBudget && m_texts.size() > 1 && &m_texts.back() != &entry) {
        m_textBytes -= m_texts.back().bytes;
        m_textIndex.remove(m_texts.back().key);
        m_texts.pop_back();
    }
}

// The text as it goes to the font engine. Composed, as a browser's shaping
// composes a letter and its marks where the font has the composed letter
// (else the mark may come from another face). And without an emoji
// presentation selector (U+FE0F) just before a joiner (U+200D), as in the
// rainbow flag: the font engine takes the selector from the first face of the
// list, which cuts the sequence in two there, so the emoji face would draw two
// pictures; that face joins the sequence without the selector into the one
// picture a browser draws with it.
QString CanvasContext::shapedText(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    for (qsizetype i = out.size() - 2; i >= 0; --i) {
        if (out.at(i) == QChar(0xFE0F) && out.at(i + 1) == QChar(0x200D))
            out.remove(i, 1);
    }
    return out;
}

CanvasContext::TextRun &CanvasContext::textRun(const QString &fontKey, FontEntry *font, const QString &text)
{
    const QString key = fontKey + QChar(0) + text;
    auto found = m_textIndex.constFind(key);
    if (found != m_textIndex.constEnd()) {
        m_texts.splice(m_texts.begin(), m_texts, *found);   // now the most recently used
        return m_texts.front().run;
    }
    TextRun run;
    QTextLayout layout(shapedText(text), font->font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        run.width = line.horizontalAdvance();
        // Glyph positions put the baseline at the line's ascent: move them onto y = 0.
        const double ascent = line.ascent();
        // Pictures are drawn larger than the font engine lays them out: each
        // moves what lies to its right by the difference.
        QVector<QPair<double, double>> wider;   // (x, extra width)
        for (QGlyphRun r : layout.glyphRuns()) {
            QVector<QPointF> at = r.positions();
            for (QPointF &p : at)
                p.ry() -= ascent;
            r.setPositions(at);
            const QRawFont raw = r.rawFont();
            const QVector<quint32> glyphs = r.glyphIndexes();
            if (glyphs.isEmpty() || pictureScale(raw, glyphs[0]) == 0) {
                run.runs.append(r);
                continue;
            }
            const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            for (int i = 0; i < glyphs.size() && i < at.size(); ++i) {
                Picture pic;
                pic.glyph.setRawFont(raw);
                pic.glyph.setGlyphIndexes({glyphs[i]});
                pic.glyph.setPositions({QPointF(0, 0)});
                pic.at = at[i];
                pic.scale = pictureScale(raw, glyphs[i]);
                run.pictures.append(pic);
                if (i < advances.size())
                    wider.append({at[i].x(), advances[i].x() * (pic.scale - 1)});
            }
        }
        if (!wider.isEmpty()) {
            auto shift = [&](double x) {
                double d = 0;
                for (const auto &w : wider)
                    d += x > w.first + 0.01 ? w.second : 0;
                return d;
            };
            for (QGlyphRun &r : run.runs) {
                QVector<QPointF> at = r.positions();
                for (QPointF &p : at)
                    p.rx() += shift(p.x());
                r.setPositions(at);
            }
            for (Picture &pic : run.pictures)
                pic.at.rx() += shift(pic.at.x());
            for (const auto &w : wider)
                run.width += w.second;
        }
    }
    m_texts.push_front(CachedText{key, std::move(run), 0});
    m_textIndex.insert(key, m_texts.begin());
    account(m_texts.front());
    return m_texts.front().run;
}

void CanvasContext::setFillStyle(const QString &style)
{
    if (style == m_state.fillText)
        return;
    auto found = m_colours.constFind(style);
    QColor c;
    if (found != m_colours.constEnd()) {
        c = *found;
    } else {
        c = parseColour(style);
        if (m_colours.size() > 1024)
            m_colours.clear();
        m_colours.insert(style, c);
    }
    if (!c.isValid())
        return;   // a canvas ignores a colour it cannot read
    m_state.fill = c;
    m_state.fillText = style;
}

void CanvasContext::setFont(const QString &css)
{
    if (css == m_state.fontText && m_state.font)
        return;
    m_state.font = fontEntry(css);
    m_state.fontText = css;
}

void CanvasContext::setGlobalAlpha(double alpha)
{
    if (std::isfinite(alpha) && alpha >= 0 && alpha <= 1)
        m_state.alpha = alpha;
}

QString CanvasContext::textBaseline() const
{
    switch (m_state.baseline) {
    case Baseline::Top: return QStringLiteral("top");
    case Baseline::Middle: return QStringLiteral("middle");
    case Baseline::Bottom: return QStringLiteral("bottom");
    case Baseline::Alphabetic: break;
    }
    return QStringLiteral("alphabetic");
}

void CanvasContext::setTextBaseline(const QString &baseline)
{
    if (baseline == QLatin1String("middle"))
        m_state.baseline = Baseline::Middle;
    else if (baseline == QLatin1String("top"))
        m_state.baseline = Baseline::Top;
    else if (baseline == QLatin1String("bottom"))
        m_state.baseline = Baseline::Bottom;
    else if (baseline == QLatin1String("alphabetic"))
        m_state.baseline = Baseline::Alphabetic;
}

QString CanvasContext::textAlign() const
{
    switch (m_state.align) {
    case Align::Center: return QStringLiteral("center");
    case Align::Right: return QStringLiteral("right");
    case Align::Left: break;
    }
    return QStringLiteral("left");
}

void CanvasContext::setTextAlign(const QString &align)
{
    if (align == QLatin1String("left") || align == QLatin1String("start"))
        m_state.align = Align::Left;
    else if (align == QLatin1String("center"))
        m_state.align = Align::Center;
    else if (align == QLatin1String("right") || align == QLatin1String("end"))
        m_state.align = Align::Right;
}

void CanvasContext::save() { m_stack.append(m_state); }

void CanvasContext::restore()
{
    if (!m_stack.isEmpty())
        m_state = m_stack.takeLast();
}

void CanvasContext::translate(double x, double y)
{
    if (std::isfinite(x) && std::isfinite(y))
        m_state.transform.translate(x, y);
}

void CanvasContext::rotate(double angle)
{
    if (std::isfinite(angle))
        m_state.transform.rotateRadians(angle);
}

void CanvasContext::scale(double x, double y)
{
    if (std::isfinite(x) && std::isfinite(y))
        m_state.transform.scale(x, y);
}

void CanvasContext::beginPath() { m_path = QPainterPath(); }

void CanvasContext::rect(double x, double y, double w, double h)
{
    if (!std::isfinite(x + y + w + h))
        return;
    m_path.addPolygon(m_state.transform.map(QPolygonF(QRectF(x, y, w, h))));
    m_path.closeSubpath();
}

void CanvasContext::clip()
{
    m_state.clip = m_state.clipId ? m_state.clip.intersected(m_path) : m_path;
    m_state.clipId = ++m_clipSerial;
}

bool CanvasContext::ready()
{
    if (!m_painter || !m_painter->isActive())
        return false;
    if (m_state.clipId != m_appliedClip) {
        // The painter's own clip from begin(), narrowed by the script's.
        m_painter->setWorldTransform(m_base);
        if (m_baseClipped)
            m_painter->setClipPath(m_baseClip);
        else
            m_painter->setClipping(false);
        if (m_state.clipId)
            m_painter->setClipPath(m_state.clip, m_baseClipped ? Qt::IntersectClip : Qt::ReplaceClip);
        m_appliedClip = m_state.clipId;
    }
    m_painter->setWorldTransform(m_state.transform * m_base);
    m_painter->setOpacity(m_state.alpha);
    return true;
}

void CanvasContext::fillRect(double x, double y, double w, double h)
{
    if (!std::isfinite(x + y + w + h) || !ready())
        return;
    m_painter->fillRect(QRectF(x, y, w, h).normalized(), m_state.fill);
}

void CanvasContext::clearRect(double x, double y, double w, double h)
{
    if (!std::isfinite(x + y + w + h) || !ready())
        return;
    // Transparent black, whatever globalAlpha says, inside the clip.
    m_painter->setOpacity(1);
    m_painter->setCompositionMode(QPainter::CompositionMode_Clear);
    m_painter->fillRect(QRectF(x, y, w, h).normalized(), Qt::transparent);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QTransform CanvasContext::outlineFont(const QRawFont &raw, QRawFont *font)
{
    // Qt takes a glyph's outline from the face the font engines of every size
    // share, and that face keeps the last sub-pixel translation a glyph image
    // was drawn at: outlines taken after it come out a 64th of a pixel apart
    // here and there, so that a frame would depend on what the thread drew
    // before it. The outlines are taken from a copy of the face's outline
    // tables instead, loaded once at its own units per em (so its outlines are
    // the font's own numbers) and never used to draw glyph images.
    const QString face = raw.familyName() + QLatin1Char('/') + raw.styleName() + QLatin1Char('/')
        + QString::number(raw.weight()) + QLatin1Char('/') + QString::number(int(raw.style()));
    auto found = m_outlineFonts.constFind(face);
    if (found == m_outlineFonts.constEnd()) {
        if (m_outlineFonts.size() >= kMaxOutlineFonts)
            m_outlineFonts.clear();
        QRawFont own;
        const QByteArray head = raw.fontTable("head");
        if (!synthesized(raw) && head.size() >= 20) {
            const int unitsPerEm = tableNumber<quint16>(head, 18);
            const QByteArray data = outlineFontOf(raw);
            if (unitsPerEm > 0 && !data.isEmpty())
                own.loadFromData(data, unitsPerEm, QFont::PreferNoHinting);
        }
        found = m_outlineFonts.insert(face, own);
    }
    if (!found->isValid()) {
        *font = raw;
        return QTransform();
    }
    *font = *found;
    const double scale = raw.pixelSize() / found->pixelSize();
    return QTransform::fromScale(scale, scale);
}

void CanvasContext::fillText(const QString &text, double x, double y)
{
    if (!std::isfinite(x + y) || text.isEmpty() || !ready())
        return;
    FontEntry *font = m_state.font.get();
    TextRun &run = textRun(m_state.fontText, font, text);
    if (m_state.align == Align::Center)
        x -= run.width / 2;
    else if (m_state.align == Align::Right)
        x -= run.width;
    switch (m_state.baseline) {
    case Baseline::Middle: y += font->middle; break;
    case Baseline::Top: y += font->top; break;
    case Baseline::Bottom: y -= font->bottom; break;
    case Baseline::Alphabetic: break;
    }
    const QString key = m_state.fontText + QChar(0) + text;
    if (m_painter->worldTransform().type() <= QTransform::TxTranslate) {
        // Upright text: the font engine's cached glyph images.
        m_painter->setPen(m_state.fill);
        for (const QGlyphRun &r : run.runs)
            m_painter->drawGlyphRun(QPointF(x, y), r);
        m_painter->setPen(Qt::NoPen);
        if (!run.pictures.isEmpty()) {
            m_painter->translate(x, y);
            drawPictures(run, key);
        }
        return;
    }
    // Turned or scaled text: the glyphs' outlines, kept with the text, filled
    // (a glyph image for every new angle or scale would cost far more).
    if (!run.outlined) {
        for (const QGlyphRun &r : run.runs) {
            QRawFont font;
            const QTransform toRun = outlineFont(r.rawFont(), &font);
            const QVector<quint32> glyphs = r.glyphIndexes();
            const QVector<QPointF> at = r.positions();
            for (int i = 0; i < glyphs.size() && i < at.size(); ++i)
                run.outline.addPath(toRun.map(font.pathForGlyph(glyphs[i])).translated(at[i]));
        }
        run.outlined = true;
        account(*m_textIndex.value(key));
    }
    m_painter->translate(x, y);
    m_painter->fillPath(run.outline, m_state.fill);
    drawPictures(run, key);
}

// The text's pictures, its origin at the painter's (0, 0): each glyph drawn
// upright once into an image, the image then drawn at the browser's size in
// whatever way the painter is turned or scaled.
void CanvasContext::drawPictures(TextRun &run, const QString &key)
{
    if (run.pictures.isEmpty())
        return;
    bool made = false;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (Picture &pic : run.pictures) {
        if (pic.image.isNull()) {
            const QRectF box = pic.glyph.rawFont().boundingRect(pic.glyph.glyphIndexes().value(0));
            const QSize size(qMax(1, int(std::ceil(box.width())) + 2), qMax(1, int(std::ceil(box.height())) + 2));
            pic.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            pic.image.fill(Qt::transparent);
            QPainter p(&pic.image);
            p.drawGlyphRun(QPointF(1 - box.left(), 1 - box.top()), pic.glyph);
            p.end();
            pic.imageAt = box.topLeft() - QPointF(1, 1);
            made = true;
        }
        const QRectF target(pic.at + pic.imageAt * pic.scale, QSizeF(pic.image.size()) * pic.scale);
        m_painter->drawImage(target, pic.image);
    }
    if (made)
        account(*m_textIndex.value(key));
}

QVariantMap CanvasContext::measureText(const QString &text)
{
    return {{QStringLiteral("width"), textRun(m_state.fontText, m_state.font.get(), text).width}};
}

} // namespace tarvo
