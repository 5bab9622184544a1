/*
 * Builds four labels in a column and rewrites one of them with the running time. Setup makes them
 * all before adding any, so one that cannot be made fails the whole node. After that the scheduled
 * update adds each frame's time and turns the sum into the counter's text.
 */
#include "native/demo/DemoLabels.h"

#include <cstdio>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/text/GxLabelAtlas.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/text/gxStatsImage.h"

namespace native {

using namespace gx;

namespace {

constexpr float kCentreX = 160.0f;
constexpr float kTitleY = 455.0f;
constexpr float kJapaneseY = 425.0f;
constexpr float kSentenceY = 380.0f;
constexpr float kCounterY = 335.0f;
constexpr float kTitleSize = 24.0f;
constexpr float kJapaneseSize = 18.0f;
// The generated font is 24 pixels high; shown smaller, it wraps within the width as scaled.
constexpr float kSentenceScale = 0.75f;
constexpr float kSentenceWidth = 260.0f;
constexpr gxColor3B kTitleColour = {255, 230, 120};
constexpr gxColor3B kCounterColour = {120, 255, 160};
// Room for the seconds of a very long run.
constexpr size_t kCounterTextSize = 16;

}  // namespace

DemoLabels* DemoLabels::create()
{
    auto* labels = new DemoLabels();
    return gxFinishCreate(labels, labels->init());
}

bool DemoLabels::init()
{
    if (!GxNode::init()) {
        return false;
    }
    GxLabelTTF* title = GxLabelTTF::createWithFont(kDemoTitle, "DejaVu Sans", kTitleSize);
    GxLabelTTF* japanese = GxLabelTTF::createWithFont(kDemoJapanese, "", kJapaneseSize);
    GxLabelBMFont* sentence =
        GxLabelBMFont::createWithFntFileAndWidth(kDemoSentence, kDemoBitmapFont, kSentenceWidth, kTextHAlignCenter, kPointZero);
    // The strip is looked up, not loaded, so it has to be in the cache already; otherwise the
    // check below fails the node.
    GxTexture2D* strip = GxTextureCache::getInstance()->findTextureByKey(kStatsTextureKey);
    if (title == nullptr || japanese == nullptr || sentence == nullptr || strip == nullptr) {
        engineLog("play: the demo's labels cannot be made");
        return false;
    }
    auto* counter = new GxLabelAtlas();
    counter->setMeasureInPixels(true);
    // The label picks its glyphs by their distance from the strip's first character, so the
    // counter's text must keep to characters the strip holds.
    if (!counter->initWithTexture("0.0", strip, kStatsGlyphWidth, kStatsGlyphHeight,
            static_cast<uint8_t>(kStatsFirstCharacter))) {
        // The counter came from new and is not in the autorelease pool yet, so this path has to
        // drop the reference itself.
        counter->release();
        return false;
    }
    // From here the pool owns the creation reference, and addChild below keeps the label alive;
    // m_counter is a plain pointer that holds nothing itself.
    counter->autorelease();
    m_counter = counter;

    title->setPosition(GxPoint(kCentreX, kTitleY));
    title->setColor(kTitleColour);
    japanese->setPosition(GxPoint(kCentreX, kJapaneseY));
    sentence->setScale(kSentenceScale);
    sentence->setPosition(GxPoint(kCentreX, kSentenceY));
    m_counter->setAnchorPoint(GxPoint(0.5f, 0.5f));
    m_counter->setPosition(GxPoint(kCentreX, kCounterY));
    m_counter->setColor(kCounterColour);
    for (GxNode* label : {static_cast<GxNode*>(title), static_cast<GxNode*>(japanese),
             static_cast<GxNode*>(sentence), static_cast<GxNode*>(m_counter)}) {
        addChild(label);
    }
    // Without this the node's update is not called and the counter stays at 0.0.
    scheduleUpdate();
    return true;
}

void DemoLabels::update(float dt)
{
    GxNode::update(dt);
    m_seconds += dt;
    char text[kCounterTextSize];
    // One decimal is shown: 75.26 seconds gives 75.3. snprintf writes at most 15 characters and a
    // terminator, so a longer number is cut and stays within the array.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(m_seconds));
    m_counter->setString(text);
}

}  // namespace native
