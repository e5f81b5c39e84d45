// The tag and the page built from a window set up by hand, as a user would.
#include "window_test.h"
#include "worked_example.h"

#include "gui/dialogs/applet_size_dialog.h"
#include "gui/main_window/main_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestGeneratedTag : public MainWindowTest {
    Q_OBJECT
private slots:
    void workedRicochetTag();
    void untouchedZoomTag();
    void emptySampleGetsDefaultText();
    void listEffectTakesItsLines();
    void htmlCodeWrapsThePage();
};

void TestGeneratedTag::workedRicochetTag()
{
    clickTab(0);
    retype("txtStringCenter", "Hello");
    pickFromList("cmbFontName", "Arial");
    pickFromList("cmbFontsize", "24");
    click("vsecmdBold");
    // The colour double hands back this value on the next colour pick, so it has to be set before
    // the Foreground button is clicked.
    m_doubles->textColor->next = 0x0000FF; // red 255, green 0, blue 0
    click("vsecmdForeground");
    click("vsecmdAppletSize");
    // The size dialog is looked up by its object name among the form's children after the button
    // has opened it; the QVERIFY stops the test before a null dialog can be clicked.
    auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
    QVERIFY(dialog);
    click(dialog, "optcenteralign");
    click(dialog, "sscmdOk");
    // No step of the setup may have raised a message box; a refused value would show up here
    // before the tag comparison.
    QCOMPARE(m_doubles->messages->count(), 0);

    const QStringList lines = tarvo::fixtures::workedTagLines();
    // The fixture's lines are joined with CRLF only between them, so the whole tag must match line
    // for line and must not end in a line break.
    QCOMPARE(m_form->CreateApplet(), lines.join(QStringLiteral("\r\n")));
}

void TestGeneratedTag::untouchedZoomTag()
{
    // Nothing is touched first, so the tag shows the start-up state: the Zoom effect with its
    // default fields, text, font and colour. The space after "code=" is part of the expected text.
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral(" code= zoom.class\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"speed\" value=\"500\">\r\n"
                                        "<param name=\"sizeChange\" value=\"2\">\r\n"
                                        "<param name=\"FocalSize\" value=\"10\">\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"text\" value=\"Enter Text Here\">\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"font\" value=\"TimesRoman\">\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"color\" value=\"64,64,64\">\r\n")));
    QVERIFY(tag.endsWith(QStringLiteral("</applet></P>")));
    QCOMPARE(m_doubles->messages->count(), 0);
}

void TestGeneratedTag::emptySampleGetsDefaultText()
{
    clickTab(0);
    // Emptying the sample text makes CreateApplet put a default text into the tag and also write
    // it back into the text box, as the last check shows.
    retype("txtStringCenter", "");
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral("<param name=\"text\" value=\"Brellow Software\">\r\n")));
    QCOMPARE(control<QLineEdit>("txtStringCenter")->text(), QStringLiteral("Brellow Software"));
}

void TestGeneratedTag::listEffectTakesItsLines()
{
    clickTab(8); // Marquee
    retype("txtMarquee", "Anna");
    click("sscmdAddMarquee");
    retype("txtMarquee", "Ben");
    click("sscmdAddMarquee");
    // With an empty sample text on a list effect, the text box stays empty and no text parameter
    // is written. The added lines become line1 and line2 in the order they were added.
    retype("txtStringCenter", "");
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral(" code= marquee.class\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"line1\" value=\"Anna\">\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"line2\" value=\"Ben\">\r\n")));
    QVERIFY(!tag.contains(QStringLiteral("name=\"text\"")));
    // The font size value starts with a space.
    QVERIFY(tag.contains(QStringLiteral("<param name=\"fontsize\" value=\" 10\">\r\n")));
    QCOMPARE(control<QLineEdit>("txtStringCenter")->text(), QString());
}

void TestGeneratedTag::htmlCodeWrapsThePage()
{
    const QString tag = m_form->CreateApplet();
    // While the HTML code option is off, CreateHtmlCode returns the bare applet tag.
    QCOMPARE(m_form->CreateHtmlCode(), tag);
    // With the option on, the same tag is wrapped in a page that starts with an <HTML> line and
    // does not end in CRLF.
    m_form->setHtmlCodeSelected(true);
    const QString page = m_form->CreateHtmlCode();
    QVERIFY(page.startsWith(QStringLiteral("<HTML>\r\n")));
    QVERIFY(page.contains(tag));
    QVERIFY(!page.endsWith(QStringLiteral("\r\n")));
}

QTEST_MAIN(TestGeneratedTag)
#include "tst_generated_tag.moc"
