// The Compile command as a user meets it: the modeless compile dialog, its OK
// putting the tag (or the page) on the clipboard, hiding the dialog and then
// listing the class files; the choice carrying over to the next use and to Preview.
#include "window_test.h"

#include "core/effect_catalogue.h"
#include "gui/main_window/main_form.h"
#include "gui/dialogs/compile_dialog.h"
#include "generator/player_script.h"
#include "generator/tag_builder.h"
#include "format/app_settings.h"
#include "format/user_files.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

QString classFileText(const char *effectClass)
{
    const QString indent(11, QLatin1Char(' '));
    return QStringLiteral("The following files need to be copied to the same directory as the HTML file\r\n"
                          "(Make sure the .class files are copied EXACTLY as they're shown below) :-\r\n\n")
           + indent + QLatin1String(effectClass) + QStringLiteral("\r\n")
           + QStringLiteral("\n") + indent + QStringLiteral("paintPot.class\r\n")
           + QStringLiteral("\n") + indent + QStringLiteral("typeFace.class\r\n")
           + QStringLiteral("\n") + indent + QStringLiteral("stamp.class\r\n\n")
           + QStringLiteral("The Tarvo code has been copied to the Clipboard.\r\n"
                            "Open your HTML editor, then use the paste function in the File\r\n"
                            "menu to insert the Tarvo code into your HTML document.");
}

} // namespace

class TestCompile : public MainWindowTest {
    Q_OBJECT

private slots:
    // First use on a fresh start: the dialog opens modeless with "APPLET
    // Code" and the player ticked; OK puts exactly the tag followed by the
    // line that loads the player on the clipboard, hides the dialog, and only
    // then shows the class files, the player file and where it lies.
    void firstUseCopiesTheTag()
    {
        click(QStringLiteral("sscmdCompile"));
        CompileDialog *dialog = compileDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Compile"));
        QCOMPARE(control<QGroupBox>(dialog, QStringLiteral("Frame1"))->title(), QStringLiteral("Compile as:"));
        QCOMPARE(control<QRadioButton>(dialog, QStringLiteral("optApplet"))->text(), QStringLiteral("APPLET Code"));
        QCOMPARE(control<QRadioButton>(dialog, QStringLiteral("optHtml"))->text(), QStringLiteral("HTML Code"));
        QVERIFY(control<QRadioButton>(dialog, QStringLiteral("optApplet"))->isChecked());
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("chkPlayer"))->isChecked());
        QVERIFY(control<QRadioButton>(dialog, QStringLiteral("optPlayerFile"))->isChecked());
        QCOMPARE(control<QLabel>(dialog, QStringLiteral("Label3"))->text(),
                 QStringLiteral("Applet code copies Applet code to ClipBoard"));
        QCOMPARE(control<QLabel>(dialog, QStringLiteral("Label2"))->text(),
                 QStringLiteral("HTML code copies HTML code to ClipBoard"));

        // The tag of the settings a fresh start holds.
        SettingsRecord fresh;
        MessageRecorder outsideTheWindow; // the messages of a build outside the window
        const QString tag = tarvo::CreateApplet(fresh, outsideTheWindow);
        const QString expected = tag + QStringLiteral("\r\n<script src=\"tarvo-player.js\"></script>");

        bool hiddenDuringMessage = false;
        QStringList clipboardDuringMessage;
        m_doubles->messages->onShow = [&](const RecordedMessage &) {
            hiddenDuringMessage = !dialog->isVisible();
            clipboardDuringMessage = m_doubles->clipboard->texts;
        };
        click(dialog, QStringLiteral("sscmdOk"));

        QCOMPARE(m_doubles->clipboard->texts, QStringList{expected});
        QVERIFY(expected.startsWith(QStringLiteral("<P Align=\"left\"><applet")));
        QVERIFY(hiddenDuringMessage);
        QCOMPARE(clipboardDuringMessage, QStringList{expected});
        const QString indent(11, QLatin1Char(' '));
        // With the player the message names the one file the code needs, and no class file.
        QString withPlayer = classFileText("zoom.class");
        withPlayer = QStringLiteral("The following file needs to be copied to the same directory as the HTML file"
                                    "\r\n\r\n") + indent + QStringLiteral("tarvo-player.js\r\n\r\nCopy the player from:\r\n")
            + indent + QFileInfo(dataFilePath(QStringLiteral("tarvo-player.js"))).absoluteFilePath()
            + QStringLiteral("\r\n\r\n") + withPlayer.mid(withPlayer.indexOf(QStringLiteral("The Tarvo code")));
        expectMessage(withPlayer, "Information", MsgIcon::Information, MsgButtons::Ok);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!m_form->htmlCodeSelected());
    }

    // Save Web Page from the main window: the HTML5 page of the current
    // settings, tarvo-player.js and poster.png (drawn by the effect engine)
    // beside it; the page names the poster with its size.
    void saveWebPageWritesThePageAndPoster()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("index.html"));
        m_doubles->files->answers << page;
        click(QStringLiteral("sscmdCompile"));
        CompileDialog *dialog = compileDialog();
        click(dialog, QStringLiteral("cmdSaveWebPage"));
        QFile written(page);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(written.readAll());
        QVERIFY2(html.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\" dir=\"ltr\">")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<title>Enter Text Here</title>")));
        QVERIFY(html.contains(QStringLiteral("<meta property=\"og:image\" content=\"poster.png\">\r\n"
                                             "<meta property=\"og:image:width\" content=\"600\">")));
        QVERIFY(html.contains(QStringLiteral(">Enter Text Here</span>")));
        QImage poster(dir.filePath(QStringLiteral("poster.png")));
        QCOMPARE(poster.size(), QSize(600, 100));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("tarvo-player.js"))));
        QVERIFY(m_doubles->messages->last().text.contains(QStringLiteral("poster.png")));
    }

    // "HTML Code": the page around the tag; the choice stays with the dialog,
    // reaches the record, and "APPLET Code" brings the bare tag back (the
    // player cleared, so the code is exactly the specified one).
    void htmlCodeChoice()
    {
        click(QStringLiteral("sscmdCompile"));
        CompileDialog *dialog = compileDialog();
        click(dialog, QStringLiteral("chkPlayer"));
        click(dialog, QStringLiteral("optHtml"));
        QVERIFY(m_form->htmlCodeSelected());
        QVERIFY(m_form->snapshot().htmlSelected);
        click(dialog, QStringLiteral("sscmdOk"));
        QCOMPARE(m_doubles->clipboard->texts.size(), 1);
        const QString page = m_doubles->clipboard->texts.first();
        const QString tag = m_form->CreateApplet();
        QCOMPARE(page, QStringLiteral("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n") + tag
                           + QStringLiteral("\r\n</BODY>\r\n</HTML>"));

        // Opened again: the same dialog, still on "HTML Code".
        click(QStringLiteral("sscmdCompile"));
        QCOMPARE(compileDialog(), dialog);
        QVERIFY(control<QRadioButton>(dialog, QStringLiteral("optHtml"))->isChecked());
        click(dialog, QStringLiteral("optApplet"));
        QVERIFY(!m_form->htmlCodeSelected());
        click(dialog, QStringLiteral("sscmdOk"));
        QCOMPARE(m_doubles->clipboard->texts.last(), tag);
    }

    // The class files follow the selected tab; the effect's own file first.
    void classFilesFollowTheTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("classFile");
        for (int i = 0; i < kEffectCount; ++i) {
            const Effect &e = effects().at(i);
            QTest::newRow(e.caption) << i << QString::fromLatin1(e.classBase) + QStringLiteral(".class");
        }
    }
    void classFilesFollowTheTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, classFile);
        clickTab(tab);
        click(QStringLiteral("sscmdCompile"));
        click(compileDialog(), QStringLiteral("chkPlayer")); // the specified message, with no player
        click(compileDialog(), QStringLiteral("sscmdOk"));
        QCOMPARE(m_doubles->messages->last().text, classFileText(classFile.toLatin1().constData()));
    }

    // After "HTML Code" was chosen, the next preview writes the whole page
    // (into the test's folder; cleanup() puts the settings back).
    void previewFollowsTheChoice()
    {
        setProgramFolder(tempFolder());
        const ProcessRecorder *processes = m_doubles->processes.get();
        appSettings().browserFile = QStringLiteral("/usr/bin/fakebrowser");
        appSettings().trapErrors = false;

        click(QStringLiteral("sscmdCompile"));
        click(compileDialog(), QStringLiteral("optHtml"));
        click(compileDialog(), QStringLiteral("sscmdOk"));
        click(QStringLiteral("sscmdPreview"));

        const QString pagePath = tempFile(QStringLiteral("HTMLFile.HTM"));
        QCOMPARE(processes->programs, QStringList{QStringLiteral("/usr/bin/fakebrowser")});
        QCOMPARE(processes->arguments.first(), QStringList{pagePath});
        QFile page(pagePath);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        QVERIFY(bytes.startsWith("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n<P Align=\"left\"><applet"));
        // The browser player follows the page inline, so current browsers play the effect.
        QVERIFY(bytes.endsWith("</applet></P>\r\n</BODY>\r\n</HTML>\r\n<script>\r\n" + playerScript().toUtf8() +
                               "</script>\r\n"));
    }

private:
    CompileDialog *compileDialog() const { return m_form->findChild<CompileDialog *>(); }
};

QTEST_MAIN(TestCompile)
#include "tst_compile.moc"
