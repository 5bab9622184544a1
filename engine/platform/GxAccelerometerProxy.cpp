#include "engine/platform/GxAccelerometerProxy.h"

namespace gx {

void GxAccelerometerProxy::setDelegate(GxAccelerometerDelegate* /*delegate*/)
{
}

void GxAccelerometerProxy::setInterval(double /*seconds*/)
{
}

}  // namespace gx
