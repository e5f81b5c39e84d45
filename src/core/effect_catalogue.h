// The effect catalogue: the twelve effects and their eighteen number fields,
// written once as data. The tabs, the tag builder, the project file, New and the
// field checks all walk these tables.
#pragma once

#include <QString>
#include <vector>

namespace tarvo {

// One number field of an effect tab (a one-line text box holding a whole number).
struct EffectField {
    const char *control;   // objectName, e.g. "txtStartpos"
    const char *label;     // caption to its left, e.g. "Start Position:"
    int row;               // 1..3 inside the effect's frame
    const char *initial;   // initial text (also New's value)
    int enterMin, enterMax; // accepted range when Enter is pressed
    int leaveMin, leaveMax; // accepted range when the field loses the focus
    const char *param;     // PARAM name in the tag
    const char *successor; // control that gets the focus after a valid Enter;
                           // "optYes|optNo" means whichever of the two is selected
    int reselectTab;       // tab selected again after a failed leave, or -1
    int record;            // project file record number
};

// What the tag writes after the effect's field lines.
enum class FixedLine { None, Popcorn, Center };

struct Effect {
    const char *caption;    // tab caption, the effect's key everywhere (case-sensitive)
    const char *classBase;  // class base name written after code=
    bool isList;            // Curtain and Marquee take their text from the line list
    int speedFactor;        // delay display = (50 - slider) * factor
    int helpTopic;          // help topic while this tab is selected / hovered
    int speedRecord;        // project file record holding the slider value
    std::vector<int> fields;     // indexes into effectFields(), in tab (row) order
    std::vector<int> tagFields;  // indexes into effectFields(), in tag output order
    FixedLine fixedLine;
    const char *illustration; // resource name of the tab's picture
};

// Slider of every Delay frame.
constexpr int kSliderMin = 0;
constexpr int kSliderMax = 50;
constexpr int kSliderLargeChange = 5;
constexpr int kSliderSmallChange = 1;
constexpr int kSliderInitial = 25;

constexpr int kEffectCount = 12;
constexpr int kStartTab = 2; // "Zoom": the window opens on it

const std::vector<Effect> &effects();            // in tab order
const std::vector<EffectField> &effectFields();  // the eighteen fields

// Index of the effect whose caption equals caption exactly, or -1.
int effectIndex(const QString &caption);
// Index of the field with this control name, or -1.
int fieldIndex(const QString &control);

QString speedControlName(const Effect &e);   // "sldSpeed" + caption
QString speedDisplayName(const Effect &e);   // "txtSpeedVal" + caption
QString initialSpeedDisplay(const Effect &e); // display text for the initial slider value

// The delay display text for a slider value: (max - value) * factor, plain decimal.
QString speedDisplayText(const Effect &e, int sliderValue);

// True for the two list effects.
bool isListCaption(const QString &caption);

// The font names the applets know, and the applet font value of each.
struct FontMapping { const char *name; const char *appletFont; };
const std::vector<FontMapping> &fontMap(); // order of the font name box list
const std::vector<const char *> &fontSizeItems();

// Alignment option groups of the applet size dialog.
struct AlignOption {
    const char *control;   // objectName
    const char *caption;   // button text
    const char *paramWord; // word in the tag (align = ...)
    const char *fileWord;  // word in the project file
};
// Paragraph alignment on the page: optleftAlign, optcenteralign, optrightalign.
const std::vector<AlignOption> &pageAlignOptions();
// Vertical alignment to the line of text, in the order the tag tests them:
// optleft, optRight, optTop, optTextTop, optMiddle, optAbsMiddle, optBaseLine,
// optBottom, optAbsBottom.
const std::vector<AlignOption> &lineAlignOptions();
// Order (indexes into lineAlignOptions()) in which the project file writer tests them.
const std::vector<int> &lineAlignFileOrder();
constexpr int kDefaultPageAlign = 0; // optleftAlign
constexpr int kDefaultLineAlign = 2; // optTop

// Applet size dialog fields.
struct AppletField {
    const char *control;
    const char *label;
    const char *initial;
    int min, max;
    int maxLength; // 0 = no limit
    int record;
};
// width, height, horizontal space, vertical space
const std::vector<AppletField> &appletFields();

// Support class files listed with every effect.
const std::vector<const char *> &supportClassFiles();

// Texts used in several places.
inline constexpr const char *kInitialText = "Enter Text Here";
inline constexpr const char *kDefaultText = "Brellow Software";

} // namespace tarvo
