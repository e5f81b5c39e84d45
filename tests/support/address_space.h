// Tests that run short of memory on purpose: the process's address space
// limited to what it holds now and a little more (header only: the engine's
// tests use it without the support library).
#pragma once

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

namespace tarvo::testsupport {

// The process's virtual memory in KiB (VmSize), 0 when it cannot be read.
inline qint64 virtualMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Limits the address space to what the process holds now and `moreKiB`;
// false when it cannot. `old` receives the limit to put back.
inline bool limitAddressSpace(qint64 moreKiB, struct rlimit &old)
{
    const qint64 now = virtualMemoryKiB();
    if (now <= 0 || getrlimit(RLIMIT_AS, &old) != 0)
        return false;
    struct rlimit tight = old;
    tight.rlim_cur = rlim_t((now + moreKiB) * 1024);
    return setrlimit(RLIMIT_AS, &tight) == 0;
}

} // namespace tarvo::testsupport
