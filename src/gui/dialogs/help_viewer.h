// The help window. The help file (Tarvo.hlp, beside the program or installed
// in its data folder: dataFilePath) is plain text:
//
//   === <topic number> <title>
//   paragraphs of text, separated by blank lines;
//   lines starting with "- " are list items;
//   [[n]] links to topic n (shown as that topic's title).
//
// Lines before the first "===" line are ignored (the file's own header).
#pragma once

#include <QMap>
#include <QRect>
#include <QVector>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace tarvo {

struct HelpTopic {
    QString title;
    QString body; // the topic's lines as written in the file
};

// Reads the topics of a help file's text.
QMap<int, HelpTopic> parseHelpText(const QString &text);
// The topic as HTML, links written as <a href="topic:n">title</a>.
QString helpTopicHtml(const QMap<int, HelpTopic> &topics, int topic);

// The contents page and the Options page say where the settings file and the
// preview page of this copy are.
constexpr int kContentsTopic = 0;
constexpr int kOptionsTopic = 30;
// The pages of the live preview, its export, the keys, the browser player and
// the question about unsaved changes. F1 in the live preview and in the
// export dialog opens the first two.
constexpr int kLivePreviewTopic = 40;
constexpr int kExportTopic = 41;
constexpr int kKeysTopic = 42;
constexpr int kPlayerTopic = 43;
constexpr int kSaveQuestionTopic = 44;
QString filesNoteHtml();

// The help window; Escape and Ctrl+W close it.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    static HelpViewer *instance();

    // Loads the file (again when it changed) and shows the topic; an unknown
    // topic shows the contents (topic 0) with a note.
    void showTopic(const QString &helpFile, int topic);
    int currentTopic() const { return m_topic; }
    QString currentTitle() const;
    QString currentText() const; // the text the window shows, for tests

    // The links of the page shown, for screen readers: each link's text and
    // where it is drawn in the window; followLink opens its page as a click does.
    struct Link {
        QString text;
        QRect rect;
    };
    QVector<Link> links() const;
    void followLink(int index);

private:
    explicit HelpViewer(QWidget *parent = nullptr);
    void render(int topic, const QString &note = QString());

    QTextBrowser *m_browser;
    QPushButton *m_contents;
    QString m_file;
    QMap<int, HelpTopic> m_topics;
    int m_topic = -1;
};

} // namespace tarvo
