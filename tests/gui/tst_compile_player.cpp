// The compile dialog's "Include player for modern browsers" check box, used as
// a user would: click or press Space on it, press OK, read the clipboard and
// the message.
#include "generator/class_files.h"
#include "generator/player_script.h"
#include "gui/dialogs/compile_dialog.h"
#include "window_test.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
// The code the dialog's source returns for APPLET Code; its text already carries the escaped
// &amp;.
const QString kTag = QStringLiteral("<P Align=\"left\"><applet\r\n code= ricochet.class\r\n"
                                    "<param name=\"text\" value=\"Tom &amp; Jerry\">\r\n</applet></P>");
// The page the source returns when "HTML Code" is chosen: kTag inside the same head and body the
// main window produces.
const QString kPage = QStringLiteral("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n") + kTag +
                      QStringLiteral("\r\n</BODY>\r\n</HTML>");
// The line added after the code when the player is ticked in its line form.
const QString kLine = QStringLiteral("<script src=\"tarvo-player.js\"></script>");
// The code for "Modern Code", given to the dialog through setModernSource in the tests that use
// it.
const QString kModern = QStringLiteral("<P Align=\"left\"><span data-tarvo=\"ricochet\">Tom &amp; Jerry</span></P>");
} // namespace

// Builds a CompileDialog on its own, without the main window, and reads its clipboard copies,
// messages and file dialogs through the recorders in Doubles.
class TestCompilePlayer : public QObject {
    Q_OBJECT
    std::unique_ptr<Doubles> m_doubles;
    // Created in init and deleted in cleanup, so each test starts with a new dialog and its
    // first-use state.
    CompileDialog *m_dialog = nullptr;

    QCheckBox *box() { return control<QCheckBox>(m_dialog, QStringLiteral("chkPlayer")); }
    const QList<RecordedMessage> &messages() const { return m_doubles->messages->messages; }
    const QStringList &clipboard() const { return m_doubles->clipboard->texts; }

    // A real mouse click, so OK only fires while the button is visible and enabled.
    void pressOk() { QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("sscmdOk")), Qt::LeftButton); }

    // The dialog is shown again after OK has hid it; being the same object, it keeps every choice
    // from the last use.
    void openDialog()
    {
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }

private slots:
    // The code source is read when OK is pressed and follows the dialog's current HTML choice; the
    // name source gives "Ricochet", from which the class-file message is built.
    void init()
    {
        m_doubles = std::make_unique<Doubles>();
        // The code is the page when "HTML Code" is chosen, as the main window gives it.
        m_dialog = new CompileDialog(
            [this] { return m_dialog->htmlSelected() ? kPage : kTag; },
            [] { return QStringLiteral("Ricochet"); });
    }

    void cleanup()
    {
        // The dialog is deleted before the doubles it used are reset.
        delete m_dialog;
        m_dialog = nullptr;
        m_doubles.reset(); // the seams get their defaults back
    }

    // A new dialog starts with the player box off, so OK copies kTag alone and the message lists
    // class files without the player file.
    void offAtFirstCopiesTheCodeUnchanged()
    {
        openDialog();
        // box() fails the test when the dialog has no chkPlayer.
        QCOMPARE(box()->text(), QStringLiteral("Include player for modern browsers"));
        QVERIFY(!box()->isChecked());
        pressOk();
        QCOMPARE(clipboard(), QStringList{kTag});
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, classFileMessage(QStringLiteral("Ricochet")));
        QVERIFY(!messages()[0].text.contains(QStringLiteral("tarvo-player.js")));
    }

    void onPutsTheScriptLineWithTheCodeAndListsThePlayer_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("copied");
        // Applet code with the player: the tag, CRLF, then the script line.
        QTest::newRow("APPLET Code") << false << kTag + QStringLiteral("\r\n") + kLine;
        // In the page the line goes into the body, just before </BODY>.
        QTest::newRow("HTML Code") << true
                                   << QString(kPage).replace(QStringLiteral("\r\n</BODY>"),
                                                             QStringLiteral("\r\n") + kLine + QStringLiteral("\r\n</BODY>"));
    }

    // HTML is chosen before the box is ticked; after OK the dialog is hidden and the one message
    // names the player file and no class file.
    void onPutsTheScriptLineWithTheCodeAndListsThePlayer()
    {
        QFETCH(bool, html);
        QFETCH(QString, copied);
        openDialog();
        if (html)
            QTest::mouseClick(control<QRadioButton>(m_dialog, QStringLiteral("optHtml")), Qt::LeftButton);
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(box()->isChecked());
        pressOk();
        QCOMPARE(clipboard(), QStringList{copied});
        QVERIFY(m_dialog->isHidden());
        QCOMPARE(messages().size(), 1);
        const RecordedMessage &m = messages()[0];
        QCOMPARE(m.title, QStringLiteral("Information"));
        QCOMPARE(m.icon, MsgIcon::Information);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.text, playerFileMessage());
        QVERIFY(!m.text.contains(QStringLiteral(".class")));
    }

    // "Modern Code": OK copies the code without APPLET, with the player as chosen.
    void modernCodeIsCopiedWithThePlayer_data()
    {
        // 0 leaves the box off, 1 ticks it for the line, and 2 also picks the inline form.
        QTest::addColumn<int>("player"); // 0: off, 1: the line, 2: inline
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("message");
        QTest::newRow("player off") << 0 << kModern << classFileMessage(QStringLiteral("Ricochet"));
        QTest::newRow("player line") << 1 << kModern + QStringLiteral("\r\n") + kLine << playerFileMessage();
        QTest::newRow("player inline") << 2 << withPlayer(kModern, PlayerForm::Inline) << inlinePlayerMessage();
    }

    void modernCodeIsCopiedWithThePlayer()
    {
        QFETCH(int, player);
        QFETCH(QString, copied);
        QFETCH(QString, message);
        // The modern source must be set before the dialog is used; Modern Code excludes HTML Code.
        m_dialog->setModernSource([] { return kModern; });
        openDialog();
        auto *modern = control<QRadioButton>(m_dialog, QStringLiteral("optModern"));
        QCOMPARE(modern->text(), QStringLiteral("Modern Code"));
        QTest::mouseClick(modern, Qt::LeftButton);
        QVERIFY(m_dialog->modernSelected() && !m_dialog->htmlSelected());
        if (player > 0)
            QTest::mouseClick(box(), Qt::LeftButton);
        // The inline button is enabled only once the box is ticked, so it is clicked after the
        // box.
        if (player == 2)
            QTest::mouseClick(control<QRadioButton>(m_dialog, QStringLiteral("optPlayerInline")), Qt::LeftButton);
        pressOk();
        QCOMPARE(clipboard(), QStringList{copied});
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, message);
        QCOMPARE(messages()[0].title, QStringLiteral("Information"));
        QCOMPARE(messages()[0].icon, MsgIcon::Information);
        QCOMPARE(messages()[0].buttons, MsgButtons::Ok);
        // The choice stays for the next use; "APPLET Code" copies the tag again.
        openDialog();
        QVERIFY(modern->isChecked());
        QTest::mouseClick(control<QRadioButton>(m_dialog, QStringLiteral("optApplet")), Qt::LeftButton);
        pressOk();
        QVERIFY(clipboard().last().startsWith(kTag));
    }

    // Space on the focused box toggles it; three OKs leave three clipboard entries, the last
    // without the line once the box is off again.
    void choiceIsKeptWhileTheDialogExists()
    {
        openDialog();
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Space);
        QVERIFY(box()->isChecked());
        pressOk();
        openDialog(); // opened again: still on
        QVERIFY(box()->isChecked());
        pressOk();
        openDialog();
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Space);
        QVERIFY(!box()->isChecked());
        pressOk();
        // The clipboard recorder keeps every copy in order, so the list shows all three uses.
        QCOMPARE(clipboard(),
                 (QStringList{kTag + QStringLiteral("\r\n") + kLine, kTag + QStringLiteral("\r\n") + kLine, kTag}));
    }

    // "The whole player inline": the code carries the player in one script
    // element (in a page, inside the body) and the message lists no player
    // file; the choice goes back to the line when the user picks it again.
    void inlinePlayerNeedsNoFile_data()
    {
        QTest::addColumn<bool>("html");
        QTest::newRow("APPLET Code") << false;
        QTest::newRow("HTML Code") << true;
    }
    // The player path given here is the one the file-form message shows. The playerInlineChanged
    // values are collected, and exactly true and then false are expected.
    void inlinePlayerNeedsNoFile()
    {
        QFETCH(bool, html);
        m_dialog->setPlayerFilePath(QStringLiteral("/opt/tarvo/share/tarvo/tarvo-player.js"));
        QList<bool> inlineChoices;
        // A lambda connection without a context object; it ends when m_dialog is deleted in
        // cleanup.
        connect(m_dialog, &CompileDialog::playerInlineChanged, [&](bool on) { inlineChoices << on; });
        openDialog();
        auto *inlined = control<QRadioButton>(m_dialog, QStringLiteral("optPlayerInline"));
        QVERIFY(!inlined->isEnabled()); // only with the player ticked
        if (html)
            QTest::mouseClick(control<QRadioButton>(m_dialog, QStringLiteral("optHtml")), Qt::LeftButton);
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(inlined->isEnabled());
        QTest::mouseClick(inlined, Qt::LeftButton);
        QVERIFY(inlined->isChecked());
        pressOk();
        const QString code = html ? kPage : kTag;
        // withPlayer places the inline script the same way as the line: after the tag, or inside
        // the page's body.
        QCOMPARE(clipboard(), QStringList{withPlayer(code, PlayerForm::Inline)});
        QVERIFY(clipboard()[0].contains(QStringLiteral("<script>\r\n") + playerScript() + QStringLiteral("</script>")));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, inlinePlayerMessage());
        // Back to the line: the message names the player file and where it lies.
        openDialog();
        // Picking the file form again emits false and brings back the script line with the file
        // path message.
        QTest::mouseClick(control<QRadioButton>(m_dialog, QStringLiteral("optPlayerFile")), Qt::LeftButton);
        pressOk();
        QCOMPARE(clipboard().last(), withPlayer(code, PlayerForm::Line));
        QCOMPARE(messages().last().text,
                 playerFileMessage(QStringLiteral("/opt/tarvo/share/tarvo/tarvo-player.js")));
        QVERIFY(messages().last().text.contains(
            QStringLiteral("\r\n\r\nCopy the player from:\r\n           /opt/tarvo/share/tarvo/tarvo-player.js\r\n\r\n")));
        QCOMPARE(inlineChoices, (QList<bool>{true, false}));
    }

    // Save Web Page: the page (whatever "Compile as:" says) with the player
    // line, under the name the user picks, and tarvo-player.js beside it.
    void saveWebPageWritesAFolderReadyToUpload()
    {
        // The temporary folder and all written files are removed when the test ends.
        QTemporaryDir dir;
        m_dialog->setWebPageSource([] { return kPage; });
        // The folder decides the first name offered: folder/index.html.
        m_dialog->setWebPageFolder(dir.path());
        const QString page = dir.filePath(QStringLiteral("welcome.html"));
        // The file double returns this path as the user's choice in the save dialog.
        m_doubles->files->answers << page;
        openDialog();
        QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("cmdSaveWebPage")), Qt::LeftButton);
        QCOMPARE(m_doubles->files->calls.size(), 1);
        QCOMPARE(m_doubles->files->calls[0].kind, QStringLiteral("save"));
        QCOMPARE(m_doubles->files->calls[0].offeredName, dir.filePath(QStringLiteral("index.html")));
        QFile written(page);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), kPage);
        // A source that gives only the page writes no poster.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("poster.png")))); // the source gave none
        QFile player(dir.filePath(QStringLiteral("tarvo-player.js")));
        QVERIFY(player.open(QIODevice::ReadOnly));
        QCOMPARE(player.readAll(), playerScript().toUtf8());
        // Saving a web page copies nothing to the clipboard.
        QVERIFY(clipboard().isEmpty());
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].title, QStringLiteral("Save Web Page"));
        QCOMPARE(messages()[0].icon, MsgIcon::Information);
        QCOMPARE(messages()[0].buttons, MsgButtons::Ok);
        // Eleven spaces indent each saved file's path in the message.
        const QString eleven(11, QLatin1Char(' '));
        QCOMPARE(messages()[0].text, QStringLiteral("The web page and the player are saved:\r\n\r\n") + eleven + page
                                         + QStringLiteral("\r\n") + eleven + dir.filePath(QStringLiteral("tarvo-player.js"))
                                         + QStringLiteral("\r\n\r\nUpload both files into the same folder of your web site."));
        // With a poster: poster.png beside the page, named in the message.
        m_dialog->setWebPageSource([] { return WebPageFiles(kPage, QByteArray("\x89PNG poster")); });
        m_doubles->files->answers << page;
        QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("cmdSaveWebPage")), Qt::LeftButton);
        QFile poster(dir.filePath(QStringLiteral("poster.png")));
        QVERIFY(poster.open(QIODevice::ReadOnly));
        QCOMPARE(poster.readAll(), QByteArray("\x89PNG poster"));
        QCOMPARE(messages().size(), 2);
        QCOMPARE(messages()[1].text, QStringLiteral("The web page and the player are saved:\r\n\r\n") + eleven + page
                                         + QStringLiteral("\r\n") + eleven + dir.filePath(QStringLiteral("tarvo-player.js"))
                                         + QStringLiteral("\r\n") + eleven + dir.filePath(QStringLiteral("poster.png"))
                                         + QStringLiteral("\r\n\r\nUpload the three files into the same folder of your web site."));
        // The next save offers the same name again.
        m_doubles->files->answers << QString(); // cancelled
        // An empty answer stands for a cancelled save: no message follows, and the name offered is
        // the page chosen last time.
        QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("cmdSaveWebPage")), Qt::LeftButton);
        QCOMPARE(m_doubles->files->calls.last().offeredName, page);
        QCOMPARE(messages().size(), 2);
    }

    // A name held by a FIFO is refused with the reason; nothing is written.
    void saveWebPageRefusesASpecialFile()
    {
        QTemporaryDir dir;
        m_dialog->setWebPageSource([] { return kPage; });
        const QString page = dir.filePath(QStringLiteral("index.html"));
        QCOMPARE(::mkfifo(QFile::encodeName(page).constData(), 0644), 0);
        m_doubles->files->answers << page;
        openDialog();
        QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("cmdSaveWebPage")), Qt::LeftButton);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text,
                 QStringLiteral("The web page could not be saved: %1: it is not a regular file.").arg(page));
        QCOMPARE(messages()[0].title, QStringLiteral("Save Web Page"));
        QCOMPARE(messages()[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages()[0].buttons, MsgButtons::Ok);
        // System makes the FIFO listed and Hidden includes dot files, so any stray file in the
        // folder would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("index.html")});
    }

    // A page or player name held by a symbolic link is refused before
    // anything is written, wherever the link points: nothing outside the
    // folder changes, and no half site is left inside it.
    void saveWebPageRefusesALink_data()
    {
        QTest::addColumn<QString>("linkName");
        // Links escape the folder relatively or absolutely, point to nothing, or point at the
        // other name the save would write.
        QTest::addColumn<QString>("linkTarget"); // "@" stands for the outside folder's path
        QTest::newRow("page, relative, out of the folder") << "index.html" << "../outside/victim.html";
        QTest::newRow("page, absolute") << "index.html" << "@/victim.html";
        QTest::newRow("page, dangling") << "index.html" << "@/made-by-no-one.html";
        QTest::newRow("player, relative, out of the folder") << "tarvo-player.js" << "../outside/victim.html";
        QTest::newRow("page to the player") << "index.html" << "tarvo-player.js";
        QTest::newRow("player to the page") << "tarvo-player.js" << "index.html";
    }

    // Builds site and outside folders side by side with a victim file holding "old page". After
    // the refusal, site must hold only the link, outside only the unchanged victim.
    void saveWebPageRefusesALink()
    {
        QFETCH(QString, linkName);
        QFETCH(QString, linkTarget);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath(QStringLiteral("site")) && QDir(top.path()).mkpath(QStringLiteral("outside")));
        const QString site = top.filePath(QStringLiteral("site")), outside = top.filePath(QStringLiteral("outside"));
        QFile victim(outside + QStringLiteral("/victim.html"));
        // write returns the number of bytes written: 8 for "old page".
        QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("old page") == 8);
        victim.close();
        const QString link = site + QLatin1Char('/') + linkName;
        // Every '@' becomes the outside path, and QFile::link creates the link even when its
        // target does not exist, as in the dangling row.
        QVERIFY(QFile::link(QString(linkTarget).replace(QLatin1Char('@'), outside), link));
        m_dialog->setWebPageSource([] { return kPage; });
        const QString page = site + QStringLiteral("/index.html");
        m_doubles->files->answers << page;
        openDialog();
        QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("cmdSaveWebPage")), Qt::LeftButton);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text,
                 QStringLiteral("The web page could not be saved: %1: it is a symbolic link; the page and the player "
                                "are written only as files of the folder itself (remove or rename the link).")
                     .arg(link));
        QCOMPARE(messages()[0].title, QStringLiteral("Save Web Page"));
        QCOMPARE(messages()[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages()[0].buttons, MsgButtons::Ok);
        const auto all = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden;
        // Neither the page nor the player is written, even when only the player's name is a link.
        QCOMPARE(QDir(site).entryList(all), QStringList{linkName});
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QDir(outside).entryList(all), QStringList{QStringLiteral("victim.html")});
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("old page"));
    }
};

QTEST_MAIN(TestCompilePlayer)
#include "tst_compile_player.moc"
