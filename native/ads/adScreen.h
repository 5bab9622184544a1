// Where the desktop's ads stand. A phone lays its ad views over the game in screen points with the
// origin at the top left; here they are nodes of the director's overlay, whose points have their
// origin at the bottom left and span the window (the screen's size in points). These helpers turn
// one into the other, open an ad's link, and load and place the pictures the ads show.
#pragma once

#include <string>

#include "engine/core/math/GxGeometry.h"

namespace gx {
class GxSprite;
}

// The screen's size in points: the director's window.
gx::GxSize adScreenSize();
// A frame in screen points (origin top left) as a rectangle of the overlay (origin bottom left).
gx::GxRect overlayRectOf(const gx::GxRect& screenFrame);

// A link the player tapped in an ad: http and https addresses open in the browser, which checks
// them again; anything else is not followed, with a log line. True when the browser was asked.
bool openAdLink(const std::string& address);

// A sprite of a picture among the game's resources whose name may come from the master data: a
// name that would leave the resources, or that names no picture, gives null with a log line.
gx::GxSprite* adPictureSprite(const std::string& name);
// Places the sprite by its bottom-left corner at the rectangle's origin and scales it to fill the
// rectangle (points of the sprite's parent); a sprite without a size is only placed.
void fitSpriteInto(gx::GxSprite* sprite, const gx::GxRect& rect);
