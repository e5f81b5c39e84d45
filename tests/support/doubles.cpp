/*
 * Implements the recording doubles and the Doubles guard that wires them in. The constructor
 * points every seam at this object's doubles and moves the user's state file and XDG_DATA_HOME
 * into a temporary folder. The destructor resets the seams and the state file and puts the
 * environment variable back as it was, so each test starts from nothing.
 */
#include "doubles.h"

#include "format/user_state.h"

#include <QFile>

namespace tarvo::testsupport {

MsgAnswer MessageRecorder::show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    RecordedMessage m{text, title, icon, buttons};
    messages.append(m);
    // The message is recorded first, so the callback already sees it in messages and count(). The
    // callback also runs before the queue is read, so it can still queue this box's answer with
    // setNextAnswer.
    if (onShow)
        onShow(m);
    if (!answers.isEmpty())
        return answers.takeFirst();
    return unansweredReply(buttons);
}

bool ColorDialogDouble::choose(quint32 current, quint32 &chosen)
{
    openedWith.append(current);
    if (cancel)
        return false;
    chosen = next;
    return true;
}

bool FileDialogDouble::run(Mode mode, const QString &filter, const QString &defaultSuffix, QString &fileName)
{
    // The offered name is stored before answer() may overwrite it, so offeredName holds what the
    // caller proposed.
    calls.append({mode == Mode::Open ? QStringLiteral("open") : QStringLiteral("save"), filter, defaultSuffix,
                  fileName});
    return answer(fileName);
}

bool FileDialogDouble::pickProgram(QString &fileName)
{
    calls.append({QStringLiteral("program"), QString(), QString(), fileName});
    return answer(fileName);
}

bool FileDialogDouble::answer(QString &fileName)
{
    if (answers.isEmpty())
        return false;
    const QString next = answers.takeFirst();
    // A null entry cancels only this dialog; the answers queued after it are still given to later
    // calls.
    if (next.isNull())
        return false;
    fileName = next;
    return true;
}

bool ProcessRecorder::startDetached(const QString &program, const QStringList &args, QString *error)
{
    programs.append(program);
    arguments.append(args);
    // The error text is written only on failure and only when the caller passed somewhere to put
    // it.
    if (!succeed && error)
        *error = QStringLiteral("No such file or directory");
    return succeed;
}

Doubles::Doubles()
{
    Seams &s = seams();
    s.messages = messages;
    s.textColorDialog = textColor;
    s.backgroundColorDialog = backgroundColor;
    s.help = help;
    s.clipboard = clipboard;
    s.sound = sound;
    s.files = files;
    s.processes = processes;
    stateFolder = std::make_unique<QTemporaryDir>();
    stateFile = stateFolder->filePath(QStringLiteral("config/tarvo/state.ini"));
    setUserStateFile(stateFile);
    // The desktop's list of recently used files goes into the test's folder too.
    oldDataHome = qgetenv("XDG_DATA_HOME");
    // qgetenv returns an empty value both for unset and for empty, so this flag lets the
    // destructor unset the variable rather than set it empty.
    hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(stateFolder->filePath(QStringLiteral("data"))));
}

Doubles::~Doubles()
{
    seams() = Seams();
    // This runs in the body, before the members are destroyed, so the state file is released
    // before stateFolder deletes the folder.
    setUserStateFile(QString());
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace tarvo::testsupport
