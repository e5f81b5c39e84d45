// The compile dialog's "Include player for modern browsers" check box, used as
// a user would: click or press Space on it, press OK, read the clipboard and
// the message.
#include "generator/class_files.h"
#include "gui/compile_dialog.h"
#include "window_test.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
const QString kTag = QStringLiteral("<P Align=\"left\"><applet\r\n code= ricochet.class\r\n"
                                    "<param name=\"text\" value=\"Tom &amp; Jerry\">\r\n</applet></P>");
const QString kPage = QStringLiteral("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n") + kTag +
                      QStringLiteral("\r\n</BODY>\r\n</HTML>");
const QString kLine = QStringLiteral("<script src=\"tarvo-player.js\"></script>");
} // namespace

class TestCompilePlayer : public QObject {
    Q_OBJECT
    std::unique_ptr<Doubles> m_doubles;
    CompileDialog *m_dialog = nullptr;

    QCheckBox *box() { return control<QCheckBox>(m_dialog, QStringLiteral("chkPlayer")); }
    const QList<RecordedMessage> &messages() const { return m_doubles->messages->messages; }
    const QStringList &clipboard() const { return m_doubles->clipboard->texts; }

    void pressOk() { QTest::mouseClick(control<QPushButton>(m_dialog, QStringLiteral("sscmdOk")), Qt::LeftButton); }

    void openDialog()
    {
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }

private slots:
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
        delete m_dialog;
        m_dialog = nullptr;
        m_doubles.reset(); // the seams get their defaults back
    }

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
        QTest::newRow("APPLET Code") << false << kTag + QStringLiteral("\r\n") + kLine;
        // In the page the line goes into the body, just before </BODY>.
        QTest::newRow("HTML Code") << true
                                   << QString(kPage).replace(QStringLiteral("\r\n</BODY>"),
                                                             QStringLiteral("\r\n") + kLine + QStringLiteral("\r\n</BODY>"));
    }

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
        const QString eleven(11, QLatin1Char(' '));
        QVERIFY(m.text.contains(eleven + QStringLiteral("stamp.class\r\n\n") + eleven +
                                QStringLiteral("tarvo-player.js\r\n\nThe Tarvo code")));
    }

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
        QCOMPARE(clipboard(),
                 (QStringList{kTag + QStringLiteral("\r\n") + kLine, kTag + QStringLiteral("\r\n") + kLine, kTag}));
    }
};

QTEST_MAIN(TestCompilePlayer)
#include "tst_compile_player.moc"
