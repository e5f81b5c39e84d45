// tarvo-code for scripts.
//
// Settings: --text, --lines, --font, --font-size, --bold, --italic, --color,
// --background, --size, --align, --valign and --set NAME=VALUE are applied to
// the opened project as the window's controls take them (core/command_settings.h);
// a refused value is reported with the window's message and nothing is written.
//
// JSON: --json FILE opens a project written as JSON in place of a .tvp,
// --dump-json writes the project as JSON (format/project_json.h).
//
// Batches: --batch ROWS.csv makes one output per row of a CSV file whose
// header names settings and outputs. The rows are handed out one at a time to
// --jobs worker processes (this program again, with the same command line and
// TARVO_BATCH_WORKER=1 in its environment), which read row indexes on standard
// input and answer on standard error: the row's messages, then the marker
// "\x1e<index> <status>\n". Every row starts from the same settings and writes
// only its own file, so the files do not depend on the number of jobs or the
// order in which rows finish. --shard K/N keeps the rows whose number modulo N
// is K.

#include "app/code_script.h"

#include "core/command_settings.h"
#include "core/effect_catalogue.h"
#include "core/tab_selection.h"
#include "format/csv_rows.h"
#include "format/project_file.h"
#include "format/project_json.h"
#include "format/save_file.h"
#include "generator/page_builder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <unistd.h>

namespace tarvo {

namespace {

const char *const kName = "tarvo-code";
// A worker writes this byte just before "<index> <status>\n"; the parent treats everything before
// it as that row's messages.
const char kMarker = '\x1e';
// When set, runScript runs rows as a worker instead of handing them out, and takeWorkerArguments
// swaps in the parent's command line.
const char *const kWorkerVariable = "TARVO_BATCH_WORKER";
// The batch's own command line, its arguments' bytes NUL-separated, in base 64.
const char *const kWorkerArgumentsVariable = "TARVO_BATCH_ARGUMENTS";

// The text is trimmed and prefixed with the program name; runBatch strips that prefix again from
// what a worker says before adding "row N:".
void say(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", kName, text.trimmed().toUtf8().constData());
}

// Exit status 2 for any refused input or failed output.
int fail(const QString &text)
{
    say(text);
    return 2;
}

// Messages a window would show in a box go to standard error.
class StderrSink : public MessageSink {
public:
    // No one can click, so the reply is whatever unansweredReply picks for these buttons.
    MsgAnswer show(const QString &text, const QString &, MsgIcon, MsgButtons buttons) override
    {
        say(text);
        return unansweredReply(buttons);
    }
};

// The option behind each setting name of core/command_settings.h, and its help.
struct SettingOption {
    const char *setting;
    const char *option;
    // A null valueName makes addScriptOptions build a switch with no value, and runScript applies
    // it as "on".
    const char *valueName; // nullptr: a switch
    const char *help;
};
// The order matters: addScriptOptions appends options in this order and runScript uses the same
// index i into both lists.
const SettingOption kSettingOptions[] = {
    {"text", "text", "TEXT", "Types TEXT into the text box."},
    {"lines", "lines", "FILE",
     "Makes the list of Curtain and Marquee the lines of FILE (UTF-8, one line each; - reads standard input): "
     "Clear All, then Add for every line."},
    {"font", "font", "NAME", "Picks the font NAME from the font name box (Arial, Courier New, MS Sans Serif, "
                             "Times New Roman)."},
    {"font-size", "font-size", "N", "Picks or types the font size N (6 to 200)."},
    {"bold", "bold", nullptr, "Turns Bold on."},
    {"italic", "italic", nullptr, "Turns Italic on."},
    {"color", "color", "#RRGGBB", "Chooses the text colour."},
    {"background", "background", "#RRGGBB", "Chooses the background colour."},
    {"size", "size", "WxH", "Types the applet's width and height into the applet size dialog."},
    {"align", "align", "WHERE", "The applet's alignment on the page: Left, Center or Right."},
    {"valign", "valign", "WHERE",
     "The applet's alignment to the line of text: Left, Right, Top, Text Top, Middle, Abs Middle, Base Line, "
     "Bottom or Abs Bottom."},
};

// The raw bytes of argv after the program name, kept so paths that are not valid in the local
// encoding can be opened as given and passed on to workers unchanged.
QList<QByteArray> g_arguments;

// "-" reads standard input, anything else is a path. On failure error is set and the bytes are
// empty; after a read error the bytes read so far come back with error set, so callers test error,
// not the bytes.
QByteArray readInput(const QString &path, QString *error)
{
    QFile file;
    bool opened = false;
    if (path == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        // Opened at the bytes given, which need not be UTF-8.
        const int fd = ::open(nativeArgument(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return QByteArray();
        }
        // With AutoCloseHandle the QFile owns fd once open succeeds; when it fails nothing owns
        // it, so it is closed here.
        opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        if (!opened)
            ::close(fd);
    }
    if (!opened) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        *error = path + QStringLiteral(": ") + file.errorString();
    return bytes;
}

bool decodeUtf8(const QByteArray &bytes, QString &text)
{
    // Stateless decodes this buffer alone, and ConvertInitialBom drops a leading byte order mark
    // instead of keeping it as a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = utf8(bytes);
    // text is filled even when the bytes are not valid UTF-8; only the result says whether to
    // trust it.
    return !utf8.hasError();
}

// One setting applied, or its refusal reported (with what refused it in front).
bool apply(SettingsRecord &record, const QString &name, const QString &value, const QString &given, QString *why)
{
    // An empty message means the value was taken.
    const Message m = applySetting(record, name, value);
    if (m.isEmpty())
        return true;
    *why = given + QStringLiteral(": ") + m.text.trimmed();
    return false;
}

} // namespace

void setNativeArguments(int argc, char *argv[])
{
    // Cleared first, so a second call does not add the arguments twice.
    g_arguments.clear();
    for (int i = 1; i < argc; ++i)
        g_arguments.append(QByteArray(argv[i]));
}

// Only in a worker, and only when both variables are set. argv[0] is kept and the rest comes from
// the base64 text split on NUL.
void takeWorkerArguments(int &argc, char **&argv)
{
    if (!qEnvironmentVariableIsSet(kWorkerVariable) || !qEnvironmentVariableIsSet(kWorkerArgumentsVariable))
        return;
    // Static, so the strings and the pointer array outlive this call and argv stays valid for as
    // long as the caller uses it.
    static QList<QByteArray> storage;
    static std::vector<char *> pointers;
    const QByteArray joined = QByteArray::fromBase64(qgetenv(kWorkerArgumentsVariable));
    storage = {QByteArray(argv[0])};
    // Splitting an empty array would give one empty argument, so an empty command line stays
    // empty.
    if (!joined.isEmpty())
        storage += joined.split('\0');
    pointers.clear();
    for (QByteArray &argument : storage)
        pointers.push_back(argument.data());
    // argv ends with a null pointer, as C expects.
    pointers.push_back(nullptr);
    argc = int(storage.size());
    argv = pointers.data();
}

// Maps a decoded string back to the bytes it came from: a whole argument that matches, or the part
// after '=' of a "-..." argument, so "--lines=list.txt" gives "list.txt". The first match wins;
// with no match the string is encoded as a file name.
QByteArray nativeArgument(const QString &decoded)
{
    for (const QByteArray &argument : g_arguments) {
        if (QString::fromLocal8Bit(argument) == decoded)
            return argument;
        const int eq = argument.indexOf('=');
        if (argument.startsWith('-') && eq > 0 && QString::fromLocal8Bit(argument.mid(eq + 1)) == decoded)
            return argument.mid(eq + 1);
    }
    return QFile::encodeName(decoded);
}

namespace {

// --- One row of a batch -----------------------------------------------------------

const QStringList &outputColumns()
{
    // A row must fill exactly one of these columns; it names the file written.
    static const QStringList names = {QStringLiteral("export"), QStringLiteral("save"), QStringLiteral("code"),
                                      QStringLiteral("page"), QStringLiteral("json")};
    return names;
}

const QStringList &exportColumns()
{
    // Allowed only in rows whose output is export.
    static const QStringList names = {QStringLiteral("seconds"), QStringLiteral("fps"), QStringLiteral("quality"),
                                      QStringLiteral("lossless")};
    return names;
}

bool knownColumn(const QString &name)
{
    return isSettingName(name) || outputColumns().contains(name) || exportColumns().contains(name);
}

int rowFails(const QString &why)
{
    say(why);
    return 2;
}

// Makes the row's output. 0 when written; otherwise 2, the reason on standard error.
int runRow(const SettingsRecord &base, const QStringList &header, const CsvRow &row)
{
    if (!row.problem.isEmpty())
        return rowFails(row.problem);
    QMap<QString, QString> cell;
    // Empty cells are left out of the map, so an empty cell counts as an unset column and the base
    // value stays.
    for (int i = 0; i < header.size(); ++i)
        if (!row.fields[i].isEmpty())
            cell.insert(header[i], row.fields[i]);
    // Each row starts from a copy of the same base, so no row sees another's settings whatever the
    // order of work.
    SettingsRecord record = base;
    QString why;
    // Named settings go in settingNames order whatever the header order; set: columns follow in
    // header order, the same order runScript uses for options and --set.
    for (const QString &name : settingNames())
        if (cell.contains(name) && !apply(record, name, cell.value(name), name, &why))
            return rowFails(why);
    for (const QString &name : header)
        if (name.startsWith(QLatin1String("set:")) && cell.contains(name)
            && !apply(record, name, cell.value(name), name + QLatin1Char('=') + cell.value(name), &why))
            return rowFails(why);
    QString output;
    // Finds the single output column; a second one fails the row, naming both.
    for (const QString &name : outputColumns()) {
        if (!cell.contains(name))
            continue;
        if (!output.isEmpty())
            return rowFails(QStringLiteral("the row names two outputs, %1 and %2; give one").arg(output, name));
        output = name;
    }
    // A row with all its output cells empty also ends here.
    if (output.isEmpty())
        return rowFails(QStringLiteral("the row names no output (a file in export, save, code, page or json)"));
    const QString out = cell.value(output);
    // seconds, fps, quality or lossless in a row without export is an error, not silently ignored.
    if (output != QLatin1String("export"))
        for (const QString &name : exportColumns())
            if (cell.contains(name))
                return rowFails(QStringLiteral("%1 goes with export").arg(name));
    if (output == QLatin1String("export")) {
        bool lossless = false;
        if (cell.contains(QStringLiteral("lossless"))) {
            const QString v = cell.value(QStringLiteral("lossless")).toLower();
            // Case is ignored, so "Yes" or "TRUE" turn lossless on; any other value, "no"
            // included, leaves it off.
            lossless = v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1")
                || v == QLatin1String("on");
        }
        // Missing cells fall back to "loop" for seconds, "25" for fps and an empty quality; the
        // call's result is the row's status.
        return ::exportAnimation(record, out, QFile::encodeName(out), cell.value(QStringLiteral("seconds"), QStringLiteral("loop")),
                                 cell.value(QStringLiteral("fps"), QStringLiteral("25")), cell.value(QStringLiteral("quality")),
                                 lossless);
    }
    if (output == QLatin1String("save")) {
        const SaveResult saved = saveProjectAt(record, QFile::encodeName(out));
        return saved.ok ? 0 : rowFails(out + QStringLiteral(": ") + saved.message.text);
    }
    QByteArray bytes;
    if (output == QLatin1String("json")) {
        bytes = projectToJson(record);
    } else {
        StderrSink sink;
        // code and page differ only in this flag; record is the row's own copy, so the flag does
        // not reach other rows.
        record.htmlSelected = output == QLatin1String("page");
        // Messages raised while building the code go to standard error through the sink.
        bytes = CreateHtmlCode(record, sink).toUtf8();
    }
    QString error;
    if (!saveWholeFile(out, bytes, &error))
        return rowFails(out + QStringLiteral(": ") + error);
    return 0;
}

// --- The batch --------------------------------------------------------------------

struct Batch {
    CsvTable table;
    // Positions in table.rows, not row numbers; status and messages are keyed by row number.
    QVector<int> todo; // indexes into table.rows, in row order
};

// Reads the file and picks the shard's rows; a problem of the whole batch is
// reported and gives false.
bool readBatch(const QCommandLineParser &parser, const ScriptOptions &options, Batch &batch)
{
    QString error;
    const QString path = parser.value(options.batch);
    // Refused because in a batch standard input carries the row indexes to the workers.
    if (path == QLatin1String("-")) {
        fail(QStringLiteral("--batch reads its rows from a file; name one"));
        return false;
    }
    const QByteArray bytes = readInput(path, &error);
    if (!error.isEmpty()) {
        fail(error);
        return false;
    }
    batch.table = readCsv(bytes);
    if (!batch.table.ok) {
        fail(path + QStringLiteral(": ") + batch.table.problem);
        return false;
    }
    // Duplicate names are refused because the row's cell map would keep only one of the values.
    QStringList seen;
    for (const QString &name : batch.table.header) {
        if (!knownColumn(name)) {
            fail(QStringLiteral("%1: the header names \"%2\", which is no setting or output; the columns are %3, "
                                "set:NAME, %4 and %5")
                     .arg(path, name, settingNames().join(QStringLiteral(", ")),
                          outputColumns().join(QStringLiteral(", ")), exportColumns().join(QStringLiteral(", "))));
            return false;
        }
        if (seen.contains(name)) {
            fail(QStringLiteral("%1: the header names \"%2\" twice").arg(path, name));
            return false;
        }
        seen << name;
    }
    // With no --shard, N is 1 and every row number modulo 1 is 0, so every row is kept.
    int k = 0, n = 1;
    if (parser.isSet(options.shard)) {
        const QString shard = parser.value(options.shard);
        const QStringList parts = shard.split(QLatin1Char('/'));
        bool okK = false, okN = false;
        if (parts.size() == 2) {
            k = parts[0].toInt(&okK);
            n = parts[1].toInt(&okN);
        }
        // For example "1/4" keeps rows 1, 5, 9 and so on; "4/4", "-1/4" or "a/4" is refused.
        if (!okK || !okN || n < 1 || k < 0 || k >= n) {
            fail(QStringLiteral("--shard needs K/N with 0 <= K < N (e.g. 0/4), got \"%1\"").arg(shard));
            return false;
        }
    }
    // The shard is chosen by the row's number, not its position in table.rows.
    for (int i = 0; i < batch.table.rows.size(); ++i)
        if (batch.table.rows[i].number % n == k)
            batch.todo.append(i);
    return true;
}

// A worker: row indexes from standard input, each row's messages and marker on standard error.
int runWorker(const SettingsRecord &base, const Batch &batch)
{
    char line[64];
    // Ends when the parent closes the worker's standard input after the last row, and the worker
    // then exits.
    while (std::fgets(line, sizeof line, stdin)) {
        const int index = std::atoi(line);
        int status = 2;
        // An index out of range is answered with status 2 without running anything, so the parent
        // still gets its marker.
        if (index >= 0 && index < batch.table.rows.size())
            status = runRow(base, batch.table.header, batch.table.rows[index]);
        std::fprintf(stderr, "%c%d %d\n", kMarker, index, status);
        // Flushed at once so the parent sees each answer as it comes and can hand out the next
        // row.
        std::fflush(stderr);
    }
    return 0;
}

class Progress {
public:
    // Only when standard error is a terminal, so logs written to a file get no carriage-return
    // lines.
    explicit Progress(int total) : m_on(::isatty(STDERR_FILENO) == 1), m_total(total) {}
    void show(int done, int failed)
    {
        if (!m_on)
            return;
        // The leading \r rewrites the same terminal line on each update.
        std::fprintf(stderr, "\r%s: batch: %d of %d rows done, %d failed", kName, done, m_total, failed);
        std::fflush(stderr);
        m_shown = true;
    }
    void end()
    {
        // Ends the progress line so later messages start on their own line.
        if (m_shown)
            std::fputc('\n', stderr);
        m_shown = false;
    }

private:
    bool m_on;
    int m_total;
    bool m_shown = false;
};

int runBatch(const QCommandLineParser &parser, const ScriptOptions &options, const Batch &batch)
{
    int jobs = QThread::idealThreadCount();
    if (parser.isSet(options.jobs)) {
        bool ok = false;
        jobs = parser.value(options.jobs).toInt(&ok);
        if (!ok || jobs < 1)
            return fail(QStringLiteral("--jobs needs a whole number of 1 or more, got \"%1\"").arg(parser.value(options.jobs)));
    }
    const int total = int(batch.todo.size());
    // Never more workers than rows: 8 jobs for 3 rows start 3 workers.
    jobs = qMax(1, qMin(jobs, total));
    if (total == 0)
        return 0;

    // QMap keeps row numbers sorted, so messages are printed in row order however the rows finish.
    QMap<int, QString> messages; // row number -> what its worker said
    QMap<int, int> status;       // row number -> its status
    int next = 0, done = 0, failed = 0;
    Progress progress(total);
    QEventLoop loop;
    int running = 0;
    struct Worker {
        std::unique_ptr<QProcess> process;
        QByteArray buffer;
        // -1 while the worker holds no row.
        int index = -1; // the row in hand
    };
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    // Hands over the next row or, when none are left, closes the worker's input so its read loop
    // ends.
    auto feed = [&](Worker &w) {
        if (next < total) {
            w.index = batch.todo[next++];
            w.process->write(QByteArray::number(w.index) + '\n');
        } else {
            w.index = -1;
            w.process->closeWriteChannel();
        }
    };
    // Records one row's result; the program-name prefix is stripped from each line since say adds
    // its own before "row N:".
    auto finishRow = [&](int index, int code, const QByteArray &said) {
        const int number = batch.table.rows[index].number;
        QString text = QString::fromUtf8(said);
        const QString prefix = QString::fromLatin1(kName) + QStringLiteral(": ");
        QStringList lines;
        for (QString l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (l.startsWith(prefix))
                l.remove(0, prefix.size());
            lines << l;
        }
        messages.insert(number, lines.join(QLatin1Char('\n')));
        status.insert(number, code);
        ++done;
        if (code != 0)
            ++failed;
        progress.show(done, failed);
    };
    // Workers get the same arguments; the environment marks them as workers and carries the raw
    // bytes.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kWorkerVariable), QStringLiteral("1"));
    // The raw arguments are NUL-joined and base64-encoded so their bytes survive in an environment
    // variable unchanged.
    environment.insert(QString::fromLatin1(kWorkerArgumentsVariable),
                       QString::fromLatin1(g_arguments.join('\0').toBase64()));
    for (Worker &w : workers) {
        w.process = std::make_unique<QProcess>();
        QProcess *p = w.process.get();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setProcessEnvironment(environment);
        // A worker's standard output is discarded; only its standard error is read.
        p->setStandardOutputFile(QProcess::nullDevice());
        // Output can come in pieces or several answers at once: bytes are gathered, each complete
        // marker and its newline ends a row, and a partial answer waits for the next read.
        QObject::connect(p, &QProcess::readyReadStandardError, &loop, [&, p] {
            // workers is never resized after it is built, so the references found here stay valid.
            Worker &me = *std::find_if(workers.begin(), workers.end(), [p](const Worker &x) { return x.process.get() == p; });
            me.buffer += p->readAllStandardError();
            for (;;) {
                const int mark = me.buffer.indexOf(kMarker);
                const int end = mark < 0 ? -1 : me.buffer.indexOf('\n', mark);
                if (end < 0)
                    break;
                const QList<QByteArray> fields = me.buffer.mid(mark + 1, end - mark - 1).split(' ');
                // A malformed answer reads as index 0, status 0, since missing fields give empty
                // arrays and toInt gives 0.
                const int index = fields.value(0).toInt();
                const int code = fields.value(1).toInt();
                finishRow(index, code, me.buffer.left(mark));
                me.buffer.remove(0, end + 1);
                // Each answer earns the worker its next row, so a fast worker takes more of the
                // rows.
                feed(me);
            }
        });
        QObject::connect(p, &QProcess::finished, &loop, [&, p](int, QProcess::ExitStatus) {
            Worker &me = *std::find_if(workers.begin(), workers.end(), [p](const Worker &x) { return x.process.get() == p; });
            // Reads what is left, so a row in hand gets the worker's last messages before the note
            // below.
            me.buffer += p->readAllStandardError();
            if (me.index >= 0) {
                // The worker ended with a row in hand: that row failed, the rest go on elsewhere.
                finishRow(me.index, 2, me.buffer + "\nthe worker making this row ended unexpectedly");
                me.index = -1;
            }
            // The loop ends once every started worker has finished.
            if (--running == 0)
                loop.quit();
        });
        QObject::connect(p, &QProcess::errorOccurred, &loop, [&, p](QProcess::ProcessError error) {
            // A worker that failed to start is counted down here as well, so the loop can still
            // end.
            if (error == QProcess::FailedToStart && --running == 0)
                loop.quit();
        });
        p->start(QCoreApplication::applicationFilePath(), arguments);
        ++running;
        feed(w);
    }
    if (running > 0)
        loop.exec();
    progress.end();
    // A row no worker could take (none started) counts as failed.
    for (int i : batch.todo)
        if (!status.contains(batch.table.rows[i].number))
            finishRow(i, 2, "no worker could be started");
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        for (const QString &l : it.value().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            say(QStringLiteral("row %1: %2").arg(it.key()).arg(l));
    if (failed > 0)
        say(QStringLiteral("%1 of %2 rows failed").arg(failed).arg(total));
    // Capped at 125 so the exit status stays below the values shells use for a command that cannot
    // run or a signal.
    return qMin(failed, 125);
}

} // namespace

// Options are created in kSettingOptions order, the order runScript relies on when it indexes both
// lists together.
ScriptOptions addScriptOptions(QCommandLineParser &parser)
{
    ScriptOptions o;
    for (const SettingOption &s : kSettingOptions) {
        if (s.valueName)
            o.settings.append(QCommandLineOption(QString::fromLatin1(s.option), QString::fromLatin1(s.help),
                                                 QString::fromLatin1(s.valueName)));
        else
            o.settings.append(QCommandLineOption(QString::fromLatin1(s.option), QString::fromLatin1(s.help)));
    }
    o.set = QCommandLineOption(
        QStringLiteral("set"),
        QStringLiteral("Types VALUE into the field NAME of the selected effect (its label, e.g. \"Size Change\", or "
                       "its PARAM name; EFFECT/NAME for another effect's; Delay moves the slider, 0-50; Random "
                       "Jump is Yes or No). May be given more than once."),
        QStringLiteral("NAME=VALUE"));
    o.json = QCommandLineOption(QStringLiteral("json"),
                                QStringLiteral("Opens the project written as JSON in FILE (- for standard input) in "
                                               "place of a .tvp (schema: docs/project-json.md)."),
                                QStringLiteral("FILE"));
    o.dumpJson = QCommandLineOption(QStringLiteral("dump-json"),
                                    QStringLiteral("Writes the project as JSON instead of the code."));
    o.batch = QCommandLineOption(QStringLiteral("batch"),
                                 QStringLiteral("Makes one output per row of ROWS.csv, whose header names settings "
                                                "(text, effect, color, set:Size Change, ...) and the output (export, "
                                                "save, code, page or json). Exit status: the number of rows that "
                                                "failed (at most 125)."),
                                 QStringLiteral("ROWS.csv"));
    o.jobs = QCommandLineOption(QStringLiteral("jobs"),
                                QStringLiteral("Rows of --batch made at a time (default: the number of processors)."),
                                QStringLiteral("N"));
    o.shard = QCommandLineOption(QStringLiteral("shard"),
                                 QStringLiteral("Makes only the --batch rows whose number modulo N is K (rows count "
                                                "from 1)."),
                                 QStringLiteral("K/N"));
    for (const QCommandLineOption &s : o.settings)
        parser.addOption(s);
    parser.addOptions({o.set, o.json, o.dumpJson, o.batch, o.jobs, o.shard});
    return o;
}

// For a scan of the raw arguments: the name is given without dashes, and --dump-json, the other
// switch, takes no value.
bool scriptOptionTakesValue(const QByteArray &name)
{
    for (const SettingOption &s : kSettingOptions)
        if (s.valueName && name == s.option)
            return true;
    return name == "set" || name == "json" || name == "batch" || name == "jobs" || name == "shard";
}

// Checks the raw arguments before any parsing; "--" ends the options, and both "-batch" and the
// "=" forms count.
bool wantsBatch(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "--batch" || arg == "-batch" || arg.startsWith("--batch=") || arg.startsWith("-batch="))
            return true;
    }
    return false;
}

// Returns the exit status when --dump-json or --batch chose the output, otherwise -1 with the
// settings already applied to record for the caller.
int runScript(const QCommandLineParser &parser, const ScriptOptions &options, SettingsRecord &record, bool projectNamed)
{
    // Each setting and output option at most once (--set as often as wanted).
    for (const QCommandLineOption &o : options.settings + QList<QCommandLineOption>{options.json, options.batch,
                                                                                     options.jobs, options.shard})
        if (!o.valueName().isEmpty() && parser.values(o).size() > 1)
            return fail(QStringLiteral("--%1 is given more than once").arg(o.names().constFirst()));
    const QStringList outputs = {QStringLiteral("page"),   QStringLiteral("files"),  QStringLiteral("save"),
                                 QStringLiteral("player-file"), QStringLiteral("publish"), QStringLiteral("export"),
                                 QStringLiteral("player"), QStringLiteral("player-inline")};
    // --dump-json and --batch each rule out every output listed above.
    for (const QCommandLineOption *own : {&options.dumpJson, &options.batch}) {
        for (const QString &other : outputs)
            if (parser.isSet(*own) && parser.isSet(other))
                return fail(QStringLiteral("--%1 and --%2 each choose the output; use one of them")
                                .arg(own->names().constFirst(), other));
    }
    if (parser.isSet(options.dumpJson) && parser.isSet(options.batch))
        return fail(QStringLiteral("--dump-json and --batch each choose the output; use one of them"));
    if ((parser.isSet(options.jobs) || parser.isSet(options.shard)) && !parser.isSet(options.batch))
        return fail(QStringLiteral("--jobs and --shard go with --batch"));
    // A batch's workers read their rows on standard input, so nothing else may.
    if (parser.isSet(options.batch)
        && ((parser.isSet(options.json) && parser.value(options.json) == QLatin1String("-"))
            || (parser.isSet(QStringLiteral("lines")) && parser.value(QStringLiteral("lines")) == QLatin1String("-"))))
        return fail(QStringLiteral("with --batch, --json and --lines read files; standard input is not one"));

    if (parser.isSet(options.json)) {
        if (projectNamed)
            return fail(QStringLiteral("--json opens a project in place of a .tvp; name one of them"));
        QString error;
        const QString path = parser.value(options.json);
        const QByteArray bytes = readInput(path, &error);
        if (!error.isEmpty())
            return fail(error);
        const JsonOpenResult opened = projectFromJson(record, bytes);
        if (!opened.ok)
            return fail(path + QStringLiteral(": ") + opened.message.text);
        // The opened project replaces the record, so the settings below are applied on top of it.
        record = opened.record;
        // The tab's kind decides the size box again, as after Open.
        selectTab(record, record.currentTab);
    }

    // The settings, in a fixed order; then the fields, as given.
    QString why;
    for (int i = 0; i < options.settings.size(); ++i) {
        const QCommandLineOption &o = options.settings[i];
        if (!parser.isSet(o))
            continue;
        const QString name = QString::fromLatin1(kSettingOptions[i].setting);
        // A switch is applied with the value "on"; options that take one pass it as given.
        QString value = o.valueName().isEmpty() ? QStringLiteral("on") : parser.value(o);
        // For lines the value is a file name, replaced by the file's UTF-8 text before it is
        // applied.
        if (name == QLatin1String("lines")) {
            QString error;
            const QByteArray bytes = readInput(value, &error);
            if (!error.isEmpty())
                return fail(error);
            if (!decodeUtf8(bytes, value))
                return fail(parser.value(o) + QStringLiteral(": the lines are not UTF-8"));
        }
        // For example "--font-size 300"; for --lines and switches no value is shown, as it would
        // be a whole file or nothing.
        const QString given = QStringLiteral("--") + o.names().constFirst()
            + (o.valueName().isEmpty() || name == QLatin1String("lines") ? QString() : QLatin1Char(' ') + value);
        if (!apply(record, name, value, given, &why))
            return fail(why);
    }
    for (const QString &assignment : parser.values(options.set)) {
        const int eq = assignment.indexOf(QLatin1Char('='));
        // Rejects a missing '=' and an empty name such as "=5"; an empty value such as "Delay=" is
        // passed on.
        if (eq <= 0)
            return fail(QStringLiteral("--set needs NAME=VALUE, got \"%1\"").arg(assignment));
        if (!apply(record, QStringLiteral("set:") + assignment.left(eq), assignment.mid(eq + 1),
                   QStringLiteral("--set ") + assignment, &why))
            return fail(why);
    }

    if (parser.isSet(options.dumpJson)) {
        const QByteArray json = projectToJson(record);
        // A short write or a failed flush is reported with status 1.
        if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size()) || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: could not write to standard output\n", kName);
            return 1;
        }
        return 0;
    }
    if (parser.isSet(options.batch)) {
        Batch batch;
        if (!readBatch(parser, options, batch))
            return 2;
        // A worker gets the same record with the command-line settings applied, so every row
        // starts from the same base in every process.
        if (qEnvironmentVariableIsSet(kWorkerVariable))
            return runWorker(record, batch);
        return runBatch(parser, options, batch);
    }
    // -1 tells the caller that none of this function's outputs was asked for.
    return -1;
}

} // namespace tarvo
