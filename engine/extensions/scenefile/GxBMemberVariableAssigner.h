// GxBMemberVariableAssigner: implemented by the game's screens to take the nodes a scene file
// names as their members, and the custom properties (values no loader applies) of their nodes.
#pragma once

namespace gx {
class GxNode;
class GxObject;
}

namespace gx::extension {

class GxBValue;

class GxBMemberVariableAssigner {
public:
    virtual ~GxBMemberVariableAssigner() = default;

    // True when the target took the node as the named member.
    virtual bool assignMember(GxObject* target, const char* memberName, GxNode* node) = 0;
    // True when the target took the value; the default takes nothing.
    virtual bool assignCustomProperty(GxObject* target, const char* propertyName, GxBValue* value);
};

}  // namespace gx::extension
