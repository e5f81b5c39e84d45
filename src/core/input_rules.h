// The checks of the boxes the user types into, and the message each shows
// when it refuses a value: an effect's number fields, the font name and font
// size boxes, and the applet size dialog's fields. The windows and the
// command-line front both ask these, so a value is taken or refused, with the
// same words, wherever it is given.
#pragma once

#include "core/effect_catalogue.h"
#include "core/messages.h"

#include <QString>

namespace tarvo {

// Font name box: one of the names of fontMap(), exactly.
bool fontNameAccepted(const QString &text);
Message fontNameRefusal();

// Font size box: a whole number from kFontSizeMin to kFontSizeMax.
constexpr int kFontSizeMin = 6;
constexpr int kFontSizeMax = 200;
bool fontSizeAccepted(const QString &text);
Message fontSizeRefusal();

// A number field (an effect's field, a field of the applet size dialog):
// the range message with the "Warning Invalid Input Entered" title.
Message numberFieldRefusal(int min, int max);

// An effect's field when Enter is pressed in it, and when it is left.
bool fieldEnterAccepted(const EffectField &field, const QString &text);
bool fieldLeaveAccepted(const EffectField &field, const QString &text);
Message fieldEnterRefusal(const EffectField &field);
Message fieldLeaveRefusal(const EffectField &field);

// A field of the applet size dialog (Enter and leaving check alike).
bool appletFieldAccepted(const AppletField &field, const QString &text);
Message appletFieldRefusal(const AppletField &field);

} // namespace tarvo
