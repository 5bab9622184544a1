/*
 * Plays the callback and sound channels of a sequence and checks what fires, on which node and at
 * what time. A test fills a channel with keyframes, gives it to a sequence, starts that sequence
 * and then moves time on in steps. Callbacks are observed through a shared list of call names or a
 * counter, sounds through the number of mixer channels playing. Handlers come either from a
 * resolver, which is the document root or the owner, or from the manager's table of named actions
 * in script style.
 */
#include "engine/extensions/scenefile/GxBAnimationManager.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/scenefile/GxBSoundEffect.h"
#include "engine/extensions/audio/MixerAudioEngine.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "tests/engine/core/ActionTestSupport.h"
#include "tests/engine/extensions/AudioTestSupport.h"
#include "tests/engine/extensions/TimelineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBSelectorResolver;
using extension::GxControlSelector;
using extension::GxBSoundEffect;

using Calls = std::vector<std::string>;

// Resolves "onShown" and "onOwner" to handlers that record "<who>.<handler>" and the node the
// channel runs on.
template <class Base>
class Resolving : public Base, public GxBSelectorResolver {
public:
    // The list is borrowed, not owned, so it must outlive the object. Several resolvers write to
    // one list, which makes the order of calls between them visible.
    Resolving(std::string who, Calls* calls)
        : m_who(std::move(who))
        , m_calls(calls)
    {
    }
    GxMenuItemSelector resolveMenuSelector(GxObject* /*target*/, const char* /*name*/) override { return nullptr; }
    GxControlSelector resolveControlSelector(GxObject* /*target*/, const char* /*name*/) override { return nullptr; }
    GxCallFuncNSelector resolveCallFuncSelector(GxObject* target, const char* name) override
    {
        // The manager must ask a resolver about itself: the target passed in is the object whose
        // handler will be called.
        EXPECT_EQ(target, this);
        const std::string handler = name;
        if (handler == "onShown") {
            // The cast to the general selector type is valid because the call is made on this same
            // object.
            return static_cast<GxCallFuncNSelector>(&Resolving::onShown);
        }
        if (handler == "onOwner") {
            return static_cast<GxCallFuncNSelector>(&Resolving::onOwner);
        }
        // An unknown name gives null, which the manager must take as nothing to call.
        return nullptr;
    }
    void onShown(GxNode* node) { record("onShown", node); }
    void onOwner(GxNode* node) { record("onOwner", node); }

    // Must be set before the sequence runs, since record compares it with the node passed to a
    // handler.
    GxNode* expectedNode = nullptr;

private:
    void record(const std::string& handler, GxNode* node)
    {
        EXPECT_EQ(node, expectedNode) << handler;
        m_calls->push_back(m_who + "." + handler);
    }

    std::string m_who;
    Calls* m_calls;
};

GxObject* texts(std::initializer_list<const char*> items)
{
    GxArray* array = GxArray::create();
    for (const char* item : items) {
        array->append(GxString::create(item));
    }
    return array;
}

class GxBAnimationManagerChannelsTest : public TimelineTest {
protected:
    // A channel of (time, texts) keyframes.
    static GxBSequenceProperty* channel(std::initializer_list<std::pair<float, GxObject*>> keyframes)
    {
        GxBSequenceProperty* made = GxBSequenceProperty::create();
        for (const auto& [time, value] : keyframes) {
            // Keyframes go in as listed, without sorting, so the caller has to give them in time
            // order.
            made->keyframes()->append(keyframe(time, value));
        }
        return made;
    }
};

TEST_F(GxBAnimationManagerChannelsTest, CallbackKeyframesCallTheResolvedHandlersOfTheRootAndTheOwner)
{
    Calls calls;
    auto* screen = new Resolving<GxNode>("root", &calls);
    root->addChild(screen);
    // The parent holds the screen from here on, so the pointer stays usable after the release.
    screen->release();
    auto* owner = new Resolving<GxObject>("owner", &calls);
    screen->expectedNode = screen;
    // The owner's handler also expects the screen, because the channel runs on the document root
    // whichever object is called.
    owner->expectedNode = screen;
    manager->setDocumentRoot(screen);
    manager->setOwner(owner);
    // In each keyframe the second text picks the target: "1" is the document root and "2" the
    // owner. "3" picks neither, so the keyframe at 1.0 that carries it adds no call.
    GxBSequence* sequence = addSequence(1, "Show", 3.0f);
    sequence->setCallbackTrack(channel({
        {0.5f, texts({"onShown", "1"})},
        {1.0f, texts({"onOwner", "2"})},
        {1.0f, texts({"onShown", "3"})},
        {1.5f, texts({"onUnknown", "1"})},
        {1.5f, texts({"", "2"})},
        {2.0f, texts({"onShown", "1"})},
    }));
    testing::internal::CaptureStdout();
    // The 5 seconds passed here must not delay the callbacks, which still fire at their own
    // keyframe times.
    start(1, 5.0f);
    // Entry i is compared at i times 0.5 seconds, before time moves on. The entry for 1.5 repeats
    // the one for 1.0, because neither keyframe at that time has a handler to call.
    const Calls expected[] = {{}, {"root.onShown"}, {"root.onShown", "owner.onOwner"},
        {"root.onShown", "owner.onOwner"}, {"root.onShown", "owner.onOwner", "root.onShown"}};
    for (const Calls& after : expected) {
        EXPECT_EQ(calls, after);
        advance(0.5f);
    }
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
    owner->release();
}

TEST_F(GxBAnimationManagerChannelsTest, ChannelWithNothingToCallRunsNoAction)
{
    GxBSequence* sequence = addSequence(1, "Show", 1.0f);
    // This test installs no resolver and no owner, so neither keyframe finds a handler and the
    // channel should not be started at all.
    sequence->setCallbackTrack(channel({{0.5f, texts({"onShown", "1"})}, {0.75f, texts({"onOwner", "2"})}}));
    start(1);
    EXPECT_EQ(root->getRunningActionCount(), 1u) << "only the end of the sequence";
}

TEST_F(GxBAnimationManagerChannelsTest, ScriptStyleCallbacksRunCopiesOfTheNamedActions)
{
    auto* counter = new CallCounter();
    GxCallFunc* named = GxCallFunc::create(counter, CallCounter::selector());
    // The action keeps the counter alive after this release, and the count is read through the
    // same pointer at the end.
    counter->release();
    manager->setScriptStyle(true);
    // The key is the target number, a colon and the handler name, built from the two texts of a
    // keyframe in reverse order.
    manager->callFuncActions()->put(named, "1:onShown");
    GxBSequence* sequence = addSequence(1, "Show", 1.0f);
    sequence->setCallbackTrack(
        channel({{0.25f, texts({"onShown", "1"})}, {0.5f, texts({"onShown", "2"})}, {0.5f, texts({"onShown", "1"})}}));
    start(1);
    advance(1.0f);
    // The keyframes at 0.25 and 0.5 with "1" each run a copy. The one with "2" would need the key
    // "2:onShown", which is not in the table, so the count is 2 and not 3.
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(named->getTarget(), nullptr) << "the table's own action never runs";
}

TEST_F(GxBAnimationManagerChannelsTest, ChannelKeyframeWithoutItsTextsIsSkippedWithOneLogLine)
{
    auto* counter = new CallCounter();
    manager->setScriptStyle(true);
    manager->callFuncActions()->put(GxCallFunc::create(counter, CallCounter::selector()), "1:onShown");
    counter->release();
    GxBSequence* sequence = addSequence(1, "Show", 1.0f);
    // The first three values are a list that is too short, a number and a null. Each costs one log
    // line, and the good keyframe after them must still run.
    sequence->setCallbackTrack(channel({
        {0.25f, texts({"onShown"})},
        {0.25f, floatValue(1)},
        {0.25f, nullptr},
        {0.5f, texts({"onShown", "1"})},
    }));
    testing::internal::CaptureStdout();
    start(1);
    advance(1.0f);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 3);
    EXPECT_EQ(counter->count, 1);
}

class GxBAnimationManagerSoundTest : public GxBAnimationManagerChannelsTest {
protected:
    void SetUp() override
    {
        GxBAnimationManagerChannelsTest::SetUp();
        // Drops the shared file object so that the next use creates one under this fixture's
        // resource root.
        GxFileUtils::destroyInstance();
        // The sound has to outlast the steps of the tests, since Mix_Playing counts just the
        // channels that are still playing.
        m_files.write("sounds/tap.wav", squareWaveWav(5.0f));
        // The mixer is asked about its channels before the first sound: once a device has been
        // closed in this process (an earlier test's end), SDL_mixer can only answer while one is open.
        gxaudio::MixerAudioEngine::shared();
    }
    void TearDown() override
    {
        // The engine is ended while the sound file and the audio settings are still in place; the
        // members go after TearDown.
        gxaudio::SimpleAudioEngine::end();
        GxFileUtils::destroyInstance();
        GxBAnimationManagerChannelsTest::TearDown();
    }

private:
    // The order of these members matters: the resource root reads the path of m_files, so the
    // directory must be made first. They are destroyed in reverse, which ends the setting before
    // the directory goes.
    TemporaryDirectory m_files;
    ScopedSetting m_resourceRoot{GxFileUtilsIOS::kResourceRootSetting, m_files.path()};
    // SDL's dummy driver lets the mixer open and play on a machine without sound hardware.
    ScopedSetting m_audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};
};

TEST_F(GxBAnimationManagerSoundTest, SoundKeyframesPlayAtTheirOwnTimesWhateverTheTween)
{
    GxBSequence* sequence = addSequence(1, "Show", 1.0f);
    // After the file name come pitch, pan and gain, as texts and in that order.
    sequence->setSoundTrack(channel({
        {0.5f, texts({"sounds/tap.wav", "1.000000", "0.000000", "1.000000"})},
        {1.0f, texts({"sounds/tap.wav", "1.500000", "-0.500000", "0.250000"})},
    }));
    start(1, 2.0f);
    EXPECT_EQ(Mix_Playing(-1), 0);
    step(0.5f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    step(0.5f);
    // Two channels, because the sound begun at 0.5 is still playing when the one at 1.0 starts.
    // Both fall inside the 2 seconds given to start, so neither waited for them.
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(GxBAnimationManagerSoundTest, SoundEffectCarriesItsSettingsIntoItsCopy)
{
    GxBSoundEffect* effect = GxBSoundEffect::create("sounds/tap.wav", 1.5f, -0.5f, 0.25f);
    // The copy belongs to the caller. It is released below, once runAction has taken its own
    // reference.
    auto* copy = static_cast<GxBSoundEffect*>(effect->copy());
    EXPECT_EQ(copy->soundFile(), "sounds/tap.wav");
    EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(copy->pan(), -0.5f);
    EXPECT_FLOAT_EQ(copy->gain(), 0.25f);
    root->runAction(copy);
    copy->release();
    // A step of no time is enough, since the effect plays at once and has no duration.
    step(0.0f);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
}  // namespace gx::test
