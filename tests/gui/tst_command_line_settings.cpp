// Settings given to tarvo-code on its command line against the same settings
// given in the window by a user: a value the window refuses is refused by
// tarvo-code with the window's message and exit status 2, and writes nothing;
// accepted settings give the code the window's Compile gives, and the same
// project (compared as the JSON of both).
#include "window_test.h"

#include "core/effect_catalogue.h"
#include "format/project_json.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The outcome of one tarvo-code run; exitCode keeps -1 when the run did not finish in time and
// becomes -2 when it did not exit normally, so neither can match the 0 or 2 the tests expect.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts tarvo-code from the folder named by TARVO_BIN_DIR and waits up to 60 seconds. On a
// timeout it returns the Run untouched (exit -1, empty output); otherwise it reads both whole
// streams after the process has ended.
Run runCode(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/tarvo-code"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // exitCode() is only meaningful after a normal exit, so a crash is reported as -2 instead.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Drops one trailing colon from a catalogue label, so "Delay:" becomes "Delay"; --set names a
// field by its label without the colon.
QString bare(const char *label)
{
    QString l = QString::fromLatin1(label);
    if (l.endsWith(QLatin1Char(':')))
        l.chop(1);
    return l;
}

// The field of effect e named as --set names it (label or PARAM name), or -1.
int fieldOf(int e, const QString &name)
{
    // Only the fields listed for effect e are searched, in catalogue order, and the first match
    // wins; the comparison is exact and case-sensitive.
    for (int fi : effects()[e].fields) {
        const EffectField &f = effectFields()[fi];
        if (name == bare(f.label) || name == QLatin1String(f.param))
            return fi;
    }
    return -1;
}

// Position of the option whose caption equals the given caption exactly, or -1; giveToWindow
// indexes the option list with this result directly.
int optionIndex(const std::vector<AlignOption> &options, const QString &caption)
{
    for (int i = 0; i < int(options.size()); ++i)
        if (caption == QLatin1String(options[i].caption))
            return i;
    return -1;
}

// One set of settings: each given to the window as its user gives it, and to
// tarvo-code as options.
struct Settings {
    const char *name = "";
    // Index of the effect's tab, and also its index into effects(): options() takes the --effect
    // caption from it.
    int tab = 0;
    // A null text means "not given"; an empty but non-null text would still be typed and passed as
    // --text.
    QString text;
    QStringList lines;
    // Marks that the effect takes a list of lines; the list is added line by line in the window
    // and passed to tarvo-code as a file.
    bool hasLines = false;
    QString font, fontSize;
    bool bold = false, italic = false;
    QString color, background; // #RRGGBB
    // Height is only used when width is given: both go to the size dialog together, and to --size
    // as WIDTHxHEIGHT.
    QString width, height;
    QString align, valign;     // captions
    // Pairs of field name and value as a user types them; a name "Effect/field" sets a field of
    // another effect, and "Delay" and "Random Jump" are worked through a slider and radio buttons
    // instead of a box.
    QList<QPair<QString, QString>> sets;
};

// The first line where the two texts differ, for the failure's message.
QString firstDifference(const QString &got, const QString &expected)
{
    // QStringList::value gives an empty string past the end, so a text one line shorter shows its
    // missing line as "" instead of stopping the loop.
    const QStringList a = got.split(QLatin1Char('\n')), b = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1: tarvo-code gives \"%2\", the window \"%3\"").arg(i + 1).arg(a.value(i), b.value(i));
    return QString();
}

Settings named(const char *name, int tab)
{
    Settings s;
    s.name = name;
    s.tab = tab;
    return s;
}

// Turns "#RRGGBB" into the value the colour-dialog doubles hand back, with red in the low byte:
// "#FF0000" parses to 0xFF0000 and becomes 0x0000FF. mid(1) drops the '#', and base 16 takes lower
// case too, as in "#00ff00".
quint32 bgr(const QString &hex)
{
    const uint rgb = hex.mid(1).toUInt(nullptr, 16);
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

} // namespace

// Needed so Settings can be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(Settings)

class TestCommandLineSettings : public MainWindowTest {
    Q_OBJECT
private slots:
    void refusedAsInTheWindow_data();
    void refusedAsInTheWindow();
    void acceptedGiveTheWindowsCode_data();
    void acceptedGiveTheWindowsCode();

private:
    // Drives the window through its controls to the given settings and expects no message from it.
    void giveToWindow(const Settings &s);
    // Needed for text the key events cannot produce, such as Greek or accented letters.
    void typeAnyText(const QString &box, const QString &text);
    // Builds the tarvo-code argument list that matches giveToWindow for the same Settings.
    QStringList options(const Settings &s);
};

void TestCommandLineSettings::refusedAsInTheWindow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");       // the window's box (a field, a font box, an applet field)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("option"); // the same value for tarvo-code
    // Every field of every effect: below, above its Enter range, a full stop, letters, nothing.
    for (int e = 0; e < kEffectCount; ++e) {
        for (int fi : effects()[e].fields) {
            const EffectField &f = effectFields()[fi];
            const QString label = bare(f.label);
            // Five refused values per field: one below and one above the Enter range, a decimal,
            // letters and an empty value.
            const QStringList bad = {QString::number(f.enterMin - 1), QString::number(f.enterMax + 1),
                                     QStringLiteral("5.0"), QStringLiteral("ten"), QString()};
            for (int i = 0; i < bad.size(); ++i) {
                // By label and by PARAM name in turn.
                const QString name = i % 2 == 0 ? label : QString::fromLatin1(f.param);
                // The row name joins effect caption, control name and the bad value; the control
                // name is also the box the window test types into.
                QTest::addRow("%s %s '%s'", effects()[e].caption, f.control, qPrintable(bad[i]))
                    << e << QString::fromLatin1(f.control) << bad[i]
                    << QStringList{QStringLiteral("--effect"), QString::fromLatin1(effects()[e].caption),
                                   QStringLiteral("--set"), name + QLatin1Char('=') + bad[i]};
            }
        }
    }
    // A font missing from the list and a listed name in other letter case are both expected to be
    // refused.
    QTest::newRow("font name") << 2 << "cmbFontName" << "Helvetica" << QStringList{"--font", "Helvetica"};
    QTest::newRow("font name case") << 2 << "cmbFontName" << "arial" << QStringList{"--font", "arial"};
    // Sizes 5 and 201 and the fraction 12.5 are expected to be refused in the size box.
    QTest::newRow("font size small") << 2 << "cmbFontsize" << "5" << QStringList{"--font-size", "5"};
    QTest::newRow("font size large") << 2 << "cmbFontsize" << "201" << QStringList{"--font-size", "201"};
    QTest::newRow("font size fraction") << 2 << "cmbFontsize" << "12.5" << QStringList{"--font-size", "12.5"};
    // Only one half of each --size value is bad; the test expects the whole option to be refused
    // with the message of that one box.
    QTest::newRow("applet width") << 2 << "txtappletwidth" << "9001" << QStringList{"--size", "9001x100"};
    QTest::newRow("applet height") << 2 << "txtappletHeight" << "4" << QStringList{"--size", "600x4"};
    QTest::newRow("applet height letters") << 2 << "txtappletHeight" << "tall" << QStringList{"--size", "600xtall"};
}

// Types the value into the window, presses Enter and takes the single message shown. It then runs
// tarvo-code with the same value and --save, and expects exit 2, no standard output, no saved file
// and one error line ending in that message.
void TestCommandLineSettings::refusedAsInTheWindow()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, option);
    clickTab(tab);
    QWidget *root = nullptr;
    // Applet fields live in the size dialog, which is opened with vsecmdAppletSize and searched by
    // its object name; every other box is on the main form.
    if (box.startsWith(QLatin1String("txtapplet"))) {
        click("vsecmdAppletSize");
        root = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
        QVERIFY(root);
        retype(root, box, typed);
        pressEnter(root);
    } else {
        retype(box, typed);
        pressEnter();
    }
    // Exactly one message, the refusal, must appear; its text is what tarvo-code has to print.
    QCOMPARE(m_doubles->messages->count(), 1);
    const QString message = m_doubles->messages->last().text;

    // The run is given a --save path so the test can check that a refused setting creates no file.
    const QString out = tempFile(QStringLiteral("never.tvp"));
    const Run run = runCode(option + QStringList{QStringLiteral("--save"), out});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(!QFile::exists(out), "a refused setting wrote a file");
    const QString err = QString::fromUtf8(run.err);
    // Only the end of the error line is checked: ": " plus the trimmed window message and a
    // newline; what stands before the colon may be anything.
    QVERIFY2(err.endsWith(QStringLiteral(": ") + message.trimmed() + QLatin1Char('\n')),
             qPrintable(err + " / " + message));
    // One newline in all means tarvo-code wrote the refusal and nothing else to standard error.
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
}

// Each row sets values at the edges the window accepts and expects tarvo-code to give the same
// code and project.
void TestCommandLineSettings::acceptedGiveTheWindowsCode_data()
{
    QTest::addColumn<Settings>("settings");
    Settings ricochet = named("ricochet at the limits", 0);
    ricochet.text = QStringLiteral("Hello <b>\"you\"</b> & co");
    ricochet.font = QStringLiteral("Arial");
    ricochet.fontSize = QStringLiteral("24");
    ricochet.bold = true;
    ricochet.color = QStringLiteral("#FF0000");
    ricochet.width = QStringLiteral("320");
    ricochet.height = QStringLiteral("5");
    ricochet.align = QStringLiteral("Center");
    ricochet.valign = QStringLiteral("Abs Middle");
    // " 7 " carries spaces on both sides, and the window box and --set must treat them alike.
    ricochet.sets = {{"Start Position", "0"}, {"horizontal", "100"}, {"Vertical", " 7 "}, {"Delay", "0"}};
    QTest::newRow(ricochet.name) << ricochet;

    Settings hop = named("hopscotch, typed size, non-ASCII", 1);
    hop.text = QStringLiteral("Grüße aus Köln, Ελλάδα");
    hop.fontSize = QStringLiteral("13");
    hop.italic = true;
    hop.background = QStringLiteral("#FFFF00");
    hop.valign = QStringLiteral("Text Top");
    // "+5" carries a sign; "Random Jump" is given as "No", which picks the optNo button in the
    // window.
    hop.sets = {{"Random Jump", "No"}, {"jumpstep", "+5"}, {"Delay", "50"}};
    QTest::newRow(hop.name) << hop;

    Settings zoom = named("zoom by PARAM names", 2);
    zoom.font = QStringLiteral("Courier New");
    zoom.bold = zoom.italic = true;
    zoom.color = QStringLiteral("#00ff00");
    zoom.background = QStringLiteral("#000080");
    // The largest applet size, 9000 by 9000; the curtain row below uses a width of 0.
    zoom.width = QStringLiteral("9000");
    zoom.height = QStringLiteral("9000");
    zoom.align = QStringLiteral("Right");
    zoom.sets = {{"FocalSize", "1"}, {"sizeChange", "100"}, {"Delay", "13"}};
    QTest::newRow(zoom.name) << zoom;

    Settings marquee = named("marquee list, yellow on yellow", 8);
    marquee.hasLines = true;
    // The lines hold &, quotes and non-ASCII letters, so both paths must escape them identically
    // in the code.
    marquee.lines = QStringList{"Anna", "Ben & \"Co\"", "Çà va", "x"};
    marquee.font = QStringLiteral("MS Sans Serif");
    marquee.fontSize = QStringLiteral("36");
    marquee.color = QStringLiteral("#FFFF00");
    marquee.background = QStringLiteral("#FFFF00");
    marquee.sets = {{"Horizontal", "0"}};
    QTest::newRow(marquee.name) << marquee;

    Settings curtain = named("curtain, one line, narrow", 6);
    curtain.hasLines = true;
    curtain.lines = QStringList{"only line"};
    curtain.fontSize = QStringLiteral("72");
    curtain.width = QStringLiteral("0");
    curtain.height = QStringLiteral("100");
    curtain.valign = QStringLiteral("Bottom");
    curtain.sets = {{"Vertical", "100"}};
    QTest::newRow(curtain.name) << curtain;

    Settings undulate = named("undulate jump height at its top", 10);
    undulate.text = QStringLiteral("wave");
    undulate.fontSize = QStringLiteral("200");
    undulate.sets = {{"JumpHeight", "9000"}, {"Vertical", "0"}, {"Delay", "49"}};
    QTest::newRow(undulate.name) << undulate;

    Settings other = named("another effect's field", 3);
    // Sets Horizontal on the Morph tab while tab 3 stays the compiled effect; tarvo-code receives
    // "Morph/Horizontal=99" unchanged.
    other.sets = {{"Morph/Horizontal", "99"}, {"Horizontal", "1"}};
    QTest::newRow(other.name) << other;
}

// Types a text of any script into a box: what the keys cannot give comes
// from the input method, as a committed string.
void TestCommandLineSettings::typeAnyText(const QString &box, const QString &text)
{
    // Clears the box and leaves the focus in it; the commit below goes to the focused widget, so
    // without that focus the text would land elsewhere and the check would fail.
    retype(box, QString());
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QCOMPARE(control<QLineEdit>(box)->text(), text);
}

// Steps run in a fixed order: tab, text, lines, font, size, style, colours, size dialog, then
// field values. A failing QVERIFY here returns only from this function, which is why the caller
// checks currentTestFailed().
void TestCommandLineSettings::giveToWindow(const Settings &s)
{
    clickTab(s.tab);
    if (!s.text.isNull())
        typeAnyText(QStringLiteral("txtStringCenter"), s.text);
    if (s.hasLines) {
        // The effect at the row's tab decides which list controls are used: Curtain takes
        // txtCurtain, every other effect takes txtMarquee.
        const bool curtain = QLatin1String(effects()[s.tab].caption) == QLatin1String("Curtain");
        const QString entry = curtain ? QStringLiteral("txtCurtain") : QStringLiteral("txtMarquee");
        const QString add = curtain ? QStringLiteral("sscmdAddCurtain") : QStringLiteral("sscmdAddMarquee");
        // Each line is typed and then added, so the list is built in the given order.
        for (const QString &l : s.lines) {
            typeAnyText(entry, l);
            click(add);
        }
    }
    // A font is picked from the list; so is a size the list holds, and any
    // other size is typed and Enter pressed.
    if (!s.font.isEmpty())
        pickFromList("cmbFontName", s.font);
    if (!s.fontSize.isEmpty()) {
        // QComboBox::findText matches exactly and case-sensitively by default; "24" is picked from
        // the list, while "13" in the hopscotch row is typed and entered.
        if (control<QComboBox>("cmbFontsize")->findText(s.fontSize) >= 0) {
            pickFromList("cmbFontsize", s.fontSize);
        } else {
            retype("cmbFontsize", s.fontSize);
            pressEnter();
        }
    }
    if (s.bold)
        click("vsecmdBold");
    if (s.italic)
        click("vsecmdItalic");
    if (!s.color.isEmpty()) {
        // The double's next colour must be set before the click that opens the colour dialog,
        // since the dialog returns that value.
        m_doubles->textColor->next = bgr(s.color);
        click("vsecmdForeground");
    }
    if (!s.background.isEmpty()) {
        m_doubles->backgroundColor->next = bgr(s.background);
        click("vsecmdBackground");
    }
    // The size dialog opens if any of width, alignment or vertical alignment is given; the height
    // is entered only together with the width.
    if (!s.width.isEmpty() || !s.align.isEmpty() || !s.valign.isEmpty()) {
        click("vsecmdAppletSize");
        auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
        QVERIFY(dialog);
        if (!s.width.isEmpty()) {
            retype(dialog, "txtappletwidth", s.width);
            // Tab leaves each box as a user would before the dialog's OK is pressed.
            pressTab(dialog);
            retype(dialog, "txtappletHeight", s.height);
            pressTab(dialog);
        }
        // A caption such as "Center" is turned into the control name of its option button.
        if (!s.align.isEmpty())
            click(dialog, QString::fromLatin1(pageAlignOptions()[optionIndex(pageAlignOptions(), s.align)].control));
        if (!s.valign.isEmpty())
            click(dialog, QString::fromLatin1(lineAlignOptions()[optionIndex(lineAlignOptions(), s.valign)].control));
        click(dialog, "sscmdOk");
    }
    for (const auto &set : s.sets) {
        int e = s.tab;
        QString name = set.first;
        if (name.contains(QLatin1Char('/'))) {
            // The text before '/' names the effect and the rest names its field; the tab is
            // switched so the field's control is on screen.
            e = effectIndex(name.section(QLatin1Char('/'), 0, 0));
            name = name.section(QLatin1Char('/'), 1);
            clickTab(e);
        }
        // A value n becomes Home and then n presses of Right on that effect's slider, named
        // sldSpeed plus the caption; "49" gives 49 presses from the slider's minimum.
        if (name == QLatin1String("Delay")) {
            auto *slider = control<QSlider>(QStringLiteral("sldSpeed") + QLatin1String(effects()[e].caption));
            slider->setFocus(Qt::TabFocusReason);
            QTest::keyClick(slider, Qt::Key_Home);
            for (int i = 0; i < set.second.toInt(); ++i)
                QTest::keyClick(slider, Qt::Key_Right);
        } else if (name == QLatin1String("Random Jump")) {
            // Any value other than "No" picks optYes.
            click(set.second == QLatin1String("No") ? "optNo" : "optYes");
        } else {
            const int fi = fieldOf(e, name);
            QVERIFY2(fi >= 0, qPrintable(name));
            retype(QString::fromLatin1(effectFields()[fi].control), set.second);
            pressEnter();
        }
        // Returns to the row's own tab, so the code compiled afterwards is for s.tab.
        if (e != s.tab)
            clickTab(s.tab);
    }
    // No message means the window accepted every value given.
    QCOMPARE(m_doubles->messages->count(), 0);
}

QStringList TestCommandLineSettings::options(const Settings &s)
{
    QStringList o{QStringLiteral("--effect"), QString::fromLatin1(effects()[s.tab].caption)};
    if (!s.text.isNull())
        o << QStringLiteral("--text") << s.text;
    if (s.hasLines) {
        // The lines go to a UTF-8 file joined by CRLF with a final LF: {"Anna", "x"} gives
        // "Anna\r\nx\n", and tarvo-code must read it into the list the window got.
        const QString file = tempFile(QStringLiteral("lines.txt"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write((s.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\n")).toUtf8());
        o << QStringLiteral("--lines") << file;
    }
    if (!s.font.isEmpty())
        o << QStringLiteral("--font") << s.font;
    if (!s.fontSize.isEmpty())
        o << QStringLiteral("--font-size") << s.fontSize;
    if (s.bold)
        o << QStringLiteral("--bold");
    if (s.italic)
        o << QStringLiteral("--italic");
    if (!s.color.isEmpty())
        o << QStringLiteral("--color") << s.color;
    if (!s.background.isEmpty())
        o << QStringLiteral("--background") << s.background;
    // Width and height are sent as one value, e.g. "320x5".
    if (!s.width.isEmpty())
        o << QStringLiteral("--size") << s.width + QLatin1Char('x') + s.height;
    if (!s.align.isEmpty())
        o << QStringLiteral("--align") << s.align;
    if (!s.valign.isEmpty())
        o << QStringLiteral("--valign") << s.valign;
    // The field name goes out as written, including any "Effect/" prefix and spaces inside the
    // value.
    for (const auto &set : s.sets)
        o << QStringLiteral("--set") << set.first + QLatin1Char('=') + set.second;
    return o;
}

// Captures the window's Compile code and its project JSON first, then runs tarvo-code twice with
// the same arguments: once for the code on standard output and once with --dump-json.
void TestCommandLineSettings::acceptedGiveTheWindowsCode()
{
    QFETCH(Settings, settings);
    giveToWindow(settings);
    // Running tarvo-code after a failed window setup would only add a second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    const QString windowCode = m_form->CreateApplet();
    const QByteArray windowProject = projectToJson(m_form->snapshot());

    const QStringList args = options(settings);
    const Run code = runCode(args);
    QCOMPARE(code.exitCode, 0);
    QCOMPARE(QString::fromUtf8(code.err), QString());
    // On a mismatch the failure names the first differing line instead of printing both texts
    // whole.
    QVERIFY2(QString::fromUtf8(code.out) == windowCode, qPrintable(firstDifference(QString::fromUtf8(code.out), windowCode)));
    const Run json = runCode(args + QStringList{QStringLiteral("--dump-json")});
    QCOMPARE(json.exitCode, 0);
    // The JSON is compared as raw bytes; only the failure text is decoded.
    QVERIFY2(json.out == windowProject, qPrintable(firstDifference(QString::fromUtf8(json.out), QString::fromUtf8(windowProject))));
}

QTEST_MAIN(TestCommandLineSettings)
#include "tst_command_line_settings.moc"
