// What an animation export is asked for and what it gives back, as plain
// data, with the checks and tables that need no encoder: the formats and
// their file names, the limits, why a request or its target is refused, the
// frames' timing. The windows use this part without the encoders, whose
// libraries are loaded only when an animation is first made
// (export/animation_export.h does the work).
#pragma once

#include "core/loop_timing.h"
#include "export/webp_encoder.h" // kDefaultWebPQuality

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace tarvo {

enum class ExportFormat { None, Gif, WebP, Apng, Mp4, WebM, Mov };

// The formats, in the order the file dialog offers them. A file's format is
// the one whose suffixes hold its extension (any case); the first suffix is
// the one a name gets when it has none.
struct ExportFormatInfo {
    ExportFormat format;
    const char *label;    // the file dialog's name of the format
    const char *suffixes; // separated by blanks
    const char *name;     // in messages
    int maxFps;           // the most frames a second the format can time
    // How a transparent animation is kept: with every pixel's alpha, as
    // opaque or transparent pixels only (GIF, its edges against a matte
    // colour), or not at all (H.264).
    enum Alpha { FullAlpha, OneBitAlpha, NoAlpha } alpha;
};
const ExportFormatInfo *exportFormats(int *count);
ExportFormat exportFormatOf(const QString &path);
// "GIF image (*.gif);;WebP image (*.webp);;..."
QString exportFileFilter();
// The format's row of the table above; null for None.
const ExportFormatInfo *exportFormatInfo(ExportFormat format);
// Why a transparent animation cannot be saved as `format`, naming the
// formats that keep alpha; empty when it can.
QString transparencyProblem(ExportFormat format);
// What a transparent export keeps in each kind of format, for the export
// dialog: which cannot be transparent (and what to choose instead), and
// how a GIF's edges are kept.
QString transparencyNote();

inline constexpr int kMaxExportSide = 4096;
inline constexpr int kMaxExportFps = 100;
inline constexpr int kMaxGifFps = 50; // a GIF cannot time frames shorter than 2/100 s
// Ten minutes: a whole pass of a long list (Curtain, Marquee) fits; the
// formats are written as their frames are made, and a WebP that would need
// more memory than its budget is refused before it starts.
inline constexpr double kMaxExportSeconds = 600;
inline constexpr qint64 kWebPMemoryBudget = qint64(512) << 20;

struct ExportRequest {
    ExportRequest() = default;
    ExportRequest(const QString &path, QSize size, double seconds = 5, int fps = 25)
        : path(path), size(size), seconds(seconds), fps(fps)
    {
    }

    QString path;       // its extension decides the format
    QSize size;         // of every frame, in pixels
    double seconds = 5; // length of the animation
    int fps = 25;       // frames per second
    // Leave the background out; GIF edges blended against matte (invalid:
    // the background colour). The frames then come without their background
    // (generator/effect_scene.h, withoutBackground).
    bool transparent = false;
    QColor matte;
    // WebP only: the picture quality 0-100 (lossy), or without loss.
    int quality = -1;   // -1: the default, kDefaultWebPQuality
    bool lossless = false;
    // WebP only: the most memory its encoder may need; a request estimated
    // to need more is refused before its frames are drawn.
    qint64 webpMemoryBudget = kWebPMemoryBudget;
    // The file's name as the system's bytes, for a name that is not text
    // (path is then what messages show); empty: the bytes of path.
    QByteArray nativePath;
};

// The picture at `ms` milliseconds from the start; an image of the request's
// size (another size is scaled to it; transparent parts become black).
using FrameSource = std::function<QImage(double ms)>;

// The frames of a plan (core/loop_timing.h) from the effect's pictures at
// any moment (`effectAt`): the export's times stretched to the plan's
// moments, and a blending plan's last frames mixed with the moments one span
// earlier (just before the first frame).
FrameSource plannedFrames(const LoopPlan &plan, FrameSource effectAt);

// Called after each frame with the frames done so far and the number in all;
// false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportResult {
    bool ok = false;
    bool cancelled = false; // the progress function asked to stop; no message then
    QString error;          // a sentence for the user when neither ok nor cancelled
};

// Why the request cannot be exported (empty when it can): the extension, the
// size, the frame rate, the length, the quality, a transparent animation in
// a format without alpha.
QString exportRequestProblem(const ExportRequest &request);

// Why the request's file cannot be written (empty when it can be tried): a
// folder that does not exist, a target a save refuses (a folder, a FIFO or
// device, a read-only file). exportAnimation() checks this first; a caller
// with a slow start (an engine to load) may ask before it.
QString exportTargetProblem(const ExportRequest &request);

// The number of frames: seconds * fps, rounded.
int exportFrameCount(const ExportRequest &request);

// When frame i of `fps` frames a second begins, rounded to a whole `unit`
// (1000 for milliseconds, 100 for hundredths). A frame lasts from its start to
// the next one's, so the rounding errors never add up.
int frameStart(int i, int fps, int unit);

// What an export will cost, measured by drawing and encoding its first three
// frames and extrapolating: the file's size, the time, and for WebP the memory
// its encoder needs (0 for the streamed formats, which need a few frames).
struct ExportEstimate {
    bool known = false; // false when the sample frames could not be made
    qint64 fileBytes = 0;
    double seconds = 0;
    qint64 memoryBytes = 0;
};
// Whether the request is large enough that an estimate is worth its frames:
// its frames together take more than 256 MiB.
bool exportIsLarge(const ExportRequest &request);

// The size of the pictures a file of `format` holds for an animation of
// `size`: the size itself, but for MP4, whose H.264 pictures (4:2:0) have
// even sides, and whose cropping can only take off whole pairs of pixels:
// there an odd width or height gets one more column or row, a copy of the last.
QSize exportedPictureSize(ExportFormat format, QSize size);

// What to tell the user when a file of `format` is not exactly `size`:
// empty when it is.
QString pictureSizeNote(ExportFormat format, QSize size);
} // namespace tarvo
