// The platform's accelerometer driver: it takes the delegate that receives the samples and their
// update interval. A desktop has no accelerometer (SDL finds no such sensor there), so the driver
// of this platform registers what it is given and never samples; the director's accelerometer
// proxy talks to it.
#pragma once

namespace gx {

class GxAccelerometerDelegate;

class GxAccelerometerDriver {
public:
    // Not owned; null for none.
    void setDelegate(GxAccelerometerDelegate* delegate) { m_delegate = delegate; }
    void setInterval(double seconds) { m_interval = seconds; }

    GxAccelerometerDelegate* getDelegate() const { return m_delegate; }
    double getInterval() const { return m_interval; }

private:
    GxAccelerometerDelegate* m_delegate = nullptr;
    double m_interval = 0.0;
};

// The process's driver.
GxAccelerometerDriver* platformAccelerometer();

}  // namespace gx
