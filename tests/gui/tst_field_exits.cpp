// Every way out of a checked field, including those that move no focus: the
// command bar (by mouse and by access key), the tool strip, a line of the
// painted list, Ok and Escape of the applet size dialog, and a tab while a
// font box is edited. A refused value stops the way out exactly as a Tab
// would; an accepted one lets the action run as before.
#include "window_test.h"

#include "core/line_list.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/dialogs/compile_dialog.h"
#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
const char kNumberTitle[] = "Warning Invalid Input Entered";
const QString kNumber0To100 = QStringLiteral("Enter a Number between 0 and  100\r\n");
const QString kNumber5To9000 = QStringLiteral("Enter a Number between 5 and  9000\r\n");
const QString kFontSize = QStringLiteral("Enter a Fontsize between 6 and  200\r\n");

QString textOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit->text();
    return QStringLiteral("<not a box>");
}
} // namespace

class TestFieldExits : public MainWindowTest {
    Q_OBJECT
private slots:
    void wayOut_data();
    void wayOut();
    void fontSizeLeftByTab();
    void refusedFieldOnDialogStaysRefusedAfterOk();

private:
    AppletSizeDialog *openAppletSize();
    // Takes the way out `way`; the field being left has the focus.
    void leaveBy(const QString &way, QWidget *dialog);
    // Whether the action of `way` was carried out.
    bool actionRan(const QString &way, AppletSizeDialog *dialog);
    void pressAccessKey(const char *button, Qt::Key key);
};

AppletSizeDialog *TestFieldExits::openAppletSize()
{
    click("vsecmdAppletSize");
    auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
    if (dialog)
        (void)QTest::qWaitForWindowActive(dialog);
    return dialog;
}

void TestFieldExits::pressAccessKey(const char *button, Qt::Key key)
{
    auto *b = control<QToolButton>(button);
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    // The access key presses the button and releases it a moment later,
    // when it is clicked.
    QVERIFY(b->isDown());
    QTRY_VERIFY(!b->isDown());
    settle();
}

void TestFieldExits::leaveBy(const QString &way, QWidget *dialog)
{
    if (way == QLatin1String("Compile by mouse")) {
        click("sscmdCompile");
    } else if (way == QLatin1String("Compile by Alt+C")) {
        pressAccessKey("sscmdCompile", Qt::Key_C);
    } else if (way == QLatin1String("Save by mouse")) {
        m_doubles->files->answers << tempFile("left.tvp");
        click("sscmdSave");
    } else if (way == QLatin1String("Save by Alt+S")) {
        m_doubles->files->answers << tempFile("left.tvp");
        pressAccessKey("sscmdSave", Qt::Key_S);
    } else if (way == QLatin1String("Bold")) {
        click("vsecmdBold");
    } else if (way == QLatin1String("Applet Size")) {
        click("vsecmdAppletSize");
    } else if (way == QLatin1String("list line")) {
        LineListView *view = m_form->lineListView();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(0).center());
        settle();
    } else if (way == QLatin1String("dialog Ok")) {
        click(dialog, "sscmdOk");
    } else if (way == QLatin1String("dialog Escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    } else {
        QFAIL(qPrintable(QStringLiteral("no way out called ") + way));
    }
}

bool TestFieldExits::actionRan(const QString &way, AppletSizeDialog *dialog)
{
    if (way.startsWith(QLatin1String("Compile"))) {
        auto *compile = m_form->findChild<CompileDialog *>();
        return compile && compile->isVisible();
    }
    if (way.startsWith(QLatin1String("Save")))
        return !m_doubles->files->calls.isEmpty() || QFile::exists(tempFile("left.tvp"));
    if (way == QLatin1String("Bold"))
        return m_form->boldState() != 0;
    if (way == QLatin1String("Applet Size"))
        return m_form->hasAppletSizeDialog() && m_form->appletSizeDialog()->isVisible();
    if (way == QLatin1String("list line"))
        return m_form->textSelected(0);
    if (way == QLatin1String("dialog Ok"))
        return !dialog->isVisible();
    if (way == QLatin1String("dialog Escape"))
        return !m_form->hasAppletSizeDialog();
    return false;
}

void TestFieldExits::wayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when the value is accepted
    QTest::addColumn<QString>("title");
    const QString numberTitle = QString::fromLatin1(kNumberTitle);
    const QString sizeTitle = QStringLiteral("Warning Invalid Font Size Entered");
    const QString nameTitle = QStringLiteral("Warning Invalid Font Type Entered");
    const QString fontName = QStringLiteral("Enter a correct Font type\r\n");
    struct Way {
        const char *way;
        int tab;
        const char *field, *refused, *accepted;
        QString message, title;
    };
    const Way ways[] = {
        {"Compile by mouse", 2, "txtSizechangeZoom", "abc", "42", kNumber0To100, numberTitle},
        {"Compile by Alt+C", 2, "txtSizechangeZoom", "abc", "42", kNumber0To100, numberTitle},
        {"Compile by mouse", 2, "cmbFontsize", "5", "24", kFontSize, sizeTitle},
        {"Save by mouse", 10, "txtJumpHeightUndulate", "9001", "9000",
         QStringLiteral("Enter a Number between 1 and  9000\r\n"), numberTitle},
        {"Save by Alt+S", 2, "cmbFontName", "Arial Black", "Arial", fontName, nameTitle},
        {"Bold", 0, "txtStartpos", "", "0", kNumber0To100, numberTitle},
        {"Applet Size", 2, "cmbFontsize", "201", "200", kFontSize, sizeTitle},
        {"list line", 6, "txtVertCurtain", "abc", "7", kNumber0To100, numberTitle},
        {"dialog Ok", 2, "txtappletHeight", "abc", "90", kNumber5To9000, numberTitle},
        {"dialog Ok", 2, "txtappletwidth", "9001", "0",
         QStringLiteral("Enter a Number between 0 and  9000\r\n"), numberTitle},
        {"dialog Escape", 2, "txtappletVertical", "4", "5", kNumber5To9000, numberTitle},
    };
    for (const Way &w : ways) {
        const QString row = QStringLiteral("%1 from %2, ").arg(QLatin1String(w.way), QLatin1String(w.field));
        QTest::newRow(qPrintable(row + QStringLiteral("refused")))
            << w.way << w.tab << w.field << w.refused << w.message << w.title;
        QTest::newRow(qPrintable(row + QStringLiteral("accepted")))
            << w.way << w.tab << w.field << w.accepted << QString() << QString();
    }
}

void TestFieldExits::wayOut()
{
    QFETCH(QString, way);
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    clickTab(tab);
    if (way == QLatin1String("list line")) {
        retype("txtCurtain", "Anna");
        click("sscmdAddCurtain");
        QCOMPARE(m_form->lineList().line(0).text, QStringLiteral("Anna"));
        QVERIFY(!m_form->textSelected(0));
    }
    AppletSizeDialog *dialog = way.startsWith(QLatin1String("dialog")) ? openAppletSize() : nullptr;
    QWidget *root = dialog ? static_cast<QWidget *>(dialog) : m_form;
    const QString widthBefore = dialog ? control<QLineEdit>(dialog, "txtappletwidth")->text() : QString();
    QWidget *box = control(root, field);
    retype(root, field, typed);
    QCOMPARE(textOf(box), typed);
    QVERIFY(box->hasFocus());
    QCOMPARE(m_doubles->messages->count(), 0);

    leaveBy(way, dialog);

    if (message.isEmpty()) {
        QCOMPARE(m_doubles->messages->count(), 0);
        QVERIFY2(actionRan(way, dialog), qPrintable(way));
        if (way.startsWith(QLatin1String("Save"))) {
            QFile saved(tempFile("left.tvp"));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QVERIFY2(saved.readAll().contains(typed.toLatin1()), qPrintable(typed));
        }
        return;
    }
    // As a Tab would: the message, the field emptied, the focus back in it ...
    expectMessage(message, title, MsgIcon::Exclamation, MsgButtons::Ok);
    QCOMPARE(textOf(box), QString());
    QVERIFY(box->hasFocus());
    QCOMPARE(m_form->currentTab(), tab);
    // ... and the action not carried out.
    QVERIFY2(!actionRan(way, dialog), qPrintable(way));
    QCOMPARE(m_doubles->clipboard->texts, QStringList());
    QVERIFY(m_doubles->files->calls.isEmpty());
    QVERIFY(!QFile::exists(tempFile("left.tvp")));
    QVERIFY(m_doubles->processes->programs.isEmpty());
    if (dialog) {
        QVERIFY(m_form->hasAppletSizeDialog());
        QVERIFY(dialog->isVisible());
        if (field != QLatin1String("txtappletwidth"))
            QCOMPARE(control<QLineEdit>(dialog, "txtappletwidth")->text(), widthBefore);
    }
}

void TestFieldExits::fontSizeLeftByTab()
{
    // A size typed into the box and left by a click on another tab gets the
    // message of any other leave; the tab stays and the box keeps the focus.
    auto *box = control<QComboBox>("cmbFontsize");
    retype("cmbFontsize", "5");
    clickTab(0);
    expectMessage(kFontSize, "Warning Invalid Font Size Entered", MsgIcon::Exclamation, MsgButtons::Ok);
    QCOMPARE(box->currentText(), QString());
    QVERIFY(box->hasFocus());
    QCOMPARE(m_form->currentTab(), 2);
    // With an accepted size the tab changes and shows its own remembered size.
    QTest::keyClicks(box, "30");
    clickTab(0);
    QCOMPARE(m_doubles->messages->count(), 1);
    QCOMPARE(m_form->currentTab(), 0);
    QCOMPARE(box->currentText(), m_form->textFontSize());
}

void TestFieldExits::refusedFieldOnDialogStaysRefusedAfterOk()
{
    // A refused value cannot be taken out by Ok: every try brings the message back,
    // and the value that reaches the tag is an accepted one.
    AppletSizeDialog *d = openAppletSize();
    QVERIFY(d);
    retype(d, "txtappletHeight", "abc");
    click(d, "sscmdOk");
    click(d, "sscmdOk");
    QCOMPARE(m_doubles->messages->count(), 2);
    QVERIFY(d->isVisible());
    QTest::keyClicks(control(d, "txtappletHeight"), "120");
    click(d, "sscmdOk");
    QCOMPARE(m_doubles->messages->count(), 2);
    QVERIFY(!d->isVisible());
    QVERIFY(m_form->CreateApplet().contains(QStringLiteral(" width=600 height=120\r\n")));
}

QTEST_MAIN(TestFieldExits)
#include "tst_field_exits.moc"
