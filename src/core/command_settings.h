// Settings given by name and text, as the command line and the rows of a
// batch give them: each is checked and applied to a settings record as the
// window's own control would take it, so the same settings give the same
// record, and the same code, as in the window.
//
//   effect       selects the effect's tab (exact caption), as a click on it
//   text         the text box's text
//   lines        the list of Curtain and Marquee: Clear All, then Add for each
//                line of the value (lines end with LF or CR LF)
//   font         a font name picked from the font name box
//   font-size    a size picked from the size box's list, or typed into it
//   bold, italic on (yes, on, true, 1) or off (no, off, false, 0): the tool
//                button is pressed until the style is so
//   color        the text colour #RRGGBB, as the Text Color tool chooses it
//   background   the background #RRGGBB, as the Background Color tool does
//   size         the applet's WIDTHxHEIGHT, typed into the applet size dialog
//   align        the alignment on the page (Left, Center, Right)
//   valign       the alignment to the line of text (Left, Right, Top, Text Top,
//                Middle, Abs Middle, Base Line, Bottom, Abs Bottom)
//   set:NAME     a field of the selected effect, named by its label
//                ("Size Change", with or without the colon) or its PARAM name
//                ("sizeChange"); EFFECT/NAME names a field of another effect.
//                "Delay" is the Delay slider (0 to 50), "Random Jump" the
//                Hopscotch option (Yes or No).
//
// A number typed into a field passes the check of its Enter key, and a refused
// value gets the message the window shows for it.
#pragma once

#include "core/messages.h"
#include "core/settings_record.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// The names of the settings, in the order they are applied (set:NAME last).
const QStringList &settingNames();
// True for a name settingNames() holds or one of the form set:NAME.
bool isSettingName(const QString &name);

// Applies one setting. An empty message when it was taken; otherwise the
// message that refuses it, and the record is unchanged.
Message applySetting(SettingsRecord &record, const QString &name, const QString &value);

// A colour "#RRGGBB" as the program keeps colours (0x00BBGGRR); false when the
// text is not of that form.
bool colorFromHex(const QString &text, quint32 &color);
// The colour as "#RRGGBB".
QString colorToHex(quint32 color);

// The lines of a text as --lines reads them: split at LF, a CR before it
// dropped, no line after a final line end.
QStringList splitLines(const QString &text);

} // namespace tarvo
