/*
 * Checks how a layer connects itself to the touch, keypad and accelerometer sources and to the
 * script engine. A switch on the layer only stores a wish; the layer is registered while it is
 * also in the running scene, and it unregisters when it leaves or is switched off. The tests
 * follow this by inspecting the dispatchers' handler lists and the platform driver, and by sending
 * touches to receivers that write into one shared log. The order of entries in that log shows who
 * was served first and who was passed over.
 */
#include "engine/render/layers/GxLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/input/GxKeypadDispatcher.h"
#include "engine/core/input/GxKeypadHandler.h"
#include "engine/core/scene/GxScriptEngineRegistry.h"
#include "engine/core/input/GxTargetedTouchHandler.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/core/input/GxTouchScriptHandlerEntry.h"
#include "engine/platform/app/GxAccelerometerDriver.h"
#include "tests/engine/core/ScriptTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// A layer that logs the touches it receives as "<name>.<call> <ids>" and claims them as a plain
// layer does unless told otherwise.
class LoggingLayer : public GxLayer {
public:
    // The log is not owned and has to outlive the layer; the tests pass the fixture's log or a
    // copy of its address.
    LoggingLayer(std::string name, Log* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    static LoggingLayer* create(std::string name, Log* log)
    {
        auto* layer = new LoggingLayer(std::move(name), log);
        return gxFinishCreate(layer, layer->init());
    }

    // Records first and then asks the base class, so the layer claims a touch only when the plain
    // layer would and the test has not set claims to false. A base class that stopped claiming
    // would therefore show in the tests.
    bool touchBegan(GxTouch* touch, GxEvent* event) override
    {
        record("began", touch);
        const bool claimed = GxLayer::touchBegan(touch, event);
        return claims && claimed;
    }
    void touchMoved(GxTouch* touch, GxEvent* /*event*/) override { record("moved", touch); }
    void touchEnded(GxTouch* touch, GxEvent* /*event*/) override
    {
        record("ended", touch);
        // Runs after the entry is logged and still inside the dispatch, so a test can change the
        // layer's registration while a touch is being delivered.
        if (onEnded) {
            onEnded();
        }
    }
    // Touches delivered as a set are logged under other names than single ones, which lets a test
    // tell the two kinds of registration apart.
    void touchesBegan(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesBegan", touches); }
    void touchesEnded(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesEnded", touches); }

    bool claims = true;
    std::function<void()> onEnded;

private:
    void record(const char* call, const GxTouch* touch)
    {
        m_log->push_back(m_name + "." + call + " " + std::to_string(touch->getId()));
    }
    void recordSet(const char* call, GxSet* touches) { m_log->push_back(m_name + "." + call + " " + touchIds(touches)); }

    std::string m_name;
    Log* m_log;
};

// What the touch dispatcher holds for one receiver.
struct Registration {
    // The two flags are independent, since a receiver is looked up in two separate handler lists.
    // Both false means that it is registered in neither.
    bool targeted = false;
    bool standard = false;
    int32_t priority = 0;
    // Applies to targeted handlers; a standard registration leaves it false.
    bool swallows = false;

    bool operator==(const Registration& other) const
    {
        return targeted == other.targeted && standard == other.standard && priority == other.priority &&
               swallows == other.swallows;
    }
};

// Lets a failed comparison print the fields. It has to stay in the namespace of Registration,
// where the test framework finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Registration& r)
{
    return out << "{targeted " << r.targeted << ", standard " << r.standard << ", priority " << r.priority
               << ", swallows " << r.swallows << "}";
}

class GxLayerTest : public LayerTest {
protected:
    void TearDown() override
    {
        // The registry is shared by the whole process, and a test may have set an engine that
        // lives on its own stack. The pointer is dropped before the base class takes the rest
        // down, so nothing there can call an engine that is gone.
        GxScriptEngineRegistry::getInstance()->setScriptEngine(nullptr);
        LayerTest::TearDown();
    }

    GxTouchDispatcher* dispatcher() const { return m_director->getTouchDispatcher(); }

    Registration registrationOf(const GxTouchDelegate* delegate) const
    {
        Registration registration;
        // The cast relies on the targeted list holding targeted handlers, which alone know about
        // swallowing. The result may be null and is tested before use.
        const auto* targeted = static_cast<GxTargetedTouchHandler*>(
            dispatcher()->findHandler(dispatcher()->getTargetedHandlers(), delegate));
        const GxTouchHandler* standard = dispatcher()->findHandler(dispatcher()->getStandardHandlers(), delegate);
        if (targeted != nullptr) {
            registration.targeted = true;
            registration.priority = targeted->priority();
            registration.swallows = targeted->swallowsTouches();
        }
        if (standard != nullptr) {
            registration.standard = true;
            // If a receiver were in both lists, this priority would replace the targeted one; both
            // flags would then be set and the comparison would fail in any case.
            registration.priority = standard->priority();
        }
        return registration;
    }

    // Counts matching handlers instead of stopping at the first, so a layer registered twice is
    // noticed.
    uint32_t keypadRegistrationsOf(const GxKeypadDelegate* delegate) const
    {
        uint32_t count = 0;
        for (GxObject* handler : *m_director->getKeypadDispatcher()->getHandlers()) {
            count += static_cast<GxKeypadHandler*>(handler)->delegate() == delegate ? 1 : 0;
        }
        return count;
    }

    // Shared by the receivers of a test, so that entries of different receivers stay in the order
    // of delivery.
    Log m_touchLog;
};

constexpr Registration kUnregistered = {};

TEST_F(GxLayerTest, NewLayerCoversTheWindowAboutItsCentreWithEverySwitchOff)
{
    GxLayer* layer = GxLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 320);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 480);
    EXPECT_FLOAT_EQ(layer->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(layer->getAnchorPoint().y, 0.5f);
    // The anchor lies at the centre, but positions are measured from the lower left corner, so the
    // default position of a layer makes it cover the window exactly.
    EXPECT_TRUE(layer->getIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_EQ(layer->getTouchMode(), kTouchModeAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

TEST_F(GxLayerTest, InitialisingTurnsTouchAndAccelerometerOffButKeepsTheKeypad)
{
    auto* layer = new GxLayer();
    // The switches are set before init() on purpose: init() clears the first two and leaves the
    // keypad one alone, so code that turns touch on must do so after initialising.
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);
    ASSERT_TRUE(layer->init());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
    layer->release();
}

TEST_F(GxLayerTest, TouchesReachALayerOnlyWhileItIsInTheRunningScene)
{
    LoggingLayer* layer = LoggingLayer::create("layer", &m_touchLog);
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    EXPECT_EQ(registrationOf(layer), kUnregistered) << "not running yet";

    GxScene* scene = GxScene::create();
    scene->addChild(layer);
    // The scene is only scheduled here and enters at the next frame. A touch sent before that must
    // not reach the layer, even though its switch is on.
    m_director->runWithScene(scene);
    tap(11, 100, 100);
    EXPECT_TRUE(m_touchLog.empty()) << "the scene enters at the next frame";

    nextFrame();
    // Entering registers the layer with its stored mode and priority: targeted, at 0 and
    // swallowing.
    EXPECT_EQ(registrationOf(layer), (Registration{true, false, 0, true}));
    EXPECT_EQ(layer->getReferenceCount(), 2u) << "held by the scene and by its touch handler";
    // The driver reports the finger as 12 while the log shows 0, so the engine numbers touches
    // itself. It starts at 0 again although finger 11 was reported earlier, as that one had ended.
    report(Report::kBegin, 12, 100, 100);
    report(Report::kMove, 12, 110, 100);
    report(Report::kEnd, 12, 110, 100);
    EXPECT_EQ(m_touchLog, (Log{"layer.began 0", "layer.moved 0"})) << "the release waits for a frame";
    nextFrame();
    EXPECT_EQ(m_touchLog, (Log{"layer.began 0", "layer.moved 0", "layer.ended 0"}));

    // Keeps the layer alive through the removal, which gives up the scene's reference and the
    // touch handler's. The count of 1 below is then this reference alone.
    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(registrationOf(layer), kUnregistered);
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    m_touchLog.clear();
    tap(13, 100, 100);
    EXPECT_TRUE(m_touchLog.empty());
    EXPECT_TRUE(layer->isTouchEnabled()) << "the switch stays on for the next entry";

    // Added before the test's reference is given up, so the layer is held throughout.
    scene->addChild(layer);
    layer->release();
    EXPECT_EQ(registrationOf(layer), (Registration{true, false, 0, true})) << "registered again on entry";
}

TEST_F(GxLayerTest, ModeAndScriptEntryDecideHowTheLayerRegisters)
{
    struct Case {
        const char* label;
        int32_t mode;
        int32_t priority;
        bool withEntry;
        bool entryMultiTouch;
        int32_t entryPriority;
        bool entrySwallows;
        Registration expected;
    };
    // A script entry outranks the layer's own mode and priority. In the fourth case the layer asks
    // for all at once at -200, but the single-touch entry makes it targeted at 7. A standard
    // registration gets priority 0 from either source, so the -200 of the first case and the 7 of
    // the third are both dropped.
    const Case cases[] = {
        {"all at once ignores the priority", kTouchModeAllAtOnce, -200, false, false, 0, false, {false, true, 0, false}},
        {"one by one swallows at the priority", kTouchModeOneByOne, -200, false, false, 0, false,
         {true, false, -200, true}},
        {"multi-touch entry", kTouchModeOneByOne, -200, true, true, 7, true, {false, true, 0, false}},
        {"single-touch entry", kTouchModeAllAtOnce, -200, true, false, 7, false, {true, false, 7, false}},
        {"swallowing single-touch entry", kTouchModeAllAtOnce, 3, true, false, -9, true, {true, false, -9, true}},
    };
    GxScene* scene = runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GxLayer* layer = GxLayer::create();
        scene->addChild(layer);
        layer->setTouchMode(c.mode);
        layer->setTouchPriority(c.priority);
        if (c.withEntry) {
            // The entry is attached before touch is switched on, because the layer is already
            // running and registers the moment the switch changes.
            layer->attachScriptTouchHandler(1, c.entryMultiTouch, c.entryPriority, c.entrySwallows);
        }
        layer->setTouchEnabled(true);
        EXPECT_EQ(registrationOf(layer), c.expected);
        // The layers stay in the scene from case to case, so each is unregistered before the next
        // one is added.
        layer->setTouchEnabled(false);
        EXPECT_EQ(registrationOf(layer), kUnregistered);
    }
}

TEST_F(GxLayerTest, NewPriorityOfALayerThatIsNotRunningAppliesWhenItEnters)
{
    GxScene* scene = runNewScene();
    GxLayer* layer = GxLayer::create();
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    // With the layer outside the scene there is no handler to update; the value waits in the layer
    // until it enters.
    layer->setTouchPriority(-5);
    EXPECT_EQ(layer->getTouchPriority(), -5);
    EXPECT_EQ(registrationOf(layer), kUnregistered);
    scene->addChild(layer);
    EXPECT_EQ(registrationOf(layer), (Registration{true, false, -5, true}));
}

TEST_F(GxLayerTest, NewModeOrPriorityReRegistersARunningLayer)
{
    GxScene* scene = runNewScene();
    LoggingLayer* layer = LoggingLayer::create("layer", &m_touchLog);
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    EXPECT_EQ(registrationOf(layer), (Registration{true, false, 0, true}));

    layer->setTouchPriority(-10);
    EXPECT_EQ(registrationOf(layer), (Registration{true, false, -10, true}));
    // The old handler has to go when the new one is added. Two entries would deliver a touch to
    // the layer twice.
    EXPECT_EQ(dispatcher()->getTargetedHandlers()->count(), 1u);

    layer->setTouchMode(kTouchModeAllAtOnce);
    // Changing the mode moves the layer to the other list, where the -10 that it still stores does
    // not count and the priority is 0.
    EXPECT_EQ(registrationOf(layer), (Registration{false, true, 0, false}));
    tap(1, 50, 50);
    EXPECT_EQ(m_touchLog, (Log{"layer.touchesBegan [0]", "layer.touchesEnded [0]"}));

    layer->setTouchEnabled(false);
    // The switch goes off first, so this change must not bring the registration back.
    layer->setTouchPriority(4);
    EXPECT_EQ(registrationOf(layer), kUnregistered) << "a switched-off layer only stores the priority";
}

TEST_F(GxLayerTest, OneByOneLayerClaimsAndSwallowsEveryTouch)
{
    GxScene* scene = runNewScene();
    GxLayer* layer = GxLayer::create();
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    TouchReceiver* before = TouchReceiver::create("before", &m_touchLog);
    before->claims = false;
    TouchReceiver* after = TouchReceiver::create("after", &m_touchLog);
    TouchReceiver* everything = TouchReceiver::create("standard", &m_touchLog);
    // The first receiver is served ahead of the layer at -1 but declines the touch, so it goes on
    // to the layer at 0. The layer claims and swallows it, which keeps it from the receiver at 1
    // and from the standard one. The -100 does not help the latter, since targeted handlers are
    // served before standard ones.
    dispatcher()->addTargetedDelegate(before, -1, false);
    dispatcher()->addTargetedDelegate(after, 1, false);
    dispatcher()->addStandardDelegate(everything, -100);

    tap(1, 10, 10);
    report(Report::kBegin, 2, 20, 20);
    report(Report::kCancel, 2, 20, 20);
    // The receiver that declined sees the start of both touches but neither the end of the first
    // nor the cancelling of the second, as those go to whoever claimed the touch.
    EXPECT_EQ(m_touchLog, (Log{"before.began 0", "before.began 0"}));
}

TEST_F(GxLayerTest, ChildLayersSeeTouchesBeforeTheirParentAtEqualPriority)
{
    GxScene* scene = runNewScene();
    LoggingLayer* parent = LoggingLayer::create("parent", &m_touchLog);
    LoggingLayer* child = LoggingLayer::create("child", &m_touchLog);
    // The child declines so that the touch travels on; if it claimed, the parent's place in the
    // order would not show.
    child->claims = false;
    parent->addChild(child);
    for (GxLayer* layer : {static_cast<GxLayer*>(parent), static_cast<GxLayer*>(child)}) {
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchEnabled(true);
    }
    scene->addChild(parent);
    tap(1, 10, 10);
    // Both layers register at priority 0 when the scene takes in the parent, and the child still
    // comes first. The end goes to the parent alone, which made the claim.
    EXPECT_EQ(m_touchLog, (Log{"child.began 0", "parent.began 0", "parent.ended 0"}));
}

TEST_F(GxLayerTest, LayerThatSwitchesTouchOffInItsCallbackGetsNoFurtherTouches)
{
    GxScene* scene = runNewScene();
    LoggingLayer* layer = LoggingLayer::create("layer", &m_touchLog);
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    // Switching off here removes the handler while the dispatcher is still delivering through it,
    // so the removal has to work in the middle of a dispatch.
    layer->onEnded = [layer]() { layer->setTouchEnabled(false); };
    scene->addChild(layer);
    tap(1, 10, 10);
    tap(2, 10, 10);
    EXPECT_EQ(m_touchLog, (Log{"layer.began 0", "layer.ended 0"}));
    EXPECT_EQ(registrationOf(layer), kUnregistered);
    // The count is read after one more frame. By then neither the handler nor the finished
    // dispatch may still hold the layer.
    nextFrame();
    EXPECT_EQ(layer->getReferenceCount(), 1u) << "only the scene holds it now";
}

TEST_F(GxLayerTest, KeypadRegistrationFollowsSceneMembershipAndTheSwitch)
{
    GxScene* scene = runNewScene();
    GxLayer* layer = GxLayer::create();
    layer->setKeypadEnabled(true);
    EXPECT_EQ(keypadRegistrationsOf(layer), 0u) << "not running";

    scene->addChild(layer);
    EXPECT_EQ(keypadRegistrationsOf(layer), 1u);
    // Setting the value it already has must not add a second handler, or one key press would be
    // delivered twice.
    layer->setKeypadEnabled(true);
    EXPECT_EQ(keypadRegistrationsOf(layer), 1u) << "unchanged switch";
    layer->setKeypadEnabled(false);
    EXPECT_EQ(keypadRegistrationsOf(layer), 0u);
    layer->setKeypadEnabled(true);
    EXPECT_EQ(keypadRegistrationsOf(layer), 1u);

    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(keypadRegistrationsOf(layer), 0u);
    // Changed while the layer is out of the scene and has no handler to remove, so the new value
    // only takes effect by keeping the layer unregistered on entry.
    layer->setKeypadEnabled(false);
    scene->addChild(layer);
    layer->release();
    EXPECT_EQ(keypadRegistrationsOf(layer), 0u) << "switched off while away";
}

TEST_F(GxLayerTest, AccelerometerSwitchIsStoredWhetherOrNotTheLayerRuns)
{
    GxScene* scene = runNewScene();
    GxLayer* layer = GxLayer::create();
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.1);
    scene->addChild(layer);
    // Called directly, to show that finishing the entry leaves the switch as it was set.
    layer->onEnterSceneDone();
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    layer->setAccelerometerInterval(0.05);
    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    layer->setAccelerometerEnabled(true);
    // Leaving the scene must not clear the switch, or the layer would come back without its
    // accelerometer.
    layer->removeFromParent();
    EXPECT_TRUE(layer->isAccelerometerEnabled());
}

TEST_F(GxLayerTest, RunningLayerWithTheAccelerometerOnIsRegisteredWithThePlatformDriver)
{
    GxAccelerometerDriver* driver = platformAccelerometer();
    GxScene* scene = runNewScene();
    GxLayer* layer = GxLayer::create();
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(driver->getDelegate(), nullptr) << "not before the layer runs";
    scene->addChild(layer);
    // The layer has several base classes, and a base pointer may differ from the layer's own
    // address. The cast yields the same base that the driver stores.
    EXPECT_EQ(driver->getDelegate(), static_cast<GxAccelerometerDelegate*>(layer));
    layer->setAccelerometerInterval(0.125);
    // An eighth is exact in binary floating point, so it can be compared for equality.
    EXPECT_EQ(driver->getInterval(), 0.125);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(driver->getDelegate(), nullptr);
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(driver->getDelegate(), static_cast<GxAccelerometerDelegate*>(layer));
    layer->removeFromParent();
    EXPECT_EQ(driver->getDelegate(), nullptr) << "a layer that leaves the scene unregisters";
}

TEST_F(GxLayerTest, AttachingAScriptTouchHandlerReplacesTheEntryAndDetachingDropsIt)
{
    GxLayer* layer = GxLayer::create();
    layer->attachScriptTouchHandler(5, false, -3, true);
    // One entry is kept at a time: the values checked below all come from this call, none from the
    // first.
    layer->attachScriptTouchHandler(6, true, 4, false);
    const GxTouchScriptHandlerEntry* entry = layer->getScriptTouchHandlerEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getHandler(), 6);
    EXPECT_TRUE(entry->isMultiTouch());
    EXPECT_EQ(entry->getPriority(), 4);
    EXPECT_FALSE(entry->swallowsTouches());
    EXPECT_EQ(entry->getReferenceCount(), 2u) << "the layer's and the frame's pool";
    layer->detachScriptTouchHandler();
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

TEST_F(GxLayerTest, LayersOfAScriptKindPassTheirTouchesAndSamplesToTheScriptEngine)
{
    RecordingScriptEngine engine(kScriptKindHandlers);
    GxScene* scene = runNewScene();
    // Whether a layer is scripted is settled while it is made. The engine is set for the first
    // layer and taken away for the second, so the order of these lines decides which is which.
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    auto* scripted = new GxLayer();
    scripted->init();
    GxScriptEngineRegistry::getInstance()->setScriptEngine(nullptr);
    auto* plain = new GxLayer();
    plain->init();
    // Set again before touches arrive, so the plain layer's silence comes from its kind and not
    // from a missing engine.
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    for (GxLayer* layer : {scripted, plain}) {
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        layer->release();
    }
    // Puts the plain layer first. It swallows the first tap, which therefore leaves nothing in the
    // script log. Once it is switched off, the second tap reaches the scripted layer one touch at
    // a time.
    plain->setTouchPriority(-1);
    tap(1, 10, 10);
    plain->setTouchEnabled(false);
    tap(2, 10, 10);
    // Moves the scripted layer to all at once, so the third tap arrives as sets and is logged as
    // touches.
    scripted->setTouchMode(kTouchModeAllAtOnce);
    tap(3, 10, 10);
    scripted->onAcceleration(GxAcceleration{0.5, 0.0, -1.0, 2.0});
    plain->onAcceleration(GxAcceleration{});
    plain->backKeyPressed();
    scripted->menuKeyPressed();

    Log layerEvents;
    for (const std::string& line : engine.log) {
        // The engine also logs lines that begin with node; they are left out, so the comparison
        // covers the touches, the samples and whatever else might turn up. Neither key press adds
        // a line outside that group.
        if (line.rfind("node", 0) != 0) {
            layerEvents.push_back(line);
        }
    }
    EXPECT_EQ(layerEvents, (Log{"touch 0 0", "touch 2 0", "touches 0 [0]", "touches 2 [0]", "acceleration"}));
}

}  // namespace
}  // namespace gx::test
