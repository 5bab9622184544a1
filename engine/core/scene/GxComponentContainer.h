// Every node owns one GxComponentContainer holding its components by name. The container asks for
// its node's per-frame update when it starts holding components and lets it go when all of them
// are removed, unless the node asked for its update itself.
#pragma once

#include <string>

namespace gx {

class GxComponent;
class GxDictionary;
class GxNode;

class GxComponentContainer {
public:
    // The owner is not retained: it owns the container.
    explicit GxComponentContainer(GxNode* owner);
    // Lets the components go without notifying them; the node removes them first.
    virtual ~GxComponentContainer();
    GxComponentContainer(const GxComponentContainer&) = delete;
    GxComponentContainer& operator=(const GxComponentContainer&) = delete;

    // The component stored under the whole name; null for a null name or none.
    virtual GxComponent* get(const char* name) const;
    // False (with a log line for a null component) when nothing is added, including when a
    // component of the same name is stored.
    virtual bool add(GxComponent* component);
    // False when no component has the name.
    virtual bool remove(const char* name);
    virtual void removeAll();
    // Each component's update, in the order they were added.
    virtual void updateComponents(float dt);
    bool isEmpty() const;

private:
    GxDictionary* m_components = nullptr;
    GxNode* m_owner;
};

}  // namespace gx
