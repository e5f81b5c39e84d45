// tarvo-code's options for scripts: settings given on the command line, the
// project as JSON, and batches of rows (see code_script.cpp).
#pragma once

#include "core/settings_record.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The export of one effect (tarvo_code_main.cpp): 0 when the file was written,
// else 2 after one line on standard error. `sizeText` ("WxH", --output-size) or `scaleText`
// ("N") set the pictures' size (empty: the applet's), `fill` covers a size of
// another shape instead of fitting into it. `transparent`: the background
// left out; `matteText` (#RRGGBB, empty: the background colour) what a GIF's
// edges are blended against.
int exportAnimation(const tarvo::SettingsRecord &record, const QString &out, const QByteArray &native,
                    const QString &secondsText, const QString &fpsText, const QString &qualityText, bool lossless,
                    const QString &sizeText = QString(), const QString &scaleText = QString(), bool fill = false,
                    bool transparent = false, const QString &matteText = QString());

namespace tarvo {

struct ScriptOptions {
    QList<QCommandLineOption> settings; // --text .. --valign, in the order they are applied
    QCommandLineOption set{QStringLiteral("set")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption dumpJson{QStringLiteral("dump-json")};
    QCommandLineOption batch{QStringLiteral("batch")};
    QCommandLineOption jobs{QStringLiteral("jobs")};
    QCommandLineOption shard{QStringLiteral("shard")};
};

// Declares the options on the parser.
ScriptOptions addScriptOptions(QCommandLineParser &parser);

// True for the options above that take a value (the name without dashes).
bool scriptOptionTakesValue(const QByteArray &name);

// Keeps the command line's own bytes, so that a file name among them that is
// not UTF-8 is opened at exactly those bytes (nativeArgument).
void setNativeArguments(int argc, char *argv[]);

// The bytes given on the command line for the option value or argument that
// reads as `decoded`: the argument itself, or the part after "=" of an
// "--option=value"; the name's local encoding when none reads so.
QByteArray nativeArgument(const QString &decoded);

// In a batch's worker, the command line's bytes as its batch gave them (the
// worker is started with them in its environment, since a process's
// arguments are handed on as text): argc and argv are replaced by them. The
// storage lives as long as the program.
void takeWorkerArguments(int &argc, char **&argv);

// True when the command line asks for a batch (whose rows may export).
bool wantsBatch(int argc, char *argv[]);

// After the project is opened (`projectNamed`: a .tvp was named) and the tab
// selected: reads --json, applies the settings, and writes --dump-json or runs
// --batch. Gives the exit status when the program is done, or -1 when the
// output the main program chooses is still to be written.
int runScript(const QCommandLineParser &parser, const ScriptOptions &options, SettingsRecord &record,
              bool projectNamed);

} // namespace tarvo
