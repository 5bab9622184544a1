/*
 * Holds a retained sprite frame and shows it on the target when update runs, whatever the time
 * passed in. The frame has to be set through initWithFrame first.
 */
#include "engine/extensions/scenefile/GxBSetSpriteFrame.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteFrame.h"

namespace gx::extension {

GxBSetSpriteFrame::~GxBSetSpriteFrame()
{
    gxSafeRelease(m_frame);
}

GxBSetSpriteFrame* GxBSetSpriteFrame::create(GxSpriteFrame* frame)
{
    auto* action = new GxBSetSpriteFrame();
    return gxFinishCreate(action, action->initWithFrame(frame));
}

bool GxBSetSpriteFrame::initWithFrame(GxSpriteFrame* frame)
{
    if (frame == nullptr) {
        engineLog("timeline: refused a frame change without a frame");
        return false;
    }
    gxReplaceRetained(&m_frame, frame);
    return true;
}

GxObject* GxBSetSpriteFrame::makeCopy(GxCopyZone* zone)
{
    GxBSetSpriteFrame* copy = actionCopyTarget<GxBSetSpriteFrame>(zone);
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    // The copy retains the same frame object; the frame itself is not duplicated.
    copy->initWithFrame(m_frame);
    return copy;
}

void GxBSetSpriteFrame::update(float /*t*/)
{
    // The cast gives null for a missing target as well as for a node of another class.
    auto* sprite = dynamic_cast<GxSprite*>(getTarget());
    if (sprite != nullptr) {
        sprite->showFrame(m_frame);
    }
}

}  // namespace gx::extension
