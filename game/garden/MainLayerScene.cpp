// The garden entering its scene, its frame, the food gauge, the physics world, and the hooks of
// scene changes and of the game going to the background and back.

#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/garden/MainLayer.h"

namespace {

constexpr const char* kTrailImage = "velkoEF.png";
constexpr const char* kGoldMinusImage = "point-minus.png";
constexpr const char* kGoldUnitImage = "point-unit.png";
constexpr const char* kTutorialFirstImage = "main-tutorial1.png";
// Whole velocity and position iterations of a physics step.
constexpr int kPhysicsIterations = 4;
// The tutorial grows in quickly at entry; the idle hint more slowly.
constexpr float kTutorialStartScale = 0.01f;
constexpr float kTutorialGrowSeconds = 0.08f;
constexpr float kHintStartScale = 0.1f;
constexpr float kHintGrowSeconds = 0.2f;
// The full-screen ad placement counted when the garden is entered full of droppings.
constexpr int kGardenFullAdPlacement = 2;

// Set after the garden's greeting has played once in this run.
bool g_greeted = false;

// A parent in its love pose, facing right on the left side (1), left on the right side (0).
gx::RetainRef<Pomvi> makeParent(int kind, int side)
{
    Pomvi* parent = new PomviFA(kind, 0, side);
    gx::RetainRef<Pomvi> held(parent);
    parent->release();
    return held;
}

const picojson::value& masterTable(const char* name)
{
    return masterMember(Common::getInstance()->config, name);
}

std::string rowImage(const char* table, int row)
{
    return masterString(masterMember(masterElement(masterTable(table), row), "image"), "");
}

// The texture of the image, or null (with the loader's log line) when it cannot be read.
gx::GxTexture2D* loadTexture(const std::string& image)
{
    return image.empty() ? nullptr : gx::GxTextureCache::getInstance()->loadTexture(image.c_str());
}

// Shows the whole texture on the sprite; a missing texture leaves the sprite its rectangle.
void showTexture(gx::GxSprite* sprite, gx::GxTexture2D* texture)
{
    sprite->setTexture(texture);
    if (texture != nullptr) {
        const gx::GxSize size = texture->getContentSize();
        sprite->setTextureRect(gx::GxRect(0.0f, 0.0f, size.width, size.height));
    }
}

}  // namespace

void MainLayer::forgetGreeting()
{
    g_greeted = false;
}

void MainLayer::tappedFood(gx::GxObject* /*sender*/)
{
    if (leavingScene) {
        return;
    }
    leavingScene = true;
    Common::getInstance()->playSE("ok");
    Common::getInstance()->changeScene("Gohan", 0, kTransitionZoomIn);
}

void MainLayer::onEnterScene()
{
    PomviFA::clearDataCache();
    // The garden takes its touches through its own receiver (addToTouchDispatcher).
    setTouchEnabled(true);
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kSceneName);
    makeEntryNodes();
    if (!enterFromSave()) {
        gx::engineLog("garden: the save does not answer; the garden waits for it");
    }
}

bool MainLayer::enterFromSave()
{
    // Until the save answers, the garden holds nothing that is not the save's to show, plan or sell.
    waitingForSave = true;
    if (!childrenTableRead && loadChildrenTable(static_cast<int>(slots.size())) != nullptr) {
        return false;
    }
    int tutorial = 0;
    const SaveRead state = readGardenState(&tutorial);
    if (state == SaveRead::Failed) {
        return false;
    }
    waitingForSave = false;
    if (state == SaveRead::NoRow) {
        gx::engineLog("データベースエラー親情報を読み込めません");
        return true;
    }
    setUpParents();
    createWorld();
    arrangeZOrder();
    update(kEntryFrameSeconds);

    // The full-screen ad counts an entry into a garden full of droppings (or without slots); a clock
    // that cannot be read tells nothing of it.
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    bool full = now.has_value();
    for (const ChildSlot& slot : slots) {
        if (!full || slot.pomvi == ChildSlot::kEmpty || slot.unko_time == ChildSlot::kNoTime || slot.unko_time > *now) {
            full = false;
            break;
        }
    }
    if (full) {
        Common::getInstance()->countFullAd(kGardenFullAdPlacement);
    }
    idleTime = 0.0;
    if (tutorial == 0) {
        tutorialStep = 1;
        Common::getInstance()->playSE("born");
        showTutorialImage(kTutorialStartScale, kTutorialGrowSeconds);
    } else {
        tutorialStep = 0;
    }
    if (!g_greeted) {
        Common::getInstance()->playSE("howl");
        g_greeted = true;
    }
    Common::getInstance()->nodeHook(this);
    Common::getInstance()->showIconAd();
    Common::getInstance()->showWallAdButton();
    return true;
}

void MainLayer::makeEntryNodes()
{
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    const Common* common = Common::getInstance();

    effectBatch = gx::GxSpriteBatchNode::createWithFile(kTrailImage, kTrailCapacity);
    if (effectBatch) {
        effectBatch->setZOrder(kEffectBatchZ);
        addChild(effectBatch.get());
    }

    goldNumber = NumberSprite::create();
    if (goldNumber) {
        goldNumber->setMinusImage(kGoldMinusImage);
        goldNumber->setUnitImage(kGoldUnitImage);
        goldNumber->setPosition(gx::GxPoint(static_cast<float>(common->getConfigNumber("MAIN_GOLD_X", 315.0)),
            static_cast<float>(common->getConfigNumber("MAIN_GOLD_Y", 80.0))));
        // Shown once the save has given the gold: a gold not read is no gold.
        goldNumber->setVisible(false);
        addChild(goldNumber.get());
    }

    const gx::GxPoint balloonPlace(static_cast<float>(common->getConfigNumber("MAIN_BALLOON_X", 260.0)),
        window.height - static_cast<float>(common->getConfigNumber("MAIN_BALLOON_Y", 20.0)));
    const std::string firstBalloon =
        masterString(masterMember(masterElement(masterTable("wonderful"), 0), "balloon"), "");
    balloon = gx::GxSprite::createWithFile(firstBalloon.c_str());
    if (!balloon) {
        // Without its picture the balloon is an empty sprite, so the counter still has a place.
        balloon = gx::GxSprite::create();
    }
    balloon->setPosition(balloonPlace);
    balloon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    balloon->setVisible(false);
    addChild(balloon.get());

    shipCountNumber = NumberSprite::create();
    if (shipCountNumber) {
        shipCountNumber->layoutDigits(true);
        shipCountNumber->setPosition(balloonPlace);
        shipCountNumber->setNumber(0);
        shipCountNumber->setVisible(false);
        addChild(shipCountNumber.get());
    }
}

MainLayer::SaveRead MainLayer::readGardenState(int* tutorial)
{
    {
        // The milestones count on from the total shipped that the save holds.
        SqlStatement shipped(sql::kSumShipped);
        if (!shipped.step()) {
            return SaveRead::Failed;
        }
        qtyTotal = shipped.getIntAt(0);
    }
    SqlStatement state(sql::kSelectGardenState);
    if (!state.step()) {
        return state.hasFailed() ? SaveRead::Failed : SaveRead::NoRow;
    }
    pomvi1 = state.getInt("pomvi1");
    pomvi2 = state.getInt("pomvi2");
    if (goldNumber) {
        goldNumber->setNumber(Gold::clamp(state.getInt("gold"), "the saved gold"));
        goldNumber->setVisible(true);
    }
    gohan = state.getInt("gohan");
    gohanState = state.getInt("gohan_state");
    garden = state.getInt("garden");
    *tutorial = state.getInt("tutorial");

    if (spBack) {
        showTexture(spBack.get(), loadTexture(rowImage("garden", garden)));
        const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
        spBack->setTextureRect(gx::GxRect(0.0f, 0.0f, window.width, window.height));
    }
    loveLevel = loveFromTable();

    leftParent = makeParent(pomvi1, 1);
    rightParent = makeParent(pomvi2, 0);
    if (layerParents) {
        layerParents->addChildAtZ(leftParent->getDisplayNode(), kParentZ);
        layerParents->addChildAtZ(rightParent->getDisplayNode(), kParentZ);
    }
    showFood();
    return SaveRead::Read;
}

void MainLayer::showFood()
{
    if (!spFood) {
        return;
    }
    if (gohan < 0) {
        spFood->setVisible(false);
        return;
    }
    switch (gohanState) {
    case 2:
        if (layerGohan) {
            spFood->removeFromParentWithCleanup(true);
            layerGohan->addChild(spFood.get());
            spFood->setPosition(gx::GxPoint(0.0f, 0.0f));
        }
        spFood->setVisible(true);
        showTexture(spFood.get(), loadTexture(rowImage("gohan", gohan)));
        updateFoodGauge();
        break;
    case 1:
        spFood->setVisible(true);
        showTexture(spFood.get(), loadTexture(rowImage("gohan", gohan)));
        break;
    case 0:
        gohan = -1;
        spFood->setVisible(false);
        break;
    default:
        break;
    }
}

int MainLayer::loveFromTable() const
{
    return Common::getInstance()->getCellInt("love", pomvi1, pomvi2);
}

void MainLayer::showTutorialImage(float startScale, float growSeconds)
{
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    tutorialSprite = gx::GxSprite::createWithFile(kTutorialFirstImage);
    if (!tutorialSprite) {
        // Without its picture the hint is an empty sprite that taps still dismiss.
        tutorialSprite = gx::GxSprite::create();
    }
    tutorialSprite->setScale(startScale);
    tutorialSprite->setPosition(gx::GxPoint(window.width / 2.0f, window.height / 2.0f));
    tutorialSprite->runAction(gx::GxScaleTo::create(growSeconds, 1.0f));
    addChild(tutorialSprite.get());
    reorderChild(tutorialSprite.get(), kTutorialZ);
}

void MainLayer::removeTutorialImage()
{
    if (tutorialSprite) {
        tutorialSprite->removeFromParent();
        tutorialSprite = nullptr;
    }
}

void MainLayer::updateFoodGauge()
{
    int total = 0;
    int active = 0;
    {
        SqlStatement progress(sql::kSelectGohanProgress);
        if (progress.step()) {
            total = progress.getInt("total");
            active = progress.getInt("active");
        } else if (progress.hasFailed()) {
            // The save did not answer: the meal goes on as the save holds it until it does.
            return;
        }
    }
    if (active < 1) {
        {
            // Ended on screen alone, the meal would leave the garden while the save still holds it
            // being eaten: it ends once its end is written, and the frame tries again until it is.
            SqlStatement clear(sql::kClearGohan);
            clear.bindInt(0);
            if (!clear.execute()) {
                return;
            }
        }
        if (spGauge) {
            spGauge->setVisible(false);
        }
        gohanState = 0;
        gohan = -1;
        if (spFood) {
            spFood->setVisible(false);
        }
        setUpParents();
        return;
    }
    if (spGauge) {
        spGauge->setVisible(true);
    }
    if (spGaugeBar && spGaugeBar->getTexture() != nullptr) {
        const gx::GxSize size = spGaugeBar->getTexture()->getContentSize();
        // A food without a length shows a full bar.
        const double ratio = total > 0 ? static_cast<double>(active) / total : 1.0;
        spGaugeBar->setTextureRect(gx::GxRect(0.0f, 0.0f, static_cast<float>(ratio * size.width), size.height));
    }
}

void MainLayer::createWorld()
{
    world = std::make_shared<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    b2BodyDef wallsDefinition;
    b2Body* walls = world->CreateBody(&wallsDefinition);
    const float x0 = gardenRect.origin.x;
    const float y0 = gardenRect.origin.y;
    const float x1 = x0 + gardenRect.size.width;
    const float y1 = y0 + gardenRect.size.height;
    const b2Vec2 edges[4][2] = {
        {{x0, y0}, {x1, y0}}, {{x0, y1}, {x1, y1}}, {{x0, y1}, {x0, y0}}, {{x1, y1}, {x1, y0}}};
    for (const auto& edge : edges) {
        b2EdgeShape shape;
        shape.SetTwoSided(edge[0], edge[1]);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 0.0f;
        walls->CreateFixture(&fixture);
    }
}

void MainLayer::arrangeZOrder()
{
    if (goldNumber) {
        reorderChild(goldNumber.get(), kGoldZ);
    }
    if (spFood && spFood->getParent() != nullptr) {
        spFood->getParent()->reorderChild(spFood.get(), kFoodZ);
    }
    if (menuFood && menuFood->getParent() != nullptr) {
        menuFood->getParent()->reorderChild(menuFood.get(), kFoodMenuZ);
    }
}

void MainLayer::update(float dt)
{
    if (waitingForSave) {
        // Built, the garden runs its entry frame itself.
        enterFromSave();
        return;
    }
    if (idleTime < kIdleHintSeconds && idleTime + dt >= kIdleHintSeconds) {
        if (!tutorialSprite) {
            Common::getInstance()->playSE("born");
            showTutorialImage(kHintStartScale, kHintGrowSeconds);
            idleTime = 0.0;
        } else {
            removeTutorialImage();
        }
    }
    idleTime += dt;
    if (gohanState == 2) {
        updateFoodGauge();
    }
    if (world) {
        world->Step(dt, kPhysicsIterations, kPhysicsIterations);
    }
    updateParents(dt);
    if (touchDown && !touchHeld) {
        onTouchHold();
    } else if (!touchDown && touchHeld) {
        onTouchRelease(dt);
    }
    writeChangedRows();
}

void MainLayer::onExitScene()
{
    GxBaseLayer::onExitScene();
}

void MainLayer::willChangeScene()
{
    saveChildren();
    Common::getInstance()->hideIconAd();
    Common::getInstance()->hideWallAdButton();
}

void MainLayer::didEnterBackground()
{
    // The garden is written before the flush, so that the flush gets it out.
    saveChildren();
    GxBaseLayer::didEnterBackground();
}

void MainLayer::willEnterForeground()
{
    if (touchHeld) {
        // The touch held when the game left ends once, where the finger last was.
        const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
        gx::GxTouch* touch = new gx::GxTouch();
        touch->setPoint(0, touchPoint.x, window.height - touchPoint.y);
        gx::GxEvent* event = new gx::GxEvent();
        touchEnded(touch, event);
        touch->release();
        event->release();
    }
    inputLocked = false;
}
