/*
 * Forwards the delegate and the update interval straight to the process-wide accelerometer driver,
 * which is what holds them.
 */
#include "engine/platform/GxAccelerometerProxy.h"

#include "engine/platform/GxAccelerometerDriver.h"

namespace gx {

void GxAccelerometerProxy::setDelegate(GxAccelerometerDelegate* delegate)
{
    platformAccelerometer()->setDelegate(delegate);
}

void GxAccelerometerProxy::setInterval(double seconds)
{
    platformAccelerometer()->setInterval(seconds);
}

}  // namespace gx
