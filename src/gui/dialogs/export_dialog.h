// The export dialog: saves the animation its caller draws as an animated GIF,
// WebP or PNG file or an MP4 or WebM video. The user sets the length (one loop
// of the effect, the default when the caller tells the loop, or a length in
// seconds, made the nearest whole number of loops), the frame rate and the
// WebP quality (or lossless), chooses the file with Export... (its ending
// chooses the format), the pictures' size (gui/dialogs/output_size_box.h: the
// applet's, a preset or any, fitted whole or filled) and watches a progress bar, which Cancel stops; nothing
// is saved then. An export that will take long or make a large file says how
// long and how large first, and goes ahead when the user agrees. A failure is
// shown as a message and the dialog stays open.
// The save box offers "<effect>.gif" in the folder last exported to
// (remembered for the user). A finished export says the file's name and
// size in the dialog, whose Show Folder button then opens its folder in the
// desktop's file manager. F1 opens the export's help page.
// Told a moment (the live preview's timeline), Save This Moment saves that
// one picture as a PNG file: the very frame an export shows at that moment.
// "Transparent background" leaves the effect's background out (when the
// caller gives the frames without it): the dialog then says which formats
// cannot keep it, and a GIF's edges are blended against the matte colour,
// the background colour unless the user picks another.
#pragma once

#include "core/loop_timing.h"
#include "export/export_plan.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarvo {

class Motion;
class OutputSizeBox;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `frames` draws the animation at a time; `size` is the size of its
    // pictures, the applet's. Pictures of another size are then the drawn
    // ones scaled.
    ExportDialog(QSize size, FrameSource frames, QWidget *parent = nullptr);
    // `frames` draws the animation at a time at any size (the effect drawn
    // at that resolution); `size` is the applet's.
    ExportDialog(QSize size, FittedFrameSource frames, QWidget *parent = nullptr);

    bool exporting() const { return m_exporting; }
    // The effect's caption, for the file name the save box offers.
    void setEffectCaption(const QString &caption) { m_caption = caption; }
    // The file of the last finished export (empty before one).
    QString exportedFile() const { return m_exported; }

    // The animation repeats every `ms` milliseconds (0: it stands still): the
    // dialog offers one loop as the length, chosen, and fits a length in
    // seconds to whole loops. Until this is called no loop is known and the
    // length in seconds is taken as it is.
    void setLoopLength(double ms);
    // The same with the effect's whole shape (core/loop_timing.h): a loop too
    // long for the default is saved as whole rounds or ends in a blend, and
    // the dialog says so; `linesShown` tells how many lines of a list the
    // frames up to a moment show (null: not told).
    void setLoopShape(const LoopShape &shape, std::function<int(double)> linesShown = {});
    // The frames and their moments an Export would save now.
    LoopPlan plan() const;
    // Offers to save the picture at `ms` milliseconds from the effect's start
    // (below 0: no moment, the button hidden, as before this is called).
    void setMoment(double ms);
    double moment() const { return m_moment; }
    // The frames drawn without the background (at any size, or at the
    // applet's), which "Transparent background" saves, and the background's
    // colour (the matte offered for a GIF's edges). Until this is called the
    // check box is disabled.
    void setTransparentFrames(FittedFrameSource frames, const QColor &background);
    void setTransparentFrames(FrameSource frames, const QColor &background);

public slots:
    // Closes the dialog; while an export runs it stops the export instead.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onExport();
    void onShowFolder();
    void onSaveMoment();
    void onMatte();

private:
    bool onProgress(int done, int total);
    bool confirmLarge(Motion &motion, const ExportPlan &plan, const FrameSource &frames);
    void setExporting(bool on);
    void showPlan();
    // Says in the dialog that `fileName` was saved, with Show Folder beside it.
    void showSaved(const QString &fileName);
    void showTransparency();
    void showSize();

    QSize m_size;
    FittedFrameSource m_frames;
    FittedFrameSource m_clearFrames; // without the background; empty until told
    QColor m_matteColour;
    QString m_fileName; // the last file chosen, offered again
    QString m_caption;
    QString m_exported;
    bool m_exporting = false;
    bool m_cancelRequested = false;
    LoopShape m_shape;    // the loop unknown until told
    std::function<int(double)> m_linesShown;
    QGroupBox *m_frame = nullptr;
    QRadioButton *m_oneLoop = nullptr;
    QRadioButton *m_length = nullptr;
    QLabel *m_plan = nullptr;
    QLabel *m_note = nullptr;
    QDoubleSpinBox *m_seconds = nullptr;
    QSpinBox *m_fps = nullptr;
    QSpinBox *m_quality = nullptr;
    QCheckBox *m_lossless = nullptr;
    QCheckBox *m_transparent = nullptr;
    QPushButton *m_matte = nullptr;
    QLabel *m_alphaNote = nullptr;
    OutputSizeBox *m_outputSize = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_showFolder = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_cancel = nullptr;
    double m_moment = -1;
    QPushButton *m_saveMoment = nullptr;
};

} // namespace tarvo
