// Transparent exports, read back by decoders of their own: the animated PNG
// and the videos by the ffmpeg program (the WebM through libvpx's VP9
// decoder, the one that reads its alpha), the WebP by libwebp's animation
// decoder, the GIF by ffmpeg too. Over a table of looks (light on dark, dark
// on light, a saturated pair, bold italic, large) the engine draws each
// effect without its background, and every file must show what it drew: the
// corners transparent, the inside of the letters opaque, the anti-aliased
// edges partly transparent (a GIF's opaque or transparent only, its edges
// blended against the matte) and, where they are, still of the text's colour
// (no darkening from transparent black mixed in). ffmpeg tells the videos'
// pixel formats (the WebM's as libvpx's decoder gives them) and ffprobe the
// marks of their containers; an MP4 refuses transparency with a message
// naming the formats that keep it.
#include "../support/varied_looks.h"
#include "../support/webp_frames.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "export/gif_encoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The looks: the first five of the table (dark on light, light on dark, red
// on blue, bold italic, large).
constexpr int kLooks = 5;
// An effect whose text stands whole inside the applet at these moments, the
// corners left empty; its text at 48 pixels, so that the letters of every
// look have insides of more than a pixel's width.
const char kEffect[] = "Ricochet";
const char kFontSize[] = "48";
constexpr int kFps = 10;
constexpr double kSeconds = 0.5;

struct Decoded {
    QString error;
    QList<QImage> frames; // RGBA8888, alpha not multiplied in
};

Decoded decodeByFfmpeg(const QString &path, QSize size, const QStringList &inputOptions)
{
    Decoded out;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + inputOptions
                     + QStringList{QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                   QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        out.error = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return out;
    }
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 4;
    if (frameBytes <= 0 || bytes.size() % frameBytes != 0) {
        out.error = QStringLiteral("ffmpeg gave %1 bytes, not whole frames of %2 x %3")
                        .arg(bytes.size())
                        .arg(size.width())
                        .arg(size.height());
        return out;
    }
    for (qsizetype at = 0; at < bytes.size(); at += frameBytes) {
        out.frames << QImage(reinterpret_cast<const uchar *>(bytes.constData() + at), size.width(), size.height(),
                             QImage::Format_RGBA8888)
                          .copy();
    }
    return out;
}

Decoded decodeWebP(const QString &path)
{
    const WebPFrames read = readWebPFrames(path, QImage::Format_RGBA8888);
    Decoded out;
    out.error = read.error;
    out.frames = read.frames;
    return out;
}

// How a format keeps alpha, and how near its decoded pixels must come to
// the drawn ones: alpha (0-255) and each channel of a colour.
struct AlphaFormat {
    const char *name;
    const char *suffix;
    bool lossless;       // WebP only
    bool oneBit;         // GIF
    int alphaTolerance;  // at the edges and inside
    int colourTolerance; // where alpha is at least half
    QStringList decoderOptions;
};

QList<AlphaFormat> alphaFormats()
{
    return {
        // Measured over the looks: lossy WebP colours off by 5 at most, the
        // WebM's alpha by 10 and colours by 15, the MOV's by 1, the GIF's
        // palette by 11; a dark fringe would be off by a hundred and more.
        {"animated PNG", "png", false, false, 0, 0, {}},
        {"WebP lossless", "webp", true, false, 0, 0, {}},
        {"WebP", "webp", false, false, 0, 16, {}},
        {"WebM", "webm", false, false, 24, 32, {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9")}},
        {"MOV", "mov", false, false, 2, 4, {}},
        {"GIF", "gif", false, true, 0, 16, {}},
    };
}

// The look's scene without its background, the text at kFontSize.
EffectScene alphaScene(const Look &look)
{
    EffectScene scene = lookScene(look, QString::fromLatin1(kEffect));
    for (auto &pair : scene.params) {
        if (pair.first == QLatin1String("fontsize"))
            pair.second = QString::fromLatin1(kFontSize);
    }
    return withoutBackground(scene);
}

QRgb straight(const QImage &rgba, int x, int y)
{
    const uchar *p = rgba.constScanLine(y) + size_t(x) * 4;
    return qRgba(p[0], p[1], p[2], p[3]);
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether the pixel and its eight neighbours are all opaque: inside a letter.
bool inside(const QImage &drawn, int x, int y)
{
    if (x < 1 || y < 1 || x >= drawn.width() - 1 || y >= drawn.height() - 1)
        return false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (qAlpha(drawn.pixel(x + dx, y + dy)) != 255)
                return false;
        }
    }
    return true;
}

QColor rgbColour(quint32 rgb) { return QColor(QRgb(0xFF000000u | rgb)); }

} // namespace

class TestExportAlpha : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transparentFilesKeepWhatWasDrawn_data();
    void transparentFilesKeepWhatWasDrawn();
    void videosTellTheirAlpha_data();
    void videosTellTheirAlpha();
    void mp4RefusesTransparency();
    void gifMattingKeepsOneBit_data();
    void gifMattingKeepsOneBit();

private:
    QTemporaryDir m_dir;
    EffectEngine m_engine;
    // Exports the look as `suffix`, transparent; the path, or empty on a failure (said).
    QString exportLook(int look, const AlphaFormat &format, QString *error);
};

void TestExportAlpha::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_engine.isReady(), qPrintable(m_engine.errorString()));
    for (const char *program : {"ffmpeg", "ffprobe"}) {
        QProcess p;
        p.start(QString::fromLatin1(program), {QStringLiteral("-version")});
        QVERIFY2(p.waitForFinished() && p.exitCode() == 0, program);
    }
}

QString TestExportAlpha::exportLook(int look, const AlphaFormat &format, QString *error)
{
    const Look &l = variedLooks()[size_t(look)];
    const EffectScene scene = alphaScene(l);
    ExportRequest request(m_dir.filePath(QStringLiteral("%1-%2.%3")
                                             .arg(look)
                                             .arg(QString::fromLatin1(format.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                                  QString::fromLatin1(format.suffix))),
                          QSize(scene.width, scene.height), kSeconds, kFps);
    request.transparent = true;
    request.matte = rgbColour(l.bg);
    request.lossless = format.lossless;
    EffectEngine &engine = m_engine;
    const ExportResult result = exportAnimation(request, [&engine, scene](double ms) { return engine.frame(scene, ms); });
    if (!result.ok) {
        *error = result.error;
        return QString();
    }
    return request.path;
}

void TestExportAlpha::transparentFilesKeepWhatWasDrawn_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("format");
    const QList<AlphaFormat> formats = alphaFormats();
    for (int f = 0; f < formats.size(); ++f) {
        for (int look = 0; look < kLooks; ++look)
            QTest::addRow("%s, %s", formats[f].name, variedLooks()[size_t(look)].name) << look << f;
    }
}

void TestExportAlpha::transparentFilesKeepWhatWasDrawn()
{
    QFETCH(int, look);
    QFETCH(int, format);
    const AlphaFormat f = alphaFormats()[format];
    const Look &l = variedLooks()[size_t(look)];
    const EffectScene scene = alphaScene(l);
    const QSize size(scene.width, scene.height);
    QString error;
    const QString path = exportLook(look, f, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    const Decoded read = QString::fromLatin1(f.suffix) == QLatin1String("webp") ? decodeWebP(path)
                                                                                : decodeByFfmpeg(path, size, f.decoderOptions);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.frames.size(), int(std::lround(kSeconds * kFps)));

    const QRgb fg = QRgb(0xFF000000u | l.fg), matte = QRgb(0xFF000000u | l.bg);
    int worstAlpha = 0, worstColour = 0, insideCount = 0, edgeCount = 0, partly = 0;
    for (int i = 0; i < read.frames.size(); ++i) {
        const QImage drawn = m_engine.frame(scene, i * 1000.0 / kFps);
        QVERIFY(!drawn.isNull());
        const QImage &got = read.frames[i];
        QCOMPARE(got.size(), size);
        // The corners: nothing drawn there, nothing shows.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                     QPoint(size.width() - 1, size.height() - 1)}) {
            QCOMPARE(qAlpha(drawn.pixel(corner)), 0);
            QVERIFY2(qAlpha(straight(got, corner.x(), corner.y())) == 0,
                     qPrintable(QStringLiteral("frame %1: the corner at %2, %3 has alpha %4")
                                    .arg(i)
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(qAlpha(straight(got, corner.x(), corner.y())))));
        }
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = drawn.pixel(x, y);
                const QRgb have = straight(got, x, y);
                const int a = qAlpha(want), b = qAlpha(have);
                if (f.oneBit) {
                    // Opaque or transparent only; half opaque and more is kept.
                    QVERIFY2(b == 0 || b == 255, qPrintable(QStringLiteral("alpha %1 at %2, %3").arg(b).arg(x).arg(y)));
                    if (a >= 144 || a <= 112)
                        QVERIFY2((b == 255) == (a >= 144),
                                 qPrintable(QStringLiteral("drawn alpha %1, kept %2 at %3, %4").arg(a).arg(b).arg(x).arg(y)));
                    if (b == 255) {
                        // The colour blended over the matte as the edge would be.
                        const QRgb blended = QRgb(0xFF000000u | gifMatted(want, matte));
                        worstColour = std::max(worstColour, channelDistance(blended, have));
                    }
                    edgeCount += a > 0 && a < 255;
                    insideCount += inside(drawn, x, y);
                    continue;
                }
                partly += b > 0 && b < 255;
                if (inside(drawn, x, y)) {
                    ++insideCount;
                    worstAlpha = std::max(worstAlpha, 255 - b);
                    worstColour = std::max(worstColour, channelDistance(fg, have));
                } else if (a >= 64 && a <= 192) {
                    ++edgeCount;
                    worstAlpha = std::max(worstAlpha, std::abs(a - b));
                    // The edge keeps the text's colour: no black mixed in.
                    if (a >= 128)
                        worstColour = std::max(worstColour, channelDistance(fg, have));
                }
            }
        }
    }
    qDebug().noquote() << QStringLiteral("%1, %2: %3 pixels inside letters, %4 at edges; worst alpha off by %5, "
                                         "worst colour off by %6")
                              .arg(QString::fromLatin1(f.name), QString::fromLatin1(l.name))
                              .arg(insideCount)
                              .arg(edgeCount)
                              .arg(worstAlpha)
                              .arg(worstColour);
    QVERIFY2(insideCount > 0, "no letter has an inside to look at");
    QVERIFY2(edgeCount > 0, "no anti-aliased edge to look at");
    if (!f.oneBit)
        QVERIFY2(partly > 0, "no pixel of the file is partly transparent");
    QVERIFY2(worstAlpha <= f.alphaTolerance, qPrintable(QString::number(worstAlpha)));
    QVERIFY2(worstColour <= f.colourTolerance, qPrintable(QString::number(worstColour)));
}

void TestExportAlpha::videosTellTheirAlpha_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("decoder");
    QTest::addColumn<QStringList>("pixelFormats");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("alphaMode");
    QTest::newRow("WebM") << QStringLiteral("webm") << QStringList{QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9")}
                          << QStringList{QStringLiteral("yuva420p")} << QString() << QStringLiteral("1");
    QTest::newRow("MOV") << QStringLiteral("mov") << QStringList()
                         << QStringList{QStringLiteral("yuva444p10le"), QStringLiteral("yuva444p12le")}
                         << QStringLiteral("ap4h") << QString();
}

void TestExportAlpha::videosTellTheirAlpha()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, decoder);
    QFETCH(QStringList, pixelFormats);
    QFETCH(QString, tag);
    QFETCH(QString, alphaMode);
    for (int look = 0; look < kLooks; look += 2) {
        const AlphaFormat format{"probe", suffix == QLatin1String("webm") ? "webm" : "mov", false, false, 0, 0, {}};
        QString error;
        const QString path = exportLook(look, format, &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        // The pixels as the decoder that reads the alpha gives them: the
        // stream line ffmpeg prints (ffprobe here cannot be told a decoder).
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner")} + decoder
                                                   + QStringList{QStringLiteral("-i"), path});
        QVERIFY(ffmpeg.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        const QRegularExpressionMatch stream
            = QRegularExpression(QStringLiteral("Stream #0:0.*: Video: [^,]*, ([a-z0-9]+)[(,]")).match(said);
        QVERIFY2(stream.hasMatch(), qPrintable(said));
        QVERIFY2(pixelFormats.contains(stream.captured(1)), qPrintable(stream.captured(0)));
        // The container's own marks, as ffprobe reads them.
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                                QStringLiteral("-of"), QStringLiteral("json"), path});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                     .object()
                                     .value(QStringLiteral("streams"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
        if (!tag.isEmpty()) {
            QCOMPARE(info.value(QStringLiteral("codec_tag_string")).toString(), tag);
            QVERIFY2(pixelFormats.contains(info.value(QStringLiteral("pix_fmt")).toString()),
                     qPrintable(info.value(QStringLiteral("pix_fmt")).toString()));
        }
        if (!alphaMode.isEmpty()) {
            // The track's alpha mode, which the reader gives as a tag (of any case).
            QString mode;
            const QJsonObject tags = info.value(QStringLiteral("tags")).toObject();
            for (auto it = tags.begin(); it != tags.end(); ++it) {
                if (it.key().compare(QLatin1String("alpha_mode"), Qt::CaseInsensitive) == 0)
                    mode = it.value().toString();
            }
            QCOMPARE(mode, alphaMode);
        }
    }
}

void TestExportAlpha::mp4RefusesTransparency()
{
    const EffectScene scene = alphaScene(variedLooks()[0]);
    ExportRequest request(m_dir.filePath(QStringLiteral("refused.mp4")), QSize(scene.width, scene.height), 1, kFps);
    request.transparent = true;
    const QString problem = exportRequestProblem(request);
    QVERIFY2(problem.contains(QLatin1String("MP4")), qPrintable(problem));
    QVERIFY2(problem.contains(QLatin1String(".webm")) && problem.contains(QLatin1String(".mov")), qPrintable(problem));
    EffectEngine &engine = m_engine;
    const ExportResult result = exportAnimation(request, [&engine, scene](double ms) { return engine.frame(scene, ms); });
    QVERIFY(!result.ok);
    QCOMPARE(result.error, problem);
    QVERIFY(!QFile::exists(request.path));
    // Opaque, the same MP4 is made.
    request.transparent = false;
    const EffectScene opaque = lookScene(variedLooks()[0], QString::fromLatin1(kEffect));
    QVERIFY(exportAnimation(request, [&engine, opaque](double ms) { return engine.frame(opaque, ms); }).ok);
    QVERIFY(QFile::exists(request.path));
}

void TestExportAlpha::gifMattingKeepsOneBit_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("matte");
    QTest::addColumn<quint32>("kept");
    QTest::newRow("opaque keeps its colour") << qRgba(200, 10, 30, 255) << qRgb(0, 0, 0) << quint32(0xC80A1E);
    QTest::newRow("transparent") << qRgba(200, 10, 30, 0) << qRgb(255, 255, 255) << kGifClear;
    QTest::newRow("under half is left out") << qRgba(255, 255, 255, 127) << qRgb(0, 0, 0) << kGifClear;
    QTest::newRow("half is kept, blended") << qRgba(255, 255, 255, 128) << qRgb(0, 0, 0) << quint32(0x808080);
    QTest::newRow("three quarters over a colour") << qRgba(0, 0, 255, 191) << qRgb(255, 0, 0) << quint32(0x4000BF);
}

void TestExportAlpha::gifMattingKeepsOneBit()
{
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, matte);
    QFETCH(quint32, kept);
    QCOMPARE(QString::number(gifMatted(pixel, matte), 16), QString::number(kept, 16));
}

QTEST_MAIN(TestExportAlpha)
#include "tst_export_alpha.moc"
