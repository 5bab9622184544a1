// The receiver of accelerometer samples. Layers with the accelerometer switched on become the
// delegate of the director's accelerometer proxy while they run; the platform's accelerometer
// driver then calls onAcceleration with each sample.
#pragma once

namespace gx {

// One reading: the acceleration along the device's three axes in units of gravity, and when it
// was taken, in seconds.
struct GxAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class GxAccelerometerDelegate {
public:
    virtual ~GxAccelerometerDelegate() = default;
    virtual void onAcceleration(const GxAcceleration& sample) = 0;
};

}  // namespace gx
