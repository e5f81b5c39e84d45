// No lost work: New, Open, Quit and the close box ask whether to save the
// project when the settings differ from those of the last Save, Open, New or
// start-up, and do what the answer says. Only what the project file keeps
// counts as a change.
#include "window_test.h"

#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"
#include "format/project_file.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
// Index of the Marquee tab, where the list lines are added.
constexpr int kMarquee = 8;
// The exact text of the save question. questionsAsked counts the messages with this text, so
// warnings are not counted.
const QString kQuestion = QStringLiteral("Save changes to the project?");
// The sample's starting text. Typing it back makes the settings equal to the start-up state again.
const QString kInitial = QStringLiteral("Enter Text Here");
} // namespace

// Each test begins from a freshly started window, so its baseline for comparison is the start-up
// state.
class TestUnsavedChanges : public MainWindowTest {
    Q_OBJECT

    int questionsAsked() const
    {
        int n = 0;
        for (const RecordedMessage &m : m_doubles->messages->messages)
            n += m.text == kQuestion;
        return n;
    }

    QString sampleText() { return control<QLineEdit>(QStringLiteral("txtStringCenter"))->text(); }

    // Runs a command of the window the way a user does; false when the
    // window refused to close.
    bool run(const QString &command)
    {
        // The close box goes through QWidget::close, which returns false when the window refuses.
        // Every other command is a button clicked by its object name.
        if (command == QLatin1String("close box"))
            return m_form->close();
        click(command);
        return true;
    }

private slots:
    // What the user did since start-up, and whether New asks about it.
    void onlyAChangeAsks_data()
    {
        // Each row names the action taken since start-up, and whether New then asks to save.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("another tab") << "tab" << false;
        QTest::newRow("a field retyped with its value") << "same field" << false;
        QTest::newRow("bold on and off again") << "bold twice" << false;
        QTest::newRow("text typed and typed back") << "text back" << false;
        QTest::newRow("compile fills the emptied text") << "compile" << false;
        QTest::newRow("a list line selected") << "select line" << false;
        QTest::newRow("text typed") << "text" << true;
        QTest::newRow("a field changed") << "field" << true;
        QTest::newRow("bold on") << "bold" << true;
        QTest::newRow("background colour") << "background" << true;
        QTest::newRow("a list line added") << "line" << true;
    }
    void onlyAChangeAsks()
    {
        QFETCH(QString, what);
        QFETCH(bool, asks);
        // The actions that end back at a kept state come first. The rest leave a real change
        // behind.
        if (what == "tab") {
            clickTab(kMarquee);
        } else if (what == "same field") {
            retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("2"));
            pressEnter();
        } else if (what == "bold twice") {
            click(QStringLiteral("vsecmdBold"));
            click(QStringLiteral("vsecmdBold"));
        } else if (what == "text back") {
            retype(QStringLiteral("txtStringCenter"), QStringLiteral("Hello"));
            retype(QStringLiteral("txtStringCenter"), kInitial);
        } else if (what == "compile") {
            // New empties the text; the generated code fills it in again.
            click(QStringLiteral("sscmdNew"));
            QCOMPARE(sampleText(), QString());
            click(QStringLiteral("sscmdCompile"));
            // OK on the compile form closes it after the generated code has refilled the text.
            click(control<QWidget>(QStringLiteral("frmCompile")), QStringLiteral("sscmdOk"));
            QVERIFY(!sampleText().isEmpty());
            m_doubles->messages->messages.clear(); // the list of class files
        } else if (what == "select line") {
            // Two lines added and saved: selecting one changes no kept setting.
            clickTab(kMarquee);
            for (const char *line : {"First", "Second"}) {
                retype(QStringLiteral("txtMarquee"), QString::fromLatin1(line));
                click(QStringLiteral("sscmdAddMarquee"));
            }
            // Saving makes the two new lines part of the state compared against, so the selection
            // that follows is the only thing done after it.
            m_doubles->files->answers = {tempFile(QStringLiteral("lines.tvp"))};
            click(QStringLiteral("sscmdSave"));
            // lastLine 1 means two lines, at indices 0 and 1.
            QCOMPARE(m_form->lineList().lastLine(), 1);
            LineListView *view = m_form->lineListView();
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(1).center());
            settle();
            QCOMPARE(m_form->lineList().line(1).background, m_form->highlightColor());
        } else if (what == "text") {
            retype(QStringLiteral("txtStringCenter"), QStringLiteral("Hello"));
        } else if (what == "field") {
            // The value is retyped without Enter and still counts as a change for New.
            retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("7"));
        } else if (what == "bold") {
            click(QStringLiteral("vsecmdBold"));
        } else if (what == "background") {
            m_doubles->backgroundColor->next = 0x00FF8000;
            click(QStringLiteral("vsecmdBackground"));
        } else if (what == "line") {
            clickTab(kMarquee);
            retype(QStringLiteral("txtMarquee"), QStringLiteral("A line"));
            click(QStringLiteral("sscmdAddMarquee"));
        }
        // None of the actions may have shown a message before New is clicked.
        QCOMPARE(m_doubles->messages->count(), 0);
        // If New asks, No lets it go on without saving, so every row reaches the empty text below.
        m_doubles->messages->setNextAnswer(MsgAnswer::No);
        click(QStringLiteral("sscmdNew"));
        if (asks) {
            expectSaveQuestion();
        } else {
            QCOMPARE(m_doubles->messages->count(), 0);
        }
        QCOMPARE(sampleText(), QString()); // New ran
    }

    // Each answer, for each command that would lose the changes.
    void answerDecides_data()
    {
        // Each row gives the command, the answer given to the question, what Save's file dialog
        // returns, whether kept.tvp ends up written, and whether the command goes on.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveTo"); // file name Save's dialog gives; null: cancelled; "-": not asked
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("goesOn");
        // Four commands times five answers give twenty rows.
        for (const char *command : {"sscmdNew", "sscmdOpen", "sscmdQuit", "close box"}) {
            const QByteArray c(command);
            QTest::newRow(c + ", Yes, saved") << command << int(MsgAnswer::Yes) << "kept.tvp" << true << true;
            QTest::newRow(c + ", Yes, Save cancelled")
                << command << int(MsgAnswer::Yes) << QString() << false << false;
            // A path inside a folder that does not exist makes Save fail.
            QTest::newRow(c + ", Yes, Save failed")
                << command << int(MsgAnswer::Yes) << "no such folder/kept.tvp" << false << false;
            QTest::newRow(c + ", No") << command << int(MsgAnswer::No) << "-" << false << true;
            QTest::newRow(c + ", Cancel") << command << int(MsgAnswer::Cancel) << "-" << false << false;
        }
    }
    void answerDecides()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, saved);
        QFETCH(bool, goesOn);
        const QString opened = projectFileWithText(QStringLiteral("other.tvp"), QStringLiteral("From the file"));
        QVERIFY(!opened.isEmpty());
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("My work"));

        m_doubles->messages->setNextAnswer(MsgAnswer(answer));
        // The file dialog double hands out its answers in order: Save's file name first, then the
        // file for Open.
        QStringList &files = m_doubles->files->answers;
        if (saveTo.isNull())
            files << QString();
        else if (saveTo != QLatin1String("-"))
            files << tempFile(saveTo);
        if (command == QLatin1String("sscmdOpen"))
            files << opened;
        const bool closed = run(command);

        // value(0) gives an empty record when no message was recorded, so the comparisons below
        // fail instead of reading past the list.
        const RecordedMessage question = m_doubles->messages->messages.value(0);
        QCOMPARE(question.text, kQuestion);
        // The question's title is "Tarvo 1.4", without the "v" that the window title has.
        QCOMPARE(question.title, QStringLiteral("Tarvo 1.4"));
        QCOMPARE(question.icon, MsgIcon::None);
        QCOMPARE(question.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(questionsAsked(), 1);

        // Yes runs Save with its dialog; a failed Save says why.
        const QList<FileDialogDouble::Call> &calls = m_doubles->files->calls;
        // Only Yes opens Save's dialog, and then it is the first dialog call.
        const bool saveAsked = answer == int(MsgAnswer::Yes);
        QCOMPARE(!calls.isEmpty() && calls.first().kind == QLatin1String("save"), saveAsked);
        const bool saveFailed = saveTo.contains(QLatin1String("no such folder"));
        // A failed Save adds one message after the question, and no other case adds any.
        QCOMPARE(m_doubles->messages->count(), saveFailed ? 2 : 1);
        // other.tvp is in the same folder, so only kept.tvp shows whether Save wrote the file.
        const QStringList written = QDir(tempFolder()).entryList({QStringLiteral("*.tvp")}, QDir::Files);
        QCOMPARE(written.contains(QStringLiteral("kept.tvp")), saved);
        if (saved) {
            const ProjectReadResult file = readProjectFile(tempFile(QStringLiteral("kept.tvp")));
            QCOMPARE(file.status, ProjectReadResult::Ok);
            // Record 1 of the project file holds the sample text typed above.
            QCOMPARE(file.record(1), QStringLiteral("My work"));
        }

        // The command itself, when it goes on.
        if (command == QLatin1String("sscmdNew")) {
            QCOMPARE(sampleText(), goesOn ? QString() : QStringLiteral("My work"));
        } else if (command == QLatin1String("sscmdOpen")) {
            // The Open dialog is the last call only when the command went on past the question.
            QCOMPARE(calls.size() && calls.last().kind == QLatin1String("open"), goesOn);
            QCOMPARE(sampleText(), goesOn ? QStringLiteral("From the file") : QStringLiteral("My work"));
        } else {
            if (command == QLatin1String("close box"))
                QCOMPARE(closed, goesOn);
            // Quit and the close box hide the window exactly when they go on.
            QCOMPARE(m_form->isVisible(), !goesOn);
        }
    }

    // Save, Open and New each make what the window holds the state to compare with.
    void savedOpenedOrNewStateIsKept_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save") << "sscmdSave";
        QTest::newRow("Open") << "sscmdOpen";
        QTest::newRow("New") << "sscmdNew";
    }
    // After each command, Quit must close without asking, because the window now holds the state
    // it compares against.
    void savedOpenedOrNewStateIsKept()
    {
        QFETCH(QString, command);
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("My work"));
        if (command == QLatin1String("sscmdSave"))
            m_doubles->files->answers << tempFile(QStringLiteral("kept.tvp"));
        if (command == QLatin1String("sscmdOpen"))
            m_doubles->files->answers << projectFileWithText(QStringLiteral("other.tvp"), QStringLiteral("From the file"));
        // If New or Open asks about the typed text, No lets it go on. Save does not ask.
        m_doubles->messages->setNextAnswer(MsgAnswer::No);
        click(command);
        // Messages from the command itself are cleared, so only Quit's messages are counted.
        m_doubles->messages->messages.clear();
        click(QStringLiteral("sscmdQuit"));
        QCOMPARE(m_doubles->messages->count(), 0);
        QVERIFY(!m_form->isVisible());
    }

    // A value the field refuses stops the close box before anything is asked.
    void closeBoxChecksTheFieldFirst()
    {
        // 500 is refused by the field, and the refusal stops the close before any save question.
        retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("500"));
        QVERIFY(!m_form->close());
        QVERIFY(m_form->isVisible());
        // The one message is the field's warning, and it is not the save question.
        QCOMPARE(m_doubles->messages->count(), 1);
        QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Warning Invalid Input Entered"));
        QCOMPARE(questionsAsked(), 0);
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsaved_changes.moc"
