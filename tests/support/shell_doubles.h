// Small recording doubles for the shell's tests: messages, process starts and
// file dialogs.
#pragma once

#include "core/seams.h"

#include <QList>
#include <QStringList>

namespace tarvo::testing {

struct ShownMessage {
    QString text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

// Records every message and answers OK (for tests that do not link the
// main window's support; those use testsupport::MessageRecorder).
class RecordingMessages : public MessageSink {
public:
    QList<ShownMessage> shown;
    MsgAnswer show(const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override
    {
        shown.append({text, title, icon, buttons});
        return MsgAnswer::Ok;
    }
};

// Records every start; fails when `succeed` is false.
class RecordingProcesses : public ProcessSeam {
public:
    bool succeed = true;
    QStringList programs;
    QList<QStringList> arguments;
    bool startDetached(const QString &program, const QStringList &args, QString *error) override
    {
        programs.append(program);
        arguments.append(args);
        if (!succeed && error)
            *error = QStringLiteral("No such file or directory");
        return succeed;
    }
};

} // namespace tarvo::testing

namespace tarvo::testing {

// Answers file dialogs from prepared answers: each run() or pickProgram()
// takes the next answer (a file name, or a cancel when none is left or the
// answer is null) and records what it was asked.
class ScriptedFiles : public FileDialogSeam {
public:
    struct Call {
        QString kind; // "open", "save" or "program"
        QString filter, defaultSuffix, offeredName;
    };
    QList<Call> calls;
    QStringList answers; // a null QString means cancel

    bool run(Mode mode, const QString &filter, const QString &defaultSuffix,
             QString &fileName) override
    {
        calls.append({mode == Mode::Open ? QStringLiteral("open") : QStringLiteral("save"), filter,
                      defaultSuffix, fileName});
        return answer(fileName);
    }
    bool pickProgram(QString &fileName) override
    {
        calls.append({QStringLiteral("program"), QString(), QString(), fileName});
        return answer(fileName);
    }

private:
    bool answer(QString &fileName)
    {
        if (answers.isEmpty())
            return false;
        const QString next = answers.takeFirst();
        if (next.isNull())
            return false;
        fileName = next;
        return true;
    }
};

} // namespace tarvo::testing
