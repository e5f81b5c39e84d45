/*
 * Turns a plain-text help file into numbered topics and shows one topic at a time as HTML in a
 * single shared window, following topic: links by rendering the linked topic. parseHelpText splits
 * the file at heading lines. helpTopicHtml builds paragraphs and lists, and inline_ escapes the
 * text and turns [[n]] into links named by the target's title. showTopic loads the file and render
 * shows a topic, adding the files note on the contents and Options pages. links and followLink
 * rebuild the anchor list from the shown document, so an index holds only for the page shown.
 */
#include "gui/dialogs/help_viewer.h"
#include "gui/widgets/accessibility.h"

#include "format/user_files.h"
#include "generator/player_script.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvo {

QMap<int, HelpTopic> parseHelpText(const QString &text)
{
    QMap<int, HelpTopic> topics;
    // "=== 12 Keys" starts topic 12 titled "Keys". A repeated number adds to the same topic's body
    // and takes the later title.
    static const QRegularExpression head(QStringLiteral("^===\\s*(\\d+)\\s+(.*)$"));
    int current = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // With CRLF endings each body line would otherwise keep a trailing \r.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto m = head.match(line);
        if (m.hasMatch()) {
            current = m.captured(1).toInt();
            topics[current].title = m.captured(2).trimmed();
            continue;
        }
        // Lines before the first heading leave current at -1 and are dropped.
        if (current >= 0)
            topics[current].body += line + QLatin1Char('\n');
    }
    // Trimming removes blank lines at both ends, so the split into paragraphs yields no empty
    // first or last paragraph.
    for (HelpTopic &t : topics)
        t.body = t.body.trimmed();
    return topics;
}

namespace {
QString inline_(const QMap<int, HelpTopic> &topics, const QString &text)
{
    static const QRegularExpression link(QStringLiteral("\\[\\[(\\d+)\\]\\]"));
    QString out;
    int pos = 0;
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Only the text between links is escaped, piece by piece, so the anchor markup added here
        // stays live HTML.
        out += text.mid(pos, m.capturedStart() - pos).toHtmlEscaped();
        const int n = m.captured(1).toInt();
        // A link to a topic the file lacks is still made, labelled "topic n".
        const QString title = topics.contains(n) ? topics[n].title : QStringLiteral("topic %1").arg(n);
        out += QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(n).arg(title.toHtmlEscaped());
        pos = int(m.capturedEnd());
    }
    out += text.mid(pos).toHtmlEscaped();
    return out;
}
} // namespace

QString helpTopicHtml(const QMap<int, HelpTopic> &topics, int topic)
{
    const HelpTopic t = topics.value(topic);
    QString html = QStringLiteral("<h2>%1</h2>").arg(t.title.toHtmlEscaped());
    // Paragraphs break at blank lines, including lines that hold only spaces.
    const QStringList paragraphs = t.body.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")));
    for (const QString &para : paragraphs) {
        const QStringList lines = para.split(QLatin1Char('\n'));
        // Only the first line decides. When it starts with "- ", every line of the paragraph
        // becomes an item, and the marker is stripped where present.
        bool list = !lines.isEmpty() && lines.first().startsWith(QLatin1String("- "));
        if (list) {
            html += QStringLiteral("<ul>");
            for (const QString &l : lines)
                html += QStringLiteral("<li>") + inline_(topics, l.startsWith(QLatin1String("- ")) ? l.mid(2) : l)
                    + QStringLiteral("</li>");
            html += QStringLiteral("</ul>");
        } else {
            // The lines of a plain paragraph are joined with spaces, so the file's own line breaks
            // do not show.
            html += QStringLiteral("<p>") + inline_(topics, lines.join(QLatin1Char(' '))) + QStringLiteral("</p>");
        }
    }
    return html;
}

HelpViewer *HelpViewer::instance()
{
    // The QPointer turns null if the window is destroyed, so a later call builds a new window
    // rather than returning a dangling pointer.
    static QPointer<HelpViewer> viewer;
    if (!viewer)
        viewer = new HelpViewer;
    return viewer;
}

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    installAccessibleInterfaces(); // its links are told as links
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tarvo Help"));
    // Without this, closing the help window as the last window open could end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    m_contents = new QPushButton(QStringLiteral("&Contents"), this);
    m_contents->setObjectName(QStringLiteral("cmdContents"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // The browser does not follow links by itself. anchorClicked reaches the lambda below, which
    // renders topic: links and ignores any other scheme.
    m_browser->setOpenLinks(false);
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    layout->addWidget(m_contents, 0, Qt::AlignLeft);
    layout->addWidget(m_browser);
    connect(m_contents, &QPushButton::clicked, this, [this] { render(0); });
    // The desktop's keys for closing a window like this one.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("topic"))
            render(url.path().toInt());
    });
}

void HelpViewer::showTopic(const QString &helpFile, int topic)
{
    QFile f(helpFile);
    // On a failed read the old topics are dropped and m_topic becomes -1, so currentTitle returns
    // an empty string.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_topics.clear();
        m_file.clear();
        m_topic = -1;
        m_browser->setHtml(QStringLiteral("<p>The help file %1 cannot be read.</p>")
                               .arg(QFileInfo(helpFile).absoluteFilePath().toHtmlEscaped()));
    } else {
        m_file = helpFile;
        m_topics = parseHelpText(QString::fromUtf8(f.readAll()));
        if (m_topics.contains(topic))
            render(topic);
        else
            render(0, QStringLiteral("There is no help page for topic %1.").arg(topic));
    }
    show();
    raise();
    activateWindow();
}

// Where this copy keeps its settings and writes its preview page (beside the
// program, or in the user's own folders when the program's folder cannot be
// written), and where the browser player to copy lies.
QString filesNoteHtml()
{
    const QString folder = programFolder();
    return QStringLiteral("<p><i>This copy of Tarvo keeps its settings in %1 and writes the preview page to %2. "
                          "The browser player to copy next to your HTML files is %3.</i></p>")
        .arg(settingsFilePath(folder).toHtmlEscaped(), previewPagePath(folder).toHtmlEscaped(),
             dataFilePath(folder, playerFileName()).toHtmlEscaped());
}

void HelpViewer::render(int topic, const QString &note)
{
    m_topic = topic;
    QString html = helpTopicHtml(m_topics, topic);
    if (!note.isEmpty())
        html = QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped()) + html;
    if (topic == kContentsTopic || topic == kOptionsTopic)
        html += filesNoteHtml();
    m_browser->setHtml(html);
    // A topic missing from the file, such as 0 in a file without contents, leaves nothing after
    // the dash.
    setWindowTitle(QStringLiteral("Tarvo Help - ") + m_topics.value(topic).title);
}

namespace {
// The anchors of a document: text, target and the range of characters.
struct Anchor {
    QString text, href;
    int start = 0, end = 0;
};
QVector<Anchor> anchorsOf(const QTextDocument *document)
{
    QVector<Anchor> anchors;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isAnchor())
                continue;
            const QString href = f.charFormat().anchorHref();
            // Qt may split one link into several fragments where the character format changes.
            // Adjacent fragments with the same target that touch end to start are merged into one
            // anchor.
            if (!anchors.isEmpty() && anchors.last().href == href && anchors.last().end == f.position()) {
                anchors.last().text += f.text();
                anchors.last().end = f.position() + f.length();
            } else {
                anchors.append({f.text(), href, f.position(), f.position() + f.length()});
            }
        }
    }
    return anchors;
}
} // namespace

QVector<HelpViewer::Link> HelpViewer::links() const
{
    QVector<Link> out;
    for (const Anchor &a : anchorsOf(m_browser->document())) {
        QTextCursor c(m_browser->document());
        c.setPosition(a.start);
        // cursorRect gives viewport coordinates at the link's first and last boundary. The union
        // is shifted into the window's coordinates below.
        const QRect first = m_browser->cursorRect(c);
        c.setPosition(a.end);
        const QRect last = m_browser->cursorRect(c);
        QRect r = first.united(last);
        if (last.top() != first.top()) // broken over two lines: the first line's part
            r = QRect(first.topLeft(), QPoint(m_browser->viewport()->width(), first.bottom()));
        r.translate(m_browser->viewport()->mapTo(this, QPoint(0, 0)));
        out.append({a.text, r});
    }
    return out;
}

void HelpViewer::followLink(int index)
{
    // Anchors are collected again in the same order links() uses, so an index from links() names
    // the same anchor while the page is unchanged.
    const QVector<Anchor> anchors = anchorsOf(m_browser->document());
    if (index < 0 || index >= anchors.size())
        return;
    // Only topic: targets are followed; any other href does nothing.
    const QUrl url(anchors[index].href);
    if (url.scheme() == QLatin1String("topic"))
        render(url.path().toInt());
}

QString HelpViewer::currentTitle() const { return m_topics.value(m_topic).title; }
QString HelpViewer::currentText() const { return m_browser->toPlainText(); }

} // namespace tarvo
