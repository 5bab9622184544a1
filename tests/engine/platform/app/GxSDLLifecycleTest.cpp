/*
 * Checks how SDL events become background and foreground transitions. GxSDLLifecycle::collect is
 * fed single events and answers with the change each one causes, GxSDLGLView::pumpEvents drains
 * SDL's real queue and passes the changes on, and deliverLifecycleChange is called directly for
 * its edge cases. The application is never handed to the view: constructing it is enough for the
 * pump to find it. A handler set on the view takes its place.
 */
#include "engine/platform/app/GxSDLLifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/app/GxApplication.h"
#include "engine/platform/view/GxSDLGLView.h"
#include "tests/engine/platform/SdlEventSupport.h"

namespace gx::test {
namespace {

SDL_Event appEvent(SDL_EventType type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

// Records the handlers the platform calls, in order.
class LifecycleApplication : public GxApplication {
public:
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }

    std::vector<std::string> calls;
};

TEST(GxSDLLifecycleTest, EachTransitionIsReportedOnceWhateverEventsCarryIt)
{
    const GxLifecycleChange none = GxLifecycleChange::kNone;
    const GxLifecycleChange background = GxLifecycleChange::kEnteredBackground;
    const GxLifecycleChange foreground = GxLifecycleChange::kEnteringForeground;
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        // One entry for each event, kNone included, so a change reported one event too early or
        // too late fails the case.
        std::vector<GxLifecycleChange> changes;
    };
    // The answer depends on the state as well as on the event. In the second case MINIMIZED leaves
    // the foreground, HIDDEN finds the window already in the background and gives kNone, SHOWN
    // brings it back, and RESTORED and EXPOSED then have nothing left to change.
    const Case cases[] = {
        {"minimise then restore",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {background, foreground}},
        {"a hide after the minimise and a show and expose after the restore",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_HIDDEN),
          windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_EXPOSED)},
         {background, none, foreground, none, none}},
        {"a window in the foreground shown, restored or maximised stays there",
         {windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_MAXIMIZED)},
         {none, none, none}},
        {"the focus alone is no transition",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {none, none}},
        {"the application events of touch platforms",
         {appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERBACKGROUND),
          appEvent(SDL_APP_WILLENTERFOREGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
         {none, background, foreground, none}},
        {"hidden and maximised again",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_MAXIMIZED)},
         {background, foreground}},
    };
    for (const Case& c : cases) {
        // A new object starts in the foreground, which is why the third case expects kNone three
        // times.
        GxSDLLifecycle lifecycle;
        std::vector<GxLifecycleChange> changes;
        for (const SDL_Event& event : c.events) {
            changes.push_back(lifecycle.collect(event));
        }
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST(GxSDLLifecycleTest, TheWindowsEventPumpCallsTheApplicationsHandlers)
{
    // The event subsystem must be up before events are pushed. The inner block destroys the view
    // and the application before SDL_QuitSubSystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        LifecycleApplication application;
        GxSDLGLView view;
        SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        SDL_Event hidden = windowEvent(SDL_WINDOWEVENT_HIDDEN);
        SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on failure, so the test asks for exactly 1.
        ASSERT_EQ(SDL_PushEvent(&minimised), 1);
        ASSERT_EQ(SDL_PushEvent(&hidden), 1);
        EXPECT_TRUE(view.pumpEvents());
        EXPECT_EQ(application.calls, std::vector<std::string>({"background"}));
        ASSERT_EQ(SDL_PushEvent(&restored), 1);
        EXPECT_TRUE(view.pumpEvents());
        EXPECT_EQ(application.calls, std::vector<std::string>({"background", "foreground"}));
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(GxSDLLifecycleTest, AHandlerOfTheShellTakesTheTransitionsInsteadOfTheApplication)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        LifecycleApplication application;
        GxSDLGLView view;
        std::vector<GxLifecycleChange> changes;
        view.setLifecycleHandler([&changes](GxLifecycleChange change) { changes.push_back(change); });
        for (SDL_WindowEventID id : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED}) {
            SDL_Event event = windowEvent(id);
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        EXPECT_TRUE(view.pumpEvents());
        // Three events give two changes: the handler is not called with kNone for FOCUS_LOST.
        EXPECT_EQ(changes, (std::vector<GxLifecycleChange>{GxLifecycleChange::kEnteredBackground,
                               GxLifecycleChange::kEnteringForeground}));
        EXPECT_TRUE(application.calls.empty());
        // SDL_QUIT is no lifecycle change; it shows in the return value, which was true for the
        // pump before.
        SDL_Event quit = appEvent(SDL_QUIT);
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        EXPECT_FALSE(view.pumpEvents()) << "a closed window ends the run";
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(GxSDLLifecycleTest, WithoutAnApplicationATransitionIsDropped)
{
    // Nothing to call: the pump must not reach through a null application.
    deliverLifecycleChange(GxLifecycleChange::kEnteredBackground, nullptr);
    LifecycleApplication application;
    // kNone must call no handler even when there is an application to call.
    deliverLifecycleChange(GxLifecycleChange::kNone, &application);
    EXPECT_TRUE(application.calls.empty());
}

}  // namespace
}  // namespace gx::test
