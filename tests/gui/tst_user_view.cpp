// What a user sees of the windows: captions and hints shown whole, options with
// the room they need, the effects' pictures drawn, and the files the program's
// messages name present beside the program.
#include "window_test.h"

#include "gui/dialogs/applet_size_dialog.h"
#include "gui/main_window/main_form.h"
#include "generator/player_script.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestUserView : public MainWindowTest {
    Q_OBJECT
private slots:
    void hintShowsWholeText_data();
    void hintShowsWholeText();
    void illustrationIsAPicture_data();
    void illustrationIsAPicture();
    void randomJumpOptionsHaveTheirRoom();
    void appletSizeOptionsShowWholeCaptions();
    void clickInSampleBoxTypesIntoText();
    void playerFileLiesBesideProgram();
};

void TestUserView::hintShowsWholeText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::newRow("bold") << "vsecmdBold" << "txtBoldHelp";
    QTest::newRow("italic") << "vsecmdItalic" << "txtItalicHelp";
    QTest::newRow("text colour") << "vsecmdForeground" << "txtTextColorHelp";
    QTest::newRow("background colour") << "vsecmdBackground" << "txtBackColorHelp";
    QTest::newRow("applet size") << "vsecmdAppletSize" << "txtAppletSizeHelp";
}

// A one-line box shows only the end of a text wider than its room; the hint
// must show all of it.
void TestUserView::hintShowsWholeText()
{
    QFETCH(QString, button);
    QFETCH(QString, hint);
    pointAt(button);
    auto *label = control<QLineEdit>(hint);
    QVERIFY(label->isVisible());
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(textWidth <= label->contentsRect().width() - 5,
             qPrintable(QStringLiteral("\"%1\" needs %2 px, the label has %3")
                            .arg(label->text()).arg(textWidth).arg(label->width())));
    // It fits at the hints' own size, not a smaller one.
    QCOMPARE(label->font().pointSizeF(), 8.25);
    QVERIFY(label->font().bold());
}

void TestUserView::illustrationIsAPicture_data()
{
    QTest::addColumn<int>("tab");
    const QStringList captions = {"Ricochet", "Hopscotch", "Zoom", "Slither", "Serpent", "Ripple",
                                  "Curtain", "Wanderer", "Marquee", "Scatter", "Undulate", "Morph"};
    for (int i = 0; i < captions.size(); ++i)
        QTest::newRow(qPrintable(captions[i])) << i;
}

// Each tab's picture shows its effect drawn on a sky, not one flat colour.
void TestUserView::illustrationIsAPicture()
{
    QFETCH(int, tab);
    clickTab(tab);
    QCOMPARE(m_form->currentTab(), tab);
    auto *picture = control<QLabel>(QStringLiteral("picIllustration") + m_form->currentCaption());
    QVERIFY(picture->isVisible());
    const QImage image = picture->pixmap().toImage();
    QCOMPARE(image.size(), QSize(165, 117));
    QSet<QRgb> colours;
    for (int y = 2; y < image.height() - 2; y += 2)
        for (int x = 2; x < image.width() - 2; x += 2)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() >= 16, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
}

// The Yes and No options of Hopscotch are as high as they need and stay inside
// their two-line frame.
void TestUserView::randomJumpOptionsHaveTheirRoom()
{
    clickTab(1);
    auto *frame = control<QGroupBox>("FrameRandomJump");
    QVERIFY(frame->isVisible());
    for (const char *name : {"optYes", "optNo"}) {
        auto *option = control<QRadioButton>(QString::fromLatin1(name));
        QCOMPARE(option->parentWidget(), frame);
        QVERIFY2(option->height() >= option->sizeHint().height(), name);
        QVERIFY2(frame->rect().contains(option->geometry()), name);
    }
}

// Every option of the applet size dialog shows its whole caption inside its
// frame, and no two options of a frame cover each other.
void TestUserView::appletSizeOptionsShowWholeCaptions()
{
    click("vsecmdAppletSize");
    auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const QList<QRadioButton *> options = dialog->findChildren<QRadioButton *>();
    QCOMPARE(options.size(), 12);
    for (QRadioButton *option : options) {
        const QString name = option->objectName();
        QVERIFY2(option->width() >= option->sizeHint().width(), qPrintable(name));
        QVERIFY2(option->parentWidget()->rect().adjusted(1, 1, -1, -1).contains(option->geometry()),
                 qPrintable(name));
        for (QRadioButton *other : options)
            if (other != option && other->parentWidget() == option->parentWidget())
                QVERIFY2(!option->geometry().intersects(other->geometry()),
                         qPrintable(name + QStringLiteral(" and ") + other->objectName()));
    }
    click(dialog, "sscmdOk");
}

// The white sample box is higher than the text line inside it: a click above
// the text, with the focus in an effect field, lets the user type the text.
void TestUserView::clickInSampleBoxTypesIntoText()
{
    clickTab(0);
    auto *field = control<QLineEdit>("txtStartpos");
    QTest::mouseClick(field, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), field);
    auto *box = control("pStringContainer");
    auto *sample = control<QLineEdit>("txtStringCenter");
    const QPoint aboveText(box->width() / 2, sample->y() / 2);
    QVERIFY(!sample->geometry().contains(aboveText));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, aboveText);
    settle();
    QCOMPARE(QApplication::focusWidget(), sample);
    sample->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hello"));
    QCOMPARE(sample->text(), QStringLiteral("Hello"));
    QCOMPARE(field->text(), QStringLiteral("20"));
}

// The compile message with the player asks the user to copy tarvo-player.js
// next to the HTML file: the file is beside the program, the same player the
// program carries.
void TestUserView::playerFileLiesBesideProgram()
{
    QFile file(qEnvironmentVariable("TARVO_BIN_DIR") + QLatin1Char('/') + playerFileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(!playerScript().isEmpty());
    QCOMPARE(QString::fromUtf8(file.readAll()), playerScript());
}

QTEST_MAIN(TestUserView)
#include "tst_user_view.moc"
