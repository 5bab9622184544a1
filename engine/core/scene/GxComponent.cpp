/*
 * Stores the component's name; both attachment hooks do nothing by default.
 */
#include "engine/core/scene/GxComponent.h"

namespace gx {

GxComponent::GxComponent(std::string name)
    : m_name(std::move(name))
{
}

void GxComponent::onAdded()
{
}

void GxComponent::onRemoved()
{
}

}  // namespace gx
