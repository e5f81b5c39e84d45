// The splash window's pictures, drawn in code: the scene (a turbaned pipe
// player seated behind a basket, a creature rising from it, the maker's name
// along the bottom), four poses of the product name's lettering, and three
// overlays cut from variants of the scene (the player's face and pipe, two
// poses of the creature's head) so that they fit over it exactly.
#pragma once

#include <QPixmap>
#include <QRect>

namespace tarvo::splash {

// Sizes and places in pixels, relative to the picture area (Picture1).
inline constexpr QRect kSceneRect(30, 18, 230, 342);    // Image1
inline constexpr QRect kLetteringRect(48, 2, 190, 69);  // Image2 .. Image5
inline constexpr QRect kFaceRect(119, 164, 81, 73);     // Image8
inline constexpr QRect kHeadHighRect(70, 221, 23, 40);  // Image7
inline constexpr QRect kHeadLowRect(31, 242, 41, 47);   // Image9

QPixmap scene();             // Image1
QPixmap lettering(int pose); // pose 0..3: Image2 .. Image5
QPixmap faceOverlay();       // Image8
QPixmap headHighOverlay();   // Image7
QPixmap headLowOverlay();    // Image9

} // namespace tarvo::splash
