// How the applet's picture fits pictures of another size: the scale and the
// place of a fit (whole, letterboxed) and of a fill (covering, cropped), the
// sizes offered, and a size typed as WxH.
#include "core/output_fit.h"

#include <QtTest>

using namespace tarvo;

class TestOutputFit : public QObject {
    Q_OBJECT
private slots:
    void scaleAndOffset_data();
    void scaleAndOffset();
    void presets();
    void parsesSizes_data();
    void parsesSizes();
};

// Each row gives the applet size, the output size and fit or fill, then the expected scale, the
// top-left point of the scaled applet on the output, and whether nothing changes. A fit takes the
// smaller of the width and height ratios and a fill the larger; the offset then centres the scaled
// applet. For example, 400x400 into 1920x1080 fits at min(4.8, 2.7) = 2.7, which gives 1080x1080
// placed at x = (1920 - 1080) / 2 = 420.
void TestOutputFit::scaleAndOffset_data()
{
    QTest::addColumn<QSize>("applet");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("identity");
    QTest::newRow("same size") << QSize(600, 100) << QSize(600, 100) << false << 1.0 << QPointF(0, 0) << true;
    QTest::newRow("same size, fill") << QSize(600, 100) << QSize(600, 100) << true << 1.0 << QPointF(0, 0) << true;
    QTest::newRow("twice") << QSize(600, 100) << QSize(1200, 200) << false << 2.0 << QPointF(0, 0) << false;
    // Wide into tall: the width decides, bands above and below.
    QTest::newRow("portrait fit") << QSize(600, 100) << QSize(1080, 1920) << false << 1.8 << QPointF(0, 870) << false;
    // Filled: the height decides, the sides cut off.
    QTest::newRow("portrait fill") << QSize(600, 100) << QSize(1080, 1920) << true << 19.2 << QPointF(-5220, 0)
                                   << false;
    QTest::newRow("square fit") << QSize(400, 400) << QSize(1920, 1080) << false << 2.7 << QPointF(420, 0) << false;
    // When filled, the square takes the larger ratio 4.8 and becomes 1920x1920, so y = (1080 -
    // 1920) / 2 = -420 cuts off the top and bottom.
    QTest::newRow("square fill") << QSize(400, 400) << QSize(1920, 1080) << true << 4.8 << QPointF(0, -420) << false;
    // A fit can shrink: min(400/800, 400/200) = 0.5 gives 400x100, placed at y = (400 - 100) / 2 =
    // 150.
    QTest::newRow("smaller") << QSize(800, 200) << QSize(400, 400) << false << 0.5 << QPointF(0, 150) << false;
    // An empty applet has no ratio, so the row expects scale 1 and the offset at the output's
    // centre.
    QTest::newRow("empty applet") << QSize(0, 0) << QSize(100, 100) << false << 1.0 << QPointF(50, 50) << false;
}

void TestOutputFit::scaleAndOffset()
{
    QFETCH(QSize, applet);
    QFETCH(QSize, output);
    QFETCH(bool, fill);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    QFETCH(bool, identity);
    const OutputFit fit{applet, output, fill};
    // The tolerances absorb rounding in ratios such as 1080/600, and each failure message prints
    // the value actually computed.
    QVERIFY2(qAbs(fit.scale() - scale) < 1e-9, qPrintable(QString::number(fit.scale())));
    QVERIFY2(qAbs(fit.offset().x() - offset.x()) < 1e-6 && qAbs(fit.offset().y() - offset.y()) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(fit.offset().x()).arg(fit.offset().y())));
    QCOMPARE(fit.isIdentity(), identity);
    // An empty applet is left out of the placement checks, because its scaled rectangle has no
    // size.
    if (!applet.isEmpty()) {
        // The scaled applet lies centred on the output, covering it when filled.
        const QRectF placed(fit.offset(), QSizeF(applet) * fit.scale());
        QVERIFY(qAbs(placed.center().x() - output.width() / 2.0) < 1e-6);
        QVERIFY(qAbs(placed.center().y() - output.height() / 2.0) < 1e-6);
        const QRectF whole(QPointF(0, 0), QSizeF(output));
        // Each containment check widens the outer rectangle by 1e-6, so an edge that meets the
        // output's edge exactly, as the full side of a fit or a fill does, still counts as inside.
        if (fill)
            QVERIFY(placed.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(whole));
        else
            QVERIFY(whole.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(placed));
    }
}

void TestOutputFit::presets()
{
    int count = 0;
    // outputPresets returns the table and writes its length through the pointer; the checks below
    // hold the order as well as the count.
    const OutputPreset *presets = outputPresets(&count);
    QCOMPARE(count, 4);
    QVERIFY(presets[0].size.isEmpty()); // the applet's own
    QCOMPARE(presets[1].size, QSize(1080, 1080));
    QCOMPARE(presets[2].size, QSize(1920, 1080));
    QCOMPARE(presets[3].size, QSize(1080, 1920));
}

void TestOutputFit::parsesSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size");
    QTest::newRow("x") << "1080x1920" << true << QSize(1080, 1920);
    QTest::newRow("X and blanks") << " 1920 X 1080 " << true << QSize(1920, 1080);
    QTest::newRow("times sign") << QStringLiteral("640\u00D7480") << true << QSize(640, 480);
    QTest::newRow("zero") << "0x10" << true << QSize(0, 10); // parsed; the export refuses it with its limits
    // The refused rows cover a single number, a sign, a decimal point, letters, nothing at all and
    // a third part.
    QTest::newRow("one number") << "1080" << false << QSize();
    QTest::newRow("negative") << "-5x10" << false << QSize();
    QTest::newRow("fraction") << "10.5x10" << false << QSize();
    QTest::newRow("words") << "wide" << false << QSize();
    QTest::newRow("empty") << "" << false << QSize();
    QTest::newRow("three") << "1x2x3" << false << QSize();
}

void TestOutputFit::parsesSizes()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    // got starts at the impossible -7x-7, so a refused text is seen to leave it untouched and an
    // accepted one to overwrite it.
    QSize got(-7, -7);
    QCOMPARE(parseOutputSize(text, &got), ok);
    QCOMPARE(got, ok ? size : QSize(-7, -7));
}

QTEST_MAIN(TestOutputFit)
#include "tst_output_fit.moc"
