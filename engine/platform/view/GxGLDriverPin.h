// Keeps Mesa's DRI driver mapped until the process ends, once a GL context has loaded it.
// Closing the last EGL display or SDL window would otherwise unload the driver, and the driver
// keeps a few allocations reachable only from its own data: once unmapped they would show as
// leaks (with no stack the leak checker can name), and the next context would load the whole
// driver again.
#pragma once

namespace gx {

// Marks every loaded DRI driver as never to be unloaded. Cheap to call again.
void keepGLDriverLoaded();

}  // namespace gx
