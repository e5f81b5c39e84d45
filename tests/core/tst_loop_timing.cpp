// Fitting an export to the effect's loop: how many frames, at which moments of
// the effect, how many loops, and what the export dialog and tarvo-code say.
#include "core/loop_timing.h"

#include <QtTest>

#include <cmath>

using namespace tarvo;

// The slots are declared here and defined below; Qt Test runs each slot once per row of the _data
// slot with the same name.
class TestLoopTiming : public QObject {
    Q_OBJECT
private slots:
    void plans_data();
    void plans();
    void texts_data();
    void texts();
    void lengths();
};

void TestLoopTiming::plans_data()
{
    // loopMs is one loop of the effect (0 for a still picture, -1 when unknown), seamMs is one
    // round where the effect has them, and asked is the requested length in seconds, with 0
    // meaning none.
    QTest::addColumn<double>("loopMs");
    QTest::addColumn<double>("seamMs");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("fps");
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("frameMs");
    QTest::addColumn<int>("loops");
    QTest::addColumn<int>("seams");
    QTest::addColumn<int>("blend");
    //                                  loop    seam  lines  fps  asked frames frameMs loops seams blend
    QTest::newRow("whole frames")     << 2400.0 << 0.0 << 0 << 25 << 0.0 << 60 << 40.0 << 1 << 0 << 0;
    // 2410 / 40 = 60.25 gives 60 frames, and frameMs stretches to 2410 / 60 so the frames still
    // cover one whole loop.
    QTest::newRow("a little over")    << 2410.0 << 0.0 << 0 << 25 << 0.0 << 60 << 2410.0 / 60 << 1 << 0 << 0;
    // 2430 / 40 = 60.75 goes up to 61 frames of about 39.8 ms.
    QTest::newRow("a little under")   << 2430.0 << 0.0 << 0 << 25 << 0.0 << 61 << 2430.0 / 61 << 1 << 0 << 0;
    QTest::newRow("odd rate")         << 1000.0 << 0.0 << 0 << 7 << 0.0 << 7 << 1000.0 / 7 << 1 << 0 << 0;
    // An asked length gives the nearest whole count of loops: 5 / 2.4 is about 2.08, so 2 loops
    // and 120 frames; 6.1 / 2.4 is about 2.54, so 3; and 0.5 s still keeps one loop.
    QTest::newRow("5 s: 2 loops")     << 2400.0 << 0.0 << 0 << 25 << 5.0 << 120 << 40.0 << 2 << 0 << 0;
    QTest::newRow("6.1 s: 3 loops")   << 2400.0 << 0.0 << 0 << 25 << 6.1 << 180 << 40.0 << 3 << 0 << 0;
    QTest::newRow("0.5 s: one loop")  << 2400.0 << 0.0 << 0 << 25 << 0.5 << 60 << 40.0 << 1 << 0 << 0;
    // 60 s over a 25 s loop is 2.4 loops, so 2 loops, which is 50 s or 1250 frames.
    QTest::newRow("60 s: 2 loops")    << 25000.0 << 0.0 << 0 << 25 << 60.0 << 1250 << 40.0 << 2 << 0 << 0;
    QTest::newRow("exactly a minute") << 60000.0 << 0.0 << 0 << 25 << 0.0 << 1500 << 40.0 << 1 << 0 << 0;
    // Longer than a minute: a minute ending in a blend of its last second.
    QTest::newRow("long: a blend")    << 87300.0 << 0.0 << 0 << 25 << 0.0 << 1500 << 40.0 << 0 << 0 << 25;
    // An asked 10 s shortens the file to 250 frames but keeps the 25-frame blend.
    QTest::newRow("long, 10 s asked") << 87300.0 << 0.0 << 0 << 25 << 10.0 << 250 << 40.0 << 0 << 0 << 25;
    // 90 s is close to one 87.3 s loop, so that loop is kept whole: 87300 / 40 = 2182.5 gives 2183
    // frames.
    QTest::newRow("long, 90 s asked") << 87300.0 << 0.0 << 0 << 25 << 90.0 << 2183 << 87300.0 / 2183 << 1 << 0 << 0;
    // At 2 fps the minute is 120 frames of 500 ms, and the blend holds 8 frames.
    QTest::newRow("long, 2 fps")      << 87300.0 << 0.0 << 0 << 2 << 0.0 << 120 << 500.0 << 0 << 0 << 8;
    // With only 50 frames the blend shrinks to 12, a quarter of them.
    QTest::newRow("blend of a quarter") << 87300.0 << 0.0 << 0 << 25 << 2.0 << 50 << 40.0 << 0 << 0 << 12;
    // A list shows every line once, up to the limit.
    QTest::newRow("list: one pass")   << 352000.0 << 0.0 << 40 << 25 << 0.0 << 8800 << 40.0 << 1 << 0 << 0;
    // 700 s does not fit, so the file is cut at the limit: 6000 frames at 10 fps with a 10-frame
    // blend.
    QTest::newRow("list over the limit") << 700000.0 << 0.0 << 40 << 10 << 0.0 << 6000 << 100.0 << 0 << 0 << 10;
    // Curtain's rounds: as many whole ones as fit.
    QTest::newRow("rounds")           << 700000.0 << 14000.0 << 60 << 10 << 0.0 << 5880 << 100.0 << 0 << 42 << 0;
    QTest::newRow("rounds asked")     << 700000.0 << 14000.0 << 60 << 10 << 30.0 << 280 << 100.0 << 0 << 2 << 0;
    // A still picture needs one frame, or as many as an asked length fills (2 s gives 50).
    QTest::newRow("still")            << 0.0 << 0.0 << 0 << 25 << 0.0 << 1 << 40.0 << 1 << 0 << 0;
    QTest::newRow("still, 2 s")       << 0.0 << 0.0 << 0 << 25 << 2.0 << 50 << 40.0 << 1 << 0 << 0;
    // An unknown loop follows only the asked length: 5 s gives 125 frames, with no loops and no
    // blend.
    QTest::newRow("unknown, 5 s")     << -1.0 << 0.0 << 0 << 25 << 5.0 << 125 << 40.0 << 0 << 0 << 0;
    // A 30 ms loop is shorter than one 40 ms frame and becomes a single frame of 30 ms.
    QTest::newRow("shorter than a frame") << 30.0 << 0.0 << 0 << 25 << 0.0 << 1 << 30.0 << 1 << 0 << 0;
}

// The frames sample whole loops (or rounds) evenly: frame i at i * frameMs,
// the frame after the last at their end, which is the first picture again;
// or a length ends in a blend whose weights rise evenly to the first frame.
void TestLoopTiming::plans()
{
    QFETCH(double, loopMs);
    QFETCH(double, seamMs);
    QFETCH(int, lines);
    QFETCH(int, fps);
    QFETCH(double, asked);
    QFETCH(int, frames);
    QFETCH(double, frameMs);
    QFETCH(int, loops);
    QFETCH(int, seams);
    QFETCH(int, blend);
    // 600 is the length limit in seconds, the same limit lengthProblem reports.
    const LoopPlan plan = planLoops(LoopShape{loopMs, seamMs, lines}, fps, asked, 600);
    QCOMPARE(plan.frames, frames);
    // QCOMPARE compares doubles fuzzily, so a quotient such as 2410.0 / 60 matches despite
    // rounding.
    QCOMPARE(plan.frameMs, frameMs);
    QCOMPARE(plan.loops, loops);
    QCOMPARE(plan.seams, seams);
    QCOMPARE(plan.blendFrames, blend);
    // Only a loop of exactly 0 counts as still; the -1 row does not.
    QCOMPARE(plan.still, loopMs == 0);
    QCOMPARE(plan.seconds(), double(frames) / fps);
    QVERIFY(plan.seconds() <= 600);
    // The export asks for frame i at i * 1000 / fps; scaled, that is i * frameMs.
    QCOMPARE(7 * 1000.0 / fps * plan.timeScale(), 7 * frameMs);
    if (loops > 0 && loopMs > 0)
        QCOMPARE(plan.frames * plan.frameMs, loops * loopMs);
    if (seams > 0)
        QCOMPARE(plan.frames * plan.frameMs, seams * seamMs);
    // The blend: none before its frames, then rising by equal steps, never whole.
    QCOMPARE(plan.blendWeight(frames - blend - 1), 0.0);
    QCOMPARE(plan.blendWeight(0), frames == blend && blend > 0 ? 1.0 / (blend + 1) : 0.0);
    // With a 25-frame blend the weights run 1/26, 2/26 and so on up to 25/26.
    for (int j = 0; j < blend; ++j)
        QCOMPARE(plan.blendWeight(frames - blend + j), double(j + 1) / (blend + 1));
}

void TestLoopTiming::texts_data()
{
    QTest::addColumn<double>("loopMs");
    QTest::addColumn<double>("seamMs");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("saves");
    QTest::addColumn<QString>("note");
    // Durations print with one decimal, so 2410 ms reads 2.4 s; the note stays empty while one
    // loop fits the limit.
    QTest::newRow("loop") << 2410.0 << 0.0 << 0 << 0.0 << 0 << "One loop (2.4 s)" << "1 loop: 2.4 s, 60 frames" << "";
    QTest::newRow("loops") << 2400.0 << 0.0 << 0 << 5.0 << 0 << "One loop (2.4 s)" << "2 loops: 4.8 s, 120 frames"
                           << "";
    QTest::newRow("long")
        << 87340.0 << 0.0 << 0 << 0.0 << 0 << "One loop is 87.3 s: 60 s, blended back into the start"
        << "60.0 s, 1500 frames, the last 25 frames blended into the first"
        << "one loop lasts 87.3 s: the file holds 60 s of it, its last 25 frames blended into the first, so it "
           "loops without a jump";
    // 12.5 s at 25 fps is 312.5 frames, which becomes 313. The plan text shows the asked 12.5 s,
    // while the note gives the length held, 313 / 25 = 12.52 s.
    QTest::newRow("long, 12.5 s asked")
        << 87340.0 << 0.0 << 0 << 12.5 << 0 << "One loop is 87.3 s: 60 s, blended back into the start"
        << "12.5 s, 313 frames, the last 25 frames blended into the first"
        << "one loop lasts 87.3 s: the file holds 12.52 s of it, its last 25 frames blended into the first, so it "
           "loops without a jump";
    QTest::newRow("a whole pass") << 352000.0 << 0.0 << 40 << 0.0 << 40 << "One loop (352.0 s)"
                                  << "1 loop: 352.0 s, 8800 frames" << "";
    // Only loopNote receives the shown count, so only the note reports 33 of the 40 lines.
    QTest::newRow("a list beyond the limit")
        << 700000.0 << 0.0 << 40 << 0.0 << 33 << "One loop is 700.0 s: 600 s, blended back into the start"
        << "600.0 s, 15000 frames, the last 25 frames blended into the first"
        << "one loop lasts 700.0 s: the file holds 600 s of it, its last 25 frames blended into the first, so it "
           "loops without a jump; it shows 33 of the 40 lines";
    QTest::newRow("rounds")
        << 700000.0 << 14000.0 << 60 << 0.0 << 42
        << "One loop is 700.0 s, over the 600 s limit: whole rounds of 14.0 s instead"
        << "42 rounds: 588.0 s, 14700 frames"
        << "one loop lasts 700.0 s: the file holds 42 whole rounds of 14.0 s, each ending as the first begins, "
           "so it loops without a jump; it shows 42 of the 60 lines";
    // 10 s of 14 s rounds still keeps one round of 350 frames, and the texts switch to the
    // singular.
    QTest::newRow("a round asked")
        << 700000.0 << 14000.0 << 60 << 10.0 << 1 << "One loop is 700.0 s, over the 600 s limit: whole rounds of 14.0 s instead"
        << "1 round: 14.0 s, 350 frames"
        << "one loop lasts 700.0 s: the file holds 1 whole round of 14.0 s, each ending as the first begins, so it "
           "loops without a jump; it shows 1 of the 60 lines";
    QTest::newRow("still") << 0.0 << 0.0 << 0 << 0.0 << 0 << "One loop (the picture stands still: one frame)"
                           << "1 frame (the picture stands still)" << "";
    QTest::newRow("still, 2 s") << 0.0 << 0.0 << 0 << 2.0 << 0 << "One loop (the picture stands still: one frame)"
                                << "2.0 s, 50 frames" << "";
}

void TestLoopTiming::texts()
{
    QFETCH(double, loopMs);
    QFETCH(double, seamMs);
    QFETCH(int, lines);
    QFETCH(double, asked);
    QFETCH(int, shown);
    QFETCH(QString, choice);
    QFETCH(QString, saves);
    QFETCH(QString, note);
    const LoopShape shape{loopMs, seamMs, lines};
    // The rate is fixed at 25 fps and the limit at 600 s, so a cut file holds 15000 frames.
    const LoopPlan plan = planLoops(shape, 25, asked, 600);
    QCOMPARE(oneLoopText(shape, 600), choice);
    QCOMPARE(loopPlanText(plan), saves);
    QCOMPARE(loopNote(shape, plan, shown), note);
}

// A length beyond the limit is refused with the whole sentence, never shortened.
void TestLoopTiming::lengths()
{
    // Lengths up to and including the limit pass with an empty string.
    QCOMPARE(lengthProblem(200, 600), QString());
    QCOMPARE(lengthProblem(600, 600), QString());
    const QString refused = QStringLiteral("The length must be more than 0 and at most 600 seconds.");
    QCOMPARE(lengthProblem(600.1, 600), refused);
    QCOMPARE(lengthProblem(0, 600), refused);
    // NaN compares false with every bound, and it must be refused too.
    QCOMPARE(lengthProblem(std::nan(""), 600), refused);
}

// QTEST_MAIN creates the application object and runs every private slot.
QTEST_MAIN(TestLoopTiming)
#include "tst_loop_timing.moc"
