// The program's pictures: the command icons (32 x 32), the tool button
// pictures, the twelve effect illustrations (165 x 117) and the banner.
// The build draws them once (artwork_drawing.h) into a resource; these
// functions give the stored picture and draw it afresh only when the resource
// lacks it, so start-up spends no time on drawing.
#pragma once

#include "artwork/artwork_drawing.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tarvo::artwork {

// name: "preview", "new", "open", "save", "compile", "option", "quit", "help".
QPixmap commandIcon(const QString &name);
// name: "bold", "italic", "foreground", "background", "appletsize".
QPixmap toolPicture(const QString &name);
// name: the effect's illustration name from the catalogue (e.g. "ricochet").
QPixmap illustration(const QString &name);
QPixmap banner(int width, int height);

// The program's icon (resources/icons/tarvo.svg), in every size the build
// rendered (16 to 256 pixels): the icon of every window.
QIcon applicationIcon();

// The stored picture of a key (artwork_store.h); a null image when the
// program's resource holds none.
QImage storedPicture(const QString &key);

} // namespace tarvo::artwork
