// A message sink for tests: records every message and gives a prepared answer.
#pragma once

#include "core/messages.h"

#include <QList>

struct RecordedMessage {
    QString text;
    QString title;
    tarvo::MsgIcon icon;
    tarvo::MsgButtons buttons;
};

class RecordingSink : public tarvo::MessageSink {
public:
    tarvo::MsgAnswer answer = tarvo::MsgAnswer::Ok;
    QList<RecordedMessage> messages;
    tarvo::MsgAnswer show(const QString &text, const QString &title, tarvo::MsgIcon icon,
                          tarvo::MsgButtons buttons) override
    {
        messages.append({text, title, icon, buttons});
        return answer;
    }
};
