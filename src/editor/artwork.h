// The program's pictures, drawn here: the command icons (32 x 32), the tool
// button pictures, the twelve effect illustrations (165 x 117) and the banner.
#pragma once

#include <QPixmap>
#include <QString>

namespace tarvo::artwork {

// name: "preview", "new", "open", "save", "compile", "option", "quit", "help".
QPixmap commandIcon(const QString &name);
// name: "bold", "italic", "foreground", "background", "appletsize".
QPixmap toolPicture(const QString &name);
// name: the effect's illustration name from the catalogue (e.g. "ricochet").
QPixmap illustration(const QString &name);
constexpr int kIllustrationWidth = 165;
constexpr int kIllustrationHeight = 117;
QPixmap banner(int width, int height);

} // namespace tarvo::artwork
