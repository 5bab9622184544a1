// The fixture of the timeline tests: the widget fixture (director, headless GL), a document root in
// the running state holding its animation manager as user object (as a loaded document does), and
// builders for the sequences, keyframes and values a scene file would give. Time moves by exact
// steps of the action manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/extensions/scenefile/GxBAnimationManagerDelegate.h"
#include "engine/extensions/scenefile/GxBKeyframe.h"
#include "engine/extensions/scenefile/GxBSequence.h"
#include "engine/extensions/scenefile/GxBSequenceProperty.h"
#include "engine/extensions/scenefile/GxBValue.h"
#include "engine/extensions/scenefile/gxColor3BWapper.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"

namespace gx::test {

using extension::GxBAnimationManager;
using extension::GxBAnimationManagerDelegate;
using extension::GxBKeyframe;
using extension::GxBSequence;
using extension::GxBSequenceProperty;
using extension::GxBValue;
using extension::gxColor3BWapper;

// Easing types of keyframes.
constexpr int32_t kInstant = 0;
constexpr int32_t kLinear = 1;

// Records the names of the sequences that reached their end.
class RecordingDelegate : public GxBAnimationManagerDelegate {
public:
    void onSequenceCompleted(const char* sequenceName) override { completed.emplace_back(sequenceName); }
    std::vector<std::string> completed;
};

// Values as the reader boxes them.
inline GxObject* floatValue(float value)
{
    return GxBValue::createFloat(value);
}
inline GxObject* byteValue(uint8_t value)
{
    return GxBValue::createByte(value);
}
inline GxObject* boolValue(bool value)
{
    return GxBValue::createBool(value);
}
inline GxObject* colorValue(uint8_t r, uint8_t g, uint8_t b)
{
    return gxColor3BWapper::create(gxColor3B{r, g, b});
}
inline GxObject* pairValue(float x, float y)
{
    return GxArray::createWithList(GxBValue::createFloat(x), GxBValue::createFloat(y), nullptr);
}
// A remembered position or scale: x, y and the layout type.
inline GxObject* layoutValue(float x, float y, int32_t type)
{
    return GxArray::createWithList(
        GxBValue::createFloat(x), GxBValue::createFloat(y), GxBValue::createInt(type), nullptr);
}

inline GxBKeyframe* keyframe(float time, GxObject* value, int32_t easing = kLinear, float option = 0.0f)
{
    GxBKeyframe* made = GxBKeyframe::create();
    made->setTime(time);
    made->setValue(value);
    made->setEasingType(easing);
    made->setEasingOption(option);
    return made;
}

inline GxBSequenceProperty* track(const std::string& name, std::initializer_list<GxBKeyframe*> keyframes)
{
    GxBSequenceProperty* property = GxBSequenceProperty::create();
    property->setName(name);
    for (GxBKeyframe* made : keyframes) {
        property->keyframes()->append(made);
    }
    return property;
}

class TimelineTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        root = GxNodeRGBA::create();
        root->retain();
        root->setContentSize(GxSize(400, 300));
        root->onEnterScene();
        manager = new GxBAnimationManager();
        manager->setDocumentRoot(root);
        manager->setDocumentSize(GxSize(800, 600));
        root->setUserObject(manager);
        manager->release();
    }
    void TearDown() override
    {
        root->onExitScene();
        root->cleanup();
        root->release();
        WidgetTest::TearDown();
    }

    // A colour node added to the root.
    GxNodeRGBA* child()
    {
        GxNodeRGBA* node = GxNodeRGBA::create();
        root->addChild(node);
        return node;
    }
    GxBSequence* addSequence(int32_t id, const std::string& name, float duration,
        int32_t chained = GxBSequence::kNoSequence)
    {
        GxBSequence* sequence = GxBSequence::create();
        sequence->setSequenceId(id);
        sequence->setName(name);
        sequence->setDuration(duration);
        sequence->setChainedSequenceId(chained);
        manager->sequences()->append(sequence);
        return sequence;
    }
    // Adds the property to the node's timelines of the sequence, as the reader registers them.
    void animate(GxNode* node, int32_t sequenceId, GxBSequenceProperty* property)
    {
        GxDictionary*& bySequence = m_timelines[node];
        if (bySequence == nullptr) {
            bySequence = GxDictionary::create();
        }
        auto* properties = static_cast<GxDictionary*>(bySequence->lookupInt(sequenceId));
        if (properties == nullptr) {
            properties = GxDictionary::create();
            bySequence->putInt(properties, sequenceId);
        }
        properties->put(property, property->name());
        manager->registerNodeSequences(node, bySequence);
    }
    // A 4x4 frame at x of one 16x4 texture.
    GxSpriteFrame* frameAt(float x)
    {
        if (m_texture == nullptr) {
            m_texture = textureOf(16, 4, std::vector<uint8_t>(16 * 4 * 4, 255));
        }
        return GxSpriteFrame::create(m_texture, GxRect(x, 0, 4, 4));
    }
    // Starts the sequence and runs the first frame, on which actions only take their start.
    void start(int32_t sequenceId, float tween = 0.0f)
    {
        manager->runSequence(sequenceId, tween);
        step(0.0f);
    }
    void step(float seconds) { m_director->getActionManager()->update(seconds); }
    // Steps of `seconds` until `total` seconds have passed.
    void advance(float total, float seconds = 0.125f)
    {
        for (float passed = 0.0f; passed < total; passed += seconds) {
            step(seconds);
        }
    }

    GxNodeRGBA* root = nullptr;
    GxBAnimationManager* manager = nullptr;
    RecordingDelegate delegate;

private:
    std::map<GxNode*, GxDictionary*> m_timelines;
    GxTexture2D* m_texture = nullptr;
};

}  // namespace gx::test
