// The one way the core and the windows talk to the user: a modal message with a
// text, a title, an icon and buttons. The windows answer it with a real message
// box, the command-line front writes it to standard error, tests record it and
// give a prepared answer.
#pragma once

#include <QString>

namespace tarvo {

// The program's title: the title of its messages, and its main window's caption.
inline QString appTitle() { return QStringLiteral("Tarvo 1.4"); }
inline constexpr const char *kWindowCaption = "Tarvo v1.4";

enum class MsgIcon { None, Exclamation, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// The answer of a box nobody answers (no window shows it): Ok, or No for a
// question, so that whatever asked goes on as if nothing had been asked.
inline MsgAnswer unansweredReply(MsgButtons buttons)
{
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

// A message a rule of the core asks the window to show; empty text when there
// is nothing to show.
struct Message {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool isEmpty() const { return text.isEmpty(); }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the message and waits for the user's answer.
    virtual MsgAnswer show(const QString &text, const QString &title, MsgIcon icon,
                           MsgButtons buttons) = 0;
};

} // namespace tarvo
