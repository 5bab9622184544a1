#include "tools/session/SessionScript.h"

#include "tools/session/GameSession.h"

using gx::GxPoint;

namespace {

// The title's open ground between its logo and its buttons: a tap there enters the garden.
constexpr GxPoint kTitleGround(160.0f, 284.0f);

std::string expectScreen(GameSession& session, const std::string& name)
{
    if (session.waitForScreen(name)) {
        return {};
    }
    return "the screen is " + (session.screenName().empty() ? std::string("a transition") : session.screenName()) +
           ", not " + name;
}

std::string enterGardenFromTitle(GameSession& session)
{
    std::string error = expectScreen(session, "TopLayer");
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    session.tap(kTitleGround);
    return expectScreen(session, "MainLayer");
}

}  // namespace

std::vector<SessionScript::Step> SessionScript::steps()
{
    return {
        {"title to garden", enterGardenFromTitle},
    };
}

std::vector<SessionScript::Step> SessionScript::resumeSteps()
{
    return {
        {"title to garden", enterGardenFromTitle},
    };
}
