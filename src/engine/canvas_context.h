// A 2D drawing context for the effect engine's script, painting with QPainter.
// It offers the script exactly the calls and fields the engine uses (see the
// engine's head comment in tarvo-player.js): save, restore, translate, rotate,
// scale, fillRect, clearRect, beginPath, rect, clip, fillText, measureText, and fillStyle,
// font, globalAlpha, textBaseline, textAlign. Fonts, colours and laid-out texts
// are cached, so a frame costs little more than the painting itself; the laid-out
// texts (with their glyph outlines) within a budget of bytes, the least recently
// used given up first.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>
#include <QVariantMap>
#include <QVector>

#include <list>
#include <memory>

class QPainter;

namespace tarvo {

class CanvasContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fillStyle READ fillStyle WRITE setFillStyle)
    Q_PROPERTY(QString font READ font WRITE setFont)
    Q_PROPERTY(double globalAlpha READ globalAlpha WRITE setGlobalAlpha)
    Q_PROPERTY(QString textBaseline READ textBaseline WRITE setTextBaseline)
    Q_PROPERTY(QString textAlign READ textAlign WRITE setTextAlign)

public:
    CanvasContext();
    ~CanvasContext() override;

    // Drawing goes to `painter` from begin() to end(), in its coordinates as they
    // are at begin(); begin() saves the painter's state and end() restores it.
    // measureText works without a painter.
    void begin(QPainter *painter);
    void end();

    // The family a CSS family list resolves to here: the first one installed,
    // else the face the generic family stands for (the same faces a browser
    // takes on a system with fonts-liberation).
    static QString resolveFamily(const QString &cssFamilies);
    // Every installed face a CSS family list names, in its order, the family
    // resolveFamily() picks first: a character the first lacks is drawn with
    // the next that has it, as a browser goes down the list.
    static QStringList resolveFamilies(const QString &cssFamilies);
    // The text as the font engine lays it out: composed (NFC), and an emoji
    // sequence with a presentation selector before a joiner kept whole.
    static QString shapedText(const QString &text);
    // A CSS font shorthand as the engine writes it, "[italic ][bold ]<n>px <families>".
    static QFont parseFont(const QString &css);

    // The bytes the laid-out texts may take (default kDefaultTextBudget); the
    // least recently used are given up beyond it.
    static constexpr qint64 kDefaultTextBudget = 16 * 1024 * 1024;
    void setTextBudget(qint64 bytes);
    // The bytes the laid-out texts take now, and how many there are.
    qint64 textBytes() const { return m_textBytes; }
    int textCount() const { return int(m_textIndex.size()); }
    // Gives up every laid-out text (another scene needs its own).
    void forgetTexts();
    // How many glyphs of the text, laid out in the current font, no face of
    // its family list has (drawn as the missing-glyph box).
    int missingGlyphs(const QString &text);

    QString fillStyle() const { return m_state.fillText; }
    void setFillStyle(const QString &style);
    QString font() const { return m_state.fontText; }
    void setFont(const QString &css);
    double globalAlpha() const { return m_state.alpha; }
    void setGlobalAlpha(double alpha);
    QString textBaseline() const;
    void setTextBaseline(const QString &baseline);
    QString textAlign() const;
    void setTextAlign(const QString &align);

    Q_INVOKABLE void save();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void translate(double x, double y);
    Q_INVOKABLE void rotate(double angle);
    Q_INVOKABLE void scale(double x, double y);
    Q_INVOKABLE void fillRect(double x, double y, double w, double h);
    Q_INVOKABLE void clearRect(double x, double y, double w, double h);
    Q_INVOKABLE void beginPath();
    Q_INVOKABLE void rect(double x, double y, double w, double h);
    Q_INVOKABLE void clip();
    Q_INVOKABLE void fillText(const QString &text, double x, double y);
    Q_INVOKABLE QVariantMap measureText(const QString &text);

private:
    struct FontEntry;
    // A glyph of a font of pictures (colour emoji): it has no outline, and is
    // drawn as an image, at the size a browser gives it.
    struct Picture {
        QGlyphRun glyph;           // the one glyph, at (0, 0)
        QPointF at;                // its origin in the text, baseline at y = 0
        double scale = 1;          // the browser's size over the font engine's
        QImage image;              // the glyph drawn upright, made when first needed
        QPointF imageAt;           // the image's top left from the origin, at the engine's size
    };
    struct TextRun {
        QVector<QGlyphRun> runs;   // baseline at y = 0
        double width = 0;
        QPainterPath outline;      // the same glyphs as one path, made when first needed
        bool outlined = false;
        QVector<Picture> pictures;
    };
    struct CachedText {
        QString key;
        TextRun run;
        qint64 bytes = 0;
    };
    enum class Baseline { Alphabetic, Top, Middle, Bottom };
    enum class Align { Left, Center, Right };
    struct State {
        QString fillText = QStringLiteral("#000000");
        QColor fill = Qt::black;
        QString fontText;
        std::shared_ptr<FontEntry> font;
        double alpha = 1;
        Baseline baseline = Baseline::Alphabetic;
        Align align = Align::Left;
        QTransform transform;
        QPainterPath clip;         // in the painter's coordinates at begin()
        quint64 clipId = 0;        // 0: no clip of the script's own
    };

    std::shared_ptr<FontEntry> fontEntry(const QString &css);
    // The font the outlines of the raw font's glyphs are taken from (see
    // canvas_context.cpp), and what takes them to the raw font's size.
    QTransform outlineFont(const QRawFont &raw, QRawFont *font);
    TextRun &textRun(const QString &fontKey, FontEntry *font, const QString &text);
    void account(CachedText &entry);
    void drawPictures(TextRun &run, const QString &key);
    bool ready();

    QPainter *m_painter = nullptr;
    QTransform m_base;
    State m_state;
    QVector<State> m_stack;
    QHash<QString, std::shared_ptr<FontEntry>> m_fonts;
    // The faces outlines are taken from, by face; an invalid one where the
    // font engine's own outline is taken.
    static constexpr int kMaxOutlineFonts = 16;
    QHash<QString, QRawFont> m_outlineFonts;
    QHash<QString, QColor> m_colours;
    // Laid-out texts, the most recently used first.
    std::list<CachedText> m_texts;
    QHash<QString, std::list<CachedText>::iterator> m_textIndex;
    qint64 m_textBytes = 0;
    qint64 m_textBudget = kDefaultTextBudget;
    // The path being built (beginPath, rect), in the painter's coordinates at begin().
    QPainterPath m_path;
    quint64 m_clipSerial = 0;
    quint64 m_appliedClip = 0;
    bool m_baseClipped = false;
    QPainterPath m_baseClip;
};

} // namespace tarvo
