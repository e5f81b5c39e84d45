// The reasons the encoders give that the export words on its own, and the
// few words every part of the export uses.
#pragma once

#include <QDir>
#include <QSize>
#include <QString>

namespace tarvo {

// An allocation failed somewhere in the export.
inline QString noMemoryReason() { return QStringLiteral("not enough memory to export this"); }

// A path as messages show it.
inline QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Why the file at `path` was not saved.
inline QString notSaved(const QString &path, const QString &why)
{
    return QStringLiteral("The animation was not saved to %1: %2.").arg(shown(path), why);
}

// Why no animation was made (nothing was saved).
inline QString notMade(const QString &why)
{
    return QStringLiteral("The animation could not be made: %1. Nothing was saved.").arg(why);
}

// The bytes of one frame of `size` (four a pixel).
inline qint64 frameBytes(QSize size) { return qint64(size.width()) * size.height() * 4; }

// `size` with an odd width or height made one larger (an MP4's H.264
// pictures, 4:2:0, have even sides).
inline QSize evenSides(QSize size) { return QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1); }

} // namespace tarvo
