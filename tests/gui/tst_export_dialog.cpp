// The export dialog, driven by its controls' names: its defaults, one loop or
// whole loops of a looping animation, an export to a file chosen through the
// file dialog in each format and what the dialog then says, the name and
// folder its save box offers, Show Folder, the WebP quality, Cancel while the
// progress bar runs, a failure (memory running out among them) shown as a
// message, and the question before a long export; "Transparent background",
// its note on the formats that cannot keep it, the GIF matte chosen through
// the colour dialog, and the frames without the background saved with their
// alpha.
#include "window_test.h"

#include "core/export_naming.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/dialogs/help_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <new>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

const QSize kSize(120, 40);

QImage plainFrame(double ms)
{
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    image.setPixelColor(int(ms / 20) % kSize.width(), 10, Qt::red);
    return image;
}

// The frames without the background: a red disc, its edge anti-aliased,
// over nothing.
QImage clearFrame(double ms)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QPointF(30 + std::fmod(ms / 20, 40.0), 20), 12.3, 12.3);
    return image;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Stands in for the desktop's file manager: records the folders it is asked
// to show (QDesktopServices hands it every file: address).
class FolderOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestExportDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults();
    void exportsToTheChosenFile();
    void fileDialogCancelledDoesNothing();
    void cancelDuringProgress();
    void failureShownAsMessage();
    void cancelWhenIdleCloses();
    void oneLoopByDefault_data();
    void oneLoopByDefault();
    void aLengthIsMadeWholeLoops();
    void aLongLoopEndsInABlend();
    void aListBeyondTheLimitSaysItsLines();
    void aLengthBeyondTheLimitIsRefused();
    void offersTheEffectInTheLastFolder();
    void showFolderOpensTheFolder();
    void f1OpensTheExportPage();
    void formatByTheFileName_data();
    void formatByTheFileName();
    void losslessTakesTheQualityAway();
    void outOfMemoryIsAMessage();
    void longExportAsksFirst();
    void transparentBackground();
    void transparentMp4IsRefused();
    void pictureSizeByPresetsAndTyping();

private:
    ExportDialog *open(FrameSource frames = plainFrame, QSize size = kSize);

    std::unique_ptr<Doubles> m_doubles;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExportDialog> m_dialog;
    QList<double> m_drawn; // the times asked of the frame source
};

void TestExportDialog::init()
{
    m_doubles = std::make_unique<Doubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_drawn.clear();
}

void TestExportDialog::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
    m_doubles.reset();
}

ExportDialog *TestExportDialog::open(FrameSource frames, QSize size)
{
    m_dialog = std::make_unique<ExportDialog>(size, [this, frames](double ms) {
        m_drawn << ms;
        return frames(ms);
    });
    m_dialog->show();
    (void)QTest::qWaitForWindowExposed(m_dialog.get());
    return m_dialog.get();
}

void TestExportDialog::defaults()
{
    ExportDialog *d = open();
    QCOMPARE(d->objectName(), QStringLiteral("frmExport"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Export Animation"));
    auto *seconds = control<QDoubleSpinBox>(d, "txtSeconds");
    QCOMPARE(seconds->value(), 5.0);
    // Any length can be typed as it is (one beyond the limit is refused, not cut).
    QVERIFY(seconds->maximum() >= 10 * kMaxExportSeconds);
    QCOMPARE(seconds->minimum(), 0.0);
    QVERIFY(!control<QLabel>(d, "lblLoopNote")->isVisible());
    auto *fps = control<QSpinBox>(d, "txtFps");
    QCOMPARE(fps->value(), 25);
    QCOMPARE(fps->minimum(), 1);
    QCOMPARE(fps->maximum(), 100);
    auto *quality = control<QSpinBox>(d, "txtQuality");
    QCOMPARE(quality->value(), 95);
    QCOMPARE(quality->minimum(), 0);
    QCOMPARE(quality->maximum(), 100);
    QVERIFY(quality->isEnabled());
    QVERIFY(!control<QCheckBox>(d, "chkLossless")->isChecked());
    QCOMPARE(control<QLabel>(d, "lblSize")->text(), QStringLiteral("120 x 40 pixels"));
    QCOMPARE(control<QProgressBar>(d, "prgExport")->value(), 0);
    QVERIFY(control<QPushButton>(d, "sscmdExport")->isEnabled());
    QVERIFY(control<QPushButton>(d, "sscmdCancel")->isEnabled());
    // No loop told: the length in seconds, as it is.
    QVERIFY(!control<QRadioButton>(d, "optOneLoop")->isEnabled());
    QVERIFY(control<QRadioButton>(d, "optLength")->isChecked());
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("5.0 s, 125 frames"));
    QVERIFY(m_drawn.isEmpty());
}

void TestExportDialog::exportsToTheChosenFile()
{
    ExportDialog *d = open();
    retype(d, "txtSeconds", "1");
    retype(d, "txtFps", "10");
    const QString path = m_dir->filePath("moving.gif");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");

    QCOMPARE(m_doubles->files->calls.size(), 1);
    const FileDialogDouble::Call call = m_doubles->files->calls.first();
    QCOMPARE(call.kind, QStringLiteral("save"));
    QCOMPARE(call.filter, QStringLiteral("GIF image (*.gif);;WebP image (*.webp);;Animated PNG image (*.png *.apng);;"
                                         "MP4 video (*.mp4);;WebM video (*.webm);;MOV video, ProRes 4444 (*.mov)"));
    QCOMPARE(call.defaultSuffix, QStringLiteral("gif"));
    QCOMPARE(m_drawn, (QList<double>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(6), QByteArray("GIF89a"));
    QCOMPARE(entries(m_dir->path()), QStringList{"moving.gif"});
    QCOMPARE(m_doubles->messages->count(), 0);
    // A finished export says what it wrote and stays open for Show Folder.
    QVERIFY(d->isVisible());
    QCOMPARE(d->exportedFile(), path);
    auto *said = control<QLabel>(d, "lblResult");
    QVERIFY(said->isVisible());
    QCOMPARE(said->text(), exportedFileText(path, QFileInfo(path).size()));
    QVERIFY(control<QPushButton>(d, "sscmdShowFolder")->isVisible());
    QCOMPARE(control<QProgressBar>(d, "prgExport")->value(), 100);
    auto *close = control<QPushButton>(d, "sscmdCancel");
    QCOMPARE(close->text(), QStringLiteral("Close"));
    click(d, "sscmdCancel");
    QVERIFY(!d->isVisible());
}

void TestExportDialog::fileDialogCancelledDoesNothing()
{
    ExportDialog *d = open();
    click(d, "sscmdExport"); // the file dialog double cancels: no answer prepared
    QCOMPARE(m_doubles->files->calls.size(), 1);
    QVERIFY(m_drawn.isEmpty());
    QVERIFY(d->isVisible());
    QCOMPARE(m_doubles->messages->count(), 0);
}

void TestExportDialog::cancelDuringProgress()
{
    QList<int> progress;
    QPointer<ExportDialog> dialog;
    // While the third frame is drawn, a click on Cancel is queued, as a user's
    // click waits for the dialog to look at its events.
    ExportDialog *d = open([&](double ms) {
        if (dialog) {
            progress << control<QProgressBar>(dialog, "prgExport")->value();
            if (m_drawn.size() == 3) {
                QTimer::singleShot(0, dialog, [&] {
                    QVERIFY(!control<QPushButton>(dialog, "sscmdExport")->isEnabled());
                    QVERIFY(!control<QSpinBox>(dialog, "txtFps")->isEnabled());
                    click(dialog, "sscmdCancel");
                });
            }
        }
        return plainFrame(ms);
    });
    dialog = d;
    const QString path = m_dir->filePath("moving.webp");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");

    QCOMPARE(m_drawn.size(), 3);
    QCOMPARE(progress, (QList<int>{0, 1, 2})); // the bar counts the frames done
    QCOMPARE(entries(m_dir->path()), QStringList());
    QCOMPARE(m_doubles->messages->count(), 0);
    // The dialog stays open, ready for another try.
    QVERIFY(d->isVisible());
    QVERIFY(!d->exporting());
    QVERIFY(control<QPushButton>(d, "sscmdExport")->isEnabled());
    QVERIFY(control<QSpinBox>(d, "txtFps")->isEnabled());
    QCOMPARE(control<QProgressBar>(d, "prgExport")->value(), 0);
}

void TestExportDialog::failureShownAsMessage()
{
    ExportDialog *d = open();
    retype(d, "txtSeconds", "0.5");
    const QString path = m_dir->filePath("gone/moving.gif");
    m_doubles->files->answers << path << QString();
    click(d, "sscmdExport");

    QCOMPARE(m_doubles->messages->count(), 1);
    const RecordedMessage m = m_doubles->messages->last();
    QCOMPARE(m.text, QStringLiteral("The animation was not saved to %1: the folder %2 does not exist.")
                         .arg(path, m_dir->filePath("gone")));
    QCOMPARE(m.title, appTitle());
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QCOMPARE(entries(m_dir->path()), QStringList());
    QVERIFY(d->isVisible());
    QVERIFY(control<QPushButton>(d, "sscmdExport")->isEnabled());

    // The next Export offers the same name again.
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->files->calls.size(), 2);
    QCOMPARE(m_doubles->files->calls[1].offeredName, path);
}

void TestExportDialog::cancelWhenIdleCloses()
{
    ExportDialog *d = open();
    click(d, "sscmdCancel");
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(m_drawn.isEmpty());
}

void TestExportDialog::oneLoopByDefault_data()
{
    QTest::addColumn<double>("loopMs");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("saves");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("frameMs"); // effect time from frame to frame
    QTest::newRow("2.41 s") << 2410.0 << "One loop (2.4 s)" << "1 loop: 2.4 s, 60 frames" << 60 << 2410.0 / 60;
    QTest::newRow("0.75 s") << 750.0 << "One loop (0.8 s)" << "1 loop: 0.8 s, 19 frames" << 19 << 750.0 / 19;
    QTest::newRow("still") << 0.0 << "One loop (the picture stands still: one frame)"
                           << "1 frame (the picture stands still)" << 1 << 40.0;
}

// Told the loop, the dialog offers one loop, chosen; Export draws frames that
// sample the loop evenly, so the one after the last would be the first again.
void TestExportDialog::oneLoopByDefault()
{
    QFETCH(double, loopMs);
    QFETCH(QString, choice);
    QFETCH(QString, saves);
    QFETCH(int, frames);
    QFETCH(double, frameMs);
    ExportDialog *d = open();
    d->setLoopLength(loopMs);
    auto *oneLoop = control<QRadioButton>(d, "optOneLoop");
    QCOMPARE(oneLoop->text(), choice);
    QVERIFY(oneLoop->isEnabled());
    QVERIFY(oneLoop->isChecked());
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), saves);

    const QString path = m_dir->filePath("loop.webp");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(m_drawn.size(), frames);
    for (int i = 0; i < frames; ++i)
        QVERIFY2(qAbs(m_drawn[i] - i * frameMs) < 1e-6, qPrintable(QStringLiteral("frame %1 drawn at %2 ms, not %3")
                                                                       .arg(i)
                                                                       .arg(m_drawn[i])
                                                                       .arg(i * frameMs)));
    QCOMPARE(entries(m_dir->path()), QStringList{"loop.webp"});
}

// Typing a length chooses it; it is made the nearest whole number of loops,
// and the dialog says so before anything is drawn.
void TestExportDialog::aLengthIsMadeWholeLoops()
{
    ExportDialog *d = open();
    d->setLoopLength(2400);
    retype(d, "txtSeconds", "6.1");
    QVERIFY(control<QRadioButton>(d, "optLength")->isChecked());
    QVERIFY(!control<QRadioButton>(d, "optOneLoop")->isChecked());
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("3 loops: 7.2 s, 180 frames"));
    retype(d, "txtFps", "10");
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("3 loops: 7.2 s, 72 frames"));
    // Back to one loop, by keys as a user would, and to the length again.
    auto *oneLoop = control<QRadioButton>(d, "optOneLoop");
    oneLoop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(oneLoop, Qt::Key_Space);
    QVERIFY(oneLoop->isChecked());
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("1 loop: 2.4 s, 24 frames"));
    retype(d, "txtSeconds", "6");
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("3 loops: 7.2 s, 72 frames"));

    m_doubles->files->answers << m_dir->filePath("loops.gif");
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(m_drawn.size(), 72);
    QCOMPARE(m_drawn.last(), 71 * 100.0);
}

// The save box offers "<effect>.gif"; after an export, in the folder exported
// to, remembered for the next dialog (the next start of the program too: it
// is kept in the user's state file).
// A loop longer than a minute: a minute, its last second blended into the
// moments just before the first frame, and the dialog says so.
void TestExportDialog::aLongLoopEndsInABlend()
{
    ExportDialog *d = open();
    d->setLoopLength(87340);
    QCOMPARE(control<QRadioButton>(d, "optOneLoop")->text(),
             QStringLiteral("One loop is 87.3 s: 60 s, blended back into the start"));
    retype(d, "txtFps", "10");
    auto *oneLoop = control<QRadioButton>(d, "optOneLoop");
    oneLoop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(oneLoop, Qt::Key_Space);
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(),
             QStringLiteral("60.0 s, 600 frames, the last 10 frames blended into the first"));
    auto *note = control<QLabel>(d, "lblLoopNote");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("One loop lasts 87.3 s: the file holds 60 s of it, its last 10 frames "
                                          "blended into the first, so it loops without a jump."));

    m_doubles->files->answers << m_dir->filePath("blend.gif");
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    // 600 frames, the last 10 each with the moment one span (60 s) earlier.
    QCOMPARE(m_drawn.size(), 610);
    QCOMPARE(m_drawn[589], 589 * 100.0);
    QCOMPARE(m_drawn[590], 590 * 100.0);
    QCOMPARE(m_drawn[591], 590 * 100.0 - 60000);
    QCOMPARE(m_drawn.last(), 599 * 100.0 - 60000);
}

// A list whose one pass is longer than the limit: the dialog says how many of
// its lines the file shows.
void TestExportDialog::aListBeyondTheLimitSaysItsLines()
{
    ExportDialog *d = open();
    QList<double> asked;
    d->setLoopShape(LoopShape{700000, 0, 50}, [&asked](double ms) {
        asked << ms;
        return 43;
    });
    QCOMPARE(control<QRadioButton>(d, "optOneLoop")->text(),
             QStringLiteral("One loop is 700.0 s: 600 s, blended back into the start"));
    QCOMPARE(control<QLabel>(d, "lblLoopNote")->text(),
             QStringLiteral("One loop lasts 700.0 s: the file holds 600 s of it, its last 25 frames blended into "
                            "the first, so it loops without a jump; it shows 43 of the 50 lines."));
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last(), 600000.0);
}

// Typing a length beyond the limit: it stays as typed, the plan says why it
// cannot be saved, and Export refuses it with the whole sentence, choosing
// no file. A length within the limit (200 s) is taken as typed.
void TestExportDialog::aLengthBeyondTheLimitIsRefused()
{
    ExportDialog *d = open();
    d->setLoopLength(2400);
    retype(d, "txtSeconds", "200");
    auto *seconds = control<QDoubleSpinBox>(d, "txtSeconds");
    QCOMPARE(seconds->value(), 200.0);
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), QStringLiteral("83 loops: 199.2 s, 4980 frames"));
    retype(d, "txtSeconds", "700");
    QCOMPARE(seconds->value(), 700.0);
    const QString refused = QStringLiteral("The length must be more than 0 and at most 600 seconds.");
    QCOMPARE(control<QLabel>(d, "lblPlan")->text(), refused);
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->files->calls.size(), 0);
    QCOMPARE(m_doubles->messages->count(), 1);
    const RecordedMessage m = m_doubles->messages->last();
    QCOMPARE(m.text, refused);
    QCOMPARE(m.title, appTitle());
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QCOMPARE(seconds->value(), 700.0);
    QVERIFY(m_drawn.isEmpty());
    QVERIFY(d->isVisible());
}

void TestExportDialog::offersTheEffectInTheLastFolder()
{
    ExportDialog *d = open();
    d->setEffectCaption(QStringLiteral("Ripple"));
    click(d, "sscmdExport"); // cancelled
    QCOMPARE(m_doubles->files->calls.size(), 1);
    QCOMPARE(QFileInfo(m_doubles->files->calls[0].offeredName).fileName(), QStringLiteral("Ripple.gif"));

    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("pictures")));
    const QString path = m_dir->filePath(QStringLiteral("pictures/first.gif"));
    retype(d, "txtSeconds", "0.2");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QVERIFY(QFileInfo(path).isFile());
    m_dialog.reset();

    ExportDialog *next = open();
    next->setEffectCaption(QStringLiteral("Zoom"));
    click(next, "sscmdExport");
    QCOMPARE(m_doubles->files->calls.size(), 3);
    QCOMPARE(m_doubles->files->calls[2].offeredName, m_dir->filePath(QStringLiteral("pictures/Zoom.gif")));
    QFile state(m_doubles->stateFile);
    QVERIFY(state.open(QIODevice::ReadOnly));
    QVERIFY2(state.readAll().contains(m_dir->filePath(QStringLiteral("pictures")).toUtf8()), "not remembered");
}

void TestExportDialog::showFolderOpensTheFolder()
{
    FolderOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    ExportDialog *d = open();
    retype(d, "txtSeconds", "0.2");
    const QString path = m_dir->filePath("shown.webp");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QVERIFY(opener.opened.isEmpty());
    click(d, "sscmdShowFolder");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(m_dir->path())}));
    QCOMPARE(m_doubles->messages->count(), 0);
}

void TestExportDialog::f1OpensTheExportPage()
{
    ExportDialog *d = open();
    QTest::keyClick(d, Qt::Key_F1);
    QCOMPARE(m_doubles->help->topics, QList<int>{kExportTopic});
}

void TestExportDialog::formatByTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic"); // the file's first bytes, at `at`
    QTest::addColumn<int>("at");
    QTest::newRow("webp") << "m.webp" << QByteArray("WEBP") << 8;
    QTest::newRow("png") << "m.png" << QByteArray("\x89PNG") << 0;
    QTest::newRow("apng") << "m.apng" << QByteArray("\x89PNG") << 0;
    QTest::newRow("mp4") << "m.mp4" << QByteArray("ftyp") << 4;
    QTest::newRow("webm") << "m.webm" << QByteArray("\x1a\x45\xdf\xa3") << 0;
}

void TestExportDialog::formatByTheFileName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(int, at);
    ExportDialog *d = open();
    retype(d, "txtSeconds", "0.5");
    const QString path = m_dir->filePath(name);
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(m_drawn.size(), 13); // 0.5 s at 25 frames a second
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(at + magic.size()).mid(at), magic);
    QCOMPARE(entries(m_dir->path()), QStringList{name});
}

// Lossless WebP has no quality to set; the quality chosen is what the file
// gets (a lower one, a smaller file).
void TestExportDialog::losslessTakesTheQualityAway()
{
    ExportDialog *d = open();
    auto *quality = control<QSpinBox>(d, "txtQuality");
    click(d, "chkLossless");
    QVERIFY(control<QCheckBox>(d, "chkLossless")->isChecked());
    QVERIFY(!quality->isEnabled());
    click(d, "chkLossless");
    QVERIFY(quality->isEnabled());

    QList<qint64> sizes;
    for (const char *q : {"95", "20"}) {
        d = open([](double ms) {
            QImage image(kSize, QImage::Format_RGB32);
            image.fill(QColor(0, 0, 200));
            QPainter p(&image);
            p.setPen(Qt::yellow);
            p.drawText(QPointF(ms / 20, 25), QStringLiteral("Quality"));
            return image;
        });
        retype(d, "txtQuality", q);
        const QString path = m_dir->filePath(QStringLiteral("q%1.webp").arg(q));
        m_doubles->files->answers << path;
        click(d, "sscmdExport");
        QCOMPARE(m_doubles->messages->count(), 0);
        sizes << QFileInfo(path).size();
    }
    QVERIFY2(sizes[1] < sizes[0], qPrintable(QStringLiteral("%1 %2").arg(sizes[0]).arg(sizes[1])));
}

// Memory running out while the frames are drawn is a message like any other
// failure; the dialog stays, and the next export works.
void TestExportDialog::outOfMemoryIsAMessage()
{
    bool failNext = true;
    ExportDialog *d = open([&](double ms) {
        if (failNext && ms >= 200) {
            failNext = false;
            throw std::bad_alloc();
        }
        return plainFrame(ms);
    });
    const QString path = m_dir->filePath("short.mp4");
    m_doubles->files->answers << path << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 1);
    const RecordedMessage m = m_doubles->messages->last();
    QCOMPARE(m.text, QStringLiteral("The animation could not be made: not enough memory to export this. "
                                    "Nothing was saved."));
    QCOMPARE(m.title, appTitle());
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QCOMPARE(entries(m_dir->path()), QStringList());
    QVERIFY(d->isVisible());
    QVERIFY(control<QPushButton>(d, "sscmdExport")->isEnabled());

    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 1);
    QCOMPARE(entries(m_dir->path()), QStringList{"short.mp4"});
}

// An export measured to take long says how long and how large before it
// starts; No leaves everything as it was.
void TestExportDialog::longExportAsksFirst()
{
    const QSize big(1024, 1024);
    QImage noise(big, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < big.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < big.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    ExportDialog *d = open([&](double) { return noise; }, big);
    retype(d, "txtSeconds", "60");
    const QString path = m_dir->filePath("long.gif");
    m_doubles->files->answers << path;
    m_doubles->messages->setNextAnswer(MsgAnswer::No);
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 1);
    const RecordedMessage m = m_doubles->messages->last();
    const QRegularExpression asked(QStringLiteral(
        "^This export will take about \\d+(\\.\\d)? (seconds|minutes|hours) and make a file of about \\d+ MB\\. "
        "Export it\\?$"));
    QVERIFY2(asked.match(m.text).hasMatch(), qPrintable(m.text));
    QCOMPARE(m.title, appTitle());
    QCOMPARE(m.icon, MsgIcon::Information);
    QCOMPARE(m.buttons, MsgButtons::YesNo);
    QCOMPARE(m_drawn.size(), 3); // the frames measured, no more
    QCOMPARE(entries(m_dir->path()), QStringList());
    QVERIFY(d->isVisible());
    QVERIFY(control<QPushButton>(d, "sscmdExport")->isEnabled());
}

void TestExportDialog::transparentBackground()
{
    ExportDialog *d = open();
    auto *transparent = control<QCheckBox>(d, "chkTransparent");
    // Without frames that leave the background out there is nothing to choose.
    QVERIFY(!transparent->isEnabled());
    QCOMPARE(transparent->accessibleName(), QStringLiteral("Transparent background"));
    QList<double> clearDrawn;
    d->setTransparentFrames(
        [&clearDrawn](double ms) {
            clearDrawn << ms;
            return clearFrame(ms);
        },
        QColor(0, 0, 200));
    QVERIFY(transparent->isEnabled());
    auto *note = control<QLabel>(d, "lblAlphaNote");
    auto *matte = control<QPushButton>(d, "cmdMatte");
    QVERIFY(!note->isVisible());
    QVERIFY(!matte->isEnabled());
    // Reached from the keyboard: Tab from the WebP quality past Lossless,
    // then Space.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    control<QSpinBox>(d, "txtQuality")->setFocus(Qt::MouseFocusReason);
    pressTab(d);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkLossless"));
    pressTab(d);
    QCOMPARE(QApplication::focusWidget(), transparent);
    QTest::keyClick(transparent, Qt::Key_Space);
    QVERIFY(transparent->isChecked());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), transparencyNote());
    QVERIFY2(note->text().contains(QLatin1String("MP4")) && note->text().contains(QLatin1String("WebM"))
                 && note->text().contains(QLatin1String("MOV")) && note->text().contains(QLatin1String("GIF")),
             qPrintable(note->text()));
    QVERIFY(matte->isEnabled());
    QCOMPARE(matte->toolTip(), QStringLiteral("#0000c8"));
    // The matte is picked in the colour dialog, which opens on the background.
    m_doubles->backgroundColor->next = 0x0000FF; // red, as the program keeps colours
    click(d, "cmdMatte");
    QCOMPARE(m_doubles->backgroundColor->openedWith, (QList<quint32>{0xC80000}));
    QCOMPARE(matte->toolTip(), QStringLiteral("#ff0000"));

    // An animated PNG of the frames without the background, with their alpha.
    retype(d, "txtSeconds", "0.2");
    const QString path = m_dir->filePath("clear.png");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    QVERIFY(m_drawn.isEmpty());
    QCOMPARE(clearDrawn.size(), 5);
    const QImage first(path);
    QVERIFY(!first.isNull());
    QVERIFY(first.hasAlphaChannel());
    QCOMPARE(qAlpha(first.pixel(0, 0)), 0);
    QCOMPARE(first.pixel(30, 20), qRgb(255, 0, 0));
    bool partly = false;
    for (int x = 0; x < first.width() && !partly; ++x) {
        const int a = qAlpha(first.pixel(x, 20));
        partly = a > 0 && a < 255;
    }
    QVERIFY2(partly, "the disc's edge is not partly transparent");

    // Cleared again, the frames with the background are saved.
    click(d, "chkTransparent");
    QVERIFY(!note->isVisible());
    const QString opaque = m_dir->filePath("opaque.png");
    m_doubles->files->answers << opaque;
    click(d, "sscmdExport");
    QCOMPARE(m_drawn.size(), 5);
    QCOMPARE(QImage(opaque).pixel(0, 0), qRgb(0, 0, 200));
}

void TestExportDialog::transparentMp4IsRefused()
{
    ExportDialog *d = open();
    d->setTransparentFrames(clearFrame, QColor(Qt::white));
    click(d, "chkTransparent");
    const QString path = m_dir->filePath("clear.mp4");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 1);
    const RecordedMessage said = m_doubles->messages->last();
    QCOMPARE(said.text, transparencyProblem(ExportFormat::Mp4));
    QVERIFY2(said.text.contains(QLatin1String(".webm")) && said.text.contains(QLatin1String(".mov")), qPrintable(said.text));
    QCOMPARE(said.icon, MsgIcon::Exclamation);
    QCOMPARE(said.buttons, MsgButtons::Ok);
    QCOMPARE(said.title, appTitle());
    QVERIFY(m_drawn.isEmpty());
    QCOMPARE(entries(m_dir->path()), QStringList());
    QVERIFY(d->isVisible());
}

// The picture size: the applet's by default; a preset chosen from the
// keyboard fills in its width and height; typing another makes it a custom
// size; the export asks the frame source for that size and fit.
void TestExportDialog::pictureSizeByPresetsAndTyping()
{
    QList<OutputFit> fits;
    m_dialog = std::make_unique<ExportDialog>(kSize, FittedFrameSource([&fits](double ms, const OutputFit &fit) {
        fits << fit;
        QImage image(fit.output, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 200));
        image.setPixelColor(int(ms / 20) % fit.output.width(), fit.output.height() / 2, Qt::red);
        return image;
    }));
    ExportDialog *d = m_dialog.get();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto *presets = control<QComboBox>(d, "cboOutputSize");
    auto *width = control<QSpinBox>(d, "txtOutputWidth");
    auto *height = control<QSpinBox>(d, "txtOutputHeight");
    auto *size = control<QLabel>(d, "lblSize");
    QCOMPARE(presets->currentText(), QStringLiteral("The applet's size (120 x 40)"));
    QCOMPARE(width->value(), 120);
    QCOMPARE(height->value(), 40);
    QCOMPARE(size->text(), QStringLiteral("120 x 40 pixels"));

    // Alt+Z goes to the list; Down three times is the portrait feed.
    QTest::keyClick(d, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), presets);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(presets, Qt::Key_Down);
    QCOMPARE(presets->currentText(), QStringLiteral("Portrait 1080 x 1920"));
    QCOMPARE(width->value(), 1080);
    QCOMPARE(height->value(), 1920);
    QCOMPARE(size->text(), QStringLiteral("1080 x 1920 pixels"));

    // An odd width typed: a custom size, which an MP4 pads.
    retype(d, "txtOutputWidth", "91");
    retype(d, "txtOutputHeight", "161");
    QCOMPARE(presets->currentText(), QStringLiteral("Custom size"));
    QVERIFY2(size->text().startsWith(QStringLiteral("91 x 161 pixels\nAn MP4 video has even sides")),
             qPrintable(size->text()));
    retype(d, "txtOutputWidth", "90");
    retype(d, "txtOutputHeight", "160");
    click(d, "chkFill");
    QVERIFY(control<QCheckBox>(d, "chkFill")->isChecked());

    retype(d, "txtSeconds", "0.5");
    retype(d, "txtFps", "10");
    const QString path = m_dir->filePath("tall.gif");
    m_doubles->files->answers << path;
    click(d, "sscmdExport");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(fits.size(), 5);
    for (const OutputFit &fit : fits) {
        QCOMPARE(fit.applet, kSize);
        QCOMPARE(fit.output, QSize(90, 160));
        QVERIFY(fit.fill);
    }
    // The file's own width and height (the GIF's screen descriptor).
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(10);
    QCOMPARE(head.left(6), QByteArray("GIF89a"));
    QCOMPARE(uchar(head[6]) | uchar(head[7]) << 8, 90);
    QCOMPARE(uchar(head[8]) | uchar(head[9]) << 8, 160);
}

QTEST_MAIN(TestExportDialog)
#include "tst_export_dialog.moc"
