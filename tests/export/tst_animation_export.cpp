// Saving an animation as GIF and WebP: every file is read back with the
// format's own decoder (giflib, libwebp's animation decoder) and compared with
// what was asked: frames, size, timing, looping and the pictures themselves;
// and a failed or cancelled export leaves nothing behind.
#include "export/animation_export.h"
#include "export/gif_encoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>
#include <webp/demux.h>

#include <cmath>
#include <limits>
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
    QList<int> durations; // of each frame, in the format's unit (GIF 1/100 s, WebP ms)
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
    Decoded d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d.error = file.errorString();
        return d;
    }
    const QByteArray bytes = file.readAll();
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder, &info)) {
        d.error = QStringLiteral("not an animated WebP file");
        if (decoder)
            WebPAnimDecoderDelete(decoder);
        return d;
    }
    d.size = QSize(int(info.canvas_width), int(info.canvas_height));
    d.loopsForever = info.loop_count == 0;
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t *pixels = nullptr;
        int end = 0; // the decoder gives the time each frame ends
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
            d.error = QStringLiteral("frame %1 could not be decoded").arg(d.frames.size() + 1);
            break;
        }
        d.frames << QImage(pixels, d.size.width(), d.size.height(), QImage::Format_RGBA8888)
                        .convertToFormat(QImage::Format_RGB32);
        d.durations << end - previousEnd;
        previousEnd = end;
    }
    WebPAnimDecoderDelete(decoder);
    return d;
}

Decoded decode(const QString &path)
{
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

} // namespace

class TestAnimationExport : public QObject {
    Q_OBJECT
private slots:
    void framesAndTiming_data();
    void framesAndTiming();
    void picturesMatchTheSource_data();
    void picturesMatchTheSource();
    void stillStretchKeepsTheLength_data();
    void stillStretchKeepsTheLength();
    void gifPaletteGroups();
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

void TestAnimationExport::picturesMatchTheSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tolerance"); // the largest channel difference allowed
    // The GIF's palette holds the two colours exactly and the blends of the
    // disc's edge within a few steps; WebP is saved without loss.
    QTest::newRow("gif") << "a.gif" << 16;
    QTest::newRow("webp") << "a.webp" << 0;
}

void TestAnimationExport::picturesMatchTheSource()
{
    QFETCH(QString, name);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const int fps = 20;
    const ExportResult result = exportAnimation({path, kSize, 2, fps}, movingBox);
    QVERIFY2(result.ok, qPrintable(result.error));
    const Decoded d = decode(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), 40);
    for (int i : {0, 1, 7, 23, 39}) {
        const double ms = i * 1000.0 / fps;
        QCOMPARE(redBox(d.frames[i]), QRect(boxAt(ms), kBox));
        const int difference = largestDifference(d.frames[i], movingBox(ms));
        QVERIFY2(difference <= tolerance, qPrintable(QStringLiteral("frame %1 differs by %2").arg(i).arg(difference)));
    }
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
    const ExportResult result
        = exportAnimation({path, kSize, 2, 10}, [](double ms) { return movingBox(ms < 1000 ? 0 : ms); });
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
    GifEncoder encoder(kSize, options);
    for (const QImage &frame : frames)
        QVERIFY(encoder.addFrame(frame.convertToFormat(QImage::Format_RGBX8888), 5));
    QByteArray bytes;
    QVERIFY2(encoder.finish(bytes), qPrintable(encoder.error()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("groups.gif"), bytes));
    const Decoded d = decodeGif(dir.filePath("groups.gif"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.frames.size(), frames.size());
    QCOMPARE(d.durations, QList<int>(frames.size(), 5));
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(largestDifference(d.frames[i], frames[i]) == 0, qPrintable(QStringLiteral("frame %1").arg(i)));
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
    const ExportResult result = exportAnimation({path, kSize, 1, 20}, [&](double ms) {
        ++drawn;
        return frames(ms);
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY(!result.ok);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.error, expected);
    // What the write would refuse is told before any frame is drawn.
    const bool early = kind == "missing" || kind == "file" || kind == "folder" || kind == "readonly";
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
    const QString length = QStringLiteral("The length must be more than 0 and at most 60 seconds.");
    const QString neither = QStringLiteral("An animation can be saved as a GIF file (.gif) or a WebP file (.webp); "
                                           "%1 is neither.");
    QTest::newRow("png") << "a.png" << kSize << 1.0 << 25 << neither;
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
                                << "A GIF file shows at most 50 frames per second: choose 50 or fewer, or save as WebP.";
    QTest::newRow("0 seconds") << "a.gif" << kSize << 0.0 << 25 << length;
    QTest::newRow("negative seconds") << "a.gif" << kSize << -1.0 << 25 << length;
    QTest::newRow("61 seconds") << "a.webp" << kSize << 61.0 << 25 << length;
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
