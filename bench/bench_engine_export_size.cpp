// Export at a feed's size: a 1080 x 1920 (portrait) animation, 60 frames a
// second (GIF: its most, 50), 10 seconds, of Zoom in a look of
// tests/support/export_looks.h fitted into it and drawn at that resolution,
// exported to each format, each export in a process of its own: its wall and
// processor time and its peak resident memory, beside ffmpeg encoding the
// same frames (dumped once as PNG files, not timed) into the same format with
// the program's encoder settings (GIF with ffmpeg's own palette, WebP with
// libwebp's animation encoder at its defaults), its time and peak memory
// measured the same way. Prints one line a format and the worst ratios.
//
// Usage: bench_engine_export_size [--seconds S] [--size WxH] [--formats gif,webp,...]
//        bench_engine_export_size --one FILE W H SECONDS FPS   (one export in this process)
// Files go to a temporary folder of this program's own.
#include "core/effect_catalogue.h"
#include "core/output_fit.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "generator/effect_scene.h"

#include "../tests/support/export_looks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace tarvo;

namespace {

constexpr int kFps = 60;

// The scene every format exports: Zoom in the first look of the table.
EffectScene benchScene()
{
    return sceneOf(testsupport::lookRecord(testsupport::kExportLooks[0], effectIndex(QStringLiteral("Zoom"))));
}

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    long peakKiB = 0; // the child's peak resident memory
    qint64 bytes = -1;
};

// A program run to its end, measured by the system: wall clock, processor
// time and its own peak resident memory (from wait4).
Run runChild(const QStringList &arguments, const QString &output)
{
    Run run;
    QList<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started\n", argv[0]);
        return run;
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs = t.nsecsElapsed() / 1e6;
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.bytes = QFileInfo(output).size();
    return run;
}

// One export of the scene fitted into w x h, in this process.
int exportOne(const QString &path, int w, int h, double seconds, int fps)
{
    EffectEngine engine;
    const EffectScene scene = benchScene();
    ExportRequest request(path, QSize(scene.width, scene.height), seconds, fps);
    request.outputSize = QSize(w, h);
    const ExportPlan plan = planExport(request);
    if (!plan.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(plan.problem));
        return 1;
    }
    const OutputFit fit = plan.fit;
    const ExportResult result
        = exportAnimation(plan, [&engine, &scene, fit](double ms) { return engine.frame(scene, ms, fit); });
    if (!result.ok)
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.ok ? 0 : 1;
}

// The frames of the export at `fps`, as PNG files f0000.png... in `folder`.
bool dumpFrames(const QString &folder, QSize size, double seconds, int fps)
{
    EffectEngine engine;
    const EffectScene scene = benchScene();
    const OutputFit fit{QSize(scene.width, scene.height), size, false};
    const int count = int(seconds * fps + 0.5);
    for (int i = 0; i < count; ++i) {
        const QImage frame = engine.frame(scene, i * 1000.0 / fps, fit);
        if (frame.isNull()
            || !frame.convertToFormat(QImage::Format_RGB32)
                    .save(QDir(folder).filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0'))), "PNG", 80))
            return false;
    }
    return true;
}

struct Format {
    const char *suffix;
    int fps;
    QStringList ffmpegCodec; // after the input, before the output
};

const Format kFormats[] = {
    {"gif", 50, {"-loop", "0", "-f", "gif"}},
    {"webp", kFps, {"-c:v", "libwebp_anim", "-loop", "0"}},
    {"png", kFps, {"-plays", "0", "-f", "apng"}},
    {"mp4", kFps,
     {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-tune", "animation", "-rc-lookahead", "5", "-threads",
      "1", "-bf", "1", "-weightp", "0", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}},
    {"webm", kFps,
     {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "32", "-b:v", "0", "-row-mt", "1",
      "-lag-in-frames", "0", "-pix_fmt", "yuv420p"}},
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 7 && args[1] == QLatin1String("--one"))
        return exportOne(args[2], args[3].toInt(), args[4].toInt(), args[5].toDouble(), args[6].toInt());

    double seconds = 10;
    QSize size(1080, 1920);
    QStringList formats;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds"))
            seconds = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--size"))
            parseOutputSize(args[i + 1], &size);
        else if (args[i] == QLatin1String("--formats"))
            formats = args[i + 1].split(QLatin1Char(','));
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const EffectScene scene = benchScene();
    std::printf("Zoom, %d x %d fitted into %d x %d, %.0f s, %d frames a second (GIF %d); each export and each "
                "ffmpeg in a process of its own\n",
                scene.width, scene.height, size.width(), size.height(), seconds, kFps, kFormats[0].fps);
    // The frames once for ffmpeg, at each rate asked.
    QMap<int, QString> frameFolders;
    for (const Format &f : kFormats) {
        if ((!formats.isEmpty() && !formats.contains(QLatin1String(f.suffix))) || frameFolders.contains(f.fps))
            continue;
        const QString folder = dir.filePath(QStringLiteral("frames%1").arg(f.fps));
        QDir().mkpath(folder);
        QElapsedTimer t;
        t.start();
        if (!dumpFrames(folder, size, seconds, f.fps)) {
            std::fprintf(stderr, "the frames could not be dumped\n");
            return 1;
        }
        std::printf("(%d frames at %d a second dumped as PNG in %.1f s, not timed below)\n",
                    int(seconds * f.fps + 0.5), f.fps, t.nsecsElapsed() / 1e9);
        frameFolders.insert(f.fps, folder);
    }
    std::printf("%-5s %4s | %9s %9s %8s %8s | %9s %9s %8s %8s | %6s %6s\n", "fmt", "fps", "ours s", "cpu s", "peak MB",
                "file MB", "ffmpeg s", "cpu s", "peak MB", "file MB", "t/ff", "m/ff");
    double worstTime = 0, worstMemory = 0;
    QString worstTimeFormat, worstMemoryFormat;
    for (const Format &f : kFormats) {
        if (!formats.isEmpty() && !formats.contains(QLatin1String(f.suffix)))
            continue;
        const QString ours = dir.filePath(QStringLiteral("ours.") + QLatin1String(f.suffix));
        const Run mine = runChild({QCoreApplication::applicationFilePath(), QStringLiteral("--one"), ours,
                                   QString::number(size.width()), QString::number(size.height()),
                                   QString::number(seconds), QString::number(f.fps)},
                                  ours);
        const QString theirs = dir.filePath(QStringLiteral("ffmpeg.") + QLatin1String(f.suffix));
        const Run peer = runChild(QStringList{"ffmpeg", "-v", "error", "-y", "-framerate", QString::number(f.fps), "-i",
                                              frameFolders.value(f.fps) + QStringLiteral("/f%04d.png")}
                                      + f.ffmpegCodec + QStringList{theirs},
                                  theirs);
        const double mb = 1024;
        const double timeRatio = mine.ok && peer.ok && peer.cpuMs > 0 ? mine.cpuMs / peer.cpuMs : -1;
        const double memoryRatio = mine.ok && peer.ok && peer.peakKiB > 0 ? double(mine.peakKiB) / peer.peakKiB : -1;
        std::printf("%-5s %4d | %9.1f %9.1f %8.0f %8.2f | %9.1f %9.1f %8.0f %8.2f | %6.2f %6.2f%s\n", f.suffix, f.fps,
                    mine.wallMs / 1e3, mine.cpuMs / 1e3, mine.peakKiB / mb, mine.bytes / (mb * 1024), peer.wallMs / 1e3,
                    peer.cpuMs / 1e3, peer.peakKiB / mb, peer.bytes / (mb * 1024), timeRatio, memoryRatio,
                    mine.ok ? (peer.ok ? "" : "  (ffmpeg failed)") : "  (export failed)");
        std::fflush(stdout);
        if (timeRatio > worstTime) {
            worstTime = timeRatio;
            worstTimeFormat = QLatin1String(f.suffix);
        }
        if (memoryRatio > worstMemory) {
            worstMemory = memoryRatio;
            worstMemoryFormat = QLatin1String(f.suffix);
        }
    }
    std::printf("worst processor time against ffmpeg: %.2f times (%s); worst peak memory: %.2f times (%s)\n",
                worstTime, qPrintable(worstTimeFormat), worstMemory, qPrintable(worstMemoryFormat));
    std::printf("(ours: drawing at %d x %d included; ffmpeg: decoding the PNG frames included)\n", size.width(),
                size.height());
    return 0;
}
