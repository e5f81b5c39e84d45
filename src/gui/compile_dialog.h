// frmCompile: the compile dialog. Chooses between the bare APPLET tag and a
// whole HTML page ("Compile as:"); its OK copies that text to the clipboard,
// hides the dialog and lists the class files that go next to the HTML file.
// Modeless; created on first use and afterwards only shown and hidden, so the
// choice carries over from one use to the next.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarvo {

class CompileDialog : public QDialog {
    Q_OBJECT
public:
    // `createHtmlCode` gives the text OK copies (the tag, or the page when
    // "HTML Code" is chosen); `caption` the caption of the selected tab.
    CompileDialog(std::function<QString()> createHtmlCode, std::function<QString()> caption,
                  QWidget *parent = nullptr);

    bool htmlSelected() const;

    // "Include player for modern browsers": off at first (the main window sets
    // the choice the settings file keeps). On, OK copies the code
    // followed by the line that loads the browser player, and the message lists
    // tarvo-player.js among the files.
    bool playerIncluded() const;
    void setPlayerIncluded(bool on);

signals:
    // The "HTML Code" choice changed.
    void htmlSelectedChanged(bool html);
    // The user ticked or cleared "Include player for modern browsers".
    void playerIncludedChanged(bool on);

private slots:
    void onOk();

private:
    std::function<QString()> m_createHtmlCode;
    std::function<QString()> m_caption;
    QGroupBox *m_frame1 = nullptr;
    QRadioButton *m_optApplet = nullptr;
    QRadioButton *m_optHtml = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label2 = nullptr;
    QCheckBox *m_chkPlayer = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tarvo
