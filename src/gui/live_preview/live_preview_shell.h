// The live preview beside the main window: made once the main window has been
// painted (so start-up is no slower for it), shown or hidden as the user left
// it last time (remembered in the settings file), and shown or hidden with F5
// from either window.
#pragma once

#include "generator/effect_scene.h"

#include <functional>

namespace tarvo {

class LivePreview;
class MainForm;

// Arranges the live preview for this main window (call once it is shown).
void attachLivePreview(MainForm *form);
// The live preview of the main window; made at once when it is not there yet.
LivePreview *livePreviewOf(MainForm *form);
// The scene of the main window's settings, as the live preview takes it for
// every frame: made again only when the settings have changed.
std::function<EffectScene()> sceneSourceOf(MainForm *form);
// F5: shows a hidden live preview or hides a shown one, and remembers which.
void toggleLivePreview(MainForm *form);

} // namespace tarvo
