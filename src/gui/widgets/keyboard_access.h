// Small pieces that let every control be used from the keyboard.
#pragma once

class QAbstractButton;

namespace tarvo {

// Enter (and Return) press the button as Space does. Push buttons do this
// themselves; tool buttons and picture buttons do not.
void pressOnEnter(QAbstractButton *button);

} // namespace tarvo

#include <functional>

class QKeySequence;
class QWidget;

namespace tarvo {

// The window's shortcuts (Ctrl+E, Ctrl+Z, Ctrl+N, ...) work from every control
// of every window, text boxes included: a box takes over no key its window
// has a shortcut for (a line box would take Ctrl+E, Ctrl+Z, Ctrl+Y), unless
// the window's `keeps` says the focused control keeps this key (a box keeps
// its own undo while it holds typing not yet accepted). Installed once for
// the program; `keeps` is the window's own rule (may be empty).
void letWindowKeysThrough(QWidget *window, std::function<bool(QWidget *focus, const QKeySequence &key)> keeps);

} // namespace tarvo
