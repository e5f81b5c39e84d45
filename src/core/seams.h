// Platform seams: small interfaces for everything that leaves the program or
// waits on the user outside our own windows. The program installs the real Qt
// implementations at start-up (installRealSeams()); tests install doubles.
#pragma once

#include "core/messages.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo {

// Colour dialog: opens on `current`, gives the chosen colour (0x00BBGGRR) or false on cancel.
class ColorDialogSeam {
public:
    virtual ~ColorDialogSeam() = default;
    virtual bool choose(quint32 current, quint32 &chosen) = 0;
};

// File dialog for projects. Returns false on cancel; `fileName` carries the
// remembered name in and the chosen one out.
class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    enum class Mode { Open, Save };
    virtual bool run(Mode mode, const QString &filter, const QString &defaultSuffix,
                     QString &fileName) = 0;
    // Picks a program file (the browser of the Options dialog).
    virtual bool pickProgram(QString &fileName) = 0;
};

class ClipboardSeam {
public:
    virtual ~ClipboardSeam() = default;
    virtual void setText(const QString &text) = 0;
};

// Starts a program with separate arguments (never through a shell).
class ProcessSeam {
public:
    virtual ~ProcessSeam() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               QString *error) = 0;
};

// Help viewer: shows the help file at a topic number.
class HelpSeam {
public:
    virtual ~HelpSeam() = default;
    virtual void showTopic(const QString &helpFile, int topic) = 0;
};

// Asynchronous sound; silence when the file or the device is missing.
class SoundSeam {
public:
    virtual ~SoundSeam() = default;
    virtual void playAsync(const QString &wavFile) = 0;
};

// Silent implementations, what every seam holds until a real one or a test
// double is installed: no message is shown (an OK box answers Ok, a question
// No), every dialog is cancelled, no program starts, the clipboard, help and
// sound do nothing. So no caller needs to ask whether a seam is there.
namespace silent {
std::shared_ptr<MessageSink> messages();
std::shared_ptr<ColorDialogSeam> colorDialog();
std::shared_ptr<FileDialogSeam> files();
std::shared_ptr<ClipboardSeam> clipboard();
std::shared_ptr<ProcessSeam> processes();
std::shared_ptr<HelpSeam> help();
std::shared_ptr<SoundSeam> sound();
} // namespace silent

struct Seams {
    std::shared_ptr<MessageSink> messages = silent::messages();
    std::shared_ptr<ColorDialogSeam> textColorDialog = silent::colorDialog();       // CommonDialog2
    std::shared_ptr<ColorDialogSeam> backgroundColorDialog = silent::colorDialog(); // CommonDialog1
    std::shared_ptr<FileDialogSeam> files = silent::files();
    std::shared_ptr<ClipboardSeam> clipboard = silent::clipboard();
    std::shared_ptr<ProcessSeam> processes = silent::processes();
    std::shared_ptr<HelpSeam> help = silent::help();
    std::shared_ptr<SoundSeam> sound = silent::sound();
};

// Shows a message of the core's rules through the message seam, with the
// program's title when it has none, and gives the user's answer. An empty
// message shows nothing and answers Ok (No for a question).
MsgAnswer showMessage(const Message &m);

// The process-wide seams: silent until installRealSeams() or a test installs
// others; `seams() = Seams()` makes them silent again.
Seams &seams();

} // namespace tarvo
