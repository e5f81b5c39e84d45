// tarvo-code: the code Compile would copy, from the command line.
//
// Starts from the settings the main window has at start-up, optionally applies
// New, optionally opens a project file with the rules of Open, selects a tab
// (running the tab-selection rule) and writes the bare tag, the page, the
// class-file message or the project file.

#include "app/code_script.h"
#include "core/build_info.h"
#include "core/command_settings.h"
#include "core/loop_timing.h"
#include "core/effect_catalogue.h"
#include "format/program_arguments.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/class_files.h"
#include "generator/page_builder.h"
#include "generator/modern_snippet.h"
#include "generator/player_script.h"
#include "core/new_project.h"
#include "format/project_file.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "generator/effect_scene.h"
#include "tarvo_code_pages.h"

#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;

namespace {

// The program's name, put in front of every line written to standard error (by fail, StderrSink,
// the notes and the progress line) and given to Qt as the application name.
const char *const kName = "tarvo-code";

// Messages the windows would show in a box go to standard error, and the
// output goes on as it would in the window.
class StderrSink : public MessageSink {
public:
    // Each message becomes one line, "tarvo-code: text"; the title and icon are dropped. The reply
    // is whatever unansweredReply picks for the buttons the box would have offered, so the caller
    // goes on as if nobody had answered.
    MsgAnswer show(const QString &text, const QString &, MsgIcon, MsgButtons buttons) override
    {
        // Leading and trailing whitespace, a final newline included, is removed so that the "\n"
        // of the format ends the line.
        const QByteArray line = text.trimmed().toUtf8();
        std::fprintf(stderr, "%s: %s\n", kName, line.constData());
        return unansweredReply(buttons);
    }
};

// Qt's own warnings (a picture that got no memory, a font it could not
// find) stay off standard error, which carries the program's one line.
void quietWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only critical and fatal messages get through, in the local 8-bit encoding; debug, info and
    // warning messages are dropped. main installs this handler only when it builds the GUI
    // application.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Every refusal ends here. simplified() turns the message into one line by joining its lines and
// reducing each run of whitespace to one space: "a\n  b" prints "tarvo-code: a b". The status 2 it
// returns is passed on by main as the exit status.
int fail(const QString &message)
{
    QString oneLine = message.simplified();
    std::fprintf(stderr, "%s: %s\n", kName, oneLine.toUtf8().constData());
    return 2;
}

// The captions of effects(), in catalogue order, read as Latin-1 and joined by ", ". The --effect
// help and the unknown-effect error both use this list.
QString effectNames()
{
    QStringList names;
    for (const Effect &e : effects())
        names << QString::fromLatin1(e.caption);
    return names.join(QStringLiteral(", "));
}

// Read with fromLatin1 as the --help description, so it has to stay Latin-1. The text here is
// plain ASCII.
const char *const kDescription =
    "Writes the code that Compile copies to the clipboard, for one effect.\n"
    "\n"
    "It starts from the settings the main window has at start-up, applies New\n"
    "when --new is given, opens PROJECT.tvp when one is named (with the rules of\n"
    "Open: a missing or damaged file is an error and nothing is written), then\n"
    "selects the effect's tab, which puts the remembered font size of that kind\n"
    "of effect into the size box. The text goes to standard output in UTF-8,\n"
    "with CR LF between its lines and none after the last: the bare APPLET tag,\n"
    "or with --page the HTML page around it, or with --modern the code without\n"
    "APPLET that page editors keep (the settings as data- attributes, the text as\n"
    "the element's content). Messages the program would show in\n"
    "a box (\"Font not supported!\") go to standard error and the output goes on.\n"
    "With --player the code is followed by the line that loads the browser player,\n"
    "which plays the effect in current browsers; --player-inline puts the whole\n"
    "player into the code instead, so it needs no second file; --player-file DIR\n"
    "writes that player, tarvo-player.js, into DIR. --publish DIR writes a folder\n"
    "ready to upload: DIR/index.html (an HTML5 page: the text as content, title,\n"
    "description, language and direction from the text, the effect), DIR/poster.png\n"
    "(a moment where the whole text shows, named by the page for link previews and\n"
    "shown to readers who ask for reduced motion) and DIR/tarvo-player.js (only\n"
    "when missing or different). --export OUT.png --at MS writes the one picture\n"
    "at MS milliseconds.\n"
    "The code is pure ASCII: every other character of the user's text is written\n"
    "as a numeric character reference (&#233;), so it reads the same in any page.\n"
    "--export OUT saves the effect as an animated picture or a video instead, drawn\n"
    "by the same effect engine as the player, at the applet's size (or --output-size WxH,\n"
    "the effect scaled whole into it, or covering it with --fill, or --scale N times\n"
    "the applet's pixels: drawn at that resolution, not enlarged) and --fps frames\n"
    "a second (default 25): one loop of the effect (--seconds loop, the default),\n"
    "so the picture repeats without a jump, or with --seconds S (at most 600) the\n"
    "nearest whole number of loops to S seconds. A loop longer than a minute (for\n"
    "Curtain and Marquee, than 600 seconds) gives a minute (600 seconds) whose last\n"
    "second blends back into the first frame, or Curtain's whole rounds; a line on\n"
    "standard error says so, and how many lines a list shows. The name's ending\n"
    "chooses the format: .gif, .webp, .png or .apng (animated PNG), .mp4 (H.264),\n"
    ".webm (VP9) or .mov (ProRes 4444, for video editing programs). --transparent\n"
    "leaves the background out: the text alone over transparent pixels (a GIF's edges\n"
    "blended against --matte, default the background colour; an MP4 cannot be\n"
    "transparent: save it as .webm or .mov). A WebP's colours are reduced to a\n"
    "palette, as a GIF's are (a transparent one is coded lossy), at --quality (0-100,\n"
    "default 95) unless --lossless is given. It needs no display; on a terminal\n"
    "the progress shows on standard error.\n"
    "An effect with nothing to show (no text, an empty list, a width or height of 0)\n"
    "is not exported.\n"
    "Bad input gets one line on standard error, exit status 2 and no output.";

// The file names of the command line as the system gave them. A name that is
// not UTF-8 has no text that names it again, so files are reached by these
// bytes, never by a look-alike.
struct NativeNames {
    // Arguments that are not options, and every argument after "--", in command-line order. main
    // requires as many here as the parser has positional arguments.
    QList<QByteArray> positional;
    // One entry for each --save given, in order. The lists below do the same for --export,
    // --publish and --player-file, so main can check each count against the parser's before it
    // uses the first entry.
    QList<QByteArray> save;
    QList<QByteArray> exported;
    QList<QByteArray> published;
    QList<QByteArray> playerFolders;
};

// Reads argv the way the parser does: one or two dashes, and the value after "=" or in the next
// argument. For example, `--export=a.gif x.tvp` gives exported ["a.gif"] and positional ["x.tvp"],
// and `-save out.tvp` gives save ["out.tvp"].
NativeNames nativeNames(int argc, char *argv[])
{
    NativeNames names;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // As with the parser, every argument after "--" is positional, even one that starts with a
        // dash.
        if (arg == "--") {
            for (++i; i < argc; ++i)
                names.positional.append(QByteArray(argv[i]));
            break;
        }
        // A lone "-" or any argument with no leading dash is positional.
        if (arg.size() < 2 || !arg.startsWith('-')) {
            names.positional.append(arg);
            continue;
        }
        // "-name" and "--name" both become "name", to match the ParseAsLongOptions mode that main
        // sets on the parser.
        QByteArray name = arg.mid(arg.startsWith("--") ? 2 : 1), value;
        const int eq = name.indexOf('=');
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Every option that takes a value must be listed here, by name or through
        // scriptOptionTakesValue. If one were missing, its value would be counted as a positional
        // argument, the counts main compares would differ, and the run would fail with "could not
        // be read".
        if (name == "save" || name == "effect" || name == "player-file" || name == "export" ||
            name == "seconds" || name == "fps" || name == "quality" || name == "publish" || name == "at" ||
            name == "matte" || name == "output-size" || name == "scale" ||
            scriptOptionTakesValue(name)) {
            // When a value option is the last argument, its value stays empty. The values of the
            // other listed options are read only so that they are skipped.
            if (!inlineValue && i + 1 < argc)
                value = QByteArray(argv[++i]);
            if (name == "save")
                names.save.append(value);
            if (name == "export")
                names.exported.append(value);
            if (name == "publish")
                names.published.append(value);
            if (name == "player-file")
                names.playerFolders.append(value);
        }
    }
    return names;
}

} // namespace

// Whether the command line asks for --export: the export draws text, which
// needs the GUI application (on the offscreen platform, so no display).
bool wantsExport(int argc, char *argv[])
{
    // Runs on the raw arguments before any QCoreApplication exists, because main has to choose the
    // application class first. Only the exact names count, with one or two dashes and with or
    // without "=value", and nothing after "--".
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "--export" || arg == "-export" || arg.startsWith("--export=") || arg.startsWith("-export="))
            return true;
        // The published folder's poster is drawn too.
        if (arg == "--publish" || arg == "-publish" || arg.startsWith("--publish=") || arg.startsWith("-publish="))
            return true;
    }
    return false;
}

// Shows the progress of a long export on the terminal, when standard error is
// one: a line rewritten in place as the percentage grows, ended when done.
class TerminalProgress {
public:
    // Progress is drawn only when standard error is a terminal, so redirected error output gets no
    // carriage-return lines. The file name is kept as UTF-8 for printing.
    explicit TerminalProgress(const QString &out) : m_on(::isatty(STDERR_FILENO) == 1), m_out(out.toUtf8()) {}
    // Ends the rewritten line with a newline, and only when something was printed, so the next
    // message starts a line of its own. exportAnimation scopes this object so that this happens
    // before its notes are printed.
    ~TerminalProgress()
    {
        if (m_shown)
            std::fputc('\n', stderr);
    }
    // Called by the export as frames are done, and it returns true every time. A line is printed
    // only when the whole percentage changes, so there are at most 101 lines however many frames
    // there are. For example, 7 of 300 frames gives 700/300 = 2%.
    bool operator()(int done, int total)
    {
        if (!m_on || total <= 0)
            return true;
        // Widening to qint64 keeps done*100 from overflowing int when the frame count is large.
        const int percent = int(qint64(done) * 100 / total);
        if (percent == m_percent)
            return true;
        m_percent = percent;
        m_shown = true;
        // "\r" goes back to the start of the line so each update overwrites the last one. %3d
        // keeps the percentage three characters wide so the rest of the line does not shift.
        std::fprintf(stderr, "\r%s: exporting %s: %3d%% (%d of %d frames)", kName, m_out.constData(), percent,
                     done, total);
        // Flushed each time, because the line has no newline to push it out.
        std::fflush(stderr);
        return true;
    }

private:
    bool m_on;
    QByteArray m_out;
    // Tells the destructor whether a progress line has to be ended.
    bool m_shown = false;
    // Starts at -1 so the first call, at 0%, is printed.
    int m_percent = -1;
};

// --export: the scene of the record drawn by the effect engine, streamed to
// the file whose name `native` holds as the system's bytes.
int exportAnimation(const SettingsRecord &record, const QString &out, const QByteArray &native,
                    const QString &secondsText, const QString &fpsText, const QString &qualityText, bool lossless,
                    const QString &sizeText, const QString &scaleText, bool fill, bool transparent,
                    const QString &matteText)
{
    // okQuality and okScale start true because an empty text is not parsed and means "not given"
    // (-1 and 0). okSeconds stays false for "loop", which oneLoop covers instead.
    bool okSeconds = false, okFps = false, okQuality = true, okScale = true;
    // Only the exact word "loop" means one loop. Its length becomes 0 here and 1 second for the
    // check before the engine loads.
    const bool oneLoop = secondsText == QLatin1String("loop");
    const double seconds = oneLoop ? 0 : secondsText.toDouble(&okSeconds);
    const int fps = fpsText.toInt(&okFps);
    const int quality = qualityText.isEmpty() ? -1 : qualityText.toInt(&okQuality);
    const int scale = scaleText.isEmpty() ? 0 : scaleText.toInt(&okScale);
    QSize outputSize;
    // The texts are checked in this order, so the first bad one is the one reported. Nothing has
    // been drawn or loaded yet.
    if (!oneLoop && !okSeconds)
        return fail(QStringLiteral("--seconds needs \"loop\" or a number, got \"%1\"").arg(secondsText));
    if (!okFps)
        return fail(QStringLiteral("--fps needs a whole number, got \"%1\"").arg(fpsText));
    // -1 (no --quality) is let through here as "use the default".
    if (!qualityText.isEmpty() && (!okQuality || quality < 0 || quality > 100))
        return fail(QStringLiteral("--quality needs a whole number from 0 to 100, got \"%1\"").arg(qualityText));
    if (!sizeText.isEmpty() && !parseOutputSize(sizeText, &outputSize))
        return fail(QStringLiteral("--output-size needs a width and height such as 1080x1920, got \"%1\"").arg(sizeText));
    // Empty means 0, no scale asked. Otherwise the value must be a whole number from 1 to
    // kMaxExportScale.
    if (!scaleText.isEmpty() && (!okScale || scale < 1 || scale > kMaxExportScale))
        return fail(QStringLiteral("--scale needs a whole number from 1 to %1, got \"%2\"")
                        .arg(kMaxExportScale)
                        .arg(scaleText));
    // The matte starts as the record's background colour, stored as 0x00BBGGRR. For example,
    // 0x00336699 is red 0x99, green 0x66 and blue 0x33, which is how request.matte unpacks it
    // below.
    quint32 matte = record.multitextBackColor; // 0x00BBGGRR, as the record keeps colours
    if (!matteText.isEmpty() && !colorFromHex(matteText, matte))
        return fail(QStringLiteral("--matte needs a colour #RRGGBB, got \"%1\"").arg(matteText));
    // A matte is refused unless the export is both transparent and a GIF, judged by the file
    // name's ending.
    if (!matteText.isEmpty() && (!transparent || exportFormatOf(out) != ExportFormat::Gif))
        return fail(QStringLiteral("--matte goes with a --transparent GIF export (.gif)"));
    // With --transparent, the background is taken out of the scene before anything is planned or
    // drawn.
    const EffectScene scene = transparent ? withoutBackground(sceneOf(record)) : sceneOf(record);
    ExportRequest request;
    request.path = out;
    request.transparent = transparent;
    request.matte = QColor(int(matte & 0xFF), int(matte >> 8 & 0xFF), int(matte >> 16 & 0xFF));
    request.nativePath = native;
    // The request always carries the scene's own size. --output-size, --fill and --scale change
    // the pictures only through the plan.
    request.size = QSize(scene.width, scene.height);
    request.outputSize = outputSize;
    request.scale = scale;
    request.fill = fill;
    request.seconds = seconds;
    request.fps = fps;
    request.quality = quality;
    request.lossless = lossless;
    // --quality and --lossless are refused for any known format other than WebP.
    // ExportFormat::None gets through this check, so an unknown ending is reported by planExport's
    // own problem text.
    if ((quality >= 0 || lossless) && exportFormatOf(out) != ExportFormat::WebP && exportFormatOf(out) != ExportFormat::None)
        return fail(QStringLiteral("--quality and --lossless go with a WebP export (.webp)"));
    // The request's own problems first (a name the export cannot write), then
    // an effect that would give nothing but its background.
    // A length the export refuses is told as it is, before any loop is fitted
    // to it; one loop is checked with a length any export takes.
    ExportRequest asked = request;
    // The length of one loop is known only after the engine has loaded, so this first plan is
    // checked with 1 second instead.
    if (oneLoop)
        asked.seconds = 1;
    // The export is planned twice: here without the loop, so a bad request is reported before the
    // engine loads, and again once the loop's shape is known.
    const ExportPlan checked = planExport(asked);
    if (!checked.problem.isEmpty())
        return fail(checked.problem);
    // A scene with nothing but its background (no text, an empty list, a zero side) is refused
    // after the request's own problems and before the target is checked.
    const QString blank = blankSceneProblem(scene);
    if (!blank.isEmpty())
        return fail(blank);
    // A target that cannot be written is told before the engine loads.
    if (!checked.targetProblem.isEmpty())
        return fail(checked.targetProblem);
    // The engine is loaded only after every check that does not need it has passed.
    EffectEngine engine;
    if (!engine.isReady())
        return fail(QStringLiteral("the effect engine could not be loaded: ") + engine.errorString());
    // A negative loopMs is how loopShape reports that the scene could not be set up. errorString
    // then gives the reason.
    const LoopShape shape = engine.loopShape(scene);
    if (shape.loopMs < 0)
        return fail(QStringLiteral("the effect could not be set up: ") + engine.errorString());
    // The frames sample whole loops evenly (the export's times stretched to
    // the plan's moments), or end in a blend back to the first.
    request.loop = shape;
    const ExportPlan plan = planExport(request);
    // The note depends on the fitted loop and the lines shown over its span. It is worked out now
    // but printed only after the export succeeds.
    const QString note = loopNote(shape, plan.loop, engine.linesShown(scene, plan.loop.spanMs()));
    ExportResult result;
    {
        // Scoped to this block, so its destructor ends the progress line before any error or note
        // is printed.
        TerminalProgress progress(out);
        // The fit is copied out of the plan so the frame callback can capture it by value. Each
        // frame is drawn by the engine at the plan's moment ms.
        const OutputFit fit = plan.fit;
        // Qualified with tarvo:: so that it calls the library's exportAnimation on the plan, not
        // this global function of the same name.
        result = tarvo::exportAnimation(
            plan, [&engine, &scene, fit](double ms) { return engine.frame(scene, ms, fit); },
            [&progress](int done, int total) { return progress(done, total); });
    }
    // The export's messages name the file where it matters.
    if (!result.ok)
        return fail(result.error);
    // The loop note and the size note are printed only after a successful export, each on a line
    // of its own.
    if (!note.isEmpty())
        std::fprintf(stderr, "%s: %s\n", kName, note.toUtf8().constData());
    if (!plan.sizeNote.isEmpty())
        std::fprintf(stderr, "%s: %s\n", kName, plan.sizeNote.toUtf8().constData());
    return 0;
}

// --publish: DIR/index.html, DIR/tarvo-player.js and DIR/poster.png
// (tarvo_code_pages.cpp), DIR named by the bytes given.
int publish(const SettingsRecord &record, const QByteArray &folder, bool transparent)
{
    // Messages raised while the page is built go to standard error through the sink. A non-empty
    // returned string is the failure, and it exits with 2.
    StderrSink sink;
    const QString error = publishFolder(record, folder, sink, transparent);
    return error.isEmpty() ? 0 : fail(error);
}

int main(int argc, char *argv[])
{
    // Has to come first: in a batch worker, argc and argv are replaced here, and every later step,
    // the choice of application class included, reads the replaced ones.
    takeWorkerArguments(argc, argv);
    std::unique_ptr<QCoreApplication> application;
    // The GUI application, needed to draw text, is built only for an export, a publish or a batch.
    // Every other run uses the plain core application.
    if (wantsExport(argc, argv) || wantsBatch(argc, argv)) {
        // A write past the file-size limit (the export's, or a cache the
        // engine writes) fails with "File too large" instead of ending the
        // program, as the saves do.
        std::signal(SIGXFSZ, SIG_IGN);
        // Installed before the application is built, so the warnings Qt gives while starting up
        // are filtered too.
        qInstallMessageHandler(quietWarnings);
        // Set before the QGuiApplication is built, because that is when the platform is chosen. It
        // replaces any platform already named in the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Given the argc and argv in use, which for a worker are the ones taken from its environment.
    setNativeArguments(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // Makes "-export" mean the same as "--export", the form that nativeNames and wantsExport also
    // accept.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption newOpt(QStringLiteral("new"),
                                    QStringLiteral("Applies New before opening or writing anything."));
    // The default "Zoom" is the value when --effect is not given, so effectIndex always gets a
    // name.
    const QCommandLineOption effectOpt(
        QStringLiteral("effect"),
        QStringLiteral("Selects the tab of effect NAME (exact caption; default Zoom, the start-up "
                       "tab). One of: %1.")
            .arg(effectNames()),
        QStringLiteral("NAME"), QStringLiteral("Zoom"));
    const QCommandLineOption pageOpt(QStringLiteral("page"),
                                     QStringLiteral("Writes the HTML page around the tag (\"HTML Code\")."));
    const QCommandLineOption filesOpt(QStringLiteral("files"),
                                      QStringLiteral("Writes the message listing the class files to copy, "
                                                     "instead of the code."));
    const QCommandLineOption saveOpt(QStringLiteral("save"),
                                     QStringLiteral("Writes the project to OUT.tvp as Save does, instead of "
                                                    "the code."),
                                     QStringLiteral("OUT.tvp"));
    const QCommandLineOption playerOpt(
        QStringLiteral("player"),
        QStringLiteral("Puts the line <script src=\"tarvo-player.js\"></script> after the code (CR LF "
                       "between); with --files, the message names tarvo-player.js as the one file to copy."));
    const QCommandLineOption playerFileOpt(QStringLiteral("player-file"),
                                           QStringLiteral("Writes the browser player tarvo-player.js into "
                                                          "folder DIR, instead of the code."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption playerInlineOpt(
        QStringLiteral("player-inline"),
        QStringLiteral("Puts the whole browser player after the code, in one script element (CR LF between; in "
                       "a page just before </BODY>), so the code plays with no second file."));
    const QCommandLineOption publishOpt(QStringLiteral("publish"),
                                        QStringLiteral("Writes DIR/index.html (the page with the line that loads "
                                                       "the player) and DIR/tarvo-player.js (only when missing or "
                                                       "different), instead of the code. DIR is made when missing. Names "
                                                       "there held by a symbolic link are refused; both files are "
                                                       "written, or neither."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption exportOpt(QStringLiteral("export"),
                                       QStringLiteral("Saves the effect as an animated GIF, WebP or PNG picture "
                                                      "or an MP4 or WebM video (by the name's ending), instead "
                                                      "of the code. An MP4's sides are even: an odd width or "
                                                      "height gains a column or row, a copy of the last."),
                                       QStringLiteral("OUT.gif|.webp|.png|.apng|.mp4|.webm"));
    const QCommandLineOption secondsOpt(QStringLiteral("seconds"),
                                        QStringLiteral("Length of the --export animation: \"loop\" for one loop of "
                                                       "the effect (the default), or S seconds, made the "
                                                       "nearest whole number of loops."),
                                        QStringLiteral("loop|S"), QStringLiteral("loop"));
    // The defaults of --seconds and --fps reach exportAnimation through value(), while isSet stays
    // false unless the option is typed. The "go with --export" checks therefore catch only options
    // actually given.
    const QCommandLineOption fpsOpt(QStringLiteral("fps"),
                                    QStringLiteral("Frames a second of the --export animation (default 25)."),
                                    QStringLiteral("N"), QStringLiteral("25"));
    // There is no default, so an absent --quality reaches exportAnimation as an empty text, which
    // means -1.
    const QCommandLineOption qualityOpt(QStringLiteral("quality"),
                                        QStringLiteral("Palette quality of a lossy --export WebP, 0-100 (default %1).")
                                            .arg(kDefaultWebPQuality),
                                        QStringLiteral("Q"));
    const QCommandLineOption losslessOpt(QStringLiteral("lossless"),
                                         QStringLiteral("Saves an --export WebP without loss."));
    // (--size types the applet's own size, app/code_script.cpp.)
    const QCommandLineOption sizeOpt(
        QStringLiteral("output-size"),
        QStringLiteral("Pictures of the --export animation WxH pixels (at most %1 a side): the effect drawn as at the "
                       "applet's size, scaled whole into them and centred, its background around it.")
            .arg(kMaxExportSide),
        QStringLiteral("WxH"));
    const QCommandLineOption fillOpt(QStringLiteral("fill"),
                                     QStringLiteral("With --output-size: the effect covers the pictures, its overhang cut "
                                                    "off, instead of fitting whole."));
    const QCommandLineOption scaleOpt(QStringLiteral("scale"),
                                      QStringLiteral("Pictures of the --export animation N times the applet's pixels "
                                                     "(1-%1), for dense screens.")
                                          .arg(kMaxExportScale),
                                      QStringLiteral("N"));
    const QCommandLineOption transparentOpt(
        QStringLiteral("transparent"),
        QStringLiteral("Leaves the effect's background out of an --export: a WebP, animated PNG, WebM or MOV keeps "
                       "every pixel's transparency, a GIF keeps its pixels opaque or transparent, the edges blended "
                       "against --matte. An MP4 cannot be transparent. With --publish, the page shows through around the "
                       "text."));
    const QCommandLineOption matteOpt(QStringLiteral("matte"),
                                      QStringLiteral("The colour a --transparent GIF's edges are blended against "
                                                     "(default: the background colour)."),
                                      QStringLiteral("#RRGGBB"));
    parser.addOptions({help, version, newOpt, effectOpt, pageOpt, filesOpt, saveOpt, playerOpt, playerInlineOpt,
                       playerFileOpt, publishOpt, exportOpt, secondsOpt, fpsOpt, qualityOpt, losslessOpt,
                       sizeOpt, fillOpt, scaleOpt, transparentOpt, matteOpt});
    // Settings, JSON and batches (app/code_script.h).
    const ScriptOptions script = addScriptOptions(parser);
    const QCommandLineOption modernOpt(QStringLiteral("modern"),
                                       QStringLiteral("Writes the code without APPLET (\"Modern Code\"): one element "
                                                      "with the settings as data- attributes and the text as content."));
    parser.addOption(modernOpt);
    const QCommandLineOption atOpt(QStringLiteral("at"),
                                   QStringLiteral("With --export OUT.png: writes the one picture of the effect at MS "
                                                  "milliseconds, the same pixels as that moment of an animation."),
                                   QStringLiteral("MS"));
    parser.addOption(atOpt);
    parser.addPositionalArgument(QStringLiteral("PROJECT.tvp"),
                                 QStringLiteral("Project file to open (optional)."), QStringLiteral("[PROJECT.tvp]"));

    // parse() rather than process(), so a parse error goes through fail with status 2 and the
    // one-line format.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"));
    // Help or version is written to standard output as UTF-8, always ending in a newline. The exit
    // status is 1 only if the flush fails.
    if (parser.isSet(help) || parser.isSet(version)) {
        QByteArray text = (parser.isSet(help) ? parser.helpText() : versionText(QString::fromLatin1(kName))).toUtf8();
        if (!text.endsWith('\n'))
            text += '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        return fail(QStringLiteral("only one project file can be opened, got %1 (see --help)").arg(paths.size()));
    // Each of these options chooses a different output, so at most one may be set. With none set,
    // the code itself is written.
    const int outputs = int(parser.isSet(modernOpt)) + int(parser.isSet(pageOpt)) + int(parser.isSet(filesOpt)) + int(parser.isSet(saveOpt)) +
                        int(parser.isSet(playerFileOpt)) + int(parser.isSet(exportOpt)) + int(parser.isSet(publishOpt));
    if (outputs > 1)
        return fail(QStringLiteral(
            "--page, --modern, --files, --save, --player-file, --publish and --export each choose the output; use one "
            "of them"));
    if (parser.isSet(playerOpt) && parser.isSet(playerInlineOpt))
        return fail(QStringLiteral("--player and --player-inline are two ways of bringing the player; use one of them"));
    // The player options change only the code or the --files message, so they are refused with any
    // output that is neither.
    if ((parser.isSet(playerOpt) || parser.isSet(playerInlineOpt))
        && (parser.isSet(saveOpt) || parser.isSet(playerFileOpt) || parser.isSet(exportOpt) || parser.isSet(publishOpt)))
        return fail(QStringLiteral("--player and --player-inline go with the code or --files, not with --save, "
                                   "--player-file, --publish or --export"));
    if (parser.values(publishOpt).size() > 1)
        return fail(QStringLiteral("--publish is given more than once; name one folder"));
    if (parser.isSet(publishOpt) && parser.value(publishOpt).isEmpty())
        return fail(QStringLiteral("--publish needs a folder"));
    if ((parser.isSet(secondsOpt) || parser.isSet(fpsOpt) || parser.isSet(qualityOpt) || parser.isSet(losslessOpt))
        && !parser.isSet(exportOpt))
        return fail(QStringLiteral("--seconds, --fps, --quality and --lossless go with --export"));
    if ((parser.isSet(sizeOpt) || parser.isSet(scaleOpt) || parser.isSet(fillOpt)) && !parser.isSet(exportOpt))
        return fail(QStringLiteral("--output-size, --fill and --scale go with --export"));
    // value() would quietly take the last of several values, so a repeat of these options is
    // refused instead.
    for (const QCommandLineOption *once : {&secondsOpt, &fpsOpt, &qualityOpt, &sizeOpt, &scaleOpt}) {
        if (parser.values(*once).size() > 1)
            return fail(QStringLiteral("--%1 is given more than once").arg(once->names().constFirst()));
    }
    if (parser.isSet(qualityOpt) && parser.isSet(losslessOpt))
        return fail(QStringLiteral("--quality is for a lossy WebP; --lossless needs none"));
    if (parser.isSet(sizeOpt) && parser.isSet(scaleOpt))
        return fail(QStringLiteral("--output-size and --scale each set the pictures' size; use one of them"));
    if (parser.isSet(fillOpt) && !parser.isSet(sizeOpt))
        return fail(QStringLiteral("--fill goes with --output-size"));
    if (parser.values(exportOpt).size() > 1)
        return fail(QStringLiteral("--export is given more than once; name one file"));
    if (parser.isSet(exportOpt) && parser.value(exportOpt).isEmpty())
        return fail(QStringLiteral("--export needs a file name"));
    // --player-file is handled before any project is opened or effect chosen. It writes only the
    // player, reached by the folder's own bytes, and exits.
    if (parser.isSet(playerFileOpt)) {
        if (parser.values(playerFileOpt).size() > 1)
            return fail(QStringLiteral("--player-file is given more than once; name one folder"));
        const QString folder = parser.value(playerFileOpt);
        if (folder.isEmpty())
            return fail(QStringLiteral("--player-file needs a folder"));
        const QList<QByteArray> given = nativeNames(argc, argv).playerFolders;
        if (given.size() != 1)
            return fail(QStringLiteral("the file names of the command line could not be read"));
        QString error;
        if (!writePlayerFileAt(given.first(), &error))
            return fail(folder + QStringLiteral(": ") + error);
        return 0;
    }
    if (parser.values(saveOpt).size() > 1)
        return fail(QStringLiteral("--save is given more than once; name one file"));
    // The parser's counts and the raw-byte counts must agree before native.*.first() is used
    // below. Any difference means the two readings of the command line disagree.
    const NativeNames native = nativeNames(argc, argv);
    if (native.positional.size() != paths.size() || native.save.size() != parser.values(saveOpt).size()
        || native.exported.size() != parser.values(exportOpt).size()
        || native.published.size() != parser.values(publishOpt).size())
        return fail(QStringLiteral("the file names of the command line could not be read"));
    if (parser.values(effectOpt).size() > 1)
        return fail(QStringLiteral("--effect is given more than once"));
    const QString effectName = parser.value(effectOpt);
    // Needs the exact caption. A negative index means no effect has that name.
    const int tab = effectIndex(effectName);
    if (tab < 0)
        return fail(QStringLiteral("unknown effect \"%1\"; the effects are %2").arg(effectName, effectNames()));

    // Starts from the start-up settings. New is applied to them first, so a named project is then
    // opened over the new settings, and its result replaces the record.
    SettingsRecord record;
    if (parser.isSet(newOpt))
        record = newProject(record);
    if (!paths.isEmpty()) {
        const OpenResult opened = openProjectAt(record, native.positional.first());
        if (!opened.ok) {
            // The path once: in front, unless the message names it already.
            const QString &text = opened.message.text;
            // The path is compared in native-separator form because that is how the message names
            // it, e.g. "dir\\a.tvp" on Windows, so the path never shows twice.
            return fail(text.contains(QDir::toNativeSeparators(paths.first())) ? text
                                                                               : paths.first() + QStringLiteral(": ") + text);
        }
        record = opened.record;
    }
    // The tab is selected after opening, so the remembered font size comes from the opened
    // project. It is selected before runScript, whose settings are applied over it.
    selectTab(record, tab);
    // Any status of 0 or more ends the program. A status of -1 leaves the output to the code
    // below.
    if (const int status = runScript(parser, script, record, !paths.isEmpty()); status >= 0)
        return status;

    // These checks come after runScript, so they are made only when the output is chosen here.
    if (parser.isSet(transparentOpt) && !parser.isSet(exportOpt) && !parser.isSet(publishOpt))
        return fail(QStringLiteral("--transparent goes with --export or --publish"));
    if (parser.isSet(matteOpt) && !parser.isSet(exportOpt))
        return fail(QStringLiteral("--matte goes with a --transparent GIF export (.gif)"));
    // --at asks for one still picture, so every option that shapes an animation or its pixels is
    // refused with it, and so is a second --at.
    if (parser.isSet(atOpt)) {
        if (!parser.isSet(exportOpt) || parser.isSet(secondsOpt) || parser.isSet(fpsOpt) || parser.isSet(qualityOpt)
            || parser.isSet(losslessOpt) || parser.isSet(sizeOpt) || parser.isSet(scaleOpt) || parser.isSet(fillOpt)
            || parser.isSet(transparentOpt) || parser.isSet(matteOpt)
            || parser.values(atOpt).size() > 1)
            return fail(QStringLiteral("--at goes with --export OUT.png alone, once"));
        // The still is written under the exported name's own bytes. An empty error string means it
        // was written.
        const QString error = exportStill(record, parser.value(exportOpt), native.exported.first(), parser.value(atOpt));
        return error.isEmpty() ? 0 : fail(error);
    }
    if (parser.isSet(exportOpt)) {
        // Only the animation export catches bad_alloc, turning it into the usual one-line failure
        // with status 2.
        try {
            return exportAnimation(record, parser.value(exportOpt), native.exported.first(), parser.value(secondsOpt),
                                   parser.value(fpsOpt), parser.value(qualityOpt), parser.isSet(losslessOpt),
                                   parser.value(sizeOpt), parser.value(scaleOpt), parser.isSet(fillOpt),
                                   parser.isSet(transparentOpt), parser.value(matteOpt));
        } catch (const std::bad_alloc &) {
            return fail(QStringLiteral("not enough memory to export this"));
        }
    }

    if (parser.isSet(publishOpt))
        return publish(record, native.published.first(), parser.isSet(transparentOpt));

    // The empty-name check is made here, after the effect and project have been dealt with. The
    // file is written under its own bytes.
    if (parser.isSet(saveOpt)) {
        const QString out = parser.value(saveOpt);
        if (out.isEmpty())
            return fail(QStringLiteral("--save needs a file name"));
        const SaveResult saved = saveProjectAt(record, native.save.first());
        if (!saved.ok)
            return fail(out + QStringLiteral(": ") + saved.message.text);
        return 0;
    }

    QString text;
    if (parser.isSet(filesOpt)) {
        // With --files the text is a message rather than code. Which message depends on the player
        // option, and otherwise on the caption of the current effect.
        text = parser.isSet(playerOpt)         ? playerFileMessage()
               : parser.isSet(playerInlineOpt) ? inlinePlayerMessage()
                                               : classFileMessage(record.currentCaption());
    } else {
        StderrSink sink;
        // The record's htmlSelected decides whether CreateHtmlCode writes the whole page or the
        // bare tag. It is set from --page whichever generator runs.
        record.htmlSelected = parser.isSet(pageOpt);
        text = parser.isSet(modernOpt) ? CreateModernSnippet(record, sink) : CreateHtmlCode(record, sink);
        if (parser.isSet(playerOpt))
            text = withPlayer(text, PlayerForm::Line);
        else if (parser.isSet(playerInlineOpt))
            text = withPlayer(text, PlayerForm::Inline);
    }
    // Exactly the UTF-8 bytes are written, with nothing added, so the output ends without a final
    // newline as the description says.
    const QByteArray bytes = text.toUtf8();
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // A short write or a failed flush gives status 1 rather than 2, which keeps an output failure
    // apart from bad input.
    if (written != size_t(bytes.size()) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: could not write to standard output\n", kName);
        return 1;
    }
    return 0;
}
