// A request turned into its plan: the format, the frames and their moments
// (fitted to a known loop or taken as asked), the pictures' size (the
// applet's, a size of its own, N times the applet's pixels, an MP4's even
// sides), the encoder's layout and options, what the estimate and the WebP
// budget weigh, and every problem said before a frame is drawn. Then an
// export read back at the plan's size, drawn by a source that draws at any
// size.
#include "export/animation_export.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>

using namespace tarvo;

namespace {

ExportRequest requestOf(const QString &name, QSize size, double seconds, int fps)
{
    return ExportRequest(name, size, seconds, fps);
}

} // namespace

class TestExportPlan : public QObject {
    Q_OBJECT
private slots:
    void formatsSizesAndFrames_data();
    void formatsSizesAndFrames();
    void loopKnownFitsTheLength();
    void problems_data();
    void problems();
    void optionsAndBudget();
    void targetProblemPlanned();
    void exportedAtThePlansSize_data();
    void exportedAtThePlansSize();
};

void TestExportPlan::formatsSizesAndFrames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("scaleOfFit");
    QTest::addColumn<bool>("webpLayout");
    const QSize applet(600, 100);
    QTest::newRow("gif, applet's size") << "a.gif" << QSize() << 0 << false << int(ExportFormat::Gif) << applet << applet
                                        << 1.0 << false;
    QTest::newRow("webp, portrait") << "a.webp" << QSize(1080, 1920) << 0 << false << int(ExportFormat::WebP)
                                    << QSize(1080, 1920) << QSize(1080, 1920) << 1.8 << true;
    QTest::newRow("apng, square filled") << "a.apng" << QSize(1080, 1080) << 0 << true << int(ExportFormat::Apng)
                                         << QSize(1080, 1080) << QSize(1080, 1080) << 10.8 << false;
    QTest::newRow("png, scale 3") << "a.PNG" << QSize() << 3 << false << int(ExportFormat::Apng) << QSize(1800, 300)
                                  << QSize(1800, 300) << 3.0 << false;
    QTest::newRow("mp4, odd size padded") << "a.mp4" << QSize(101, 51) << 0 << false << int(ExportFormat::Mp4)
                                          << QSize(101, 51) << QSize(102, 52) << 101.0 / 600 << false;
    QTest::newRow("webm, landscape") << "a.webm" << QSize(1920, 1080) << 0 << false << int(ExportFormat::WebM)
                                     << QSize(1920, 1080) << QSize(1920, 1080) << 3.2 << false;
}

void TestExportPlan::formatsSizesAndFrames()
{
    QFETCH(QString, name);
    QFETCH(QSize, output);
    QFETCH(int, scale);
    QFETCH(bool, fill);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QSize, picture);
    QFETCH(double, scaleOfFit);
    QFETCH(bool, webpLayout);
    ExportRequest request = requestOf(name, QSize(600, 100), 2, 25);
    request.outputSize = output;
    request.scale = scale;
    request.fill = fill;
    const ExportPlan plan = planExport(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QCOMPARE(int(plan.format), format);
    QVERIFY(plan.formatInfo && int(plan.formatInfo->format) == format);
    QCOMPARE(plan.size, size);
    QCOMPARE(plan.pictureSize, picture);
    QCOMPARE(plan.sizeNote.isEmpty(), picture == size);
    QCOMPARE(plan.fit.applet, QSize(600, 100));
    QCOMPARE(plan.fit.output, size);
    QCOMPARE(plan.fit.fill, fill);
    QVERIFY2(qAbs(plan.fit.scale() - scaleOfFit) < 1e-9, qPrintable(QString::number(plan.fit.scale())));
    QCOMPARE(plan.frameLayout, webpLayout ? QImage::Format_RGBX8888 : QImage::Format_RGB32);
    QCOMPARE(plan.frameBytes, qint64(size.width()) * size.height() * 4);
    // Two seconds at 25 a second, the loop not known: as asked, at i / fps.
    QCOMPARE(plan.frames, 50);
    QVERIFY(!plan.loopKnown);
    QCOMPARE(plan.frameMs(10), 400.0);
    QCOMPARE(plan.frameStart(3, 100), 12);
    QCOMPARE(plan.seconds(), 2.0);
}

// A known loop decides the frames: one loop by default, whole loops for a
// length; the frames are then drawn at the loop plan's moments.
void TestExportPlan::loopKnownFitsTheLength()
{
    ExportRequest request = requestOf(QStringLiteral("a.gif"), QSize(200, 50), 0, 25);
    request.loop = LoopShape{2410, 0, 0};
    ExportPlan plan = planExport(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QVERIFY(plan.loopKnown);
    QCOMPARE(plan.loop.loops, 1);
    QCOMPARE(plan.frames, 60);
    QCOMPARE(plan.frames, plan.loop.frames);
    request.seconds = 7;
    plan = planExport(request);
    QCOMPARE(plan.loop.loops, 3);
    QCOMPARE(plan.frames, plan.loop.frames);
    // Three loops of 2410 ms, to within half a frame of 40 ms.
    QVERIFY2(qAbs(plan.frames * 40.0 - 3 * 2410) <= 20, qPrintable(QString::number(plan.frames)));
    // Without the loop, 0 seconds is no length at all.
    request.loop = LoopShape{};
    request.seconds = 0;
    QVERIFY(!planExport(request).problem.isEmpty());
}

void TestExportPlan::problems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("applet");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("fps");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("problem");
    const QSize a(600, 100);
    QTest::newRow("no format") << "a.bmp" << a << QSize() << 0 << 25 << 1.0 << "none of these";
    QTest::newRow("applet too wide") << "a.gif" << QSize(5000, 10) << QSize() << 0 << 25 << 1.0
                                     << "between 1 x 1 and 4096 x 4096 pixels; it is 5000 x 10.";
    QTest::newRow("output too tall") << "a.gif" << a << QSize(100, 4097) << 0 << 25 << 1.0
                                     << "between 1 x 1 and 4096 x 4096 pixels; it is 100 x 4097.";
    QTest::newRow("output empty") << "a.gif" << a << QSize(0, 100) << 0 << 25 << 1.0
                                  << "between 1 x 1 and 4096 x 4096 pixels; it is 0 x 100.";
    QTest::newRow("scale beyond the pixels") << "a.mp4" << QSize(2000, 100) << QSize() << 3 << 25 << 1.0
                                             << "it is 6000 x 300.";
    QTest::newRow("scale 5") << "a.gif" << a << QSize() << 5 << 25 << 1.0 << "The scale must be a whole number from 1 to 4.";
    QTest::newRow("scale negative") << "a.gif" << a << QSize() << -1 << 25 << 1.0 << "from 1 to 4";
    QTest::newRow("size and scale") << "a.gif" << a << QSize(100, 100) << 2 << 25 << 1.0 << "choose one";
    QTest::newRow("gif at 60") << "a.gif" << a << QSize(1080, 1920) << 0 << 60 << 1.0 << "at most 50 frames per second";
    QTest::newRow("fps 101") << "a.webm" << a << QSize(1080, 1920) << 0 << 101 << 1.0 << "between 1 and 100";
    QTest::newRow("too long") << "a.mp4" << a << QSize(1080, 1920) << 0 << 60 << 601.0 << "at most 600 seconds";
    QTest::newRow("shorter than a frame") << "a.mp4" << a << QSize() << 0 << 10 << 0.01 << "shorter than one frame";
    // What works today keeps working at the new sizes.
    QTest::newRow("webp at 60, portrait") << "a.webp" << a << QSize(1080, 1920) << 0 << 60 << 10.0 << "";
    QTest::newRow("apng at 60, scale 4") << "a.png" << a << QSize() << 4 << 60 << 10.0 << "";
    QTest::newRow("mp4 at 60, landscape") << "a.mp4" << a << QSize(1920, 1080) << 0 << 60 << 10.0 << "";
    QTest::newRow("webm at 60, square") << "a.webm" << a << QSize(1080, 1080) << 0 << 60 << 10.0 << "";
    QTest::newRow("gif at 50, portrait") << "a.gif" << a << QSize(1080, 1920) << 0 << 50 << 10.0 << "";
}

void TestExportPlan::problems()
{
    QFETCH(QString, name);
    QFETCH(QSize, applet);
    QFETCH(QSize, output);
    QFETCH(int, scale);
    QFETCH(int, fps);
    QFETCH(double, seconds);
    QFETCH(QString, problem);
    ExportRequest request = requestOf(name, applet, seconds, fps);
    request.outputSize = output;
    request.scale = scale;
    const ExportPlan plan = planExport(request);
    if (problem.isEmpty()) {
        QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    } else {
        QVERIFY2(plan.problem.contains(problem), qPrintable(plan.problem));
    }
    QCOMPARE(exportRequestProblem(request), plan.problem);
}

void TestExportPlan::optionsAndBudget()
{
    ExportRequest request = requestOf(QStringLiteral("a.webp"), QSize(600, 100), 10, 60);
    request.quality = 40;
    request.transparent = true;
    request.matte = QColor(10, 20, 30);
    ExportPlan plan = planExport(request);
    QCOMPARE(plan.webp.quality, 40);
    QVERIFY(!plan.webp.lossless);
    QVERIFY(plan.transparent);
    QCOMPARE(plan.matte, QColor(10, 20, 30));
    QCOMPARE(plan.frames, 600);
    // 600 small frames: not large, and a WebP of them fits its budget whatever they hold.
    QVERIFY(!plan.large);
    QVERIFY(plan.webpSurelyFits);
    QVERIFY(!plan.estimateFirst());
    // The same at 1080 x 1920: 8 MB a frame, 600 of them, are large, and the
    // WebP's memory must be measured first.
    request.outputSize = QSize(1080, 1920);
    plan = planExport(request);
    QVERIFY(plan.large);
    QVERIFY(!plan.webpSurelyFits);
    QVERIFY(plan.estimateFirst());
    QCOMPARE(exportIsLarge(request), true);
    // More memory for more bytes coded, and for more changed pixels waiting.
    QVERIFY(plan.webpMemoryBytes(2 << 20, 0) > plan.webpMemoryBytes(1 << 20, 0));
    QVERIFY(plan.webpMemoryBytes(1 << 20, 1 << 20) > plan.webpMemoryBytes(1 << 20, 0));
    request.lossless = true;
    request.quality = -1;
    plan = planExport(request);
    QVERIFY(plan.webp.lossless);
    QCOMPARE(plan.paletteGroupFrames, 1);
    // Lossless frames wait for no palette.
    QCOMPARE(plan.webpMemoryBytes(1 << 20, 1 << 20), plan.webpMemoryBytes(1 << 20, 0));
}

// The file system is asked when the plan is made: a missing folder is the
// plan's target problem, and the export says it before drawing.
void TestExportPlan::targetProblemPlanned()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ExportPlan plan
        = planExport(requestOf(dir.filePath(QStringLiteral("missing/a.gif")), QSize(40, 20), 0.2, 10));
    QVERIFY(plan.problem.isEmpty());
    QVERIFY2(plan.targetProblem.contains(QStringLiteral("does not exist")), qPrintable(plan.targetProblem));
    int drawn = 0;
    const ExportResult result = exportAnimation(plan, [&drawn](double) {
        ++drawn;
        return QImage(40, 20, QImage::Format_RGB32);
    });
    QVERIFY(!result.ok);
    QCOMPARE(result.error, plan.targetProblem);
    QCOMPARE(drawn, 0);
}

void TestExportPlan::exportedAtThePlansSize_data()
{
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("fill");
    QTest::newRow("portrait") << QSize(120, 240) << 0 << false;
    QTest::newRow("portrait filled") << QSize(120, 240) << 0 << true;
    QTest::newRow("scale 2") << QSize() << 2 << false;
}

// The frames come from a source that draws at the plan's fit: the GIF read
// back is of the plan's size, every frame asked at that size, and the applet
// drawn where the fit puts it.
void TestExportPlan::exportedAtThePlansSize()
{
    QFETCH(QSize, output);
    QFETCH(int, scale);
    QFETCH(bool, fill);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    ExportRequest request = requestOf(path, QSize(60, 20), 0.3, 10);
    request.outputSize = output;
    request.scale = scale;
    request.fill = fill;
    const ExportPlan plan = planExport(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // The applet: a red rectangle over blue; around it, the fit's white band.
    const FittedFrameSource draw = [](double, const OutputFit &fit) {
        QImage image(fit.output, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(fit.offset());
        p.scale(fit.scale(), fit.scale());
        p.fillRect(QRectF(0, 0, fit.applet.width(), fit.applet.height()), QColor(0, 0, 200));
        p.fillRect(QRectF(20, 5, 20, 10), QColor(220, 20, 20));
        return image;
    };
    QList<QSize> asked;
    const ExportResult result = exportAnimation(plan, [&](double ms) {
        QImage image = draw(ms, plan.fit);
        asked << image.size();
        return image;
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(asked.size(), plan.frames);
    for (const QSize &s : asked)
        QCOMPARE(s, plan.size);
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    QVERIFY(gif);
    QCOMPARE(DGifSlurp(gif), GIF_OK);
    const QSize read(gif->SWidth, gif->SHeight);
    // The centre is the applet's red, whatever the fit.
    const SavedImage &first = gif->SavedImages[0];
    const int cx = read.width() / 2 - first.ImageDesc.Left, cy = read.height() / 2 - first.ImageDesc.Top;
    const ColorMapObject *map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
    const GifColorType centre = map->Colors[first.RasterBits[cy * first.ImageDesc.Width + cx]];
    const GifColorType corner = map->Colors[first.RasterBits[0]];
    DGifCloseFile(gif, &error);
    QCOMPARE(read, plan.size);
    QVERIFY2(centre.Red > 180 && centre.Blue < 80, qPrintable(QStringLiteral("centre %1 %2 %3").arg(centre.Red).arg(centre.Green).arg(centre.Blue)));
    // Fitted into a taller picture the corner is the band's white; filled, the applet's blue.
    if (output.isValid() && !fill)
        QVERIFY(corner.Red > 240 && corner.Green > 240 && corner.Blue > 240);
    else
        QVERIFY(corner.Red < 40 && corner.Blue > 160);
}

QTEST_MAIN(TestExportPlan)
#include "tst_export_plan.moc"
