// Export of every effect as the program makes it, side by side with the
// programs people would otherwise use. The effect engine draws one loop of
// each effect (600 x 100, the start-up settings with the effect's tab
// selected, a list effect given two lines; a loop longer than the export's
// limit is cut there) at 25 frames a second; the program exports it to
// each format, drawing included, and the peers encode the same frames, saved
// as PNG files beforehand (not timed): ImageMagick's convert for GIF, img2webp
// with its defaults for WebP, ffmpeg for animated PNG, MP4 (libx264 with the
// program's preset and quality) and WebM (libvpx-vp9 with the program's
// settings). Prints time (wall clock and processor) and size of each, and the
// aims: the program's whole export no slower than the peer's encoding for GIF
// and WebP, within 1.2 times for the others (judged by processor time, which
// other work on a shared machine barely changes), and its WebP no larger than
// its GIF.
//
// Then the memory of a large streamed export: GIF, MP4, animated PNG and WebM
// of 2048 x 2048, 10 s (Zoom), each in a process of its own: its peak resident
// memory above the memory before it, beside the file's size and the frame set,
// the frames the format must hold at once: for GIF the palette group (its
// frames at two bytes a pixel, kGifGroupBytes), for MP4 the pictures H.264
// holds with the large-frame options (one in its lookahead, one B-frame, one
// reference, the one being coded), counted at the frame's own four bytes a
// pixel; the animated PNG and the WebM encoders hold the frame before and the
// one being coded. "rest" is the growth beyond the frame set.
//
// Usage: bench_engine_export [--formats gif,webp,...] [--no-large] [loop|seconds [effect...]]
//        (default every format, one loop of every effect, then the large export;
//        the WebP is weighed against the program's GIF even when gif is not listed)
//        bench_engine_export --large   (only the memory of the large streamed exports)
//        bench_engine_export --peak FILE SIDE SECONDS   (one export; prints its memory)
// Files go to a temporary folder of this program's own.
#include "process_status.h"
#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/loop_timing.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "export/gif_encoder.h"
#include "generator/effect_scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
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
    {"gif", "convert",
     [](const QString &frames, const QString &out, int count) {
         return QStringList{"-delay", "4", "-loop", "0"} + frameFiles(frames, count) + QStringList{out};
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

Figure runPeer(const Peer &peer, const QString &frames, const QString &out, int count)
{
    Figure f;
    QProcess process;
    const double cpu = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    process.start(QString::fromLatin1(peer.program), peer.arguments(frames, out, count));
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

// One export in this process: the resident memory before and at its peak.
int peak(const QString &path, int side, double seconds)
{
    EffectEngine engine;
    SettingsRecord record;
    selectTab(record, effectIndex(QStringLiteral("Zoom")));
    EffectScene scene = sceneOf(record);
    scene.width = scene.height = side;
    engine.frame(scene, 0); // the engine set up before the baseline
    const long before = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const ExportResult result = exportAnimation(ExportRequest(path, QSize(side, side), seconds, kFps),
                                                [&engine, &scene](double ms) { return engine.frame(scene, ms); });
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %ld %lld %.0f %s\n", before, usage.ru_maxrss, (long long)QFileInfo(path).size(),
                t.nsecsElapsed() / 1e6, result.ok ? "ok" : qPrintable(result.error));
    return result.ok ? 0 : 1;
}

// The memory of each large streamed export, in files in `dir`.
void largeExports(const QString &dir)
{
    std::printf("large streamed export, 2048 x 2048, 10 s at %d fps (Zoom); memory in MB\n", kFps);
    const double frameMb = 2048.0 * 2048 * 4 / (1 << 20);
    struct Large {
        const char *suffix;
        double setMb;      // the frame set
        const char *set;   // what it is
    };
    const Large large[] = {
        {"gif", double(kGifGroupBytes) / (1 << 20), "the palette group"},
        {"mp4", 4 * frameMb, "4 pictures H.264 holds"},
        {"png", 2 * frameMb, "2 pictures"},
        {"webm", 2 * frameMb, "2 pictures"},
    };
    std::printf("one frame %.0f MB\n", frameMb);
    std::printf("%-5s %9s %9s %9s %9s %9s %10s %9s  %s\n", "fmt", "before", "peak", "growth", "set", "rest",
                "file MB", "ms", "frame set");
    for (const Large &l : large) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {"--peak", QDir(dir).filePath(QStringLiteral("large.") + QLatin1String(l.suffix)), "2048", "10"});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("%-5s failed: %s\n", l.suffix, child.readAllStandardOutput().constData());
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        const double before = f.value(0).toDouble() / 1024, top = f.value(1).toDouble() / 1024;
        std::printf("%-5s %9.0f %9.0f %9.0f %9.0f %9.0f %10.2f %9.0f  %s\n", l.suffix, before, top, top - before,
                    l.setMb, top - before - l.setMb, f.value(2).toDouble() / (1 << 20), f.value(3).toDouble(), l.set);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0)
        return peak(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
    if (argc == 2 && std::strcmp(argv[1], "--large") == 0) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        largeExports(dir.path());
        return 0;
    }
    QStringList formats; // empty: every one
    bool large = true;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (std::strcmp(argv[arg], "--no-large") == 0) {
            large = false;
        } else if (std::strcmp(argv[arg], "--formats") == 0 && arg + 1 < argc) {
            formats = QString::fromLocal8Bit(argv[++arg]).split(QLatin1Char(','));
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
    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(engine.errorString()));
        return 1;
    }
    if (seconds > 0)
        std::printf("the whole loops nearest %.1f s", seconds);
    else
        std::printf("one loop");
    std::printf(" at %d fps, 600 x 100, engine frames; times in ms (wall clock and processor), sizes in bytes;\n"
                "the ratios of both times, the aim judged by the processor's (a machine shared with other work\n"
                "stretches the wall clock of either side at random)\n",
                kFps);
    std::printf("%-10s %-5s %9s %9s %9s %9s %9s %9s %7s %7s %s\n", "effect", "fmt", "tarvo ms", "cpu", "bytes",
                "peer ms", "cpu", "bytes", "wall", "cpu", "aim");
    int missed = 0, webpLarger = 0, timed = 0;
    QStringList only;
    for (int i = arg + 1; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    int measured = 0;
    for (int e = 0; e < kEffectCount; ++e) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(effects()[e].caption)))
            continue;
        ++measured;
        SettingsRecord record;
        selectTab(record, e);
        if (isListCaption(record.currentCaption())) {
            for (const char *line : {"Tarvo", "moving text"})
                record.list.add(QString::fromLatin1(line), 0xFFFFFF, 12);
        }
        const EffectScene scene = sceneOf(record);
        const LoopPlan plan = planLoops(engine.loopMs(scene), kFps, seconds, kMaxExportSeconds);
        const int count = plan.frames;
        // The drawing alone, which every export of the program includes.
        const double drawCpu = cpuMs(RUSAGE_SELF);
        for (int i = 0; i < count; ++i)
            engine.frame(scene, i * plan.frameMs);
        std::printf("%-10s %s%s; drawing alone %.1f ms of processor time\n", effects()[e].caption,
                    qPrintable(loopPlanText(plan)), plan.cut ? " (the loop cut at the limit)" : "",
                    cpuMs(RUSAGE_SELF) - drawCpu);
        const QString frames = dir.filePath(QStringLiteral("frames%1").arg(e));
        QDir().mkpath(frames);
        const QStringList files = frameFiles(frames, count);
        for (int i = 0; i < count; ++i)
            engine.frame(scene, i * plan.frameMs).convertToFormat(QImage::Format_RGB32).save(files[i]);
        qint64 gifBytes = -1, webpBytes = -1;
        for (const Peer &peer : kPeers) {
            const QString suffix = QString::fromLatin1(peer.suffix);
            if (!formats.isEmpty() && !formats.contains(suffix)) {
                // The WebP's size is weighed against the program's GIF even without its peer.
                if (suffix == QLatin1String("gif") && formats.contains(QLatin1String("webp")))
                    gifBytes = runExport(engine, scene, dir.filePath(QStringLiteral("own.gif")), plan).bytes;
                continue;
            }
            ++timed;
            const Figure own = runExport(engine, scene, dir.filePath(QStringLiteral("own.") + suffix), plan);
            const Figure other = runPeer(peer, frames, dir.filePath(QStringLiteral("peer.") + suffix), count);
            const double wallRatio = other.ms > 0 ? own.ms / other.ms : 0;
            const double ratio = other.cpuMs > 0 ? own.cpuMs / other.cpuMs : 0;
            const bool met = ratio > 0 && ratio <= peer.aim;
            missed += met ? 0 : 1;
            if (suffix == QLatin1String("gif"))
                gifBytes = own.bytes;
            if (suffix == QLatin1String("webp"))
                webpBytes = own.bytes;
            std::printf("%-10s %-5s %9.1f %9.1f %9lld %9.1f %9.1f %9lld %7.3f %7.3f %s\n", effects()[e].caption,
                        peer.suffix, own.ms, own.cpuMs, (long long)own.bytes, other.ms, other.cpuMs,
                        (long long)other.bytes, wallRatio, ratio, met ? "met" : "MISSED");
        }
        if (gifBytes >= 0 && webpBytes >= 0) {
            const bool smaller = webpBytes <= gifBytes;
            webpLarger += smaller ? 0 : 1;
            std::printf("%-10s webp/gif size %.3f %s\n", effects()[e].caption,
                        double(webpBytes) / double(gifBytes), smaller ? "met" : "MISSED");
        }
        QDir(frames).removeRecursively();
        std::fflush(stdout);
    }
    std::printf("time aims missed: %d of %d; WebP larger than GIF: %d of %d effects\n", missed, timed, webpLarger,
                measured);
    if (!large)
        return 0;

    largeExports(dir.path());
    return 0;
}
