// The editor's rules without a window: the Bold/Italic state cycle, the colour
// tools and their highlight rule, the size box, and the commands of the line list.
#include "core/list_commands.h"
#include "core/tool_strip_rules.h"

#include <QtTest>

using namespace tarvo;

// Lets MsgAnswer serve as a QTest data column in clearAll_data.
Q_DECLARE_METATYPE(tarvo::MsgAnswer)

namespace {

// Colours in the form state's own encoding. The text-colour test shows that a start-up FormState
// has a kWhite background.
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kBlue = 0xFF0000;

// A form state whose list holds these texts; `highlighted` >= 0 selects that
// line with a click, as the user would.
FormState stateWithLines(const QStringList &texts, int highlighted = -1)
{
    FormState s;
    for (const QString &t : texts)
        s.list.add(t.isEmpty() ? QStringLiteral("x") : t, s.backgroundColor, 10);
    // An empty text among others stands for a damaged project file's empty line.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].isEmpty())
            s.list.line(i).text.clear();
    // Selecting through select paints the highlight colour on that line, as a click does.
    if (highlighted >= 0)
        s.list.select(highlighted, s.backgroundColor, s.highlightColor, s.line0ForeColor);
    return s;
}

QStringList textsOf(const LineList &l)
{
    QStringList out;
    for (const ListLine &x : l.lines())
        out << x.text;
    return out;
}

// Two markers for an entry box outcome. kKept means the optional holds nothing and the box keeps
// its text. kEmptyEntry means the box is set to an empty text.
const QString kEmptyEntry = QStringLiteral("<empty>");
const QString kKept = QStringLiteral("<kept>");

// An entry box's new text as the tables write it.
QString entryText(const std::optional<QString> &e)
{
    // No value means the command leaves that entry box alone.
    if (!e)
        return kKept;
    return e->isEmpty() ? kEmptyEntry : *e;
}

} // namespace

// Each command is a pure function from a FormState, the current button states and the user's input
// to a new state or outcome, so the rules can be tested without a window.
class TestEditorRules : public QObject {
    Q_OBJECT
private slots:
    // ---- Bold and Italic --------------------------------------------------------

    void styleCycle_data()
    {
        // State 0 appears only at start-up. After that each click alternates between 1 (on) and 2
        // (off). For example, start 0 with 3 clicks goes 0 → 1 → 2 → 1, so the style ends on.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("on");
        QTest::newRow("start-up is off") << 0 << 0 << 0 << false;
        QTest::newRow("first click turns on") << 0 << 1 << 1 << true;
        QTest::newRow("second click turns off") << 0 << 2 << 2 << false;
        QTest::newRow("third click wraps to 1") << 0 << 3 << 1 << true;
        QTest::newRow("fourth click off again") << 0 << 4 << 2 << false;
        QTest::newRow("from a loaded 1") << 1 << 1 << 2 << false;
        QTest::newRow("from a loaded 2") << 2 << 1 << 1 << true;
    }
    void styleCycle()
    {
        QFETCH(int, start);
        QFETCH(int, clicks);
        QFETCH(int, state);
        QFETCH(bool, on);
        // Bold and Italic run through the same rows, and each must leave the other's state at 0.
        for (FontStyle style : {FontStyle::Bold, FontStyle::Italic}) {
            FormState s;
            (style == FontStyle::Bold ? s.boldState : s.italicState) = qint16(start);
            for (int i = 0; i < clicks; ++i)
                s = toggleStyle(s, style);
            const qint16 mine = style == FontStyle::Bold ? s.boldState : s.italicState;
            const qint16 other = style == FontStyle::Bold ? s.italicState : s.boldState;
            QCOMPARE(int(mine), state);
            QCOMPARE(styleOn(mine), on);
            QCOMPARE(int(other), 0); // the other style is not touched
        }
    }

    // ---- Colour tools ---------------------------------------------------------------

    // One table for both tools: the highlight after a colour was chosen.
    void highlightAfterColourChoice_data()
    {
        QTest::addColumn<bool>("textTool");
        QTest::addColumn<quint32>("chosen");
        QTest::addColumn<quint32>("highlight");
        QTest::addColumn<quint32>("line0Fore");
        QTest::addColumn<quint32>("expected");
        struct Row {
            const char *name;
            quint32 chosen, highlight, line0Fore, expected;
        };
        const Row rows[] = {
            {"other colour: back to yellow", kRed, kMagenta, 0x404040, kYellow},
            {"other colour, highlight yellow already", kRed, kYellow, 0x404040, kYellow},
            {"chosen equals the highlight: kept", kMagenta, kMagenta, 0x404040, kMagenta},
            {"text of line 0 yellow: kept", kRed, kCyan, kYellow, kCyan},
            {"yellow chosen, highlight magenta", kYellow, kMagenta, 0x404040, kYellow},
        };
        // Each row runs once for each tool, giving ten rows in all.
        for (const Row &r : rows)
            for (bool text : {true, false})
                QTest::addRow("%s (%s)", r.name, text ? "text colour" : "background colour")
                    << text << r.chosen << r.highlight << r.line0Fore << r.expected;
    }
    void highlightAfterColourChoice()
    {
        QFETCH(bool, textTool);
        QFETCH(quint32, chosen);
        QFETCH(quint32, highlight);
        QFETCH(quint32, line0Fore);
        QFETCH(quint32, expected);
        // The shared rule and each tool built on it must give the same highlight.
        QCOMPARE(highlightAfterColorChoice(chosen, highlight, line0Fore), expected);
        FormState s;
        s.highlightColor = highlight;
        s.line0ForeColor = line0Fore;
        s = textTool ? chooseTextColor(s, chosen) : chooseBackgroundColor(s, chosen);
        QCOMPARE(s.highlightColor, expected);
    }

    // A text colour goes to textColor and line0ForeColor but leaves both backgrounds and the
    // selected line's highlight as they were.
    void textColourGoesToTextAndLines()
    {
        FormState s = stateWithLines({QStringLiteral("a"), QStringLiteral("b")}, 1);
        const quint32 highlight = s.highlightColor;
        s = chooseTextColor(s, kBlue);
        QCOMPARE(s.textColor, kBlue);
        QCOMPARE(s.line0ForeColor, kBlue);
        QCOMPARE(s.backgroundColor, kWhite);
        QCOMPARE(s.multitextBackColor, kWhite);
        QCOMPARE(s.list.line(1).background, highlight); // the selection stays
    }

    void backgroundColourGoesToEveryLine()
    {
        // With the default white background, the highlighted line is yellow.
        FormState s = stateWithLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1);
        QCOMPARE(s.list.line(1).background, kYellow);
        s = chooseBackgroundColor(s, kBlue);
        QCOMPARE(s.backgroundColor, kBlue);
        QCOMPARE(s.multitextBackColor, kBlue);
        // The text colours keep their start-up values, 0 and 0x404040, because a background choice
        // does not touch them.
        QCOMPARE(s.textColor, quint32(0));
        QCOMPARE(s.line0ForeColor, quint32(0x404040));
        for (const ListLine &l : s.list.lines())
            QCOMPARE(l.background, kBlue); // the highlight is gone
        // No line keeps the highlight colour, so nothing counts as highlighted.
        QCOMPARE(s.list.findHighlighted(s.highlightColor), -1);
    }

    // ---- Size box ----------------------------------------------------------------------

    void pickedSize_data()
    {
        // For Curtain and Marquee the size goes to listFontSize and every line is re-laid out at
        // that size. Any other caption, the empty one included, sets textFontSize and leaves the
        // list at "10". "20" is the start-up text size that list effects keep.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("textFontSize");
        QTest::addColumn<QString>("listFontSize");
        QTest::addColumn<int>("linePoints");
        QTest::newRow("Curtain: list size") << "Curtain" << "14" << true << "20" << "14" << 14;
        QTest::newRow("Marquee: list size") << "Marquee" << "8" << true << "20" << "8" << 8;
        QTest::newRow("single text: text size") << "Zoom" << "36" << false << "36" << "10" << 10;
        QTest::newRow("unknown caption: text size") << "" << "12" << false << "12" << "10" << 10;
    }
    void pickedSize()
    {
        QFETCH(QString, caption);
        QFETCH(QString, size);
        QFETCH(bool, list);
        QFETCH(QString, textFontSize);
        QFETCH(QString, listFontSize);
        QFETCH(int, linePoints);
        const SizeChoice c =
            chooseFontSize(stateWithLines({QStringLiteral("a"), QStringLiteral("b")}), caption, size);
        QCOMPARE(c.listRelaidOut, list);
        QCOMPARE(c.state.textFontSize, textFontSize);
        QCOMPARE(c.state.listFontSize, listFontSize);
        for (const ListLine &l : c.state.list.lines())
            QCOMPARE(l.fontSize, linePoints);
    }

    void listLinePoints_data()
    {
        // The text becomes whole points with halves rounded to even, so 8.5 gives 8. Text that is
        // not a number, empty text, zero and the too-large 2161 all fall back to the start-up size
        // 10.
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("points");
        QTest::newRow("whole number") << "12" << 12;
        QTest::newRow("half rounds to even") << "8.5" << 8;
        QTest::newRow("not a number: start size") << "abc" << 10;
        QTest::newRow("empty: start size") << "" << 10;
        QTest::newRow("zero: start size") << "0" << 10;
        QTest::newRow("too large: start size") << "2161" << 10;
    }
    void listLinePoints()
    {
        QFETCH(QString, size);
        QFETCH(int, points);
        QCOMPARE(tarvo::listLinePoints(size), points);
    }

    // ---- Line list: Add ----------------------------------------------------------------

    void add_data()
    {
        // A refused entry keeps both entry boxes and leaves Clear All as it came in. An accepted
        // entry empties both boxes and turns Clear All on.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("clearAll");
        QTest::addColumn<QString>("entries"); // what both entry boxes show afterwards
        const QStringList none, emptyList{QString()};
        const QStringList two{QStringLiteral("one"), QStringLiteral("two")};
        QTest::newRow("first text fills line 0")
            << none << "Hello" << QString() << QStringList{"Hello"} << true << kEmptyEntry;
        QTest::newRow("appends after the last")
            << two << "three" << QString() << QStringList{"one", "two", "three"} << true << kEmptyEntry;
        QTest::newRow("blank inside is kept")
            << two << "a b " << QString() << QStringList{"one", "two", "a b "} << true << kEmptyEntry;
        QTest::newRow("empty entry") << two << "" << "You must Enter a character before adding" << two << false
                                     << kKept;
        QTest::newRow("leading blank") << two << " x" << "No Leading Spaces Allowed" << two << false << kKept;
        // A lone blank counts as a leading blank, not as an empty entry.
        QTest::newRow("only a blank") << none << " " << "No Leading Spaces Allowed" << emptyList << false << kKept;
    }
    void add()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        QFETCH(bool, clearAll);
        QFETCH(QString, entries);
        const ListOutcome out = addListLine(stateWithLines(before), ListButtons(), entry);
        QCOMPARE(out.message.text, message);
        // Only a refusal carries a title, icon and buttons. An accepted entry carries empty
        // message text.
        if (!message.isEmpty()) {
            QCOMPARE(out.message.title, QStringLiteral("Warning"));
            QCOMPARE(out.message.icon, MsgIcon::Exclamation);
            QCOMPARE(out.message.buttons, MsgButtons::Ok);
        }
        QCOMPARE(textsOf(out.state.list), after);
        QCOMPARE(out.buttons.clearAllEnabled, clearAll);
        // ListButtons() starts with every button off, and Add changes only Clear All.
        QVERIFY(!out.buttons.editEnabled && !out.buttons.deleteEnabled);
        QCOMPARE(entryText(out.ownEntry), entries);
        QCOMPARE(entryText(out.otherEntry), entries);
        QVERIFY(out.focusOwnEntry); // refused or not, the focus goes back to the box
    }

    // The new line takes the list size from listFontSize ("16" gives 16 points) and the current
    // form background.
    void addTakesListSizeAndBackground()
    {
        FormState s = stateWithLines({QStringLiteral("one")});
        s.listFontSize = QStringLiteral("16");
        s.backgroundColor = kBlue;
        const ListOutcome out = addListLine(s, ListButtons(), QStringLiteral("two"));
        QCOMPARE(out.state.list.line(1).fontSize, 16);
        QCOMPARE(out.state.list.line(1).background, kBlue);
    }

    // Edit comes in on and stays on, while Delete stays off. Add only turns Clear All on.
    void addKeepsButtonsItDoesNotOwn()
    {
        const ListOutcome out =
            addListLine(stateWithLines({QStringLiteral("one")}), ListButtons{false, true, false}, "two");
        QVERIFY(out.buttons.clearAllEnabled);
        QVERIFY(out.buttons.editEnabled);
        QVERIFY(!out.buttons.deleteEnabled);
    }

    void addToFullListChangesNothing()
    {
        FormState s;
        // Fills the list to kListMaxLines lines, the 32768 the message names.
        s.list.reserve(kListMaxLines);
        for (int i = 0; i < kListMaxLines; ++i)
            QVERIFY(s.list.add(QStringLiteral("line"), s.backgroundColor, 10));
        QVERIFY(s.list.isFull());
        const ListOutcome out = addListLine(s, ListButtons{true, false, false}, QStringLiteral("one more"));
        QCOMPARE(out.message.text, QStringLiteral("The list is full: it cannot hold more than 32768 lines."));
        QCOMPARE(out.message.icon, MsgIcon::Exclamation);
        // lastLine is the index of the last line, so a full list ends at kListMaxLines − 1 and
        // nothing was appended.
        QCOMPARE(out.state.list.lastLine(), kListMaxLines - 1);
        QCOMPARE(out.state.list.line(kListMaxLines - 1).text, QStringLiteral("line"));
        // Neither optional holds a text, so both boxes keep the refused entry.
        QVERIFY(!out.ownEntry && !out.otherEntry); // the entry keeps the refused text
        QVERIFY(out.focusOwnEntry);
    }

    // ---- Line list: Edit -----------------------------------------------------------------

    void edit_data()
    {
        // The check for a highlighted line comes first, so an empty entry with nothing selected
        // gets the select message. Blank refusals use "Warning!" titles and keep the focus where
        // it was. Edit never rewrites its own box, and it copies the new text into the other box.
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("otherEntry");
        QTest::addColumn<bool>("focus");
        const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("replaces the highlighted line")
            << 1 << "new" << QString() << QString() << QStringList{"a", "new", "c"} << "new" << true;
        QTest::newRow("nothing highlighted")
            << -1 << "new" << "You must select a text first" << "Warning" << three << kKept << true;
        QTest::newRow("nothing highlighted, empty entry")
            << -1 << "" << "You must select a text first" << "Warning" << three << kKept << true;
        QTest::newRow("empty entry: focus stays")
            << 2 << "" << "No Leading Spaces Allowed!" << "Warning!" << three << kKept << false;
        QTest::newRow("leading blank: focus stays")
            << 0 << " a" << "No Leading Spaces Allowed!" << "Warning!" << three << kKept << false;
    }
    void edit()
    {
        QFETCH(int, highlighted);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QStringList, after);
        QFETCH(QString, otherEntry);
        QFETCH(bool, focus);
        // Edit and Delete are on exactly when a line is highlighted, as they would be on the form.
        const ListButtons buttons{true, highlighted >= 0, highlighted >= 0};
        const ListOutcome out =
            editListLine(stateWithLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, highlighted),
                         buttons, entry);
        QCOMPARE(out.message.text, message);
        QCOMPARE(out.message.title, title);
        QCOMPARE(textsOf(out.state.list), after);
        QCOMPARE(entryText(out.ownEntry), kKept);
        QCOMPARE(entryText(out.otherEntry), otherEntry);
        QCOMPARE(out.focusOwnEntry, focus);
        QCOMPARE(out.buttons.editEnabled, buttons.editEnabled);
        QCOMPARE(out.buttons.clearAllEnabled, buttons.clearAllEnabled);
    }

    // ---- Line list: Delete --------------------------------------------------------------

    void remove_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("clearAll");
        QTest::addColumn<bool>("editDelete");
        const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("middle of three") << three << 1 << false << QStringList{"a", "c"} << true << false;
        QTest::newRow("first of three") << three << 0 << false << QStringList{"b", "c"} << true << false;
        QTest::newRow("the only line empties the list")
            << QStringList{"a"} << 0 << false << QStringList{QString()} << false << false;
        QTest::newRow("nothing highlighted") << three << -1 << true << three << true << true;
        QTest::newRow("nothing highlighted, empty list")
            << QStringList() << -1 << true << QStringList{QString()} << false << true;
        // A damaged list: Clear All follows the test on the first line.
        const QStringList damaged{QString(), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("damaged list, first line empty")
            << damaged << 1 << false << QStringList{QString(), "c"} << false << false;
        QTest::newRow("damaged list, nothing highlighted") << damaged << -1 << true << damaged << false << true;
    }
    void remove()
    {
        QFETCH(QStringList, before);
        QFETCH(int, highlighted);
        QFETCH(bool, refused);
        QFETCH(QStringList, after);
        QFETCH(bool, clearAll);
        QFETCH(bool, editDelete);
        // Every button comes in on, so the checks show what each command turns off.
        const ListOutcome out = deleteListLine(stateWithLines(before, highlighted), ListButtons{true, true, true});
        QCOMPARE(out.message.text, refused ? QStringLiteral("You must select a text first") : QString());
        QCOMPARE(textsOf(out.state.list), after);
        QCOMPARE(out.buttons.clearAllEnabled, clearAll);
        QCOMPARE(out.buttons.editEnabled, editDelete);
        QCOMPARE(out.buttons.deleteEnabled, editDelete);
        QCOMPARE(entryText(out.ownEntry), refused ? kKept : kEmptyEntry);
        QCOMPARE(entryText(out.otherEntry), refused ? kKept : kEmptyEntry);
        QVERIFY(out.focusOwnEntry);
    }

    // ---- Line list: Clear All -------------------------------------------------------------

    void clearAllAsksFirst()
    {
        // The question and the answer are separate steps: the caller shows this message, then
        // passes the user's answer to clearAllListLines.
        const Message q = clearAllQuestion();
        QCOMPARE(q.text, QStringLiteral("Are you sure you want to Clear all?"));
        QCOMPARE(q.title, QStringLiteral("Warning"));
        QCOMPARE(q.icon, MsgIcon::None);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
    }

    void clearAll_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Yes clears") << MsgAnswer::Yes << true;
        QTest::newRow("No keeps") << MsgAnswer::No << false;
    }
    void clearAll()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, cleared);
        const QStringList texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        FormState s = stateWithLines(texts, 2);
        s.backgroundColor = kBlue;
        // The answer is applied directly, and no message is asked for again.
        const ListOutcome out = clearAllListLines(s, ListButtons{true, true, true}, answer);
        QVERIFY(out.message.isEmpty());
        QCOMPARE(textsOf(out.state.list), cleared ? QStringList{QString()} : texts);
        if (cleared)
            QCOMPARE(out.state.list.line(0).background, kBlue);
        const bool on = !cleared;
        QCOMPARE(out.buttons.clearAllEnabled, on);
        QCOMPARE(out.buttons.editEnabled, on);
        QCOMPARE(out.buttons.deleteEnabled, on);
        QCOMPARE(entryText(out.ownEntry), cleared ? kEmptyEntry : kKept);
        QCOMPARE(entryText(out.otherEntry), cleared ? kEmptyEntry : kKept);
        // The focus goes back to the entry box only when the list was cleared.
        QCOMPARE(out.focusOwnEntry, cleared);
    }

    // ---- Line list: a click on a line ------------------------------------------------------

    void select_data()
    {
        // highlight is the colour expected on the clicked line. A click on a line with text copies
        // its text into both boxes and turns all three buttons on.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<quint32>("background");
        QTest::addColumn<int>("line");
        QTest::addColumn<quint32>("highlight"); // 0: no line highlighted
        QTest::addColumn<QString>("entries");
        QTest::newRow("line with text") << QStringList{"a", "b"} << kWhite << 1 << kYellow << "b";
        QTest::newRow("empty list: nothing shown") << QStringList() << kWhite << 0 << 0u << kKept;
        // On a yellow background the click highlights with magenta, not yellow.
        QTest::newRow("yellow background: magenta highlight")
            << QStringList{"a", "b"} << kYellow << 0 << kMagenta << "a";
    }
    void select()
    {
        QFETCH(QStringList, texts);
        QFETCH(quint32, background);
        QFETCH(int, line);
        QFETCH(quint32, highlight);
        QFETCH(QString, entries);
        FormState s = stateWithLines(texts);
        // The background is set before the click so that the highlight rule sees it.
        s = chooseBackgroundColor(s, background);
        const ListOutcome out = selectListLine(s, ListButtons(), line);
        QVERIFY(out.message.isEmpty());
        QCOMPARE(out.state.list.selectedLine, line);
        // A zero highlight means no line may carry the highlight colour.
        QCOMPARE(out.state.list.findHighlighted(out.state.highlightColor), highlight ? line : -1);
        if (highlight)
            QCOMPARE(out.state.highlightColor, highlight);
        QCOMPARE(entryText(out.ownEntry), entries);
        QCOMPARE(entryText(out.otherEntry), entries);
        const bool shown = highlight != 0;
        QCOMPARE(out.buttons.clearAllEnabled, shown);
        QCOMPARE(out.buttons.editEnabled, shown);
        QCOMPARE(out.buttons.deleteEnabled, shown);
        // A click never moves the focus into the entry box.
        QVERIFY(!out.focusOwnEntry);
    }
};

QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editor_rules.moc"
