/*
 * Checks how registrations of key delegates are counted, ordered, removed and kept alive through
 * reference counts. Delegates go in through addDelegate(), and the handler array and the
 * receivers' reference counts show the outcome. A receiver that is also an engine object is
 * accepted, while a plain delegate is turned away with a message on standard output.
 */
#include "engine/core/input/GxKeypadDispatcher.h"

#include <gtest/gtest.h>

#include "engine/core/base/GxArray.h"
#include "engine/core/input/GxKeypadDelegate.h"
#include "engine/core/input/GxKeypadHandler.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

class KeypadReceiver : public GxObject, public GxKeypadDelegate {
public:
    void backKeyPressed() override {}
    void menuKeyPressed() override {}
};

class PlainReceiver : public GxKeypadDelegate {
public:
    void backKeyPressed() override {}
    void menuKeyPressed() override {}
};

using GxKeypadDispatcherTest = PoolTest;

TEST_F(GxKeypadDispatcherTest, EachRegistrationIsAHandlerAndEachRemovalTakesOneAway)
{
    auto* receiver = new KeypadReceiver();
    auto* other = new KeypadReceiver();
    auto* dispatcher = new GxKeypadDispatcher();
    dispatcher->addDelegate(receiver);
    dispatcher->addDelegate(other);
    // Duplicates are not filtered: the array becomes receiver, other, receiver, and the null adds
    // nothing. With the reference from new, the two handlers bring the receiver's count to 3.
    dispatcher->addDelegate(receiver);
    dispatcher->addDelegate(nullptr);
    EXPECT_EQ(dispatcher->getHandlers()->count(), 3u);
    EXPECT_EQ(receiver->getReferenceCount(), 3u);

    // One call takes away the earliest match alone, so receiver, other, receiver becomes other,
    // receiver.
    dispatcher->removeDelegate(receiver);
    ASSERT_EQ(dispatcher->getHandlers()->count(), 2u);
    EXPECT_EQ(static_cast<GxKeypadHandler*>(dispatcher->getHandlers()->at(0))->delegate(), other);
    EXPECT_EQ(static_cast<GxKeypadHandler*>(dispatcher->getHandlers()->at(1))->delegate(), receiver);

    auto* stranger = new KeypadReceiver();
    dispatcher->removeDelegate(stranger);
    dispatcher->removeDelegate(nullptr);
    EXPECT_EQ(dispatcher->getHandlers()->count(), 2u);
    dispatcher->removeDelegate(receiver);
    dispatcher->removeDelegate(other);
    EXPECT_EQ(dispatcher->getHandlers()->count(), 0u);
    // The count is read after the frame ends, when the reference from new must be the one left.
    endFrame();
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    dispatcher->release();
    receiver->release();
    other->release();
    stranger->release();
}

TEST_F(GxKeypadDispatcherTest, DelegateThatIsNoEngineObjectIsRefused)
{
    PlainReceiver receiver;
    GxKeypadDispatcher* dispatcher = GxKeypadDispatcher::create();
    testing::internal::CaptureStdout();
    dispatcher->addDelegate(&receiver);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: keypad: refused a delegate that is not an engine object\n");
    EXPECT_EQ(dispatcher->getHandlers()->count(), 0u);
}

}  // namespace
}  // namespace gx::test
