/*
 * Turns the catalogue's ranges and the font limits into accept checks and refusal messages. The
 * digit check is left to ValidNumericInput and the range wording to rangeMessage.
 */
#include "core/input_rules.h"

#include "core/numbers.h"

namespace tarvo {

namespace {
// Every refusal here is an exclamation box with only an OK button.
Message warningBox(const QString &text, const QString &title)
{
    return {text, title, MsgIcon::Exclamation, MsgButtons::Ok};
}
} // namespace

bool fontNameAccepted(const QString &text)
{
    for (const FontMapping &f : fontMap())
        if (text == QLatin1String(f.name))
            return true;
    return false;
}

Message fontNameRefusal()
{
    return warningBox(QStringLiteral("Enter a correct Font type\r\n"), QStringLiteral("Warning Invalid Font Type Entered"));
}

bool fontSizeAccepted(const QString &text) { return ValidNumericInput(text, kFontSizeMin, kFontSizeMax); }

Message fontSizeRefusal()
{
    return warningBox(rangeMessage(kFontSizeMin, kFontSizeMax, QStringLiteral("Enter a Fontsize between")),
                      QStringLiteral("Warning Invalid Font Size Entered"));
}

Message numberFieldRefusal(int min, int max)
{
    return warningBox(rangeMessage(min, max), QStringLiteral("Warning Invalid Input Entered"));
}

// Among the catalogue rows, only Focal Size has different Enter and leave ranges: 1 to 100 on
// Enter and 0 to 100 on leaving, so "0" meets different bounds in the two checks.
bool fieldEnterAccepted(const EffectField &field, const QString &text)
{
    return ValidNumericInput(text, field.enterMin, field.enterMax);
}

bool fieldLeaveAccepted(const EffectField &field, const QString &text)
{
    return ValidNumericInput(text, field.leaveMin, field.leaveMax);
}

Message fieldEnterRefusal(const EffectField &field) { return numberFieldRefusal(field.enterMin, field.enterMax); }
Message fieldLeaveRefusal(const EffectField &field) { return numberFieldRefusal(field.leaveMin, field.leaveMax); }

// The dialog uses one range for both Enter and leaving, so this single check serves both.
bool appletFieldAccepted(const AppletField &field, const QString &text)
{
    return ValidNumericInput(text, field.min, field.max);
}

Message appletFieldRefusal(const AppletField &field) { return numberFieldRefusal(field.min, field.max); }

} // namespace tarvo
