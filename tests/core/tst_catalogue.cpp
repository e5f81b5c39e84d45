/*
 * Checks the effect catalogue and the start-up settings record. effectIndex finds an effect only
 * by its exact caption. speedDisplayText turns a slider position into the speed box's text for
 * that catalogue entry. A fresh SettingsRecord starts on the Zoom tab with its fields and speed
 * displays already filled. Each speed row looks its effect up by caption first, so a caption
 * missing from the catalogue fails the QVERIFY before any text is compared.
 */
#include "core/effect_catalogue.h"
#include "core/settings_record.h"

#include <QtTest>

using namespace tarvo;

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void speedDisplays_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("display");
        // The rows fit display = (50 − slider) × factor. With factor 20, slider 0 gives 50 × 20 =
        // 1000 and slider 25 gives 25 × 20 = 500. Wanderer's rows fit factor 10 and Serpent's fit
        // factor 1.
        QTest::newRow("factor 20 left") << "Ricochet" << 0 << "1000";
        QTest::newRow("factor 20 start") << "Zoom" << 25 << "500";
        QTest::newRow("factor 20 right") << "Morph" << 50 << "0";
        QTest::newRow("Wanderer left") << "Wanderer" << 0 << "500";
        QTest::newRow("Wanderer start") << "Wanderer" << 25 << "250";
        QTest::newRow("Serpent left") << "Serpent" << 0 << "50";
        QTest::newRow("Serpent start") << "Serpent" << 25 << "25";
        QTest::newRow("Serpent right") << "Serpent" << 50 << "0";
    }
    void speedDisplays()
    {
        QFETCH(QString, caption);
        QFETCH(int, slider);
        QFETCH(QString, display);
        int i = effectIndex(caption);
        QVERIFY(i >= 0);
        QCOMPARE(speedDisplayText(effects()[i], slider), display);
    }
    void captionsAreExact()
    {
        QCOMPARE(effectIndex("Zoom"), 2);
        // Neither another case nor a trailing blank is matched, so a caption has to be written
        // exactly as the catalogue holds it.
        QCOMPARE(effectIndex("zoom"), -1);
        QCOMPARE(effectIndex("Zoom "), -1);
    }
    void startupRecord()
    {
        SettingsRecord r;
        QCOMPARE(r.currentCaption(), QString("Zoom"));
        QCOMPARE(r.fieldByName("txtFocalSizeZoom"), QString("10"));
        QCOMPARE(r.fieldByName("txtJumpHeightUndulate"), QString("21"));
        // speedDisplay is indexed by the effect's position in the catalogue, which is why its
        // index comes from effectIndex.
        QCOMPARE(r.speedDisplay[effectIndex("Wanderer")], QString("250"));
        QCOMPARE(r.appletText[0], QString("600"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
