/*
 * Builds the animation export dialog and runs exports from it. The caller gives the source size
 * and a frame callback; optionally it also gives frames without the background, a loop shape and a
 * moment. The fields choose one loop or a length, the frame rate, the WebP quality, transparency,
 * the matte and the picture size, and showPlan and showSize keep the labels current as they
 * change. onExport checks the length, asks for a file, plans an ExportRequest, loads the Motion
 * module, confirms large exports and then runs the export. During the run, onProgress pumps events
 * so Cancel can set m_cancelRequested. onSaveMoment draws one frame with the same settings as PNG;
 * both paths end in showSaved.
 */
#include "gui/dialogs/export_dialog.h"

#include "gui/widgets/window_geometry.h"
#include "gui/widgets/frame_box.h"
#include "core/export_naming.h"
#include "core/seams.h"
#include "format/user_state.h"
#include "gui/dialogs/help_viewer.h"
#include "gui/dialogs/output_size_box.h"
#include "gui/main_window/main_form.h"
#include "gui/modules/motion.h"
#include "export/export_reasons.h"
#include "format/save_file.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <new>

namespace tarvo {

namespace {

// The default suffix the save box offers for an export.
const QString kExportSuffix = QStringLiteral("gif");

// The folder of the last export, kept in the user's own state file.
QString lastExportFolder() { return readState(stateKeys::lastExportFolder); }

void rememberExportFolder(const QString &folder) { writeState(stateKeys::lastExportFolder, folder); }

// Where the first export of a user is offered: the pictures folder, else home.
QString firstExportFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty or missing pictures location falls back to the home folder.
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// An export asks before it starts when it will take longer or make a larger
// file than these.
constexpr double kAskSeconds = 20;
// 100 << 20 is 104,857,600 bytes. confirmLarge lets an export through without asking only when its
// estimate is within both limits.
constexpr qint64 kAskBytes = qint64(100) << 20;

// Examples: 0.3 s gives a count of 1 second, 89 gives 89 seconds, 90 gives 2 minutes (qRound of
// 1.5), 5399 gives 90 minutes, and 5400 gives 1.5 hours with one decimal.
QString roughTime(double seconds)
{
    if (seconds < 90)
        return QStringLiteral("%1 seconds").arg(qMax(1, qRound(seconds)));
    if (seconds < 90 * 60)
        return QStringLiteral("%1 minutes").arg(qRound(seconds / 60));
    return QStringLiteral("%1 hours").arg(seconds / 3600, 0, 'f', 1);
}

} // namespace

// Adapts a plain FrameSource by ignoring the OutputFit. An empty source yields a null QImage on
// every call, which the exporter or onSaveMoment then meets as a failed frame.
ExportDialog::ExportDialog(QSize size, FrameSource frames, QWidget *parent)
    : ExportDialog(size, FittedFrameSource([frames = std::move(frames)](double ms, const OutputFit &) {
                       return frames ? frames(ms) : QImage();
                   }),
                   parent)
{
}

ExportDialog::ExportDialog(QSize size, FittedFrameSource frames, QWidget *parent)
    : QDialog(parent), m_size(size), m_frames(std::move(frames))
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Animation"));

    m_frame = new FrameBox(QStringLiteral("Animation"), this);
    m_frame->setObjectName(QStringLiteral("fraAnimation"));
    m_oneLoop = new QRadioButton(m_frame);
    m_oneLoop->setObjectName(QStringLiteral("optOneLoop"));
    m_length = new QRadioButton(QStringLiteral("&Length (seconds):"), m_frame);
    m_length->setObjectName(QStringLiteral("optLength"));
    m_length->setChecked(true);
    m_seconds = new QDoubleSpinBox(m_frame);
    m_seconds->setObjectName(QStringLiteral("txtSeconds"));
    // Any length can be typed as it is; one beyond the limit is refused
    // with a message (the plan says so, and Export does not start).
    m_seconds->setRange(0, 999999.9);
    m_seconds->setDecimals(1);
    m_seconds->setSingleStep(0.5);
    m_seconds->setValue(5);
    // Its caption is the option's; a screen reader would name it by the frame.
    m_seconds->setAccessibleName(QStringLiteral("Length in seconds"));
    m_fps = new QSpinBox(m_frame);
    m_fps->setObjectName(QStringLiteral("txtFps"));
    // The frame rate cannot be typed outside 1 to kMaxExportFps.
    m_fps->setRange(1, kMaxExportFps);
    m_fps->setValue(25);
    m_quality = new QSpinBox(m_frame);
    m_quality->setObjectName(QStringLiteral("txtQuality"));
    m_quality->setRange(0, 100);
    m_quality->setValue(kDefaultWebPQuality);
    m_lossless = new QCheckBox(QStringLiteral("&Lossless WebP"), m_frame);
    m_lossless->setObjectName(QStringLiteral("chkLossless"));
    // Quality has no meaning for lossless output; onExport sends -1 in that case.
    connect(m_lossless, &QCheckBox::toggled, m_quality, [this](bool on) { m_quality->setEnabled(!on); });
    m_transparent = new QCheckBox(QStringLiteral("&Transparent background"), m_frame);
    m_transparent->setObjectName(QStringLiteral("chkTransparent"));
    m_transparent->setAccessibleName(QStringLiteral("Transparent background"));
    m_transparent->setEnabled(false); // until the frames without the background are given
    m_matte = new QPushButton(QStringLiteral("GIF edge &matte..."), m_frame);
    m_matte->setObjectName(QStringLiteral("cmdMatte"));
    m_matte->setAccessibleName(QStringLiteral("GIF edge matte colour"));
    m_matte->setAutoDefault(false);
    m_alphaNote = new QLabel(transparencyNote(), m_frame);
    m_alphaNote->setObjectName(QStringLiteral("lblAlphaNote"));
    m_alphaNote->setWordWrap(true);
    m_alphaNote->setMinimumWidth(px(3600));
    // The picture size starts at the source size.
    m_outputSize = new OutputSizeBox(size, m_frame);
    m_sizeLabel = new QLabel(m_frame);
    m_sizeLabel->setObjectName(QStringLiteral("lblSize"));
    // Run once here because the changed connection is only made at the end of the constructor.
    showSize();
    m_plan = new QLabel(m_frame);
    m_plan->setObjectName(QStringLiteral("lblPlan"));
    m_note = new QLabel(m_frame);
    m_note->setObjectName(QStringLiteral("lblLoopNote"));
    m_note->setWordWrap(true);
    m_note->setMinimumWidth(px(3600));
    // Shown only when showPlan finds a note to give.
    m_note->hide();
    auto *fields = new QFormLayout(m_frame);
    auto *fpsLabel = new QLabel(QStringLiteral("Frames per second:"), m_frame);
    fpsLabel->setObjectName(QStringLiteral("lblFps"));
    fpsLabel->setBuddy(m_fps);
    auto *qualityLabel = new QLabel(QStringLiteral("WebP &quality (0-100):"), m_frame);
    qualityLabel->setObjectName(QStringLiteral("lblQuality"));
    qualityLabel->setBuddy(m_quality);
    auto *sizeCaption = new QLabel(QStringLiteral("Size:"), m_frame);
    sizeCaption->setObjectName(QStringLiteral("lblSizeCaption"));
    auto *outputCaption = new QLabel(QStringLiteral("Picture si&ze:"), m_frame);
    outputCaption->setObjectName(QStringLiteral("lblOutputSize"));
    outputCaption->setBuddy(m_outputSize->firstField());
    auto *planCaption = new QLabel(QStringLiteral("Saves:"), m_frame);
    planCaption->setObjectName(QStringLiteral("lblPlanCaption"));
    fields->addRow(m_oneLoop);
    fields->addRow(m_length, m_seconds);
    fields->addRow(fpsLabel, m_fps);
    fields->addRow(qualityLabel, m_quality);
    fields->addRow(QString(), m_lossless);
    fields->addRow(m_transparent, m_matte);
    fields->addRow(m_alphaNote);
    fields->addRow(outputCaption, m_outputSize);
    fields->addRow(sizeCaption, m_sizeLabel);
    fields->addRow(planCaption, m_plan);
    fields->addRow(m_note);
    // Must come after m_plan and m_note exist, because it ends in showPlan, which writes both. It
    // runs before the connections below, so setting the default values does not select the length
    // option.
    setLoopShape(m_shape);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgExport"));
    // onProgress replaces this range with 0 to the frame total during an export; onExport restores
    // 0 to 100 afterwards.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setMinimumWidth(px(3600));
    m_progress->setAccessibleName(QStringLiteral("Progress"));

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResult"));
    // Selectable so the saved path can be copied.
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->hide();
    m_showFolder = new QPushButton(QStringLiteral("Show &Folder"), this);
    m_showFolder->setObjectName(QStringLiteral("sscmdShowFolder"));
    m_showFolder->setAutoDefault(false);
    m_showFolder->hide();

    // Hidden until a moment is told (setMoment).
    m_saveMoment = new QPushButton(this);
    m_saveMoment->setObjectName(QStringLiteral("sscmdSaveMoment"));
    m_saveMoment->setAccessibleName(QStringLiteral("Save this moment as a picture"));
    m_saveMoment->setAutoDefault(false);
    m_saveMoment->hide();

    m_export = new QPushButton(QStringLiteral("Export..."), this);
    m_export->setObjectName(QStringLiteral("sscmdExport"));
    m_export->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("sscmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *result = new QHBoxLayout;
    result->addWidget(m_result, 1);
    result->addWidget(m_showFolder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addWidget(m_saveMoment, 0, Qt::AlignLeft);
    layout->addWidget(m_progress);
    layout->addLayout(result);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_export, &QPushButton::clicked, this, &ExportDialog::onExport);
    // During an export reject only sets the cancel flag, so Cancel stops the export instead of
    // closing the dialog.
    connect(m_cancel, &QPushButton::clicked, this, &ExportDialog::reject);
    connect(m_showFolder, &QPushButton::clicked, this, &ExportDialog::onShowFolder);
    connect(m_saveMoment, &QPushButton::clicked, this, &ExportDialog::onSaveMoment);
    connect(m_matte, &QPushButton::clicked, this, &ExportDialog::onMatte);
    connect(m_transparent, &QCheckBox::toggled, this, &ExportDialog::showTransparency);
    // Run once so the swatch and the hidden note match the unticked box from the start.
    showTransparency();
    // Typing a length chooses it.
    connect(m_seconds, &QDoubleSpinBox::valueChanged, this, [this] {
        m_length->setChecked(true);
        showPlan();
    });
    // Every setting that changes the plan reruns showPlan.
    connect(m_fps, &QSpinBox::valueChanged, this, &ExportDialog::showPlan);
    connect(m_oneLoop, &QRadioButton::toggled, this, &ExportDialog::showPlan);
    connect(m_outputSize, &OutputSizeBox::changed, this, &ExportDialog::showSize);

    adjustSize();
    centreOnScreen(this);
}

// A shape with only the loop length and the other two fields zero. A negative ms marks the loop as
// not known.
void ExportDialog::setLoopLength(double ms) { setLoopShape(LoopShape{ms, 0, 0}); }

void ExportDialog::setLoopShape(const LoopShape &shape, std::function<int(double)> linesShown)
{
    m_shape = shape;
    m_linesShown = std::move(linesShown);
    // A known loop enables and selects One loop on every call, replacing the user's choice. An
    // unknown one disables it and falls back to the length.
    const bool known = shape.loopMs >= 0;
    m_oneLoop->setText(known ? oneLoopText(shape, kMaxExportSeconds) : QStringLiteral("One loop (not known)"));
    m_oneLoop->setEnabled(known);
    (known ? m_oneLoop : m_length)->setChecked(true);
    showPlan();
}

void ExportDialog::setTransparentFrames(FrameSource frames, const QColor &background)
{
    setTransparentFrames(FittedFrameSource([frames = std::move(frames)](double ms, const OutputFit &) {
                             return frames ? frames(ms) : QImage();
                         }),
                         background);
}

void ExportDialog::setTransparentFrames(FittedFrameSource frames, const QColor &background)
{
    m_clearFrames = std::move(frames);
    m_matteColour = background;
    // The tick box is enabled only for a non-empty source. An earlier tick is not cleared, but
    // onExport and onSaveMoment test m_clearFrames again.
    m_transparent->setEnabled(bool(m_clearFrames));
    showTransparency();
}

// The matte's colour on its button, and the note and the button only while
// the background is left out.
void ExportDialog::showTransparency()
{
    const bool on = m_transparent->isChecked();
    m_matte->setEnabled(on);
    m_alphaNote->setVisible(on);
    QPixmap swatch(px(180), px(180));
    // An invalid matte shows as white, the same fallback onMatte starts from.
    swatch.fill(m_matteColour.isValid() ? m_matteColour : QColor(Qt::white));
    m_matte->setIcon(QIcon(swatch));
    m_matte->setToolTip(m_matteColour.isValid() ? m_matteColour.name() : QString());
}

void ExportDialog::onMatte()
{
    const QColor current = m_matteColour.isValid() ? m_matteColour : QColor(Qt::white);
    // The colour dialog speaks the program's 0x00BBGGRR.
    const quint32 was = quint32(current.red()) | quint32(current.green()) << 8 | quint32(current.blue()) << 16;
    quint32 chosen = was;
    // A cancelled colour dialog leaves the matte unchanged.
    if (!seams().backgroundColorDialog->choose(was, chosen))
        return;
    m_matteColour = QColor(int(chosen & 0xFF), int(chosen >> 8 & 0xFF), int(chosen >> 16 & 0xFF));
    showTransparency();
}

LoopPlan ExportDialog::plan() const
{
    // A length of 0 is how one loop is passed to the planner, here and in the ExportRequest of
    // onExport.
    return planLoops(m_shape, m_fps->value(), m_oneLoop->isChecked() ? 0 : m_seconds->value(), kMaxExportSeconds);
}

void ExportDialog::showPlan()
{
    const QString problem
        = m_oneLoop->isChecked() ? QString() : lengthProblem(m_seconds->value(), kMaxExportSeconds);
    // A length beyond the limit replaces the plan text and hides any note, so no plan is shown for
    // a length Export would refuse.
    if (!problem.isEmpty()) {
        m_plan->setText(problem);
        m_note->hide();
        return;
    }
    const LoopPlan planned = plan();
    m_plan->setText(loopPlanText(planned));
    // The lines shown come from the callback, asked with the plan's span, when one is given and
    // the shape has lines; otherwise the shape's own count is used.
    const int shown = m_linesShown && m_shape.lines > 0 ? m_linesShown(planned.spanMs()) : m_shape.lines;
    QString note = m_shape.loopMs >= 0 ? loopNote(m_shape, planned, shown) : QString();
    // The note's first letter is capitalised and a full stop added, so "x" shows as "X.".
    if (!note.isEmpty())
        note[0] = note[0].toUpper();
    m_note->setText(note.isEmpty() ? QString() : note + QLatin1Char('.'));
    m_note->setVisible(!note.isEmpty());
}

void ExportDialog::showSize()
{
    // A file of the format that cannot keep the size exactly says so here,
    // before a name (and so a format) is chosen.
    const QSize size = m_outputSize->outputSize();
    // For example "640 x 480 pixels", followed on a second line by any note about MP4 for that
    // size.
    QString text = QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
    const QString mp4Note = pictureSizeNote(ExportFormat::Mp4, size);
    if (!mp4Note.isEmpty())
        text += QLatin1Char('\n') + mp4Note;
    m_sizeLabel->setText(text);
}

void ExportDialog::reject()
{
    if (m_exporting) {
        m_cancelRequested = true; // the export stops after the frame it is drawing
        return;
    }
    QDialog::reject();
}

void ExportDialog::setExporting(bool on)
{
    m_exporting = on;
    // The whole settings frame is disabled so nothing changes mid-export; Cancel stays enabled.
    m_frame->setEnabled(!on);
    m_export->setEnabled(!on);
    m_saveMoment->setEnabled(!on);
}

bool ExportDialog::onProgress(int done, int total)
{
    // The range is set on every call because only the exporter knows the total.
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    // Lets the bar paint and Cancel be clicked between frames.
    QCoreApplication::processEvents();
    // Returning false asks the exporter to stop.
    return !m_cancelRequested;
}

void ExportDialog::onExport()
{
    // processEvents in onProgress can deliver a second Export click; this guard, with the disabled
    // button, keeps exports from nesting.
    if (m_exporting)
        return;
    // A length typed beyond the limit is refused as typed, never shortened,
    // before a file is chosen.
    const QString length = m_oneLoop->isChecked() ? QString() : lengthProblem(m_seconds->value(), kMaxExportSeconds);
    if (!length.isEmpty()) {
        showMessage(Message{length, appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
        m_seconds->setFocus();
        return;
    }
    // Offers the last file chosen in this dialog, else a name suggested from the caption in the
    // last export folder or the first-use folder.
    QString fileName = m_fileName.isEmpty() ? suggestedExportFile(m_caption, lastExportFolder(), firstExportFolder())
                                            : m_fileName;
    if (!seams().files->run(FileDialogSeam::Mode::Save, exportFileFilter(), kExportSuffix, fileName)
        || fileName.isEmpty())
        return;
    // Kept even if the export later fails, so the next Export offers the same file.
    m_fileName = fileName;

    // Cleared before each run so an earlier cancel does not stop this one.
    m_cancelRequested = false;
    m_result->hide();
    m_showFolder->hide();
    setExporting(true);
    // The request is planned once: the frames sample whole loops evenly
    // (the export's times stretched to the plan's moments), or end in a
    // blend back to the first; the pictures are drawn at the chosen size.
    ExportRequest request{fileName, m_size, m_oneLoop->isChecked() ? 0 : m_seconds->value(), m_fps->value()};
    request.loop = m_shape;
    request.outputSize = m_outputSize->outputSize();
    request.fill = m_outputSize->fill();
    request.lossless = m_lossless->isChecked();
    request.quality = request.lossless ? -1 : m_quality->value();
    // Transparent only when ticked and a background-free source exists; otherwise the normal
    // frames are drawn.
    request.transparent = m_transparent->isChecked() && m_clearFrames;
    request.matte = m_matteColour;
    const ExportPlan planned = planExport(request);
    const FittedFrameSource &drawAt = request.transparent ? m_clearFrames : m_frames;
    const OutputFit fit = planned.fit;
    // The lambda copies the chosen source and the planned fit, so every frame is drawn at the
    // plan's fit.
    const FrameSource frames = [drawAt, fit](double ms) { return drawAt(ms, fit); };
    const QString problem = planned.problem;
    // setExporting(true) already ran, so each early exit from here on must undo it.
    if (!problem.isEmpty()) {
        setExporting(false);
        showMessage(Message{problem, appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    // The exporters are a module of their own, loaded on the first export.
    QString why;
    // On failure why holds the reason that notMade turns into the message.
    Motion *motion = loadMotion(&why);
    if (!motion) {
        setExporting(false);
        showMessage(Message{notMade(why),
                            appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    // A declined confirmation ends quietly with the progress bar untouched.
    if (!confirmLarge(*motion, planned, frames)) {
        setExporting(false);
        return;
    }
    const ExportResult result = motion->exportAnimation(
        planned, frames, [this](int done, int total) { return onProgress(done, total); });
    setExporting(false);
    // Success fills the bar; failure or cancel empties it, and a cancel shows no message.
    if (result.ok) {
        m_progress->setRange(0, 100);
        m_progress->setValue(100);
        showSaved(fileName);
        return;
    }
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    if (!result.cancelled)
        showMessage(Message{result.error, appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
}

void ExportDialog::showSaved(const QString &fileName)
{
    // Said in the dialog, which stays open for its Show Folder button.
    m_exported = fileName;
    // The folder is remembered only once a file really exists, for both exports and moments.
    rememberExportFolder(QFileInfo(fileName).absolutePath());
    m_result->setText(exportedFileText(fileName, QFileInfo(fileName).size()));
    m_result->show();
    m_showFolder->setToolTip(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    m_showFolder->show();
    // Still connected to reject; since no export runs, the button now closes the dialog.
    m_cancel->setText(QStringLiteral("Close"));
    m_showFolder->setFocus();
}

// A large export is measured on its first frames; when it will take long or
// make a large file, the user is told how long and how large and decides.
bool ExportDialog::confirmLarge(Motion &motion, const ExportPlan &plan, const FrameSource &frames)
{
    // Small plans skip the estimate, which costs drawing the first frames.
    if (!plan.large)
        return true;
    const ExportEstimate estimate = motion.estimateExport(plan, frames);
    // An unknown estimate proceeds without asking.
    if (!estimate.known || (estimate.seconds <= kAskSeconds && estimate.fileBytes <= kAskBytes))
        return true;
    const QString text = QStringLiteral("This export will take about %1 and make a file of about %2 MB. Export it?")
                             .arg(roughTime(estimate.seconds))
                             .arg(qMax<qint64>(1, qRound64(double(estimate.fileBytes) / (1 << 20))));
    return showMessage(Message{text, appTitle(), MsgIcon::Information, MsgButtons::YesNo}) == MsgAnswer::Yes;
}

} // namespace tarvo

namespace tarvo {

void ExportDialog::onShowFolder()
{
    if (m_exported.isEmpty())
        return;
    const QString folder = QFileInfo(m_exported).absolutePath();
    // openUrl returns false when nothing opened the folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showMessage(Message{QStringLiteral("The folder %1 cannot be shown: no file manager answered.")
                                .arg(QDir::toNativeSeparators(folder)),
                            appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
}

void ExportDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        seams().help->showTopic(MainForm::helpFile(), kExportTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- one moment saved as a picture

void ExportDialog::setMoment(double ms)
{
    // Negative, NaN or infinite moments become -1, which hides the button.
    m_moment = ms >= 0 && std::isfinite(ms) ? ms : -1;
    m_saveMoment->setText(QStringLiteral("Save This &Moment (%1 s)...").arg(m_moment / 1000.0, 0, 'f', 1));
    m_saveMoment->setVisible(m_moment >= 0);
}

void ExportDialog::onSaveMoment()
{
    // Ignored during an export or when no moment is set.
    if (m_exporting || m_moment < 0)
        return;
    const auto refuse = [](const QString &text) {
        showMessage(Message{text, appTitle(), MsgIcon::Exclamation, MsgButtons::Ok});
    };
    // "<effect> at 1200 ms.png" beside the animation the save box offers.
    const QFileInfo offered(m_fileName.isEmpty() ? suggestedExportFile(m_caption, lastExportFolder(), firstExportFolder())
                                                 : m_fileName);
    // For example an offered /out/Wave.gif and a moment of 1200.4 ms give /out/Wave at 1200
    // ms.png.
    QString fileName = offered.dir().filePath(
        QStringLiteral("%1 at %2 ms.png").arg(offered.completeBaseName()).arg(qint64(std::llround(m_moment))));
    if (!seams().files->run(FileDialogSeam::Mode::Save, QStringLiteral("PNG image (*.png)"), QStringLiteral("png"),
                            fileName)
        || fileName.isEmpty())
        return;
    // The suffix test ignores case: pic.PNG passes, pic.jpg is refused.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) {
        refuse(QStringLiteral("The picture was not saved to %1: a moment is saved as a PNG picture; name a .png file.")
                   .arg(shown(fileName)));
        return;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    // No folder is created; a missing one is refused.
    if (!QFileInfo(folder).isDir()) {
        refuse(QStringLiteral("The picture was not saved to %1: the folder %2 does not exist.")
                   .arg(shown(fileName), shown(folder)));
        return;
    }
    // The very frame an export with the dialog's settings draws at this
    // moment: at the chosen size, without the background when it is left out.
    const bool clear = m_transparent->isChecked() && m_clearFrames;
    // The fit is built directly from the source size and the chosen size and fill, without
    // planExport.
    const OutputFit fit{m_size, m_outputSize->outputSize(), m_outputSize->fill()};
    QByteArray bytes;
    // Running out of memory while drawing or encoding is reported; other exceptions are not caught
    // here.
    try {
        const QImage picture = (clear ? m_clearFrames : m_frames)(m_moment, fit);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // ARGB32 keeps the alpha of background-free frames; RGB888 drops it otherwise.
        const QImage::Format format = clear ? QImage::Format_ARGB32 : QImage::Format_RGB888;
        // A null picture or a failed encoding leaves bytes empty, reported below as a drawing
        // failure.
        if (picture.isNull() || !picture.convertToFormat(format).save(&buffer, "PNG"))
            bytes.clear();
    } catch (const std::bad_alloc &) {
        refuse(QStringLiteral("The picture was not saved to %1: %2.").arg(shown(fileName), noMemoryReason()));
        return;
    }
    if (bytes.isEmpty()) {
        refuse(QStringLiteral("The picture was not saved to %1: the effect could not be drawn.").arg(shown(fileName)));
        return;
    }
    QString why;
    if (!saveWholeFile(fileName, bytes, &why)) {
        refuse(QStringLiteral("The picture was not saved to %1: %2.").arg(shown(fileName), why));
        return;
    }
    // m_exported now names the PNG, so Show Folder opens its folder.
    showSaved(fileName);
}

} // namespace tarvo
