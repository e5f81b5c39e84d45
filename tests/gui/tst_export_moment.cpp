// Save This Moment: the export dialog told a moment saves the one picture of
// that moment as a PNG file, by its button or its key. From the live preview
// the moment is the one its timeline shows, and the picture is the very frame
// a lossless animated export holds for that moment. A save that cannot be
// made says why and leaves the folder as it was.
#include "window_test.h"
#include "webp_frames.h"

#include "core/export_naming.h"
#include "engine/effect_engine.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

#include <new>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

const QSize kSize(120, 40);

// A picture that tells its moment: a red mark at a place the moment sets.
QImage markedFrame(double ms)
{
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    const int at = int(ms / 10);
    image.setPixelColor(at % kSize.width(), (at / kSize.width()) % kSize.height(), Qt::red);
    return image;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels whose colours differ at all (every pixel when the sizes differ).
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += (x.pixel(col, row) & 0xFFFFFF) != (y.pixel(col, row) & 0xFFFFFF);
    return n;
}

enum class Source { Marked, Null, OutOfMemory };

// Alt+M, as a user presses it in the active dialog; the button it presses
// clicks a moment later. True once the save box was asked for.
bool pressAltM(QWidget *dialog, const FileDialogDouble &files)
{
    const int before = files.calls.size();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return false;
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : dialog, Qt::Key_M, Qt::AltModifier);
    return QTest::qWaitFor([&] { return files.calls.size() > before; }, 2000);
}

} // namespace

Q_DECLARE_METATYPE(Source)

class TestExportMoment : public MainWindowTest {
    Q_OBJECT

    std::unique_ptr<ExportDialog> m_dialog;
    QList<double> m_drawn;

    ExportDialog *openDialog(Source source = Source::Marked)
    {
        m_dialog = std::make_unique<ExportDialog>(kSize, [this, source](double ms) {
            m_drawn << ms;
            if (source == Source::Null)
                return QImage();
            if (source == Source::OutOfMemory)
                throw std::bad_alloc();
            return markedFrame(ms);
        });
        m_dialog->setEffectCaption(QStringLiteral("Zoom"));
        m_dialog->show();
        (void)QTest::qWaitForWindowExposed(m_dialog.get());
        return m_dialog.get();
    }

private slots:
    void init()
    {
        MainWindowTest::init();
        m_drawn.clear();
    }

    void cleanup()
    {
        m_dialog.reset();
        MainWindowTest::cleanup();
    }

    // Without a moment there is nothing to save; told one, the button says it.
    void theButtonShowsTheMoment()
    {
        ExportDialog *d = openDialog();
        auto *save = control<QPushButton>(d, "sscmdSaveMoment");
        QVERIFY(!save->isVisible());
        QCOMPARE(d->moment(), -1.0);
        d->setMoment(1250);
        QVERIFY(save->isVisible());
        QVERIFY(save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save This &Moment (1.3 s)..."));
        QCOMPARE(save->accessibleName(), QStringLiteral("Save this moment as a picture"));
        // Tab reaches it from the fields above.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        control<QCheckBox>(d, "chkLossless")->setFocus();
        for (int i = 0; i < 6 && QApplication::focusWidget() != save; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), save);
        d->setMoment(-5);
        QVERIFY(!save->isVisible());
        QVERIFY(m_drawn.isEmpty());
    }

    // Alt+M saves the picture of the moment, the very one the frames give,
    // under the name the user chose; the dialog says so.
    void theKeySavesThePictureOfTheMoment()
    {
        ExportDialog *d = openDialog();
        d->setMoment(2460);
        const QString path = tempFile(QStringLiteral("still.png"));
        m_doubles->files->answers << path;
        QVERIFY(pressAltM(d, *m_doubles->files));

        QCOMPARE(m_doubles->files->calls.size(), 1);
        const FileDialogDouble::Call call = m_doubles->files->calls.first();
        QCOMPARE(call.kind, QStringLiteral("save"));
        QCOMPARE(call.filter, QStringLiteral("PNG image (*.png)"));
        QCOMPARE(call.defaultSuffix, QStringLiteral("png"));
        QCOMPARE(QFileInfo(call.offeredName).fileName(), QStringLiteral("Zoom at 2460 ms.png"));
        QCOMPARE(m_drawn, QList<double>{2460});
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(bytesOf(path).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        const QImage saved(path);
        QCOMPARE(saved.size(), kSize);
        QCOMPARE(differingPixels(saved, markedFrame(2460)), 0);
        QVERIFY(differingPixels(saved, markedFrame(2470)) > 0); // the mark tells the moment
        QCOMPARE(entries(tempFolder()).filter(QStringLiteral(".png")), QStringList{"still.png"});
        auto *said = control<QLabel>(d, "lblResult");
        QVERIFY(said->isVisible());
        QCOMPARE(said->text(), exportedFileText(path, QFileInfo(path).size()));
        QCOMPARE(d->exportedFile(), path);
        QVERIFY(control<QPushButton>(d, "sscmdShowFolder")->isVisible());
        QVERIFY(d->isVisible());

        // After an animation was chosen, the picture is offered beside it.
        const QString gif = tempFile(QStringLiteral("moving.gif"));
        m_doubles->files->answers << gif;
        click(d, "sscmdExport");
        m_doubles->files->answers << QString();
        click(d, "sscmdSaveMoment");
        QCOMPARE(m_doubles->files->calls.last().offeredName, tempFile(QStringLiteral("moving at 2460 ms.png")));
    }

    // With a picture size and "Transparent background" chosen, the moment is
    // the frame that export would hold: drawn at that size, without the
    // background, saved with its alpha.
    void theMomentFollowsTheSizeAndTransparency()
    {
        ExportDialog *d = openDialog();
        QList<OutputFit> fits;
        d->setTransparentFrames(FittedFrameSource([&fits](double ms, const OutputFit &fit) {
                                    fits << fit;
                                    QImage image(fit.output, QImage::Format_ARGB32);
                                    image.fill(Qt::transparent);
                                    image.setPixelColor(fit.output.width() / 2, fit.output.height() / 2,
                                                        QColor(255, 0, 0, int(ms) % 200 + 50));
                                    return image;
                                }),
                                QColor(0, 0, 200));
        d->setMoment(120);
        click(d, "chkTransparent");
        retype(d, "txtOutputWidth", "60");
        retype(d, "txtOutputHeight", "90");
        const QString path = tempFile(QStringLiteral("clear.png"));
        m_doubles->files->answers << path;
        click(d, "sscmdSaveMoment");
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(fits.size(), 1);
        QCOMPARE(fits.first().applet, kSize);
        QCOMPARE(fits.first().output, QSize(60, 90));
        QVERIFY(m_drawn.isEmpty()); // the opaque frames were not asked
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(60, 90));
        QVERIFY(saved.hasAlphaChannel());
        QCOMPARE(qAlpha(saved.pixel(0, 0)), 0);
        QCOMPARE(saved.pixelColor(30, 45), QColor(255, 0, 0, 170));
    }

    void aFileDialogCancelledSavesNothing()
    {
        ExportDialog *d = openDialog();
        d->setMoment(0);
        const QStringList before = entries(tempFolder());
        click(d, "sscmdSaveMoment");
        QCOMPARE(m_doubles->files->calls.size(), 1);
        QVERIFY(m_drawn.isEmpty());
        QCOMPARE(entries(tempFolder()), before);
        QCOMPARE(m_doubles->messages->count(), 0);
        QVERIFY(!control<QLabel>(d, "lblResult")->isVisible());
    }

    // Each save that cannot be made: the message, and the folder (an old file
    // in it among them) as it was.
    void aSaveThatFailsSaysWhy_data()
    {
        QTest::addColumn<QString>("name");      // in the test's folder
        QTest::addColumn<bool>("readOnlyFile"); // an old file there, without write permission
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("why");       // after "The picture was not saved to <path>: "
        QTest::newRow("not a PNG name") << "still.gif" << false << Source::Marked
                                        << "a moment is saved as a PNG picture; name a .png file.";
        QTest::newRow("no such folder") << "gone/still.png" << false << Source::Marked
                                        << "the folder %1 does not exist.";
        QTest::newRow("read-only old file") << "old.png" << true << Source::Marked << QString();
        QTest::newRow("nothing drawn") << "still.png" << false << Source::Null << "the effect could not be drawn.";
        QTest::newRow("memory runs out") << "still.png" << false << Source::OutOfMemory
                                         << "not enough memory to export this.";
    }

    void aSaveThatFailsSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnlyFile);
        QFETCH(Source, source);
        QFETCH(QString, why);
        const QString path = tempFile(name);
        const QByteArray old("the old picture");
        if (readOnlyFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QStringList before = entries(tempFolder());
        ExportDialog *d = openDialog(source);
        d->setMoment(500);
        m_doubles->files->answers << path;
        click(d, "sscmdSaveMoment");

        QCOMPARE(m_doubles->messages->count(), 1);
        const RecordedMessage m = m_doubles->messages->last();
        const QString start = QStringLiteral("The picture was not saved to %1: ").arg(QDir::toNativeSeparators(path));
        if (why.isEmpty()) {
            // The reason is the system's own words.
            QVERIFY2(m.text.startsWith(start) && m.text.size() > start.size() + 2, qPrintable(m.text));
        } else {
            if (why.contains(QStringLiteral("%1")))
                why = why.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
            QCOMPARE(m.text, start + why);
        }
        QCOMPARE(m.title, appTitle());
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(entries(tempFolder()), before);
        if (readOnlyFile)
            QCOMPARE(bytesOf(path), old);
        QVERIFY(!control<QLabel>(d, "lblResult")->isVisible());
        QVERIFY(d->isVisible());
    }

    // From the live preview: the timeline moved by its keys to a moment, Ctrl+E,
    // a lossless WebP of one loop at 10 frames a second, then Alt+M. The still
    // is that moment's frame of the animation, pixel for pixel, and the
    // picture the preview shows.
    void theLivePreviewSavesTheMomentItsTimelineShows()
    {
        clickTab(6); // Curtain, whose loop at 10 frames a second falls on whole milliseconds
        retype("txtCurtain", "Anna");
        click("sscmdAddCurtain");
        retype("txtCurtain", "Bertil");
        click("sscmdAddCurtain");
        retype("txtVertCurtain", "20");
        pressEnter();
        LivePreview live(sceneSourceOf(m_form));
        qint64 now = 1000;
        live.setClock([&now] { return now; });
        live.show();
        QVERIFY(QTest::qWaitForWindowExposed(&live));
        live.showFrame();
        const double loop = live.loopMs();
        QVERIFY(loop > 0);

        // Page Up and the arrow keys on the timeline, to a moment of a frame
        // (a whole tenth of a second) while the curtain rises.
        auto *slider = control<QSlider>(&live, "sldTimeline");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        while (slider->value() < loop / 8)
            QTest::keyClick(slider, Qt::Key_PageUp);
        while (slider->value() % 100 != 0 && slider->value() < slider->maximum())
            QTest::keyClick(slider, Qt::Key_Right);
        const int moment = slider->value();
        QVERIFY2(moment % 100 == 0 && moment > 0, qPrintable(QString::number(moment)));
        QVERIFY(!live.isPlaying());
        QCOMPARE(live.effectTime(), double(moment));

        const QString webp = tempFile(QStringLiteral("curtain.webp"));
        const QString png = tempFile(QStringLiteral("curtain.png"));
        m_doubles->files->answers << webp << png;
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *w = shownWindow(QStringLiteral("frmExport"));
            QVERIFY(w);
            auto *save = control<QPushButton>(w, "sscmdSaveMoment");
            QVERIFY(save->isVisible());
            QCOMPARE(save->text(), QStringLiteral("Save This &Moment (%1 s)...").arg(moment / 1000.0, 0, 'f', 1));
            retype(w, "txtFps", "10");
            control<QCheckBox>(w, "chkLossless")->setChecked(true);
            click(w, "sscmdExport");
            QVERIFY(pressAltM(w, *m_doubles->files));
            click(w, "sscmdCancel");
            driven = true;
        });
        QTest::keyClick(&live, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(driven);
        QCOMPARE(m_doubles->messages->count(), 0);

        const WebPFrames frames = readWebPFrames(webp);
        QVERIFY2(frames.error.isEmpty(), qPrintable(frames.error));
        QCOMPARE(frames.ends.last(), int(std::lround(loop)));
        // The frame on show at the moment (frames alike in a row are one).
        const auto shownAt = [&frames](int ms) {
            int i = 0;
            while (i + 1 < frames.ends.size() && frames.ends[i] <= ms)
                ++i;
            return frames.frames[i];
        };
        const QImage still(png);
        QVERIFY(!still.isNull());
        QCOMPARE(differingPixels(still, shownAt(moment)), 0);
        // Unlike its neighbours: the moment, not just any frame of the loop.
        QVERIFY(differingPixels(still, shownAt(moment - 100)) > 0 || differingPixels(still, shownAt(moment + 100)) > 0);
        // The picture the preview shows (drawn at the screen's density, here 1).
        QCOMPARE(live.picture().devicePixelRatio(), 1.0);
        QCOMPARE(differingPixels(still, live.picture()), 0);
        // The moment's picture as the engine draws it.
        EffectEngine engine;
        QCOMPARE(differingPixels(still, engine.frame(live.scene(), moment)), 0);
    }
};

QTEST_MAIN(TestExportMoment)
#include "tst_export_moment.moc"
