// An export request turned once into a plan: everything the export reads is
// decided here, in one place, and nothing after it looks at the request
// again. The plan says why the request cannot be exported (or nothing), the
// format, the frames and their moments (the loop plan), the pictures' size
// (the output size, its fit or fill, its scale), the encoder's options and
// the memory the encoder will need.
//
//   const ExportPlan plan = planExport(request);
//   if (!plan.problem.isEmpty()) ...                // said to the user
//   FrameSource frames = [&](double ms) { return engine.frame(scene, ms, plan.fit); };
//   exportAnimation(plan, frames);                  // export/animation_export.h
//
// Adding a format means a row of the format table (export_plan.cpp) and its
// encoder (animation_export.cpp); adding an option, a field of the request
// and what the plan makes of it.
#pragma once

#include "core/output_fit.h"
#include "export/export_request.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cmath>

namespace tarvo {

// The memory a WebP export needs besides its coded frames and the changed
// rectangles that wait for their palette, in whole frames. Lossy: the drawn
// frame and its conversion, four pictures of the encoder (the last frame
// added, the last coded, the same in its palette's colours, the canvas) and,
// while a group's first frame is coded whole, its palette indices and the
// picture coded (a quarter and one frame); measured at 7.25 frames from
// 1024 x 1024 to 4096 x 4096 (bench/bench_engine_export --webp-memory).
// Lossless: the drawn frame and its conversion, the canvas, the frame's
// colours and the library's picture and its coder's tables, measured at 7.1
// to 7.5 frames.
inline constexpr double kWebPLossyFrames = 7.25;
inline constexpr double kWebPLosslessFrames = 8;
// Each coded frame keeps some of the heap's pages in use beside its bytes
// (the frame's buffers were freed around it): measured at 8 to 14 KiB a frame.
inline constexpr qint64 kWebPBytesPerFrame = 16 << 10;

struct ExportPlan {
    // Why the request cannot be exported; empty when it can. Then why its
    // file cannot be written as things are when planned (empty when it can
    // be tried): a folder that does not exist, a target a save refuses (a
    // folder, a FIFO or device, a read-only file).
    QString problem;
    QString targetProblem;

    // The file: shown in messages, and the bytes it is written at.
    QString path;
    QByteArray nativePath;
    ExportFormat format = ExportFormat::None;
    const ExportFormatInfo *formatInfo = nullptr; // null for no format

    // The frames: `frames` of them, `fps` a second; frame i is asked of the
    // frame source at frameMs(i). With a known loop the source is drawn at
    // the loop plan's moments (plannedFrames) and the last frames may blend.
    int fps = 25;
    int frames = 0;
    LoopPlan loop;
    bool loopKnown = false;
    double seconds() const { return double(frames) / fps; }
    double frameMs(int i) const { return i * 1000.0 / fps; }
    // When frame i begins, rounded to a whole `unit` (1000 for milliseconds,
    // 100 for hundredths; see frameStart()).
    int frameStart(int i, int unit) const { return tarvo::frameStart(i, fps, unit); }

    // The pictures: drawn as at the applet's size and fitted into `size`
    // (the output size: the request's, or N times the applet's pixels);
    // the file holds them at `pictureSize` (an MP4's sides are even).
    OutputFit fit;
    int scale = 0; // as asked (0: not asked)
    QSize size;
    QSize pictureSize;
    QString sizeNote; // what to tell the user when pictureSize is not size
    // The layout the encoder reads: RGBX8888 for WebP, else RGB32
    // (transparent: RGBA8888 and ARGB32, alpha not multiplied in).
    QImage::Format frameLayout = QImage::Format_RGB32;
    qint64 frameBytes = 0;
    // Large frames: freed memory is given back after each one.
    bool trimMemory = false;

    // Encoder options.
    bool transparent = false; // leave the background out
    QColor matte;             // GIF edges blended against it (invalid: the background)
    WebPOptions webp;
    int paletteGroupFrames = 1; // WebP frames that wait together for their palette

    // Memory and size: the estimate is worth its frames when the frames
    // together take more than 256 MiB, or when a WebP might need more than
    // its budget.
    bool large = false;
    qint64 webpMemoryBudget = kWebPMemoryBudget;
    bool webpSurelyFits = true;
    bool estimateFirst() const { return large || (format == ExportFormat::WebP && !webpSurelyFits); }
    // The memory a WebP export whose frames code to `fileBytes` and whose
    // frames after the first change `changedPerFrame` bytes of pixels needs.
    qint64 webpMemoryBytes(qint64 fileBytes, double changedPerFrame) const
    {
        // The coded frames (kept until the file is written, then written
        // straight from where they are) with the pages they keep, the
        // rectangles of a palette group but the one being coded, and the rest.
        const double fixed = (webp.lossless ? kWebPLosslessFrames : kWebPLossyFrames) * double(frameBytes);
        const double waiting = webp.lossless ? 0 : changedPerFrame * (paletteGroupFrames - 1);
        return fileBytes + kWebPBytesPerFrame * frames + qint64(std::llround(fixed + waiting));
    }
};

// The plan of a request.
ExportPlan planExport(const ExportRequest &request);

const ExportFormatInfo *exportFormats(int *count);
ExportFormat exportFormatOf(const QString &path);
// "GIF image (*.gif);;WebP image (*.webp);;..."
QString exportFileFilter();
// The format's row of the table; null for None.
const ExportFormatInfo *exportFormatInfo(ExportFormat format);
// Why a transparent animation cannot be saved as `format`, naming the
// formats that keep alpha; empty when it can.
QString transparencyProblem(ExportFormat format);
// What a transparent export keeps in each kind of format, for the export
// dialog: which cannot be transparent (and what to choose instead), and
// how a GIF's edges are kept.
QString transparencyNote();

// Why the request cannot be exported (empty when it can): the extension, the
// size, the scale, the frame rate, the length, the quality. The plan's problem.
QString exportRequestProblem(const ExportRequest &request);

// Why the request's file cannot be written (empty when it can be tried):
// the plan's targetProblem. A caller with a slow start (an engine to load)
// may ask before it.
QString exportTargetProblem(const ExportRequest &request);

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
