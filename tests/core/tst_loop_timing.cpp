// Fitting an export to the effect's loop: how many frames, at which moments of
// the effect, how many loops, and what the export dialog and tarvo-code say.
#include "core/loop_timing.h"

#include <QtTest>

using namespace tarvo;

class TestLoopTiming : public QObject {
    Q_OBJECT
private slots:
    void plans_data();
    void plans();
    void texts_data();
    void texts();
};

void TestLoopTiming::plans_data()
{
    QTest::addColumn<double>("loopMs");
    QTest::addColumn<int>("fps");
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("frameMs");
    QTest::addColumn<int>("loops");
    QTest::addColumn<bool>("cut");
    //                                  loop     fps asked frames frameMs      loops cut
    QTest::newRow("whole frames")     << 2400.0 << 25 << 0.0 << 60 << 40.0 << 1 << false;
    QTest::newRow("a little over")    << 2410.0 << 25 << 0.0 << 60 << 2410.0 / 60 << 1 << false;
    QTest::newRow("a little under")   << 2430.0 << 25 << 0.0 << 61 << 2430.0 / 61 << 1 << false;
    QTest::newRow("odd rate")         << 1000.0 << 7 << 0.0 << 7 << 1000.0 / 7 << 1 << false;
    QTest::newRow("5 s: 2 loops")     << 2400.0 << 25 << 5.0 << 120 << 40.0 << 2 << false;
    QTest::newRow("6.1 s: 3 loops")   << 2400.0 << 25 << 6.1 << 180 << 40.0 << 3 << false;
    QTest::newRow("0.5 s: one loop")  << 2400.0 << 25 << 0.5 << 60 << 40.0 << 1 << false;
    QTest::newRow("60 s: 2 loops")    << 25000.0 << 25 << 60.0 << 1250 << 40.0 << 2 << false;
    QTest::newRow("limit: 1 loop")    << 35000.0 << 25 << 60.0 << 875 << 40.0 << 1 << false;
    QTest::newRow("exactly 60 s")     << 60000.0 << 25 << 0.0 << 1500 << 40.0 << 1 << false;
    QTest::newRow("over the limit")   << 87300.0 << 25 << 0.0 << 1500 << 40.0 << 0 << true;
    QTest::newRow("over, 10 s asked") << 87300.0 << 25 << 10.0 << 250 << 40.0 << 0 << true;
    QTest::newRow("still")            << 0.0 << 25 << 0.0 << 1 << 40.0 << 1 << false;
    QTest::newRow("still, 2 s")       << 0.0 << 25 << 2.0 << 50 << 40.0 << 1 << false;
    QTest::newRow("unknown, 5 s")     << -1.0 << 25 << 5.0 << 125 << 40.0 << 0 << false;
    QTest::newRow("shorter than a frame") << 30.0 << 25 << 0.0 << 1 << 30.0 << 1 << false;
}

// The frames sample whole loops evenly: frame i at i * frameMs, the frame
// after the last at the loops' end, which is the first picture again.
void TestLoopTiming::plans()
{
    QFETCH(double, loopMs);
    QFETCH(int, fps);
    QFETCH(double, asked);
    QFETCH(int, frames);
    QFETCH(double, frameMs);
    QFETCH(int, loops);
    QFETCH(bool, cut);
    const LoopPlan plan = planLoops(loopMs, fps, asked, 60);
    QCOMPARE(plan.frames, frames);
    QCOMPARE(plan.frameMs, frameMs);
    QCOMPARE(plan.loops, loops);
    QCOMPARE(plan.cut, cut);
    QCOMPARE(plan.still, loopMs == 0);
    QCOMPARE(plan.seconds(), double(frames) / fps);
    QVERIFY(plan.seconds() <= 60);
    // The export asks for frame i at i * 1000 / fps; scaled, that is i * frameMs.
    QCOMPARE(7 * 1000.0 / fps * plan.timeScale(), 7 * frameMs);
    if (loops > 0 && loopMs > 0)
        QCOMPARE(plan.frames * plan.frameMs, loops * loopMs);
}

void TestLoopTiming::texts_data()
{
    QTest::addColumn<double>("loopMs");
    QTest::addColumn<double>("asked");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("saves");
    QTest::addColumn<QString>("note");
    QTest::newRow("loop") << 2410.0 << 0.0 << "One loop (2.4 s)" << "1 loop: 2.4 s, 60 frames" << "";
    QTest::newRow("loops") << 2400.0 << 5.0 << "One loop (2.4 s)" << "2 loops: 4.8 s, 120 frames" << "";
    QTest::newRow("over the limit")
        << 87340.0 << 0.0 << "One loop is 87.3 s, over the 60 s limit: the first 60 s" << "60.0 s, 1500 frames"
        << "one loop lasts 87.3 s, longer than the 60 s limit: the first 60 s are saved, which do not loop "
           "seamlessly";
    QTest::newRow("over, 12.5 s asked")
        << 87340.0 << 12.5 << "One loop is 87.3 s, over the 60 s limit: the first 60 s" << "12.5 s, 313 frames"
        << "one loop lasts 87.3 s, longer than the 60 s limit: the first 12.52 s are saved, which do not loop "
           "seamlessly";
    QTest::newRow("still") << 0.0 << 0.0 << "One loop (the picture stands still: one frame)"
                           << "1 frame (the picture stands still)" << "";
    QTest::newRow("still, 2 s") << 0.0 << 2.0 << "One loop (the picture stands still: one frame)"
                                << "2.0 s, 50 frames" << "";
}

void TestLoopTiming::texts()
{
    QFETCH(double, loopMs);
    QFETCH(double, asked);
    QFETCH(QString, choice);
    QFETCH(QString, saves);
    QFETCH(QString, note);
    const LoopPlan plan = planLoops(loopMs, 25, asked, 60);
    QCOMPARE(oneLoopText(loopMs, 60), choice);
    QCOMPARE(loopPlanText(plan), saves);
    QCOMPARE(loopCutNote(loopMs, plan, 60), note);
}

QTEST_MAIN(TestLoopTiming)
#include "tst_loop_timing.moc"
