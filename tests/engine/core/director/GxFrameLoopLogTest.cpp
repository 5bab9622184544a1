// A headless run of the whole frame loop with a fixed clock: a node runs a sequence of a move, a
// fade, a call and its own removal while touches arrive through the GL view as the platform
// delivers them. The log of what happened, frame by frame, must match the checked-in one.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/actions/GxCallFuncN.h"
#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/actions/interval/GxMoveBy.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/actions/GxRemoveSelf.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"

namespace gx::test {
namespace {

// A 64th of a second: every frame time and progress of the run is exact in binary.
constexpr int32_t kFrameMicroseconds = 15625;
// At 64 frames a second this is 1.875 seconds, longer than the 1.5 seconds of the move and the
// fade, so the log also covers frames after the mover's removal.
constexpr int kFrames = 120;
const char* const kExpectedLog = "tests/engine/core/director/data/frame_loop.log";

class FrameLog {
public:
#if defined(__GNUC__)
    // The implicit this counts as argument 1, so the format is argument 2 and its values start at
    // 3.
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)))
#else
    void add(const char* format, ...)
#endif
    {
        char line[256];
        va_list args;
        va_start(args, format);
        // Writes at most 255 characters and the terminator, so a longer line is cut.
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// The node that moves; it tells whoever watches it when it is gone.
class MoverNode : public GxNodeRGBA {
public:
    // watcher is the address of the test's own pointer, which DragLayer and the frame loop read
    // too. The destructor nulls it, and that is how they learn the node is gone.
    MoverNode(FrameLog* log, MoverNode** watcher)
        : m_log(log)
        , m_watcher(watcher)
    {
    }
    ~MoverNode() override
    {
        m_log->add("mover destroyed");
        *m_watcher = nullptr;
    }
    void onExitScene() override
    {
        m_log->add("mover leaves the scene");
        GxNodeRGBA::onExitScene();
    }
    void cleanup() override
    {
        // The count is read before the base class runs, so it is the number of actions that
        // cleanup started with.
        m_log->add("mover cleaned up, %u actions before", getRunningActionCount());
        GxNodeRGBA::cleanup();
    }

private:
    FrameLog* m_log;
    MoverNode** m_watcher;
};

// Claims the touches that land on the mover, swallows them and drags the mover with them.
class DragLayer : public GxNode, public GxTouchDelegate {
public:
    // Takes the address of the pointer because the layer is built before the mover exists and
    // outlives it.
    DragLayer(FrameLog* log, MoverNode** mover)
        : m_log(log)
        , m_mover(mover)
    {
    }
    void onEnterScene() override
    {
        GxNode::onEnterScene();
        // The true asks for claimed touches to be swallowed, which keeps them from the observer.
        // onExitScene() undoes this registration, in the reverse order of steps.
        GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    void onExitScene() override
    {
        GxDirector::getInstance()->getTouchDispatcher()->removeDelegate(this);
        GxNode::onExitScene();
    }
    // Returning true claims the touch, so its later phases come here as well. A touch at pixel
    // (100, 380) has its y counted from the top and becomes (100, 100), as 480 - 380 = 100. The
    // null test must come first, since touches still arrive after the mover is destroyed.
    bool touchBegan(GxTouch* touch, GxEvent* /*event*/) override
    {
        const GxPoint at = touch->location();
        const bool hit = *m_mover != nullptr && (*m_mover)->getBoundingBox().containsPoint(at);
        m_log->add("layer: touch %d began at (%.1f, %.1f), %s", touch->getId(), at.x, at.y,
                   hit ? "on the mover" : "missed");
        return hit;
    }
    void touchMoved(GxTouch* touch, GxEvent* /*event*/) override
    {
        const GxPoint delta = touch->delta();
        m_log->add("layer: touch %d drags by (%.1f, %.1f)", touch->getId(), delta.x, delta.y);
        // The delta is added to wherever the running move has brought the node. A drag of 4 pixels
        // right and 4 down is (4, -4) here.
        if (*m_mover != nullptr) {
            (*m_mover)->setPosition((*m_mover)->getPosition() + delta);
        }
    }
    void touchEnded(GxTouch* touch, GxEvent* /*event*/) override
    {
        m_log->add("layer: touch %d ended", touch->getId());
    }

private:
    FrameLog* m_log;
    MoverNode** m_mover;
};

// Sees the touches nobody swallowed.
class Observer : public GxObject, public GxTouchDelegate {
public:
    explicit Observer(FrameLog* log)
        : m_log(log)
    {
    }
    void touchesBegan(GxSet* touches, GxEvent* /*event*/) override { record("began", touches); }
    void touchesMoved(GxSet* touches, GxEvent* /*event*/) override { record("moved", touches); }
    void touchesEnded(GxSet* touches, GxEvent* /*event*/) override { record("ended", touches); }
    void touchesCancelled(GxSet* touches, GxEvent* /*event*/) override { record("cancelled", touches); }

private:
    void record(const char* phase, GxSet* touches)
    {
        m_log->add("observer: touches %s %s", phase, touchIds(touches).c_str());
    }
    FrameLog* m_log;
};

// Target of the call step in the sequence; it logs the mover's state between the end of the fade
// and the removal.
class Narrator : public GxObject {
public:
    explicit Narrator(FrameLog* log)
        : m_log(log)
    {
    }
    void moverArrived(GxNode* node)
    {
        // The callback's signature only offers a GxNode, and opacity needs the derived type. The
        // cast holds because the mover is the one node that runs this action.
        auto* mover = static_cast<GxNodeRGBA*>(node);
        m_log->add("callback: mover at (%.5f, %.5f), opacity %u", mover->getPositionX(), mover->getPositionY(),
                   mover->getOpacity());
    }

private:
    FrameLog* m_log;
};

// One platform touch report, delivered before the frame of its number.
struct TouchReport {
    // Counts from 1 like the frame loop. Reports with the same frame are delivered in table order,
    // so at frame 31 touch 503 ends before touch 501.
    int frame;
    char phase;  // b(egin), m(ove), e(nd), c(ancel)
    intptr_t id;
    float x;
    float y;
};

// A file that can't be opened gives an empty result, just as an empty file does; the test rejects
// both. Line ends are stripped, to match the lines in FrameLog.
std::vector<std::string> logFileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Without GX_SOURCE_DIR the path is left relative to the working directory.
std::string sourcePath(const char* relative)
{
    const char* root = std::getenv("GX_SOURCE_DIR");
    return root != nullptr ? std::string(root) + "/" + relative : std::string(relative);
}

using GxFrameLoopLogTest = DirectorGLTest;

// All participants write to one log, so the comparison covers the order of callbacks between
// nodes, touch delegates and actions as well as the values.
TEST_F(GxFrameLoopLogTest, SequenceAndInjectedTouchesOverAHundredAndTwentyFramesGiveTheCheckedInLog)
{
    FrameLog log;
    m_director->setGLView(&m_view);
    // The flat projection converts touch positions exactly.
    m_director->setProjection(kProjection2D);

    MoverNode* mover = nullptr;
    GxScene* scene = GxScene::create();
    auto* layer = new DragLayer(&log, &mover);
    scene->addChild(layer);
    // Gives up the reference from new, so that the scene alone keeps the layer. The mover is
    // handed to the layer in the same way, which lets its removal destroy it.
    layer->release();
    mover = new MoverNode(&log, &mover);
    mover->setContentSize(GxSize(20, 20));
    // Centres the 20 x 20 box on the position, so at the start it spans 90 to 110 on both axes.
    mover->setAnchorPoint(GxPoint(0.5f, 0.5f));
    mover->setPositionXY(100, 100);
    layer->addChild(mover);
    mover->release();
    auto* narrator = new Narrator(&log);
    // The move takes 64 frames and the fade 32, so the call and the removal come due after about
    // 96. Touch 504 begins at frame 100 to cover input without a mover. The closing nullptr ends
    // the argument list.
    mover->runAction(GxSequence::create(
        GxMoveBy::create(1.0f, GxPoint(60, 30)), GxFadeOut::create(0.5f),
        GxCallFuncN::create(narrator, static_cast<GxCallFuncNSelector>(&Narrator::moverArrived)),
        GxRemoveSelf::create(true), nullptr));
    narrator->release();
    auto* observer = new Observer(&log);
    m_director->getTouchDispatcher()->addStandardDelegate(observer, 0);
    observer->release();
    m_director->runWithScene(scene);

    // Pixels of the 320 x 480 view, origin at the top left.
    const TouchReport reports[] = {
        {10, 'b', 501, 100, 380}, {11, 'm', 501, 104, 384}, {12, 'm', 501, 108, 388}, {13, 'm', 501, 112, 392},
        {14, 'e', 501, 112, 392}, {20, 'b', 502, 10, 470},  {21, 'm', 502, 20, 460},  {22, 'c', 502, 20, 460},
        {30, 'b', 501, 150, 360}, {30, 'b', 503, 300, 20},  {31, 'e', 503, 300, 20},  {31, 'e', 501, 150, 360},
        {100, 'b', 504, 172, 346}, {101, 'e', 504, 172, 346},
    };
    // Touches go in before the clock moves, so those of frame 10 meet the mover where frame 9 left
    // it.
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (const TouchReport& r : reports) {
            if (r.frame != frame) {
                continue;
            }
            switch (r.phase) {
            case 'b':
                // The fields' addresses serve as arrays of one element, so two touches that begin
                // in the same frame still arrive as separate calls.
                m_view.beginTouches(1, &r.id, &r.x, &r.y);
                break;
            case 'm':
                m_view.moveTouches(1, &r.id, &r.x, &r.y);
                break;
            case 'e':
                m_view.endTouches(1, &r.id, &r.x, &r.y);
                break;
            default:
                m_view.cancelTouches(1, &r.id, &r.x, &r.y);
                break;
            }
        }
        // The clock must move before the loop runs, or the frame would see no time pass.
        m_clock.advance(kFrameMicroseconds);
        m_director->mainLoop();
        if (mover != nullptr) {
            // A 64th of the move is (0.9375, 0.46875), which five decimals print in full, so
            // rounding can't hide a difference.
            log.add("frame %03d: mover at (%.5f, %.5f), opacity %u, %u actions", frame, mover->getPositionX(),
                    mover->getPositionY(), mover->getOpacity(), mover->getRunningActionCount());
        } else {
            log.add("frame %03d: no mover", frame);
        }
    }

    // Printed ahead of the assertions, so the whole log is in the output even when the expected
    // file can't be read.
    std::printf("---- frame loop log ----\n");
    for (const std::string& line : log.lines) {
        std::printf("%s\n", line.c_str());
    }
    const std::vector<std::string> expected = logFileLines(sourcePath(kExpectedLog));
    ASSERT_FALSE(expected.empty()) << "cannot read " << kExpectedLog;
    // Only the common length is compared, and the loop stops at the first difference, because one
    // shifted line would make those after it differ too.
    for (size_t i = 0; i < std::min(expected.size(), log.lines.size()); ++i) {
        if (log.lines[i] != expected[i]) {
            ADD_FAILURE() << "line " << i + 1 << " differs:\n  got      " << log.lines[i] << "\n  expected "
                          << expected[i];
            break;
        }
    }
    // Catches a log that matches as far as it goes but is too short or too long.
    EXPECT_EQ(log.lines.size(), expected.size());
}

}  // namespace
}  // namespace gx::test
