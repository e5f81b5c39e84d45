// Saving an animation as an animated GIF, WebP or PNG file, or as an MP4 or
// WebM video. The frames come from a frame source (any function that draws the
// picture at a time), so the export knows nothing of how they are made.
//
// The file is streamed: each frame is encoded as it is drawn and written to a
// temporary file beside the target, made before the first frame is drawn (so
// that a target that cannot be written is refused at once), which replaces the
// target only when the animation is complete. A failed or cancelled export
// leaves no file behind, and an existing file at the path stays as it was
// unless the export succeeds. Memory stays bounded by a few frames (a GIF's
// palette group at most), except for WebP, whose encoder assembles the file in
// memory: a WebP export that would need more than its budget
// (kWebPMemoryBudget unless the request says otherwise) is refused before it
// starts. An allocation that fails anywhere ends the export with a
// message, never the program.
#pragma once

#include "export/export_plan.h"

namespace tarvo {

// The frames of a loop plan (core/loop_timing.h) from the effect's pictures
// at any moment (`effectAt`): the export's times stretched to the plan's
// moments, and a blending plan's last frames mixed with the moments one span
// earlier (just before the first frame). An export whose plan knows the loop
// draws its frames through this.
FrameSource plannedFrames(const LoopPlan &plan, FrameSource effectAt);

// The plan (export/export_plan.h) is what the export reads; a request is
// planned first. The frames are asked of `frames` at the plan's moments, and
// should come at the plan's size (export/export_plan.h: plan.fit says how the
// applet's picture fits it).
ExportEstimate estimateExport(const ExportPlan &plan, const FrameSource &frames);
ExportEstimate estimateExport(const ExportRequest &request, const FrameSource &frames);

ExportResult exportAnimation(const ExportPlan &plan, const FrameSource &frames, const ExportProgress &progress = {});
ExportResult exportAnimation(const ExportRequest &request, const FrameSource &frames,
                             const ExportProgress &progress = {});

} // namespace tarvo
