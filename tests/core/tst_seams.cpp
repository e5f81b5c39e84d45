// The seams before anything is installed: silent, never missing.
#include "core/seams.h"
#include "doubles.h"

#include <QtTest>

using namespace tarvo;

class TestSeams : public QObject {
    Q_OBJECT
private slots:
    // With nothing installed, every seam exists and declines: a plain message gets Ok, the dialogs
    // return false and leave their in-out arguments as they were, and no process starts.
    void silentUntilInstalled()
    {
        Seams &s = seams();
        QCOMPARE(s.messages->show(QStringLiteral("t"), QStringLiteral("x"), MsgIcon::None, MsgButtons::Ok),
                 MsgAnswer::Ok);
        // A question nobody sees is answered with the cautious No.
        QCOMPARE(s.messages->show(QStringLiteral("Clear?"), QStringLiteral("x"), MsgIcon::None, MsgButtons::YesNo),
                 MsgAnswer::No);
        // chosen must keep its starting value when both colour dialogs decline.
        quint32 chosen = 0x123456;
        QVERIFY(!s.textColorDialog->choose(0xFF, chosen));
        QVERIFY(!s.backgroundColorDialog->choose(0xFF, chosen));
        QCOMPARE(chosen, quint32(0x123456));
        QString name = QStringLiteral("kept.tvp");
        QVERIFY(!s.files->run(FileDialogSeam::Mode::Save, QStringLiteral("TVP (*.tvp)"), QStringLiteral("tvp"), name));
        QVERIFY(!s.files->pickProgram(name));
        QCOMPARE(name, QStringLiteral("kept.tvp"));
        QVERIFY(!s.processes->startDetached(QStringLiteral("browser"), {QStringLiteral("page.htm")}, nullptr));
    }

    // seams() returns a reference, so assigning to its messages member installs the recorder for
    // every later call.
    void resetMakesThemSilentAgain()
    {
        auto recorder = std::make_shared<testsupport::MessageRecorder>();
        recorder->setNextAnswer(MsgAnswer::Yes);
        seams().messages = recorder;
        QCOMPARE(seams().messages->show({}, {}, MsgIcon::None, MsgButtons::YesNo), MsgAnswer::Yes);
        // Assigning a default Seams resets every seam at once; its message seam is non-null again
        // and answers a Yes/No question with No.
        seams() = Seams();
        QVERIFY(seams().messages);
        QCOMPARE(seams().messages->show({}, {}, MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
    }
};

QTEST_GUILESS_MAIN(TestSeams)
#include "tst_seams.moc"
