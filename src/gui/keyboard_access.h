// Small pieces that let every control be used from the keyboard.
#pragma once

class QAbstractButton;

namespace tarvo {

// Enter (and Return) press the button as Space does. Push buttons do this
// themselves; tool buttons and picture buttons do not.
void pressOnEnter(QAbstractButton *button);

} // namespace tarvo
