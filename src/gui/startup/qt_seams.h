// The real implementations of the platform seams, on Qt: message boxes, colour
// and file dialogs, the clipboard, starting programs, the help window and sound.
#pragma once

#include "core/seams.h"

namespace tarvo {

// Fills seams() with the Qt implementations. Call once the QApplication exists.
void installRealSeams();

// Message box: the given title ("Tarvo 1.4" when empty), text, icon and buttons.
// The box is at least as wide as its title needs in the window's title bar.
class QtMessageSink : public MessageSink {
public:
    MsgAnswer show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    // The width a window needs to show this title whole: the text in the
    // desktop's (bold) title font and room for the title bar's buttons.
    static int titleRoom(const QString &title);
};

class QtColorDialog : public ColorDialogSeam {
public:
    bool choose(quint32 current, quint32 &chosen) override;
};

class QtFileDialog : public FileDialogSeam {
public:
    bool run(Mode mode, const QString &filter, const QString &defaultSuffix, QString &fileName) override;
    bool pickProgram(QString &fileName) override;
};

class QtClipboard : public ClipboardSeam {
public:
    void setText(const QString &text) override;
};

class QtProcess : public ProcessSeam {
public:
    bool startDetached(const QString &program, const QStringList &arguments, QString *error) override;
};

class QtHelp : public HelpSeam {
public:
    void showTopic(const QString &helpFile, int topic) override;
};

// The module tarvo-sound.so (gui/modules/sound_module.cpp) and the function that
// plays a sound file by it.
inline constexpr char kSoundModule[] = "tarvo-sound.so";
inline constexpr char kSoundEntry[] = "tarvo_play_sound";

class QtSound : public SoundSeam {
public:
    void playAsync(const QString &wavFile) override;
};

} // namespace tarvo
