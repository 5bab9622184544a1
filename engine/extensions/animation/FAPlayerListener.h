// FAPlayerListener: what the game implements to hear the user data of a frame-animation player.
// The player reports each user-data record of every frame it steps onto, in order; the record
// and its string live only for the call.
#pragma once

#include "engine/extensions/animation/faRecords.h"

namespace gx::extension {

class FAPlayer;

class FAPlayerListener {
public:
    virtual ~FAPlayerListener() = default;
    // `frameIndex` is the frame stepped onto, `partName` the name of the part the record
    // belongs to.
    virtual void userDataReached(FAPlayer* player, const FAFrameUserData& userData, int frameIndex,
        const char* partName) = 0;
};

}  // namespace gx::extension
