// Every effect's default export over a table of varied projects
// (tests/support/varied_looks.h: dark on light, light on dark, a saturated
// pair, bold italic, large, Arabic, CJK, a long list, "Grand Opening"), made
// as the export dialog and tarvo-code make it (one loop, Curtain's whole
// rounds, or a length ending in a blend back to the first frame), saved as a
// GIF and read back by ffmpeg: the step from the last frame to the first is
// no larger than the largest step between neighbouring frames inside. At 4
// frames a second to keep the test short (a cut at the end still shows as a
// jump there; bench_engine_export_loops prints the table at 25).
#include "../support/frame_steps.h"
#include "../support/varied_looks.h"
#include "core/effect_catalogue.h"
#include "core/loop_timing.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestExportLoopsVaried : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultExportsLoopWithoutAJump_data();
    void defaultExportsLoopWithoutAJump();

private:
    QTemporaryDir m_dir;
    EffectEngine m_engine;
};

void TestExportLoopsVaried::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_engine.isReady(), qPrintable(m_engine.errorString()));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-version")});
    QVERIFY2(ffmpeg.waitForFinished() && ffmpeg.exitCode() == 0, "ffmpeg is missing");
}

void TestExportLoopsVaried::defaultExportsLoopWithoutAJump_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("effect");
    const auto &looks = variedLooks();
    for (int i = 0; i < int(looks.size()); ++i) {
        for (const Effect &e : effects())
            QTest::addRow("%s, %s", looks[size_t(i)].name, e.caption) << i << QString::fromLatin1(e.caption);
    }
}

void TestExportLoopsVaried::defaultExportsLoopWithoutAJump()
{
    QFETCH(int, look);
    QFETCH(QString, effect);
    const EffectScene scene = lookScene(variedLooks()[size_t(look)], effect);
    const LoopShape shape = m_engine.loopShape(scene);
    QVERIFY2(shape.loopMs > 0, qPrintable(m_engine.errorString()));
    const int fps = 4;
    const LoopPlan plan = planLoops(shape, fps, 0, kMaxExportSeconds);
    const QSize size(scene.width, scene.height);
    const ExportRequest request(m_dir.filePath(QStringLiteral("a.gif")), size, plan.seconds(), fps);
    EffectEngine &engine = m_engine;
    const ExportResult result
        = exportAnimation(request, plannedFrames(plan, [&engine, scene](double ms) { return engine.frame(scene, ms); }));
    QVERIFY2(result.ok, qPrintable(result.error));
    const FileSteps read = stepsByFfmpeg(request.path, size);
    QCOMPARE(read.frames, plan.frames);
    const Steps &steps = read.steps;
    const QString said = QStringLiteral("%1 (loop %2 s): last to first changes %3 pixels, the largest step inside %4")
                             .arg(loopPlanText(plan))
                             .arg(shape.loopMs / 1000, 0, 'f', 1)
                             .arg(steps.wrap)
                             .arg(steps.largest);
    qDebug().noquote() << said;
    QVERIFY2(steps.largest > 0, "the animation does not move");
    QVERIFY2(steps.wrap <= steps.largest, qPrintable(said));
}

QTEST_MAIN(TestExportLoopsVaried)
#include "tst_export_loops_varied.moc"
