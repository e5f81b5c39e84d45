// Prints how long saving a 5-second, 25-frames-a-second animation of 600 x 100
// pixels takes in each format, and how large the files are. The frames are
// red anti-aliased text moving over blue, drawn with QPainter. Beside the
// program's own settings it prints the other choices measured: a palette per
// frame instead of shared ones, a lower palette quality, and WebP lossless and
// at other palette qualities and coding methods.
//   bench_export [seconds] [fps]
#include "export/animation_export.h"
#include "export/gif_encoder.h"
#include "export/output_file.h"
#include "export/webp_encoder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

using namespace tarvo;

namespace {

const QSize kSize(600, 100);

QImage drawFrame(double ms)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 160));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(230, 20, 20));
    // Scrolls from right to left, 160 pixels a second, with a slight bob.
    const double x = 600 - std::fmod(ms * 0.16, 1000.0);
    const double y = 66 + 8 * std::sin(ms / 300.0);
    p.drawText(QPointF(x, y), QStringLiteral("Tarvo moving text"));
    return image;
}

double seconds(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

void report(const char *what, double s, qint64 bytes)
{
    std::printf("%-48s %7.3f s %9lld bytes\n", what, s, static_cast<long long>(bytes));
}

// The program's own export, file written and all.
void timeExport(const QString &path, double length, int fps)
{
    QElapsedTimer timer;
    timer.start();
    ExportRequest request{path, kSize, length, fps};
    const ExportResult result = exportAnimation(request, drawFrame);
    const double s = seconds(timer);
    if (!result.ok) {
        std::printf("%s: %s\n", qPrintable(path), qPrintable(result.error));
        return;
    }
    report(qPrintable(QStringLiteral("export to %1").arg(QFileInfo(path).suffix())), s, QFileInfo(path).size());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const double length = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int fps = argc > 2 ? std::atoi(argv[2]) : 25;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const int count = int(std::lround(length * fps));
    std::printf("%d frames of %d x %d (%.1f s at %d fps)\n", count, kSize.width(), kSize.height(), length, fps);

    QElapsedTimer timer;
    timer.start();
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(drawFrame(i * 1000.0 / fps).convertToFormat(QImage::Format_RGBX8888));
    report("drawing the frames alone", seconds(timer), 0);

    for (const char *suffix : {"gif", "webp", "png", "mp4", "webm"})
        timeExport(dir.filePath(QStringLiteral("bench.") + QLatin1String(suffix)), length, fps);

    std::printf("\nencoding alone (frames drawn already):\n");
    const auto gif = [&](const char *what, GifOptions options) {
        timer.restart();
        CountingSink sink;
        GifEncoder encoder(kSize, sink, options);
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
            ok = encoder.addFrame(frames[size_t(i)], frameStart(i + 1, fps, 100) - frameStart(i, fps, 100));
        ok = ok && encoder.finish();
        report(what, seconds(timer), ok ? sink.size() : -1);
    };
    gif("gif, one shared palette (the program's)", GifOptions{});
    GifOptions perFrame;
    perFrame.framesPerPalette = 1;
    gif("gif, a palette per frame", perFrame);
    GifOptions lower;
    lower.quality = 70;
    gif("gif, shared palette, quality 70", lower);

    const auto webp = [&](const char *what, WebPOptions options) {
        timer.restart();
        WebPEncoder encoder(kSize, options);
        CountingSink sink;
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
            ok = encoder.addFrame(frames[size_t(i)], frameStart(i, fps, 1000));
        ok = ok && encoder.finish(frameStart(count, fps, 1000), sink);
        report(what, seconds(timer), ok ? sink.size() : -1);
    };
    webp("webp palette at 95, lossless coding, method 1 (program's)", WebPOptions{});
    webp("webp palette at 70, lossless coding, method 1", WebPOptions{false, 70, 1, 25, 0});
    webp("webp palette at 95, lossless coding, method 0", WebPOptions{false, 95, 0, 25, 0});
    webp("webp palette at 95, lossless coding, method 1, effort 0", WebPOptions{false, 95, 1, 0, 0});
    webp("webp palette at 95, lossless coding, method 1, effort 10", WebPOptions{false, 95, 1, 10, 0});
    webp("webp palette at 95, lossless coding, method 4", WebPOptions{false, 95, 4, 75, 0});
    webp("webp lossless, method 1", WebPOptions{true, 95, 1, 25, 0});
    webp("webp lossless, method 4, effort 75", WebPOptions{true, 95, 4, 75, 0});
    return 0;
}
