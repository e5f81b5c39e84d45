/*
 * Turns an export request into the plan the export reads, and answers the questions a dialog asks
 * of a request. planExport works in one pass: the format from the path's suffix through the
 * kFormats table, the frame count and moments from a known loop or from the seconds asked, the
 * output size, frame layout and encoder options, then the size and memory figures, and last the
 * problem strings. Every list shown to a user (the formats in a message, the file filter, the
 * transparency notes) is built from kFormats, so its order is theirs. Each public question about a
 * request plans it again in full.
 */
#include "export/export_plan.h"

#include "export/export_reasons.h"
#include "export/palette.h"
#include "export/video_encoder.h" // kLargeFramePixels
#include "format/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace tarvo {

namespace {

// Suffixes are separated by single spaces; a suffix belongs to one format only, so exportFormatOf
// finds at most one match, and videosWithAlpha names a format by its first suffix.
const ExportFormatInfo kFormats[] = {
    {ExportFormat::Gif, "GIF image", "gif", "a GIF file", kMaxGifFps, ExportFormatInfo::OneBitAlpha},
    {ExportFormat::WebP, "WebP image", "webp", "a WebP file", kMaxExportFps, ExportFormatInfo::FullAlpha},
    {ExportFormat::Apng, "Animated PNG image", "png apng", "an animated PNG file", kMaxExportFps,
     ExportFormatInfo::FullAlpha},
    {ExportFormat::Mp4, "MP4 video", "mp4", "an MP4 video", kMaxExportFps, ExportFormatInfo::NoAlpha},
    {ExportFormat::WebM, "WebM video", "webm", "a WebM video", kMaxExportFps, ExportFormatInfo::FullAlpha},
    {ExportFormat::Mov, "MOV video, ProRes 4444", "mov", "a MOV video", kMaxExportFps, ExportFormatInfo::FullAlpha},
};

// ExportFormat::None has no entry, so it and any other unlisted format give nullptr, which
// problemOf reports as an unknown kind of file.
const ExportFormatInfo *infoOf(ExportFormat format)
{
    for (const ExportFormatInfo &info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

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

// An export is large, and measured on its first frames before it starts,
// when its frames together take more than this.
constexpr qint64 kLargeExportBytes = qint64(256) << 20;

// Both sides must lie from 1 to kMaxExportSide inclusive; an empty or invalid size (a side of 0 or
// -1) is out of range.
bool sideOutOfRange(QSize s)
{
    return s.width() < 1 || s.height() < 1 || s.width() > kMaxExportSide || s.height() > kMaxExportSide;
}

QString sideProblem(QSize s)
{
    return QStringLiteral("The animation must be between 1 x 1 and %1 x %1 pixels; it is %2 x %3.")
        .arg(kMaxExportSide)
        .arg(s.width())
        .arg(s.height());
}

// The output size the request asks for: N times the applet's pixels, the
// size given, or the applet's.
QSize outputSizeOf(const ExportRequest &request)
{
    // A scale of 0 means none was asked. For example, an applet of 320 x 200 at scale 3 gives 960
    // x 600; a negative scale falls through here and is reported by problemOf.
    if (request.scale > 0)
        return request.size * request.scale;
    return request.outputSize.isValid() ? request.outputSize : request.size;
}

// Why the request cannot be exported, in the order a user would fix it.
QString problemOf(const ExportRequest &request, const ExportPlan &plan)
{
    // The list runs in table order, and its last entry is taken off so the message reads "A, B or
    // C"; the table is never empty, so takeLast has an entry.
    const ExportFormatInfo *format = plan.formatInfo;
    if (!format) {
        QStringList kinds;
        for (const ExportFormatInfo &info : kFormats) {
            kinds << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(info.name),
                                                   suffixesAfter(info, QStringLiteral(".")).join(QStringLiteral(", ")));
        }
        const QString last = kinds.takeLast();
        return QStringLiteral("An animation can be saved as %1 or %2; %3 is none of these.")
            .arg(kinds.join(QStringLiteral(", ")), last, shown(request.path));
    }
    if (sideOutOfRange(request.size))
        return sideProblem(request.size);
    if (request.scale != 0 && (request.scale < 1 || request.scale > kMaxExportScale))
        return QStringLiteral("The scale must be a whole number from 1 to %1.").arg(kMaxExportScale);
    if (request.scale != 0 && request.outputSize.isValid())
        return QStringLiteral("An animation is saved at a size or at a scale of the applet's pixels; choose one.");
    // The output size is checked only once the scale is known to be valid, so a scale out of range
    // is reported as that rather than as a size.
    if (sideOutOfRange(plan.size))
        return sideProblem(plan.size);
    if (request.fps < 1 || request.fps > kMaxExportFps)
        return QStringLiteral("The frame rate must be between 1 and %1 frames per second.").arg(kMaxExportFps);
    if (request.fps > format->maxFps) {
        QString name = QString::fromLatin1(format->name);
        // Every name in the table is non-empty, so its first character can be upper-cased.
        name[0] = name[0].toUpper();
        return QStringLiteral("%1 shows at most %2 frames per second: choose %2 or fewer, or save as WebP, "
                              "animated PNG, MP4, WebM or MOV.")
            .arg(name)
            .arg(format->maxFps);
    }
    // A length asked is told as it is, before any loop is fitted to it; the
    // default of a known loop is within the limit.
    if (!(plan.loopKnown && request.seconds <= 0)) {
        const QString length = lengthProblem(request.seconds, kMaxExportSeconds);
        if (!length.isEmpty())
            return length;
    }
    // For example, 0.01 seconds at 24 frames per second rounds to 0 frames.
    if (plan.frames < 1)
        return QStringLiteral("The animation is shorter than one frame: make it longer or raise the frame rate.");
    // -1 stands for a quality not given; planExport keeps the encoder's own quality then.
    if (request.quality < -1 || request.quality > 100)
        return QStringLiteral("The quality must be between 0 and 100.");
    // Last, since every other check passed: empty for any format that keeps some alpha.
    if (request.transparent)
        return transparencyProblem(format->format);
    return QString();
}

} // namespace

namespace {

QString targetProblemOf(const ExportPlan &plan)
{
    // The bytes the file will be written at, folder and all.
    const QByteArray folder = nativeFolderOf(plan.nativePath);
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return notSaved(plan.path, QStringLiteral("the folder %1 does not exist")
                                       .arg(shown(QFileInfo(QFile::decodeName(folder)).absoluteFilePath())));
    }
    // An empty refusal leaves the target problem empty.
    const QString refused = saveRefusalAt(plan.nativePath);
    return refused.isEmpty() ? QString() : notSaved(plan.path, refused);
}

} // namespace

ExportPlan planExport(const ExportRequest &request)
{
    ExportPlan plan;
    plan.path = request.path;
    // Without native bytes, the path is encoded in the file system's encoding.
    plan.nativePath = request.nativePath.isEmpty() ? QFile::encodeName(request.path) : request.nativePath;
    plan.format = exportFormatOf(request.path);
    plan.formatInfo = infoOf(plan.format);

    // The frames and their moments.
    plan.fps = std::max(1, request.fps);
    // A negative loop length means the effect's loop is not known.
    plan.loopKnown = request.loop.loopMs >= 0;
    if (plan.loopKnown) {
        plan.loop = planLoops(request.loop, plan.fps, request.seconds, kMaxExportSeconds);
    } else {
        plan.loop.fps = plan.fps;
        // NaN, infinite or enormous lengths give 0 frames rather than an out-of-range rounding;
        // for example 2.5 seconds at 24 frames per second gives 60.
        plan.loop.frames = std::isfinite(request.seconds) && std::abs(request.seconds) < 1e9
                               ? int(std::lround(request.seconds * request.fps))
                               : 0;
        plan.loop.frameMs = 1000.0 / plan.fps;
    }
    plan.frames = plan.loop.frames;

    // The pictures.
    plan.scale = request.scale;
    plan.size = outputSizeOf(request);
    plan.fit = OutputFit{request.size, plan.size, request.fill};
    // Only MP4 changes the saved picture's size.
    plan.pictureSize = exportedPictureSize(plan.format, plan.size);
    plan.sizeNote = pictureSizeNote(plan.format, plan.size);
    // Transparent, the same with alpha, not multiplied in (ARGB32 as the
    // engine draws a scene without its background).
    if (request.transparent)
        plan.frameLayout = plan.format == ExportFormat::WebP ? QImage::Format_RGBA8888 : QImage::Format_ARGB32;
    else
        plan.frameLayout = plan.format == ExportFormat::WebP ? QImage::Format_RGBX8888 : QImage::Format_RGB32;
    plan.frameBytes = tarvo::frameBytes(plan.size);
    // Frames at or above kLargeFramePixels give freed memory back to the system after each frame.
    plan.trimMemory = qint64(plan.size.width()) * plan.size.height() >= kLargeFramePixels;

    // The encoders' options.
    plan.transparent = request.transparent;
    plan.matte = request.matte;
    plan.webp.lossless = request.lossless;
    plan.webp.alpha = request.transparent;
    if (request.quality >= 0)
        plan.webp.quality = request.quality;
    // Lossless WebP groups one frame; otherwise between 1 and the frame count, so 0 frames still
    // gives a group of 1.
    plan.paletteGroupFrames = request.lossless ? 1 : std::max(1, std::min(plan.frames, framesPerPalette(plan.size)));

    // What it will take.
    plan.large = plan.frameBytes * plan.frames > kLargeExportBytes;
    plan.webpMemoryBudget = request.webpMemoryBudget;
    // Could the encoder possibly need more than its budget, even if no frame
    // were coded any smaller than its pixels and every one changed everywhere?
    plan.webpSurelyFits = plan.webpMemoryBytes(plan.frameBytes * plan.frames, double(plan.frameBytes))
                          <= plan.webpMemoryBudget;

    // The target's folder is looked at only for a request with no problem of its own, so a faulty
    // request touches no file system.
    plan.problem = problemOf(request, plan);
    if (plan.problem.isEmpty())
        plan.targetProblem = targetProblemOf(plan);
    return plan;
}

const ExportFormatInfo *exportFormatInfo(ExportFormat format) { return infoOf(format); }

namespace {

// The videos that keep every pixel's alpha, from the table: "a WebM video
// (.webm) or a MOV video (.mov)".
QString videosWithAlpha()
{
    QStringList videos;
    for (const ExportFormatInfo &other : kFormats) {
        // In the table this picks WebM and MOV; MP4 lacks alpha and the image formats' labels lack
        // "video".
        if (other.alpha == ExportFormatInfo::FullAlpha && QByteArray(other.label).contains("video"))
            videos << QStringLiteral("%1 (.%2)").arg(QString::fromLatin1(other.name), suffixesOf(other).first());
    }
    const QString last = videos.isEmpty() ? QString() : videos.takeLast();
    // One name stands alone; two read "A or B"; three read "A, B or C".
    return videos.isEmpty() ? last : videos.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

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
    // In the table only MP4 has no alpha; an unknown format gets no message here.
    if (!info || info->alpha != ExportFormatInfo::NoAlpha)
        return QString();
    return QStringLiteral("%1 cannot be transparent: save it as %2, which keep the transparency, or leave the "
                          "background in.")
        .arg(capitalised(QString::fromLatin1(info->name)), videosWithAlpha());
}

QString transparencyNote()
{
    QStringList none, oneBit;
    // From the table: MP4 has no alpha, GIF one bit; WebP, animated PNG, WebM and MOV keep full
    // alpha and get no note.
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
    // The count is optional; the table is returned in any case.
    if (count)
        *count = int(sizeof kFormats / sizeof kFormats[0]);
    return kFormats;
}

ExportFormat exportFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const ExportFormatInfo &info : kFormats) {
        // The suffix is compared in lower case, so "Movie.PNG" and "x.apng" both give animated
        // PNG; a path without a suffix gives None.
        if (!suffix.isEmpty() && suffixesOf(info).contains(suffix))
            return info.format;
    }
    return ExportFormat::None;
}

QString exportFileFilter()
{
    QStringList filters;
    for (const ExportFormatInfo &info : kFormats) {
        // Entries such as "GIF image (*.gif)" are joined by ";;", the separator of a Qt file
        // dialog filter.
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(info.label),
                                                 suffixesAfter(info, QStringLiteral("*.")).join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

// Each of these plans the whole request again, the folder check included when the request has no
// problem.
QString exportRequestProblem(const ExportRequest &request) { return planExport(request).problem; }

QString exportTargetProblem(const ExportRequest &request) { return planExport(request).targetProblem; }

bool exportIsLarge(const ExportRequest &request) { return planExport(request).large; }

QSize exportedPictureSize(ExportFormat format, QSize size)
{
    // MP4 alone gets even sides from evenSides; every other format keeps the size as given.
    return format == ExportFormat::Mp4 ? evenSides(size) : size;
}

QString pictureSizeNote(ExportFormat format, QSize size)
{
    const QSize saved = exportedPictureSize(format, size);
    // An unchanged size gives no note. The message names the column, the row or both by whichever
    // sides differ: if only the width changes, "column".
    if (saved == size)
        return QString();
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
