// What the effect engine needs to draw the effect of a settings record: the
// effect's name, the applet's size and the PARAM values of its tag.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tarvo {

struct SettingsRecord;

struct EffectScene {
    QString effect;   // the class base name: "ricochet" ... "morph"; empty for no effect
    int width = 0;    // the applet's size in pixels, as a browser reads the tag
    int height = 0;
    // (name, value) of every PARAM line of the tag, in the tag's order, the
    // values as a browser reads them (not HTML-escaped; a line break is LF, a
    // NUL is U+FFFD, as a page's parser makes them).
    QList<QPair<QString, QString>> params;

    bool operator==(const EffectScene &o) const
    {
        return effect == o.effect && width == o.width && height == o.height && params == o.params;
    }
    bool operator!=(const EffectScene &o) const { return !(*this == o); }
};

// The scene of the record's selected effect, from the same walk that writes the
// tag's PARAM lines. The record is left as it is: where the tag writer puts the
// default text into an empty text box, the scene carries that text too. No
// message is shown (the tag writer's "Font not supported!" gives an empty font
// value here as well).
EffectScene sceneOf(const SettingsRecord &record);

// The name of the value that leaves the effect's background out (the page,
// or a picture's alpha, shows through), and the value that says so.
inline constexpr char kTransparentParam[] = "transparent";
inline constexpr char kTransparentValue[] = "true";

// The scene with its background left out: every picture transparent where
// the background would be, the text and the effect's own shapes drawn as
// before. A scene already so is returned as it is.
EffectScene withoutBackground(EffectScene scene);
// Whether the scene leaves its background out.
bool isTransparent(const EffectScene &scene);
// The scene's background colour as 0xRRGGBB, as the player reads its
// "background" value ("r,g,b"); white when it has none it can read.
quint32 sceneBackground(const EffectScene &scene);

// The caption of the scene's effect ("Zoom"); empty for no effect.
QString sceneCaption(const EffectScene &scene);

// What the scene shows, in words for a screen reader: the effect's caption
// and its text, or its lines joined by " / " ("Zoom: Enter Text Here",
// "Curtain: Anna / Ben"; of a longer list the first ten lines and "N more
// lines"); empty for no effect.
QString sceneDescription(const EffectScene &scene);

// Why every picture of the scene is the same empty background (empty when the
// effect shows something): no effect, a width or height of 0, a list effect
// without lines, or nothing but blanks to draw. A sentence for the user.
QString blankSceneProblem(const EffectScene &scene);

} // namespace tarvo
