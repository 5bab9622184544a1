/*
 * Keeps a creature's display node, motion id, marks and physics body in step. Both constructors
 * run initDisplay first, since later methods use the node it creates, many without a null check.
 * The two still-picture motions share one mark sprite, filled by setMarkSprite and hidden by
 * setMotion for other motions. The node's position is the reference: the tap area is computed from
 * it and the body is moved to it on activation. The shared pointer to the world keeps the world
 * alive until the body has been destroyed.
 */
#include "game/creatures/Pomvi.h"

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/masterData.h"

using gx::GxPoint;
using gx::GxRect;
using gx::GxSprite;

namespace {

constexpr const char* kKindTable = "pomvi";
constexpr const char* kSecretField = "secret";
constexpr float kFacingRightDegrees = 180.0f;
// Bodies collide with everything in the garden world.
constexpr float kBodyFriction = 0.6f;
constexpr float kBodyRestitution = 0.0f;
constexpr float kBodyDensity = 1.0f;
constexpr uint16_t kBodyCategoryBits = 1;
constexpr uint16_t kBodyMaskBits = 0xFFFF;

// Parent roles and the motions they show.
constexpr int kRoleLove0 = 0;
constexpr int kRoleLove1 = 1;
constexpr int kRoleLove2 = 2;
constexpr int kRoleLove3 = 3;
constexpr int kRoleEating = 4;
constexpr int kSideLeft = 1;

// The body's radius: read once per process.
float collisionRadius()
{
    static KeptSetting<float> radius(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber("POMVI_COLLISION", 0.0)); });
    return radius.get();
}

}  // namespace

// The index is the motion id, so the order must follow the kMotion constants: entry 14,
// "POMVI_PREFIX_WALKGOHAN_FRONT", belongs to kMotionWalkFoodFront.
const char* const Pomvi::kMotionNameKeys[kNamedMotionCount] = {
    "POMVI_PREFIX_IMPASSIVE",
    "POMVI_PREFIX_LOVE0",
    "POMVI_PREFIX_LOVE1",
    "POMVI_PREFIX_LOVE2",
    "POMVI_PREFIX_LOVE3_FRONT",
    "POMVI_PREFIX_LOVE3_BACK",
    "POMVI_PREFIX_EATING",
    "POMVI_PREFIX_ADVENT",
    "POMVI_PREFIX_TIRED",
    "POMVI_PREFIX_TAPPED",
    "POMVI_PREFIX_HEAD_TAPPED",
    "POMVI_PREFIX_LEG_TAPPED",
    "POMVI_PREFIX_WALK_FRONT",
    "POMVI_PREFIX_WALK_BACK",
    "POMVI_PREFIX_WALKGOHAN_FRONT",
    "POMVI_PREFIX_WALKGOHAN_BACK",
    "POMVI_PREFIX_TUMBLE_FRONT",
    "POMVI_PREFIX_TUMBLE_BACK",
    "POMVI_PREFIX_SHIPPING1",
    "POMVI_PREFIX_SHIPPING2",
};

Pomvi::Pomvi(int kindIndex, int motionId)
    : kind(kindIndex)
    , motion(motionId)
{
    initDisplay();
}

Pomvi::Pomvi(int kindIndex, int role, int side)
    : kind(kindIndex)
{
    initDisplay();
    // The field is written directly: setMotion is virtual, and during construction it would run
    // this class's version, not the subclass's. An unlisted role keeps 0, which is
    // kMotionImpassive.
    switch (role) {
    case kRoleLove0:
        motion = kMotionLove0;
        break;
    case kRoleLove1:
        motion = kMotionLove1;
        break;
    case kRoleLove2:
        motion = kMotionLove2;
        break;
    case kRoleLove3:
        motion = side == kSideLeft ? kMotionLove3Front : kMotionLove3Back;
        break;
    case kRoleEating:
        motion = kMotionEating;
        break;
    default:
        break;
    }
}

Pomvi::~Pomvi()
{
    // Only this class's own steps: the subclass is already gone.
    Pomvi::removeFromGarden();
}

void Pomvi::initDisplay()
{
    Common* common = Common::getInstance();
    tiredGauge = common->getConfigNumber("POMVI_TIRED_GAUGE", 0.0);
    displayNode = GxSprite::create();
    markSprite = nullptr;
    tapWidth = masterInt(common->getConfigNumber("POMVI_TAP_WIDTH", 0.0));
    tapHeight = masterInt(common->getConfigNumber("POMVI_TAP_HEIGHT", 0.0));
    if (tapWidth == 0) {
        tapWidth = kDefaultTapWidth;
    }
    if (tapHeight == 0) {
        tapHeight = kDefaultTapHeight;
    }
}

void Pomvi::removeFromGarden()
{
    // The destructor runs this again after an owner may already have called it; clearing the
    // pointer keeps the body from being destroyed twice.
    if (body != nullptr) {
        world->DestroyBody(body);
        body = nullptr;
        bodyActive = false;
    }
    if (displayNode) {
        displayNode->removeAllChildrenWithCleanup(true);
        displayNode->removeFromParent();
    }
}

void Pomvi::faceLeft()
{
    if (displayNode) {
        displayNode->setRotationY(0.0f);
    }
}

void Pomvi::faceRight()
{
    if (displayNode) {
        displayNode->setRotationY(kFacingRightDegrees);
    }
}

void Pomvi::setMotion(int id)
{
    // The two picture ids also stop the node's actions inside their methods. Any other id only
    // hides the mark and leaves running actions alone.
    if (id == kMotionSecret) {
        showSecretMark();
    } else if (id == kMotionUnko) {
        showUnkoMark();
    } else if (markSprite) {
        markSprite->setVisible(false);
    }
    motion = id;
}

void Pomvi::showUnkoMark()
{
    // Stopping the actions below also cancels a pending finishing step, so busy and the effect are
    // cleared here instead of by onActionFinished.
    busy = false;
    clearEffect();
    motion = kMotionUnko;
    tired = false;
    displayNode->stopAllActions();
    setMarkSprite(kUnkoImage);
}

void Pomvi::showSecretMark()
{
    motion = kMotionSecret;
    displayNode->stopAllActions();
    const std::string image = kindText(kind, kSecretField);
    // With no picture for this kind, an earlier mark is hidden so that it does not pass for the
    // secret one; the motion is still kMotionSecret.
    if (image.empty()) {
        if (markSprite) {
            markSprite->setVisible(false);
        }
        return;
    }
    setMarkSprite(image.c_str());
}

std::string Pomvi::kindText(int kindIndex, const char* field)
{
    const picojson::value& rows = masterMember(Common::getInstance()->config, kKindTable);
    // A lambda, so the name is built only when a fallback is reported, such as "pomvi[7].secret"
    // for kind 7.
    const auto rowName = [kindIndex] { return std::string(kKindTable) + "[" + std::to_string(kindIndex) + "]"; };
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= masterCount(rows)) {
        Common::getInstance()->reportFallback(rowName(), "is not in the table");
        return std::string();
    }
    std::string text = masterString(masterMember(masterElement(rows, kindIndex), field), std::string());
    if (text.empty()) {
        Common::getInstance()->reportFallback(rowName() + "." + field, "is missing or empty");
    }
    return text;
}

// A picture that cannot be had is left out here; the texture cache has named it, once for the run,
// however many creatures show it.
void Pomvi::setMarkSprite(const char* imageName)
{
    // After a failed first load markSprite stays null, so the next call tries to create it again.
    if (!markSprite) {
        GxSprite* mark = GxSprite::createWithFile(imageName);
        if (mark == nullptr) {
            return;
        }
        markSprite = mark;
        displayNode->addChildAtZ(mark, 0);
        mark->setAnchorPoint(GxPoint(0.5f, 0.0f));
    } else {
        gx::GxTexture2D* texture = gx::GxTextureCache::getInstance()->loadTexture(imageName);
        if (texture == nullptr) {
            markSprite->setVisible(false);
            return;
        }
        // A picture already in place is left alone. A new one brings its own size, so the rect is
        // reset to cover it: an 80 by 40 texture gets (0, 0, 80, 40).
        if (texture != markSprite->getTexture()) {
            markSprite->setTexture(texture);
            const gx::GxSize size = texture->getContentSize();
            markSprite->setTextureRect(GxRect(0.0f, 0.0f, size.width, size.height));
        }
    }
    // Needed on reuse too, since setMotion or an earlier failed load may have hidden the sprite.
    markSprite->setVisible(true);
}

void Pomvi::showNewMark(bool show)
{
    showBadge(&newMark, kNewImage, kNewMarkZ, show);
}

void Pomvi::showBatsuMark(bool show)
{
    showBadge(&batsuMark, kBatsuImage, kBatsuMarkZ, show);
}

void Pomvi::showBadge(gx::RetainRef<GxSprite>* badge, const char* imageName, int z, bool show)
{
    // An existing badge is only switched on or off. Hiding one that was never made creates
    // nothing, and a failed load leaves the reference empty for a later try.
    if (*badge) {
        (*badge)->setVisible(show);
        return;
    }
    if (!show) {
        return;
    }
    GxSprite* sprite = GxSprite::createWithFile(imageName);
    if (sprite == nullptr) {
        return;
    }
    sprite->setAnchorPoint(GxPoint(0.5f, 0.0f));
    displayNode->addChildAtZ(sprite, z);
    *badge = sprite;
}

GxRect Pomvi::getTapRect() const
{
    const GxPoint& position = displayNode->getPosition();
    // At (100, 50) with the default 60 by 150 and scale 0.5, the area is 30 by 75 and the result
    // is (85, 50, 30, 75).
    const float width = static_cast<float>(tapWidth) * scale;
    const float height = static_cast<float>(tapHeight) * scale;
    return GxRect(position.x - width / 2.0f, position.y, width, height);
}

void Pomvi::createBody(const std::shared_ptr<b2World>& physicsWorld)
{
    if (!physicsWorld) {
        gx::engineLog("Pomvi: no world for the body");
        return;
    }
    // A body must be destroyed by the world that made it, so this comes before world is replaced.
    if (body != nullptr) {
        world->DestroyBody(body);
        body = nullptr;
    }
    world = physicsWorld;
    // The rest of the definition keeps Box2D's defaults: at the origin, still, undamped, awake,
    // allowed to sleep, free to rotate, enabled, gravity scale 1.
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    body = world->CreateBody(&definition);

    b2CircleShape circle;
    circle.m_radius = collisionRadius();
    b2FixtureDef fixture;
    // CreateFixture clones the shape, so a local circle is enough.
    fixture.shape = &circle;
    fixture.friction = kBodyFriction;
    fixture.restitution = kBodyRestitution;
    fixture.density = kBodyDensity;
    fixture.isSensor = false;
    fixture.filter.categoryBits = kBodyCategoryBits;
    fixture.filter.maskBits = kBodyMaskBits;
    fixture.filter.groupIndex = 0;
    body->CreateFixture(&fixture);
    setBodyActive(true);
}

void Pomvi::setBodyActive(bool active)
{
    bodyActive = active;
    if (body == nullptr) {
        return;
    }
    body->SetEnabled(active);
    if (active) {
        // Node coordinates go to Box2D unscaled, so the collision radius is in the same units. The
        // angle returns to 0, dropping any rotation the body had gained.
        const GxPoint& position = displayNode->getPosition();
        body->SetTransform(b2Vec2(position.x, position.y), 0.0f);
    }
}

void Pomvi::deactivateBody()
{
    setBodyActive(false);
}

void Pomvi::stopActions()
{
    // Only the actions stop; busy and the effect stay as they are until something like
    // onActionFinished clears them.
    displayNode->stopAllActions();
}

void Pomvi::onActionFinished()
{
    busy = false;
    clearEffect();
}

double Pomvi::drawUnit()
{
    return GameRandom::drawUnit();
}
