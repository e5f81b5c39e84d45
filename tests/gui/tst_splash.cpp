// The splash window: the frame sequence on a fake clock, the last state held
// for two steps, the sound, and closing it early.
#include "gui/startup/splash_screen.h"
#include "window_test.h"

#include <QLabel>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The pictures shown, as "1 2 8 9".
QString shownImages(const SplashScreen &s)
{
    QStringList shown;
    for (int n = 1; n <= 9; ++n) {
        if (s.isImageShown(n))
            shown.append(QString::number(n));
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_doubles = std::make_unique<Doubles>();
        m_mainShown = 0;
        m_now = 1'000'000;
    }
    void cleanup()
    {
        m_splash.reset();
        m_doubles.reset();
    }

    void windowAndAboutText()
    {
        makeSplash();
        QCOMPARE(m_splash->windowTitle(), QStringLiteral("Tarvo"));
        const QString about = control<QLabel>(m_splash.get(), QStringLiteral("Label1"))->text();
        QCOMPARE(about, SplashScreen::aboutText());
        const QStringList lines = about.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(1), QStringLiteral("For more information about Tarvo,"));
        QCOMPARE(lines.at(2), QStringLiteral("please see the Help file or"));
        QVERIFY(lines.at(0).contains(QStringLiteral("1996")));
        QVERIFY(!about.endsWith(QLatin1Char('\n')));
        QCOMPARE(control<QLabel>(m_splash.get(), QStringLiteral("Label2"))->text(),
                 QStringLiteral("Tarvo v1.4"));
        // Every picture except Image7 is shown when the window opens.
        QCOMPARE(shownImages(*m_splash), QStringLiteral("1 2 3 4 5 8 9"));
    }

    // 23 steps; each ends only when the step duration has passed on the
    // clock; steps 0..20 apply frames 1,2,3,4,5,0,...; 21 and 22 change nothing.
    void frameSequence()
    {
        makeSplash();
        const QStringList expected = {
            "1 2 8 9", "1 3 7 9", "1 4 8 9", "1 5", "1 8", "1 8", // frames 1 2 3 4 5 0
            "1 2 8",   "1 3 7",   "1 4 8 9", "1 5", "1 8", "1 8",
            "1 2 8",   "1 3 7",   "1 4 8 9", "1 5", "1 8", "1 8",
            "1 2 8",   "1 3 7",   "1 4 8 9",                        // k = 20 ends on frame 3
            "1 4 8 9", "1 4 8 9"};                                  // held for two steps
        QCOMPARE(expected.size(), SplashScreen::kSteps);

        m_splash->onTimer1();
        QVERIFY(m_splash->animationStarted());
        QCOMPARE(m_doubles->sound->played, QStringList{QStringLiteral("/opt/tarvo/tarvo.wav")});
        QStringList seen;
        for (int k = 0; k < SplashScreen::kSteps; ++k) {
            const QString before = shownImages(*m_splash);
            m_now += 199;
            m_splash->onStepTick();
            QCOMPARE(m_splash->stepsDone(), k); // not yet: 0.2 s have not passed
            QCOMPARE(shownImages(*m_splash), before);
            QCOMPARE(m_mainShown, 0);
            m_now += 1;
            m_splash->onStepTick();
            QCOMPARE(m_splash->stepsDone(), k + 1);
            seen.append(shownImages(*m_splash));
        }
        QCOMPARE(seen, expected);
        QVERIFY(m_splash->finished());
        QVERIFY(!m_splash->isVisible());
        QCOMPARE(m_mainShown, 1);
        QCOMPARE(m_doubles->sound->played.size(), 1);
    }

    void framesOfSteps()
    {
        QList<int> frames;
        for (int k = 0; k < SplashScreen::kLastFrameStep; ++k)
            frames.append(SplashScreen::frameOfStep(k));
        QCOMPARE(frames, (QList<int>{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3}));
    }

    // Closed before the first tick: the main window at once, no animation, no sound.
    void closedEarly()
    {
        makeSplash();
        m_splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash.get()));
        m_splash->close();
        QCOMPARE(m_mainShown, 1);
        QTest::qWait(2 * SplashScreen::kStepMs);
        QVERIFY(!m_splash->animationStarted());
        QCOMPARE(m_splash->stepsDone(), 0);
        QCOMPARE(shownImages(*m_splash), QStringLiteral("1 2 3 4 5 8 9"));
        QVERIFY(m_doubles->sound->played.isEmpty());
        QCOMPARE(m_mainShown, 1);
    }

    // Escape or Enter closes the splash as its close box does: the main window
    // shows at once, without the animation.
    void keysCloseIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void keysCloseIt()
    {
        QFETCH(int, key);
        makeSplash();
        m_splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash.get()));
        QTest::keyClick(m_splash.get(), Qt::Key(key));
        QVERIFY(!m_splash->isVisible());
        QCOMPARE(m_mainShown, 1);
        QTest::qWait(2 * SplashScreen::kStepMs);
        QVERIFY(!m_splash->animationStarted());
    }

    // The about lines and the version fit their labels whole with the fonts
    // this machine has (at any scale: the room and the text scale together).
    void textIsWhole()
    {
        makeSplash();
        for (const char *name : {"Label1", "Label2"}) {
            auto *label = control<QLabel>(m_splash.get(), QString::fromLatin1(name));
            const QRect need = label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()),
                                                                 label->text());
            QVERIFY2(need.height() <= label->contentsRect().height() && need.width() <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                    .arg(QLatin1String(name))
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(label->contentsRect().width())
                                    .arg(label->contentsRect().height())));
        }
    }

    // On real timers (short steps) the animation runs by itself, the window
    // handles other events between the steps, and the main window comes last.
    void runsOnTimerTicks()
    {
        m_splash.reset(new SplashScreen([this] { ++m_mainShown; }, QStringLiteral("/opt/tarvo/")));
        m_splash->setStepDuration(20);
        int otherEvents = 0;
        int stepsWhenOtherRan = -1;
        QTimer other;
        connect(&other, &QTimer::timeout, this, [&] {
            ++otherEvents;
            if (stepsWhenOtherRan < 0 && m_splash->stepsDone() > 0)
                stepsWhenOtherRan = m_splash->stepsDone();
        });
        other.start(5);
        m_splash->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_mainShown, 1, 10000);
        QCOMPARE(m_splash->stepsDone(), SplashScreen::kSteps);
        QVERIFY(!m_splash->isVisible());
        QVERIFY(stepsWhenOtherRan > 0 && stepsWhenOtherRan < SplashScreen::kSteps);
        QCOMPARE(m_doubles->sound->played, QStringList{QStringLiteral("/opt/tarvo/tarvo.wav")});
        QCOMPARE(shownImages(*m_splash), QStringLiteral("1 4 8 9"));
    }

private:
    void makeSplash()
    {
        m_splash.reset(new SplashScreen([this] { ++m_mainShown; }, QStringLiteral("/opt/tarvo")));
        m_splash->setClock([this] { return m_now; });
    }

    std::unique_ptr<Doubles> m_doubles;
    std::unique_ptr<SplashScreen> m_splash;
    int m_mainShown = 0;
    qint64 m_now = 0;
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
