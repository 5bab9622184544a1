// Pictures the shop and its item popup swap into their sprites at run time: item thumbnails and
// card backgrounds, named by the master data.
#pragma once

#include <string>

#include "engine/render/sprites/GxSprite.h"

// Shows the picture of the file on the sprite with its whole size as the texture rectangle; a
// picture that cannot be loaded leaves the sprite as it was, with a log line (false).
bool showWholePicture(gx::GxSprite* sprite, const std::string& fileName);
