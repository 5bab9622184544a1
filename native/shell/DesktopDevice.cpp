/*
 * An alert goes straight into the running scene as a layer, or queues in m_waiting until
 * takeWaitingAlerts drains it.
 */
#include "native/shell/DesktopDevice.h"

#include <utility>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "native/shell/AlertLayer.h"

namespace native {

void DesktopDevice::showAlert(const std::string& message)
{
    // Called before the scene check, so an alert that has to wait is still logged when raised.
    NativeDevice::showAlert(message);
    gx::GxScene* scene = gx::GxDirector::getInstance()->getRunningScene();
    if (scene == nullptr) {
        m_waiting.push_back(message);
        return;
    }
    if (AlertLayer* alert = AlertLayer::create(message, nullptr)) {
        scene->addChildAtZ(alert, AlertLayer::kZOrder);
    }
}

std::vector<std::string> DesktopDevice::takeWaitingAlerts()
{
    return std::exchange(m_waiting, {});
}

}  // namespace native
