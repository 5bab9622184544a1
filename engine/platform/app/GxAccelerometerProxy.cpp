/*
 * Passes the delegate and the update interval on to the process's single driver, so every proxy
 * changes the same settings.
 */
#include "engine/platform/app/GxAccelerometerProxy.h"

#include "engine/platform/app/GxAccelerometerDriver.h"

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
