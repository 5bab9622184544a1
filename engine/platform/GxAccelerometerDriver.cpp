/*
 * Hands out the process's one accelerometer driver, built on first use.
 */
#include "engine/platform/GxAccelerometerDriver.h"

namespace gx {

GxAccelerometerDriver* platformAccelerometer()
{
    static GxAccelerometerDriver driver;
    return &driver;
}

}  // namespace gx
