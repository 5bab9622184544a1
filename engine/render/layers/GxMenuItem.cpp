/*
 * Keeps a button's selected and enabled flags, its target with callback, and its script handle,
 * and carries out the tap. The two flags are independent: select and unselect work on a disabled
 * item too, and only activate checks the enabled flag. The sprite and label items extend these
 * methods and call them first, so the flags are current when they update what is shown.
 */
#include "engine/render/layers/GxMenuItem.h"

#include "engine/core/scene/GxScriptEngineRegistry.h"

namespace gx {

GxMenuItem::~GxMenuItem()
{
    // During destruction a virtual call resolves to this class's version, even if a subclass
    // overrides it.
    detachScriptTapHandler();
}

bool GxMenuItem::initWithTarget(GxObject* target, GxMenuItemSelector callback)
{
    GxNodeRGBA::init();
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    setTarget(target, callback);
    m_selected = false;
    m_enabled = true;
    return true;
}

void GxMenuItem::setTarget(GxObject* target, GxMenuItemSelector callback)
{
    m_target = target;
    m_callback = callback;
}

void GxMenuItem::activate()
{
    if (!m_enabled) {
        return;
    }
    if (m_target != nullptr && m_callback != nullptr) {
        (m_target->*m_callback)(this);
    }
    // Depends on the item's script kind, not on a tap handler being attached, and runs after the
    // target's callback.
    if (getScriptKind() != kScriptKindNone) {
        if (GxScriptEngine* engine = installedScriptEngine()) {
            engine->sendMenuItemEvent(this);
        }
    }
}

void GxMenuItem::select()
{
    m_selected = true;
}

void GxMenuItem::unselect()
{
    m_selected = false;
}

void GxMenuItem::attachScriptTapHandler(int32_t handler)
{
    detachScriptTapHandler();
    m_scriptTapHandler = handler;
}

void GxMenuItem::detachScriptTapHandler()
{
    // The zero test makes a repeated detach harmless, so attaching and the destructor can call it
    // without checking first.
    if (m_scriptTapHandler == 0) {
        return;
    }
    if (GxScriptEngine* engine = installedScriptEngine()) {
        engine->releaseScriptHandler(m_scriptTapHandler);
    }
    m_scriptTapHandler = 0;
}

bool GxMenuItem::isEnabled() const
{
    return m_enabled;
}

void GxMenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool GxMenuItem::isSelected() const
{
    return m_selected;
}

GxRect GxMenuItem::rect() const
{
    const GxPoint& position = getPosition();
    const GxPoint& anchor = getAnchorPoint();
    const GxSize& size = getContentSize();
    // An item at (200, 100) with anchor (0.5, 0.5) and size 100 by 40 gives the origin (150, 80).
    // Scale does not enter the result.
    return GxRect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width, size.height);
}

}  // namespace gx
