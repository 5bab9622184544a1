#include "native/shell/PlayerSurface.h"

#include <csignal>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"

namespace native {

using namespace gx;

namespace {

volatile std::sig_atomic_t s_stopRequested = 0;

void requestStop(int /*signal*/)
{
    s_stopRequested = 1;
}

}  // namespace

// Without a window, SIGINT and SIGTERM end the run between frames, so the engine still shuts down.
class PlayerSurface::StopSignalPump : public GxEventPump {
public:
    StopSignalPump()
    {
        s_stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    bool pumpEvents() override { return s_stopRequested == 0; }
};

PlayerSurface::PlayerSurface() = default;

PlayerSurface::~PlayerSurface() = default;

bool PlayerSurface::open(const PlayOptions& options, GxColorFormat format, const char* title)
{
    if (!options.headless) {
        auto window = std::make_unique<GxSDLGLView>();
        if (!window->init(options.mode, title, format)) {
            return false;
        }
        m_window = std::move(window);
        m_source = m_window.get();
        m_pump = m_window.get();
        return true;
    }
    auto headless = std::make_unique<GxHeadlessGLView>();
    if (!headless->init(options.mode, format)) {
        return false;
    }
    m_headless = std::move(headless);
    m_stopSignals = std::make_unique<StopSignalPump>();
    m_pump = m_stopSignals.get();
    if (options.frames == 0) {
        m_source = &m_clock;
        return true;
    }
    // A counted run is a test's: its frames come as fast as they draw, and each is a sixtieth of
    // a second of the game's time, so that its last frame shows the same on any machine.
    m_source = &m_immediate;
    GxDirector::getInstance()->setClock(&m_immediate);
    return true;
}

bool PlayerSurface::writeScreenshot(const std::string& path)
{
    if (m_headless == nullptr) {
        engineLog("play: a screenshot needs the headless surface");
        return false;
    }
    return m_headless->writeScreenshot(path.c_str());
}

void shutDownEngine()
{
    GxDirector* director = GxDirector::getInstance();
    // The surface that may have lent its clock goes after the engine.
    director->setClock(nullptr);
    director->requestShutdown();
    director->mainLoop();
}

}  // namespace native
