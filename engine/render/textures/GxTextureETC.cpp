/*
 * Refuses each ETC file it is given: loadFile logs the path and returns false.
 */
#include "engine/render/textures/GxTextureETC.h"

#include "engine/core/base/GxLog.h"

namespace gx {

bool GxTextureETC::loadFile(const char* path)
{
    engineLog("GxTextureETC: ETC textures are not supported on this platform (%s)", path != nullptr ? path : "");
    return false;
}

}  // namespace gx
