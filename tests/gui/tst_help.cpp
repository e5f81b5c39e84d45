// The help file beside the program and the help window F1 opens.
#include "window_test.h"

#include "core/effect_catalogue.h"
#include "gui/main_window/main_form.h"
#include "gui/dialogs/help_viewer.h"
#include "gui/startup/qt_seams.h"

#include "format/user_files.h"
#include "format/project_file.h"
#include "generator/effect_scene.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/live_preview/live_preview.h"
#include "gui/dialogs/applet_size_dialog.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSet>

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBrowser>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
// qEnvironmentVariable yields an empty string when TARVO_BIN_DIR is unset, so the path is then
// "/Tarvo.hlp".
QString installedHelpFile() { return qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/Tarvo.hlp"); }

// The installed help file is parsed into topics keyed by their number. A file that cannot be
// opened gives an empty map, so a test then fails on its first lookup instead of crashing.
QMap<int, HelpTopic> readTopics()
{
    QFile f(installedHelpFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseHelpText(QString::fromUtf8(f.readAll()));
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void everyTopicHasAPage();
    void effectPagesNameTheirFields();
    void linksAndLists();
    void f1OpensHelpWindowAtTopic();
    void unknownTopicShowsContents();
    void screenReadersFindTheLinks();
    void missingFileIsSaid();
    void contentsAndOptionsSayWhereTheFilesAre_data();
    void contentsAndOptionsSayWhereTheFilesAre();
    void keysCloseTheHelpWindow_data();
    void keysCloseTheHelpWindow();
    void everyLinkAndEveryF1TopicHasAPage();
    void pagesForWhatIsNew_data();
    void pagesForWhatIsNew();
};

void TestHelp::everyTopicHasAPage()
{
    const QMap<int, HelpTopic> topics = readTopics();
    // The required topics are 0 and 2, multiples of five from 5 to 35 (7), from 50 to 80 (7) and
    // from 100 to 155 (12): 28 topics in all.
    QList<int> wanted = {0, 2};
    for (int t = 5; t <= 35; t += 5)
        wanted << t;
    for (int t = 50; t <= 80; t += 5)
        wanted << t;
    for (int t = 100; t <= 155; t += 5)
        wanted << t;
    for (int t : wanted) {
        // Each check reports the topic number as its failure text, so a failure names the page
        // that is missing or too short.
        QVERIFY2(topics.contains(t), qPrintable(QString::number(t)));
        QVERIFY2(!topics[t].title.isEmpty(), qPrintable(QString::number(t)));
        QVERIFY2(topics[t].body.size() > 60, qPrintable(QString::number(t)));
    }
}

void TestHelp::effectPagesNameTheirFields()
{
    // Each effect's page is titled with its caption and explains its fields by their labels.
    const QMap<int, HelpTopic> topics = readTopics();
    // topics.value returns an empty HelpTopic for a missing number, so an effect without a page
    // fails on the title comparison.
    for (const Effect &e : effects()) {
        const HelpTopic t = topics.value(e.helpTopic);
        QCOMPARE(t.title, QString::fromLatin1(e.caption));
        QVERIFY2(t.body.contains(QStringLiteral("Delay")), e.caption);
        for (int fi : e.fields) {
            QString label = QString::fromLatin1(effectFields()[fi].label);
            label.chop(1); // without the colon
            // The failure text names both the effect's caption and the label its page does not
            // mention.
            QVERIFY2(t.body.contains(label), qPrintable(QString::fromLatin1(e.caption) + QLatin1Char(' ') + label));
        }
    }
}

void TestHelp::linksAndLists()
{
    // This text shows the help format: a "=== n Title" line starts a topic, text before the first
    // header is dropped (so only two topics result), [[n]] links to topic n, and "- " lines form a
    // list.
    const QMap<int, HelpTopic> topics = parseHelpText(QStringLiteral(
        "header line\n=== 0 Contents\nSee [[7]].\n\n- one\n- two\n=== 7 Seven <b>\nBody & more\n"));
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[7].title, QStringLiteral("Seven <b>"));
    const QString html = helpTopicHtml(topics, 0);
    // A link is shown as the target page's title with HTML escaping applied, and its href uses the
    // topic: scheme.
    QVERIFY(html.contains(QStringLiteral("<a href=\"topic:7\">Seven &lt;b&gt;</a>")));
    QVERIFY(html.contains(QStringLiteral("<li>one</li><li>two</li>")));
    QVERIFY(helpTopicHtml(topics, 7).contains(QStringLiteral("Body &amp; more")));
}

void TestHelp::f1OpensHelpWindowAtTopic()
{
    // Real seams are used so that F1 reaches the real help viewer. The inner block destroys the
    // form before seams() is reset to a default Seams for the later tests.
    installRealSeams();
    {
        MainForm form;
        MainForm::setHelpFile(installedHelpFile());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Pointing at the applet size button makes its topic, 80, the one that F1 opens.
        pointAt(&form, "vsecmdAppletSize");
        QTest::keyClick(&form, Qt::Key_F1);
        HelpViewer *viewer = HelpViewer::instance();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->currentTopic(), 80);
        QCOMPARE(viewer->currentTitle(), QStringLiteral("Applet size"));
        QVERIFY(viewer->currentText().contains(QStringLiteral("Width and Height")));
        // A link goes to its page.
        auto *browser = control<QTextBrowser>(viewer, QStringLiteral("txtHelp"));
        // Emitting the browser's anchorClicked signal with a topic: URL makes the viewer switch to
        // that page.
        emit browser->anchorClicked(QUrl(QStringLiteral("topic:2")));
        QCOMPARE(viewer->currentTopic(), 2);
        viewer->close();
    }
    seams() = Seams();
}

// The help pane has a name; its links are links to a screen reader, named by
// their text, where they are drawn, and pressed as a click opens their page.
void TestHelp::screenReadersFindTheLinks()
{
    // HelpViewer::instance returns one shared window, so each test closes it at the end to leave
    // it hidden for the next.
    HelpViewer *viewer = HelpViewer::instance();
    viewer->showTopic(installedHelpFile(), 105); // Curtain: links to Marquee
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto *browser = control<QTextBrowser>(viewer, QStringLiteral("txtHelp"));
    QCOMPARE(QAccessible::queryAccessibleInterface(browser)->text(QAccessible::Name), QStringLiteral("Help page"));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(viewer);
    QAccessibleInterface *link = nullptr;
    // The last child with the Link role is the one kept; topic 105 is expected to have exactly the
    // Marquee link to find.
    for (int i = 0; i < window->childCount(); ++i)
        if (QAccessibleInterface *c = window->child(i); c && c->role() == QAccessible::Link)
            link = c;
    QVERIFY(link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Marquee"));
    // The link's rectangle is in screen coordinates, so the viewer's area is mapped to global
    // coordinates before the containment check.
    QVERIFY(QRect(viewer->mapToGlobal(QPoint(0, 0)), viewer->size()).contains(link->rect()));
    QVERIFY(link->actionInterface());
    // Pressing the link through accessibility must open its page just as a click does: topic 125.
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(viewer->currentTopic(), 125);
    viewer->close();
}

void TestHelp::unknownTopicShowsContents()
{
    HelpViewer *viewer = HelpViewer::instance();
    // Topic 3 has no page, so the viewer falls back to the contents page, topic 0, and says which
    // topic was missing.
    viewer->showTopic(installedHelpFile(), 3);
    QCOMPARE(viewer->currentTopic(), 0);
    QVERIFY(viewer->currentText().contains(QStringLiteral("There is no help page for topic 3.")));
    viewer->close();
}

void TestHelp::missingFileIsSaid()
{
    HelpViewer *viewer = HelpViewer::instance();
    // A help file that cannot be read still gives a page, one that says the file cannot be read.
    viewer->showTopic(QStringLiteral("/nonexistent/Tarvo.hlp"), 2);
    QVERIFY(viewer->currentText().contains(QStringLiteral("cannot be read")));
    viewer->close();
}

void TestHelp::contentsAndOptionsSayWhereTheFilesAre_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("program folder writable") << true;
    QTest::newRow("program folder read-only") << false;
}

void TestHelp::contentsAndOptionsSayWhereTheFilesAre()
{
    QFETCH(bool, writable);
    QTemporaryDir programDir;
    QVERIFY(programDir.isValid());
    // A folder that cannot be written: a path below a plain file.
    QTemporaryFile blocker;
    QVERIFY(blocker.open());
    // In the read-only row the program folder lies below a plain file and so can never be created;
    // the settings file must then live outside that folder, as the startsWith check shows.
    setProgramFolder(writable ? programDir.path() : blocker.fileName() + QStringLiteral("/sub"));
    const QString folder = programFolder();
    const QString ini = settingsFilePath(folder);
    const QString page = previewPagePath(folder);
    // No player lies beside this program nor in an installed data folder: it is named where it belongs.
    const QString player = folder + QStringLiteral("/tarvo-player.js");
    QCOMPARE(ini.startsWith(folder), writable);

    HelpViewer *viewer = HelpViewer::instance();
    // The contents page (0) and the options page (30) must name all three paths. Page 20 must not
    // name the settings file.
    for (int topic : {0, 30}) {
        viewer->showTopic(installedHelpFile(), topic);
        const QString text = viewer->currentText();
        QVERIFY2(text.contains(ini), qPrintable(text));
        QVERIFY2(text.contains(page), qPrintable(text));
        QVERIFY2(text.contains(player), qPrintable(text));
    }
    viewer->showTopic(installedHelpFile(), 20);
    QVERIFY(!viewer->currentText().contains(ini));
    viewer->close();
    // The program folder is reset to empty so that later tests do not inherit the temporary one.
    setProgramFolder(QString());
}

void TestHelp::keysCloseTheHelpWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestHelp::keysCloseTheHelpWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    HelpViewer *viewer = HelpViewer::instance();
    viewer->showTopic(installedHelpFile(), 2);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // The key goes to the page text, where the focus is after a click into it.
    auto *browser = control<QTextBrowser>(viewer, QStringLiteral("txtHelp"));
    // The focus is put on the page text as a mouse click would put it, so the key goes to the
    // browser rather than the window.
    browser->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(browser, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!viewer->isVisible());
    // Other keys leave it open.
    viewer->showTopic(installedHelpFile(), 2);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // A plain W and Ctrl+Q must leave the window open: only Escape and Ctrl+W close it.
    QTest::keyClick(browser, Qt::Key_W);
    QTest::keyClick(browser, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(viewer->isVisible());
    viewer->close();
}

// Every [[n]] link of every page, and every topic F1 opens (pointing at each
// control of the main window, over each tab, in the live preview, in the
// export and applet size dialogs), leads to a page of the help file.
void TestHelp::everyLinkAndEveryF1TopicHasAPage()
{
    const QMap<int, HelpTopic> topics = readTopics();
    QVERIFY(!topics.isEmpty());
    // The pattern captures the digits between [[ and ]].
    static const QRegularExpression link(QStringLiteral("\\[\\[(\\d+)\\]\\]"));
    int links = 0;
    for (auto it = topics.cbegin(); it != topics.cend(); ++it) {
        auto m = link.globalMatch(it.value().body);
        while (m.hasNext()) {
            const int to = m.next().captured(1).toInt();
            ++links;
            QVERIFY2(topics.contains(to), qPrintable(QStringLiteral("page %1 links to %2").arg(it.key()).arg(to)));
        }
    }
    // Requiring more than 30 links keeps the check from passing when the pattern matches nothing.
    QVERIFY(links > 30);

    Doubles doubles;
    MainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSet<int> opened;
    // The help double records each topic requested. The lambda keeps the newest one, or -1 when
    // none was recorded; a -1 then fails the final loop, because no page has that number.
    auto f1 = [&](QWidget *where) {
        QTest::keyClick(where, Qt::Key_F1);
        opened.insert(doubles.help->topics.value(doubles.help->topics.size() - 1, -1));
    };
    for (int tab = 0; tab < kEffectCount; ++tab) {
        form.selectTab(tab);
        const QList<QWidget *> all = form.findChildren<QWidget *>();
        for (QWidget *w : all) {
            // Hidden and unnamed widgets are skipped, so only the controls of the shown tab are
            // pointed at.
            if (!w->isVisible() || w->objectName().isEmpty())
                continue;
            // Pointing at a control sets the current help topic, so F1 sent to the form then opens
            // that control's page.
            QTest::mouseMove(w, w->rect().center());
            f1(&form);
        }
    }
    // The live preview takes its scene from a snapshot of the form each time it asks for one.
    LivePreview live([&form] { return sceneOf(form.snapshot()); });
    live.show();
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    f1(&live);
    // The export dialog gets a 60 by 20 size and a frame function that returns a blank image of
    // that size, whatever the time.
    ExportDialog exportDialog(QSize(60, 20), [](double) { return QImage(60, 20, QImage::Format_RGB32); });
    exportDialog.show();
    f1(&exportDialog);
    form.appletSizeDialog()->showModal();
    f1(form.appletSizeDialog());
    form.appletSizeDialog()->hide();

    // The opened topics must include the live preview, export and applet size (80) pages, each
    // effect's page, and nothing without a page.
    QVERIFY(opened.contains(kLivePreviewTopic));
    QVERIFY(opened.contains(kExportTopic));
    QVERIFY(opened.contains(80));
    for (const Effect &e : effects())
        QVERIFY2(opened.contains(e.helpTopic), e.caption);
    for (int topic : std::as_const(opened))
        QVERIFY2(topics.contains(topic), qPrintable(QStringLiteral("F1 opens topic %1, which has no page").arg(topic)));
}

void TestHelp::pagesForWhatIsNew_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QStringList>("says");
    // Each row gives a topic and the phrases its body must contain, including the [[n]] links it
    // must carry.
    QTest::newRow("New asks") << 10 << QStringList{"first asks whether to save them", "Ctrl+N", "[[44]]"};
    QTest::newRow("Quit asks") << 35 << QStringList{"first asks whether to save them", "Ctrl+Q", "[[44]]"};
    QTest::newRow("live preview") << kLivePreviewTopic
                                  << QStringList{"Pause", "Restart", "Ctrl+Space", "Ctrl+R", "Ctrl+E", "F5",
                                                 "timeline", "[[41]]"};
    QTest::newRow("export") << kExportTopic
                            << QStringList{"Length (seconds)", "Frames per second", ".gif", ".webp", "loops",
                                           "Zoom.gif", "Show Folder", "tarvo-code --export"};
    QTest::newRow("keys") << kKeysTopic
                          << QStringList{"Tab and Shift+Tab", "Space or Enter", "Ctrl+Tab", "Ctrl+PgDn", "Up and Down",
                                         "Delete", "F5", "F1", "Ctrl+Space"};
    QTest::newRow("player") << kPlayerTopic
                            << QStringList{"tarvo-player.js", "\"Include player for modern browsers\"", "[[25]]"};
    QTest::newRow("save question") << kSaveQuestionTopic
                                   << QStringList{"New, Open, Quit and closing the main window",
                                                  "Yes", "No", "Cancel"};
}

void TestHelp::pagesForWhatIsNew()
{
    QFETCH(int, topic);
    QFETCH(QStringList, says);
    const QMap<int, HelpTopic> topics = readTopics();
    QVERIFY2(topics.contains(topic), qPrintable(QString::number(topic)));
    const QString body = topics.value(topic).body;
    for (const QString &s : says)
        QVERIFY2(body.contains(s), qPrintable(QStringLiteral("page %1 does not say %2").arg(topic).arg(s)));
    // No page says any more that New or Quit ask nothing.
    for (const HelpTopic &t : topics)
        QVERIFY2(!t.body.contains(QStringLiteral("Nothing is asked")), qPrintable(t.title));
    // The question is quoted as the program asks it.
    QVERIFY(topics.value(kSaveQuestionTopic).body.contains(QLatin1Char('"') + saveChangesQuestion().text + QLatin1Char('"')));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
