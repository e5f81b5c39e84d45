// Window geometry: the twips rule and where a centred window's frame goes.
#include "gui/widgets/window_geometry.h"

#include <QFontMetrics>
#include <QtTest>

using namespace tarvo;

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void centredFrame_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");

        // No frame: the window itself is centred.
        QTest::newRow("no frame") << QSize(400, 300) << QMargins() << QRect(0, 0, 1024, 768) << QPoint(312, 234);
        // A 24-pixel title bar and 1-pixel borders: the frame (402 x 325) is centred,
        // so the window sits 12 pixels higher than it would alone.
        QTest::newRow("title bar") << QSize(400, 300) << QMargins(1, 24, 1, 1) << QRect(0, 0, 1024, 768)
                                   << QPoint(311, 221);
        // A screen that does not start at the origin.
        QTest::newRow("second screen") << QSize(400, 300) << QMargins(4, 30, 4, 4) << QRect(1920, 100, 1280, 1024)
                                       << QPoint(1920 + 436, 100 + 345);
        // A window larger than the screen keeps its frame centred (negative offset).
        QTest::newRow("larger than screen") << QSize(1200, 900) << QMargins(0, 20, 0, 0) << QRect(0, 0, 800, 600)
                                            << QPoint(-200, -160);
    }

    void centredFrame()
    {
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        const QPoint topLeft = centredFramePosition(client, frame, area);
        QCOMPARE(topLeft, expected);
        // The frame's middle is the area's middle (to the pixel, odd sizes round down).
        const QRect frameRect(topLeft, client.grownBy(frame));
        QVERIFY(qAbs(frameRect.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frameRect.center().y() - area.center().y()) <= 1);
    }

    void twipsRoundToNearestPixel_data()
    {
        QTest::addColumn<int>("twipsValue");
        QTest::addColumn<int>("pixels");
        QTest::newRow("exact") << 3000 << 200;
        QTest::newRow("rounds down") << 7 << 0;
        QTest::newRow("rounds up") << 8 << 1;
        QTest::newRow("negative") << -22 << -1;
    }

    void twipsRoundToNearestPixel()
    {
        QFETCH(int, twipsValue);
        QFETCH(int, pixels);
        QCOMPARE(px(twipsValue), pixels);
    }

    // The fitted size is the one a quarter point at a time from the font's
    // own size would reach: the largest at which the text fits.
    void fittedFontIsTheLargestThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("shortBy"); // pixels less room than the text takes at its size
        QTest::newRow("fits") << "Hopscotch" << 8.0 << true << 0;
        QTest::newRow("a pixel short") << "Hopscotch" << 8.0 << true << 1;
        QTest::newRow("a third short") << "Background Color" << 8.25 << true << 30;
        QTest::newRow("half short") << "Applet Size" << 10.0 << false << 40;
        QTest::newRow("no room") << "Text Color" << 8.25 << true << 1000;
    }

    void fittedFontIsTheLargestThatFits()
    {
        QFETCH(QString, text);
        QFETCH(qreal, size);
        QFETCH(bool, bold);
        QFETCH(int, shortBy);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(size);
        font.setBold(bold);
        const int room = QFontMetrics(font).horizontalAdvance(text) - shortBy;
        QFont stepped = font;
        while (QFontMetrics(stepped).horizontalAdvance(text) > room && stepped.pointSizeF() > 6)
            stepped.setPointSizeF(stepped.pointSizeF() - 0.25);
        const QFont fitted = fittedFont(font, text, room);
        QCOMPARE(fitted.pointSizeF(), std::max(6.0, stepped.pointSizeF()));
        QCOMPARE(fitted.bold(), bold);
        QCOMPARE(fitted.family(), font.family());
        if (fitted.pointSizeF() > 6)
            QVERIFY(QFontMetrics(fitted).horizontalAdvance(text) <= room);
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
