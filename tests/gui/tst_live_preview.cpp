// The live preview: it plays the selected tab's effect with the settings as
// they are at each frame, so every change shows on the next frame; its clock
// pauses, resumes and restarts; its timeline shows the moment in the effect's
// loop and dragging it goes to any moment; a large applet is scaled down; F5
// shows and hides it, and the settings file remembers which.
#include "format/profile_file.h"
#include "window_test.h"
#include "address_space.h"

#include "format/app_settings.h"
#include "core/messages.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/live_preview/live_drawer.h"
#include "gui/widgets/line_list_view.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <atomic>

#include <sys/resource.h>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

QString paramValue(const EffectScene &scene, const QString &name)
{
    for (const auto &p : scene.params)
        if (p.first == name)
            return p.second;
    return QString();
}

bool hasParamValue(const EffectScene &scene, const QString &value)
{
    for (const auto &p : scene.params)
        if (p.second == value)
            return true;
    return false;
}

// Pixels whose red part clearly outweighs green and blue.
int redPixels(const QImage &image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            n += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
        }
    return n;
}

// Pixels whose colours differ by more than `tolerance` in a channel (any
// difference at all by default).
int differingPixels(const QImage &a, const QImage &b, int tolerance = 0)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            n += qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance
                 || qAbs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return n;
}

// Pixels that differ by more than a GIF palette's rounding.
int clearlyDiffering(const QImage &a, const QImage &b) { return differingPixels(a, b, 40); }

QString iniText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestLivePreview : public MainWindowTest {
    Q_OBJECT

    std::unique_ptr<LivePreview> m_live;
    qint64 m_now = 0;

    // A live preview of the test's main window, on a clock the test moves.
    LivePreview &live()
    {
        if (!m_live) {
            MainForm *form = m_form;
            m_live = std::make_unique<LivePreview>(sceneSourceOf(form));
            m_live->setClock([this] { return m_now; });
        }
        return *m_live;
    }

private slots:
    void init()
    {
        MainWindowTest::init();
        m_now = 1000;
        appSettings().iniFile = tempFile(QStringLiteral("tarvo.ini"));
    }

    void cleanup()
    {
        m_live.reset();
        MainWindowTest::cleanup();
    }

    void playsTheSelectedEffect()
    {
        clickTab(2); // Zoom
        live().showFrame();
        QCOMPARE(live().problem(), QString());
        QCOMPARE(live().scene().effect, QStringLiteral("zoom"));
        QCOMPARE(live().picture().size(), QSize(600, 100));
        // The picture is the engine's, at the frame's time.
        EffectEngine engine;
        QVERIFY2(engine.isReady(), qPrintable(engine.errorString()));
        const QImage expected = engine.frame(sceneOf(m_form->snapshot()), live().effectTime());
        QCOMPARE(differingPixels(live().picture(), expected), 0);
    }

    // A frame that takes longer than half its slot spaces the frames out to
    // twice its time, and fast frames bring the full rate back: drawing never
    // takes all of the window's time from typing. (Each frame here takes the
    // test clock's time: its scene moves the clock on.)
    void slowFramesLowerTheFrameRate()
    {
        qint64 cost = 150;
        MainForm *form = m_form;
        LivePreview preview([form, this, &cost] {
            m_now += cost;
            return sceneOf(form->snapshot());
        });
        preview.setClock([this] { return m_now; });
        QCOMPARE(preview.frameInterval(), 1000 / LivePreview::kFramesPerSecond);
        preview.show();
        QTRY_COMPARE(preview.frameInterval(), 300);
        cost = 5;
        QTRY_COMPARE(preview.frameInterval(), 1000 / LivePreview::kFramesPerSecond);
        QVERIFY(preview.isPlaying());
    }

    // Each change shows on the very next frame.
    void followsTypedText()
    {
        live().showFrame();
        const QImage before = live().picture();
        retype("txtStringCenter", "Moving on");
        live().showFrame();
        QCOMPARE(paramValue(live().scene(), QStringLiteral("text")), QStringLiteral("Moving on"));
        QVERIFY(differingPixels(before, live().picture()) > 50);
    }

    // Played frames are drawn on the drawer's own thread: while one is being
    // drawn (held here at its start), the window takes the user's typing, and
    // the frame after it shows what was typed.
    void typingGoesOnWhileAFrameIsDrawn()
    {
        live().show();
        QVERIFY(live().isPlaying());
        const QImage before = live().picture();
        QVERIFY(!before.isNull());
        QSemaphore gate;
        std::atomic<bool> held{false};
        LiveDrawer::setBeforeDrawing([&] {
            held = true;
            gate.acquire();
        });
        // Whatever happens below, the drawer is let go (so its thread can end).
        const auto letGo = qScopeGuard([&] {
            LiveDrawer::setBeforeDrawing(nullptr);
            gate.release(1000);
        });
        m_now += 500; // the clock moves on: the next played frame differs
        QTRY_VERIFY(held.load());
        retype("txtStringCenter", "Typed meanwhile");
        QCOMPARE(control<QLineEdit>(m_form, "txtStringCenter")->text(), QStringLiteral("Typed meanwhile"));
        QCOMPARE(live().picture(), before); // that frame is still being drawn
        LiveDrawer::setBeforeDrawing(nullptr);
        gate.release(1000);
        QTRY_COMPARE(paramValue(live().scene(), QStringLiteral("text")), QStringLiteral("Typed meanwhile"));
        QVERIFY(differingPixels(before, live().picture()) > 50);
    }

    void followsTheTextColour()
    {
        live().showFrame();
        QCOMPARE(redPixels(live().picture()), 0);
        m_doubles->textColor->next = 0x0000FF; // red
        click("vsecmdForeground");
        live().showFrame();
        QVERIFY2(redPixels(live().picture()) > 30, "no red text on the next frame");
    }

    void followsAField()
    {
        clickTab(2); // Zoom
        live().showFrame();
        m_now += 1700; // well into the effect, where the size change shows
        live().showFrame();
        const QImage before = live().picture();
        retype("txtSizechangeZoom", "9");
        // Typing not yet accepted is not played; the value is once Enter accepts it.
        live().showFrame();
        QCOMPARE(paramValue(live().scene(), QStringLiteral("sizeChange")), QStringLiteral("2"));
        pressEnter();
        live().showFrame();
        QCOMPARE(paramValue(live().scene(), QStringLiteral("sizeChange")), QStringLiteral("9"));
        QVERIFY(differingPixels(before, live().picture()) > 50);
    }

    void followsTheList()
    {
        clickTab(6); // Curtain
        retype("txtCurtain", "Anna");
        click("sscmdAddCurtain");
        live().showFrame();
        QCOMPARE(live().scene().effect, QStringLiteral("curtain"));
        QVERIFY(hasParamValue(live().scene(), QStringLiteral("Anna")));
        retype("txtCurtain", "Bertil");
        click("sscmdAddCurtain");
        live().showFrame();
        QVERIFY(hasParamValue(live().scene(), QStringLiteral("Bertil")));
        // A line changed in its place and a line deleted (the scene is made
        // again only for a change: these are changes).
        LineListView *view = m_form->lineListView();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(0).center());
        retype("txtCurtain", "Cecilia");
        click("sscmdEditCurtain");
        live().showFrame();
        QVERIFY(hasParamValue(live().scene(), QStringLiteral("Cecilia")));
        QVERIFY(!hasParamValue(live().scene(), QStringLiteral("Anna")));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(1).center());
        click("sscmdDeleteCurtain");
        live().showFrame();
        QVERIFY(!hasParamValue(live().scene(), QStringLiteral("Bertil")));
        QVERIFY(live().scene() == sceneOf(m_form->snapshot()));
    }

    void followsTheAppletSize()
    {
        live().showFrame();
        QCOMPARE(live().picture().size(), QSize(600, 100));
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        dialog->showModal();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        retype(dialog, "txtappletwidth", "320");
        pressEnter(dialog);
        retype(dialog, "txtappletHeight", "80");
        pressEnter(dialog);
        click(dialog, "sscmdOk");
        live().showFrame();
        QCOMPARE(live().picture().size(), QSize(320, 80));
        QCOMPARE(control(&live(), "picLive")->size(), QSize(320, 80));
    }

    void anUnusableSizeShowsWhyAndNoPicture()
    {
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        // An unreadable width plays at the player's 600 pixels, as in a browser;
        // a width of 0 leaves nothing to show.
        dialog->setFieldText(0, QStringLiteral("abc"));
        live().showFrame();
        QCOMPARE(live().picture().width(), 600);
        dialog->setFieldText(0, QStringLiteral("0"));
        live().showFrame();
        QVERIFY(live().picture().isNull());
        QVERIFY2(live().problem().contains(QStringLiteral("width and height")), qPrintable(live().problem()));
    }

    void largeAppletsAreScaledDown()
    {
        live().setLargestPicture(QSize(300, 300));
        live().showFrame();
        QCOMPARE(live().picture().size(), QSize(300, 50)); // 600 x 100, proportions kept
    }

    void pauseResumeAndRestart()
    {
        live().showFrame();
        QCOMPARE(live().effectTime(), 0.0);
        m_now += 1500;
        live().showFrame();
        QCOMPARE(live().effectTime(), 1500.0);

        click(&live(), "cmdPlay"); // pause
        QVERIFY(!live().isPlaying());
        QCOMPARE(control<QPushButton>(&live(), "cmdPlay")->text(), QStringLiteral("&Play"));
        const QImage held = live().picture();
        m_now += 4000;
        live().showFrame();
        QCOMPARE(live().effectTime(), 1500.0);
        QCOMPARE(differingPixels(held, live().picture()), 0);

        click(&live(), "cmdPlay"); // play on from where it stood
        QVERIFY(live().isPlaying());
        m_now += 500;
        live().showFrame();
        QCOMPARE(live().effectTime(), 2000.0);

        click(&live(), "cmdRestart");
        QCOMPARE(live().effectTime(), 0.0);
        m_now += 250;
        live().showFrame();
        QCOMPARE(live().effectTime(), 250.0);
    }

    // The timeline runs through the effect's loop with the clock and shows
    // the moment and the loop in seconds.
    void timelineFollowsTheLoop()
    {
        clickTab(2); // Zoom
        live().showFrame();
        const double loop = live().loopMs();
        EffectEngine engine;
        QCOMPARE(loop, engine.loopMs(sceneOf(m_form->snapshot())));
        QVERIFY(loop > 1000);
        auto *slider = control<QSlider>(&live(), "sldTimeline");
        auto *time = control<QLabel>(&live(), "lblTime");
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), int(loop));
        QCOMPARE(slider->value(), 0);
        const QString whole = QString::number(loop / 1000, 'f', 1) + QStringLiteral(" s");
        QCOMPARE(time->text(), QStringLiteral("0.0 / ") + whole);
        m_now += qint64(loop) + 1500; // past the end: round again
        live().showFrame();
        QCOMPARE(slider->value(), 1500);
        QCOMPARE(time->text(), QStringLiteral("1.5 / ") + whole);
        // It takes the focus by Tab, next to Pause, and its keys go to a
        // moment as dragging does: paused there.
        slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slider, Qt::Key_Tab);
        QCOMPARE(live().focusWidget(), control(&live(), "cmdPlay"));
        QTest::keyClick(live().focusWidget(), Qt::Key_Backtab);
        QCOMPARE(live().focusWidget(), slider);
        QTest::keyClick(slider, Qt::Key_PageUp);
        QVERIFY(!live().isPlaying());
        QCOMPARE(live().effectTime(), double(1500 + slider->pageStep()));
        QCOMPARE(slider->value(), 1500 + slider->pageStep());
        click(&live(), "cmdPlay");
        // An effect that stands still has no loop to show.
        retype("txtSizechangeZoom", "0");
        pressEnter(m_form);
        live().showFrame();
        QCOMPARE(live().loopMs(), 0.0);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(time->text(), QStringLiteral("still"));
    }

    // Dragging the timeline pauses the preview at the moment dragged to, and
    // that moment's picture is the exported file's frame of that moment; Play
    // goes on from there.
    void draggingTheTimelineGoesToAMoment()
    {
        clickTab(6); // Curtain, whose loop at 10 frames a second falls on whole milliseconds
        retype("txtCurtain", "Anna");
        click("sscmdAddCurtain");
        retype("txtCurtain", "Bertil");
        click("sscmdAddCurtain");
        retype("txtVertCurtain", "20");
        pressEnter(m_form);
        live().show();
        QVERIFY(QTest::qWaitForWindowExposed(&live()));
        live().showFrame();
        const double loop = live().loopMs();
        QVERIFY(loop > 0);

        // Save one loop at 10 frames a second: frame i shows the moment i * 100 ms.
        const QString path = tempFile(QStringLiteral("curtain.gif"));
        m_doubles->files->answers << path;
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = shownWindow(QStringLiteral("frmExport"))) {
                retype(w, "txtFps", "10");
                click(w, "sscmdExport");
                click(w, "sscmdCancel"); // the dialog stays open to say what it saved
            }
        });
        click(&live(), "cmdExport");
        QList<QImage> frames;
        QImageReader reader(path);
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
            frames << frame;
        QCOMPARE(frames.size(), int(std::lround(loop / 100)));
        QVERIFY(live().isPlaying());

        // Take hold of the handle and drag it along until it stands on the
        // moment of a frame where the curtain moves.
        auto *slider = control<QSlider>(&live(), "sldTimeline");
        const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(handle / 2 + 1, y));
        QVERIFY(slider->isSliderDown());
        QVERIFY(!live().isPlaying()); // taking hold pauses
        int at = -1;
        for (int x = handle / 2 + 2; x < slider->width() && at < 0; ++x) {
            QTest::mouseMove(slider, QPoint(x, y));
            const int v = slider->value(), k = v / 100;
            if (v > 0 && v % 100 == 0 && k + 1 < frames.size()
                && clearlyDiffering(frames[k - 1], frames[k + 1]) > 1000)
                at = x;
        }
        QVERIFY2(at >= 0, "no place on the timeline stands on a frame's moment");
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(at, y));
        const int moment = slider->value();
        const int i = moment / 100;
        QCOMPARE(live().effectTime(), double(moment));
        QVERIFY(!live().isPlaying());
        QCOMPARE(control<QPushButton>(&live(), "cmdPlay")->text(), QStringLiteral("&Play"));
        QCOMPARE(control<QLabel>(&live(), "lblTime")->text(),
                 QString::number(moment / 1000.0, 'f', 1) + QStringLiteral(" / ")
                     + QString::number(loop / 1000, 'f', 1) + QStringLiteral(" s"));

        // The same picture as the file's frame of that moment, unlike its neighbours'.
        const int same = clearlyDiffering(live().picture(), frames[i]);
        const int before = clearlyDiffering(live().picture(), frames[i - 1]);
        const int after = clearlyDiffering(live().picture(), frames[i + 1]);
        QVERIFY2(same <= 30 && before > 10 * qMax(same, 30) && after > 10 * qMax(same, 30),
                 qPrintable(QStringLiteral("frame %1: %2 pixels differ, %3 from the one before, %4 from the one after")
                                .arg(i)
                                .arg(same)
                                .arg(before)
                                .arg(after)));

        // The clock stands until Play, and goes on from the moment dragged to.
        m_now += 3000;
        live().showFrame();
        QCOMPARE(live().effectTime(), double(moment));
        click(&live(), "cmdPlay");
        m_now += 250;
        live().showFrame();
        QCOMPARE(live().effectTime(), moment + 250.0);
    }

    // Export saves what the preview plays, at the applet's size.
    void exportsTheEffectAtTheAppletSize()
    {
        clickTab(2); // Zoom
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        dialog->showModal();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        retype(dialog, "txtappletwidth", "200");
        pressEnter(dialog);
        retype(dialog, "txtappletHeight", "60");
        pressEnter(dialog);
        click(dialog, "sscmdOk");
        QApplication::setActiveWindow(m_form);
        const QString path = tempFile(QStringLiteral("zoom.gif"));
        m_doubles->files->answers << path;
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *exportDialog = shownWindow(QStringLiteral("frmExport"));
            QVERIFY(exportDialog);
            QCOMPARE(control<QLabel>(exportDialog, "lblSize")->text(), QStringLiteral("200 x 60 pixels"));
            retype(exportDialog, "txtSeconds", "0.4");
            retype(exportDialog, "txtFps", "10");
            click(exportDialog, "sscmdExport");
            // The dialog says what it saved and stays open until closed.
            QCOMPARE(control<QLabel>(exportDialog, "lblResult")->text().left(15), QStringLiteral("Saved zoom.gif "));
            click(exportDialog, "sscmdCancel");
            driven = true;
        });
        click(&live(), "cmdExport");
        QVERIFY(driven);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray head = file.read(10);
        QCOMPARE(head.left(6), QByteArray("GIF89a"));
        QCOMPARE(quint8(head[6]) | quint8(head[7]) << 8, 200); // the logical screen: the applet's size
        QCOMPARE(quint8(head[8]) | quint8(head[9]) << 8, 60);
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    // The program's memory runs out in the middle of an export (its address
    // space is held to what it uses and a little more while the frames are
    // made): a message says so, nothing is written, and the program goes on
    // with the user's settings as they were.
    void exportOutOfMemoryKeepsTheWork()
    {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps its own reserve of address space and aborts
        // instead of failing an allocation once a limit is reached.
        QSKIP("address-space limits do not apply under AddressSanitizer");
#endif
        clickTab(2); // Zoom
        retype("txtStringCenter", "Keep me");
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        retype(dialog, "txtappletwidth", "2048");
        retype(dialog, "txtappletHeight", "2048");
        const EffectScene before = sceneOf(m_form->snapshot());
        const QString path = tempFile(QStringLiteral("big.gif"));
        m_doubles->files->answers << path;
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        bool limited = false;
        const auto restore = [&] {
            if (limited)
                setrlimit(RLIMIT_AS, &old);
            limited = false;
        };
        // The box is answered with the limit lifted again.
        m_doubles->messages->onShow = [&](const RecordedMessage &) { restore(); };
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *exportDialog = shownWindow(QStringLiteral("frmExport"));
            QVERIFY(exportDialog);
            retype(exportDialog, "txtSeconds", "1");
            // What the process holds now and 48 MB more: three frames of 16 MB.
            limited = limitAddressSpace(48 * 1024, old);
            QVERIFY(limited);
            click(exportDialog, "sscmdExport");
            restore();
            driven = true;
            click(exportDialog, "sscmdCancel");
        });
        click(&live(), "cmdExport");
        restore();
        m_doubles->messages->onShow = nullptr;
        QVERIFY(driven);
        expectMessage(QStringLiteral("The animation could not be made: not enough memory to export this. Nothing was "
                                     "saved."),
                      appTitle());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("big.gif")),
                 QStringList());
        // The work is as it was, and the preview plays on.
        QCOMPARE(control<QLineEdit>(m_form, "txtStringCenter")->text(), QStringLiteral("Keep me"));
        QVERIFY(sceneOf(m_form->snapshot()) == before);
        live().showFrame();
        QCOMPARE(live().picture().isNull(), false);
    }

    // An export whose every frame would be the same empty background is
    // refused with the reason, before any file is asked for.
    void nothingToExport_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text"); // typed into the text box; the list tabs keep their empty list
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::newRow("no height") << 2 << QString() << "0"
                                   << "Nothing to export: the applet's width and height must be numbers above 0.";
        QTest::newRow("empty Curtain list") << 6 << QString() << QString()
                                            << "Nothing to export: the Curtain list has no lines. Add a line first.";
        QTest::newRow("empty Marquee list") << 8 << QString() << QString()
                                            << "Nothing to export: the Marquee list has no lines. Add a line first.";
        QTest::newRow("blank text") << 2 << "   " << QString() << "Nothing to export: the text of Zoom is blank.";
    }

    void nothingToExport()
    {
        QFETCH(int, tab);
        QFETCH(QString, text);
        QFETCH(QString, height);
        QFETCH(QString, message);
        clickTab(tab);
        if (!text.isEmpty())
            retype("txtStringCenter", text);
        if (!height.isEmpty())
            m_form->appletSizeDialog()->setFieldText(1, height);
        click(&live(), "cmdExport");
        expectMessage(message, appTitle());
        QVERIFY(m_doubles->files->calls.isEmpty());
        QVERIFY(!shownWindow(QStringLiteral("frmExport")));
    }

    // F5 on the main window shows and hides the live preview; the user's state
    // file remembers it (tarvo.ini is not created), and the next start shows
    // it or not as it was left.
    void f5TogglesAndIsRemembered()
    {
        attachLivePreview(m_form);
        LivePreview *preview = livePreviewOf(m_form);
        QVERIFY(preview);
        const bool shownFirst = preview->isVisible();
        QTest::keyClick(m_form, Qt::Key_F5);
        QCOMPARE(preview->isVisible(), !shownFirst);
        QTest::keyClick(m_form, Qt::Key_F5);
        QCOMPARE(preview->isVisible(), shownFirst);
        if (!preview->isVisible())
            QTest::keyClick(m_form, Qt::Key_F5);
        QVERIFY(preview->isVisible());
        const QString state = m_doubles->stateFile;
        QCOMPARE(ProfileFile::read(state, QStringLiteral("LivePreview"), QStringLiteral("Shown")), QStringLiteral("Yes"));
        // F5 in the live preview itself hides it.
        QTest::keyClick(preview, Qt::Key_F5);
        QVERIFY(!preview->isVisible());
        QCOMPARE(ProfileFile::read(state, QStringLiteral("LivePreview"), QStringLiteral("Shown")), QStringLiteral("No"));
        // The close box hides it and is remembered the same way.
        QTest::keyClick(m_form, Qt::Key_F5);
        QVERIFY(preview->isVisible());
        preview->close();
        QVERIFY(!preview->isVisible());
        QCOMPARE(ProfileFile::read(state, QStringLiteral("LivePreview"), QStringLiteral("Shown")), QStringLiteral("No"));
        QVERIFY(!QFileInfo::exists(appSettings().iniFile));
    }

    // Whether the live preview opens: the user's state file first; without
    // it, the [LivePreview] key an older version left in tarvo.ini, read as
    // start-up reads tarvo.ini (the user's copy, else the program's own file).
    void opensAfterThePaintAsLastTime_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("programIni");
        QTest::addColumn<bool>("shown");
        const QString yes = QStringLiteral("[LivePreview]\r\nShown=Yes\r\n");
        const QString no = QStringLiteral("[LivePreview]\r\nShown=No\r\n");
        QTest::newRow("first start") << QString() << QString() << QString() << true;
        QTest::newRow("left shown") << yes << QString() << QString() << true;
        QTest::newRow("left hidden") << no << QString() << QString() << false;
        QTest::newRow("older tarvo.ini: shown") << QString() << yes << QString() << true;
        QTest::newRow("older tarvo.ini: hidden") << QString() << no << QString() << false;
        QTest::newRow("state before tarvo.ini") << yes << no << QString() << true;
        QTest::newRow("program's own file, no user copy") << QString() << QString() << no << false;
        QTest::newRow("user copy before the program's") << QString() << yes << no << true;
    }

    void opensAfterThePaintAsLastTime()
    {
        QFETCH(QString, state);
        QFETCH(QString, ini);
        QFETCH(QString, programIni);
        QFETCH(bool, shown);
        auto write = [](const QString &path, const QString &text) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        if (!state.isEmpty())
            write(m_doubles->stateFile, state);
        if (!ini.isEmpty())
            write(appSettings().iniFile, ini);
        if (!programIni.isEmpty()) {
            // The program folder's file, read at start-up in place of the missing user copy.
            appSettings().iniSeedFile = tempFile(QStringLiteral("program/tarvo.ini"));
            write(appSettings().iniSeedFile, programIni);
        }
        attachLivePreview(m_form);
        m_form->repaint(); // the main window's paint comes first
        QTRY_VERIFY(m_form->findChild<LivePreview *>() != nullptr);
        LivePreview *preview = m_form->findChild<LivePreview *>();
        QCoreApplication::processEvents();
        QCOMPARE(preview->isVisible(), shown);
        if (shown) {
            // Beside the main window, not over it.
            QVERIFY(!preview->frameGeometry().intersects(m_form->frameGeometry()) ||
                    preview->y() > m_form->y());
        }
        // Start-up writes nothing.
        QCOMPARE(iniText(appSettings().iniFile), ini);
        QCOMPARE(iniText(m_doubles->stateFile), state);
    }
};

QTEST_MAIN(TestLivePreview)
#include "tst_live_preview.moc"
