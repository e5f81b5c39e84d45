// For a list of 32,768 lines: the time to build the tag, to write the project
// file and to open it, each beside a plain baseline of the same size (copying
// the bytes in memory, writing them with a plain file write or the way Save
// writes, reading the file's bytes), and the ratio of the two. Best of 41 runs.
// Run by hand; prints figures.

#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/page_builder.h"
#include "core/line_list.h"
#include "format/project_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace tarvo;

namespace {

class SilentSink : public MessageSink {
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
};

// Best of `runs` timings, in microseconds.
double bestOf(int runs, const std::function<void()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return *std::min_element(t.begin(), t.end());
}

// Best of `runs` timings that the work measures itself (to leave out what it
// does after its timer stops), in microseconds.
double bestOfTimed(int runs, const std::function<double()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(work());
    return *std::min_element(t.begin(), t.end());
}

void report(const char *what, double us, const char *baseline, double baseUs)
{
    std::printf("%-34s %10.0f us   %-38s %10.0f us   ratio %5.2f\n", what, us, baseline, baseUs, us / baseUs);
}

volatile char g_sink; // keeps the copies from being optimised away

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = 41;

    SettingsRecord record;
    selectTab(record, effectIndex(QStringLiteral("Curtain")));
    record.list.reserve(kListMaxLines);
    for (int i = 0; i < kListMaxLines; ++i)
        record.list.add(QStringLiteral("Line %1 of the curtain, with some text to show").arg(i),
                        record.backgroundColor, 10);
    std::printf("list lines: %d\n", record.list.lastLine() + 1);

    SilentSink sink;
    QString tag;
    const double buildUs = bestOf(runs, [&] { tag = CreateHtmlCode(record, sink); });
    const qsizetype tagBytes = tag.size() * qsizetype(sizeof(QChar));
    const double copyTagUs = bestOf(runs, [&] {
        QByteArray copy(tagBytes, Qt::Uninitialized);
        std::memcpy(copy.data(), tag.constData(), size_t(tagBytes));
        g_sink = copy[copy.size() / 2];
    });
    std::printf("tag: %lld characters (%lld bytes in memory)\n", qlonglong(tag.size()), qlonglong(tagBytes));
    report("build the tag", buildUs, "copy the same bytes in memory", copyTagUs);

    // The same list with a word outside ASCII on every line: each such
    // character becomes a numeric character reference.
    SettingsRecord wide;
    selectTab(wide, effectIndex(QStringLiteral("Curtain")));
    wide.list.reserve(kListMaxLines);
    for (int i = 0; i < kListMaxLines; ++i)
        wide.list.add(QStringLiteral("Line %1 of the curtain, Caf\u00e9 \u6771\u4eac \U0001F44D").arg(i),
                      record.backgroundColor, 10);
    QString wideTag;
    const double wideUs = bestOf(runs, [&] { wideTag = CreateHtmlCode(wide, sink); });
    std::printf("tag with references: %lld characters\n", qlonglong(wideTag.size()));
    report("build it with references", wideUs, "build the ASCII tag", buildUs);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.tvp"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    bool saved = true;
    const double writeUs = bestOf(runs, [&] { saved = saved && saveProject(record, file).ok; });
    QByteArray bytes;
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    if (!saved || bytes.isEmpty()) {
        std::fprintf(stderr, "saving the project failed\n");
        return 1;
    }
    std::printf("project file: %lld bytes\n", qlonglong(bytes.size()));
    const double plainWriteUs = bestOf(runs, [&] {
        QFile f(plain);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    });
    const double copyFileUs = bestOf(runs, [&] {
        QByteArray copy(bytes.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        g_sink = copy[copy.size() / 2];
    });
    // The same bytes written the way Save writes them: a temporary file beside
    // the target, synced and renamed into place.
    const double atomicWriteUs = bestOf(runs, [&] {
        QSaveFile f(plain);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
            f.commit();
        }
    });
    report("write the project file", writeUs, "write the same bytes to a file", plainWriteUs);
    report("write the project file", writeUs, "save the same bytes (temp, sync, rename)", atomicWriteUs);
    report("write the project file", writeUs, "copy the same bytes in memory", copyFileUs);

    const SettingsRecord start;
    bool opened = true;
    double freeUs = 1e18;
    const double openUs = bestOfTimed(runs, [&] {
        QElapsedTimer timer;
        timer.start();
        auto o = std::make_unique<OpenResult>(openProject(start, file));
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        opened = opened && o->ok && o->record.list.lastLine() == kListMaxLines - 1;
        timer.restart();
        o.reset();
        freeUs = std::min(freeUs, double(timer.nsecsElapsed()) / 1000.0);
        return us;
    });
    if (!opened) {
        std::fprintf(stderr, "opening the project failed\n");
        return 1;
    }
    const double readUs = bestOf(runs, [&] {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            g_sink = b[b.size() / 2];
        }
    });
    report("open the project file", openUs, "read the file's bytes", readUs);
    std::printf("(freeing the opened settings afterwards: %.0f us, not counted above)\n", freeUs);
    return 0;
}
