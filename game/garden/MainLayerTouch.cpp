// The garden's one finger: the touch callbacks record it, and the frame decides what it did once
// it is down (grabbing the waiting food) and once it is lifted (serving the food, shipping the
// children a swipe selected with an upward flick, or a tap on the parents' panel). Taps also step
// through the first play's two tutorial images and dismiss the idle hint.
#include <cmath>
#include <optional>

#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/garden/MainLayer.h"

namespace {

constexpr const char* kTutorialSecondImage = "main-tutorial2.png";
// The garden claims its touches at this priority and swallows them; dialogs come before it.
constexpr int kTouchPriority = 0;
// The last vertical moves a flick is judged by.
constexpr size_t kFlickMoves = 10;
// The food's place over the parents, measured down from the window's top, and its flight there.
constexpr float kFoodHomeX = 160.0f;
constexpr float kFoodHomeBelowTop = 121.0f;
constexpr float kFoodFlightSeconds = 0.15f;
// A food lifted higher than this below the window's top is served.
constexpr float kServeLineBelowTop = 151.0f;
constexpr float kTutorialGrowSeconds = 0.08f;
constexpr float kTutorialStartScale = 0.1f;
constexpr double kSecondsPerDay = 86400.0;
// The food's state while the parents eat it.
constexpr int kFoodEaten = 2;

struct TouchSettings {
    double tapEndLag;
    double flickBorder;
};

const TouchSettings& touchSettings()
{
    static KeptSetting<TouchSettings> settings([] {
        return TouchSettings{Common::getInstance()->getConfigNumber("MAIN_TAP_END_LAG", 1.0),
            Common::getInstance()->getConfigNumber("POMVI_FLIC_BORDER", 0.0)};
    });
    return settings.get();
}

float windowHeight()
{
    return gx::GxDirector::getInstance()->getWinSize().height;
}

}  // namespace

void MainLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool MainLayer::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    tapEndLag = touchSettings().tapEndLag;
    if (tutorialStep != 0 || tutorialSprite) {
        return true;
    }
    // Nothing is touched while a run lasts or the garden waits for its save.
    if (inputLocked || waitingForSave) {
        return false;
    }
    touchDown = true;
    idleTime = kIdleAfterTouch;
    touchPoint = touch->location();
    return true;
}

void MainLayer::touchMoved(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    if (tutorialStep != 0 || tutorialSprite) {
        return;
    }
    touchPoint = touch->location();
    flickDeltas.push_back(touch->delta().y);
    if (flickDeltas.size() > kFlickMoves) {
        flickDeltas.pop_front();
    }
    if (!foodGrabbed || !spFood) {
        return;
    }
    gx::GxPoint p = touchPoint + grabOffset;
    const gx::GxSize& size = spFood->getContentSize();
    const float w = size.width / 2.0f;
    const float h = size.height / 2.0f;
    const float left = gardenRect.origin.x;
    const float right = gardenRect.origin.x + gardenRect.size.width;
    const float bottom = gardenRect.origin.y;
    if (p.x - w < left) {
        p.x = left + w;
    }
    if (p.x + w > right) {
        p.x = right - w;
    }
    if (p.y - h < bottom) {
        p.y = bottom + h;
    }
    // The food does not move into the food button's box.
    if (btFood) {
        const gx::GxPoint& button = btFood->getPosition();
        const gx::GxSize& buttonSize = btFood->getContentSize();
        if (p.y - h < button.y + buttonSize.height && p.x - w < button.x + buttonSize.width) {
            p = spFood->getPosition();
        }
    }
    spFood->setPosition(p);
}

void MainLayer::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    touchDown = false;
    if (!tutorialSprite) {
        touchPoint = touch->location();
        return;
    }
    // A tap while an image still grows in does nothing.
    if (tutorialSprite->getRunningActionCount() != 0) {
        return;
    }
    switch (tutorialStep) {
    case 0:
    case 2:
        removeTutorialImage();
        idleTime = kIdleAfterDismiss;
        tutorialStep = 0;
        break;
    case 1: {
        Common::getInstance()->playSE("born");
        if (gx::GxTexture2D* second = gx::GxTextureCache::getInstance()->loadTexture(kTutorialSecondImage)) {
            tutorialSprite->setTexture(second);
            const gx::GxSize size = second->getContentSize();
            tutorialSprite->setTextureRect(gx::GxRect(0.0f, 0.0f, size.width, size.height));
        }
        tutorialSprite->setScale(kTutorialStartScale);
        tutorialSprite->runAction(gx::GxScaleTo::create(kTutorialGrowSeconds, 1.0f));
        SqlStatement seen(sql::kUpdateTutorialShown);
        seen.execute();
        tutorialStep = 2;
        break;
    }
    default:
        break;
    }
}

void MainLayer::onTouchHold()
{
    parentsHidden = false;
    if (gohanState == 1 && spFood) {
        const gx::GxPoint& p = spFood->getPosition();
        const gx::GxSize& size = spFood->getContentSize();
        const gx::GxRect food(p.x - size.width / 2.0f, p.y - size.height / 2.0f, size.width, size.height);
        if (food.containsPoint(touchPoint)) {
            foodGrabbed = true;
            grabOffset = p - touchPoint;
        }
    }
    touchHeld = true;
}

void MainLayer::onTouchRelease(double dt)
{
    double mean = 0.0;
    if (!flickDeltas.empty()) {
        double sum = 0.0;
        for (const double move : flickDeltas) {
            sum += move;
        }
        mean = sum / static_cast<double>(flickDeltas.size());
        flickDeltas.clear();
    }
    const double border = touchSettings().flickBorder;
    if (foodGrabbed) {
        foodGrabbed = false;
        touchHeld = false;
        if (mean >= border || touchPoint.y > windowHeight() - kServeLineBelowTop) {
            serveFood();
        }
    } else if (parentsHidden) {
        if (mean < border) {
            // A finger put down again before the lag has run out goes on with the same swipe.
            tapEndLag -= dt;
            if (tapEndLag > 0.0) {
                return;
            }
        }
        touchHeld = false;
        flickShipCount = 0;
        tumbleCount = 0;
        if (mean >= border) {
            shipSelectedChildren();
        }
    } else {
        touchHeld = false;
        const gx::GxPoint window = gx::GxDirector::getInstance()->convertToGL(touchPoint);
        // The panel's tap area is its sprite's rectangle in its texture, against the touch in
        // window coordinates.
        if (spParentsBack && spParentsBack->getTextureRect().containsPoint(window) && !leavingScene) {
            leavingScene = true;
            Common::getInstance()->changeScene("Parents", 0, kTransitionCrossFade);
        }
    }
    keepPoopsInGarden();
}

void MainLayer::serveFood()
{
    // A food without a time it can last stays where it is: served, it would be gone at once.
    const std::optional<double> time = Common::getInstance()->findRowNumber("gohan", gohan, "time");
    if (!time || !spFood) {
        gx::engineLog("garden: food %d has no time and cannot be served", gohan);
        return;
    }
    // A meal the save does not hold would end on its first gauge read and take the waiting food out
    // of the save with it: a food whose serving is not written stays waiting where it was let go.
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    if (!now) {
        gx::engineLog("garden: food %d is not served, the clock cannot be read", gohan);
        return;
    }
    const double end = *now + *time / kSecondsPerDay;
    // The meal rests the children: a kill, or a flick once their old dropping time has passed, must
    // find the new dates in the save with the meal.
    slotsBeforeWrite = slots;
    startChildTimers(end);
    if (!writeServing(*now, end)) {
        slots.swap(slotsBeforeWrite);
        gx::engineLog("garden: food %d is not served, its serving was not written", gohan);
        return;
    }
    markRowsWritten();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (children[i] && slots[i].born_state == ChildSlot::kBorn) {
            children[i]->setTiredFlag(false);
        }
    }
    spFood->runAction(gx::GxSequence::createWithPair(gx::GxMoveTo::create(kFoodFlightSeconds, foodHomePosition()),
        gx::GxCallFunc::create(this, static_cast<gx::GxCallFuncSelector>(&MainLayer::onFoodEaten))));
    gohanState = kFoodEaten;
    updateFoodGauge();
}

bool MainLayer::writeServing(double now, double end)
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return false;
    }
    {
        SqlStatement serving(sql::kUpdateGohanServing);
        serving.bindInt(kFoodEaten);
        serving.bindDouble(now);
        serving.bindDouble(end);
        if (!serving.execute()) {
            return false;
        }
    }
    return writeDirtyRows() && transaction.commit();
}

gx::GxPoint MainLayer::foodHomePosition() const
{
    return gx::GxPoint(kFoodHomeX, windowHeight() - kFoodHomeBelowTop);
}

void MainLayer::onFoodEaten()
{
    if (spFood) {
        spFood->removeFromParent();
        if (layerGohan) {
            layerGohan->addChild(spFood.get());
        }
        spFood->setPosition(gx::GxPoint(0.0f, 0.0f));
    }
    Common::getInstance()->playSE("eatfood");
    setUpParents();
}
