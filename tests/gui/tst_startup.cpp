// Start-up as a user meets it: with and without the settings file, the splash
// window or the main window first, the Options dialog filled from the file,
// and its OK and Cancel read back from the file.
#include "window_test.h"

#include "gui/main_window/main_form.h"
#include "format/app_settings.h"
#include "format/project_file.h"
#include "format/settings_keys.h"
#include "gui/dialogs/options_dialog.h"
#include "format/profile_file.h"
#include "gui/startup/splash_screen.h"
#include "gui/startup/startup.h"
#include "format/user_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <sys/stat.h>
#include <cstdlib>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The largest difference of one colour channel or alpha between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_startDir = QDir::currentPath();
    }
    void init()
    {
        m_doubles = std::make_unique<Doubles>();
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_folder = m_dir->path();
        setProgramFolder(m_folder);
        // The working folder lies on the program folder's volume.
        QDir::setCurrent(m_folder);
        appSettings() = AppSettings();
        m_ini = m_folder + QStringLiteral("/tarvo.ini");
    }
    void cleanup()
    {
        setStartupProject(QString());
        destroyShellWindows();
        QDir::setCurrent(m_startDir);
        setProgramFolder(QString());
        appSettings() = AppSettings();
        m_doubles.reset(); // the seams get their defaults back
    }

    // Which window comes first, by the splash status in the file.
    // Under a dark desktop theme the windows keep their light face and black
    // text: a label, a field and a button of the main window and of Options.
    void lightPaletteUnderADarkTheme()
    {
        const QPalette before = QApplication::palette();
        QPalette dark(QColor(0xEE, 0xEE, 0xEE), QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
        dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        QApplication::setPalette(dark);
        writeFile(m_ini, "[SplashScreen]\nOnOffStatus=Off\n");
        Main();
        MainForm *form = mainFormWindow();
        QVERIFY(form);
        QLabel *label = nullptr;
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->text() == QLatin1String("Size Change:"))
                label = l;
        QVERIFY(label);
        auto *field = control<QLineEdit>(form, QStringLiteral("txtSizechangeZoom"));
        auto *button = control<QToolButton>(form, QStringLiteral("sscmdSave"));
        auto *okButton = control<QPushButton>(&optionsDialog(), QStringLiteral("butOk"));
        const QColor black(Qt::black), white(Qt::white), grey(0xC0, 0xC0, 0xC0);
        QCOMPARE(label->palette().color(QPalette::WindowText), black);
        QCOMPARE(label->palette().color(QPalette::Window), grey);
        QCOMPARE(field->palette().color(QPalette::Text), black);
        QCOMPARE(field->palette().color(QPalette::Base), white);
        QCOMPARE(button->palette().color(QPalette::ButtonText), black);
        QCOMPARE(okButton->palette().color(QPalette::ButtonText), black);
        QCOMPARE(optionsDialog().palette().color(QPalette::Window), grey);
        QCOMPARE(optionsDialog().palette().color(QPalette::WindowText), black);
        QApplication::setPalette(before);
    }

    void firstWindow_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<bool>("splash");
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("Off") << QByteArray("[SplashScreen]\nOnOffStatus=Off\n") << false;
        QTest::newRow("off") << QByteArray("[SplashScreen]\nOnOffStatus=off\n") << true;
        QTest::newRow("On") << QByteArray("[SplashScreen]\nOnOffStatus=On\n") << true;
        QTest::newRow("no key") << QByteArray("[Browser]\nFile=/usr/bin/web\n") << true;
    }
    void firstWindow()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, splash);
        if (!ini.isEmpty())
            writeFile(m_ini, ini);
        Main();
        MainForm *form = mainFormWindow();
        QVERIFY(form);
        auto *optOn = control<QRadioButton>(&optionsDialog(), QStringLiteral("optOn"));
        auto *optOff = control<QRadioButton>(&optionsDialog(), QStringLiteral("optOff"));
        QVERIFY(!optionsDialog().isVisible());
        QCOMPARE(optOn->isChecked(), splash);
        QCOMPARE(optOff->isChecked(), !splash);
        if (splash) {
            QVERIFY(splashWindow());
            QVERIFY(splashWindow()->isVisible());
            QVERIFY(!form->isVisible());
            if (ini.isEmpty()) {
                // The animation (4.6 s) ends in the main window; the splash window goes.
                QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 10000);
                QTRY_VERIFY(!splashWindow());
                QCOMPARE(m_doubles->sound->played, QStringList{m_folder + QStringLiteral("/tarvo.wav")});
            } else {
                splashWindow()->close();
                QVERIFY(form->isVisible());
            }
        } else {
            QVERIFY(!splashWindow());
            QVERIFY(form->isVisible());
            QTest::qWait(2 * SplashScreen::kStepMs);
            QVERIFY(m_doubles->sound->played.isEmpty());
        }
        QCOMPARE(QFile::exists(m_ini), !ini.isEmpty()); // start-up never writes it
    }

    // Every window carries the program's icon, the drawing
    // resources/icons/tarvo.svg, in each size a desktop asks for.
    void programIcon()
    {
        Main();
        QVERIFY(splashWindow());
        QSvgRenderer drawing(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/resources/icons/tarvo.svg"));
        QVERIFY(drawing.isValid());
        for (int size : {16, 32, 48, 64, 128, 256}) {
            QImage want(size, size, QImage::Format_ARGB32_Premultiplied);
            want.fill(Qt::transparent);
            QPainter painter(&want);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.render(&painter, QRectF(0, 0, size, size));
            painter.end();
            want = want.convertToFormat(QImage::Format_ARGB32);
            const QList<QWidget *> windows{mainFormWindow(), splashWindow(), &optionsDialog()};
            for (QWidget *w : windows) {
                const QImage got = w->windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
                QCOMPARE(got.size(), QSize(size, size));
                QVERIFY2(largestDifference(got, want) <= 2,
                         qPrintable(QStringLiteral("%1 at %2 px").arg(w->objectName()).arg(size)));
            }
        }
        splashWindow()->close();
    }

    // An installed program (bin/tarvo) reads its help file and plays its
    // sound from share/tarvo; where the files lie beside the program (a
    // build), those are used.
    void dataFilesOfAnInstalledProgram_data()
    {
        QTest::addColumn<bool>("besideToo");
        QTest::newRow("installed") << false;
        QTest::newRow("beside the program as well") << true;
    }
    void dataFilesOfAnInstalledProgram()
    {
        QFETCH(bool, besideToo);
        const QString programs = m_folder + QStringLiteral("/usr/bin");
        const QString data = m_folder + QStringLiteral("/usr/share/tarvo");
        QVERIFY(QDir().mkpath(programs));
        QVERIFY(QDir().mkpath(data));
        for (const QString &folder : besideToo ? QStringList{data, programs} : QStringList{data}) {
            writeFile(folder + QStringLiteral("/Tarvo.hlp"), "=== 0 Contents\n");
            writeFile(folder + QStringLiteral("/tarvo.wav"), "RIFF");
        }
        setProgramFolder(programs);
        const QString expected = besideToo ? programs : data;
        Main();
        QCOMPARE(MainForm::helpFile(), expected + QStringLiteral("/Tarvo.hlp"));
        QVERIFY(splashWindow());
        QTRY_COMPARE(m_doubles->sound->played, QStringList{expected + QStringLiteral("/tarvo.wav")});
        splashWindow()->close();
    }

    // No file: the program folder is the HTML folder, no browser, splash on.
    void missingFile()
    {
        const StartupSettings s = Main();
        QVERIFY(!s.iniFound);
        QCOMPARE(appSettings().htmlFolder, m_folder);
        QCOMPARE(appSettings().browserFile, QString());
        QVERIFY(!appSettings().trapErrors);
        QCOMPARE(appSettings().iniFile, m_ini);
        QCOMPARE(MainForm::helpFile(), m_folder + QStringLiteral("/Tarvo.hlp"));
        QCOMPARE(control<QLineEdit>(&optionsDialog(), QStringLiteral("txtBrowserFile"))->text(), QString());
        // Closed early: the main window at once, no animation.
        splashWindow()->close();
        QVERIFY(mainFormWindow()->isVisible());
        QVERIFY(m_doubles->sound->played.isEmpty());
    }

    // The file fills the settings and the Options dialog.
    void fileFillsOptions()
    {
        const QString html = m_folder + QStringLiteral("/site/pages");
        QVERIFY(QDir().mkpath(html));
        writeFile(m_ini, "[Debug]\nTrap Errors=Yes\n[Browser]\nHTMLPath=" + html.toUtf8()
                             + "\nFile=/opt/web browser/run\n[SplashScreen]\nOnOffStatus=Off\n");
        Main();
        QVERIFY(appSettings().trapErrors);
        QCOMPARE(appSettings().htmlFolder, html);
        QCOMPARE(appSettings().browserFile, QStringLiteral("/opt/web browser/run"));
        QCOMPARE(optionsDialog().folderPath(), html);
        QCOMPARE(control<QLineEdit>(&optionsDialog(), QStringLiteral("txtBrowserFile"))->text(),
                 QStringLiteral("/opt/web browser/run"));
        QVERIFY(control<QRadioButton>(&optionsDialog(), QStringLiteral("optOff"))->isChecked());
    }

    // OK writes all three keys, keeping every other line; Cancel writes nothing.
    void optionsOkAndCancel()
    {
        const QByteArray original = "; written by hand\n[Debug]\nTrap Errors=no\n[Browser]\nHTMLPath="
                                    + m_folder.toUtf8() + "\nFile=/usr/bin/old\n[SplashScreen]\nOnOffStatus=Off\n";
        writeFile(m_ini, original);
        Main();
        OptionsDialog &options = optionsDialog();
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));

        retype(&options, QStringLiteral("txtBrowserFile"), QStringLiteral("/usr/bin/typed"));
        click(&options, QStringLiteral("optOn"));
        click(&options, QStringLiteral("butCancel"));
        QVERIFY(!options.isVisible());
        QCOMPARE(readFile(m_ini), original);
        QCOMPARE(appSettings().browserFile, QStringLiteral("/usr/bin/old"));

        options.show();
        click(&options, QStringLiteral("butOk"));
        QVERIFY(!options.isVisible());
        QCOMPARE(ProfileFile::read(m_ini, QStringLiteral("Browser"), QStringLiteral("HTMLPath")), m_folder);
        QCOMPARE(ProfileFile::read(m_ini, QStringLiteral("Browser"), QStringLiteral("File")),
                 QStringLiteral("/usr/bin/typed"));
        QCOMPARE(ProfileFile::read(m_ini, QStringLiteral("SplashScreen"), QStringLiteral("OnOffStatus")),
                 QStringLiteral("On"));
        QVERIFY(readFile(m_ini).startsWith("; written by hand\n[Debug]\nTrap Errors=no\n"));
        QCOMPARE(appSettings().browserFile, QStringLiteral("/usr/bin/typed"));
        QCOMPARE(appSettings().htmlFolder, m_folder);
    }

    // No file: OK creates it with the three keys; an empty browser stays a key.
    void okCreatesTheFile()
    {
        Main();
        splashWindow()->close();
        OptionsDialog &options = optionsDialog();
        options.show();
        click(&options, QStringLiteral("optOff"));
        click(&options, QStringLiteral("butOk"));
        QVERIFY(QFile::exists(m_ini));
        const QByteArray text = readFile(m_ini);
        QVERIFY(text.contains("File=\n") || text.contains("File=\r\n"));
        QCOMPARE(ProfileFile::read(m_ini, QStringLiteral("SplashScreen"), QStringLiteral("OnOffStatus")),
                 QStringLiteral("Off"));
        QCOMPARE(ProfileFile::read(m_ini, QStringLiteral("Browser"), QStringLiteral("HTMLPath")),
                 options.folderPath());
    }

    // A project file named on the command line opens as Open opens it, when
    // the main window shows (after the splash); Save then offers its name.
    void fileArgumentOpens_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::addColumn<bool>("relative"); // named relative to the working folder
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("no splash") << false << false << QByteArray("given.tvp");
        QTest::newRow("after the splash") << true << false << QByteArray("given.tvp");
        QTest::newRow("relative name") << false << true << QByteArray("given.tvp");
        // A name that is not UTF-8 (Latin-1 "café"), as the command line gives it.
        QTest::newRow("name not UTF-8") << false << false << QByteArray("caf\xE9.tvp");
        QTest::newRow("relative name not UTF-8") << false << true << QByteArray("caf\xE9.tvp");
    }
    void fileArgumentOpens()
    {
        QFETCH(bool, splash);
        QFETCH(bool, relative);
        QFETCH(QByteArray, name);
        SettingsRecord r;
        r.stringCenterText = QStringLiteral("From the file");
        const QByteArray nativePath = QFile::encodeName(m_folder) + '/' + name;
        const QString path = QFile::decodeName(nativePath);
        QVERIFY(saveProjectAt(r, nativePath).ok);
        if (!splash)
            writeFile(m_ini, "[SplashScreen]\nOnOffStatus=Off\n");
        setStartupProject(relative ? name : nativePath);
        Main();
        MainForm *form = mainFormWindow();
        QVERIFY(form);
        auto *text = control<QLineEdit>(form, QStringLiteral("txtStringCenter"));
        if (splash) {
            settle();
            QCOMPARE(text->text(), QStringLiteral("Enter Text Here"));
            splashWindow()->close();
        }
        QVERIFY(form->isVisible());
        QTRY_COMPARE(text->text(), QStringLiteral("From the file"));
        QCOMPARE(m_doubles->messages->count(), 0);
        click(form, QStringLiteral("sscmdSave")); // the dialog is cancelled
        QCOMPARE(m_doubles->files->calls.size(), 1);
        QCOMPARE(m_doubles->files->calls.first().offeredName, path);
    }

    // A damaged or missing file: Open's message, and the window as at start-up.
    void badFileArgumentChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("folder");        // a folder of that name instead
        QTest::addColumn<QString>("says");       // a part of the message
        QTest::newRow("missing") << QByteArray() << false << "File not found";
        QByteArray damaged(128, '\0');
        damaged[0] = char(200);
        QTest::newRow("damaged") << damaged << false << "The project file is damaged";
        QTest::newRow("folder") << QByteArray() << true << "given.tvp is a folder, not a project file";
    }
    void badFileArgumentChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QString, says);
        const QString path = m_folder + QStringLiteral("/given.tvp");
        if (!content.isEmpty())
            writeFile(path, content);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        writeFile(m_ini, "[SplashScreen]\nOnOffStatus=Off\n");
        setStartupProject(path);
        Main();
        MainForm *form = mainFormWindow();
        QVERIFY(form);
        QTRY_COMPARE(m_doubles->messages->count(), 1);
        const OpenResult expected = openProject(SettingsRecord(), path);
        QVERIFY(!expected.ok);
        QCOMPARE(m_doubles->messages->last().text, expected.message.text);
        QVERIFY2(expected.message.text.contains(says), qPrintable(expected.message.text));
        QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Tarvo 1.4"));
        MainForm fresh;
        QCOMPARE(projectRecords(form->snapshot()), projectRecords(fresh.snapshot()));
        QVERIFY(form->isVisible());
    }

    // The compile dialog's player choices (whether the player comes along,
    // and how) are kept in the user's state from one run to the next; the
    // player comes along when nothing says otherwise; tarvo.ini stays byte
    // for byte as it was.
    void compilePlayerChoicesAreKept()
    {
        const QByteArray original = "; written by hand\n[SplashScreen]\nOnOffStatus=Off\n[Browser]\nFile=/usr/bin/web\n";
        writeFile(m_ini, original);
        struct Run {
            bool ticked, inlineChosen; // as the dialog opens
            QStringList clicks;        // what the user then clicks
            QString include, inlineValue; // the state file afterwards
        };
        const QList<Run> runs{
            {true, false, {QStringLiteral("chkPlayer")}, QStringLiteral("Off"), QString()},
            {false, false, {QStringLiteral("chkPlayer"), QStringLiteral("optPlayerInline")}, QStringLiteral("On"),
             QStringLiteral("Yes")},
            {true, true, {QStringLiteral("optPlayerFile")}, QStringLiteral("On"), QStringLiteral("No")},
            {true, false, {}, QStringLiteral("On"), QStringLiteral("No")},
        };
        for (const Run &run : runs) {
            Main();
            MainForm *form = mainFormWindow();
            QVERIFY(form);
            click(form, QStringLiteral("sscmdCompile"));
            QCOMPARE(control<QCheckBox>(form, QStringLiteral("chkPlayer"))->isChecked(), run.ticked);
            QCOMPARE(control<QRadioButton>(form, QStringLiteral("optPlayerInline"))->isChecked(), run.inlineChosen);
            QCOMPARE(control<QRadioButton>(form, QStringLiteral("optPlayerFile"))->isChecked(), !run.inlineChosen);
            QCOMPARE(control<QRadioButton>(form, QStringLiteral("optPlayerInline"))->isEnabled(), run.ticked);
            for (const QString &name : run.clicks)
                click(form, name);
            QCOMPARE(ProfileFile::read(m_doubles->stateFile, QStringLiteral("Compile"), QStringLiteral("IncludePlayer")),
                     run.include);
            QCOMPARE(ProfileFile::read(m_doubles->stateFile, QStringLiteral("Compile"), QStringLiteral("PlayerInline")),
                     run.inlineValue);
            QCOMPARE(readFile(m_ini), original);
            // The next run.
            destroyShellWindows();
            appSettings() = AppSettings();
        }
    }

    // A fresh start (no settings file): Compile with APPLET Code copies the tag
    // followed by the line that loads the player, and the message says where
    // the player file lies. Neither Compile's choices nor F5 create tarvo.ini,
    // so the next start still takes the program folder as the HTML folder.
    void freshStartCopiesThePlayerLineAndCreatesNoSettingsFile()
    {
        writeFile(m_folder + QStringLiteral("/tarvo-player.js"), "// the player\n");
        Main();
        splashWindow()->close();
        MainForm *form = mainFormWindow();
        QVERIFY(form);
        click(form, QStringLiteral("sscmdCompile"));
        QVERIFY(control<QRadioButton>(form, QStringLiteral("optApplet"))->isChecked());
        click(form, QStringLiteral("sscmdOk"));
        const QString tag = form->CreateApplet();
        QCOMPARE(m_doubles->clipboard->texts,
                 QStringList{tag + QStringLiteral("\r\n<script src=\"tarvo-player.js\"></script>")});
        QCOMPARE(m_doubles->messages->count(), 1);
        QVERIFY2(m_doubles->messages->last().text.contains(
                     QStringLiteral("\r\n\r\nCopy the player from:\r\n") + QString(11, QLatin1Char(' '))
                     + m_folder + QStringLiteral("/tarvo-player.js\r\n")),
                 qPrintable(m_doubles->messages->last().text));
        // The player box and F5 change the user's state, not tarvo.ini.
        QVERIFY(QTest::qWaitForWindowActive(form));
        click(form, QStringLiteral("sscmdCompile"));
        click(form, QStringLiteral("chkPlayer"));
        click(form, QStringLiteral("chkPlayer"));
        QTest::keyClick(form, Qt::Key_F5);
        QTest::keyClick(form, Qt::Key_F5);
        QVERIFY(QFileInfo::exists(m_doubles->stateFile));
        QVERIFY(!QFileInfo::exists(m_ini));
        destroyShellWindows();
        appSettings() = AppSettings();
        const StartupSettings next = Main();
        QVERIFY(!next.iniFound);
        QCOMPARE(appSettings().htmlFolder, m_folder);
    }

    // A FIFO (or any special file) named tarvo.ini is never opened: start-up
    // goes on as with no file.
    void specialSettingsFileCountsAsMissing()
    {
        QVERIFY(::mkfifo(QFile::encodeName(m_ini).constData(), 0644) == 0);
        const StartupSettings s = Main();
        QVERIFY(!s.iniFound);
        QCOMPARE(appSettings().htmlFolder, m_folder);
        QCOMPARE(appSettings().browserFile, QString());
        QVERIFY(splashWindow());
        QVERIFY(QFileInfo(m_ini).exists() && !QFileInfo(m_ini).isFile()); // left as it was
    }

    // A program folder that cannot be written: the settings file is read from
    // and written to the user's configuration folder.
    void unwritableProgramFolder()
    {
        setProgramFolder(QStringLiteral("/proc"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               + QStringLiteral("/tarvo.ini");
        QVERIFY(QDir().mkpath(QFileInfo(config).path()));
        writeFile(config, "[SplashScreen]\nOnOffStatus=Off\n[Browser]\nFile=/usr/bin/web\n");
        Main();
        QCOMPARE(appSettings().iniFile, config);
        QVERIFY(!splashWindow());
        QCOMPARE(appSettings().browserFile, QStringLiteral("/usr/bin/web"));
        OptionsDialog &options = optionsDialog();
        options.show();
        retype(&options, QStringLiteral("txtBrowserFile"), QStringLiteral("/usr/bin/other"));
        click(&options, QStringLiteral("butOk"));
        QCOMPARE(ProfileFile::read(config, QStringLiteral("Browser"), QStringLiteral("File")),
                 QStringLiteral("/usr/bin/other"));
        QFile::remove(config);
    }

    // Preview with no browser chosen: the page is written, the message is
    // shown, the Options dialog opens; choosing a browser there starts no
    // preview, the next press of Preview does.
    void previewWithoutBrowser()
    {
        writeFile(m_ini, "[SplashScreen]\nOnOffStatus=Off\n");
        const ProcessRecorder *processes = m_doubles->processes.get();
        Main();
        MainForm *form = mainFormWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        bool optionsWereModal = false;
        m_doubles->messages->onShow = [&](const RecordedMessage &) {
            QTimer::singleShot(0, this, [&] {
                OptionsDialog &options = optionsDialog();
                optionsWereModal = QApplication::activeModalWidget() == &options;
                retype(&options, QStringLiteral("txtBrowserFile"), QStringLiteral("/usr/bin/fakebrowser"));
                click(&options, QStringLiteral("butOk"));
            });
        };
        click(form, QStringLiteral("sscmdPreview"));
        QCOMPARE(m_doubles->messages->count(), 1);
        const RecordedMessage m = m_doubles->messages->last();
        QCOMPARE(m.text, QStringLiteral("You must choose a Browser before Applet can be previewed\r\n"
                                        "Click on OPTIONS to select Browser"));
        QCOMPARE(m.title, QStringLiteral("WARNING Browser has not been selected"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QVERIFY(optionsWereModal);
        QVERIFY(!optionsDialog().isVisible());
        const QString page = m_folder + QStringLiteral("/HTMLFile.HTM");
        QVERIFY(QFile::exists(page));
        QVERIFY(processes->programs.isEmpty());
        QCOMPARE(appSettings().browserFile, QStringLiteral("/usr/bin/fakebrowser"));

        m_doubles->messages->onShow = nullptr;
        click(form, QStringLiteral("sscmdPreview"));
        QCOMPARE(processes->programs, QStringList{QStringLiteral("/usr/bin/fakebrowser")});
        QCOMPARE(processes->arguments.first(), QStringList{page});
        QCOMPARE(m_doubles->messages->count(), 1);
    }

private:
    std::unique_ptr<Doubles> m_doubles;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder, m_ini, m_startDir;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
