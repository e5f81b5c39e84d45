// Test doubles of the platform seams for the window tests, and small helpers
// that drive the main window the way a user does.
#pragma once

#include "core/seams.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace tarvo {
class MainForm;
}

namespace tarvo::testsupport {

struct RecordedMessage {
    QString text, title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Records every message box; answers with the queued answers, then with Ok
// (or No for a Yes/No box) once the queue is empty.
class MessageRecorder : public MessageSink {
public:
    MsgAnswer show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    void setNextAnswer(MsgAnswer a) { answers.append(a); }
    int count() const { return int(messages.size()); }
    RecordedMessage last() const { return messages.isEmpty() ? RecordedMessage() : messages.last(); }

    QList<RecordedMessage> messages;
    QList<MsgAnswer> answers;
    std::function<void(const RecordedMessage &)> onShow; // runs while the box is "open"
};

// Colour dialog: records the colour it was opened with; gives `next` or cancels.
class ColorDialogDouble : public ColorDialogSeam {
public:
    bool choose(quint32 current, quint32 &chosen) override;
    bool cancel = false;
    quint32 next = 0;
    QList<quint32> openedWith;
};

class HelpRecorder : public HelpSeam {
public:
    void showTopic(const QString &helpFile, int topic) override
    {
        files.append(helpFile);
        topics.append(topic);
    }
    QStringList files;
    QList<int> topics;
};

class ClipboardRecorder : public ClipboardSeam {
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

// File dialog: records each request; answers with `answer` or cancels.
class FileDialogDouble : public FileDialogSeam {
public:
    bool run(Mode mode, const QString &filter, const QString &defaultSuffix, QString &fileName) override
    {
        modes.append(mode);
        filters.append(filter);
        suffixes.append(defaultSuffix);
        offered.append(fileName);
        if (cancel)
            return false;
        fileName = answer;
        return true;
    }
    bool pickProgram(QString &fileName) override
    {
        offered.append(fileName);
        if (cancel)
            return false;
        fileName = answer;
        return true;
    }
    bool cancel = false;
    QString answer;
    QList<Mode> modes;
    QStringList filters, suffixes, offered;
};

class ProcessRecorder : public ProcessSeam {
public:
    bool startDetached(const QString &program, const QStringList &arguments, QString *error) override
    {
        programs.append(program);
        argumentLists.append(arguments);
        if (!succeed && error)
            *error = QStringLiteral("could not start");
        return succeed;
    }
    bool succeed = true;
    QStringList programs;
    QList<QStringList> argumentLists;
};

class SoundRecorder : public SoundSeam {
public:
    void playAsync(const QString &wavFile) override { played.append(wavFile); }
    QStringList played;
};

// All doubles, installed into seams() by install() and removed by the destructor.
struct Doubles {
    Doubles();
    ~Doubles();
    std::shared_ptr<MessageRecorder> messages = std::make_shared<MessageRecorder>();
    std::shared_ptr<ColorDialogDouble> textColor = std::make_shared<ColorDialogDouble>();
    std::shared_ptr<ColorDialogDouble> backgroundColor = std::make_shared<ColorDialogDouble>();
    std::shared_ptr<HelpRecorder> help = std::make_shared<HelpRecorder>();
    std::shared_ptr<ClipboardRecorder> clipboard = std::make_shared<ClipboardRecorder>();
    std::shared_ptr<SoundRecorder> sound = std::make_shared<SoundRecorder>();
    std::shared_ptr<FileDialogDouble> files = std::make_shared<FileDialogDouble>();
    std::shared_ptr<ProcessRecorder> processes = std::make_shared<ProcessRecorder>();
};

// ---- Driving the window ------------------------------------------------------

// A fresh main window with the doubles installed, for each test function
// (open() in init, close() in cleanup).
struct WindowFixture {
    bool open(); // creates the window, shows it and waits until it is active
    void close();
    Doubles *doubles = nullptr;
    MainForm *form = nullptr;
};

// Picks an item from a font box's list with the arrow keys, as a user can.
void pickFromList(QWidget *root, const QString &comboName, const QString &item);

// The control with this objectName (fails the test when missing).
QWidget *control(QWidget *root, const QString &name);
template <typename T> T *control(QWidget *root, const QString &name)
{
    return qobject_cast<T *>(control(root, name));
}

// Clicks into the box, selects its text and types `text` as a user would.
void retype(QWidget *root, const QString &boxName, const QString &text);
// Presses Enter in the control with the focus.
void pressEnter(QWidget *root);
// Presses Tab (the focus moves on) and lets the leave check run.
void pressTab(QWidget *root);
// Clicks the tab of ssTabs with this index and lets the leave checks run.
void clickTab(MainForm &form, int index);
// Clicks a button (or any control) by name.
void click(QWidget *root, const QString &name);
// Moves the pointer over the control (at `at`, or its centre).
void pointAt(QWidget *root, const QString &name, QPoint at = QPoint(-1, -1));
// Lets queued work (the leave checks) run.
void settle();

} // namespace tarvo::testsupport
