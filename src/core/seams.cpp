/*
 * Supplies silent implementations of each platform seam, the process-wide Seams value that starts
 * out holding them, and showMessage, which sends a core message through whichever message seam is
 * installed.
 */
#include "core/seams.h"

namespace tarvo {

namespace {

class SilentMessages : public MessageSink {
public:
    // Shows nothing and gives the answer an unanswered box with these buttons would give.
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons buttons) override
    {
        return unansweredReply(buttons);
    }
};

class CancelledColor : public ColorDialogSeam {
public:
    bool choose(quint32, quint32 &) override { return false; }
};

class CancelledFiles : public FileDialogSeam {
public:
    bool run(Mode, const QString &, const QString &, QString &) override { return false; }
    bool pickProgram(QString &) override { return false; }
};

class NoClipboard : public ClipboardSeam {
public:
    void setText(const QString &) override {}
};

class NoProcesses : public ProcessSeam {
public:
    // Starts nothing and leaves error untouched.
    bool startDetached(const QString &, const QStringList &, QString *) override { return false; }
};

class NoHelp : public HelpSeam {
public:
    void showTopic(const QString &, int) override {}
};

class NoSound : public SoundSeam {
public:
    void playAsync(const QString &) override {}
};

} // namespace

namespace silent {
// Each call makes a new object, so every Seams member holds its own.
std::shared_ptr<MessageSink> messages() { return std::make_shared<SilentMessages>(); }
std::shared_ptr<ColorDialogSeam> colorDialog() { return std::make_shared<CancelledColor>(); }
std::shared_ptr<FileDialogSeam> files() { return std::make_shared<CancelledFiles>(); }
std::shared_ptr<ClipboardSeam> clipboard() { return std::make_shared<NoClipboard>(); }
std::shared_ptr<ProcessSeam> processes() { return std::make_shared<NoProcesses>(); }
std::shared_ptr<HelpSeam> help() { return std::make_shared<NoHelp>(); }
std::shared_ptr<SoundSeam> sound() { return std::make_shared<NoSound>(); }
} // namespace silent

MsgAnswer showMessage(const Message &m)
{
    if (m.isEmpty())
        return unansweredReply(m.buttons);
    // A message without a title gets appTitle(); the seam is looked up on each call, so a newly
    // installed one takes effect at once.
    return seams().messages->show(m.text, m.title.isEmpty() ? appTitle() : m.title, m.icon, m.buttons);
}

Seams &seams()
{
    static Seams s;
    return s;
}

} // namespace tarvo
