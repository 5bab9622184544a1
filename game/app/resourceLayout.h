// Where the game's resources are read for a device, and at what size the game is drawn: the
// search paths ("Published-iOS-eng" first for a device that is not Japanese, then
// "Published-iOS"), the resolution directories of the screen, the resource size its pictures are
// drawn for, the design size (half the resource size, in points) and the content scale (resource
// pixels per point). Start-up applies it to the file utilities, the director and the GL view.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"

struct ResourceLayout {
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutionDirectories;
    gx::GxSize resourceSize;
    gx::GxSize designSize;
    float contentScale = 1.0f;
};

// The layout for a GL view frame (pixels): wider than 320 and taller than 960, the 640 x 1136
// resources ("resources-iphonehd568", then "resources-iphonehd"); other frames wider than 320, the
// 640 x 960 ones ("resources-iphonehd"); narrower frames, 320 x 480 ("resources-iphone") at scale 1.
// Every target platform takes these branches: a platform value without one of its own (the
// phone's 4 and the pad's 5 are the ones known) still gets a whole layout, never sizes of 0.
ResourceLayout chooseResourceLayout(const gx::GxSize& frameSize, int targetPlatform, bool japanese);
