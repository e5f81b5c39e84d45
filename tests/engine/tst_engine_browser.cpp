// The program and a browser draw the same effect at the same moment alike.
// For each effect a record with red text on blue gives the tag (as the
// program writes it) and the scene (as the program draws it); headless
// Chromium plays the tag with tarvo-player.js stopped at the same moment
// (tests/browser/engine_shots.py), and the text's bounding box, every pixel
// that is not background, must lie within a few pixels in both pictures.
// Skipped when chromium is not installed.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"
#include "generator/player_script.h"
#include "generator/tag_builder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

namespace {

constexpr double kMs = 1500;
constexpr int kTolerance = 4;   // pixels, each edge of the box

class NoMessages : public MessageSink {
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
};

// Red on blue, 20 ms a step; the four fonts of the font box in turn, bold and
// plain, so every font list of the player meets its face here.
SettingsRecord recordOn(int effect)
{
    static const char *const fonts[] = {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"};
    SettingsRecord r;
    selectTab(r, effect);
    r.speedDisplay[effect] = QStringLiteral("20");
    r.stringCenterText = QStringLiteral("Tarvo %1").arg(QString::fromLatin1(effects()[size_t(effect)].caption));
    r.list.add(QStringLiteral("First line of the list"), 0xFFFFFF, 10);
    r.list.add(QStringLiteral("Second line"), 0xFFFFFF, 10);
    r.sampleFontName = QString::fromLatin1(fonts[effect % 4]);
    r.fontSizeBox = QStringLiteral("24");
    r.boldState = effect % 2 ? 0 : 1;
    r.line0ForeColor = 0x0000FF;       // 0x00BBGGRR: red
    r.multitextBackColor = 0xFF0000;   // blue
    return r;
}

// The box of the pixels that are not the blue ground (text, curtain), or an
// empty rectangle.
QRect inkBox(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(line[x]) > 100) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

class TestEngineBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameBoxAsTheBrowser_data();
    void sameBoxAsTheBrowser();

private:
    QTemporaryDir m_dir;
    QString m_shots;
};

void TestEngineBrowser::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty()) {
        if (qgetenv("CI") == "true")
            QFAIL("chromium is not installed (scripts/install-deps.sh installs it)");
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    }
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(writePlayerFile(m_dir.path(), &error), qPrintable(error));
    QStringList args;
    const QString source = qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR));
    m_shots = m_dir.filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(m_shots));
    args << source + QStringLiteral("/tests/browser/engine_shots.py") << QStringLiteral("--ms")
         << QString::number(kMs) << QStringLiteral("--out") << m_shots;
    NoMessages none;
    for (int i = 0; i < int(effects().size()); ++i) {
        SettingsRecord r = recordOn(i);
        const QString page = m_dir.filePath(QString::fromLatin1(effects()[size_t(i)].classBase) + ".html");
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE html>\r\n<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY style=\"margin:0\">\r\n");
        f.write(withPlayerLine(CreateApplet(r, none)).toUtf8());
        f.write("\r\n</BODY></HTML>");
        f.close();
        args << page;
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"), args);
    QVERIFY2(python.waitForFinished(300000), "chromium did not finish");
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0,
             python.readAll().constData());
}

void TestEngineBrowser::sameBoxAsTheBrowser_data()
{
    QTest::addColumn<int>("effect");
    for (int i = 0; i < int(effects().size()); ++i)
        QTest::newRow(effects()[size_t(i)].caption) << i;
}

void TestEngineBrowser::sameBoxAsTheBrowser()
{
    QFETCH(int, effect);
    const QString name = QString::fromLatin1(effects()[size_t(effect)].classBase);
    const QImage browser(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    QVERIFY2(!browser.isNull(), "no screenshot from chromium");
    EffectEngine engine;
    const QImage program = engine.frame(sceneOf(recordOn(effect)), kMs);
    QVERIFY2(!program.isNull(), qPrintable(engine.errorString()));
    QCOMPARE(program.size(), browser.size());

    const QRect a = inkBox(program), b = inkBox(browser);
    const QString boxes = QStringLiteral("program %1,%2 to %3,%4; browser %5,%6 to %7,%8")
                              .arg(a.left()).arg(a.top()).arg(a.right()).arg(a.bottom())
                              .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom());
    qDebug().noquote() << boxes;
    QVERIFY2(!a.isEmpty() && !b.isEmpty(), qPrintable(boxes));
    QVERIFY2(qAbs(a.left() - b.left()) <= kTolerance && qAbs(a.right() - b.right()) <= kTolerance
                 && qAbs(a.top() - b.top()) <= kTolerance && qAbs(a.bottom() - b.bottom()) <= kTolerance,
             qPrintable(boxes));
}

QTEST_MAIN(TestEngineBrowser)
#include "tst_engine_browser.moc"
