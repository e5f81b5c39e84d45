// The Options dialog driven as a user would: the browser picker, OK and
// Cancel, the drive selector with a volume that cannot be read.
#include "gui/dialogs/folder_list.h"
#include "gui/dialogs/options_dialog.h"
#include "window_test.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

// Each test function runs against a fresh OptionsDialog built in init, and the store's callbacks
// write into this object's fields. That lets a test check exactly what OK, Cancel or the picker
// handed on, without a real settings file.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so each test starts with new doubles, empty
    // recorded settings and a newly built, shown dialog.
    void init()
    {
        // m_messages and m_files below are non-owning pointers into this object, valid only until
        // cleanup resets m_doubles.
        m_doubles = std::make_unique<Doubles>();
        m_messages = m_doubles->messages.get();
        m_files = m_doubles->files.get();
        m_ini.clear();
        m_order.clear();
        m_iniWrites = 0;
        m_iniFails = false;
        // This is the browser the dialog opens with; several tests compare against it to prove
        // that Cancel or a refused OK left the setting untouched.
        m_browserFile = QStringLiteral("/usr/bin/old-browser");
        m_htmlFolder.clear();
        // Two temporary folders stand for readable volumes; each is deleted with its contents when
        // its pointer is replaced in the next init.
        m_volA.reset(new QTemporaryDir);
        m_volB.reset(new QTemporaryDir);
        // volA/pages/site gives folderThenDrive, unreadableVolume and folderListNavigation a real
        // subfolder to move into.
        QVERIFY(QDir(m_volA->path()).mkpath(QStringLiteral("pages/site")));
        // The three drive roots, in order: volume A at index 0, volume B at index 1, and a path
        // that does not exist at index 2, which unreadableVolume selects.
        m_dialog.reset(new OptionsDialog(store(), nullptr,
                                         {m_volA->path(), m_volB->path(),
                                          QStringLiteral("/nonexistent-volume")}));
        m_dialog->setBrowserText(m_browserFile);
        // Animation starts On, so a click on optOff in a test is a visible change.
        m_dialog->setAnimationOn(true);
        m_dialog->show();
        // The window must be shown and exposed before geometry checks and simulated clicks act on
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup()
    {
        // The dialog is destroyed before the doubles it was created alongside.
        m_dialog.reset();
        m_doubles.reset(); // the seams get their defaults back
    }

    // Captions are compared word for word, including the doubled blank in "for  HTML" and
    // "application ."; any change to the wording must be made here too.
    void controls()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(child<QLabel>("Label4")->text(),
                 QStringLiteral("This screen allows you to customise options. Turning off the Startup "
                                "screen's animation will reduce the time it takes to load application . "
                                "Selecting a default location for  HTML files will reduce the time taken "
                                "to locate the files you are looking for. You need to select a browser in "
                                "order to preview files from within application"));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("Your Default HTML File Location"));
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("Startup Screen Animation"));
        QCOMPARE(child<QLabel>("Label6")->text(), QStringLiteral("Please select your Browser"));
        QCOMPARE(child<QRadioButton>("optOn")->text(), QStringLiteral("On"));
        QCOMPARE(child<QRadioButton>("optOff")->text(), QStringLiteral("Off"));
        QCOMPARE(child<QPushButton>("butOk")->text(), QStringLiteral("Ok"));
        QCOMPARE(child<QPushButton>("butCancel")->text(), QStringLiteral("Cancel"));
        // There is one entry per root passed in init, including the one that cannot be read.
        QCOMPARE(child<QComboBox>("Drive1")->count(), 3);
    }

    // Nothing is clipped: the drive box is as high as it is drawn and lies
    // inside its frame, below the folder list; each label's text fits its room.
    void nothingIsHidden()
    {
        auto *drive = child<QComboBox>("Drive1");
        QWidget *frame = drive->parentWidget();
        QVERIFY(drive->height() >= drive->sizeHint().height());
        // The frame's rectangle shrunk by 2 pixels on every side must wholly contain the drive
        // box; for a 200x100 frame that inner area runs from (2,2) to (197,97). On failure the
        // message gives both sizes.
        QVERIFY2(frame->rect().adjusted(2, 2, -2, -2).contains(drive->geometry()),
                 qPrintable(QStringLiteral("drive box %1,%2 %3x%4 in a frame of %5x%6")
                                .arg(drive->x()).arg(drive->y()).arg(drive->width()).arg(drive->height())
                                .arg(frame->width()).arg(frame->height())));
        // DirPath's bottom edge is compared with the drive box's top edge, each taken in its
        // parent's coordinates.
        QVERIFY(child<QWidget>("DirPath")->geometry().bottom() < drive->y());
        // findChildren searches recursively, so labels inside frames are checked too; empty and
        // hidden labels are skipped.
        for (QLabel *label : m_dialog->findChildren<QLabel *>()) {
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            // The measurement uses the label's own alignment and wrapping, so it lays the text out
            // as the label draws it.
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // With the contents rectangle as the limit, wrapped text keeps within its width and
            // grows in height, while an unwrapped long line grows past the width; both directions
            // are checked next.
            const QRect need = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
            QVERIFY2(need.height() <= label->contentsRect().height() && need.width() <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1: needs %2x%3, has %4x%5").arg(label->objectName())
                                    .arg(need.width()).arg(need.height())
                                    .arg(label->contentsRect().width()).arg(label->contentsRect().height())));
        }
    }

    // Where the explanation, the drive selector, the browser box and its
    // picker sit (design positions in twips, 15 to the pixel).
    void layout()
    {
        QCOMPARE(child<QLabel>("Label4")->y(), 0);
        // The drive selector at the foot of its frame, as high as the style draws it.
        QVERIFY(child<QComboBox>("Drive1")->y() <= 3000 / 15);
        // 480 / 15 = 32 pixels from the top.
        QCOMPARE(child<QLineEdit>("txtBrowserFile")->y(), 480 / 15);
        // In pixels this is QRect(340, 32, 22, 19): 5100/15, 480/15, 330/15 and 285/15.
        QCOMPARE(child<QToolButton>("Picture6")->geometry(), QRect(5100 / 15, 480 / 15, 330 / 15, 285 / 15));
        // The drive selector stays inside its frame.
        QWidget *drive = child<QComboBox>("Drive1");
        // bottom() is y + height - 1, so this holds only when the whole box ends inside its
        // parent.
        QVERIFY(drive->geometry().bottom() < drive->parentWidget()->height());
    }

    // Picking a browser and cancelling: the next preview uses it, the file
    // still holds the old one, the next opening shows the picked one.
    void pickThenCancel()
    {
        // This is the path the file-dialog double returns when the picker asks; the blank in it
        // checks that the text is taken whole.
        m_files->answers = {QStringLiteral("/opt/new browser/web")};
        QTest::mouseClick(child<QToolButton>("Picture6"), Qt::LeftButton);
        // Exactly one request is made, of kind "program", with no file name offered.
        QCOMPARE(m_files->calls.size(), 1);
        QCOMPARE(m_files->calls.first().kind, QStringLiteral("program"));
        QCOMPARE(m_files->calls.first().offeredName, QString());
        QCOMPARE(child<QLineEdit>("txtBrowserFile")->text(), QStringLiteral("/opt/new browser/web"));
        // Picking passes the path on through setBrowserFile at once, before OK or Cancel.
        QCOMPARE(m_browserFile, QStringLiteral("/opt/new browser/web"));
        QTest::mouseClick(child<QPushButton>("butCancel"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // Cancel writes no key to the settings file.
        QCOMPARE(m_iniWrites, 0);
        // The same dialog object is shown again, so the reopened dialog still holds what was
        // picked.
        m_dialog->show();
        QCOMPARE(child<QLineEdit>("txtBrowserFile")->text(), QStringLiteral("/opt/new browser/web"));
    }

    // Typing and cancelling: BrowserFile stays, the text stays for next time.
    void typeThenCancel()
    {
        QLineEdit *box = child<QLineEdit>("txtBrowserFile");
        // Selecting everything first makes the typed keys replace the old path instead of
        // appending to it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("/usr/bin/typed"));
        child<QRadioButton>("optOff")->click();
        QTest::mouseClick(child<QPushButton>("butCancel"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // Unlike picking, typing does not reach setBrowserFile, so after Cancel the old browser
        // stays in force.
        QCOMPARE(m_browserFile, QStringLiteral("/usr/bin/old-browser"));
        QCOMPARE(m_iniWrites, 0);
        // Cancel only hides the dialog; it does not restore the box or the radio buttons.
        QCOMPARE(box->text(), QStringLiteral("/usr/bin/typed"));
        QVERIFY(child<QRadioButton>("optOff")->isChecked());
    }

    // A name the settings file could not give back whole is not stored: OK
    // says so and the dialog stays open with nothing changed.
    void overlongNameWarned_data()
    {
        // longFolder chooses which name is made too long; named is the word the warning must use
        // for it.
        QTest::addColumn<bool>("longFolder");
        QTest::addColumn<QString>("named");
        QTest::newRow("folder") << true << QStringLiteral("HTML folder");
        QTest::newRow("browser") << false << QStringLiteral("browser");
    }
    void overlongNameWarned()
    {
        QFETCH(bool, longFolder);
        QFETCH(QString, named);
        // Each appended segment is 26 characters, and the loop stops once the path exceeds 249. A
        // 30-character temporary path, for example, grows to 238 after eight segments and to 264
        // after nine.
        if (longFolder) {
            QString deep = m_volA->path();
            while (deep.size() <= 249)
                deep += QStringLiteral("/a-rather-long-folder-name");
            // The folder must exist, since setFolderPath refuses folders that are not there (see
            // folderThenDrive).
            QVERIFY(QDir().mkpath(deep));
            QVERIFY(m_dialog->setFolderPath(deep));
        } else {
            QLineEdit *box = child<QLineEdit>("txtBrowserFile");
            box->selectAll();
            // "/opt/" plus 246 letters gives 251 characters, two past the limit.
            QTest::keyClicks(box, QStringLiteral("/opt/") + QString(246, QLatin1Char('b')));
            QCOMPARE(box->text().size(), 251);
        }
        QTest::mouseClick(child<QPushButton>("butOk"), Qt::LeftButton);
        // There is exactly one message, and its text must name the row's item.
        QCOMPARE(m_messages->count(), 1);
        const auto shown = m_messages->last();
        QVERIFY2(shown.text.contains(QStringLiteral("The name of the %1 is longer than 249 characters").arg(named)),
                 qPrintable(shown.text));
        QCOMPARE(shown.title, QStringLiteral("Tarvo 1.4"));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        // The refused OK leaves the dialog open and makes no ini write and no setter call.
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_iniWrites, 0);
        QCOMPARE(m_browserFile, QStringLiteral("/usr/bin/old-browser"));
        QVERIFY(m_htmlFolder.isEmpty());
    }

    // Values the settings file refuses: the options still apply, and the user is told.
    void storeFailureReported()
    {
        // From here on every setIniValue call reports failure.
        m_iniFails = true;
        QLineEdit *box = child<QLineEdit>("txtBrowserFile");
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("/usr/bin/new-browser"));
        QTest::mouseClick(child<QPushButton>("butOk"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // All three keys are still attempted; one failed write does not stop the others.
        QCOMPARE(m_iniWrites, 3);
        // The browser setting still takes effect, and the user gets a single message rather than
        // one per failed key.
        QCOMPARE(m_browserFile, QStringLiteral("/usr/bin/new-browser"));
        QCOMPARE(m_messages->count(), 1);
        QVERIFY2(m_messages->last().text.startsWith(QStringLiteral("The options could not be stored in the settings file")),
                 qPrintable(m_messages->last().text));
        QCOMPARE(m_messages->last().icon, MsgIcon::Exclamation);
    }

    void cancelledPicker()
    {
        // An empty answer from the double is how the picker is dismissed without a choice here;
        // the box and the setting must stay as they were.
        m_files->answers = {QString()};
        QTest::mouseClick(child<QToolButton>("Picture6"), Qt::LeftButton);
        QCOMPARE(m_files->calls.size(), 1);
        QCOMPARE(child<QLineEdit>("txtBrowserFile")->text(), QStringLiteral("/usr/bin/old-browser"));
        QCOMPARE(m_browserFile, QStringLiteral("/usr/bin/old-browser"));
    }

    // OK writes all three keys every time, in this order, and sets both settings.
    void okWritesAllThree_data()
    {
        QTest::addColumn<QString>("browser");
        QTest::addColumn<bool>("off");
        QTest::newRow("unchanged") << "/usr/bin/old-browser" << false;
        QTest::newRow("empty browser, animation off") << "" << true;
    }
    void okWritesAllThree()
    {
        QFETCH(QString, browser);
        QFETCH(bool, off);
        QLineEdit *box = child<QLineEdit>("txtBrowserFile");
        // The box is retyped only when the row's value differs, so the "unchanged" row sends no
        // keys. Delete after selectAll empties the box, and typing an empty row then adds nothing.
        if (box->text() != browser) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, browser);
        }
        if (off)
            QTest::mouseClick(child<QRadioButton>("optOff"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("butOk"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // All three keys are written even when nothing changed.
        QCOMPARE(m_iniWrites, 3);
        // The order is fixed: folder, then browser, then animation.
        QCOMPARE(m_order, (QStringList{"Browser/HTMLPath", "Browser/File", "SplashScreen/OnOffStatus"}));
        // HTMLPath is whatever folder the dialog holds at OK, and the same value goes to
        // setHtmlFolder.
        QCOMPARE(m_ini.value(QStringLiteral("Browser/HTMLPath")), m_dialog->folderPath());
        QCOMPARE(m_ini.value(QStringLiteral("Browser/File")), browser);
        // The animation setting is stored as the words "On" or "Off".
        QCOMPARE(m_ini.value(QStringLiteral("SplashScreen/OnOffStatus")),
                 off ? QStringLiteral("Off") : QStringLiteral("On"));
        QCOMPARE(m_htmlFolder, m_dialog->folderPath());
        QCOMPARE(m_browserFile, browser);
    }

    // A volume that cannot be read: the message once per selection, the
    // selector stays on it, the folder list keeps its folder.
    void unreadableVolume()
    {
        QComboBox *drive = child<QComboBox>("Drive1");
        FolderList *dirs = child<FolderList>("DirPath");
        // Selecting index 0 puts the folder list at volume A's root.
        drive->setCurrentIndex(0);
        QCOMPARE(dirs->path(), m_volA->path());
        // Moving into a subfolder makes it visible below that the next drive replaces the folder
        // rather than keeping it.
        QVERIFY(dirs->setPath(m_volA->path() + QStringLiteral("/pages/site")));
        drive->setFocus();
        // Down moves to index 1; volume B is readable, so the list goes to its root and no message
        // is shown.
        QTest::keyClick(drive, Qt::Key_Down);
        QCOMPARE(drive->currentIndex(), 1);
        QCOMPARE(dirs->path(), m_volB->path());
        QVERIFY(m_messages->messages.isEmpty());
        // Index 2 is the root that does not exist, which gives exactly one message.
        QTest::keyClick(drive, Qt::Key_Down);
        QCOMPARE(drive->currentIndex(), 2);
        QCOMPARE(m_messages->messages.size(), 1);
        const RecordedMessage &m = m_messages->messages.first();
        QCOMPARE(m.text, QStringLiteral("The drive you have chosen cannot be read. Check that drive is not empty."));
        QCOMPARE(m.title, QStringLiteral("Tarvo 1.4"));
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        // The selector reports the unreadable root while the folder list stays on volume B.
        QCOMPARE(m_dialog->driveRoot(), QStringLiteral("/nonexistent-volume"));
        QCOMPARE(dirs->path(), m_volB->path());
    }

    // Start-up's order: the folder first, then the drive of that folder; a
    // folder on another volume is replaced by that volume's current folder.
    void folderThenDrive()
    {
        const QString site = m_volA->path() + QStringLiteral("/pages/site");
        // Index 0 makes volume A the current drive before the folder is set.
        child<QComboBox>("Drive1")->setCurrentIndex(0);
        QVERIFY(m_dialog->setFolderPath(site));
        // A drive given as a path on the folder's own volume leaves that folder in place.
        m_dialog->setDrive(site);
        QCOMPARE(m_dialog->folderPath(), site);
        // A path on volume B changes the drive, and the folder becomes volume B's current folder,
        // here its root.
        m_dialog->setDrive(m_volB->path());
        QCOMPARE(m_dialog->driveRoot(), m_volB->path());
        QCOMPARE(m_dialog->folderPath(), m_volB->path());
        // A folder that does not exist is refused with false, and the current folder stays
        // unchanged.
        QVERIFY(!m_dialog->setFolderPath(QStringLiteral("/no/such/folder")));
        QCOMPARE(m_dialog->folderPath(), m_volB->path());
    }

    // Activating a folder of the list makes it the current path.
    void folderListNavigation()
    {
        FolderList *dirs = child<FolderList>("DirPath");
        QVERIFY(dirs->setPath(m_volA->path()));
        // The match is on the end of the item text, and exactly one item must match.
        const QList<QListWidgetItem *> pages = dirs->findItems(QStringLiteral("pages"), Qt::MatchEndsWith);
        QCOMPARE(pages.size(), 1);
        dirs->setCurrentItem(pages.first());
        dirs->setFocus();
        // Return on the current item activates it, which moves the list into that folder.
        QTest::keyClick(dirs, Qt::Key_Return);
        QCOMPARE(dirs->path(), m_volA->path() + QStringLiteral("/pages"));
    }

private:
    // A control of the dialog (the test fails when it is missing).
    template <typename T> T *child(const char *name, const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        // The __builtin_FILE and __builtin_LINE defaults (GCC and Clang builtins) take the
        // caller's location, so a missing control is reported at the test's own line.
        return control<T>(m_dialog.get(), QLatin1String(name), file, line);
    }
    // Every callback captures this. The dialog holding them is destroyed in cleanup, and a new one
    // is built in each init.
    OptionsStore store()
    {
        OptionsStore s;
        s.setIniValue = [this](const QString &section, const QString &key, const QString &value) {
            // Each write is counted and its "section/key" is appended to m_order; m_ini keeps only
            // the last value per key because QMap::insert replaces.
            ++m_iniWrites;
            m_order.append(section + QLatin1Char('/') + key);
            m_ini.insert(section + QLatin1Char('/') + key, value);
            // Returning false is how a write reports failure to the dialog; m_iniFails turns it
            // on.
            return !m_iniFails;
        };
        s.setHtmlFolder = [this](const QString &f) { m_htmlFolder = f; };
        s.setBrowserFile = [this](const QString &f) { m_browserFile = f; };
        return s;
    }

    // This owns the doubles that m_messages and m_files point into.
    std::unique_ptr<Doubles> m_doubles;
    MessageRecorder *m_messages = nullptr;
    FileDialogDouble *m_files = nullptr;
    std::unique_ptr<QTemporaryDir> m_volA, m_volB;
    std::unique_ptr<OptionsDialog> m_dialog;
    QMap<QString, QString> m_ini;
    // This records every write in order, repeats included, unlike m_ini.
    QStringList m_order;
    int m_iniWrites = 0;
    bool m_iniFails = false;
    QString m_browserFile, m_htmlFolder;
};

// QTEST_MAIN creates the application object and runs the private slots, with init and cleanup
// around each.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
