/*
 * Holds the table of export formats and derives everything format-related from it: extension
 * lookup, the file dialog's filter and the transparency messages. It also checks a request's
 * limits and its target file, counts its frames, and sizes MP4 pictures. plannedFrames wraps a
 * frame source so that frames are drawn at a loop plan's moments and the last ones are crossfaded.
 * Every function here reads kFormats, so a new row changes lookups, filters and messages together.
 */
#include "export/export_request.h"

#include "export/export_reasons.h"
#include "format/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <sys/stat.h>

namespace tarvo {

namespace {

// The order of these rows is the file dialog's order and the order of the list in
// exportRequestProblem's message, whose last row follows "or". A row's first suffix is the one a
// name without an extension gets.
const ExportFormatInfo kFormats[] = {
    {ExportFormat::Gif, "GIF image", "gif", "a GIF file", kMaxGifFps, ExportFormatInfo::OneBitAlpha},
    {ExportFormat::WebP, "WebP image", "webp", "a WebP file", kMaxExportFps, ExportFormatInfo::FullAlpha},
    {ExportFormat::Apng, "Animated PNG image", "png apng", "an animated PNG file", kMaxExportFps,
     ExportFormatInfo::FullAlpha},
    {ExportFormat::Mp4, "MP4 video", "mp4", "an MP4 video", kMaxExportFps, ExportFormatInfo::NoAlpha},
    {ExportFormat::WebM, "WebM video", "webm", "a WebM video", kMaxExportFps, ExportFormatInfo::FullAlpha},
    {ExportFormat::Mov, "MOV video, ProRes 4444", "mov", "a MOV video", kMaxExportFps, ExportFormatInfo::FullAlpha},
};

// A linear scan over the six rows. No row has ExportFormat::None, so None gives null.
const ExportFormatInfo *infoOf(ExportFormat format)
{
    for (const ExportFormatInfo &info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

// Split on single blanks: "png apng" gives ["png", "apng"].
QStringList suffixesOf(const ExportFormatInfo &info)
{
    return QString::fromLatin1(info.suffixes).split(QLatin1Char(' '));
}

// The format's suffixes each after `before` ("*." for a file filter, "." for a message).
QStringList suffixesAfter(const ExportFormatInfo &info, const QString &before)
{
    QStringList out;
    for (const QString &suffix : suffixesOf(info))
        out << before + suffix;
    return out;
}

} // namespace

const ExportFormatInfo *exportFormatInfo(ExportFormat format) { return infoOf(format); }

namespace {

// The videos that keep every pixel's alpha, from the table: "a WebM video
// (.webm) or a MOV video (.mov)".
QString videosWithAlpha()
{
    // Keeps rows with full alpha whose label says "video". This leaves out WebP and APNG, whose
    // labels say "image". Two matches give "a WebM video (.webm) or a MOV video (.mov)", one gives
    // just that name, and none gives an empty string.
    QStringList videos;
    for (const ExportFormatInfo &other : kFormats) {
        if (other.alpha == ExportFormatInfo::FullAlpha && QByteArray(other.label).contains("video"))
            videos << QStringLiteral("%1 (.%2)").arg(QString::fromLatin1(other.name), suffixesOf(other).first());
    }
    const QString last = videos.isEmpty() ? QString() : videos.takeLast();
    return videos.isEmpty() ? last : videos.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Works on its own copy, so the table's text is untouched.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString transparencyProblem(ExportFormat format)
{
    const ExportFormatInfo *info = infoOf(format);
    // Only NoAlpha rows (MP4) produce a message. A null row (no format) or any format that keeps
    // some alpha gives an empty string.
    if (!info || info->alpha != ExportFormatInfo::NoAlpha)
        return QString();
    return QStringLiteral("%1 cannot be transparent: save it as %2, which keep the transparency, or leave the "
                          "background in.")
        .arg(capitalised(QString::fromLatin1(info->name)), videosWithAlpha());
}

QString transparencyNote()
{
    // Sorts names by kind of alpha: formats without alpha get one sentence, one-bit formats (GIF)
    // another, and full-alpha formats none.
    QStringList none, oneBit;
    for (const ExportFormatInfo &info : kFormats) {
        if (info.alpha == ExportFormatInfo::NoAlpha)
            none << QString::fromLatin1(info.name);
        else if (info.alpha == ExportFormatInfo::OneBitAlpha)
            oneBit << QString::fromLatin1(info.name);
    }
    QStringList notes;
    if (!none.isEmpty()) {
        notes << QStringLiteral("%1 cannot be transparent: for a video, choose %2.")
                     .arg(capitalised(none.join(QStringLiteral(" or "))), videosWithAlpha());
    }
    if (!oneBit.isEmpty()) {
        notes << QStringLiteral("In %1 a pixel is opaque or transparent: the edges are blended against the matte "
                                "colour.")
                     .arg(oneBit.join(QStringLiteral(" or ")));
    }
    return notes.join(QLatin1Char(' '));
}

const ExportFormatInfo *exportFormats(int *count)
{
    // The count is optional; the returned pointer is always the whole table.
    if (count)
        *count = int(sizeof kFormats / sizeof kFormats[0]);
    return kFormats;
}

ExportFormat exportFormatOf(const QString &path)
{
    // QFileInfo's suffix is the text after the last dot, lowercased, so "clip.tar.GIF" gives
    // "gif". A name with no extension matches no row and gives None.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const ExportFormatInfo &info : kFormats) {
        if (!suffix.isEmpty() && suffixesOf(info).contains(suffix))
            return info.format;
    }
    return ExportFormat::None;
}

QString exportFileFilter()
{
    // Each row becomes a label and its starred suffixes, so APNG gives "Animated PNG image (*.png
    // *.apng)". The rows are joined by ";;".
    QStringList filters;
    for (const ExportFormatInfo &info : kFormats) {
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(info.label),
                                                 suffixesAfter(info, QStringLiteral("*.")).join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

int exportFrameCount(const ExportRequest &request)
{
    // Rounded to the nearest frame: 5 s at 25 fps gives 125. A very short length gives zero, e.g.
    // 0.01 s at 25 fps is 0.25, which rounds to 0.
    return int(std::lround(request.seconds * request.fps));
}

int frameStart(int i, int fps, int unit)
{
    // i * unit / fps to the nearest whole unit, in integers (halves round up).
    const qint64 twice = 2 * qint64(i) * unit + fps;
    return int(twice / (2 * qint64(fps)));
}

QString exportRequestProblem(const ExportRequest &request)
{
    // The format is checked first because the later checks read its maxFps and its alpha kind.
    const ExportFormatInfo *format = infoOf(exportFormatOf(request.path));
    if (!format) {
        QStringList kinds;
        for (const ExportFormatInfo &info : kFormats) {
            kinds << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(info.name),
                                                   suffixesAfter(info, QStringLiteral(".")).join(QStringLiteral(", ")));
        }
        // Never empty here, since the table has rows. The last name is taken off so the sentence
        // can put "or" before it.
        const QString last = kinds.takeLast();
        return QStringLiteral("An animation can be saved as %1 or %2; %3 is none of these.")
            .arg(kinds.join(QStringLiteral(", ")), last, shown(request.path));
    }
    const QSize s = request.size;
    if (s.width() < 1 || s.height() < 1 || s.width() > kMaxExportSide || s.height() > kMaxExportSide) {
        return QStringLiteral("The animation must be between 1 x 1 and %1 x %1 pixels; it is %2 x %3.")
            .arg(kMaxExportSide)
            .arg(s.width())
            .arg(s.height());
    }
    if (request.fps < 1 || request.fps > kMaxExportFps)
        return QStringLiteral("The frame rate must be between 1 and %1 frames per second.").arg(kMaxExportFps);
    // Only GIF has a lower limit: 60 fps passes the general check (at most 100) but fails here (at
    // most 50).
    if (request.fps > format->maxFps) {
        QString name = QString::fromLatin1(format->name);
        name[0] = name[0].toUpper();
        return QStringLiteral("%1 shows at most %2 frames per second: choose %2 or fewer, or save as WebP, "
                              "animated PNG, MP4, WebM or MOV.")
            .arg(name)
            .arg(format->maxFps);
    }
    const QString length = lengthProblem(request.seconds, kMaxExportSeconds);
    if (!length.isEmpty())
        return length;
    if (exportFrameCount(request) < 1)
        return QStringLiteral("The animation is shorter than one frame: make it longer or raise the frame rate.");
    // -1 is accepted and means the default quality, even though the message mentions only 0 to
    // 100.
    if (request.quality < -1 || request.quality > 100)
        return QStringLiteral("The quality must be between 0 and 100.");
    // Transparency comes last, and it is empty unless the format keeps no alpha.
    if (request.transparent)
        return transparencyProblem(format->format);
    return QString();
}

QString exportTargetProblem(const ExportRequest &request)
{
    // The bytes the file will be written at, folder and all.
    const QByteArray native = request.nativePath.isEmpty() ? QFile::encodeName(request.path) : request.nativePath;
    const QByteArray folder = nativeFolderOf(native);
    struct stat st;
    // stat follows symbolic links. The check fails both when nothing is there and when the path is
    // not a directory.
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return notSaved(request.path, QStringLiteral("the folder %1 does not exist")
                                          .arg(shown(QFileInfo(QFile::decodeName(folder)).absoluteFilePath())));
    }
    const QString refused = saveRefusalAt(native);
    return refused.isEmpty() ? QString() : notSaved(request.path, refused);
}

FrameSource plannedFrames(const LoopPlan &plan, FrameSource effectAt)
{
    // Output time is stretched by the plan's time scale into effect time. The blend weight is
    // looked up by the frame index nearest at / frameMs, and a weighted frame is mixed with the
    // picture one loop span earlier.
    const double scale = plan.timeScale(), frameMs = plan.frameMs, span = plan.spanMs();
    return [plan, scale, frameMs, span, effectAt = std::move(effectAt)](double ms) {
        const double at = ms * scale;
        QImage image = effectAt(at);
        const double weight = plan.blendWeight(int(std::lround(at / frameMs)));
        // A zero weight, a null picture or a mismatch in size returns the picture unblended.
        if (weight <= 0 || image.isNull())
            return image;
        QImage before = effectAt(at - span);
        if (before.size() != image.size())
            return image;
        // Both opaque pictures of 32 bits a pixel: each byte mixed.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        before = before.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Fixed point in 1/256ths. With weight 0.25, w is 64; a byte of 200 mixed with 100 gives
        // (200·192 + 100·64 + 128) >> 8 = 175.
        const int w = int(std::lround(weight * 256));
        for (int y = 0; y < image.height(); ++y) {
            uchar *p = image.scanLine(y);
            const uchar *q = before.constScanLine(y);
            for (int x = 0; x < image.width() * 4; ++x)
                p[x] = uchar((p[x] * (256 - w) + q[x] * w + 128) >> 8);
        }
        return image;
    };
}

bool exportIsLarge(const ExportRequest &request)
{
    // Four bytes a pixel against 256 MiB: a 1024 x 1024 frame takes 4 MiB, so more than 64 frames
    // (e.g. 125) is large.
    return frameBytes(request.size) * exportFrameCount(request) > (qint64(256) << 20);
}

QSize exportedPictureSize(ExportFormat format, QSize size)
{
    if (format != ExportFormat::Mp4)
        return size;
    // Rounds each side up to even: 641 becomes 642, and 640 stays 640.
    return QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1);
}

QString pictureSizeNote(ExportFormat format, QSize size)
{
    const QSize saved = exportedPictureSize(format, size);
    if (saved == size)
        return QString();
    // The word names the sides that grew: 641 x 480 is saved as 642 x 480, "its last column
    // repeated".
    return QStringLiteral("An MP4 video has even sides: as MP4, this %1 x %2 animation is saved as %3 x %4, its last %5 "
                          "repeated.")
        .arg(size.width())
        .arg(size.height())
        .arg(saved.width())
        .arg(saved.height())
        .arg(saved.width() != size.width() && saved.height() != size.height()
                 ? QStringLiteral("column and row")
                 : saved.width() != size.width() ? QStringLiteral("column") : QStringLiteral("row"));
}

} // namespace tarvo
