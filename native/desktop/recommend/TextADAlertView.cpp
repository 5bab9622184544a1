/*
 * Runs the recommendation alert as small steps on the frame loop. notify() starts a download if
 * the day has none yet and queues a showing step; both register the object with the scheduler
 * through keepWorking(). update() then collects a finished download, runs the queued steps and
 * unregisters once nothing is left. The steps share their data through the user defaults:
 * finishDownload() writes the list and its day, and show() reads the list back, picks a due entry
 * and writes the time.
 */
#include "native/desktop/recommend/TextADAlertView.h"

#include <random>
#include <utility>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxScheduler.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/webAddress.h"
#include "native/desktop/storage/UserDefaults.h"
#include "game/platform/views/AlertView.h"

namespace {

// The button a player presses when an entry names neither of its two.
constexpr const char* kOnlyButton = "OK";

// The count must be at least 1, as 0 - 1 would wrap round to the largest size_t; show() returns
// earlier when nothing is due.
size_t randomIndex(size_t count)
{
    std::random_device source;
    return std::uniform_int_distribution<size_t>(0, count - 1)(source);
}

// The alert's buttons of an entry, and which of them opens the link.
struct AlertButtons {
    std::vector<std::string> titles;
    // Stays -1 when the entry has no ok text.
    int opensLink = -1;
};

AlertButtons buttonsOf(const Recommendation& entry)
{
    AlertButtons buttons;
    if (entry.cancel) {
        buttons.titles.push_back(*entry.cancel);
    }
    if (entry.ok) {
        // Taken before the push, so it is the index the title is about to get: 1 after a cancel
        // button, 0 without one.
        buttons.opensLink = static_cast<int>(buttons.titles.size());
        buttons.titles.push_back(*entry.ok);
    }
    if (buttons.titles.empty()) {
        buttons.titles.push_back(kOnlyButton);
    }
    return buttons;
}

}  // namespace

TextADAlertView::TextADAlertView(const DesktopSettings& settings, UserDefaults* defaults, Environment environment)
    : m_settings(settings)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
{
}

TextADAlertView::~TextADAlertView() = default;

TextADAlertView* TextADAlertView::create(const DesktopSettings& settings, UserDefaults* defaults,
    Environment environment)
{
    auto* alert = new TextADAlertView(settings, defaults, std::move(environment));
    alert->autorelease();
    return alert;
}

std::time_t TextADAlertView::now() const
{
    return m_environment.now ? m_environment.now() : std::time(nullptr);
}

std::string TextADAlertView::dayText(std::time_t time)
{
    // Local time, so the day changes at the player's midnight and not at that of UTC.
    std::tm parts {};
    localtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &parts);
    return text;
}

std::string TextADAlertView::listAddress() const
{
    if (m_settings.recommendHost.empty()) {
        return std::string();
    }
    return m_settings.recommendScheme + "://" + m_settings.recommendHost + m_settings.recommendPath +
           "?bundle_id=" + percentEscape(m_settings.bundleId);
}

void TextADAlertView::notify()
{
    const std::string today = dayText(now());
    // The key is written only after a list was accepted, so a failed or refused download is tried
    // again at the next notify(). The showing step is queued either way and can offer the list
    // already stored while the new one is still on its way.
    if (m_defaults->string(kLastDownloadKey) != today) {
        startDownload();
    }
    showRecommend();
}

void TextADAlertView::startDownload()
{
    const std::string address = listAddress();
    // One download at a time: replacing a running one would abort it and block here for its join.
    if (address.empty() || m_download != nullptr) {
        return;
    }
    m_download = std::make_unique<HttpDownload>(address, m_environment.limits);
    keepWorking();
}

void TextADAlertView::showRecommend()
{
    ++m_queuedShows;
    keepWorking();
}

void TextADAlertView::keepWorking()
{
    // Both a download and a queued show come through here, and m_scheduled keeps the object from
    // being registered twice.
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    // The scheduler keeps this object alive until its work is done.
    gx::GxDirector::getInstance()->getScheduler()->scheduleFrameUpdate(this, 0, false);
}

void TextADAlertView::update(float /*dt*/)
{
    // Comes before the loop below, so the show that finishDownload() queues for a new list runs in
    // this same update.
    if (m_download != nullptr && m_download->state() != HttpDownload::State::kRunning) {
        finishDownload();
    }
    // Steps queued by the ones run now wait for the next update.
    for (int queued = std::exchange(m_queuedShows, 0); queued > 0; --queued) {
        show();
    }
    // Kept last: unscheduling can end the scheduler's hold on this object, so no member may be
    // touched after it.
    if (!hasPendingWork()) {
        m_scheduled = false;
        gx::GxDirector::getInstance()->getScheduler()->unscheduleFrameUpdate(this);
    }
}

void TextADAlertView::finishDownload()
{
    // Moved into a local first, so m_download is null from here on and another download may start.
    // On every return the local's destructor joins the thread, which has already published its
    // result and is at its end.
    const std::unique_ptr<HttpDownload> download = std::move(m_download);
    if (download->state() == HttpDownload::State::kFailed) {
        gx::engineLog("recommend: the list was not downloaded from %s: %s", download->address().c_str(),
            download->problem().c_str());
        return;
    }
    std::string problem;
    std::optional<picojson::value> list = parseRecommendAnswer(download->takeBody(), &problem);
    if (!list) {
        gx::engineLog("recommend: the downloaded list is refused: %s", printableForLog(problem).c_str());
        return;
    }
    // The list and its day are written together, and only here, so a refused answer leaves the
    // older list in use.
    m_defaults->set(kListKey, std::move(*list));
    m_defaults->set(kLastDownloadKey, picojson::value(dayText(now())));
    m_defaults->synchronize();
    showRecommend();
}

void TextADAlertView::show()
{
    const picojson::value& stored = m_defaults->value(kListKey);
    // Ends quietly and before any time is noted, so the intervals do not begin to count until
    // there is a list with entries.
    if (!stored.is<picojson::array>() || stored.get<picojson::array>().empty()) {
        return;
    }
    std::string problem;
    // These entries are copies of the stored JSON. The pointers in due lead into them, so the list
    // must stay unchanged until the choice is made.
    const std::optional<std::vector<Recommendation>> list = readRecommendations(stored, &problem);
    if (!list) {
        gx::engineLog("recommend: the stored list is not shown: %s", printableForLog(problem).c_str());
        return;
    }
    const std::time_t current = now();
    const std::optional<double> last = m_defaults->number(kLastRecommendKey);
    if (!last) {
        m_defaults->set(kLastRecommendKey, picojson::value(static_cast<double>(current)));
        m_defaults->synchronize();
        return;
    }
    const double elapsed = static_cast<double>(current) - *last;
    std::vector<const Recommendation*> due;
    for (const Recommendation& entry : *list) {
        // For an interval of 3 days the bound is 259200 seconds: 259199 elapsed still waits,
        // 259200 is due. A negative elapsed time, from a clock set back, counts as due, since the
        // entry could otherwise wait far longer than its interval. An interval of 0 or less never
        // waits.
        const bool waiting = elapsed >= 0.0 && elapsed < entry.intervalDays * kSecondsPerDay;
        if (!waiting) {
            due.push_back(&entry);
        }
    }
    if (due.empty()) {
        return;
    }
    const size_t chosen = m_environment.choose ? m_environment.choose(due.size()) : randomIndex(due.size());
    // An index out of range from the replaceable chooser falls back to the first due entry.
    const Recommendation& recommend = *due[chosen < due.size() ? chosen : 0];
    // Noted before it opens, and opened only once the note is kept: an alert whose time a full
    // disk refused would come back at every start instead of once its interval has passed.
    m_defaults->set(kLastRecommendKey, picojson::value(static_cast<double>(current)));
    if (!m_defaults->synchronize()) {
        // Nor does a later write of the defaults keep the time of an alert never shown.
        m_defaults->set(kLastRecommendKey, picojson::value(*last));
        gx::engineLog("recommend: the time of the alert cannot be kept, so it is not shown");
        return;
    }
    // Copied, because the chosen entry belongs to the local list and goes with it.
    m_recommend = recommend;
    const AlertButtons buttons = buttonsOf(*m_recommend);
    const int opensLink = buttons.opensLink;
    // The handler captures its own copies of the link and the index, since it may run after this
    // object is gone.
    const std::optional<std::string> link = m_recommend->link;
    AlertView::show(m_recommend->title, m_recommend->message, buttons.titles, [opensLink, link](int button) {
        gx::engineLog("Pushed %d Button", button);
        if (button == opensLink && link) {
            Browser::open(*link);
        }
    });
}
