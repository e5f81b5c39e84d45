// The live preview on a screen scaled by 2 (QT_SCALE_FACTOR=2, set before the
// program's application starts): its picture has twice the applet's pixels
// each way and says so by its device pixel ratio, while the export keeps the
// applet's own pixel size.
#include "window_test.h"

#include "format/app_settings.h"
#include "generator/effect_scene.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/live_preview/live_preview.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestLivePreviewScale : public MainWindowTest {
    Q_OBJECT

private slots:
    // Runs the shared set-up first, then points the settings at a file from tempFile, so that
    // settings written during a test go there rather than to a shared file.
    void init()
    {
        MainWindowTest::init();
        appSettings().iniFile = tempFile(QStringLiteral("tarvo.ini"));
    }

    // Two applet sizes. For 120 x 30 the picture must be 240 x 60, and the block sampling below
    // then checks 120 x 30 = 3600 blocks.
    void pictureHasTheScreensPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("120 x 30") << 120 << 30;
        QTest::newRow("250 x 80") << 250 << 80;
    }

    void pictureHasTheScreensPixels()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // Fails at once if QT_SCALE_FACTOR did not take effect, because every size compared below
        // assumes a ratio of 2.
        QCOMPARE(m_form->devicePixelRatioF(), 2.0);
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        retype(dialog, "txtappletwidth", QString::number(width));
        retype(dialog, "txtappletHeight", QString::number(height));
        MainForm *form = m_form;
        // The preview builds its scene from the form's snapshot, so the width and height typed
        // into the dialog reach it. The form pointer is captured by value.
        LivePreview live([form] { return sceneOf(form->snapshot()); });
        live.show();
        // Waits until the window is on a screen, so that it knows its device pixel ratio before a
        // frame is drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&live));
        live.showFrame();
        QCOMPARE(live.picture().size(), QSize(2 * width, 2 * height));
        QCOMPARE(live.picture().devicePixelRatio(), 2.0);
        // The label keeps the applet's logical size; only the picture's own pixels are doubled.
        QCOMPARE(live.findChild<QWidget *>(QStringLiteral("picLive"))->size(), QSize(width, height));
        // Drawn at that density: the same moment drawn at 1x and doubled has
        // only 2 x 2 blocks of one colour; this one has letters' edges inside them.
        const QImage image = live.picture().convertToFormat(QImage::Format_RGB32);
        // Counts the 2 x 2 blocks, stepping by 2 from the top left, whose four pixels are not all
        // one colour. An odd last row or column is never sampled.
        int split = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                const QRgb c = image.pixel(x, y);
                split += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
            }
        QVERIFY2(split > 10, qPrintable(QString::number(split)));
    }

    void exportKeepsTheAppletsSize()
    {
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        retype(dialog, "txtappletwidth", "200");
        retype(dialog, "txtappletHeight", "60");
        MainForm *form = m_form;
        LivePreview live([form] { return sceneOf(form->snapshot()); });
        live.show();
        QVERIFY(QTest::qWaitForWindowExposed(&live));
        const QString path = tempFile(QStringLiteral("scaled.gif"));
        // Queued as the path the file double answers when the export asks where to save.
        m_doubles->files->answers << path;
        bool driven = false;
        // A zero-delay timer fires only when events are processed, so it runs inside the click on
        // cmdExport while frmExport is shown. If it never finds that window, driven stays false
        // and the check after the click fails.
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = shownWindow(QStringLiteral("frmExport"))) {
                retype(w, "txtSeconds", "0.2");
                click(w, "sscmdExport");
                click(w, "sscmdCancel");
                driven = true;
            }
        });
        click(&live, "cmdExport");
        QVERIFY(driven);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(10);
        QCOMPARE(head.left(6), QByteArray("GIF89a"));
        // In a GIF header, bytes 6 to 9 hold the logical screen width and height as little-endian
        // 16-bit values, so a width of 200 is stored as C8 00.
        QCOMPARE(quint8(head[6]) | quint8(head[7]) << 8, 200);
        QCOMPARE(quint8(head[8]) | quint8(head[9]) << 8, 60);
    }
};

int main(int argc, char **argv)
{
    // Qt reads QT_SCALE_FACTOR when QApplication is constructed, so the variable is set first.
    // That is why main is written out here instead of coming from QTEST_MAIN.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestLivePreviewScale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_preview_scale.moc"
