// The export dialog: saves the animation its caller draws as an animated GIF
// or WebP file. The user sets the length and the frame rate, chooses the file
// with Export... and watches a progress bar, which Cancel stops; nothing is
// saved then. A failure is shown as a message and the dialog stays open;
// a finished export closes it.
#pragma once

#include "export/animation_export.h"

#include <QDialog>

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
    void setExporting(bool on);

    QSize m_size;
    FrameSource m_frames;
    QString m_fileName; // the last file chosen, offered again
    bool m_exporting = false;
    bool m_cancelRequested = false;
    QGroupBox *m_frame = nullptr;
    QDoubleSpinBox *m_seconds = nullptr;
    QSpinBox *m_fps = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tarvo
