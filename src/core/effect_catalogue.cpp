/*
 * Holds the effect catalogue as static tables, each built on its first call and then returned by
 * reference. Effects name their number fields by index into the field table, and each field row
 * names the control that follows it, among them the speed sliders that speedControlName spells
 * from a caption. The lookups search by exact text, and the speed helpers turn a slider position
 * into delay text.
 */
#include "core/effect_catalogue.h"

namespace tarvo {

namespace {
// Field indexes, in the order of the table below.
enum : int {
    // The enumerators count up from 0 in the same order as the rows of effectFields(), so
    // fStartpos is row 0 and fHorizMorph row 17; moving a row without moving its enumerator makes
    // an effect point at another effect's field.
    fStartpos, fHorizRicochet, fVertRicochet,
    fJumpstepHop, fVerticalHop,
    fSizechangeZoom, fFocalSizeZoom,
    fHorizSlither, fVertSlither,
    fVertSerpent,
    fJumpHeightRipple, fVertRipple,
    fVertCurtain,
    fHorizMarquee,
    fScatterDist,
    fJumpHeightUndulate, fVertUndulate,
    fHorizMorph,
};
} // namespace

const std::vector<EffectField> &effectFields()
{
    // Built once on first use and shared by every caller, so the references handed out stay valid
    // for the run. Each reselectTab value is the row of that field's effect in effects().
    static const std::vector<EffectField> table = {
        // control, label, row, initial, enter range, leave range, PARAM, successor, reselect, record
        // Every field selects its own tab again after a failed leave, so a
        // refused value never stays emptied in a field out of sight.
        {"txtStartpos", "Start Position:", 1, "20", 0, 100, 0, 100, "startPosition", "txtHorizRicochet", 0, 8},
        {"txtHorizRicochet", "Horizontal:", 2, "5", 0, 100, 0, 100, "horizontal", "txtVertRicochet", 0, 9},
        {"txtVertRicochet", "Vertical:", 3, "1", 0, 100, 0, 100, "vertical", "sldSpeedRicochet", 0, 10},
        {"txtJumpstepHopscotch", "Jumpstep:", 1, "20", 0, 100, 0, 100, "jumpstep", "txtVerticalHopscotch", 1, 12},
        {"txtVerticalHopscotch", "Vertical:", 2, "10", 0, 100, 0, 100, "vertical", "optYes|optNo", 1, 13},
        {"txtSizechangeZoom", "Size Change:", 1, "2", 0, 100, 0, 100, "sizeChange", "txtFocalSizeZoom", 2, 16},
        {"txtFocalSizeZoom", "Focal Size:", 2, "10", 1, 100, 0, 100, "FocalSize", "sldSpeedZoom", 2, 17},
        {"txtHorizontalSlither", "Horizontal:", 1, "10", 0, 100, 0, 100, "horizontal", "txtVerticalSlither", 3, 19},
        {"txtVerticalSlither", "Vertical:", 2, "2", 0, 100, 0, 100, "vertical", "sldSpeedSlither", 3, 20},
        {"txtVerticalSerpent", "Vertical:", 2, "2", 0, 100, 0, 100, "vertical", "sldSpeedSerpent", 4, 22},
        {"txtJumpHeightRipple", "Jump Height:", 1, "10", 0, 100, 0, 100, "jumpheight", "txtVerticalRipple", 5, 24},
        {"txtVerticalRipple", "Vertical:", 2, "5", 0, 100, 0, 100, "vertical", "sldSpeedRipple", 5, 25},
        {"txtVertCurtain", "Vertical:", 3, "5", 0, 100, 0, 100, "vertical", "sldSpeedCurtain", 6, 27},
        {"txtHorizMarquee", "Horizontal:", 3, "10", 0, 100, 0, 100, "horizontal", "sldSpeedMarquee", 8, 30},
        {"txtScatterDistScatter", "Scatter Dist:", 2, "10", 0, 100, 0, 100, "scatterDist", "sldSpeedScatter", 9, 32},
        {"txtJumpHeightUndulate", "JumpHeight:", 1, "21", 1, 9000, 1, 9000, "jumpheight", "sldSpeedUndulate", 10, 34},
        {"txtVerticalUndulate", "Vertical:", 2, "7", 0, 100, 0, 100, "vertical", "sldSpeedUndulate", 10, 35},
        {"txtHorizontalMorph", "Horizontal:", 2, "30", 0, 100, 0, 100, "horizontal", "sldSpeedMorph", 11, 37},
    };
    return table;
}

const std::vector<Effect> &effects()
{
    // Rows follow tab order, so a row's index is the tab index that reselectTab and kStartTab use.
    // Hopscotch and Ripple write their two fields to the tag in the reverse of their tab order,
    // and Wanderer has no fields.
    static const std::vector<Effect> table = {
        {"Ricochet", "ricochet", false, 20, 100, 11, {fStartpos, fHorizRicochet, fVertRicochet},
         {fStartpos, fHorizRicochet, fVertRicochet}, FixedLine::None, "ricochet"},
        {"Hopscotch", "hopscotch", false, 20, 115, 15, {fJumpstepHop, fVerticalHop},
         {fVerticalHop, fJumpstepHop}, FixedLine::Popcorn, "hopscotch"},
        {"Zoom", "zoom", false, 20, 150, 18, {fSizechangeZoom, fFocalSizeZoom},
         {fSizechangeZoom, fFocalSizeZoom}, FixedLine::None, "zoom"},
        {"Slither", "slither", false, 20, 130, 21, {fHorizSlither, fVertSlither},
         {fHorizSlither, fVertSlither}, FixedLine::None, "slither"},
        {"Serpent", "serpent", false, 1, 110, 23, {fVertSerpent}, {fVertSerpent}, FixedLine::None, "serpent"},
        {"Ripple", "ripple", false, 20, 120, 26, {fJumpHeightRipple, fVertRipple},
         {fVertRipple, fJumpHeightRipple}, FixedLine::None, "ripple"},
        {"Curtain", "curtain", true, 20, 105, 28, {fVertCurtain}, {fVertCurtain}, FixedLine::Center, "curtain"},
        {"Wanderer", "wanderer", false, 10, 145, 29, {}, {}, FixedLine::None, "wanderer"},
        {"Marquee", "marquee", true, 20, 125, 31, {fHorizMarquee}, {fHorizMarquee}, FixedLine::None, "marquee"},
        {"Scatter", "scatter", false, 20, 135, 33, {fScatterDist}, {fScatterDist}, FixedLine::None, "scatter"},
        {"Undulate", "undulate", false, 20, 155, 36, {fJumpHeightUndulate, fVertUndulate},
         {fJumpHeightUndulate, fVertUndulate}, FixedLine::None, "undulate"},
        {"Morph", "morph", false, 20, 140, 38, {fHorizMorph}, {fHorizMorph}, FixedLine::None, "morph"},
    };
    return table;
}

int effectIndex(const QString &caption)
{
    const auto &t = effects();
    // Matches the caption only, exactly and case-sensitively, and the first hit wins: "Zoom" gives
    // 2, while "zoom", its class base, gives -1.
    for (int i = 0; i < int(t.size()); ++i)
        if (caption == QLatin1String(t[i].caption))
            return i;
    return -1;
}

int fieldIndex(const QString &control)
{
    const auto &t = effectFields();
    // Successors such as sldSpeedZoom are not rows of this table, so they give -1.
    for (int i = 0; i < int(t.size()); ++i)
        if (control == QLatin1String(t[i].control))
            return i;
    return -1;
}

// Spelled from the caption, so it matches the sldSpeed successors in the field table only while
// those captions stay as written.
QString speedControlName(const Effect &e) { return QStringLiteral("sldSpeed") + QLatin1String(e.caption); }
QString speedDisplayName(const Effect &e) { return QStringLiteral("txtSpeedVal") + QLatin1String(e.caption); }

QString speedDisplayText(const Effect &e, int sliderValue)
{
    // Higher slider positions mean shorter delays: for Zoom, with factor 20, the initial 25 shows
    // (50 - 25) * 20 = 500, position 50 shows 0 and position 0 shows 1000.
    return QString::number((kSliderMax - sliderValue) * e.speedFactor);
}

QString initialSpeedDisplay(const Effect &e) { return speedDisplayText(e, kSliderInitial); }

bool isListCaption(const QString &caption)
{
    // Tests the captions themselves, not the isList column of effects(); both must name the same
    // effects.
    return caption == QLatin1String("Curtain") || caption == QLatin1String("Marquee");
}

const std::vector<FontMapping> &fontMap()
{
    // fontNameAccepted compares against the name column exactly, so "arial" is refused and "Arial"
    // is taken.
    static const std::vector<FontMapping> table = {
        {"Arial", "Helvetica"},
        {"Courier New", "Courier"},
        {"MS Sans Serif", "Dialog"},
        {"Times New Roman", "TimesRoman"},
    };
    return table;
}

const std::vector<const char *> &fontSizeItems()
{
    // Each item lies within the 6 to 200 range that fontSizeAccepted allows.
    static const std::vector<const char *> items = {"8", "9", "10", "11", "12", "14", "16", "18",
                                                    "20", "22", "24", "26", "28", "36", "48", "72"};
    return items;
}

const std::vector<AlignOption> &pageAlignOptions()
{
    static const std::vector<AlignOption> table = {
        {"optleftAlign", "Left", "left", "Left"},
        {"optcenteralign", "Center", "center", "Center"},
        {"optrightalign", "Right", "right", "Right"},
    };
    return table;
}

const std::vector<AlignOption> &lineAlignOptions()
{
    // kDefaultLineAlign indexes these rows (2 is optTop), and lineAlignFileOrder holds row
    // indexes, so reordering the rows means updating both.
    static const std::vector<AlignOption> table = {
        {"optleft", "Left", "Left", "Left"},
        {"optRight", "Right", "Right", "Right"},
        {"optTop", "Top", "Top", "Top"},
        {"optTextTop", "Text Top", "texttop", "TextTop"},
        {"optMiddle", "Middle", "Middle", "Middle"},
        {"optAbsMiddle", "Abs Middle", "AbsMiddle", "AbsMiddle"},
        {"optBaseLine", "Base Line", "BaseLine", "BaseLine"},
        {"optBottom", "Bottom", "Bottom", "Bottom"},
        {"optAbsBottom", "Abs Bottom", "AbsBottom", "AbsBottom"},
    };
    return table;
}

// Each row index from 0 to 8 appears once, so the file writer tests every option exactly once.
const std::vector<int> &lineAlignFileOrder()
{
    // optleft, optRight, optMiddle, optTextTop, optAbsBottom, optTop, optAbsMiddle, optBaseLine, optBottom
    static const std::vector<int> order = {0, 1, 4, 3, 8, 2, 5, 6, 7};
    return order;
}

const std::vector<AppletField> &appletFields()
{
    // Width accepts 0, while height and the two spacing fields have a minimum of 5. Only the
    // horizontal spacing box limits its length, to 4 characters.
    static const std::vector<AppletField> table = {
        {"txtappletwidth", "Width:", "600", 0, 9000, 0, 39},
        {"txtappletHeight", "Height:", "100", 5, 9000, 0, 40},
        {"txtappletHorizontal", "Horizontal:", "10", 5, 9000, 4, 41},
        {"txtappletVertical", "Vertical:", "20", 5, 9000, 0, 42},
    };
    return table;
}

const std::vector<const char *> &supportClassFiles()
{
    static const std::vector<const char *> files = {"paintPot.class", "typeFace.class", "stamp.class"};
    return files;
}

} // namespace tarvo
