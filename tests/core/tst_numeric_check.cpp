/*
 * Checks the number helpers used for typed input and stored text: isNumeric and ValidNumericInput
 * on user text, the range message, conversions between numbers and text, and half-even rounding.
 * It then checks selectTab, which writes a SettingsRecord's size fields and reports what the
 * chosen tab shows. Qt Test runs each slot once per row of the _data slot with the same name.
 */
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"

#include <QtTest>

using namespace tarvo;

class TestNumericCheck : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("valid");
        // ValidNumericInput accepts only whole numbers within min and max, both included; text
        // that isNumeric accepts can still fail it, as 5.0, 5. and out-of-range values do.
        QTest::newRow("upper bound") << "100" << 0 << 100 << true << true;
        QTest::newRow("above") << "101" << 0 << 100 << true << false;
        QTest::newRow("below") << "-1" << 0 << 100 << true << false;
        QTest::newRow("5.0 refused") << "5.0" << 0 << 100 << true << false;
        QTest::newRow("5. refused") << "5." << 0 << 100 << true << false;
        // Blanks around the number and a leading plus sign are accepted.
        QTest::newRow("leading blank") << " 5" << 0 << 100 << true << true;
        QTest::newRow("blanks around") << " 7 " << 0 << 100 << true << true;
        QTest::newRow("plus sign") << "+5" << 0 << 100 << true << true;
        // Empty or blank-only text is not numeric at all.
        QTest::newRow("empty") << "" << 0 << 100 << false << false;
        QTest::newRow("blanks only") << "   " << 0 << 100 << false << false;
        QTest::newRow("letters after") << "12a" << 0 << 100 << false << false;
        QTest::newRow("word") << "ten" << 0 << 100 << false << false;
        QTest::newRow("sign only") << "-" << 0 << 100 << false << false;
        QTest::newRow("blank inside") << "1 2" << 0 << 100 << false << false;
        // With min 1, a 0 fails.
        QTest::newRow("zero focal size on Enter") << "0" << 1 << 100 << true << false;
        QTest::newRow("9000") << "9000" << 1 << 9000 << true << true;
        QTest::newRow("9001") << "9001" << 1 << 9000 << true << false;
        // A 20-digit value still counts as numeric and fails only the range check.
        QTest::newRow("huge") << "99999999999999999999" << 0 << 9000 << true << false;
    }
    void check()
    {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, numeric);
        QFETCH(bool, valid);
        QCOMPARE(isNumeric(text), numeric);
        QCOMPARE(ValidNumericInput(text, min, max), valid);
    }

    void values()
    {
        double v = 0;
        // The optional second argument receives the value, and a fraction may begin with the
        // point.
        QVERIFY(isNumeric(" 7 ", &v));
        QCOMPARE(v, 7.0);
        QVERIFY(isNumeric("-3", &v));
        QCOMPARE(v, -3.0);
        QVERIFY(isNumeric(".5", &v));
        QCOMPARE(v, 0.5);
        // isinteger accepts empty text but rejects more than one point.
        QVERIFY(isinteger(""));
        QVERIFY(!isinteger("1.2.3"));
    }

    void messages()
    {
        // The expected texts keep two blanks before the upper bound and end with CR LF; a third
        // argument replaces the opening words.
        QCOMPARE(rangeMessage(0, 100), QString("Enter a Number between 0 and  100\r\n"));
        QCOMPARE(rangeMessage(1, 9000), QString("Enter a Number between 1 and  9000\r\n"));
        QCOMPARE(rangeMessage(6, 200, "Enter a Fontsize between"),
                 QString("Enter a Fontsize between 6 and  200\r\n"));
    }

    void conversions_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("signedText");
        // Fractions lose their leading zero, and signedNumberText puts a blank where the minus
        // would stand for values that are not negative.
        QTest::newRow("zero") << 0.0 << "0" << " 0";
        QTest::newRow("white") << 16777215.0 << "16777215" << " 16777215";
        QTest::newRow("negative") << -3.0 << "-3" << "-3";
        QTest::newRow("fraction") << 0.5 << ".5" << " .5";
        QTest::newRow("negative fraction") << -0.25 << "-.25" << "-.25";
    }
    void conversions()
    {
        QFETCH(double, n);
        QFETCH(QString, plain);
        QFETCH(QString, signedText);
        QCOMPARE(plainNumberText(n), plain);
        QCOMPARE(signedNumberText(n), signedText);
    }

    void leading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // leadingNumber reads the number at the start of the text, past a leading blank, ignores
        // what follows and gives 0 when no digits come first.
        QTest::newRow("signed record") << " 25" << 25.0;
        QTest::newRow("negative") << "-7" << -7.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("decimal") << " 2.5x" << 2.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("sign only") << " -" << 0.0;
    }
    void leading()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(leadingNumber(text), value);
    }

    void rounding()
    {
        // Ties go to the even neighbour, below zero as well; other values round to the nearest.
        QCOMPARE(roundHalfEven(2.5), 2.0);
        QCOMPARE(roundHalfEven(3.5), 4.0);
        QCOMPARE(roundHalfEven(-2.5), -2.0);
        QCOMPARE(roundHalfEven(2.6), 3.0);
    }

    // Selecting a tab puts the remembered size of its kind into the size box.
    void tabSelection()
    {
        SettingsRecord r;
        r.textFontSize = "36";
        // Tab 6 shows the list, has no frame caption and uses help topic 105; its size box reads
        // 10 and the sample 20, neither taken from textFontSize.
        auto shown = selectTab(r, 6); // Curtain
        QVERIFY(shown.listShown);
        QCOMPARE(shown.frameCaption, QString());
        QCOMPARE(shown.helpTopic, 105);
        QCOMPARE(r.fontSizeBox, QString("10"));
        QCOMPARE(r.sampleFontSize, 20);
        // Tab 0 copies textFontSize into both the box and the sample.
        shown = selectTab(r, 0); // Ricochet
        QVERIFY(!shown.listShown);
        QCOMPARE(shown.frameCaption, QString("Enter Text"));
        QCOMPARE(shown.helpTopic, 100);
        QCOMPARE(r.fontSizeBox, QString("36"));
        QCOMPARE(r.sampleFontSize, 36);
        r.textFontSize = "";
        // Tab 2 also takes textFontSize, which is empty here.
        selectTab(r, 2);
        QCOMPARE(r.fontSizeBox, QString(""));
        QCOMPARE(r.sampleFontSize, 36); // an empty size leaves the sample as it was
        // An unknown tab index gives help topic 2.
        QCOMPARE(selectTab(r, 99).helpTopic, 2);
    }
};

// Runs the slots under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestNumericCheck)
#include "tst_numeric_check.moc"
