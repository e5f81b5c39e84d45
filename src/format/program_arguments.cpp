/*
 * Reads the program's command line with QCommandLineParser and answers the start-up questions
 * about it. Each call builds its own ProgramParser, so the options that parsing recognises are the
 * ones the help text lists. The byte overload decodes the arguments, parses them as text, and then
 * finds the FILE argument again among the raw bytes. windowingSystemReachable looks only at the
 * raw bytes and the environment.
 */
#include "format/program_arguments.h"

#include "core/build_info.h"
#include "format/user_files.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstring>

namespace tarvo {

namespace {

const char *const kDescription =
    "Tarvo writes the HTML that puts one of twelve animated text effects on a\n"
    "web page. It opens its main window (after the start-up animation, unless\n"
    "that is turned off under Option).";

// The option objects are members so that isSet can be asked with the same objects that were added
// to the parser.
struct ProgramParser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Shows this help and exits.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Shows the version and exits.")};

    ProgramParser()
    {
        parser.setApplicationDescription(QString::fromLatin1(kDescription));
        // "-reverse" is one unknown word, not -r -e -v ...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version});
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Project file (.tvp) to open."),
                                     QStringLiteral("[FILE]"));
    }
};

} // namespace

ProgramRequest readProgramArguments(const QStringList &arguments)
{
    ProgramParser p;
    // A failed parse, such as one caused by an option only the windowing system knows, is reported
    // only after help and version have been looked at.
    const bool ok = p.parser.parse(arguments);
    ProgramRequest request;
    if (p.parser.isSet(p.help)) {
        request.kind = ProgramRequest::Kind::Help;
    } else if (p.parser.isSet(p.version)) {
        request.kind = ProgramRequest::Kind::Version;
    } else if (!ok) {
        request.kind = ProgramRequest::Kind::Error;
        request.error = p.parser.errorText();
    } else if (p.parser.positionalArguments().size() > 1) {
        request.kind = ProgramRequest::Kind::Error;
        request.error = QStringLiteral("only one FILE can be opened, got %1")
                            .arg(p.parser.positionalArguments().size());
    } else if (!p.parser.positionalArguments().isEmpty()) {
        request.file = p.parser.positionalArguments().first();
    }
    return request;
}

ProgramRequest readProgramArguments(const QList<QByteArray> &arguments)
{
    QStringList texts;
    for (const QByteArray &a : arguments)
        texts << QFile::decodeName(a);
    ProgramRequest request = readProgramArguments(texts);
    // Only a Run request that names a file needs its native bytes; help, version, errors and a run
    // without FILE are returned as parsed.
    if (request.kind != ProgramRequest::Kind::Run || request.file.isEmpty())
        return request;
    // The one positional argument, found by the parser's rule: after "--",
    // or any word that is not an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &a = arguments[i];
        if (a == "--") {
            if (i + 1 < arguments.size())
                request.nativeFile = arguments[i + 1];
            break;
        }
        // The search starts at 1 to skip the program's name. A lone "-", or any word not starting
        // with "-", is taken as the positional argument.
        if (a.size() < 2 || !a.startsWith('-')) {
            request.nativeFile = a;
            break;
        }
    }
    return request;
}

bool windowingSystemReachable(const QList<QByteArray> &arguments, const QProcessEnvironment &environment)
{
    // The environment's platform is the default. A -platform or --platform argument, either with
    // its value as the next word or after "=", replaces it, and a later one replaces an earlier
    // one.
    QByteArray platform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit();
    bool displayArgument = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &a = arguments[i];
        // Words after "--" are file names, so they choose neither the platform nor a display.
        if (a == "--")
            break;
        for (const char *name : {"-platform", "--platform"}) {
            if (a == name && i + 1 < arguments.size())
                platform = arguments[i + 1];
            else if (a.startsWith(QByteArray(name) + '='))
                platform = a.mid(qsizetype(std::strlen(name)) + 1);
        }
        if (a == "-display" || a == "--display" || a.startsWith("-display=") || a.startsWith("--display="))
            displayArgument = true;
    }
    const bool x11 = displayArgument || !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (platform.isEmpty())
        return x11 || wayland;
    // A list ("wayland;xcb") is tried in turn; a name may carry options ("xcb:...").
    for (const QByteArray &entry : platform.split(';')) {
        const QByteArray name = entry.left(entry.indexOf(':') < 0 ? entry.size() : entry.indexOf(':'));
        // Each entry is judged by its name before any ":". With QT_QPA_PLATFORM=wayland;xcb and
        // only DISPLAY set, wayland fails and xcb succeeds. An empty entry, such as one after a
        // trailing ";", never succeeds.
        if (name == "xcb" ? x11 : name.startsWith("wayland") ? wayland : !name.isEmpty())
            return true;
    }
    return false;
}

QString programHelpText(const QString &programFolder)
{
    ProgramParser p;
    QString text = p.parser.helpText();
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const auto line = [&](const char *what, const QString &name) {
        // The label is left-aligned in eight columns, giving lines like "  help    " followed by
        // the path dataFilePath gives.
        return QStringLiteral("  %1%2\n").arg(QLatin1String(what), -8).arg(dataFilePath(programFolder, name));
    };
    text += QStringLiteral("\nFiles (read only):\n");
    text += line("help", QStringLiteral("Tarvo.hlp"));
    text += line("sound", QStringLiteral("tarvo.wav"));
    text += line("player", QLatin1String(kPlayerFileName));
    text += QStringLiteral(
        "The browser player is the file to copy next to HTML files made with\n"
        "\"Include player for modern browsers\". The settings (tarvo.ini) live beside\n"
        "the program, or in the user's configuration folder when the program's\n"
        "folder cannot be written; the Help window's contents page names them.\n");
    return text;
}

QString versionText(const QString &program)
{
    return program + QLatin1Char(' ') + QLatin1String(kProgramVersion) + QLatin1Char('\n');
}

} // namespace tarvo
