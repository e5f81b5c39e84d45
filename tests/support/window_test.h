// Driving the windows in tests the way a user does, and MainWindowTest: the
// base of the tests that open a fresh main window for every test function.
#pragma once

#include "doubles.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <type_traits>

class QTemporaryDir;

namespace tarvo {
class MainForm;
}

namespace tarvo::testsupport {

namespace detail {
// The widget named `name`: `root` itself, one of its children, or (for the
// dialogs a window opens) a top-level window or one of its children.
QWidget *findControl(QWidget *root, const QString &name);
// Fails the running test: no control of this name and type under `root`.
void failMissingControl(QWidget *root, const QString &name, const char *type, const QWidget *found,
                        const char *file, int line);
} // namespace detail

// The control with this objectName, as a T. When it is missing (or is no T)
// the running test fails, naming the control and the caller's line, and a
// hidden stand-in T owned by `root` is returned, so that the test ends in
// that failure rather than in a crash on a null pointer.
template <typename T = QWidget>
T *control(QWidget *root, const QString &name, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    static_assert(std::is_default_constructible_v<T>, "control<T>() needs a T it can stand in with");
    QWidget *w = detail::findControl(root, name);
    if (T *t = qobject_cast<T *>(w))
        return t;
    detail::failMissingControl(root, name, T::staticMetaObject.className(), w, file, line);
    T *standIn = new T;
    standIn->setParent(root);
    standIn->hide();
    return standIn;
}

// Picks an item from a font box's list with the arrow keys, as a user can.
void pickFromList(QWidget *root, const QString &comboName, const QString &item,
                  const char *file = __builtin_FILE(), int line = __builtin_LINE());
// Clicks into the box, selects its text and types `text` as a user would.
void retype(QWidget *root, const QString &boxName, const QString &text, const char *file = __builtin_FILE(),
            int line = __builtin_LINE());
// Presses Enter in the control with the focus.
void pressEnter(QWidget *root);
// Presses Tab (the focus moves on) and lets the leave check run.
void pressTab(QWidget *root);
// Clicks the tab of ssTabs with this index and lets the leave checks run.
void clickTab(MainForm &form, int index, const char *file = __builtin_FILE(), int line = __builtin_LINE());
// Clicks a button (or any control) by name.
void click(QWidget *root, const QString &name, const char *file = __builtin_FILE(), int line = __builtin_LINE());
// Moves the pointer over the control (at `at`, or its centre).
void pointAt(QWidget *root, const QString &name, QPoint at = QPoint(-1, -1), const char *file = __builtin_FILE(),
             int line = __builtin_LINE());
// Lets queued work (the leave checks) run.
void settle();
// The shown top-level window (a dialog a window opened) of this objectName;
// null when none is shown.
QWidget *shownWindow(const QString &name);

// The base of the tests that work on the main window. Before every test
// function init() installs a fresh set of doubles, opens a new main window
// and waits until it is active, and makes a temporary folder for the test's
// files; cleanup() closes the window, gives the seams back their defaults,
// removes the folder and puts the program's settings back to a fresh start.
// A test that needs more before each function declares its own init() slot
// and calls MainWindowTest::init() first.
//
// The helpers act on the main window, as its user does: click("sscmdSave"),
// retype("txtMarquee", "Hello"), clickTab(8), pressEnter(). Given a dialog
// as the first argument they act on that dialog instead.
class MainWindowTest : public QObject {
    Q_OBJECT

public:
    MainWindowTest();
    ~MainWindowTest() override;

protected slots:
    void init();
    void cleanup();

protected:
    // A file of this name in the test's own temporary folder.
    QString tempFile(const QString &name) const;
    QString tempFolder() const;
    // A project file of this name in the test's folder: the start-up settings
    // with `text` as the text. Empty when it could not be written.
    QString projectFileWithText(const QString &name, const QString &text) const;

    template <typename T = QWidget>
    T *control(const QString &name, const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return testsupport::control<T>(window(), name, file, line);
    }
    template <typename T = QWidget>
    T *control(QWidget *root, const QString &name, const char *file = __builtin_FILE(),
               int line = __builtin_LINE())
    {
        return testsupport::control<T>(root, name, file, line);
    }
    void click(const QString &name, const char *file = __builtin_FILE(), int line = __builtin_LINE());
    void click(QWidget *root, const QString &name, const char *file = __builtin_FILE(),
               int line = __builtin_LINE());
    void retype(const QString &boxName, const QString &text, const char *file = __builtin_FILE(),
                int line = __builtin_LINE());
    void retype(QWidget *root, const QString &boxName, const QString &text, const char *file = __builtin_FILE(),
                int line = __builtin_LINE());
    void pickFromList(const QString &comboName, const QString &item, const char *file = __builtin_FILE(),
                      int line = __builtin_LINE());
    void pointAt(const QString &name, QPoint at = QPoint(-1, -1), const char *file = __builtin_FILE(),
                 int line = __builtin_LINE());
    void clickTab(int index, const char *file = __builtin_FILE(), int line = __builtin_LINE());
    void pressEnter();
    void pressTab();
    void pressTab(QWidget *root);
    void pressEnter(QWidget *root);

    // Exactly one message has been shown, and it was this one.
    void expectMessage(const QString &text, const QString &title, MsgIcon icon = MsgIcon::Exclamation,
                       MsgButtons buttons = MsgButtons::Ok, const char *file = __builtin_FILE(),
                       int line = __builtin_LINE());

    // Exactly one message has been shown: the question New, Open, Quit and the
    // close box ask before they drop changes no Save has kept.
    void expectSaveQuestion(const char *file = __builtin_FILE(), int line = __builtin_LINE());

    // The main window of the running test, and the doubles installed for it.
    MainForm *m_form = nullptr;
    Doubles *m_doubles = nullptr;

private:
    QWidget *window() const;

    std::unique_ptr<Doubles> m_ownDoubles;
    std::unique_ptr<MainForm> m_ownForm;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};

} // namespace tarvo::testsupport
