// Save, Open and New from the main window's command bar: the file dialog
// (filter, default extension, remembered name), Save -> New -> Open restoring
// every setting the file holds, failures reported as messages, and New on a
// list tab and on a single-text tab.
#include "window_test.h"

#include "core/effect_catalogue.h"
#include "gui/main_window/main_form.h"
#include "gui/widgets/picture_button.h"
#include "generator/value_format.h"
#include "format/project_file.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
constexpr int kRicochet = 0;
constexpr int kCurtain = 6;
constexpr int kMarquee = 8;
}

class TestProjectCommands : public MainWindowTest {
    Q_OBJECT

private slots:
    // Save -> New -> Open gives back every setting the file holds, a list of
    // ten lines with its scroll bar and the narrow lines 4 to 9 included.
    void saveNewOpenRestoresEverything()
    {
        // Settings a user makes: text, bold, a background colour, a field, a
        // slider, the random jump, and ten list lines on the Marquee tab.
        clickTab(kRicochet);
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("Hello there"));
        click(QStringLiteral("vsecmdBold"));
        m_doubles->backgroundColor->next = 0x00FF8000;
        click(QStringLiteral("vsecmdBackground"));
        retype(QStringLiteral("txtStartpos"), QStringLiteral("33"));
        pressEnter();
        auto *slider = control<QSlider>(QStringLiteral("sldSpeedRicochet"));
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        clickTab(1);
        click(QStringLiteral("optNo"));
        clickTab(kMarquee);
        for (int i = 0; i < 10; ++i) {
            retype(QStringLiteral("txtMarquee"), QStringLiteral("Line %1").arg(i));
            click(QStringLiteral("sscmdAddMarquee"));
        }
        const SettingsRecord before = m_form->snapshot();
        QCOMPARE(before.list.lastLine(), 9);
        QVERIFY(before.list.scrollVisible);
        QCOMPARE(before.stringCenterText, QStringLiteral("Hello there"));
        QCOMPARE(before.boldState, qint16(1));
        QVERIFY(!before.hopscotchRandomYes);
        QCOMPARE(before.fieldByName(QStringLiteral("txtStartpos")), QStringLiteral("33"));

        const QString path = tempFile(QStringLiteral("my project.tvp"));
        files().answers = {path};
        click(QStringLiteral("sscmdSave"));
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(QFileInfo(path).size(), qint64((46 + 9) * 128));

        click(QStringLiteral("sscmdNew"));
        const SettingsRecord fresh = m_form->snapshot();
        QCOMPARE(fresh.list.lastLine(), 0);
        QCOMPARE(fresh.stringCenterText, QString());
        QVERIFY(fresh.hopscotchRandomYes);

        files().answers = {path};
        click(QStringLiteral("sscmdOpen"));
        QCOMPARE(m_doubles->messages->count(), 0);
        const SettingsRecord after = m_form->snapshot();

        QCOMPARE(after.stringCenterText, before.stringCenterText);
        QCOMPARE(after.backgroundColor, before.backgroundColor);
        // The file keeps the sample's text colour, which Open makes the text colour.
        QCOMPARE(after.sampleForeColor, before.sampleForeColor);
        QCOMPARE(after.textColor, before.sampleForeColor);
        QCOMPARE(after.sampleBackColor, before.sampleBackColor);
        QCOMPARE(after.listFontSize, before.listFontSize);
        QCOMPARE(after.textFontSize, before.textFontSize);
        QCOMPARE(after.fontNameBox, before.fontNameBox);
        // The style word "bold": bold on (1), italic off (2; it was 0 since start-up).
        QCOMPARE(after.boldState, qint16(1));
        QCOMPARE(after.italicState, qint16(2));
        QCOMPARE(after.fieldText, before.fieldText);
        QCOMPARE(after.sliderValue, before.sliderValue);
        QCOMPARE(after.speedDisplay, before.speedDisplay);
        QCOMPARE(after.hopscotchRandomYes, before.hopscotchRandomYes);
        QCOMPARE(after.appletText, before.appletText);
        QCOMPARE(after.pageAlign, before.pageAlign);
        QCOMPARE(after.lineAlign, before.lineAlign);
        QCOMPARE(after.list.lastLine(), 9);
        for (int i = 0; i <= 9; ++i)
            QCOMPARE(after.list.line(i).text, QStringLiteral("Line %1").arg(i));
        QVERIFY(after.list.scrollVisible);
        QCOMPARE(after.list.scrollMax, before.list.scrollMax);
        for (int i = 0; i <= 3; ++i)
            QCOMPARE(after.list.line(i).width, before.list.line(i).width);
        for (int i = 4; i <= 9; ++i)
            QCOMPARE(after.list.line(i).width, 5340);
        // Open keeps the tab and does not touch the entry boxes.
        QCOMPARE(m_form->currentCaption(), QStringLiteral("Marquee"));

        // The dialog: the Qt form of "TVP (*.tvp)| *.tvp", default extension
        // "tvp", and the name chosen last offered again.
        QCOMPARE(files().calls.size(), 2);
        QCOMPARE(files().calls.at(0).kind, QStringLiteral("save"));
        QCOMPARE(files().calls.at(0).filter, QStringLiteral("TVP (*.tvp)"));
        QCOMPARE(files().calls.at(0).defaultSuffix, QStringLiteral("tvp"));
        QCOMPARE(files().calls.at(0).offeredName, QString());
        QCOMPARE(files().calls.at(1).kind, QStringLiteral("open"));
        QCOMPARE(files().calls.at(1).filter, QStringLiteral("TVP (*.tvp)"));
        QCOMPARE(files().calls.at(1).offeredName, path);
    }

    // Open gives the sample and the list lines the file's font name, sizes and
    // style, the style buttons their bevels, and the size box the size of the
    // current tab's kind; a style word in another case changes nothing.
    void openAppliesFontAndStyle_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("sizeBox");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("bold+italic, Arial, on Marquee") << kMarquee << "Arial" << "bold+italic" << "14" << true << true;
        QTest::newRow("italic, Courier New, on Ricochet") << kRicochet << "Courier New" << "italic" << "28" << false << true;
        // Bold was switched on by hand before the Open; "Bold" is no style word.
        QTest::newRow("Bold in capitals changes nothing") << kRicochet << "Arial" << "Bold" << "28" << true << false;
    }
    void openAppliesFontAndStyle()
    {
        QFETCH(int, tab);
        QFETCH(QString, font);
        QFETCH(QString, style);
        QFETCH(QString, sizeBox);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        ProjectRecords recs = projectRecords(SettingsRecord());
        recs[3] = QStringLiteral("14"); // list font size
        recs[4] = QStringLiteral("28"); // text font size
        recs[5] = font;
        recs[6] = style;
        recs[44] = QStringLiteral(" 1");
        recs[45] = QStringLiteral("First");
        recs << QStringLiteral("Second");
        const QString path = tempFile(QStringLiteral("styled.tvp"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const EncodedProject encoded = encodeProject(recs);
            QVERIFY(encoded.ok);
            f.write(encoded.bytes);
        }
        clickTab(tab);
        click(QStringLiteral("vsecmdBold")); // bold on before the Open
        files().answers = {path};
        click(QStringLiteral("sscmdOpen"));
        expectSaveQuestion(); // about the bold, answered No

        auto *sample = control<QLineEdit>(QStringLiteral("txtStringCenter"));
        QCOMPARE(sample->font().family(), font);
        QCOMPARE(sample->font().pointSize(), 28);
        QCOMPARE(sample->font().bold(), bold);
        QCOMPARE(sample->font().italic(), italic);
        QVERIFY(sample->height() >= QFontMetrics(sample->font()).height());
        auto *pane = control<QWidget>(QStringLiteral("pStringContainer"));
        QCOMPARE(sample->y(), (pane->height() - sample->height()) / 2);
        QCOMPARE(control<QComboBox>(QStringLiteral("cmbFontsize"))->currentText(), sizeBox);
        QCOMPARE(control<QComboBox>(QStringLiteral("cmbFontName"))->currentText(), font);
        QCOMPARE(control<PictureButton>(QStringLiteral("vsecmdBold"))->bevelWidth(), bold ? 5 : 2);
        QCOMPARE(control<PictureButton>(QStringLiteral("vsecmdItalic"))->bevelWidth(), italic ? 5 : 2);
        QCOMPARE(m_form->boldState() == 1, bold);
        QCOMPARE(m_form->italicState() == 1, italic);
        const SettingsRecord r = m_form->snapshot();
        QCOMPARE(r.listFontName, font);
        QCOMPARE(r.list.lastLine(), 1);
        QCOMPARE(r.list.line(0).fontSize, 14);
        QCOMPARE(r.list.line(1).fontSize, 14);
        QCOMPARE(r.list.line(1).text, QStringLiteral("Second"));
        QCOMPARE(GetStyleType(r), QLatin1String(bold && italic ? "bold+italic" : bold ? "bold" : italic ? "italic" : "normal"));
    }

    // Cancelled dialogs write and change nothing.
    void cancelChangesNothing()
    {
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("Keep me"));
        files().answers = {QString()};
        click(QStringLiteral("sscmdSave"));
        QCOMPARE(QDir(tempFolder()).entryList(QDir::Files), QStringList());
        files().answers = {QString()};
        click(QStringLiteral("sscmdOpen"));
        QCOMPARE(m_form->snapshot().stringCenterText, QStringLiteral("Keep me"));
        expectSaveQuestion(); // answered No; then the dialog was cancelled
        QCOMPARE(files().calls.size(), 2);
    }

    // Open of a damaged or missing file: a message, nothing changes.
    void openFailureChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << QByteArray() << "File not found";
        QByteArray longRecord(128, '\0');
        longRecord[0] = char(200); // a byte count no record can hold
        QTest::newRow("byte count over 126") << longRecord << "";
        QByteArray cut(5 * 128 + 3, '\0');
        cut[5 * 128] = 40; // record 6 says 40 bytes, the file ends after 1
        QTest::newRow("record cut off") << cut << "";
    }
    void openFailureChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        clickTab(kMarquee);
        for (int i = 0; i < 3; ++i) {
            retype(QStringLiteral("txtMarquee"), QStringLiteral("Row %1").arg(i));
            click(QStringLiteral("sscmdAddMarquee"));
        }
        retype(QStringLiteral("txtHorizMarquee"), QStringLiteral("12"));
        pressEnter();
        const SettingsRecord before = m_form->snapshot();

        const QString path = tempFile(QStringLiteral("damaged.tvp"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        files().answers = {path};
        click(QStringLiteral("sscmdOpen"));
        // The question about the changes (answered No), then the file's message.
        QCOMPARE(m_doubles->messages->count(), 2);
        QCOMPARE(m_doubles->messages->messages.first().text, QStringLiteral("Save changes to the project?"));
        const RecordedMessage m = m_doubles->messages->last();
        if (!text.isEmpty())
            QCOMPARE(m.text, text);
        QVERIFY(!m.text.isEmpty());
        QCOMPARE(m.title, QStringLiteral("Tarvo 1.4"));
        QCOMPARE(m.buttons, MsgButtons::Ok);

        const SettingsRecord after = m_form->snapshot();
        QCOMPARE(after.fieldText, before.fieldText);
        QCOMPARE(after.list.lastLine(), before.list.lastLine());
        for (int i = 0; i <= before.list.lastLine(); ++i)
            QCOMPARE(after.list.line(i).text, before.list.line(i).text);
        QCOMPARE(after.stringCenterText, before.stringCenterText);
        QCOMPARE(after.sliderValue, before.sliderValue);
    }

    // A file that cannot be written is reported, never a silent success.
    void saveFailureIsReported()
    {
        const QString path = tempFile(QStringLiteral("no such folder/p.tvp"));
        files().answers = {path};
        click(QStringLiteral("sscmdSave"));
        QCOMPARE(m_doubles->messages->count(), 1);
        QVERIFY(!m_doubles->messages->last().text.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // New on a list tab and on a single-text tab: the size box shows the size
    // of the tab's kind; the two remembered sizes are 10 and 20. The focus goes
    // to the Curtain entry box when that box is shown.
    void newOnTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("sizeBox");
        QTest::addColumn<bool>("curtainFocused");
        QTest::newRow("Curtain") << kCurtain << "10" << true;
        QTest::newRow("Marquee") << kMarquee << "10" << false;
        QTest::newRow("Ricochet") << kRicochet << "20" << false;
    }
    void newOnTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, sizeBox);
        QFETCH(bool, curtainFocused);
        clickTab(tab);
        auto *curtain = control<QLineEdit>(QStringLiteral("txtCurtain"));
        if (tab == kCurtain || tab == kMarquee)
            retype(QLatin1String(tab == kCurtain ? "txtCurtain" : "txtMarquee"), QStringLiteral("entry"));
        auto *size = control<QComboBox>(QStringLiteral("cmbFontsize"));
        size->setFocus();
        size->lineEdit()->selectAll();
        QTest::keyClicks(size, QStringLiteral("14"));
        pressEnter();
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("old"));
        click(QStringLiteral("sscmdNew"));
        QCOMPARE(size->currentText(), sizeBox);
        QCOMPARE(QApplication::focusWidget() == curtain, curtainFocused);
        QCOMPARE(curtain->text(), QString());
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtMarquee"))->text(), QString());
        QCOMPARE(m_form->listFontSize(), QStringLiteral("10"));
        QCOMPARE(m_form->textFontSize(), QStringLiteral("20"));
        QCOMPARE(m_form->currentTab(), tab);
        const SettingsRecord r = m_form->snapshot();
        QCOMPARE(r.stringCenterText, QString());
        QCOMPARE(r.textColor, 0u);
        QCOMPARE(r.backgroundColor, 0xFFFFFFu);
        QCOMPARE(r.fontNameBox, QStringLiteral("Times New Roman"));
        expectSaveQuestion(); // about the typed text, answered No
        QVERIFY(files().calls.isEmpty());
    }

private:
    FileDialogDouble &files() { return *m_doubles->files; }
};

QTEST_MAIN(TestProjectCommands)
#include "tst_project_commands.moc"
