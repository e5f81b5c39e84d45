// The tag and the page built from a window set up by hand, as a user would.
#include "support_seams.h"
#include "worked_example.h"

#include "gui/applet_size_dialog.h"
#include "gui/main_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestGeneratedTag : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void workedRicochetTag();
    void untouchedZoomTag();
    void emptySampleGetsDefaultText();
    void listEffectTakesItsLines();
    void htmlCodeWrapsThePage();

private:
    WindowFixture m_window;
    Doubles *m_doubles = nullptr;
    MainForm *m_form = nullptr;
};

void TestGeneratedTag::init()
{
    QVERIFY(m_window.open());
    m_form = m_window.form;
    m_doubles = m_window.doubles;
}

void TestGeneratedTag::cleanup()
{
    m_window.close();
}

void TestGeneratedTag::workedRicochetTag()
{
    clickTab(*m_form, 0);
    retype(m_form, "txtStringCenter", "Hello");
    pickFromList(m_form, "cmbFontName", "Arial");
    pickFromList(m_form, "cmbFontsize", "24");
    click(m_form, "vsecmdBold");
    m_doubles->textColor->next = 0x0000FF; // red 255, green 0, blue 0
    click(m_form, "vsecmdForeground");
    click(m_form, "vsecmdAppletSize");
    auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
    QVERIFY(dialog);
    click(dialog, "optcenteralign");
    click(dialog, "sscmdOk");
    QCOMPARE(m_doubles->messages->count(), 0);

    const QStringList lines = tarvo::fixtures::workedTagLines();
    QCOMPARE(m_form->CreateApplet(), lines.join(QStringLiteral("\r\n")));
}

void TestGeneratedTag::untouchedZoomTag()
{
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
    clickTab(*m_form, 0);
    retype(m_form, "txtStringCenter", "");
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral("<param name=\"text\" value=\"Brellow Software\">\r\n")));
    QCOMPARE(control<QLineEdit>(m_form, "txtStringCenter")->text(), QStringLiteral("Brellow Software"));
}

void TestGeneratedTag::listEffectTakesItsLines()
{
    clickTab(*m_form, 8); // Marquee
    retype(m_form, "txtMarquee", "Anna");
    click(m_form, "sscmdAddMarquee");
    retype(m_form, "txtMarquee", "Ben");
    click(m_form, "sscmdAddMarquee");
    retype(m_form, "txtStringCenter", "");
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral(" code= marquee.class\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"line1\" value=\"Anna\">\r\n")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"line2\" value=\"Ben\">\r\n")));
    QVERIFY(!tag.contains(QStringLiteral("name=\"text\"")));
    QVERIFY(tag.contains(QStringLiteral("<param name=\"fontsize\" value=\" 10\">\r\n")));
    QCOMPARE(control<QLineEdit>(m_form, "txtStringCenter")->text(), QString());
}

void TestGeneratedTag::htmlCodeWrapsThePage()
{
    const QString tag = m_form->CreateApplet();
    QCOMPARE(m_form->CreateHtmlCode(), tag);
    m_form->setHtmlCodeSelected(true);
    const QString page = m_form->CreateHtmlCode();
    QVERIFY(page.startsWith(QStringLiteral("<HTML>\r\n")));
    QVERIFY(page.contains(tag));
    QVERIFY(!page.endsWith(QStringLiteral("\r\n")));
}

QTEST_MAIN(TestGeneratedTag)
#include "tst_generated_tag.moc"
