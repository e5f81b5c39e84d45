/*
 * Drives the application's widgets the way a user does, for tests: each helper finds a control by
 * objectName, fails the running test at the caller's file and line when it is missing, then sends
 * real key or mouse events and lets queued work run. Lookup searches under a given root first and
 * then every top-level window, so the same helpers reach dialogs the main window opens.
 * MainWindowTest builds, before each test function, a temporary folder, a fresh Doubles and a
 * shown, active MainForm. It tears them down afterwards, along with the global program folder and
 * settings. Its member helpers forward to the free functions with the main window as root.
 */
#include "window_test.h"

#include "format/app_settings.h"
#include "format/user_files.h"
#include "format/project_file.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

namespace tarvo::testsupport {

namespace detail {

// The first match wins, in this order: root, root's descendants, then each top-level widget and
// its descendants. A control under root therefore shadows a same-named one in a dialog. A null
// root goes straight to the top-level windows.
QWidget *findControl(QWidget *root, const QString &name)
{
    if (root && (root->objectName() == name))
        return root;
    if (QWidget *w = root ? root->findChild<QWidget *>(name) : nullptr)
        return w;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (QWidget *w = top->findChild<QWidget *>(name))
            return w;
    }
    return nullptr;
}

void failMissingControl(QWidget *root, const QString &name, const char *type, const QWidget *found,
                        const char *file, int line)
{
    const QString where = root ? QStringLiteral(" in \"%1\"").arg(root->objectName()) : QString();
    // For example, a missing "txtMarquee" asked for as a QLineEdit gives `no control "txtMarquee"
    // in "<root name>" (a QLineEdit)`. A widget of the wrong class gives the "is a X, not a Y"
    // form instead.
    const QString what = found ? QStringLiteral("control \"%1\"%2 is a %3, not a %4")
                                     .arg(name, where, QLatin1String(found->metaObject()->className()),
                                          QLatin1String(type))
                               : QStringLiteral("no control \"%1\"%2 (a %3)").arg(name, where, QLatin1String(type));
    // qFail only records the failure and returns; it does not leave the caller, so every caller
    // must return on its own after this.
    QTest::qFail(qPrintable(what), file, line);
}

} // namespace detail

namespace {

// The control the helpers below act on: null, after failing the test, when
// it is missing, so that they do nothing more.
template <typename T = QWidget> T *lookUp(QWidget *root, const QString &name, const char *file, int line)
{
    QWidget *w = detail::findControl(root, name);
    T *t = qobject_cast<T *>(w);
    if (!t)
        detail::failMissingControl(root, name, T::staticMetaObject.className(), w, file, line);
    return t;
}

} // namespace

QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void settle()
{
    // One round may queue further work, such as checks posted by focus changes. Repeating gives
    // that work two more rounds to run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void pickFromList(QWidget *root, const QString &comboName, const QString &item, const char *file, int line)
{
    auto *combo = lookUp<QComboBox>(root, comboName, file, line);
    if (!combo)
        return;
    // An exact, case-sensitive match of the item's text; a partial name is not found.
    const int target = combo->findText(item);
    if (target < 0) {
        QTest::qFail(qPrintable(QStringLiteral("no item \"%1\" in %2").arg(item, comboName)), file, line);
        return;
    }
    combo->setFocus();
    settle();
    // When the box already shows the target, it first steps one item away, so that stepping back
    // changes the index as a real pick does. Target 0 goes Down then Up; target 3 goes Up then
    // Down.
    if (combo->currentIndex() == target)
        QTest::keyClick(combo, target > 0 ? Qt::Key_Up : Qt::Key_Down);
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    settle();
}

void retype(QWidget *root, const QString &boxName, const QString &text, const char *file, int line)
{
    QWidget *box = lookUp(root, boxName, file, line);
    if (!box)
        return;
    // The focus comes with the reason a mouse click would give.
    box->setFocus(Qt::MouseFocusReason);
    settle();
    // Ctrl+A then Delete empties whatever the box held, so the typed text replaces it instead of
    // being added. No settle follows the typing, so leave checks run only at a later Tab, Enter or
    // settle.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void pressEnter(QWidget *root)
{
    // Keys go to the widget that has the focus, or to root when nothing has it.
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : root, Qt::Key_Return);
    settle();
}

void pressTab(QWidget *root)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : root, Qt::Key_Tab);
    settle();
}

void clickTab(MainForm &form, int index, const char *file, int line)
{
    auto *tabs = lookUp<EffectTabs>(&form, QStringLiteral("ssTabs"), file, line);
    if (!tabs)
        return;
    // Checked first, so that a bad index fails the test instead of clicking an empty rectangle.
    if (index < 0 || index >= tabs->count()) {
        QTest::qFail(qPrintable(QStringLiteral("no tab %1 in ssTabs").arg(index)), file, line);
        return;
    }
    // Clicks the middle of that tab's own rectangle, in the tab widget's coordinates.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    settle();
}

// Where a user clicks a control: its middle, but a check box's or option
// button's own mark (their widget can be wider than mark and label, and a
// click on the empty rest does nothing).
static QPoint clickPoint(QWidget *w)
{
    QStyleOptionButton option;
    // initFrom fills in the widget's rect, state and palette, so the style places the mark where
    // the widget draws it.
    option.initFrom(w);
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        option.text = box->text();
        return w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, w).center();
    }
    if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        option.text = radio->text();
        return w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, w).center();
    }
    return w->rect().center();
}

void click(QWidget *root, const QString &name, const char *file, int line)
{
    QWidget *w = lookUp(root, name, file, line);
    if (!w)
        return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, clickPoint(w));
    settle();
}

void pointAt(QWidget *root, const QString &name, QPoint at, const char *file, int line)
{
    QWidget *w = lookUp(root, name, file, line);
    if (!w)
        return;
    // Any point with a negative x, including the default (-1, -1), means "no point given" and uses
    // the centre.
    QTest::mouseMove(w, at.x() < 0 ? w->rect().center() : at);
    settle();
}

// ---- MainWindowTest -----------------------------------------------------------

MainWindowTest::MainWindowTest() = default;
MainWindowTest::~MainWindowTest() = default;

void MainWindowTest::init()
{
    // Order matters: the doubles exist before the form is built, and the form is shown before any
    // helper sends it events.
    m_tempDir = std::make_unique<QTemporaryDir>();
    // QVERIFY2 returns from init on failure, so nothing after it is created for that test.
    QVERIFY2(m_tempDir->isValid(), qPrintable(m_tempDir->errorString()));
    m_ownDoubles = std::make_unique<Doubles>();
    m_doubles = m_ownDoubles.get();
    m_ownForm = std::make_unique<MainForm>();
    m_form = m_ownForm.get();
    m_form->show();
    // Waits until the window is active, so that key clicks and focus changes reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void MainWindowTest::cleanup()
{
    // Each raw pointer is cleared before its owner is destroyed, so none dangles. The form goes
    // before the doubles, the reverse of init.
    m_form = nullptr;
    m_ownForm.reset();
    m_doubles = nullptr;
    m_ownDoubles.reset(); // the seams get their defaults back
    m_tempDir.reset();
    // Program-wide state is reset too, so that one test's folder or settings do not leak into the
    // next.
    setProgramFolder(QString());
    appSettings() = AppSettings();
}

QString MainWindowTest::tempFolder() const { return m_tempDir ? m_tempDir->path() : QString(); }

QString MainWindowTest::tempFile(const QString &name) const
{
    return m_tempDir ? m_tempDir->filePath(name) : QString();
}

QString MainWindowTest::projectFileWithText(const QString &name, const QString &text) const
{
    SettingsRecord r;
    r.stringCenterText = text;
    const EncodedProject encoded = encodeProject(projectRecords(r));
    const QString path = tempFile(name);
    QFile f(path);
    // An empty path means the encoding failed, the file could not be opened, or fewer bytes were
    // written than encoded.
    if (!encoded.ok || !f.open(QIODevice::WriteOnly) || f.write(encoded.bytes) != encoded.bytes.size())
        return QString();
    return path;
}

QWidget *MainWindowTest::window() const { return m_form; }

void MainWindowTest::click(const QString &name, const char *file, int line)
{
    testsupport::click(window(), name, file, line);
}

void MainWindowTest::click(QWidget *root, const QString &name, const char *file, int line)
{
    testsupport::click(root, name, file, line);
}

void MainWindowTest::retype(const QString &boxName, const QString &text, const char *file, int line)
{
    testsupport::retype(window(), boxName, text, file, line);
}

void MainWindowTest::retype(QWidget *root, const QString &boxName, const QString &text, const char *file,
                            int line)
{
    testsupport::retype(root, boxName, text, file, line);
}

void MainWindowTest::pickFromList(const QString &comboName, const QString &item, const char *file, int line)
{
    testsupport::pickFromList(window(), comboName, item, file, line);
}

void MainWindowTest::pointAt(const QString &name, QPoint at, const char *file, int line)
{
    testsupport::pointAt(window(), name, at, file, line);
}

void MainWindowTest::clickTab(int index, const char *file, int line)
{
    testsupport::clickTab(*m_form, index, file, line);
}

void MainWindowTest::expectMessage(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons,
                                   const char *file, int line)
{
    const MessageRecorder &messages = *m_doubles->messages;
    const RecordedMessage m = messages.last();
    (void)(QTest::qCompare(messages.count(), 1, "messages shown", "1", file, line)
           && QTest::qCompare(m.text, text, "message text", "text", file, line)
           && QTest::qCompare(m.title, title, "message title", "title", file, line)
           && QTest::qCompare(m.icon, icon, "message icon", "icon", file, line)
           && QTest::qCompare(m.buttons, buttons, "message buttons", "buttons", file, line));
}

void MainWindowTest::expectSaveQuestion(const char *file, int line)
{
    // The question overrides both defaults: no icon, and Yes/No/Cancel buttons instead of OK.
    expectMessage(QStringLiteral("Save changes to the project?"), QStringLiteral("Tarvo 1.4"), MsgIcon::None,
                  MsgButtons::YesNoCancel, file, line);
}

void MainWindowTest::pressEnter() { testsupport::pressEnter(window()); }
void MainWindowTest::pressTab() { testsupport::pressTab(window()); }
void MainWindowTest::pressEnter(QWidget *root) { testsupport::pressEnter(root); }
void MainWindowTest::pressTab(QWidget *root) { testsupport::pressTab(root); }

} // namespace tarvo::testsupport
