/*
 * Holds a node's components in a dictionary keyed by name, created on the first add. Adding to an
 * empty container switches the owner's component updates on, and removeAll switches them off.
 * Owner and notification calls are ordered so that a component still knows its node inside both
 * onAdded and onRemoved.
 */
#include "engine/core/scene/GxComponentContainer.h"

#include "engine/core/scene/GxComponent.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"

namespace gx {

namespace {
// The unchecked cast holds because add is the only place that stores values, and it takes
// components only.
GxComponent* componentOf(const GxDictionaryElement* element)
{
    return static_cast<GxComponent*>(element->value);
}
}  // namespace

GxComponentContainer::GxComponentContainer(GxNode* owner)
    : m_owner(owner)
{
}

GxComponentContainer::~GxComponentContainer()
{
    gxSafeRelease(m_components);
}

GxComponent* GxComponentContainer::get(const char* name) const
{
    if (name == nullptr || m_components == nullptr) {
        return nullptr;
    }
    return dynamic_cast<GxComponent*>(m_components->lookup(name));
}

bool GxComponentContainer::add(GxComponent* component)
{
    if (component == nullptr) {
        engineLog("components: refused to add a null component");
        return false;
    }
    if (m_components == nullptr) {
        m_components = GxDictionary::create();
        // This reference is the container's own; the destructor gives it back.
        m_components->retain();
    }
    if (isEmpty()) {
        m_owner->setComponentsNeedUpdate(true);
    }
    if (get(component->name().c_str()) != nullptr) {
        return false;
    }
    // Set before onAdded, so the hook can already reach the node and find itself by name.
    component->setOwner(m_owner);
    m_components->put(component, component->name());
    component->onAdded();
    return true;
}

bool GxComponentContainer::remove(const char* name)
{
    GxComponent* component = get(name);
    if (component == nullptr) {
        return false;
    }
    // Held across the erase, so the component outlives its entry until the last call here is done.
    component->retain();
    component->onRemoved();
    component->setOwner(nullptr);
    m_components->erase(name);
    component->release();
    return true;
}

void GxComponentContainer::removeAll()
{
    if (m_components == nullptr) {
        return;
    }
    // Takes the first element afresh each round, so a hook that changes the dictionary leaves no
    // stale position. Unlike in remove, the entry is already gone when onRemoved runs, though the
    // owner is still set.
    while (GxDictionaryElement* element = m_components->first()) {
        GxComponent* component = componentOf(element);
        component->retain();
        m_components->removeElement(element);
        component->onRemoved();
        component->setOwner(nullptr);
        component->release();
    }
    m_owner->setComponentsNeedUpdate(false);
}

void GxComponentContainer::updateComponents(float dt)
{
    if (m_components == nullptr) {
        return;
    }
    // The next element is taken before the call, so a component may remove itself.
    GxDictionaryElement* element = m_components->first();
    while (element != nullptr) {
        GxDictionaryElement* next = element->next();
        componentOf(element)->update(dt);
        element = next;
    }
}

bool GxComponentContainer::isEmpty() const
{
    return m_components == nullptr || m_components->count() == 0;
}

}  // namespace gx
