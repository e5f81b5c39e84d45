// The program and a browser draw the same effect at the same moment alike.
// For each effect a record with red text on blue gives the tag (as the
// program writes it) and the scene (as the program draws it); headless
// Chromium plays the tag with tarvo-player.js stopped at the same moment
// (tests/browser/engine_shots.py), and the text's bounding box, every pixel
// that is not background, must lie within a few pixels in both pictures.
// Then texts of every script (right to left, joined, combining marks, emoji
// sequences, CJK, line breaks and controls) on every effect: the same box, and
// nearly the same ink. Skipped when chromium is not installed.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"
#include "generator/player_script.h"
#include "generator/tag_builder.h"

#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

namespace {

constexpr double kMs = 1500;
constexpr int kTolerance = 4;   // pixels, each edge of the box

class NoMessages : public MessageSink {
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
};

// Texts of many scripts, each as one case on every effect.
struct Sample {
    const char *name;
    QString text;
};

const QVector<Sample> &samples()
{
    static const QVector<Sample> all{
        {"Arabic", QStringLiteral("السلام عليكم")},
        {"Hebrew", QStringLiteral("שלום עולם")},
        {"mixed", QStringLiteral("Café العربية 2026")},
        {"combining", QStringLiteral("e\u0301")},
        {"skin tone", QStringLiteral("👍🏽")},
        {"family", QStringLiteral("👨\u200D👩\u200D👧\u200D👦")},
        {"flag", QStringLiteral("🇫🇮")},
        {"emoji joined after a selector", QStringLiteral("🏳️‍🌈 ❤️‍🔥 👩🏽‍💻")},
        {"CJK", QStringLiteral("東京タワー")},
        {"astral", QStringLiteral("𝒜👍")},
        {"Devanagari", QStringLiteral("क्षत्रिय नमस्ते")},
        {"breaks", QStringLiteral("a\r\nb\tc") + QChar(0) + QStringLiteral("d\u2028e\u2029f\rg\nh\x01i")},
    };
    return all;
}

// Red on blue, 20 ms a step; the four fonts of the font box in turn, bold and
// plain, so every font list of the player meets its face here.
SettingsRecord recordOn(int effect)
{
    static const char *const fonts[] = {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"};
    SettingsRecord r;
    selectTab(r, effect);
    r.speedDisplay[effect] = QStringLiteral("20");
    r.stringCenterText = QStringLiteral("Tarvo %1").arg(QString::fromLatin1(effects()[size_t(effect)].caption));
    r.list.add(QStringLiteral("First line of the list"), 0xFFFFFF, 10);
    r.list.add(QStringLiteral("Second line"), 0xFFFFFF, 10);
    r.sampleFontName = QString::fromLatin1(fonts[effect % 4]);
    r.fontSizeBox = QStringLiteral("24");
    r.boldState = effect % 2 ? 0 : 1;
    r.line0ForeColor = 0x0000FF;       // 0x00BBGGRR: red
    r.multitextBackColor = 0xFF0000;   // blue
    return r;
}

// The box of the pixels that are not the blue ground (text, curtain), or an
// empty rectangle.
QRect inkBox(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(line[x]) > 100) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The record of recordOn with `text` as its text and its first list line.
SettingsRecord recordWith(int effect, const QString &text)
{
    SettingsRecord r = recordOn(effect);
    r.stringCenterText = text;
    r.list.emptyAll();
    r.list.add(text, 0xFFFFFF, 10);
    r.list.add(QStringLiteral("Second line"), 0xFFFFFF, 10);
    return r;
}

// How much each pixel differs from the blue ground, 0 to 255.
QVector<int> inkOf(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    QVector<int> ink(img.width() * img.height());
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            ink[y * img.width() + x] = qMax(qMax(qRed(line[x]), qGreen(line[x])), 255 - qBlue(line[x]));
    }
    return ink;
}

// How alike the ink of two pictures of one size is: of all the ink (pixels
// well off the ground) in either picture, the share that has ink of the other
// within `reach` pixels. 1 for the same shapes a pixel or two apart; isolated
// letters against joined ones, or letters in another order, score far lower.
double inkAgreement(const QImage &a, const QImage &b, int reach = 2)
{
    const int w = a.width(), h = a.height();
    const QVector<int> ia = inkOf(a), ib = inkOf(b);
    auto near = [&](const QVector<int> &ink, int x, int y) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < w && yy < h && ink[yy * w + xx] > 60)
                    return true;
            }
        return false;
    };
    int total = 0, matched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ia[y * w + x] > 120) {
                ++total;
                matched += near(ib, x, y);
            }
            if (ib[y * w + x] > 120) {
                ++total;
                matched += near(ia, x, y);
            }
        }
    return total ? double(matched) / total : 1.0;
}

QString boxText(const QRect &a, const QRect &b)
{
    return QStringLiteral("program %1,%2 to %3,%4; browser %5,%6 to %7,%8")
        .arg(a.left()).arg(a.top()).arg(a.right()).arg(a.bottom())
        .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom());
}

bool boxesAgree(const QRect &a, const QRect &b, int tolerance)
{
    return !a.isEmpty() && !b.isEmpty() && qAbs(a.left() - b.left()) <= tolerance
        && qAbs(a.right() - b.right()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance
        && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

} // namespace

class TestEngineBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameBoxAsTheBrowser_data();
    void sameBoxAsTheBrowser();
    void textsAsTheBrowser_data();
    void textsAsTheBrowser();
    void restingArabicIsTheWholeWord_data();
    void restingArabicIsTheWholeWord();
    void splitsAsTheBrowser();

private:
    QString writePage(const QString &name, SettingsRecord r);
    bool shoot(const QStringList &pages, double ms, bool still, const QString &out);

    QTemporaryDir m_dir;
    QString m_shots;
    QString m_texts;   // the texts of samples() at kTextMs
    QString m_rest;    // effects at 0 ms, their letters at rest
    QString m_still;   // the same pages' resting pictures: one fillText a line
};

namespace {
constexpr double kTextMs = 700;        // every effect shows its text then
constexpr int kTextTolerance = 5;      // pixels, each edge of the box
constexpr double kInkAgreement = 0.9;  // share of ink near ink of the other picture

// Letter-by-letter effects whose letters stand at rest, where the resting
// picture has its line: Scatter moving 0 pixels a step, Slither neither sliding
// nor waving.
SettingsRecord restingRecord(const QString &caption, const QString &text)
{
    SettingsRecord r = recordWith(effectIndex(caption), text);
    const QString zero = QStringLiteral("0");
    if (caption == QLatin1String("Scatter"))
        r.fieldText[fieldIndex(QStringLiteral("txtScatterDistScatter"))] = zero;
    if (caption == QLatin1String("Slither")) {
        r.fieldText[fieldIndex(QStringLiteral("txtHorizontalSlither"))] = zero;
        r.fieldText[fieldIndex(QStringLiteral("txtVerticalSlither"))] = zero;
    }
    return r;
}
const char *const kResting[] = {"Scatter", "Slither"};
const char *const kRestingTexts[] = {"Arabic", "mixed"};
} // namespace

QString TestEngineBrowser::writePage(const QString &name, SettingsRecord r)
{
    NoMessages none;
    const QString page = m_dir.filePath(name + QStringLiteral(".html"));
    QFile f(page);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("<!DOCTYPE html>\r\n<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY style=\"margin:0\">\r\n");
    f.write(withPlayerLine(CreateApplet(r, none)).toUtf8());
    f.write("\r\n</BODY></HTML>");
    return page;
}

bool TestEngineBrowser::shoot(const QStringList &pages, double ms, bool still, const QString &out)
{
    const QString source = qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR));
    QStringList args{source + QStringLiteral("/tests/browser/engine_shots.py"), QStringLiteral("--ms"),
                     QString::number(ms), QStringLiteral("--out"), out};
    if (still)
        args << QStringLiteral("--still");
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"), args + pages);
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning().noquote() << python.readAll();
        return false;
    }
    return true;
}

void TestEngineBrowser::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty()) {
        if (qgetenv("CI") == "true")
            QFAIL("chromium is not installed (scripts/install-deps.sh installs it)");
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    }
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(writePlayerFile(m_dir.path(), &error), qPrintable(error));
    m_shots = m_dir.filePath(QStringLiteral("shots"));
    m_rest = m_dir.filePath(QStringLiteral("rest"));
    m_still = m_dir.filePath(QStringLiteral("still"));
    QVERIFY(QDir().mkpath(m_shots) && QDir().mkpath(m_rest) && QDir().mkpath(m_still));
    QStringList pages, textPages;
    for (int i = 0; i < int(effects().size()); ++i) {
        const QString name = QString::fromLatin1(effects()[size_t(i)].classBase);
        pages << writePage(name, recordOn(i));
        for (int t = 0; t < samples().size(); ++t)
            textPages << writePage(name + QStringLiteral("-") + QString::number(t), recordWith(i, samples()[t].text));
    }
    QVERIFY(!pages.contains(QString()) && !textPages.contains(QString()));
    m_texts = m_dir.filePath(QStringLiteral("texts"));
    QVERIFY(QDir().mkpath(m_texts));
    QVERIFY2(shoot(pages, kMs, false, m_shots) && shoot(textPages, kTextMs, false, m_texts),
             "chromium did not finish");
    QStringList resting;
    for (const char *caption : kResting)
        for (const char *text : kRestingTexts) {
            const auto sample = std::find_if(samples().begin(), samples().end(),
                                             [&](const Sample &s) { return qstrcmp(s.name, text) == 0; });
            resting << writePage(QString::fromLatin1(caption) + QLatin1Char('-') + QString::fromLatin1(text),
                                 restingRecord(QString::fromLatin1(caption), sample->text));
        }
    QVERIFY2(shoot(resting, 0, false, m_rest), "chromium did not finish");
    QVERIFY2(shoot(resting, 0, true, m_still), "chromium did not finish");
}

void TestEngineBrowser::sameBoxAsTheBrowser_data()
{
    QTest::addColumn<int>("effect");
    for (int i = 0; i < int(effects().size()); ++i)
        QTest::newRow(effects()[size_t(i)].caption) << i;
}

void TestEngineBrowser::sameBoxAsTheBrowser()
{
    QFETCH(int, effect);
    const QString name = QString::fromLatin1(effects()[size_t(effect)].classBase);
    const QImage browser(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    QVERIFY2(!browser.isNull(), "no screenshot from chromium");
    EffectEngine engine;
    const QImage program = engine.frame(sceneOf(recordOn(effect)), kMs);
    QVERIFY2(!program.isNull(), qPrintable(engine.errorString()));
    QCOMPARE(program.size(), browser.size());

    const QRect a = inkBox(program), b = inkBox(browser);
    const QString boxes = boxText(a, b);
    qDebug().noquote() << boxes;
    QVERIFY2(boxesAgree(a, b, kTolerance), qPrintable(boxes));
}

void TestEngineBrowser::textsAsTheBrowser_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("sample");
    for (int i = 0; i < int(effects().size()); ++i)
        for (int t = 0; t < samples().size(); ++t)
            QTest::addRow("%s %s", effects()[size_t(i)].caption, samples()[t].name) << i << t;
}

// Each text on each effect at the same moment: the same box within a few
// pixels, and nearly the same ink (the same letters, in the same order and
// the same forms, in the same places).
void TestEngineBrowser::textsAsTheBrowser()
{
    QFETCH(int, effect);
    QFETCH(int, sample);
    const QString name = QString::fromLatin1(effects()[size_t(effect)].classBase) + QLatin1Char('-')
        + QString::number(sample);
    const QImage browser(m_texts + QLatin1Char('/') + name + QStringLiteral(".png"));
    QVERIFY2(!browser.isNull(), "no screenshot from chromium");
    EffectEngine engine;
    const QImage program = engine.frame(sceneOf(recordWith(effect, samples()[sample].text)), kTextMs);
    QVERIFY2(!program.isNull(), qPrintable(engine.errorString()));
    QCOMPARE(program.size(), browser.size());
    const QRect a = inkBox(program), b = inkBox(browser);
    const double agreement = inkAgreement(program, browser);
    const QString said = boxText(a, b) + QStringLiteral("; ink agreement %1").arg(agreement, 0, 'f', 3);
    qDebug().noquote() << said;
    if (!boxesAgree(a, b, kTextTolerance) || agreement < kInkAgreement) {
        program.save(m_dir.filePath(name + QStringLiteral("-program.png")));
        m_dir.setAutoRemove(false);
    }
    // Known: between two Devanagari words the program's font engine takes the
    // space from the Devanagari face, the browser from the first face of the
    // list, which is wider; drawn whole and scaled up to fill the applet, the
    // line comes out about 7% narrower in the program.
    QEXPECT_FAIL("Zoom Devanagari", "a space within a Devanagari line is narrower in the program", Abort);
    QVERIFY2(boxesAgree(a, b, kTextTolerance), qPrintable(said));
    QVERIFY2(agreement >= kInkAgreement, qPrintable(said));
}

void TestEngineBrowser::restingArabicIsTheWholeWord_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    for (const char *caption : kResting)
        for (const char *text : kRestingTexts)
            QTest::addRow("%s %s", caption, text) << QString::fromLatin1(caption) << QString::fromLatin1(text);
}

// Letters at rest stand as the whole line shaped at once: the program's
// picture of the effect at rest against the browser drawing each line with one
// fillText (joined forms, right to left), and the browser's own effect at rest
// against that too.
void TestEngineBrowser::restingArabicIsTheWholeWord()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    const QString name = caption + QLatin1Char('-') + text;
    const QImage whole(m_still + QLatin1Char('/') + name + QStringLiteral(".png"));
    const QImage browser(m_rest + QLatin1Char('/') + name + QStringLiteral(".png"));
    QVERIFY2(!whole.isNull() && !browser.isNull(), "no screenshot from chromium");
    const auto sample = std::find_if(samples().begin(), samples().end(),
                                     [&](const Sample &s) { return text == QLatin1String(s.name); });
    EffectEngine engine;
    const QImage program = engine.frame(sceneOf(restingRecord(caption, sample->text)), 0);
    QVERIFY2(!program.isNull(), qPrintable(engine.errorString()));
    const double againstProgram = inkAgreement(program, whole, 1), againstBrowser = inkAgreement(browser, whole, 1);
    const QString said = QStringLiteral("program %1, browser %2 against the whole line")
                             .arg(againstProgram, 0, 'f', 3).arg(againstBrowser, 0, 'f', 3);
    qDebug().noquote() << said;
    QVERIFY2(againstProgram >= 0.95 && againstBrowser >= 0.95, qPrintable(said));
}

// The engine's split into characters, in the browser and in the program, is
// the browser's own Intl.Segmenter's, for every code point where the engine's
// table changes class, in telling neighbourhoods (tests/browser/segment_check.py).
void TestEngineBrowser::splitsAsTheBrowser()
{
    const QString source = qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR));
    const QString out = m_dir.filePath(QStringLiteral("segments.json"));
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"), {source + QStringLiteral("/tests/browser/segment_check.py"),
                                             m_dir.filePath(playerFileName()), out});
    QVERIFY2(python.waitForFinished(300000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0,
             python.readAll().constData());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject result = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray texts = result.value(QStringLiteral("texts")).toArray();
    const QJsonArray segmenter = result.value(QStringLiteral("segmenter")).toArray();
    const QJsonArray inBrowser = result.value(QStringLiteral("engine")).toArray();
    QVERIFY(texts.size() > 10000);
    QCOMPARE(segmenter.size(), texts.size());
    QCOMPARE(inBrowser.size(), texts.size());

    QJSEngine js;
    QVERIFY(!js.evaluate(playerScript()).isError());
    QJSValue engine = js.globalObject().property(QStringLiteral("TarvoEngine"));
    QJSValue graphemes = engine.property(QStringLiteral("graphemes"));
    int browserDiffers = 0, programDiffers = 0;
    QString first;
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = texts[i].toString();
        const QVariantList expected = segmenter[i].toArray().toVariantList();
        const QVariantList program = graphemes.callWithInstance(engine, {text}).toVariant().toList();
        browserDiffers += inBrowser[i].toArray().toVariantList() != expected;
        programDiffers += program != expected;
        if (program != expected && first.isEmpty())
            first = QStringLiteral("%1 split as %2, not %3").arg(text, QVariant(program).toStringList().join('|'),
                                                                 QVariant(expected).toStringList().join('|'));
    }
    qDebug().noquote() << texts.size() << "texts; the engine differs in the browser" << browserDiffers
                       << "times, in the program" << programDiffers;
    QVERIFY2(browserDiffers == 0 && programDiffers == 0, qPrintable(first));
}

QTEST_MAIN(TestEngineBrowser)
#include "tst_engine_browser.moc"
