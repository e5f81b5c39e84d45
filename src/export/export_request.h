// What an animation export is asked for and what it gives back, as plain
// data: the formats, the limits, the request, the frame source, the result.
// A request is turned once into a plan (export/export_plan.h), which decides
// everything the export then reads; the encoders (export/animation_export.h)
// work from the plan alone. The windows use the request and the plan without
// the encoders, whose libraries are loaded only when an animation is first
// made.
#pragma once

#include "core/loop_timing.h"
#include "core/output_fit.h"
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

// The limits, checked before any frame is drawn: the largest side of the
// pictures (at the output size), the frame rate, the length (so the most
// frames: kMaxExportSeconds * kMaxExportFps), the scale of the applet's
// pixels, and the memory a WebP's encoder may take.
inline constexpr int kMaxExportSide = 4096;
inline constexpr int kMaxExportFps = 100;
inline constexpr int kMaxGifFps = 50; // a GIF cannot time frames shorter than 2/100 s
// Ten minutes: a whole pass of a long list (Curtain, Marquee) fits; the
// formats are written as their frames are made, and a WebP that would need
// more memory than its budget is refused before it starts.
inline constexpr double kMaxExportSeconds = 600;
inline constexpr int kMaxExportScale = 4;
inline constexpr qint64 kWebPMemoryBudget = qint64(512) << 20;

struct ExportRequest {
    ExportRequest() = default;
    ExportRequest(const QString &path, QSize size, double seconds = 5, int fps = 25)
        : path(path), size(size), seconds(seconds), fps(fps)
    {
    }

    QString path;       // its extension decides the format
    QSize size;         // the applet's size: the animation is drawn as at this size
    double seconds = 5; // length of the animation (with a known loop, <= 0: the default)
    int fps = 25;       // frames per second
    // The effect's loop, when known (loopMs >= 0): the length is fitted to
    // it (core/loop_timing.h) and the frames drawn at the plan's moments.
    // Unknown (the default): `seconds` as it is, the frames at i / fps.
    LoopShape loop;
    // The pictures' size when not the applet's (invalid: `size`), the animation
    // scaled whole into it, or filling it when `fill` (core/output_fit.h).
    QSize outputSize;
    bool fill = false;
    // Or N times the applet's pixels (1 to kMaxExportScale; 0: not asked).
    int scale = 0;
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

// The picture at `ms` milliseconds from the start; an image of the plan's
// picture size (another size is scaled to it; transparent parts become black).
using FrameSource = std::function<QImage(double ms)>;

// When frame i of `fps` frames a second begins, rounded to a whole `unit`
// (1000 for milliseconds, 100 for hundredths). A frame lasts from its start to
// the next one's, so the rounding errors never add up.
inline int frameStart(int i, int fps, int unit)
{
    // i * unit / fps to the nearest whole unit, in integers (halves round up).
    const qint64 twice = 2 * qint64(i) * unit + fps;
    return int(twice / (2 * qint64(fps)));
}

// The picture at `ms` drawn at the fit's output size (engine/effect_engine.h
// draws so): what a caller that can draw at any size gives the export.
using FittedFrameSource = std::function<QImage(double ms, const OutputFit &fit)>;

// Called after each frame with the frames done so far and the number in all;
// false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportResult {
    bool ok = false;
    bool cancelled = false; // the progress function asked to stop; no message then
    QString error;          // a sentence for the user when neither ok nor cancelled
};

// What an export will cost, measured by drawing and encoding its first three
// frames and extrapolating: the file's size, the time, and for WebP the memory
// its encoder needs (0 for the streamed formats, which need a few frames).
struct ExportEstimate {
    bool known = false; // false when the sample frames could not be made
    qint64 fileBytes = 0;
    double seconds = 0;
    qint64 memoryBytes = 0;
};

} // namespace tarvo
