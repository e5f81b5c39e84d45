// Saving an animation as GIF, WebP, animated PNG, MP4 and WebM: every file is
// read back with a decoder of its own (giflib, libwebp's animation decoder, and
// for the others the ffprobe and ffmpeg programs) and compared with what was
// asked: frames, size, timing, looping and the pictures themselves; a failed
// or cancelled export leaves nothing behind, and a streamed file grows while
// the frames are drawn.
#include "export/animation_export.h"
#include "../support/webp_frames.h"
#include "export/gif_encoder.h"
#include "export/output_file.h"
#include "export/video_encoder.h"
#include "export/webp_encoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>
#include <webp/decode.h>

#include <cmath>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;

namespace {

const QColor kBlue(0, 0, 200);
const QColor kRed(220, 20, 20);
const QSize kSize(320, 60);
const QSize kBox(40, 30);

// Where the red box stands at `ms`: one pixel to the right every 10 ms, so
// that no two frames of any tested rate are alike.
QPoint boxAt(double ms) { return QPoint(int(ms / 10) % 160, 15); }

// A red box moving over blue, beside a red anti-aliased disc that gives the
// palette the blends of the two colours to hold.
QImage movingBox(double ms)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBlue);
    QPainter p(&image);
    p.fillRect(QRect(boxAt(ms), kBox), kRed);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(kSize.width() - 30 - std::fmod(ms / 50, 40.0), 30), 17.3, 17.3);
    return image;
}

struct Decoded {
    QString error; // empty when the file could be read
    QSize size;
    QList<int> durations; // of each frame, in the format's unit (GIF 1/100 s, WebP ms; not for video)
    QList<double> starts; // video: when each frame begins, in seconds
    double length = 0;    // video: the stream's length in seconds (the last frame's start and duration)
    double fileLength = -1; // video: the length the file's header gives, when it gives one
    QString codec;        // video: the codec's and the pixels' names
    QString pixels;
    QList<QImage> frames; // the whole picture after each frame, RGB32
    bool loopsForever = false;
};

// GIF: each frame drawn over the canvas as its disposal says.
Decoded decodeGif(const QString &path)
{
    Decoded d;
    int code = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &code);
    if (!gif) {
        d.error = QString::fromLatin1(GifErrorString(code));
        return d;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        d.error = QString::fromLatin1(GifErrorString(gif->Error));
        DGifCloseFile(gif, &code);
        return d;
    }
    d.size = QSize(gif->SWidth, gif->SHeight);
    auto rgbOf = [](const ColorMapObject *map, int index) {
        const GifColorType c = map->Colors[index];
        return qRgb(c.Red, c.Green, c.Blue);
    };
    const QRgb background = gif->SColorMap ? rgbOf(gif->SColorMap, gif->SBackGroundColor) : qRgb(0, 0, 0);
    QImage canvas(d.size, QImage::Format_RGB32);
    canvas.fill(background);
    auto isLoopBlock = [](const ExtensionBlock *blocks, int count) {
        for (int i = 0; i + 1 < count; ++i) {
            if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11
                && memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3
                && blocks[i + 1].Bytes[0] == 1)
                return blocks[i + 1].Bytes[1] == 0 && blocks[i + 1].Bytes[2] == 0;
        }
        return false;
    };
    d.loopsForever = isLoopBlock(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        d.loopsForever = d.loopsForever || isLoopBlock(image.ExtensionBlocks, image.ExtensionBlockCount);
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &control);
        d.durations << control.DelayTime;
        const GifImageDesc &desc = image.ImageDesc;
        const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        const QImage before = canvas.copy();
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index != control.TransparentColor)
                    canvas.setPixel(desc.Left + x, desc.Top + y, rgbOf(map, index));
            }
        }
        d.frames << canvas.copy();
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            QPainter(&canvas).fillRect(QRect(desc.Left, desc.Top, desc.Width, desc.Height), QColor(background));
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    DGifCloseFile(gif, &code);
    return d;
}

Decoded decodeWebP(const QString &path)
{
    const testsupport::WebPFrames w = testsupport::readWebPFrames(path);
    Decoded d;
    d.error = w.error;
    d.size = w.size;
    d.loopsForever = w.loopsForever;
    d.frames = w.frames;
    int previousEnd = 0;
    for (int end : w.ends) {
        d.durations << end - previousEnd;
        previousEnd = end;
    }
    return d;
}

// Animated PNG, MP4 and WebM: ffprobe tells the stream and each frame's time,
// ffmpeg gives the pictures.
Decoded decodeVideo(const QString &path)
{
    Decoded d;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,pix_fmt,width,height:format=duration:frame=best_effort_timestamp_time,"
                 "pkt_duration_time",
                 "-of", "json", path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        d.error = QStringLiteral("ffprobe: ") + QString::fromLocal8Bit(probe.readAllStandardError());
        return d;
    }
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject stream = info.value("streams").toArray().first().toObject();
    d.size = QSize(stream.value("width").toInt(), stream.value("height").toInt());
    d.codec = stream.value("codec_name").toString();
    d.pixels = stream.value("pix_fmt").toString();
    bool given = false;
    const double header = info.value("format").toObject().value("duration").toString().toDouble(&given);
    if (given)
        d.fileLength = header;
    for (const QJsonValue &frame : info.value("frames").toArray()) {
        d.starts << frame.toObject().value("best_effort_timestamp_time").toString().toDouble();
        d.length = d.starts.last() + frame.toObject().value("pkt_duration_time").toString().toDouble();
    }
    QProcess decoder;
    decoder.start(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-vsync", "passthrough", "-"});
    if (!decoder.waitForFinished(60000) || decoder.exitCode() != 0) {
        d.error = QStringLiteral("ffmpeg: ") + QString::fromLocal8Bit(decoder.readAllStandardError());
        return d;
    }
    const QByteArray pixels = decoder.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(d.size.width()) * d.size.height() * 3;
    for (qsizetype at = 0; frameBytes > 0 && at + frameBytes <= pixels.size(); at += frameBytes) {
        d.frames << QImage(reinterpret_cast<const uchar *>(pixels.constData() + at), d.size.width(), d.size.height(),
                           d.size.width() * 3, QImage::Format_RGB888)
                        .convertToFormat(QImage::Format_RGB32);
    }
    return d;
}

bool isVideo(const QString &path)
{
    const ExportFormat f = exportFormatOf(path);
    return f == ExportFormat::Apng || f == ExportFormat::Mp4 || f == ExportFormat::WebM;
}

Decoded decode(const QString &path)
{
    if (isVideo(path))
        return decodeVideo(path);
    return path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) ? decodeGif(path) : decodeWebP(path);
}

// Everything in the folder, hidden files too (a left-behind temporary file
// begins with a dot).
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The largest difference of any colour channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The mean difference of the colour channels over all pixels.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

// The bounding box of the pixels that are the box's red, where the box moves
// (left of the disc).
QRect redBox(const QImage &frame)
{
    QRect found;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < 200; ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::abs(c.red() - kRed.red()) <= 4 && std::abs(c.blue() - kRed.blue()) <= 4)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Pictures that try the WebP coder's corners, by name (see webpKeepsEveryPixel).
QList<QImage> pixelFixture(const QString &name)
{
    const auto flat = [](QSize size, QRgb colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    QList<QImage> frames;
    if (name == QLatin1String("noise")) {
        QRandomGenerator random(7);
        for (int i = 0; i < 3; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
            }
            frames << image;
        }
    } else if (name == QLatin1String("still noise, new colours")) {
        // Noise of more colours than a palette holds stands still while a box
        // beside it takes a new colour every two frames: each palette
        // approximates the same noise in its own way.
        QRandomGenerator random(9);
        QImage still(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < still.height(); ++y) {
            for (int x = 0; x < still.width(); ++x)
                still.setPixel(x, y, x < 32 ? 0xFF000000u | random.bounded(0x1000000u) : qRgb(0, 0, 0));
        }
        for (int i = 0; i < 6; ++i) {
            QImage image = still;
            const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
            QPainter(&image).fillRect(QRect(34 + i, 8, 20, 16), colours[i / 2]);
            frames << image;
        }
    } else if (name == QLatin1String("odd places")) {
        frames << flat(QSize(33, 17), qRgb(10, 20, 30));
        for (const QPoint &at : {QPoint(5, 3), QPoint(6, 4), QPoint(32, 16), QPoint(1, 1)}) {
            QImage image = frames.first();
            image.setPixel(at, qRgb(255, 255, 255));
            frames << image;
        }
    } else if (name == QLatin1String("one pixel")) {
        for (QRgb c : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)})
            frames << flat(QSize(1, 1), c);
    } else if (name == QLatin1String("runs longer than a copy")) {
        frames << flat(QSize(4096, 3), qRgb(1, 2, 3));
        QImage corner = frames.first();
        corner.setPixel(4095, 2, qRgb(9, 9, 9));
        frames << corner << flat(QSize(4096, 3), qRgb(250, 250, 250));
    } else if (name == QLatin1String("rare colours")) {
        // Grey i stands fib(i) times, scattered.
        std::vector<QRgb> pixels;
        for (int i = 0, a = 1, b = 1; i < 19; ++i, std::swap(a, b), b += a) {
            for (int k = 0; k < a; ++k)
                pixels.push_back(qRgb(i * 13, i * 13, i * 13));
        }
        QRandomGenerator random(3);
        for (size_t i = pixels.size() - 1; i > 0; --i)
            std::swap(pixels[i], pixels[random.bounded(quint32(i + 1))]);
        QImage image(110, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        for (size_t i = 0; i < pixels.size() && i < 110 * 100; ++i)
            image.setPixel(int(i % 110), int(i / 110), pixels[i]);
        frames << image;
        image.setPixel(0, 99, qRgb(255, 0, 255));
        frames << image;
    } else if (name == QLatin1String("rare runs")) {
        // Runs of black and white whose lengths fall in 18 classes of the
        // copies' code, the class of the longest met once, the next once,
        // then twice, 3, 5, 8 times...: a plain prefix code of them is deeper
        // than 15 bits. In an order of their own, row after row.
        const int lengths[18] = {769, 513, 385, 257, 193, 129, 97, 65, 49, 33, 25, 17, 13, 9, 7, 5, 4, 3};
        std::vector<int> runs;
        for (int i = 0, a = 1, b = 1; i < 18; ++i, std::swap(a, b), b += a) {
            for (int k = 0; k < a; ++k)
                runs.push_back(lengths[i] + 1); // a literal, then the copy
        }
        QRandomGenerator random(5);
        for (size_t i = runs.size() - 1; i > 0; --i)
            std::swap(runs[i], runs[random.bounded(quint32(i + 1))]);
        QImage image(400, 120, QImage::Format_RGB32);
        image.fill(Qt::black);
        QRgb *pixel = reinterpret_cast<QRgb *>(image.bits());
        const qsizetype count = qsizetype(image.width()) * image.height();
        qsizetype at = 0;
        for (size_t i = 0; i < runs.size() && at < count; ++i) {
            const QRgb colour = i % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int k = 0; k < runs[i] && at < count; ++k)
                pixel[at++] = colour;
        }
        frames << image;
    } else if (name == QLatin1String("moving box")) {
        for (int i = 0; i < 6; ++i)
            frames << movingBox(i * 70.0).convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// A picture in which no pixel is its left or upper neighbour (so a coder of
// copies finds none), drawn from `counts[i]` pixels of colour `colours[i]`.
QImage withoutCopies(QSize size, const std::vector<QRgb> &colours, std::vector<int> counts)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb left = x > 0 ? image.pixel(x - 1, y) : 0, up = y > 0 ? image.pixel(x, y - 1) : 0;
            int best = -1; // the colour with the most pixels left that may stand here
            for (size_t i = 0; i < colours.size(); ++i) {
                const bool allowed = !(x > 0 && colours[i] == left) && !(y > 0 && colours[i] == up);
                if (allowed && (best < 0 || counts[i] > counts[size_t(best)]))
                    best = int(i);
            }
            image.setPixel(x, y, colours[size_t(best)]);
            --counts[size_t(best)];
        }
    }
    return image;
}

// Pictures for our own lossless coder, by name (see ownCoderKeepsEveryPixel).
QImage coderFixture(const QString &name)
{
    if (name == QLatin1String("rare colours")) {
        // Colour i stands 1.8^i times: a plain prefix code of such counts
        // is as deep as there are colours, deeper than the format's 15 bits.
        std::vector<QRgb> colours;
        std::vector<int> counts;
        int total = 0;
        for (int i = 0; i < 20; ++i) {
            colours.push_back(qRgb(i * 12, i * 12 + 1, 255 - i * 12));
            counts.push_back(int(std::lround(std::pow(1.8, i))));
            total += counts.back();
        }
        const QSize size(400, (total + 399) / 400);
        counts.back() += size.width() * size.height() - total;
        return withoutCopies(size, colours, counts);
    }
    if (name == QLatin1String("noise")) {
        QRandomGenerator random(11);
        QImage image(97, 31, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
        }
        return image;
    }
    if (name == QLatin1String("transparent runs")) {
        QImage image(50, 20, QImage::Format_ARGB32);
        image.fill(0);
        for (int x = 3; x < 47; x += 5)
            image.setPixel(x, x % 20, qRgba(200, 100, 50, 255));
        return image;
    }
    if (name == QLatin1String("one colour, long")) {
        QImage image(4096, 4, QImage::Format_ARGB32);
        image.fill(qRgba(7, 8, 9, 255));
        return image;
    }
    if (name == QLatin1String("one pixel")) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(qRgba(1, 2, 3, 255));
        return image;
    }
    if (name == QLatin1String("grey strokes")) {
        // Like small text: thin anti-aliased grey strokes on white.
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1.3));
        for (int i = 0; i < 11; ++i)
            p.drawEllipse(QRectF(4 + i * 10.3, 5.5, 7.2, 12.6));
        return image;
    }
    if (name == QLatin1String("noise shifted a column a row")) {
        // Each row the row above moved one pixel: copies from above-right.
        QRandomGenerator random(5);
        std::vector<QRgb> row(131);
        for (QRgb &c : row)
            c = 0xFF000000u | random.bounded(0x1000000u);
        QImage image(97, 23, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, row[size_t(x + y)]);
        }
        return image;
    }
    if (name == QLatin1String("a block of noise again far below")) {
        // The same block of noise twice, 30 rows and 41 columns apart: a
        // copy from farther than the near places reach.
        QRandomGenerator random(9);
        QImage image(80, 50, QImage::Format_ARGB32); // small enough for the search of all earlier pixels
        image.fill(qRgba(20, 40, 60, 255));
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 23; ++x) {
                const QRgb c = 0xFF000000u | random.bounded(0x1000000u);
                image.setPixel(x + 3, y + 2, c);
                image.setPixel(x + 44, y + 32, c);
            }
        }
        return image;
    }
    if (name == QLatin1String("few colours in many places")) {
        // Over 256 colours (no table of them), most pixels one of a dozen
        // in no order a copy finds: the colour cache's case.
        QRandomGenerator random(3);
        QImage image(120, 40, QImage::Format_ARGB32);
        QRgb few[12];
        for (QRgb &c : few)
            c = 0xFF000000u | random.bounded(0x1000000u);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, y < 4 ? 0xFF000000u | random.bounded(0x1000000u) : few[random.bounded(12)]);
        }
        return image;
    }
    return QImage();
}

// Whether a VP8L picture coded without a colour table (only the subtract
// green transform) uses a colour cache: the bit after its header (the
// signature, 14 + 14 bits of size, alpha, 3 of version) and its transform.
bool usesColourCache(const std::vector<unsigned char> &chunk)
{
    const auto bit = [&chunk](int i) { return (chunk[size_t(8 + i / 8)] >> (i % 8)) & 1; };
    // Bits 40-43: a transform (1), its kind (2 bits, 2: subtract green), no more (0).
    if (chunk.size() < 14 || bit(40) != 1 || bit(41) != 0 || bit(42) != 1 || bit(43) != 0)
        return false;
    return bit(44) == 1;
}

} // namespace

class TestAnimationExport : public QObject {
    Q_OBJECT
private slots:
    void framesAndTiming_data();
    void framesAndTiming();
    void videoFramesAndTiming_data();
    void videoFramesAndTiming();
    void picturesMatchTheSource_data();
    void picturesMatchTheSource();
    void streamedWhileDrawing_data();
    void streamedWhileDrawing();
    void allocationFailureIsAMessage_data();
    void allocationFailureIsAMessage();
    void largeWebPRefusedBeforeDrawing();
    void webpBudgetWeighsWhatTheEncoderHolds_data();
    void webpBudgetWeighsWhatTheEncoderHolds();
    void estimateMeasuresTheFirstFrames();
    void noEarlierPictureHeldWhileDrawing_data();
    void noEarlierPictureHeldWhileDrawing();
    void nativeNameIsUsedAsItIs();
    void stillStretchKeepsTheLength_data();
    void stillStretchKeepsTheLength();
    void gifPaletteGroups();
    void gifGroupHeldWithinItsBytes();
    void gifFrameOfManyColours();
    void largeVideoFramesHeldFew_data();
    void largeVideoFramesHeldFew();
    void ownCoderKeepsEveryPixel_data();
    void ownCoderKeepsEveryPixel();
    void webpKeepsEveryPixel_data();
    void webpKeepsEveryPixel();
    void progressCountsEveryFrame();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void badRequestsRefused_data();
    void badRequestsRefused();
};

void TestAnimationExport::framesAndTiming_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("firstDurations");
    QTest::addColumn<int>("total"); // GIF in hundredths, WebP in milliseconds
    QTest::addColumn<int>("unit");  // units a second

    // GIF times frames in hundredths of a second: where a frame's share is no
    // whole number, the durations take turns so that the length stays exact.
    QTest::newRow("gif 5 s at 25") << "a.gif" << 5.0 << 25 << 125 << QList<int>{4, 4, 4} << 500 << 100;
    QTest::newRow("gif 1 s at 30") << "a.gif" << 1.0 << 30 << 30 << QList<int>{3, 4, 3, 3, 4, 3} << 100 << 100;
    QTest::newRow("gif 2 s at 10, upper case") << "A.GIF" << 2.0 << 10 << 20 << QList<int>{10, 10} << 200 << 100;
    QTest::newRow("gif 0.5 s at 50") << "a.gif" << 0.5 << 50 << 25 << QList<int>{2, 2, 2} << 50 << 100;
    QTest::newRow("gif 1.5 s at 7") << "a.Gif" << 1.5 << 7 << 11 << QList<int>{14, 15, 14} << 157 << 100;
    QTest::newRow("webp 5 s at 25") << "a.webp" << 5.0 << 25 << 125 << QList<int>{40, 40} << 5000 << 1000;
    QTest::newRow("webp 1 s at 30") << "a.webp" << 1.0 << 30 << 30 << QList<int>{33, 34, 33} << 1000 << 1000;
    QTest::newRow("webp 1 s at 60, upper case") << "A.WEBP" << 1.0 << 60 << 60 << QList<int>{17, 16, 17} << 1000
                                                << 1000;
    QTest::newRow("webp 2 s at 100") << "a.webp" << 2.0 << 100 << 200 << QList<int>{10, 10} << 2000 << 1000;
    QTest::newRow("webp 1.5 s at 7") << "a.webp" << 1.5 << 7 << 11 << QList<int>{143, 143, 143} << 1571 << 1000;
}

void TestAnimationExport::framesAndTiming()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);
    QFETCH(int, fps);
    QFETCH(int, frames);
    QFETCH(QList<int>, firstDurations);
    QFETCH(int, total);
    QFETCH(int, unit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QList<double> asked;
    const ExportResult result = exportAnimation({path, kSize, seconds, fps}, [&](double ms) {
        asked << ms;
        return movingBox(ms);
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!result.cancelled);
    QCOMPARE(result.error, QString());
    QCOMPARE(entries(dir.path()), QStringList{name});

    // Frame i is drawn at i * 1000 / fps milliseconds.
    QCOMPARE(asked.size(), frames);
    for (int i = 0; i < frames; ++i)
        QCOMPARE(asked[i], i * 1000.0 / fps);

    const Decoded d = decode(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.size, kSize);
    QCOMPARE(d.frames.size(), frames);
    QCOMPARE(d.durations.mid(0, firstDurations.size()), firstDurations);
    int sum = 0;
    for (int i = 0; i < frames; ++i) {
        // Each frame begins within half a unit of when it was drawn.
        QVERIFY2(std::abs(sum - double(i) * unit / fps) <= 0.5, qPrintable(QStringLiteral("frame %1").arg(i)));
        sum += d.durations[i];
    }
    QCOMPARE(sum, total);
    QVERIFY(d.loopsForever);
}

void TestAnimationExport::videoFramesAndTiming_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QSize>("stored"); // H.264 in yuv420p takes even sizes only
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("pixels");
    QTest::newRow("apng 2 s at 25") << "a.png" << kSize << 2.0 << 25 << 50 << kSize << "apng" << "rgb24";
    QTest::newRow("apng 1 s at 30, .apng") << "a.APNG" << kSize << 1.0 << 30 << 30 << kSize << "apng" << "rgb24";
    QTest::newRow("mp4 2 s at 25") << "a.mp4" << kSize << 2.0 << 25 << 50 << kSize << "h264" << "yuv420p";
    QTest::newRow("mp4 1.5 s at 7") << "a.MP4" << kSize << 1.5 << 7 << 11 << kSize << "h264" << "yuv420p";
    QTest::newRow("mp4 1 s at 60") << "a.mp4" << kSize << 1.0 << 60 << 60 << kSize << "h264" << "yuv420p";
    QTest::newRow("mp4 odd size padded") << "a.mp4" << QSize(321, 61) << 1.0 << 10 << 10 << QSize(322, 62)
                                         << "h264" << "yuv420p";
    QTest::newRow("webm 2 s at 25") << "a.webm" << kSize << 2.0 << 25 << 50 << kSize << "vp9" << "yuv420p";
    QTest::newRow("webm 1 s at 30") << "a.webm" << kSize << 1.0 << 30 << 30 << kSize << "vp9" << "yuv420p";
    QTest::newRow("webm odd size") << "a.webm" << QSize(321, 61) << 1.0 << 10 << 10 << QSize(321, 61) << "vp9"
                                   << "yuv420p";
}

// Frame i begins at i / fps seconds, to the container's time base (WebM's
// is the millisecond, the others' finer), and the last frame lasts its share.
void TestAnimationExport::videoFramesAndTiming()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(double, seconds);
    QFETCH(int, fps);
    QFETCH(int, frames);
    QFETCH(QSize, stored);
    QFETCH(QString, codec);
    QFETCH(QString, pixels);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    int drawn = 0;
    const ExportResult result = exportAnimation({path, size, seconds, fps}, [&](double ms) {
        ++drawn;
        QImage frame = movingBox(ms).scaled(size);
        return frame;
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(drawn, frames);
    QCOMPARE(entries(dir.path()), QStringList{name});
    const Decoded d = decode(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.codec, codec);
    QCOMPARE(d.pixels, pixels);
    QCOMPARE(d.size, stored);
    QCOMPARE(d.starts.size(), frames);
    QCOMPARE(d.frames.size(), frames);
    const double tick = 0.0005;
    for (int i = 0; i < frames; ++i) {
        QVERIFY2(std::abs(d.starts[i] - double(i) / fps) <= tick,
                 qPrintable(QStringLiteral("frame %1 starts at %2 s").arg(i).arg(d.starts[i])));
    }
    QVERIFY2(std::abs(d.length - double(frames) / fps) <= tick, qPrintable(QStringLiteral("%1 s").arg(d.length)));
    // The header's length, where there is one, to its millisecond.
    if (d.fileLength >= 0)
        QVERIFY2(std::abs(d.fileLength - double(frames) / fps) <= 0.001, qPrintable(QString::number(d.fileLength)));
    if (stored != size) {
        // The added column and row repeat the picture's last ones.
        const QImage &first = d.frames.first();
        for (int y : {0, 30, size.height() - 1})
            QVERIFY(std::abs(qBlue(first.pixel(size.width(), y)) - qBlue(first.pixel(size.width() - 1, y))) <= 8);
    }
    if (name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive)) {
        // The index stands before the frames, so playing starts at once.
        const QByteArray bytes = contents(path);
        QVERIFY(bytes.indexOf("moov") >= 0);
        QVERIFY(bytes.indexOf("moov") < bytes.indexOf("mdat"));
    }
    if (codec == QLatin1String("apng")) {
        // Loops for ever: the animation control chunk's play count is 0.
        const QByteArray bytes = contents(path);
        const qsizetype at = bytes.indexOf("acTL");
        QVERIFY(at > 0);
        QCOMPARE(bytes.mid(at + 8, 4), QByteArray(4, '\0'));
    }
}

void TestAnimationExport::picturesMatchTheSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("largest"); // the largest channel difference allowed; -1: not checked
    QTest::addColumn<double>("mean"); // the mean channel difference allowed
    // The GIF's palette, and the lossy WebP's, hold the two colours exactly
    // and the blends of the disc's edge within a few steps; lossless WebP and
    // PNG keep every pixel; the videos stay close on the whole.
    QTest::newRow("gif") << "a.gif" << false << 16 << 0.5;
    QTest::newRow("webp lossless") << "a.webp" << true << 0 << 0.0;
    QTest::newRow("webp lossy") << "a.webp" << false << 16 << 0.5;
    QTest::newRow("apng") << "a.png" << false << 0 << 0.0;
    QTest::newRow("mp4") << "a.mp4" << false << -1 << 3.0;
    QTest::newRow("webm") << "a.webm" << false << -1 << 3.0;
}

void TestAnimationExport::picturesMatchTheSource()
{
    QFETCH(QString, name);
    QFETCH(bool, lossless);
    QFETCH(int, largest);
    QFETCH(double, mean);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const int fps = 20;
    ExportRequest request{path, kSize, 2, fps};
    request.lossless = lossless;
    const ExportResult result = exportAnimation(request, movingBox);
    QVERIFY2(result.ok, qPrintable(result.error));
    const Decoded d = decode(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), 40);
    for (int i : {0, 1, 7, 23, 39}) {
        const double ms = i * 1000.0 / fps;
        if (largest >= 0) {
            QCOMPARE(redBox(d.frames[i]), QRect(boxAt(ms), kBox));
            const int difference = largestDifference(d.frames[i], movingBox(ms));
            QVERIFY2(difference <= largest,
                     qPrintable(QStringLiteral("frame %1 differs by %2").arg(i).arg(difference)));
        }
        const double difference = meanDifference(d.frames[i], movingBox(ms));
        QVERIFY2(difference <= mean,
                 qPrintable(QStringLiteral("frame %1 differs by %2 on average").arg(i).arg(difference)));
    }
}

void TestAnimationExport::streamedWhileDrawing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apng") << "a.png";
    QTest::newRow("mp4") << "a.mp4";
    QTest::newRow("webm") << "a.webm";
}

// The streamed formats write as they go: while late frames are drawn, the
// temporary file beside the target holds the frames before; the target
// appears only at the end.
void TestAnimationExport::streamedWhileDrawing()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QList<qint64> sizes;
    QStringList seen; // what the folder held at each second
    const ExportResult result = exportAnimation({path, kSize, 4, 25}, [&](double ms) {
        if (int(ms) % 1000 == 0 && ms > 0) {
            const QStringList now = entries(dir.path());
            seen << now.join(QLatin1Char('|'));
            sizes << (now.size() == 1 ? QFileInfo(dir.filePath(now.first())).size() : -1);
        }
        return movingBox(ms);
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    for (const QString &held : seen)
        QVERIFY2(held.startsWith(QLatin1Char('.') + name + QLatin1Char('.')) && !held.contains(QLatin1Char('|')),
                 qPrintable(held));
    QCOMPARE(sizes.size(), 3);
    QVERIFY2(sizes[0] > 0 && sizes[0] < sizes[1] && sizes[1] < sizes[2],
             qPrintable(QStringLiteral("%1 %2 %3").arg(sizes[0]).arg(sizes[1]).arg(sizes[2])));
    QVERIFY(QFileInfo(path).size() >= sizes[2]);
    QCOMPARE(entries(dir.path()), QStringList{name});
}

void TestAnimationExport::allocationFailureIsAMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("failAt"); // the frame whose drawing runs out of memory
    for (const char *suffix : {"gif", "webp", "png", "mp4", "webm"}) {
        QTest::addRow("%s, first frame", suffix) << QStringLiteral("a.") + suffix << 0;
        QTest::addRow("%s, later frame", suffix) << QStringLiteral("a.") + suffix << 17;
    }
}

// An allocation that fails in the middle of an export (here the frame
// source's) ends it with a message; nothing is left behind, an older file
// stays as it was.
void TestAnimationExport::allocationFailureIsAMessage()
{
    QFETCH(QString, name);
    QFETCH(int, failAt);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const QByteArray old = "an older file";
    QVERIFY(writeFile(path, old));
    int drawn = 0;
    const ExportResult result = exportAnimation({path, kSize, 1, 25}, [&](double ms) {
        if (drawn++ == failAt)
            throw std::bad_alloc();
        return movingBox(ms);
    });
    QVERIFY(!result.ok);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.error,
             QStringLiteral("The animation could not be made: not enough memory to export this. Nothing was saved."));
    QCOMPARE(entries(dir.path()), QStringList{name});
    QCOMPARE(contents(path), old);
}

// A WebP whose encoder would hold more than the budget is refused after its
// first frames are measured, before the rest are drawn; the streamed formats
// take the same request.
void TestAnimationExport::largeWebPRefusedBeforeDrawing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Noise does not compress: 1024 x 1024, 30 s at 25 frames a second.
    const QSize size(1024, 1024);
    QImage noise(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    int drawn = 0;
    const auto frames = [&](double ms) {
        ++drawn;
        // Each frame the noise moves on by a row and a column.
        const int step = int(ms / 40) % 64;
        return noise.copy(step, step, size.width() - 64, size.height() - 64).scaled(size);
    };
    const ExportRequest request{dir.filePath("big.webp"), size, 30, 25};
    QVERIFY(exportIsLarge(request));
    QElapsedTimer timer;
    timer.start();
    const ExportResult result = exportAnimation(request, frames);
    qInfo("refused after %lld ms, %d frames drawn", timer.elapsed(), drawn);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QLatin1String("A WebP file of this animation would need about ")),
             qPrintable(result.error));
    QVERIFY(result.error.contains(QLatin1String("more than the 512 MB allowed")));
    QVERIFY(drawn <= 3);
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestAnimationExport::webpBudgetWeighsWhatTheEncoderHolds_data()
{
    QTest::addColumn<bool>("everywhere"); // every frame changes everywhere, or in a small box
    QTest::addColumn<bool>("fits");
    // 640 x 640, ten frames, a budget of 16 MB. A small box moving: every
    // coded frame small and few pixels waiting for the palette, about 12 MB in
    // all (counted as whole frames waiting and the file twice, 28 MB).
    QTest::newRow("a box moving: made") << false << true;
    // Noise moving: each frame waits whole and codes to most of its pixels.
    QTest::newRow("noise moving: refused") << true << false;
}

// The WebP budget weighs what the encoder holds: the coded frames once, the
// changed rectangles waiting for their palette, its pictures. An export within
// it is made (and reads back), one above it is refused before its frames are drawn.
void TestAnimationExport::webpBudgetWeighsWhatTheEncoderHolds()
{
    QFETCH(bool, everywhere);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QSize size(640, 640);
    QImage noise(size + QSize(16, 16), QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | random.bounded(0x1000000u);
    }
    int drawn = 0;
    const auto frames = [&](double ms) {
        ++drawn;
        const int step = int(ms / 100);
        if (everywhere)
            return noise.copy(QRect(QPoint(step, step), size));
        QImage image(size, QImage::Format_RGB32);
        image.fill(kBlue);
        QPainter(&image).fillRect(QRect(QPoint(100 + 10 * step, 300), kBox), kRed);
        return image;
    };
    ExportRequest request{dir.filePath("budget.webp"), size, 1, 10};
    request.webpMemoryBudget = qint64(16) << 20;
    const ExportResult result = exportAnimation(request, frames);
    if (fits) {
        QVERIFY2(result.ok, qPrintable(result.error));
        const Decoded d = decode(request.path);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.size, size);
        QCOMPARE(d.frames.size(), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY2(largestDifference(d.frames[i], frames(i * 100.0)) == 0, qPrintable(QString::number(i)));
        return;
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QLatin1String("A WebP file of this animation would need about ")),
             qPrintable(result.error));
    QVERIFY2(result.error.contains(QLatin1String("more than the 16 MB allowed")), qPrintable(result.error));
    QVERIFY(drawn <= 3);
    QCOMPARE(entries(dir.path()), QStringList());
}

// The estimate draws the first three frames and scales what they cost.
void TestAnimationExport::estimateMeasuresTheFirstFrames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<double> asked;
    const ExportRequest request{dir.filePath("e.gif"), kSize, 10, 25};
    const ExportEstimate estimate = estimateExport(request, [&](double ms) {
        asked << ms;
        return movingBox(ms);
    });
    QVERIFY(estimate.known);
    QCOMPARE(asked, (QList<double>{0, 40, 80}));
    QCOMPARE(entries(dir.path()), QStringList());
    // Against the real file: the same order of size.
    QVERIFY(exportAnimation(request, movingBox).ok);
    const qint64 real = QFileInfo(request.path).size();
    QVERIFY2(estimate.fileBytes > real / 4 && estimate.fileBytes < real * 4,
             qPrintable(QStringLiteral("estimate %1, file %2").arg(estimate.fileBytes).arg(real)));
    QVERIFY(estimate.seconds > 0);
}

void TestAnimationExport::noEarlierPictureHeldWhileDrawing_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"a.gif", "a.webp", "a.png", "a.mp4", "a.webm"})
        QTest::newRow(name) << name;
}

// While a frame is drawn, neither the estimate nor the export holds a picture
// drawn before it (each would be a whole frame more at the peak): the frame
// source counts its pictures alive, each in a buffer of its own that is freed
// with its last copy.
void TestAnimationExport::noEarlierPictureHeldWhileDrawing()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int alive = 0, calls = 0;
    QStringList held;
    const auto frames = [&](double ms) {
        ++calls;
        if (alive > 0)
            held << QStringLiteral("frame %1 drawn beside %2 earlier").arg(calls).arg(alive);
        // The picture's own buffer, which counts itself out when it is freed.
        struct Buffer {
            std::vector<uchar> bits;
            int *alive;
        };
        const QImage drawn = movingBox(ms);
        auto *buffer = new Buffer{std::vector<uchar>(drawn.constBits(), drawn.constBits() + drawn.sizeInBytes()),
                                  &alive};
        ++alive;
        return QImage(
            buffer->bits.data(), drawn.width(), drawn.height(), drawn.bytesPerLine(), drawn.format(),
            [](void *info) {
                auto *freed = static_cast<Buffer *>(info);
                --*freed->alive;
                delete freed;
            },
            buffer);
    };
    const ExportRequest request{dir.filePath(name), kSize, 1, 25};
    const ExportEstimate estimate = estimateExport(request, frames);
    QVERIFY(estimate.known);
    QCOMPARE(calls, 3);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1String("; "))));
    calls = 0;
    const ExportResult result = exportAnimation(request, frames);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(calls, 25);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1String("; "))));
}

// A name that is not text is reached by its bytes, never by a look-alike.
void TestAnimationExport::nativeNameIsUsedAsItIs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray native = QFile::encodeName(dir.path()) + "/caf\xe9.gif";
    ExportRequest request{QFile::decodeName(native), kSize, 0.2, 10};
    request.nativePath = native;
    const ExportResult result = exportAnimation(request, movingBox);
    QVERIFY2(result.ok, qPrintable(result.error));
    struct stat st;
    QCOMPARE(::stat(native.constData(), &st), 0);
    QVERIFY(st.st_size > 0);
    // Nothing else: the name is the one file of the folder.
    QCOMPARE(::unlink(native.constData()), 0);
    QCOMPARE(::rmdir(QFile::encodeName(dir.path()).constData()), 0);
}

void TestAnimationExport::stillStretchKeepsTheLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames"); // as many as the file holds
    QTest::addColumn<int>("total");
    // A GIF keeps a frame where nothing changed (one pixel of it); WebP's
    // encoder lengthens the frame before instead. Either way the length holds.
    QTest::newRow("gif") << "a.gif" << 20 << 200;
    QTest::newRow("webp") << "a.webp" << 11 << 2000;
}

// The box stands still for the first second, then moves.
void TestAnimationExport::stillStretchKeepsTheLength()
{
    QFETCH(QString, name);
    QFETCH(int, frames);
    QFETCH(int, total);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    ExportRequest request{path, kSize, 2, 10};
    request.lossless = true; // the pictures compared exactly
    const ExportResult result
        = exportAnimation(request, [](double ms) { return movingBox(ms < 1000 ? 0 : ms); });
    QVERIFY2(result.ok, qPrintable(result.error));
    const Decoded d = decode(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), frames);
    int sum = 0;
    for (int duration : d.durations)
        sum += duration;
    QCOMPARE(sum, total);
    QVERIFY(largestDifference(d.frames.first(), movingBox(0)) <= 16);
    QCOMPARE(redBox(d.frames.last()), QRect(boxAt(1900), kBox));
}

// A long GIF shares a palette among groups of frames: each group after the
// first brings its own, and every frame keeps its colours.
void TestAnimationExport::gifPaletteGroups()
{
    const QList<QPair<QColor, QColor>> colours = {{Qt::red, Qt::blue},       {Qt::red, Qt::blue},
                                                  {Qt::green, Qt::yellow},   {Qt::green, Qt::yellow},
                                                  {Qt::magenta, Qt::white},  {QColor(10, 20, 30), Qt::cyan},
                                                  {QColor(10, 20, 30), Qt::cyan}};
    QList<QImage> frames;
    for (int i = 0; i < colours.size(); ++i) {
        QImage frame(kSize, QImage::Format_RGB32);
        frame.fill(colours[i].second);
        QPainter(&frame).fillRect(QRect(boxAt(i * 50.0), kBox), colours[i].first);
        frames << frame;
    }
    GifOptions options;
    options.framesPerPalette = 2;
    MemorySink sink;
    GifEncoder encoder(kSize, sink, options);
    for (const QImage &frame : frames)
        QVERIFY(encoder.addFrame(frame.convertToFormat(QImage::Format_RGBX8888), 5));
    QVERIFY2(encoder.finish(), qPrintable(encoder.error()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("groups.gif"), sink.bytes()));
    const Decoded d = decodeGif(dir.filePath("groups.gif"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), frames.size());
    QCOMPARE(d.durations, QList<int>(frames.size(), 5));
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(largestDifference(d.frames[i], frames[i]) == 0, qPrintable(QStringLiteral("frame %1").arg(i)));
}

// At 2048 x 2048 the frames waiting for their palette never take more than
// the group's bytes (RGBA frames would take 16 MiB each), and every frame
// comes out as it went in, across the groups' changes of palette.
void TestAnimationExport::gifGroupHeldWithinItsBytes()
{
    const QSize size(2048, 2048);
    const auto frameAt = [size](int i) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(i < 6 ? kBlue : QColor(0, 90, 40));
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(300 + 97 * i, 1000 - 41 * i), 180.5, 120.5);
        p.fillRect(QRect(1500, 64 * i, 300, 200), Qt::yellow);
        return frame;
    };
    constexpr int kFrames = 20;
    MemorySink sink;
    GifEncoder encoder(size, sink);
    for (int i = 0; i < kFrames; ++i) {
        QVERIFY2(encoder.addFrame(frameAt(i), 4), qPrintable(encoder.error()));
        QVERIFY2(encoder.heldBytes() <= kGifGroupBytes, qPrintable(QString::number(encoder.heldBytes())));
    }
    QVERIFY2(encoder.finish(), qPrintable(encoder.error()));
    QVERIFY(encoder.mostHeldBytes() > 0 && encoder.mostHeldBytes() <= kGifGroupBytes);
    QCOMPARE(encoder.heldBytes(), 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("large.gif"), sink.bytes()));
    const Decoded d = decodeGif(dir.filePath("large.gif"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // The flat colours exactly; the blended edges within the palette's reach.
        const QImage source = frameAt(i);
        QVERIFY2(meanDifference(d.frames[i], source) < 0.05, qPrintable(QStringLiteral("frame %1").arg(i)));
        for (const QPoint at : {QPoint(5, 5), QPoint(1600, 64 * i + 100), QPoint(300 + 97 * i, 1000 - 41 * i)})
            QCOMPARE(d.frames[i].pixel(at), source.pixel(at));
    }
}

// A frame of more colours than a group numbers (131,072 here) goes alone with
// its own palette; the frames before and after it keep their colours exactly.
void TestAnimationExport::gifFrameOfManyColours()
{
    const QSize size(512, 256);
    QImage many(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            many.setPixel(x, y, qRgb(x & 255, y, (x >> 8) * 200 + 20));
    }
    QList<QImage> frames;
    for (int i = 0; i < 2; ++i) {
        QImage flat(size, QImage::Format_RGB32);
        flat.fill(kBlue);
        QPainter(&flat).fillRect(QRect(40 + 100 * i, 60, 80, 50), kRed);
        frames << flat;
    }
    frames.insert(1, many);
    frames << frames[0] << many;
    MemorySink sink;
    GifEncoder encoder(size, sink);
    for (const QImage &frame : frames)
        QVERIFY2(encoder.addFrame(frame, 5), qPrintable(encoder.error()));
    QVERIFY2(encoder.finish(), qPrintable(encoder.error()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("many.gif"), sink.bytes()));
    const Decoded d = decodeGif(dir.filePath("many.gif"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        const QString which = QStringLiteral("frame %1").arg(i);
        if (frames[i] == many)
            QVERIFY2(meanDifference(d.frames[i], many) < 6, qPrintable(which));
        else
            QVERIFY2(largestDifference(d.frames[i], frames[i]) == 0, qPrintable(which));
    }
}

void TestAnimationExport::largeVideoFramesHeldFew_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("2048 x 2048") << QSize(2048, 2048);
    QTest::newRow("1024 x 1024") << QSize(1024, 1024);
    QTest::newRow("1600 x 900") << QSize(1600, 900);
}

// An H.264 encoder given large frames holds only a few pictures at a time:
// the first coded picture reaches the file by the third frame given (its
// threads, B-frames and lookahead would hold a dozen).
void TestAnimationExport::largeVideoFramesHeldFew()
{
    QFETCH(QSize, size);
    QVERIFY(qint64(size.width()) * size.height() >= kLargeFramePixels);
    MemorySink sink;
    VideoEncoder encoder(VideoKind::Mp4, size, 25, sink);
    QVERIFY2(encoder.open(), qPrintable(encoder.error()));
    const qint64 header = sink.bytes().size();
    int given = 0;
    while (sink.bytes().size() == header && given < 20) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(kBlue);
        QPainter(&frame).fillRect(QRect(40 * given, size.height() / 2, 300, 200), kRed);
        QVERIFY2(encoder.addFrame(frame, given++), qPrintable(encoder.error()));
    }
    QVERIFY2(given <= 3, qPrintable(QStringLiteral("%1 frames before the first reached the file").arg(given)));
    QVERIFY2(encoder.finish(), qPrintable(encoder.error()));
}

void TestAnimationExport::ownCoderKeepsEveryPixel_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("stride"); // extra pixels at the end of each row given to the coder
    QTest::newRow("rare colours: codes cut to 15 bits") << "rare colours" << 0;
    QTest::newRow("noise") << "noise" << 3;
    QTest::newRow("transparent runs") << "transparent runs" << 0;
    QTest::newRow("one colour, runs longer than a copy") << "one colour, long" << 0;
    QTest::newRow("1 x 1") << "one pixel" << 1;
    QTest::newRow("grey strokes") << "grey strokes" << 5;
    QTest::newRow("copies from the row above, a column on") << "noise shifted a column a row" << 2;
    QTest::newRow("a copy from far") << "a block of noise again far below" << 0;
    QTest::newRow("colours recalled by the cache") << "few colours in many places" << 1;
}

// Our own coder's picture, as the only chunk of a WebP file, read back by
// libwebp's decoder: every pixel as it was.
void TestAnimationExport::ownCoderKeepsEveryPixel()
{
    QFETCH(QString, fixture);
    QFETCH(int, stride);
    const QImage picture = coderFixture(fixture);
    QVERIFY(!picture.isNull());
    const int w = picture.width(), h = picture.height();
    std::vector<quint32> argb(size_t(w + stride) * size_t(h), 0x12345678u);
    bool alpha = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            argb[size_t(y) * size_t(w + stride) + size_t(x)] = picture.pixel(x, y);
            alpha = alpha || qAlpha(picture.pixel(x, y)) != 255;
        }
    }
    const std::vector<unsigned char> chunk = codeLosslessPicture(argb.data(), w + stride, w, h, alpha);
    if (fixture == QLatin1String("few colours in many places"))
        QVERIFY2(usesColourCache(chunk), "the picture is coded without a colour cache");
    // Noise that only a copy from its own earlier place can shorten: under
    // one and a half times the three bytes of each of its pixels seen once
    // (119 in the shifted rows, 322 in the block), where coding it twice
    // would take twice.
    const int distinctNoise = fixture.startsWith(QLatin1String("noise shifted")) ? 119
        : fixture.startsWith(QLatin1String("a block"))                         ? 322
                                                                                : 0;
    if (distinctNoise > 0)
        QVERIFY2(chunk.size() < size_t(distinctNoise) * 3 * 3 / 2,
                 qPrintable(QStringLiteral("%1 bytes for %2 pixels of noise").arg(chunk.size()).arg(distinctNoise)));
    QByteArray file("RIFF\0\0\0\0WEBP", 12);
    file.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(chunk.size()));
    const quint32 riff = quint32(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = char(riff >> (8 * i));
    int dw = 0, dh = 0;
    uint8_t *decoded = WebPDecodeBGRA(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()), &dw, &dh);
    QVERIFY2(decoded, "libwebp could not decode the picture");
    const QImage back = QImage(decoded, dw, dh, QImage::Format_ARGB32).copy();
    WebPFree(decoded);
    QCOMPARE(back.size(), picture.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (back.pixel(x, y) != picture.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(back.pixel(x, y), 8, 16)
                                     .arg(picture.pixel(x, y), 8, 16)));
        }
    }
}

void TestAnimationExport::webpKeepsEveryPixel_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("group"); // frames a palette is shared by; 0: the default
    // Without loss the library's coding competes with our own; in the
    // palette (the GIF's, so the GIF shows what to expect) ours codes every
    // frame, and a new palette every two frames colours the whole picture anew.
    QTest::newRow("moving box, a palette every two frames") << "moving box" << false << 2;
    QTest::newRow("odd places, a palette every two frames") << "odd places" << false << 2;
    QTest::newRow("still noise, a palette every two frames") << "still noise, new colours" << false << 2;
    for (bool lossless : {true, false}) {
        const char *how = lossless ? "lossless" : "palette";
        QTest::addRow("noise: more colours than any palette, %s", how) << "noise" << lossless << 0;
        QTest::addRow("one pixel changes at odd places, %s", how) << "odd places" << lossless << 0;
        QTest::addRow("1 x 1, a frame repeated, %s", how) << "one pixel" << lossless << 0;
        QTest::addRow("runs longer than a copy can be, %s", how) << "runs longer than a copy" << lossless << 0;
        QTest::addRow("rare colours, %s", how) << "rare colours" << lossless << 0;
        QTest::addRow("rare runs: codes cut to 15 bits, %s", how) << "rare runs" << lossless << 0;
        QTest::addRow("moving box, %s", how) << "moving box" << lossless << 0;
    }
}

// A WebP read back by libwebp's decoder shows every frame's pixels for as
// long as the frame lasts: without loss the very pixels, in the palette those
// of the GIF of the same frames.
void TestAnimationExport::webpKeepsEveryPixel()
{
    QFETCH(QString, fixture);
    QFETCH(bool, lossless);
    QFETCH(int, group);
    QList<QImage> frames = pixelFixture(fixture);
    QVERIFY(!frames.isEmpty());
    const QSize size = frames.first().size();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int frameMs = 100;
    if (!lossless) {
        MemorySink gifSink;
        GifOptions gifOptions;
        gifOptions.framesPerPalette = group;
        GifEncoder gif(size, gifSink, gifOptions);
        for (const QImage &frame : frames)
            QVERIFY(gif.addFrame(frame.convertToFormat(QImage::Format_RGBX8888), frameMs / 10));
        QVERIFY2(gif.finish(), qPrintable(gif.error()));
        QVERIFY(writeFile(dir.filePath("a.gif"), gifSink.bytes()));
        const Decoded expected = decodeGif(dir.filePath("a.gif"));
        QCOMPARE(expected.error, QString());
        QCOMPARE(expected.frames.size(), frames.size());
        frames = expected.frames;
    }
    WebPOptions options;
    options.lossless = lossless;
    options.framesPerPalette = group;
    WebPEncoder encoder(size, options);
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(encoder.addFrame(pixelFixture(fixture)[i].convertToFormat(QImage::Format_RGBX8888), i * frameMs),
                 qPrintable(encoder.error()));
    MemorySink sink;
    QVERIFY2(encoder.finish(int(frames.size()) * frameMs, sink), qPrintable(encoder.error()));
    QVERIFY(writeFile(dir.filePath("a.webp"), sink.bytes()));
    const Decoded d = decodeWebP(dir.filePath("a.webp"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.size, size);
    QVERIFY(d.loopsForever);
    int shown = 0; // frames of the source the decoded ones cover
    for (int k = 0; k < d.frames.size(); ++k) {
        QVERIFY2(d.durations[k] > 0 && d.durations[k] % frameMs == 0, qPrintable(QString::number(d.durations[k])));
        for (int n = d.durations[k] / frameMs; n > 0; --n, ++shown) {
            QVERIFY(shown < frames.size());
            const int difference = largestDifference(d.frames[k], frames[shown]);
            QVERIFY2(difference == 0, qPrintable(QStringLiteral("frame %1 differs by %2").arg(shown).arg(difference)));
        }
    }
    QCOMPARE(shown, frames.size());
}

void TestAnimationExport::progressCountsEveryFrame()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QPair<int, int>> calls;
    const ExportResult result = exportAnimation({dir.filePath("a.webp"), kSize, 0.5, 10}, movingBox,
                                                [&](int done, int total) {
                                                    calls << qMakePair(done, total);
                                                    return true;
                                                });
    QVERIFY(result.ok);
    QList<QPair<int, int>> expected;
    for (int i = 1; i <= 5; ++i)
        expected << qMakePair(i, 5);
    QCOMPARE(calls, expected);
}

void TestAnimationExport::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("existing file read-only") << "readonly";
    QTest::newRow("folder removed while exporting") << "removed";
    QTest::newRow("folder not writable") << "unwritable";
    QTest::newRow("frame not drawn") << "undrawn";
}

void TestAnimationExport::failuresLeaveNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("out");
    QVERIFY(QDir().mkdir(folder));
    QString path = folder + "/anim.gif";
    const QByteArray old = "an older file";
    QString expected;
    FrameSource frames = movingBox;
    if (kind == "missing") {
        path = folder + "/none/anim.gif";
        expected = QStringLiteral("The animation was not saved to %1: the folder %2 does not exist.")
                       .arg(path, folder + "/none");
    } else if (kind == "file") {
        QVERIFY(writeFile(folder + "/plain", old));
        path = folder + "/plain/anim.gif";
        expected = QStringLiteral("The animation was not saved to %1: the folder %2 does not exist.")
                       .arg(path, folder + "/plain");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
        expected = QStringLiteral("The animation was not saved to %1: Is a directory.").arg(path);
    } else if (kind == "readonly") {
        QVERIFY(writeFile(path, old));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        expected = QStringLiteral("The animation was not saved to %1: the file is read-only.").arg(path);
    } else if (kind == "removed") {
        // The folder goes while the frames are drawn: only the last write can fail.
        frames = [&](double ms) {
            if (ms > 100 && QFileInfo::exists(folder))
                QDir(folder).removeRecursively();
            return movingBox(ms);
        };
        expected = QStringLiteral("The animation was not saved to %1: No such file or directory.").arg(path);
    } else if (kind == "unwritable") {
        if (::geteuid() == 0)
            QSKIP("the superuser may write into any folder, so a folder without write permission does not "
                  "stop the write; the removed-folder row fails the write instead");
        QVERIFY(writeFile(path, old));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        // An existing file that may be written is written in place when no
        // temporary file can be made beside it; a new file cannot be made.
        path = folder + "/new.gif";
        expected = QStringLiteral("The animation was not saved to %1: Permission denied.").arg(path);
    } else if (kind == "undrawn") {
        QVERIFY(writeFile(path, old));
        frames = [](double ms) { return ms < 200 ? movingBox(ms) : QImage(); };
        expected = QStringLiteral("The animation could not be made: frame 5 could not be drawn. Nothing was saved.");
    }
    const QStringList before = entries(dir.path()) + entries(folder);
    int drawn = 0;
    QElapsedTimer timer;
    timer.start();
    const ExportResult result = exportAnimation({path, kSize, 1, 20}, [&](double ms) {
        ++drawn;
        return frames(ms);
    });
    qInfo("%s: refused after %.3f ms, %d frames drawn", qPrintable(kind), timer.nsecsElapsed() / 1e6, drawn);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY(!result.ok);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.error, expected);
    // What the write would refuse is told before any frame is drawn.
    const bool early = kind == "missing" || kind == "file" || kind == "folder" || kind == "readonly"
        || kind == "unwritable";
    if (early)
        QCOMPARE(drawn, 0);
    else
        QVERIFY(drawn > 0);
    // Nothing new: no file and no temporary file, and an older file as it was.
    QCOMPARE(entries(dir.path()) + entries(folder), kind == "removed" ? QStringList() : before);
    if (QFileInfo(folder + "/anim.gif").isFile())
        QCOMPARE(contents(folder + "/anim.gif"), old);
}

void TestAnimationExport::cancelLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::newRow("gif, new") << "a.gif" << false;
    QTest::newRow("gif over an older file") << "a.gif" << true;
    QTest::newRow("webp, new") << "a.webp" << false;
    QTest::newRow("webp over an older file") << "a.webp" << true;
    QTest::newRow("apng over an older file") << "a.png" << true;
    QTest::newRow("mp4, new") << "a.mp4" << false;
    QTest::newRow("mp4 over an older file") << "a.mp4" << true;
    QTest::newRow("webm, new") << "a.webm" << false;
}

void TestAnimationExport::cancelLeavesNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const QByteArray old = "an older file";
    if (existing)
        QVERIFY(writeFile(path, old));
    int drawn = 0;
    const ExportResult result = exportAnimation(
        {path, kSize, 2, 25},
        [&](double ms) {
            ++drawn;
            return movingBox(ms);
        },
        [](int done, int) { return done < 10; });
    QVERIFY(result.cancelled);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QString());
    QCOMPARE(drawn, 10); // no frame is drawn after the cancel
    QCOMPARE(entries(dir.path()), existing ? QStringList{name} : QStringList());
    if (existing)
        QCOMPARE(contents(path), old);
}

void TestAnimationExport::badRequestsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("message"); // %1: the path
    const QString rate = QStringLiteral("The frame rate must be between 1 and 100 frames per second.");
    const QString length = QStringLiteral("The length must be more than 0 and at most 600 seconds.");
    const QString neither = QStringLiteral("An animation can be saved as a GIF file (.gif), a WebP file (.webp), "
                                           "an animated PNG file (.png, .apng), an MP4 video (.mp4), a WebM "
                                           "video (.webm) or a MOV video (.mov); %1 is none of these.");
    QTest::newRow("bmp") << "a.bmp" << kSize << 1.0 << 25 << neither;
    QTest::newRow("mkv") << "a.mkv" << kSize << 1.0 << 25 << neither;
    QTest::newRow("no extension") << "gif" << kSize << 1.0 << 25 << neither;
    QTest::newRow("extension inside the name") << "a.gif.txt" << kSize << 1.0 << 25 << neither;
    QTest::newRow("no width") << "a.gif" << QSize(0, 60) << 1.0 << 25
                              << "The animation must be between 1 x 1 and 4096 x 4096 pixels; it is 0 x 60.";
    QTest::newRow("negative height") << "a.webp" << QSize(100, -5) << 1.0 << 25
                                     << "The animation must be between 1 x 1 and 4096 x 4096 pixels; it is 100 x -5.";
    QTest::newRow("too wide") << "a.webp" << QSize(4097, 60) << 1.0 << 25
                              << "The animation must be between 1 x 1 and 4096 x 4096 pixels; it is 4097 x 60.";
    QTest::newRow("fps 0") << "a.webp" << kSize << 1.0 << 0 << rate;
    QTest::newRow("fps negative") << "a.gif" << kSize << 1.0 << -25 << rate;
    QTest::newRow("fps 101") << "a.webp" << kSize << 1.0 << 101 << rate;
    QTest::newRow("gif fps 51") << "a.gif" << kSize << 1.0 << 51
                                << "A GIF file shows at most 50 frames per second: choose 50 or fewer, or save as "
                                   "WebP, animated PNG, MP4, WebM or MOV.";
    QTest::newRow("mp4 fps 101") << "a.mp4" << kSize << 1.0 << 101 << rate;
    QTest::newRow("webm too high") << "a.webm" << QSize(100, 4097) << 1.0 << 25
                                   << "The animation must be between 1 x 1 and 4096 x 4096 pixels; it is 100 x 4097.";
    QTest::newRow("apng 0 seconds") << "a.apng" << kSize << 0.0 << 25 << length;
    QTest::newRow("0 seconds") << "a.gif" << kSize << 0.0 << 25 << length;
    QTest::newRow("negative seconds") << "a.gif" << kSize << -1.0 << 25 << length;
    QTest::newRow("601 seconds") << "a.webp" << kSize << 601.0 << 25 << length;
    QTest::newRow("not a number") << "a.webp" << kSize << std::numeric_limits<double>::quiet_NaN() << 25 << length;
    QTest::newRow("less than a frame") << "a.gif" << kSize << 0.4 << 1
                                       << "The animation is shorter than one frame: make it longer or raise the "
                                          "frame rate.";
}

void TestAnimationExport::badRequestsRefused()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(double, seconds);
    QFETCH(int, fps);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const ExportRequest request{path, size, seconds, fps};
    if (message.contains(QLatin1String("%1")))
        message = message.arg(path);
    QCOMPARE(exportRequestProblem(request), message);
    int drawn = 0;
    const ExportResult result = exportAnimation(request, [&](double ms) {
        ++drawn;
        return movingBox(ms);
    });
    QVERIFY(!result.ok);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.error, message);
    QCOMPARE(drawn, 0);
    QCOMPARE(entries(dir.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestAnimationExport)
#include "tst_animation_export.moc"
