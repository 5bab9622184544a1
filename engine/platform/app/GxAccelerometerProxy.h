// Layers subscribe to accelerometer samples through the director's accelerometer proxy, which
// registers them with the platform's accelerometer driver. The desktop has no accelerometer, so
// the driver keeps the registration and no sample ever arrives.
#pragma once

namespace gx {

class GxAccelerometerDelegate;

class GxAccelerometerProxy {
public:
    // The delegate (or null for none) that receives the samples; not owned.
    void setDelegate(GxAccelerometerDelegate* delegate);
    void setInterval(double seconds);
};

}  // namespace gx
