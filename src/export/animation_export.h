// Saving an animation as an animated GIF or WebP file. The frames come from a
// frame source (any function that draws the picture at a time), so the export
// knows nothing of how they are made. The whole file is made in memory and
// written in one step: a failed or cancelled export leaves no file behind, and
// an existing file at the path stays as it was unless the export succeeds.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace tarvo {

struct ExportRequest {
    QString path;       // .gif or .webp (any case) decides the format
    QSize size;         // of every frame, in pixels
    double seconds = 5; // length of the animation
    int fps = 25;       // frames per second
};

// The picture at `ms` milliseconds from the start; an image of the request's
// size (another size is scaled to it; transparent parts become black).
using FrameSource = std::function<QImage(double ms)>;

// Called after each frame with the frames done so far and the number in all;
// false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportResult {
    bool ok = false;
    bool cancelled = false; // the progress function asked to stop; no message then
    QString error;          // a sentence for the user when neither ok nor cancelled
};

// The limits of a request (each refused with a message beyond them).
inline constexpr int kMaxExportSide = 4096;
inline constexpr int kMaxExportFps = 100;
inline constexpr int kMaxGifFps = 50; // a GIF cannot time frames shorter than 2/100 s
inline constexpr double kMaxExportSeconds = 60;

// Why the request cannot be exported (empty when it can): the extension, the
// size, the frame rate, the length.
QString exportRequestProblem(const ExportRequest &request);

// The number of frames: seconds * fps, rounded.
int exportFrameCount(const ExportRequest &request);

// When frame i of `fps` frames a second begins, rounded to a whole `unit`
// (1000 for milliseconds, 100 for hundredths). A frame lasts from its start to
// the next one's, so the rounding errors never add up.
int frameStart(int i, int fps, int unit);

ExportResult exportAnimation(const ExportRequest &request, const FrameSource &frames,
                             const ExportProgress &progress = {});

} // namespace tarvo
