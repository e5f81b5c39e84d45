// The export dialog: saves the animation its caller draws as an animated GIF,
// WebP or PNG file or an MP4 or WebM video. The user sets the length, the
// frame rate and the WebP quality (or lossless), chooses the file with
// Export... (its ending chooses the format) and watches a progress bar, which
// Cancel stops; nothing is saved then. An export that will take long or make a
// large file says how long and how large first, and goes ahead when the user
// agrees. A failure is shown as a message and the dialog stays open; a
// finished export closes it.
#pragma once

#include "export/animation_export.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace tarvo {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `frames` draws the animation at a time; `size` is the size of its pictures.
    ExportDialog(QSize size, FrameSource frames, QWidget *parent = nullptr);

    bool exporting() const { return m_exporting; }

public slots:
    // Closes the dialog; while an export runs it stops the export instead.
    void reject() override;

private slots:
    void onExport();

private:
    bool onProgress(int done, int total);
    bool confirmLarge(const ExportRequest &request);
    void setExporting(bool on);

    QSize m_size;
    FrameSource m_frames;
    QString m_fileName; // the last file chosen, offered again
    bool m_exporting = false;
    bool m_cancelRequested = false;
    QGroupBox *m_frame = nullptr;
    QDoubleSpinBox *m_seconds = nullptr;
    QSpinBox *m_fps = nullptr;
    QSpinBox *m_quality = nullptr;
    QCheckBox *m_lossless = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tarvo
