// The program's pictures as drawn with QPainter: the command icons (32 x 32),
// the tool button pictures (16 x 16), the twelve effect illustrations
// (165 x 117) and the banner. The build draws them once into the picture store
// (artwork_store.h); the program shows the stored copies and draws a picture
// itself only when the store lacks it (see artwork.h).
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tarvo::artwork {

constexpr int kIllustrationWidth = 165;
constexpr int kIllustrationHeight = 117;
// The banner under the tabs, as the main window places it.
constexpr int kBannerWidth = 377;
constexpr int kBannerHeight = 40;

namespace drawing {

// name: one of commandIconNames().
QPixmap commandIcon(const QString &name);
// name: one of toolPictureNames().
QPixmap toolPicture(const QString &name);
// name: the effect's illustration name from the catalogue (e.g. "ricochet").
QPixmap illustration(const QString &name);
QPixmap banner(int width, int height);

QStringList commandIconNames();
QStringList toolPictureNames();

} // namespace drawing
} // namespace tarvo::artwork
