// The benchmarks' look at this process's memory (/proc/self).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unknown.
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Where the memory went, for a closer look: /proc/self/smaps copied to the
// file TARVO_BENCH_SMAPS names, when it names one (the file's size reads as
// 0, so no QFile::copy).
inline void writeSmapsIfAsked()
{
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_SMAPS"))
        return;
    QFile maps(QStringLiteral("/proc/self/smaps")), out(qEnvironmentVariable("TARVO_BENCH_SMAPS"));
    if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(maps.readAll());
}
