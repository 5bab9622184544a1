// How a screen binds what its scene file names: named nodes into its member pointers, and button
// handlers by name. A handler matches a selector name from the file when the name occurs anywhere
// within the handler's full name ("MenuLayer::tappedGacha"), so both "tappedGacha" and
// "MenuLayer::tappedGacha" bind to it, and a shorter name to the first handler that contains it.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/core/scene/GxNode.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/RetainRef.h"

// Binds the node to the member when the target is the screen, the name is the expected one
// (exactly) and the node is of the member's type; otherwise the member stays as it was.
template <class T>
void assignGxBMember(const gx::GxObject* screen, const char* expectedName, gx::RetainRef<T>& member,
    const gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    if (target != screen || memberName == nullptr || std::strcmp(memberName, expectedName) != 0 || node == nullptr) {
        return;
    }
    if (T* typed = dynamic_cast<T*>(node)) {
        member = typed;
    }
}

// For a plain pointer member: when the target is the screen and the name is the expected one, the
// member becomes the node of its type (null when missing or of another type), retained, the
// previous object released; true. Otherwise false and nothing changes.
template <class T>
bool assignGxBMemberRetained(const gx::GxObject* screen, const char* expectedName, T*& member,
    const gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    if (target != screen || memberName == nullptr || std::strcmp(memberName, expectedName) != 0) {
        return false;
    }
    T* typed = dynamic_cast<T*>(node);
    if (typed != member) {
        gx::retainObject(typed);
        gx::releaseObject(member);
        member = typed;
    }
    return true;
}

// One handler of a screen, under its full name.
struct MenuHandlerEntry {
    const char* fullName;
    gx::GxMenuItemSelector handler;
};

// The first handler, in the screen's order, whose full name contains the selector name; null for
// none, for an empty name and for a target that is not the screen.
gx::GxMenuItemSelector findMenuHandler(const gx::GxObject* screen, const gx::GxObject* target, const char* selectorName,
    const MenuHandlerEntry* handlers, size_t count);
