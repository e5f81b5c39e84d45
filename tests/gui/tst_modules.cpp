// The program's modules: the main window opens and paints without the
// libraries of the effect engine, the exporters and the sound player (and
// without the image formats' plugins); the
// live preview's first frame loads the engine's module and the first sound
// the sound player's; a module is found beside the program or in the
// installed module folder, and a missing one is named.
#include "window_test.h"

#include "core/build_info.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"
#include "gui/modules/module_loader.h"
#include "gui/startup/qt_seams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The shared libraries mapped into this process whose names hold `part`.
QStringList loaded(const QString &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(/proc/self/maps cannot be read)")};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(part) && !found.contains(path))
            found << path;
    }
    return found;
}

// The libraries only the modules bring along.
const char *const kEngineLibraries[] = {"libQt6Qml", "libavcodec", "libavformat", "libwebp", "libgif",
                                        "libimagequant", "tarvo-motion"};
const char *const kSoundLibraries[] = {"libQt6Multimedia", "tarvo-sound"};
// What the first window needs no more than a bare one: the image formats'
// plugins (and the SVG library one of them brings along).
const char *const kImagePlugins[] = {"imageformats/", "libQt6Svg"};

bool touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly);
}

} // namespace

class TestModules : public MainWindowTest {
    Q_OBJECT

private slots:
    // Must run first: what a later test loads stays loaded.
    void mainWindowPaintsWithoutTheModules()
    {
        m_form->repaint();
        QVERIFY(m_form->isVisible());
        for (const char *name : kEngineLibraries)
            QVERIFY2(loaded(QLatin1String(name)).isEmpty(), qPrintable(loaded(QLatin1String(name)).join(' ')));
        for (const char *name : kSoundLibraries)
            QVERIFY2(loaded(QLatin1String(name)).isEmpty(), qPrintable(loaded(QLatin1String(name)).join(' ')));
        for (const char *name : kImagePlugins)
            QVERIFY2(loaded(QLatin1String(name)).isEmpty(), qPrintable(loaded(QLatin1String(name)).join(' ')));
    }

    void firstFrameLoadsTheEngineModule()
    {
        LivePreview *live = livePreviewOf(m_form);
        live->showFrame();
        QVERIFY2(live->problem().isEmpty(), qPrintable(live->problem()));
        QVERIFY(!live->picture().isNull());
        QVERIFY(!loaded(QStringLiteral("tarvo-motion.so")).isEmpty());
        QVERIFY(!loaded(QStringLiteral("libQt6Qml")).isEmpty());
        QVERIFY(!loaded(QStringLiteral("libavcodec")).isEmpty());
        // The sound player is still not loaded.
        for (const char *name : kSoundLibraries)
            QVERIFY2(loaded(QLatin1String(name)).isEmpty(), qPrintable(loaded(QLatin1String(name)).join(' ')));
    }

    void firstSoundLoadsTheSoundModule()
    {
        const QString wav = QDir(qEnvironmentVariable("TARVO_SOURCE_DIR")).filePath(QStringLiteral("resources/tarvo.wav"));
        QVERIFY2(QFileInfo::exists(wav), qPrintable(wav));
        QtSound().playAsync(wav);
        QVERIFY(!loaded(QStringLiteral("tarvo-sound.so")).isEmpty());
        QVERIFY(!loaded(QStringLiteral("libQt6Multimedia")).isEmpty());
    }

    void moduleFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString programs = dir.filePath(QStringLiteral("usr/bin"));
        const QString beside = QDir(programs).filePath(QStringLiteral("tarvo-x.so"));
        const QString installed = QDir::cleanPath(programs + QLatin1Char('/') + QLatin1String(kInstalledModuleFolder)
                                                  + QStringLiteral("/tarvo-x.so"));
        QVERIFY(installed.startsWith(dir.filePath(QStringLiteral("usr/lib"))));
        // None there: the path beside the program is the one named.
        QVERIFY(QDir().mkpath(programs));
        QCOMPARE(modulePath(programs, QStringLiteral("tarvo-x.so")), beside);
        QVERIFY(touch(installed));
        QCOMPARE(modulePath(programs, QStringLiteral("tarvo-x.so")), installed);
        QVERIFY(touch(beside));
        QCOMPARE(modulePath(programs, QStringLiteral("tarvo-x.so")), beside);
    }

    void missingModuleIsNamed()
    {
        QString why;
        QVERIFY(!moduleEntry("tarvo-not-there.so", "tarvo_motion", &why));
        QVERIFY2(why.endsWith(QStringLiteral("tarvo-not-there.so is missing")), qPrintable(why));
        // A module without the entry asked for.
        why.clear();
        QVERIFY(!moduleEntry("tarvo-sound.so", "no_such_entry", &why));
        QVERIFY2(why.contains(QStringLiteral("no_such_entry")), qPrintable(why));
    }
};

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
