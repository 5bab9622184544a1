/*
 * Blends red, green and blue separately between the colour read at the start and the goal, then
 * sets all three on the node in one call. The colour interface is looked up again on each update
 * rather than kept from the start.
 */
#include "engine/core/actions/interval/GxTintTo.h"

#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

namespace {

// One channel of the blend: from 200 to 100 at t = 0.25 it is 175, and from 10 to 200 it is 57.5,
// truncated to 57.
uint8_t channelAt(uint8_t from, uint8_t to, float t)
{
    const int difference = static_cast<int>(to) - static_cast<int>(from);
    return actionChannelByte(from + t * static_cast<float>(difference));
}

}  // namespace

GxTintTo* GxTintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new GxTintTo();
    return gxFinishCreate(action, action->initTint(duration, gxColor3B{red, green, blue}));
}

bool GxTintTo::initTint(float duration, const gxColor3B& color)
{
    m_toColor = color;
    return initDuration(duration);
}

GxObject* GxTintTo::makeCopy(GxCopyZone* zone)
{
    GxTintTo* copy = actionCopyTarget<GxTintTo>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    copy->initTint(getDuration(), m_toColor);
    return copy;
}

void GxTintTo::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    // Comes after the base start because the node is found through the action.
    GxRGBAProtocol* color = colorTargetOf(this);
    if (color != nullptr) {
        m_fromColor = color->getColor();
    }
}

void GxTintTo::update(float t)
{
    GxRGBAProtocol* color = colorTargetOf(this);
    if (color == nullptr) {
        return;
    }
    color->setColor(gxColor3B{channelAt(m_fromColor.r, m_toColor.r, t), channelAt(m_fromColor.g, m_toColor.g, t),
                              channelAt(m_fromColor.b, m_toColor.b, t)});
}

}  // namespace gx
