// GxComponent is a named helper attached to a node through its component container: while a node
// holds components it is updated every frame and passes the frame time on to each of them.
// Subclasses override update, onAdded and onRemoved.
#pragma once

#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxNode;

class GxComponent : public GxObject {
public:
    explicit GxComponent(std::string name);

    const std::string& name() const { return m_name; }
    // The node the component is attached to, not retained; null while detached.
    GxNode* getOwner() const { return m_owner; }
    void setOwner(GxNode* owner) { m_owner = owner; }

    // Called by the container once the component is stored, and before it is let go.
    virtual void onAdded();
    virtual void onRemoved();

private:
    GxNode* m_owner = nullptr;
    std::string m_name;
};

}  // namespace gx
