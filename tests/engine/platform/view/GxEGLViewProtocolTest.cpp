/*
 * Checks how a view maps design points to frame pixels under each resolution policy, what it hands
 * to GL for viewport and scissor, and how it turns finger reports into touches. FrameOnlyView
 * stands in for the platform, and RecordingTouchDelegate logs what comes out. Reports enter
 * through beginTouches, moveTouches, endTouches and cancelTouches, are matched to numbered slots
 * and go on to the delegate as sets of touches. A release that follows its press within one frame
 * is held back until deliverWaitingTouches, so the touch tests call frame() between press and
 * release when they want the release delivered at once.
 */
#include "engine/platform/view/GxEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxTouch.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/support/GLTestFixture.h"

namespace gx::test {
namespace {

// The platform part of a view, reduced to a frame size.
class FrameOnlyView : public GxEGLViewProtocol {
public:
    // With no design resolution set, the design size follows the frame size, so this call alone
    // gives the view usable sizes at scale 1.
    FrameOnlyView(float width, float height) { setFrameSize(width, height); }
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
};

// The frame, design and policy go in; the rest is expected back. The viewport is in frame pixels,
// while the visible size and origin are in design points. adjustedDesign differs from design where
// a policy recomputes one side.
struct PolicyCase {
    const char* label;
    GxSize frame;
    GxSize design;
    DesignResolutionPolicy policy;
    float scaleX;
    float scaleY;
    GxSize adjustedDesign;
    GxRect viewport;
    GxSize visibleSize;
    GxPoint visibleOrigin;
};

TEST(GxEGLViewProtocolTest, DesignResolutionPoliciesGiveTheirScalesViewportsAndVisibleAreas)
{
    // The side ratios of the first two rows are 640/640 = 1 and 1136/960 = 1.1833. Show all takes
    // the smaller: the picture is 960 high and the 176 spare pixels are split into bars of 88.
    // Fill takes the larger: the picture is 757.33 wide, so 58.67 pixels hang over at either side.
    // Divided by the scale, that is a visible origin of 49.58 and a visible width of 640 / 1.1833
    // = 540.85.
    const PolicyCase cases[] = {
        {"show all adds bars", {640, 1136}, {640, 960}, kResolutionShowAll, 1.0f, 1.0f, {640, 960},
         {0, 88, 640, 960}, {640, 960}, {0, 0}},
        {"fill crops", {640, 1136}, {640, 960}, kResolutionFill, 1.183333f, 1.183333f, {640, 960},
         {-58.666667f, 0, 757.333333f, 1136}, {540.845070f, 960}, {49.577465f, 0}},
        {"fixed height widens the design", {640, 1136}, {320, 480}, kResolutionFixedHeight, 2.366667f, 2.366667f,
         {271, 480}, {-0.683333f, 0, 641.366667f, 1136}, {271, 480}, {0, 0}},
        {"fixed width lengthens the design", {640, 1136}, {320, 480}, kResolutionFixedWidth, 2.0f, 2.0f, {320, 568},
         {0, 0, 640, 1136}, {320, 568}, {0, 0}},
        {"independent scales stretch", {640, 1136}, {320, 480}, kResolutionIndependentScales, 2.0f, 2.366667f,
         {320, 480}, {0, 0, 640, 1136}, {320, 480}, {0, 0}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.label);
        FrameOnlyView view(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
        // Fixed height scales by 1136/480 = 2.3667, and 640 / 2.3667 = 270.42 is rounded up to a
        // design width of 271. The viewport therefore becomes 641.37 wide and starts at -0.68.
        // Fixed width scales by 2 and gets 1136 / 2 = 568 without rounding.
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.adjustedDesign.width, 1e-4);
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.adjustedDesign.height, 1e-4);
        const GxRect& viewport = view.getViewportRect();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
    }
}

TEST(GxEGLViewProtocolTest, ZeroDesignSizeChangesNothing)
{
    FrameOnlyView view(640, 1136);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnset);
    // One zero side is enough to drop the whole call, the policy included.
    view.setDesignResolutionSize(0, 480, kResolutionShowAll);
    view.setDesignResolutionSize(320, 0, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnset);
    EXPECT_EQ(view.getDesignResolutionSize().width, 640);
    EXPECT_EQ(view.getDesignResolutionSize().height, 1136);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    // As the policy is still unset, a new frame size replaces the design size too.
    view.setFrameSize(100, 200);
    EXPECT_EQ(view.getFrameSize().width, 100);
    EXPECT_EQ(view.getDesignResolutionSize().height, 200);
}

TEST(GxEGLViewProtocolTest, ViewNameIsCutToItsRoomAndEmptyNamesAreIgnored)
{
    FrameOnlyView view(10, 10);
    view.setViewName("window");
    EXPECT_STREQ(view.getViewName(), "window");
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "window");
    // Must stay longer than kViewNameLength, or nothing would be cut and the comparison below
    // would fail.
    const std::string longName(80, 'n');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(GxEGLViewProtocol::kViewNameLength, 'n'));
}

using GxEGLViewProtocolGLTest = GLTest;

TEST_F(GxEGLViewProtocolGLTest, ViewportAndScissorInPointsBecomeTruncatedFramePixels)
{
    FrameOnlyView view(640, 1136);
    view.setDesignResolutionSize(640, 960, kResolutionShowAll);
    // The scale is 1 and the bar 88, so y is 20.75 + 88 = 108.75. Each of the four values is cut
    // to a whole number by itself: 10, 108, 100 and 50.
    view.setViewportInPoints(10.5f, 20.75f, 100.9f, 50.2f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 108);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);

    view.setDesignResolutionSize(640, 960, kResolutionFill);
    // Now the offset is -58.67, and cutting goes towards zero: -58, not -59.
    view.setViewportInPoints(0, 0, 640, 960);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], -58);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 757);
    EXPECT_EQ(viewport[3], 1136);

    // The answer follows the GL state itself, as switching the test on behind the view's back
    // shows.
    EXPECT_FALSE(view.isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    // Forward, x is 100 * 1.1833 - 58.67 = 59.67 and the width 61 * 1.1833 = 72.18, cut to 59 and
    // 72. The rectangle read back is therefore slightly smaller than the one set.
    view.setScissorInPoints(100, 200, 61, 30);
    const GxRect scissor = view.getScissorRect();
    glDisable(GL_SCISSOR_TEST);
    // Pixels (59, 236, 72, 35) mapped back through the 1.1833 scale and the -58.67 offset.
    EXPECT_NEAR(scissor.origin.x, 99.4366f, 1e-3);
    EXPECT_NEAR(scissor.origin.y, 199.4366f, 1e-3);
    EXPECT_NEAR(scissor.size.width, 60.8451f, 1e-3);
    EXPECT_NEAR(scissor.size.height, 29.5775f, 1e-3);
    // The viewport belongs to the GL context and outlives this view, so it is put back to the
    // whole test surface.
    glViewport(0, 0, kTestSurfaceWidth, kTestSurfaceHeight);
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

// Logs each delivery as "<phase> [ids]" and, on request, keeps every touch it is given.
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    ~RecordingTouchDelegate() override
    {
        // Gives back the one reference that record() took for each kept touch.
        for (GxTouch* touch : kept) {
            touch->release();
        }
    }
    void touchesBegan(GxSet* touches, GxEvent* event) override { record("began", touches, event); }
    void touchesMoved(GxSet* touches, GxEvent* event) override { record("moved", touches, event); }
    void touchesEnded(GxSet* touches, GxEvent* event) override { record("ended", touches, event); }
    void touchesCancelled(GxSet* touches, GxEvent* event) override { record("cancelled", touches, event); }

    // The touch of a slot among those kept, or null.
    GxTouch* keptTouch(int32_t id) const
    {
        // Slots are reused, so two kept touches may share an id; the first one kept wins.
        for (GxTouch* touch : kept) {
            if (touch->getId() == id) {
                return touch;
            }
        }
        return nullptr;
    }

    std::vector<std::string> log;
    std::vector<GxTouch*> kept;
    bool keepTouches = false;

private:
    void record(const char* phase, GxSet* touches, GxEvent* event)
    {
        EXPECT_EQ(event, nullptr);
        log.push_back(std::string(phase) + " " + touchIds(touches));
        for (GxObject* object : *touches) {
            auto* touch = static_cast<GxTouch*>(object);
            // The same touch object comes again with every move of its finger. Comparing pointers
            // keeps it from being retained twice, which would upset the reference counts checked
            // below.
            if (keepTouches && keptTouch(touch->getId()) != touch) {
                touch->retain();
                kept.push_back(touch);
            }
        }
    }
};

// Touch reports of several fingers at the same pixel.
struct Report {
    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;

    // xs and ys take their length from ids, not from the moved-from parameter. This works because
    // ids is declared first and so is built first; the fields must stay in this order.
    explicit Report(std::vector<intptr_t> fingers, float x = 0.0f, float y = 0.0f)
        : ids(std::move(fingers))
        , xs(ids.size(), x)
        , ys(ids.size(), y)
    {
    }
    int count() const { return static_cast<int>(ids.size()); }
};

class GxEGLViewTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxAutoreleasePoolStack::getInstance()->push();
        m_view.setTouchDelegate(&m_delegate);
    }
    // Runs before m_view and m_delegate are destroyed, so the pools go before the members.
    void TearDown() override { GxAutoreleasePoolStack::destroyInstance(); }

    void begin(const Report& r) { m_view.beginTouches(r.count(), r.ids.data(), r.xs.data(), r.ys.data()); }
    void move(const Report& r) { m_view.moveTouches(r.count(), r.ids.data(), r.xs.data(), r.ys.data()); }
    // The arrays usually belong to a temporary Report that is gone after the statement, while a
    // held release is delivered in a later frame. The view must not rely on these pointers after
    // the call.
    void end(const Report& r) { m_view.endTouches(r.count(), r.ids.data(), r.xs.data(), r.ys.data()); }
    void cancel(const Report& r) { m_view.cancelTouches(r.count(), r.ids.data(), r.xs.data(), r.ys.data()); }
    // The director's frame has run its update.
    void frame() { m_view.deliverWaitingTouches(); }

    FrameOnlyView m_view{320, 480};
    RecordingTouchDelegate m_delegate;
};

TEST_F(GxEGLViewTouchTest, SixthFingerIsIgnoredWhileFiveAreDownAlsoInLaterReports)
{
    // Fingers 100 to 104 take slots 0 to 4 and 105 gets none. Its own release still reaches the
    // delegate, but with an empty set.
    begin(Report({100, 101, 102, 103, 104, 105}));
    move(Report({100, 101, 102, 103, 104, 105}));
    frame();
    end(Report({105}));
    end(Report({100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(m_delegate.log, (std::vector<std::string>{"began [0 1 2 3 4]", "moved [0 1 2 3 4]", "ended []",
                                                        "ended [0 1 2 3 4]"}));
}

TEST_F(GxEGLViewTouchTest, LiftedFingerFreesItsSlotForTheNextNewFinger)
{
    // Fingers 7, 8 and 9 take slots 0, 1 and 2. Cancelling 8 frees slot 1, which goes to 10
    // because 7 is already known. The second report of 7 alone logs nothing at all: a begin
    // without a new finger is not delivered, unlike an end without a known one.
    begin(Report({7, 8, 9}));
    frame();
    cancel(Report({8}));
    begin(Report({7, 10}));
    begin(Report({7}));
    move(Report({42, 10}));
    frame();
    end(Report({7, 9, 10}));
    EXPECT_EQ(m_delegate.log, (std::vector<std::string>{"began [0 1 2]", "cancelled [1]", "began [1]", "moved [1]",
                                                        "ended [0 1 2]"}))
        << "a known id does not begin again and an unknown one does not move";
    // All fingers are up by now, so the lowest slot is handed out again.
    begin(Report({8}));
    EXPECT_EQ(m_delegate.log.back(), "began [0]");
    frame();
    end(Report({8}));
}

TEST_F(GxEGLViewTouchTest, AReleaseThatCameWithItsPressWaitsForTheNextFrameAndLaterReportsWaitBehindIt)
{
    // Reports of fingers 1 and 2 (slot numbers in the log) and frames ("|"), in the order they
    // come; the log of each step: what the delegate got at that step.
    const struct {
        const char* label;
        const char* steps;
        std::vector<std::string> log;
    } cases[] = {
        {"a quick tap: the release waits for the frame", "b1 e1 |", {"b1: began [0]", "|: ended [0]"}},
        {"a press held over a frame is released at once", "b1 | e1", {"b1: began [0]", "e1: ended [0]"}},
        {"a cancel waits as a release does", "b1 c1 |", {"b1: began [0]", "|: cancelled [0]"}},
        {"moves of a new finger go at once", "b1 m1 e1 |", {"b1: began [0]", "m1: moved [0]", "|: ended [0]"}},
        {"reports behind a waiting release keep their order", "b1 e1 b2 m2 | e2 |",
            {"b1: began [0]", "|: ended [0]", "|: began [0]", "|: moved [0]", "|: ended [0]"}},
        {"two quick taps take a frame each", "b1 e1 b1 e1 | |",
            {"b1: began [0]", "|: ended [0]", "|: began [0]", "|: ended [0]"}},
        {"another finger's release is not held", "b1 | b2 e1 | e2",
            {"b1: began [0]", "b2: began [1]", "e1: ended [0]", "e2: ended [1]"}},
        {"a release of both fingers waits for the new one", "b1 | b2 e12 |",
            {"b1: began [0]", "b2: began [1]", "|: ended [0 1]"}},
    };
    // In "b1 e1 b2 m2 | e2 |" the release of finger 1 waits and finger 2's reports queue behind
    // it. The frame delivers all three, and finger 2 gets slot 0 because slots are assigned on
    // delivery, after finger 1 has left. Its press counts as new from that delivery, so e2 waits
    // for the second frame. For the same reason two quick taps need two frames: the first stops
    // before the second release.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> log;
        std::string step;
        // Reads up to and including the terminating zero, so that the last step is run as well.
        // Steps are parted by exactly one space: an empty step would fall into the default branch
        // and count as a frame.
        for (const char* at = c.steps;; ++at) {
            if (*at != ' ' && *at != '\0') {
                step += *at;
                continue;
            }
            // Whatever the delegate logs past this point was caused by the current step; one frame
            // can add several entries.
            const size_t before = m_delegate.log.size();
            std::vector<intptr_t> fingers;
            for (size_t i = 1; i < step.size(); ++i) {
                // Each digit is a finger of its own, so "e12" lifts fingers 1 and 2 in one report.
                fingers.push_back(step[i] - '0');
            }
            switch (step[0]) {
            case 'b': begin(Report(fingers)); break;
            case 'm': move(Report(fingers)); break;
            case 'e': end(Report(fingers)); break;
            case 'c': cancel(Report(fingers)); break;
            default: frame(); break;
            }
            for (size_t i = before; i < m_delegate.log.size(); ++i) {
                log.push_back(step + ": " + m_delegate.log[i]);
            }
            step.clear();
            if (*at == '\0') {
                break;
            }
        }
        EXPECT_EQ(log, c.log);
        // The cases share one view. A report left waiting here would spill into the next case and
        // change its log.
        EXPECT_EQ(m_view.waitingTouchReports(), 0u);
        m_delegate.log.clear();
    }
}

struct ConversionCase {
    const char* label;
    GxSize frame;
    GxSize design;
    DesignResolutionPolicy policy;
    GxPoint pixel;
    GxPoint designPoint;
};

TEST_F(GxEGLViewTouchTest, PixelPositionsBecomeDesignPointsFromTheViewportsTopLeft)
{
    // Show all scales by 2 with a bar of 88, so pixel (100, 288) becomes (100 / 2, (288 - 88) / 2)
    // = (50, 100). A touch in the bar is not clamped: y = (0 - 88) / 2 = -44. With independent
    // scales each axis has its own divisor: 64 / 2 = 32 and 71 / 2.3667 = 30.
    const ConversionCase cases[] = {
        {"top-left pixel of a barred viewport", {640, 1136}, {320, 480}, kResolutionShowAll, {0, 88}, {0, 0}},
        {"inside a barred viewport", {640, 1136}, {320, 480}, kResolutionShowAll, {100, 288}, {50, 100}},
        {"bottom-right corner of a barred viewport", {640, 1136}, {320, 480}, kResolutionShowAll, {640, 1048},
         {320, 480}},
        {"in the bar above the viewport", {640, 1136}, {320, 480}, kResolutionShowAll, {0, 0}, {0, -44}},
        {"top-left pixel of a cropped viewport", {640, 1136}, {640, 960}, kResolutionFill, {-58.666667f, 0}, {0, 0}},
        {"frame origin of a cropped viewport", {640, 1136}, {640, 960}, kResolutionFill, {0, 0}, {49.577465f, 0}},
        {"independent scales", {640, 1136}, {320, 480}, kResolutionIndependentScales, {64, 71}, {32, 30}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_view.setFrameSize(c.frame.width, c.frame.height);
        m_view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        m_delegate.keepTouches = true;
        const intptr_t id = 1;
        begin(Report({id}, c.pixel.x, c.pixel.y));
        ASSERT_NE(m_delegate.keptTouch(0), nullptr);
        const GxPoint point = m_delegate.keptTouch(0)->getPoint();
        EXPECT_NEAR(point.x, c.designPoint.x, 1e-3);
        EXPECT_NEAR(point.y, c.designPoint.y, 1e-3);
        // Lets the release through at once, which frees slot 0 before the next row looks for its
        // touch there.
        frame();
        end(Report({id}));
        // Clearing the list keeps keptTouch(0) from finding this row's touch in the next one, and
        // the reference has to be released first because the destructor will no longer see it.
        m_delegate.kept.back()->release();
        m_delegate.kept.clear();
    }
}

TEST_F(GxEGLViewTouchTest, TouchKeepsItsStartAndPreviousPointAndLivesOnlyWhileSomeoneHoldsIt)
{
    m_delegate.keepTouches = true;
    begin(Report({5}, 10, 20));
    move(Report({5}, 30, 40));
    move(Report({5}, 50, 60));
    // One object follows the finger through all three reports: it starts at (10, 20), and after
    // the last move its previous point is (30, 40).
    GxTouch* touch = m_delegate.keptTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getStartPoint().x, 10.0f);
    EXPECT_EQ(touch->getPreviousPoint().y, 40.0f);
    EXPECT_EQ(touch->getPoint().x, 50.0f);
    EXPECT_EQ(touch->getReferenceCount(), 2u) << "the slot and the receiver";
    frame();
    // The final position is stored before the slot lets go. The object can still be read
    // afterwards because the delegate holds the last reference.
    end(Report({5}, 70, 80));
    EXPECT_EQ(touch->getReferenceCount(), 1u) << "the slot let go; the ended report's set is gone";
    EXPECT_EQ(touch->getPoint().y, 80.0f);
}

TEST_F(GxEGLViewTouchTest, ReportsWithoutIdsOrPositionsAreRefusedAndFingersAreFollowedWithoutADelegate)
{
    const intptr_t id = 3;
    const float x = 1.0f;
    // Each of these calls has one fault: no ids, a negative count, no x or no y positions. The log
    // stays empty, so such a report does not even cause an empty delivery.
    m_view.beginTouches(1, nullptr, &x, &x);
    m_view.beginTouches(-1, &id, &x, &x);
    m_view.moveTouches(1, &id, nullptr, &x);
    m_view.endTouches(1, &id, &x, nullptr);
    EXPECT_TRUE(m_delegate.log.empty());

    // The press still takes slot 0, so the later move is recognised, but the missed "began" is not
    // delivered afterwards.
    m_view.setTouchDelegate(nullptr);
    begin(Report({id}));
    m_view.setTouchDelegate(&m_delegate);
    move(Report({id}));
    frame();
    end(Report({id}));
    EXPECT_EQ(m_delegate.log, (std::vector<std::string>{"moved [0]", "ended [0]"}));
}

}  // namespace
}  // namespace gx::test
