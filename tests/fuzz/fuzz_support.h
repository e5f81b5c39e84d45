// Small helpers the fuzz targets share: a scratch folder of the process's own
// and a check that stops the run with a message when a property fails.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace tarvo::fuzz {

[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char *what)
{
    if (!ok)
        broken(what);
}

// A folder that lives as long as the fuzzing process.
inline QString scratch(const QString &name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the scratch file");
    require(f.write(bytes) == bytes.size(), "short write of the scratch file");
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tarvo::fuzz
