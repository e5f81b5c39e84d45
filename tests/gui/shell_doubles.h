// Small recording doubles for the shell's tests: messages and process starts.
#pragma once

#include "shell/seams.h"

#include <QList>
#include <functional>
#include <QStringList>

namespace tarvo::testing {

struct ShownMessage {
    QString text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

// Records every message and answers it with `answer`; `onShow` runs while the
// message is shown (to look at the windows at that moment).
class RecordingMessages : public MessageSink {
public:
    QList<ShownMessage> shown;
    MsgAnswer answer = MsgAnswer::Ok;
    std::function<void()> onShow;
    MsgAnswer show(const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override
    {
        shown.append({text, title, icon, buttons});
        if (onShow)
            onShow();
        return answer;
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
