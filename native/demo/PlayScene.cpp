/*
 * Builds the moving demo scene and advances it each frame. Setup adds the backdrop, marker,
 * shapes, button and labels in that order, which is also their drawing order since they share one
 * z value; any part that fails makes the whole creation fail. The update then moves the marker and
 * the shapes by speed times elapsed time, using the list of sprites and velocities filled during
 * setup.
 */
#include "native/demo/PlayScene.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "native/demo/DemoMenu.h"
#include "native/demo/SecondScene.h"
#include "native/demo/DemoLabels.h"

namespace native {

using namespace gx;

namespace {

constexpr const char* kShapeSheet = "sprites/demo-shapes.plist";

// The starting state of one shape; the velocity is copied into the scene's own list, where bounces
// change it, so this table stays constant.
struct ShapeStart {
    const char* frame;
    GxPoint position;
    GxPoint velocity;
    float spin;
};

// Points, points per second and degrees per second.
constexpr ShapeStart kShapeStarts[] = {
    {"circle.png", {60, 80}, {70, 95}, 0},
    {"square.png", {250, 120}, {-85, 60}, 45},
    {"triangle.png", {160, 400}, {55, -75}, -90},
    {"diamond.png", {90, 300}, {-60, -90}, 120},
    {"ring.png", {230, 330}, {95, 40}, 0},
    {"capsule.png", {160, 200}, {-45, 110}, 60},
};

// The velocity component pointing out of [low, high] turns back in.
float bounce(float position, float velocity, float low, float high)
{
    // The sign is tested as well as the position because a shape may still be outside on the next
    // frame. At x 325 of 320, a velocity of 70 becomes -70 once and is then left alone; with the
    // position test only, it would flip every frame and the shape would stick at the edge.
    if ((position < low && velocity < 0.0f) || (position > high && velocity > 0.0f)) {
        return -velocity;
    }
    return velocity;
}

}  // namespace

PlayScene* PlayScene::create()
{
    auto* scene = new PlayScene();
    return gxFinishCreate(scene, scene->init());
}

bool PlayScene::init()
{
    if (!GxScene::init()) {
        return false;
    }
    const GxSize& area = getContentSize();
    GxLayerColor* backdrop = GxLayerColor::createWithColor(kBackdropColour);
    auto* marker = new GxLayerColor();
    m_marker = gxFinishCreate(marker, marker->initWithColorAndSize(kMarkerColour, kMarkerSize, kMarkerSize));
    if (backdrop == nullptr || m_marker == nullptr) {
        return false;
    }
    addChild(backdrop);
    // Centred in height by its bottom edge: (480 - 40) / 2 = 220 in the design area.
    m_marker->setPosition(GxPoint(0.0f, (area.height - kMarkerSize) / 2.0f));
    addChild(m_marker);
    if (!addShapes()) {
        return false;
    }
    // A lambda without captures converts to the plain function pointer the menu stores.
    DemoMenu* menu = DemoMenu::create([]() -> GxScene* { return SecondScene::create(); });
    if (menu == nullptr) {
        return false;
    }
    addChild(menu);
    DemoLabels* labels = DemoLabels::create();
    if (labels == nullptr) {
        return false;
    }
    addChild(labels);
    scheduleUpdate();
    return true;
}

bool PlayScene::addShapes()
{
    GxSpriteFrameCache* frames = GxSpriteFrameCache::getInstance();
    if (!frames->addFramesFromFile(kShapeSheet)) {
        engineLog("play: the sprite sheet %s is missing", kShapeSheet);
        return false;
    }
    // A batch draws from a single texture, so the first shape's frame supplies it and the other
    // frames have to come from the same sheet.
    GxSpriteFrame* first = frames->findFrame(kShapeStarts[0].frame);
    GxSpriteBatchNode* batch =
        first != nullptr ? GxSpriteBatchNode::createWithTexture(first->getTexture(), 0) : nullptr;
    if (batch == nullptr) {
        return false;
    }
    for (const ShapeStart& start : kShapeStarts) {
        GxSprite* sprite = GxSprite::createWithFrame(frames->findFrame(start.frame));
        if (sprite == nullptr) {
            return false;
        }
        sprite->setPosition(start.position);
        batch->addChild(sprite);
        m_shapes.push_back({sprite, start.velocity, start.spin});
    }
    addChild(batch);
    return true;
}

void PlayScene::update(float dt)
{
    GxScene::update(dt);
    const float width = getContentSize().width;
    float x = m_marker->getPositionX() + kMarkerSpeed * dt;
    // It restarts one marker width left of the edge, so it slides into view instead of popping up.
    // A pass from -40 to 320 is 360 points, 4.5 seconds at 80 points per second.
    if (x > width) {
        x = -kMarkerSize;
    }
    m_marker->setPositionX(x);

    const GxSize& area = getContentSize();
    for (Shape& shape : m_shapes) {
        // The step uses the old velocity, and a bounce only affects the next frame. The position
        // is not clamped, so a shape can overshoot an edge by up to one step before it turns back.
        const GxPoint position = shape.sprite->getPosition() + shape.velocity * dt;
        shape.velocity.x = bounce(position.x, shape.velocity.x, 0.0f, area.width);
        shape.velocity.y = bounce(position.y, shape.velocity.y, 0.0f, area.height);
        shape.sprite->setPosition(position);
        shape.sprite->setRotation(shape.sprite->getRotation() + shape.spin * dt);
    }
}

}  // namespace native
