// Export of every effect as the program makes it, side by side with the
// programs people would otherwise use. The effect engine draws one loop of
// each effect (600 x 100; a loop longer than the export's limit is cut there)
// in each look of tests/support/varied_looks.h (dark on light, light on dark,
// saturated pairs, bold and italic, small and large sizes, Arabic, CJK, a
// long list) at 25 frames a second; the program exports it to
// each format, drawing included, and the peers encode the same frames, saved
// as PNG files beforehand (not timed): ImageMagick for GIF (a shared palette
// without dithering, frames cut to their changes, as the program makes it), img2webp
// with its defaults for WebP, ffmpeg for animated PNG, MP4 (libx264 with the
// program's preset and quality) and WebM (libvpx-vp9 with the program's
// settings). Prints time (wall clock and processor) and size of each, and the
// aims: the program's whole export no slower than the peer's encoding for GIF
// and WebP, within 1.2 times for the others (judged by processor time, which
// other work on a shared machine barely changes), and its WebP no larger than
// its GIF; then the table, one line a look and effect, and each aim's worst case.
//
// Then the memory of a large streamed export: GIF, MP4, animated PNG and WebM
// of 2048 x 2048, 10 s (Zoom), each in a process of its own: its peak resident
// memory above the memory before it ("growth"), beside the file's size and
// the frame set ("set"), the pictures the format's encoder must hold at once,
// each at its own size in its own layout; "rest" is the growth beyond the set.
// The sets, counted from the encoders' picture layouts and, for how many they
// hold, from a log of their allocations at this size:
// - GIF: the palette group, its frames at two bytes a pixel (kGifGroupBytes).
// - MP4 (x264 with the large-frame options of export/video_encoder.cpp): three
//   reconstructed pictures (the reference, the B-frame's second one, the one
//   being coded), each its luma with three half-pel planes beside it and its
//   chroma, and four incoming pictures, each luma and chroma and four
//   half-size luma planes of the lookahead; every plane with x264's borders
//   (32 pixels a side, half that above and below the chroma) and row stride.
//   Per-macroblock tables are left to the rest.
// - animated PNG (FFmpeg's encoder, three bytes a pixel): the frame before,
//   the one before that and the difference being coded.
// - WebM (libvpx's VP9): the ten pictures it allocates (and zeroes), each
//   with its 160-pixel border. Its rest holds the token buffer VP9 allocates
//   for the whole frame and zeroes when it starts (772 tokens of 16 bytes a
//   16 x 16 macroblock: 193 MB at this size).
// The rest holds, beside the encoders' tables, our own frame as the engine
// draws it (four bytes a pixel) and, for the FFmpeg formats, its conversion
// into the encoder's layout (12 MB for the animated PNG, 6 MB for the
// others). Output buffers that the encoders allocate at a picture's size or
// more (x264's bitstream, the animated PNG's packets, VP9's compressed data)
// take memory only as far as they are written, and stay in the rest.
//
// With --webp-memory: the WebP export's peak memory growth beside the memory
// its estimate gives (which refuses an export above kWebPMemoryBudget), for a
// few effects, sizes and lengths, lossy and lossless.
//
// Usage: bench_engine_export [--formats gif,webp,...] [--looks NAME,...] [--no-large] [loop|seconds [effect...]]
//        (default every format, one loop of every effect, then the large export;
//        the WebP is weighed against the program's GIF even when gif is not listed)
//        bench_engine_export --large   (only the memory of the large streamed exports)
//        bench_engine_export --webp-memory   (the WebP export's memory against its estimate)
//        bench_engine_export --peak FILE SIDE SECONDS [EFFECT] [lossless]
//            (one export; prints its memory)
//        bench_engine_export --estimate FILE SIDE SECONDS [EFFECT] [lossless]
//            (the estimate of one export: its memory and file bytes)
// Files go to a temporary folder of this program's own.
#include "process_status.h"
#include "../tests/support/varied_looks.h"
#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/loop_timing.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "export/export_reasons.h"
#include "export/gif_encoder.h"
#include "generator/effect_scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace tarvo;

namespace {

constexpr int kFps = 25;

struct Peer {
    const char *suffix;
    const char *program;
    QStringList (*arguments)(const QString &frames, const QString &out, int count);
    double aim; // the program's time at most this many times the peer's
};

QStringList frameFiles(const QString &folder, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QDir(folder).filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0')));
    return files;
}

const Peer kPeers[] = {
    // ImageMagick as it makes a GIF like the program's: one palette for all
    // the frames (+remap), no dithering, each frame cut to where it changed
    // (-layers Optimize). Its plain call quantizes every frame on its own
    // with tables of 140 MB, half a second a frame of 600 x 100 here, too
    // slow for a whole loop and no fair match for a shared palette.
    {"gif", "magick",
     [](const QString &frames, const QString &out, int count) {
         return QStringList{"-delay", "4", "-loop", "0"} + frameFiles(frames, count)
             + QStringList{"+dither", "+remap", "-layers", "Optimize", out};
     },
     1.0},
    {"webp", "img2webp",
     [](const QString &frames, const QString &out, int count) {
         QStringList args{"-loop", "0", "-d", "40"};
         return args + frameFiles(frames, count) + QStringList{"-o", out};
     },
     1.0},
    {"png", "ffmpeg",
     [](const QString &frames, const QString &out, int) {
         return QStringList{"-v", "error", "-y", "-framerate", "25", "-i", frames + "/f%04d.png", "-plays", "0",
                            "-f", "apng", out};
     },
     1.2},
    {"mp4", "ffmpeg",
     [](const QString &frames, const QString &out, int) {
         return QStringList{"-v", "error", "-y", "-framerate", "25", "-i", frames + "/f%04d.png", "-c:v",
                            "libx264", "-preset", "veryfast", "-crf", "23", "-tune", "animation", "-rc-lookahead", "5", "-pix_fmt",
                            "yuv420p", "-movflags", "+faststart", out};
     },
     1.2},
    {"webm", "ffmpeg",
     [](const QString &frames, const QString &out, int) {
         return QStringList{"-v", "error", "-y", "-framerate", "25", "-i", frames + "/f%04d.png", "-c:v",
                            "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "32", "-b:v", "0",
                            "-row-mt", "1", "-lag-in-frames", "0", "-pix_fmt", "yuv420p", out};
     },
     1.2},
};

struct Figure {
    double ms = -1;    // wall-clock time
    double cpuMs = -1; // processor time, which other work on the machine barely changes
    qint64 bytes = -1;
};

// Processor time (user and system) of this process, or of its children that
// have ended, in ms.
double cpuMs(int who)
{
    struct rusage usage;
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The peer's program file. ImageMagick is called by the name of its own
// version where there is one (magick for 7, convert-im6.q16 for Debian's 6),
// so no other program named convert earlier in the search path stands in.
QString peerProgram(const Peer &peer)
{
    if (std::strcmp(peer.program, "magick") == 0) {
        for (const char *name : {"magick", "convert-im6.q16", "convert-im6", "convert"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!found.isEmpty())
                return found;
        }
    }
    return QString::fromLatin1(peer.program);
}

Figure runPeer(const Peer &peer, const QString &frames, const QString &out, int count)
{
    Figure f;
    QProcess process;
    const double cpu = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    process.start(peerProgram(peer), peer.arguments(frames, out, count));
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", peer.program, process.readAllStandardError().constData());
        return f;
    }
    f.ms = t.nsecsElapsed() / 1e6;
    f.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpu;
    f.bytes = QFileInfo(out).size();
    return f;
}

// The whole export as tarvo-code makes it: the frames at the plan's moments.
Figure runExport(EffectEngine &engine, const EffectScene &scene, const QString &path, const LoopPlan &plan)
{
    Figure f;
    ExportRequest request(path, QSize(scene.width, scene.height), plan.seconds(), kFps);
    const double scale = plan.timeScale();
    const double cpu = cpuMs(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    const ExportResult result = exportAnimation(
        request, [&engine, &scene, scale](double ms) { return engine.frame(scene, ms * scale); });
    if (!result.ok) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
        return f;
    }
    f.ms = t.nsecsElapsed() / 1e6;
    f.cpuMs = cpuMs(RUSAGE_SELF) - cpu;
    f.bytes = QFileInfo(path).size();
    return f;
}

// One export in this process (the effect's scene at side x side, WebP
// lossless when asked): the resident memory before and at its peak, or with
// `estimateOnly` the export's estimate alone (its memory and file bytes).
int peak(const QString &path, int side, double seconds, const QString &effect, bool lossless, bool estimateOnly)
{
    EffectEngine engine;
    SettingsRecord record;
    selectTab(record, effectIndex(effect));
    if (isListCaption(record.currentCaption())) {
        for (const char *line : {"Tarvo", "moving text"})
            record.list.add(QString::fromLatin1(line), 0xFFFFFF, 12);
    }
    EffectScene scene = sceneOf(record);
    scene.width = scene.height = side;
    engine.frame(scene, 0); // the engine set up before the baseline
    ExportRequest request(path, QSize(side, side), seconds, kFps);
    request.lossless = lossless;
    const FrameSource frames = [&engine, &scene](double ms) { return engine.frame(scene, ms); };
    if (estimateOnly) {
        const ExportEstimate estimate = estimateExport(request, frames);
        std::printf("%lld %lld\n", (long long)estimate.memoryBytes, (long long)estimate.fileBytes);
        return estimate.known ? 0 : 1;
    }
    const long before = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const ExportResult result = exportAnimation(request, frames);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %ld %lld %.0f %s\n", before, usage.ru_maxrss, (long long)QFileInfo(path).size(),
                t.nsecsElapsed() / 1e6, result.ok ? "ok" : qPrintable(result.error));
    return result.ok ? 0 : 1;
}

// The output of this program run with `arguments` in a process of its own;
// empty when it failed.
QList<QByteArray> childFigures(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    return child.readAllStandardOutput().trimmed().split(' ');
}

// The WebP export's memory against its estimate, for a few effects, sizes and
// lengths, each in a process of its own (MB).
void webpMemory(const QString &dir)
{
    struct Case {
        const char *effect;
        int side;
        double seconds;
        bool lossless;
    };
    const Case cases[] = {
        {"Zoom", 600, 10, false},   {"Zoom", 1024, 10, false},  {"Zoom", 1024, 30, false},
        {"Zoom", 2048, 5, false},   {"Scatter", 1024, 20, false}, {"Marquee", 1024, 20, false},
        {"Zoom", 1024, 5, true},    {"Marquee", 1024, 10, true}, {"Zoom", 2048, 3, true},
        {"Zoom", 2896, 4, false},   {"Zoom", 4096, 2, false},    {"Scatter", 2048, 10, false},
    };
    std::printf("WebP export: peak memory growth against the estimate (budget %lld MB); memory in MB\n",
                (long long)(kWebPMemoryBudget >> 20));
    std::printf("%-8s %5s %4s %-8s %9s %9s %9s %9s  %s\n", "effect", "side", "s", "kind", "estimate", "growth",
                "est/real", "file MB", "result");
    const double mb = 1 << 20;
    for (const Case &c : cases) {
        QStringList arguments{QDir(dir).filePath(QStringLiteral("m.webp")), QString::number(c.side),
                              QString::number(c.seconds), QLatin1String(c.effect)};
        if (c.lossless)
            arguments << QStringLiteral("lossless");
        const QList<QByteArray> estimate = childFigures(QStringList{"--estimate"} + arguments);
        const QList<QByteArray> real = childFigures(QStringList{"--peak"} + arguments);
        const double guess = estimate.value(0).toDouble() / mb;
        const double growth = (real.value(1).toDouble() - real.value(0).toDouble()) / 1024;
        std::printf("%-8s %5d %4.0f %-8s %9.0f %9.0f %9.2f %9.2f  %s\n", c.effect, c.side, c.seconds,
                    c.lossless ? "lossless" : "lossy", guess, real.isEmpty() ? -1.0 : growth,
                    real.isEmpty() || growth <= 0 ? 0.0 : guess / growth, real.value(2).toDouble() / mb,
                    real.isEmpty() ? "refused or failed" : real.value(4).constData());
        std::fflush(stdout);
    }
}

qint64 roundUp(qint64 value, qint64 step) { return (value + step - 1) / step * step; }

// x264's rows: 32 pixels of border on each side, 64-byte steps, never a
// multiple of 1024 bytes.
qint64 x264Stride(qint64 width)
{
    const qint64 stride = roundUp(width + 64, 64);
    return stride % 1024 ? stride : stride + 64;
}

// One of x264's reconstructed pictures of side x side (8-bit 4:2:0):
// luma and its three half-pel planes, and the chroma planes interleaved.
qint64 x264Reconstructed(int side)
{
    const qint64 mb = roundUp(side, 16), stride = x264Stride(mb);
    return 4 * stride * (mb + 64) + stride * (mb / 2 + 32);
}

// One of x264's incoming pictures: luma, chroma and four half-size luma planes.
qint64 x264Incoming(int side)
{
    const qint64 mb = roundUp(side, 16), stride = x264Stride(mb);
    return stride * (mb + 64) + stride * (mb / 2 + 32) + 4 * x264Stride(mb / 2) * (mb / 2 + 64);
}

// One of VP9's pictures: 4:2:0 with a border of 160 pixels (80 for chroma),
// rows in steps of 32 bytes.
qint64 vp9Picture(int side)
{
    const qint64 w = roundUp(side, 8), stride = roundUp(w + 320, 32);
    return stride * (w + 320) + 2 * (stride / 2) * (w / 2 + 160);
}

// The memory of each large streamed export, in files in `dir`.
void largeExports(const QString &dir)
{
    constexpr int side = 2048;
    std::printf("large streamed export, %d x %d, 10 s at %d fps (Zoom); memory in MB\n", side, side, kFps);
    const double mb = 1 << 20;
    const qint64 rgb24 = qint64(side) * side * 3;
    struct Large {
        const char *suffix;
        qint64 set;      // the frame set
        QString what;    // what it is
    };
    const auto size = [mb](qint64 bytes) { return QString::number(bytes / mb, 'f', 1); };
    const Large large[] = {
        {"gif", kGifGroupBytes, QStringLiteral("the palette group")},
        {"mp4", 3 * x264Reconstructed(side) + 4 * x264Incoming(side),
         QStringLiteral("3 reconstructed pictures of %1 + 4 incoming of %2")
             .arg(size(x264Reconstructed(side)), size(x264Incoming(side)))},
        {"png", 3 * rgb24, QStringLiteral("3 pictures of %1").arg(size(rgb24))},
        {"webm", 10 * vp9Picture(side), QStringLiteral("10 pictures of %1").arg(size(vp9Picture(side)))},
    };
    std::printf("one frame as drawn %.0f MB\n", frameBytes(QSize(side, side)) / mb);
    std::printf("%-5s %9s %9s %9s %9s %9s %10s %9s  %s\n", "fmt", "before", "peak", "growth", "set", "rest",
                "file MB", "ms", "frame set");
    for (const Large &l : large) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {"--peak", QDir(dir).filePath(QStringLiteral("large.") + QLatin1String(l.suffix)),
                     QString::number(side), "10"});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("%-5s failed: %s\n", l.suffix, child.readAllStandardOutput().constData());
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        const double before = f.value(0).toDouble() / 1024, top = f.value(1).toDouble() / 1024;
        std::printf("%-5s %9.0f %9.0f %9.0f %9.0f %9.0f %10.2f %9.0f  %s\n", l.suffix, before, top, top - before,
                    l.set / mb, top - before - l.set / mb, f.value(2).toDouble() / mb, f.value(3).toDouble(),
                    qPrintable(l.what));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc >= 5 && (std::strcmp(argv[1], "--peak") == 0 || std::strcmp(argv[1], "--estimate") == 0)) {
        QString effect = QStringLiteral("Zoom");
        bool lossless = false;
        for (int i = 5; i < argc; ++i) {
            if (std::strcmp(argv[i], "lossless") == 0)
                lossless = true;
            else
                effect = QString::fromLocal8Bit(argv[i]);
        }
        return peak(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), effect, lossless,
                    std::strcmp(argv[1], "--estimate") == 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--webp-memory") == 0) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        webpMemory(dir.path());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--large") == 0) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        largeExports(dir.path());
        return 0;
    }
    QStringList formats; // empty: every one
    QStringList lookNames; // empty: every one
    bool large = true;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (std::strcmp(argv[arg], "--no-large") == 0) {
            large = false;
        } else if (std::strcmp(argv[arg], "--formats") == 0 && arg + 1 < argc) {
            formats = QString::fromLocal8Bit(argv[++arg]).split(QLatin1Char(','));
        } else if (std::strcmp(argv[arg], "--looks") == 0 && arg + 1 < argc) {
            lookNames = QString::fromUtf8(argv[++arg]).split(QLatin1Char(','));
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[arg]);
            return 2;
        }
    }
    // 0: one loop of each effect.
    const double seconds
        = arg < argc && std::strcmp(argv[arg], "loop") != 0 ? std::max(0.2, std::atof(argv[arg])) : 0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::vector<const testsupport::Look *> looks;
    for (const testsupport::Look &look : testsupport::variedLooks()) {
        if (lookNames.isEmpty() || lookNames.contains(QString::fromUtf8(look.name)))
            looks.push_back(&look);
    }
    if (looks.empty()) {
        std::fprintf(stderr, "no such look\n");
        return 2;
    }
    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(engine.errorString()));
        return 1;
    }
    if (seconds > 0)
        std::printf("the whole loops nearest %.1f s", seconds);
    else
        std::printf("one loop");
    std::printf(" at %d fps, 600 x 100, engine frames, over %d looks; times in ms (wall clock and processor),\n"
                "sizes in bytes; the ratios of both times, the aim judged by the processor's (a machine shared with\n"
                "other work stretches the wall clock of either side at random)\n",
                kFps, int(looks.size()));
    std::printf("%-16s %-10s %-5s %9s %9s %9s %9s %9s %9s %7s %7s %s\n", "look", "effect", "fmt", "tarvo ms", "cpu",
                "bytes", "peer ms", "cpu", "bytes", "wall", "cpu", "aim");
    // The worst case of each format's time aim, and of the WebP's size against the GIF's.
    struct Worst {
        double ratio = 0;
        QString where;
        int missed = 0, cells = 0;
    };
    QMap<QString, Worst> worstTime;
    Worst worstSize;
    QStringList only;
    for (int i = arg + 1; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    // One line a cell of the table: look x effect, each format's cpu ratio and the WebP's size beside the GIF's.
    QStringList summary;
    for (const testsupport::Look *look : looks) {
        for (int e = 0; e < kEffectCount; ++e) {
            if (!only.isEmpty() && !only.contains(QString::fromLatin1(effects()[e].caption)))
                continue;
            const QString where = QStringLiteral("%1 / %2").arg(QLatin1String(look->name), QLatin1String(effects()[e].caption));
            const EffectScene scene = sceneOf(testsupport::lookRecord(*look, e));
            const LoopPlan plan = planLoops(engine.loopMs(scene), kFps, seconds, kMaxExportSeconds);
            const int count = plan.frames;
            // The drawing alone, which every export of the program includes.
            const double drawCpu = cpuMs(RUSAGE_SELF);
            for (int i = 0; i < count; ++i)
                engine.frame(scene, i * plan.frameMs);
            const double drawn = cpuMs(RUSAGE_SELF) - drawCpu;
            std::printf("%-16s %-10s %s%s; drawing alone %.1f ms of processor time\n", look->name,
                        effects()[e].caption, qPrintable(loopPlanText(plan)),
                        plan.blendFrames > 0 ? " (its end blended into the first frame)" : "", drawn);
            const QString frames = dir.filePath(QStringLiteral("frames%1").arg(e));
            QDir().mkpath(frames);
            const QStringList files = frameFiles(frames, count);
            for (int i = 0; i < count; ++i)
                engine.frame(scene, i * plan.frameMs).convertToFormat(QImage::Format_RGB32).save(files[i]);
            qint64 gifBytes = -1, webpBytes = -1;
            QString cell = QStringLiteral("%1 %2 %3").arg(QLatin1String(look->name), -16).arg(QLatin1String(effects()[e].caption), -10).arg(count, 5);
            for (const Peer &peer : kPeers) {
                const QString suffix = QString::fromLatin1(peer.suffix);
                if (!formats.isEmpty() && !formats.contains(suffix)) {
                    // The WebP's size is weighed against the program's GIF even without its peer.
                    if (suffix == QLatin1String("gif") && formats.contains(QLatin1String("webp")))
                        gifBytes = runExport(engine, scene, dir.filePath(QStringLiteral("own.gif")), plan).bytes;
                    continue;
                }
                const Figure own = runExport(engine, scene, dir.filePath(QStringLiteral("own.") + suffix), plan);
                const Figure other = runPeer(peer, frames, dir.filePath(QStringLiteral("peer.") + suffix), count);
                const double wallRatio = other.ms > 0 ? own.ms / other.ms : 0;
                const double ratio = other.cpuMs > 0 ? own.cpuMs / other.cpuMs : 0;
                const bool met = ratio > 0 && ratio <= peer.aim;
                Worst &worst = worstTime[suffix];
                ++worst.cells;
                worst.missed += met ? 0 : 1;
                if (ratio > worst.ratio || ratio <= 0) {
                    worst.ratio = ratio <= 0 ? 1e9 : ratio;
                    worst.where = where;
                }
                if (suffix == QLatin1String("gif"))
                    gifBytes = own.bytes;
                if (suffix == QLatin1String("webp"))
                    webpBytes = own.bytes;
                cell += QStringLiteral("  %1 %2 %3").arg(suffix, -4).arg(own.bytes, 8).arg(ratio, 5, 'f', 2);
                std::printf("%-16s %-10s %-5s %9.1f %9.1f %9lld %9.1f %9.1f %9lld %7.3f %7.3f %s\n", look->name,
                            effects()[e].caption, peer.suffix, own.ms, own.cpuMs, (long long)own.bytes, other.ms,
                            other.cpuMs, (long long)other.bytes, wallRatio, ratio, met ? "met" : "MISSED");
            }
            if (gifBytes >= 0 && webpBytes >= 0) {
                const double ratio = double(webpBytes) / double(gifBytes);
                ++worstSize.cells;
                worstSize.missed += webpBytes <= gifBytes ? 0 : 1;
                if (ratio > worstSize.ratio) {
                    worstSize.ratio = ratio;
                    worstSize.where = where;
                }
                cell += QStringLiteral("  webp/gif %1").arg(ratio, 5, 'f', 3);
                std::printf("%-16s %-10s webp/gif size %.3f %s\n", look->name, effects()[e].caption, ratio,
                            webpBytes <= gifBytes ? "met" : "MISSED");
            }
            summary << cell;
            QDir(frames).removeRecursively();
            std::fflush(stdout);
        }
    }
    std::printf("\nthe table: look, effect, frames, then each format's bytes and processor time against its peer's\n");
    for (const QString &line : summary)
        std::printf("%s\n", qPrintable(line));
    std::printf("\n");
    for (auto it = worstTime.cbegin(); it != worstTime.cend(); ++it) {
        std::printf("%-5s time: aim missed in %d of %d cells; worst %.3f x the peer's processor time (%s)\n",
                    qPrintable(it.key()), it->missed, it->cells, it->ratio, qPrintable(it->where));
    }
    if (worstSize.cells > 0) {
        std::printf("webp size: larger than the GIF in %d of %d cells; worst %.3f x the GIF (%s)\n",
                    worstSize.missed, worstSize.cells, worstSize.ratio, qPrintable(worstSize.where));
    }
    if (!large)
        return 0;

    largeExports(dir.path());
    return 0;
}
