// Exports that loop: tarvo-code --export, run as a user would, saves one loop
// of the effect by default (or the nearest whole number of loops to a length),
// and the file, read back by a decoder of its own (ffmpeg for GIF, libwebp's
// animation decoder for WebP), steps from its last frame to its first no more
// than between any two neighbouring frames inside it; a loop too long for a
// file ends in a blend back to its first frame, and a list of 40 lines shows
// every line (tst_export_loops_varied holds every effect's default export
// over a table of varied projects to the same). And every
// effect's default WebP is no larger than its GIF, holds the same pictures,
// and its lossless WebP every pixel drawn.
#include "../support/export_looks.h"
#include "../support/frame_steps.h"
#include "../support/varied_looks.h"
#include "../support/webp_frames.h"
#include "core/effect_catalogue.h"
#include "core/loop_timing.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "format/project_file.h"
#include "generator/effect_scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>


#include <algorithm>

using namespace tarvo;
using testsupport::change;
using testsupport::framesByFfmpeg;
using testsupport::Steps;
using testsupport::stepsOf;

namespace {

QString program()
{
    const QString dir = qEnvironmentVariable("TARVO_BIN_DIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tarvo-code");
}

struct Run {
    int code = -1;
    QByteArray err;
};

Run run(const QStringList &arguments, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    p.setProcessEnvironment(env);
    p.start(program(), arguments);
    Run r;
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    return r;
}

// Every frame of a WebP file, as libwebp's animation decoder gives them; a
// frame the encoder merged with the next (the same picture) counts as often
// as the frames of `frameMs` it lasts.
QList<QImage> framesByLibwebp(const QString &path, double frameMs)
{
    const testsupport::WebPFrames w = testsupport::readWebPFrames(path);
    QList<QImage> frames;
    for (int i = 0; i < w.frames.size(); ++i) {
        while (frames.size() < std::lround(w.ends[i] / frameMs))
            frames << w.frames[i];
    }
    return frames;
}

// The frame times of a WebP file as webpmux lists them (empty when it cannot
// read the file): one duration in ms for each frame the file stores.
QList<int> durationsByWebpmux(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("webpmux"), {"-info", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QList<int> durations;
    int listed = -1;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Number of frames:"))
            listed = line.mid(17).trimmed().toInt();
        const QList<QByteArray> f = line.simplified().split(' ');
        // "No.: width height alpha x_offset y_offset duration dispose blend image_size compression"
        if (f.size() == 11 && f[0].endsWith(':') && f[0].chopped(1).toInt() == durations.size() + 1)
            durations << f[6].toInt();
    }
    return listed == durations.size() ? durations : QList<int>();
}

// The settings of the main window at start-up, with two lines in the list of
// Curtain and Marquee (which start empty), on the effect's tab; its Delay
// slider moved to `slider` unless that is -1.
SettingsRecord startUp(const QString &effect, int slider = -1)
{
    SettingsRecord r;
    r.list.add(QStringLiteral("Tarvo loops"), 0xFFFFFF, 10);
    r.list.add(QStringLiteral("without a jump"), 0xFFFFFF, 10);
    const int i = effectIndex(effect);
    selectTab(r, i);
    if (slider >= 0) {
        r.sliderValue[i] = slider;
        r.speedDisplay[i] = speedDisplayText(effects()[size_t(i)], slider);
    }
    return r;
}

EffectScene startUpScene(const QString &effect, int slider = -1) { return sceneOf(startUp(effect, slider)); }

// The default export's frames of a scene at `fps`, no longer than `limit`
// seconds, each frame at its moment of the plan (no frames when the engine
// tells no loop).
struct LoopFrames {
    bool ok = false;
    LoopShape shape;
    LoopPlan plan;
    FrameSource frames;
};
LoopFrames loopFrames(EffectEngine &engine, const EffectScene &scene, int fps, double limit)
{
    const LoopShape shape = engine.loopShape(scene);
    if (!(shape.loopMs > 0))
        return {};
    const LoopPlan plan = planLoops(shape, fps, 0, limit);
    return {true, shape, plan,
            plannedFrames(plan, [&engine, scene](double ms) { return engine.frame(scene, ms); })};
}

} // namespace

class TestExportLoops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loopsWithoutAJump_data();
    void loopsWithoutAJump();
    void aLongLoopEndsInABlend();
    void aListOfFortyLinesShowsEveryLine_data();
    void aListOfFortyLinesShowsEveryLine();
    void defaultWebPNoLargerThanTheGif_data();
    void defaultWebPNoLargerThanTheGif();
    void webpPicturesAreTheFrames_data() { defaultWebPNoLargerThanTheGif_data(); }
    void webpNoLargerThanTheGifInAnyLook_data();
    void webpNoLargerThanTheGifInAnyLook();
    void webpPicturesAreTheFrames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExportLoops::initTestCase()
{
    QVERIFY2(!program().isEmpty(), "TARVO_BIN_DIR is not set");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-version")});
    QVERIFY2(ffmpeg.waitForFinished() && ffmpeg.exitCode() == 0, "ffmpeg is missing");
    QProcess webpmux;
    webpmux.start(QStringLiteral("webpmux"), {QStringLiteral("-version")});
    QVERIFY2(webpmux.waitForFinished() && webpmux.exitCode() == 0, "webpmux is missing");
}

void TestExportLoops::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestExportLoops::loopsWithoutAJump_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("seconds"); // empty: the default, one loop
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("slider"); // the Delay slider; -1: as at start-up
    EffectEngine engine;
    for (const Effect &e : effects()) {
        const QString caption = QString::fromLatin1(e.caption);
        // Where one loop at start-up is longer than a default export, a shorter delay.
        const bool cut = engine.loopMs(startUpScene(caption)) > kLoopAimSeconds * 1000;
        QTest::addRow("%s gif%s", e.caption, cut ? ", faster" : "")
            << caption << "out.gif" << QString() << 10 << (cut ? 47 : -1);
    }
    QTest::newRow("Zoom webp") << "Zoom" << "out.webp" << QString() << 25 << -1;
    QTest::newRow("Ripple webp") << "Ripple" << "out.webp" << QString() << 20 << -1;
    QTest::newRow("Zoom gif, 7 s") << "Zoom" << "out.gif" << "7" << 25 << -1;
    QTest::newRow("Undulate gif, 5 s") << "Undulate" << "out.gif" << "5" << 25 << -1;
}

void TestExportLoops::loopsWithoutAJump()
{
    QFETCH(QString, effect);
    QFETCH(QString, file);
    QFETCH(QString, seconds);
    QFETCH(int, fps);
    QFETCH(int, slider);
    const EffectScene scene = startUpScene(effect, slider);
    EffectEngine engine;
    const double loop = engine.loopMs(scene);
    QVERIFY2(loop > 0, qPrintable(engine.errorString()));
    QVERIFY2(loop <= kLoopAimSeconds * 1000, qPrintable(QString::number(loop)));
    const LoopPlan plan = planLoops(loop, fps, seconds.isEmpty() ? 0 : seconds.toDouble(), kMaxExportSeconds);

    const QString project = m_dir->filePath(QStringLiteral("loops.tvp"));
    QVERIFY(saveProject(startUp(effect, slider), project).ok);
    QStringList args{"--effect", effect, "--export", file, "--fps", QString::number(fps), project};
    if (!seconds.isEmpty())
        args << "--seconds" << seconds;
    const Run r = run(args, m_dir->path());
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.err, QByteArray());
    const QString path = m_dir->filePath(file);
    const QSize size(scene.width, scene.height);
    const QList<QImage> frames = file.endsWith(QLatin1String(".gif")) ? framesByFfmpeg(path, size)
                                                                       : framesByLibwebp(path, 1000.0 / fps);

    // One loop, or the whole loops nearest the length asked.
    const double wanted = seconds.isEmpty() ? 1 : seconds.toDouble() * 1000 / loop;
    QCOMPARE(plan.loops, qMax(1, int(std::lround(wanted))));
    QCOMPARE(frames.size(), int(std::lround(plan.loops * loop * fps / 1000)));
    QVERIFY(frames.size() > 2);

    int largest = 0;
    for (int i = 1; i < frames.size(); ++i)
        largest = qMax(largest, change(frames[i - 1], frames[i]));
    const int wrap = change(frames.last(), frames.first());
    QVERIFY2(largest > 0, "the animation does not move");
    QVERIFY2(wrap <= largest, qPrintable(QStringLiteral("last to first changes %1 pixels, the largest step inside "
                                                        "%2 (%3 frames, loop %4 ms)")
                                             .arg(wrap)
                                             .arg(largest)
                                             .arg(frames.size())
                                             .arg(loop)));
}

// An effect whose loop lasts longer than a default export saves a minute of
// it whose last second blends into the moments before the first frame, and
// says so on standard error; the file steps from its end to its start no more
// than inside.
void TestExportLoops::aLongLoopEndsInABlend()
{
    // Wanderer's slow path at 250 ms a step takes minutes to come round.
    const EffectScene scene = startUpScene(QStringLiteral("Wanderer"));
    EffectEngine engine;
    const LoopShape shape = engine.loopShape(scene);
    QVERIFY2(shape.loopMs > kLoopAimSeconds * 1000, qPrintable(QString::number(shape.loopMs)));
    const LoopPlan plan = planLoops(shape, 4, 0, kMaxExportSeconds);
    QCOMPARE(plan.loops, 0);
    QCOMPARE(plan.seconds(), kLoopAimSeconds);
    QCOMPARE(plan.blendFrames, 8);
    const Run r = run({"--effect", "Wanderer", "--export", "out.gif", "--fps", "4"}, m_dir->path());
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("tarvo-code: one loop lasts %1 s: the file holds 60 s of it, its last 8 frames blended "
                            "into the first, so it loops without a jump\n")
                 .arg(shape.loopMs / 1000, 0, 'f', 1));
    const QList<QImage> frames = framesByFfmpeg(m_dir->filePath("out.gif"), QSize(scene.width, scene.height));
    QCOMPARE(frames.size(), 240);
    const Steps steps = stepsOf(frames);
    QVERIFY2(steps.wrap <= steps.largest,
             qPrintable(QStringLiteral("last to first %1, largest inside %2").arg(steps.wrap).arg(steps.largest)));
}

// Curtain and Marquee with 40 lines: the default export holds one whole
// pass, so every line shows, and tarvo-code says nothing more.
void TestExportLoops::aListOfFortyLinesShowsEveryLine_data()
{
    QTest::addColumn<QString>("effect");
    QTest::newRow("Curtain") << "Curtain";
    QTest::newRow("Marquee") << "Marquee";
}

void TestExportLoops::aListOfFortyLinesShowsEveryLine()
{
    QFETCH(QString, effect);
    const testsupport::Look &look = testsupport::variedLooks()[7];
    QCOMPARE(look.lines.size(), 40);
    const SettingsRecord record = testsupport::lookRecord(look, effect);
    const EffectScene scene = sceneOf(record);
    EffectEngine engine;
    const LoopShape shape = engine.loopShape(scene);
    QCOMPARE(shape.lines, 40);
    QVERIFY2(shape.loopMs > kLoopAimSeconds * 1000 && shape.loopMs <= kMaxExportSeconds * 1000,
             qPrintable(QString::number(shape.loopMs)));
    const int fps = 2;
    const LoopPlan plan = planLoops(shape, fps, 0, kMaxExportSeconds);
    QCOMPARE(plan.loops, 1);
    QCOMPARE(engine.linesShown(scene, plan.spanMs()), 40);
    // Short of the pass, not all of them yet.
    QVERIFY(engine.linesShown(scene, plan.spanMs() * 0.9) < 40);

    const QString project = m_dir->filePath(QStringLiteral("list.tvp"));
    QVERIFY(saveProject(record, project).ok);
    const Run r = run({"--effect", effect, "--export", "list.gif", "--fps", QString::number(fps), project},
                      m_dir->path());
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.err, QByteArray());
    const QList<QImage> frames = framesByFfmpeg(m_dir->filePath("list.gif"), QSize(scene.width, scene.height));
    QCOMPARE(frames.size(), plan.frames);
    const Steps steps = stepsOf(frames);
    QVERIFY2(steps.wrap <= steps.largest,
             qPrintable(QStringLiteral("last to first %1, largest inside %2").arg(steps.wrap).arg(steps.largest)));
}

void TestExportLoops::defaultWebPNoLargerThanTheGif_data()
{
    QTest::addColumn<QString>("effect");
    for (const Effect &e : effects())
        QTest::newRow(e.caption) << QString::fromLatin1(e.caption);
}

// Each effect at start-up, its default export (one loop at 25 frames a
// second, the first 60 s of a longer one) as GIF and as WebP: the WebP is no
// larger, and webpmux finds its frames lasting whole frames of the
// animation, all of them its length.
void TestExportLoops::defaultWebPNoLargerThanTheGif()
{
    QFETCH(QString, effect);
    const EffectScene scene = startUpScene(effect);
    EffectEngine engine;
    const int fps = 25, frameMs = 1000 / fps;
    const LoopFrames loop = loopFrames(engine, scene, fps, kMaxExportSeconds);
    QVERIFY2(loop.ok, qPrintable(engine.errorString()));
    const LoopPlan &plan = loop.plan;
    const QSize size(scene.width, scene.height);
    const FrameSource &frames = loop.frames;
    qint64 bytes[2] = {-1, -1};
    for (int webp : {0, 1}) {
        const ExportRequest request(m_dir->filePath(webp ? "a.webp" : "a.gif"), size, plan.seconds(), fps);
        const ExportResult result = exportAnimation(request, frames);
        QVERIFY2(result.ok, qPrintable(result.error));
        bytes[webp] = QFileInfo(request.path).size();
    }
    QVERIFY2(bytes[1] <= bytes[0], qPrintable(QStringLiteral("the WebP takes %1 bytes, the GIF %2 (%3 frames)")
                                                   .arg(bytes[1])
                                                   .arg(bytes[0])
                                                   .arg(plan.frames)));
    const QList<int> durations = durationsByWebpmux(m_dir->filePath("a.webp"));
    QVERIFY(!durations.isEmpty());
    int total = 0;
    for (int d : durations) {
        QVERIFY2(d > 0 && d % frameMs == 0, qPrintable(QStringLiteral("a frame of %1 ms").arg(d)));
        total += d;
    }
    QCOMPARE(total, plan.frames * frameMs);
}

// The first 3 s of each effect at start-up, saved as GIF, as the default WebP
// and as a lossless WebP from the same frames: libwebp's decoder shows the
// GIF's very pictures in the default WebP (they share the palette) and the
// drawn ones in the lossless WebP, each for as long as it lasts.
void TestExportLoops::webpPicturesAreTheFrames()
{
    QFETCH(QString, effect);
    const EffectScene scene = startUpScene(effect);
    EffectEngine engine;
    const int fps = 25, frameMs = 1000 / fps;
    const LoopFrames loop = loopFrames(engine, scene, fps, 3);
    QVERIFY2(loop.ok, qPrintable(engine.errorString()));
    const LoopPlan &plan = loop.plan;
    const QSize size(scene.width, scene.height);
    const FrameSource &frames = loop.frames;
    for (const char *name : {"a.gif", "a.webp", "lossless.webp"}) {
        ExportRequest request(m_dir->filePath(name), size, plan.seconds(), fps);
        request.lossless = QByteArray(name).startsWith("lossless");
        const ExportResult result = exportAnimation(request, frames);
        QVERIFY2(result.ok, qPrintable(result.error));
    }
    const QList<QImage> fromGif = framesByFfmpeg(m_dir->filePath("a.gif"), size);
    const QList<QImage> fromWebP = framesByLibwebp(m_dir->filePath("a.webp"), frameMs);
    const QList<QImage> lossless = framesByLibwebp(m_dir->filePath("lossless.webp"), frameMs);
    QCOMPARE(fromGif.size(), plan.frames);
    QCOMPARE(fromWebP.size(), plan.frames);
    QCOMPARE(lossless.size(), plan.frames);
    for (int i = 0; i < plan.frames; ++i) {
        QVERIFY2(fromWebP[i] == fromGif[i], qPrintable(QStringLiteral("frame %1 is not the GIF's").arg(i)));
        QImage drawn = frames(i * 1000.0 / fps);
        drawn.reinterpretAsFormat(QImage::Format_RGB32); // opaque: the same pixels
        QVERIFY2(lossless[i] == drawn, qPrintable(QStringLiteral("lossless frame %1 is not the one drawn").arg(i)));
    }
}

void TestExportLoops::webpNoLargerThanTheGifInAnyLook_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("knownLarger");
    // Where the WebP is still larger, by under 1%: bold italic text whose
    // every frame changes most of its letters, where each WebP frame's own
    // colour table and prefix codes cost more than the GIF's frame header.
    const QStringList knownLarger{"bold italic, Slither", "bold italic, Marquee"};
    for (int l = 0; l < int(std::size(testsupport::kExportLooks)); ++l) {
        for (int e = 0; e < kEffectCount; ++e) {
            const QString name = QStringLiteral("%1, %2").arg(QString::fromUtf8(testsupport::kExportLooks[l].name),
                                                             QLatin1String(effects()[size_t(e)].caption));
            QTest::newRow(qPrintable(name))
                << l << e << knownLarger.contains(name);
        }
    }
}

// Every effect in every look of the table (colours, anti-aliased edges,
// fonts, sizes, scripts, a long list), the first 2 s at 25 frames a second
// as GIF and as the default WebP: the WebP is no larger.
void TestExportLoops::webpNoLargerThanTheGifInAnyLook()
{
    QFETCH(int, look);
    QFETCH(int, effect);
    QFETCH(bool, knownLarger);
    const EffectScene scene = sceneOf(testsupport::lookRecord(testsupport::kExportLooks[look], effect));
    EffectEngine engine;
    const int fps = 25;
    const LoopFrames loop = loopFrames(engine, scene, fps, 2);
    QVERIFY2(loop.ok, qPrintable(engine.errorString()));
    const QSize size(scene.width, scene.height);
    qint64 bytes[2] = {-1, -1};
    for (int webp : {0, 1}) {
        const ExportRequest request(m_dir->filePath(webp ? "a.webp" : "a.gif"), size, loop.plan.seconds(), fps);
        const ExportResult result = exportAnimation(request, loop.frames);
        QVERIFY2(result.ok, qPrintable(result.error));
        bytes[webp] = QFileInfo(request.path).size();
    }
    if (knownLarger)
        QEXPECT_FAIL("", "a known fault: the WebP is larger here", Continue);
    QVERIFY2(bytes[1] <= bytes[0], qPrintable(QStringLiteral("the WebP takes %1 bytes, the GIF %2 (%3 frames)")
                                                   .arg(bytes[1])
                                                   .arg(bytes[0])
                                                   .arg(loop.plan.frames)));
}

QTEST_MAIN(TestExportLoops)
#include "tst_export_loops.moc"
