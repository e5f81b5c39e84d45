// The test doubles of the platform seams (core/seams.h), one for each seam.
// They need no windows: the core's tests and the window tests use the same
// ones. Each records what it was asked and answers as the test prepared it.
#pragma once

#include "core/seams.h"

#include <QList>
#include <QTemporaryDir>
#include <QStringList>
#include <functional>
#include <memory>

namespace tarvo::testsupport {

struct RecordedMessage {
    QString text, title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Records every message box; answers with the queued answers, then with Ok
// (or No for a question) once the queue is empty.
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

// File dialog: each run() or pickProgram() records what it was asked and takes
// the next of the prepared answers: a file name, or a cancel when the answer
// is a null QString or none is left.
class FileDialogDouble : public FileDialogSeam {
public:
    struct Call {
        QString kind; // "open", "save" or "program"
        QString filter, defaultSuffix, offeredName;
    };
    bool run(Mode mode, const QString &filter, const QString &defaultSuffix, QString &fileName) override;
    bool pickProgram(QString &fileName) override;

    QList<Call> calls;
    QStringList answers;

private:
    bool answer(QString &fileName);
};

class ClipboardRecorder : public ClipboardSeam {
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

// Records every start; fails (with an error text) when `succeed` is false.
class ProcessRecorder : public ProcessSeam {
public:
    bool startDetached(const QString &program, const QStringList &args, QString *error) override;
    bool succeed = true;
    QStringList programs;
    QList<QStringList> arguments;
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

class SoundRecorder : public SoundSeam {
public:
    void playAsync(const QString &wavFile) override { played.append(wavFile); }
    QStringList played;
};

// One double of every seam, installed into seams() while this object lives;
// its destructor gives the seams back their defaults (seams() = Seams()).
// While it lives the user's state file (format/user_state.h) is `stateFile`, in
// a folder of its own that is removed afterwards, so no test reads or writes
// the real user's state; the desktop's data folder (XDG_DATA_HOME, where the
// list of recently used files lives) is `data` in the same folder.
struct Doubles {
    Doubles();
    ~Doubles();
    Doubles(const Doubles &) = delete;
    Doubles &operator=(const Doubles &) = delete;

    std::shared_ptr<MessageRecorder> messages = std::make_shared<MessageRecorder>();
    std::shared_ptr<ColorDialogDouble> textColor = std::make_shared<ColorDialogDouble>();
    std::shared_ptr<ColorDialogDouble> backgroundColor = std::make_shared<ColorDialogDouble>();
    std::shared_ptr<HelpRecorder> help = std::make_shared<HelpRecorder>();
    std::shared_ptr<ClipboardRecorder> clipboard = std::make_shared<ClipboardRecorder>();
    std::shared_ptr<SoundRecorder> sound = std::make_shared<SoundRecorder>();
    std::shared_ptr<FileDialogDouble> files = std::make_shared<FileDialogDouble>();
    std::shared_ptr<ProcessRecorder> processes = std::make_shared<ProcessRecorder>();
    std::unique_ptr<QTemporaryDir> stateFolder;
    QString stateFile;
    QByteArray oldDataHome;
    bool hadDataHome = false;
};

} // namespace tarvo::testsupport
