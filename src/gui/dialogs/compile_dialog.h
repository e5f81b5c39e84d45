// frmCompile: the compile dialog. Chooses between the bare APPLET tag and a
// whole HTML page ("Compile as:"); its OK copies that text to the clipboard,
// hides the dialog and lists the class files that go next to the HTML file.
// Modeless; created on first use and afterwards only shown and hidden, so the
// choice carries over from one use to the next. It also says how the browser
// player comes along with the code, and Save Web Page writes a page and the
// player beside it: a folder ready to upload.
#pragma once

#include <QDialog>
#include <QByteArray>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarvo {

// What Save Web Page writes: the page (whole, with the line that loads the
// player) and, when there is one, poster.png beside it.
struct WebPageFiles {
    WebPageFiles(QString pageText = QString(), QByteArray posterPng = QByteArray())
        : page(std::move(pageText)), poster(std::move(posterPng))
    {
    }
    QString page;
    QByteArray poster;
};

class CompileDialog : public QDialog {
    Q_OBJECT
public:
    // `createHtmlCode` gives the text OK copies (the tag, or the page when
    // "HTML Code" is chosen); `caption` the caption of the selected tab.
    CompileDialog(std::function<QString()> createHtmlCode, std::function<QString()> caption,
                  QWidget *parent = nullptr);

    bool htmlSelected() const;
    // "Modern Code": OK copies the code without APPLET (setModernSource).
    bool modernSelected() const;
    void setModernSource(std::function<QString()> createModern) { m_createModern = std::move(createModern); }

    // "Include player for modern browsers": off at first (the main window sets
    // the choice the user's state keeps). On, OK copies the code with the
    // player: by default the line that loads tarvo-player.js (and the message
    // names tarvo-player.js as the one file to copy and says where it is), or,
    // with "Player inline", the whole player in the code.
    bool playerIncluded() const;
    void setPlayerIncluded(bool on);
    bool playerInline() const;
    void setPlayerInline(bool on);

    // The page Save Web Page writes (the page of "HTML Code", whatever is
    // chosen), and where the player file lies (named in the message).
    void setWebPageSource(std::function<WebPageFiles()> createPage) { m_createPage = std::move(createPage); }
    void setPlayerFilePath(const QString &path) { m_playerFilePath = path; }
    // The folder Save Web Page offers first (the user's HTML folder).
    void setWebPageFolder(const QString &folder) { m_webPageFolder = folder; }

signals:
    // The "HTML Code" choice changed.
    void htmlSelectedChanged(bool html);
    // The user ticked or cleared "Include player for modern browsers".
    void playerIncludedChanged(bool on);
    // The user chose how the player comes along (true: inline).
    void playerInlineChanged(bool on);

private slots:
    void onOk();
    void onSaveWebPage();

private:
    std::function<QString()> m_createHtmlCode;
    std::function<QString()> m_caption;
    std::function<WebPageFiles()> m_createPage;
    std::function<QString()> m_createModern;
    QString m_playerFilePath;
    QString m_webPageFolder;
    QString m_webPageFile; // the last page saved, offered again
    QGroupBox *m_frame1 = nullptr;
    QRadioButton *m_optApplet = nullptr;
    QRadioButton *m_optHtml = nullptr;
    QRadioButton *m_optModern = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_labelModern = nullptr;
    QCheckBox *m_chkPlayer = nullptr;
    QRadioButton *m_optPlayerFile = nullptr;
    QRadioButton *m_optPlayerInline = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_saveWebPage = nullptr;
};

} // namespace tarvo
