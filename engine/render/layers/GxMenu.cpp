/*
 * Follows one touch through two states. touchBegan goes from waiting to tracking when itemForTouch
 * finds an item, touchMoved moves the selection to the item now under the finger, and touchEnded
 * or touchCancelled go back to waiting. The selected item is a plain pointer shared by these steps
 * and not retained, so removing children, disabling the menu and leaving the scene mid-touch clear
 * it as well. All the create functions end in initWithArray, which also sets up touch handling and
 * cascading.
 */
#include "engine/render/layers/GxMenu.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxMenuItem.h"

namespace gx {

namespace {

constexpr bool kSwallowsTouches = true;

}  // namespace

GxMenu* GxMenu::create()
{
    return createWithArray(nullptr);
}

GxMenu* GxMenu::createWithItems(GxMenuItem* first, ...)
{
    va_list items;
    va_start(items, first);
    GxMenu* menu = createWithItemList(first, items);
    va_end(items);
    return menu;
}

GxMenu* GxMenu::createWithItemList(GxMenuItem* first, va_list items)
{
    // With a null first item the array stays null and the variable arguments are never read.
    GxArray* array = nullptr;
    if (first != nullptr) {
        array = GxArray::create();
        // The first item arrives as a named parameter, so va_arg yields the second one onwards.
        // Without the closing null the loop would read past the arguments.
        for (GxMenuItem* item = first; item != nullptr; item = va_arg(items, GxMenuItem*)) {
            array->append(item);
        }
    }
    return createWithArray(array);
}

GxMenu* GxMenu::createWithArray(GxArray* items)
{
    auto* menu = new GxMenu();
    return gxFinishCreate(menu, menu->initWithArray(items));
}

bool GxMenu::init()
{
    return initWithArray(nullptr);
}

bool GxMenu::initWithArray(GxArray* items)
{
    if (!GxLayerRGBA::init()) {
        return false;
    }
    setTouchPriority(kTouchPriority);
    setTouchMode(kTouchModeOneByOne);
    setTouchEnabled(true);
    m_enabled = true;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    const GxSize& window = GxDirector::getInstance()->getWinSize();
    setContentSize(window);
    setPosition(GxPoint(window.width * 0.5f, window.height * 0.5f));
    if (items != nullptr) {
        // Three items get z-orders 0, 1 and 2. Any node is accepted here, not just menu items;
        // itemForTouch later skips those that are not.
        int32_t z = 0;
        for (GxObject* element : *items) {
            auto* item = dynamic_cast<GxNode*>(element);
            if (item == nullptr) {
                engineLog("menu: refused an item that is not a node");
                return false;
            }
            addChildAtZ(item, z++);
        }
    }
    m_selectedItem = nullptr;
    m_state = kMenuStateWaiting;
    setColorCascading(true);
    setOpacityCascading(true);
    return true;
}

void GxMenu::removeChildWithCleanup(GxNode* child, bool cleanup)
{
    // Cleared before the base class removes the child, since the menu holds no reference of its
    // own that would keep the item alive.
    if (child != nullptr && child == m_selectedItem) {
        m_selectedItem = nullptr;
    }
    GxLayerRGBA::removeChildWithCleanup(child, cleanup);
}

void GxMenu::removeAllChildrenWithCleanup(bool cleanup)
{
    m_selectedItem = nullptr;
    GxLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void GxMenu::addToTouchDispatcher()
{
    if (GxTouchDispatcher* dispatcher = GxDirector::getInstance()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), kSwallowsTouches);
    }
}

GxMenuItem* GxMenu::itemForTouch(GxTouch* touch)
{
    GxArray* children = getChildren();
    if (children == nullptr) {
        return nullptr;
    }
    const GxPoint location = touch->location();
    for (GxObject* child : *children) {
        if (child == nullptr) {
            break;
        }
        auto* item = dynamic_cast<GxMenuItem*>(child);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The touch is taken into the item's own space, where the content starts at (0, 0), while
        // rect() is placed in the parent's space. Hence the origin is zeroed: for a 100 by 40 item
        // whose rect starts at (150, 80), the local point (10, 5) hits only after that.
        const GxPoint local = item->worldToLocal(location);
        GxRect area = item->rect();
        area.origin = kPointZero;
        if (area.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool GxMenu::isShownWithAncestors() const
{
    // Starts at the menu itself and climbs to the root, because a hidden ancestor leaves the
    // menu's own visible flag set.
    for (const GxNode* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool GxMenu::touchBegan(GxTouch* touch, GxEvent* /*event*/)
{
    // The state test turns away a second finger while the first is still followed.
    if (m_state != kMenuStateWaiting || !m_enabled || !isShownWithAncestors()) {
        return false;
    }
    m_selectedItem = itemForTouch(touch);
    if (m_selectedItem == nullptr) {
        return false;
    }
    m_state = kMenuStateTrackingTouch;
    m_selectedItem->select();
    return true;
}

void GxMenu::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // The state is left alone, so a followed finger still ends through touchEnded, which then
    // finds no item. If the menu is enabled again before the lift, touchMoved can select once
    // more.
    if (!enabled) {
        unselectSelected();
        m_selectedItem = nullptr;
    }
}

void GxMenu::touchMoved(GxTouch* touch, GxEvent* /*event*/)
{
    if (!m_enabled) {
        return;
    }
    GxMenuItem* current = itemForTouch(touch);
    // Also covers a finger that stays outside the items, where both are null.
    if (current == m_selectedItem) {
        return;
    }
    unselectSelected();
    m_selectedItem = current;
    if (current != nullptr) {
        current->select();
    }
}

void GxMenu::touchEnded(GxTouch* /*touch*/, GxEvent* /*event*/)
{
    GxMenuItem* item = m_selectedItem;
    // Back to waiting before the callback runs, so a callback that takes the menu out of the scene
    // finds nothing for onExitScene to undo.
    m_state = kMenuStateWaiting;
    if (item == nullptr) {
        return;
    }
    // Held while its callback runs, which may remove it from the menu.
    item->retain();
    item->unselect();
    item->activate();
    item->release();
}

void GxMenu::touchCancelled(GxTouch* /*touch*/, GxEvent* /*event*/)
{
    unselectSelected();
    m_state = kMenuStateWaiting;
}

void GxMenu::onExitScene()
{
    // Without this reset a menu that left mid-touch could stay in the tracking state, and
    // touchBegan would refuse new touches.
    if (m_state == kMenuStateTrackingTouch) {
        unselectSelected();
        m_selectedItem = nullptr;
        m_state = kMenuStateWaiting;
    }
    GxLayerRGBA::onExitScene();
}

void GxMenu::unselectSelected()
{
    if (m_selectedItem != nullptr) {
        m_selectedItem->unselect();
    }
}

}  // namespace gx
