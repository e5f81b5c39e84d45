// The one light palette every Tarvo window uses, whatever the desktop theme:
// the grey face of the main window, black text, white fields. A dark theme
// would otherwise give white text on the grey face the windows paint.
#pragma once

#include <QPalette>

namespace tarvo {

QPalette tarvoPalette();

// Makes tarvoPalette() the palette of the application (of every window made
// from now on, and of those already made that keep the application's palette).
void useTarvoPalette();

} // namespace tarvo
