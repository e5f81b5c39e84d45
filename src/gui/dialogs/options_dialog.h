// frmOptions: the Options dialog. The default HTML folder (a drive selector
// listing the mounted volumes and a folder list), the start-up animation
// (On/Off) and the browser program used by Preview. OK stores all three in the
// settings file and in the process-wide settings; Cancel only hides the
// dialog. Created hidden at start-up and afterwards only shown modally and
// hidden, so its controls keep what they show between openings.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tarvo {

class FolderList;

// What OK and the browser picker change outside the dialog. setIniValue
// returns false when the value could not be stored in the settings file.
struct OptionsStore {
    std::function<bool(const QString &section, const QString &key, const QString &value)> setIniValue;
    std::function<void(const QString &folder)> setHtmlFolder;
    std::function<void(const QString &program)> setBrowserFile;
};

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `volumes`: root paths of the volumes the drive selector lists; empty
    // means the mounted volumes of the system.
    explicit OptionsDialog(OptionsStore store, QWidget *parent = nullptr,
                           const QStringList &volumes = {});

    // Filled by start-up (and read by tests).
    QString folderPath() const;          // DirPath's current path
    bool setFolderPath(const QString &path); // false: the list keeps its folder
    QString driveRoot() const;           // root of the volume Drive1 shows
    void setDrive(const QString &path);  // selects the volume holding `path`
    void setBrowserText(const QString &text);
    void setAnimationOn(bool on);        // selects optOn or optOff

    // The volume holding a path ("" when none).
    QString volumeOf(const QString &path) const;
    // A volume's current folder: the working folder when it lies on the
    // volume, otherwise the volume's root.
    QString currentFolderOf(const QString &root) const;

    // The message for a volume that cannot be read.
    static QString unreadableDriveText();

private slots:
    void onDriveChanged(int index);
    void onPickBrowser();
    void onOk();
    void onCancel();

private:
    OptionsStore m_store;
    QStringList m_volumes;
    QLabel *m_label4 = nullptr;
    QGroupBox *m_frame1 = nullptr, *m_frame2 = nullptr, *m_frame3 = nullptr, *m_frame4 = nullptr;
    QLabel *m_label1 = nullptr, *m_label2 = nullptr, *m_label6 = nullptr;
    FolderList *m_dirPath = nullptr;
    QComboBox *m_drive = nullptr;
    QRadioButton *m_optOn = nullptr, *m_optOff = nullptr;
    QLineEdit *m_browser = nullptr;
    QToolButton *m_picture6 = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr;
};

} // namespace tarvo
