/*
 * Drives the NativeAccess facade and looks at what arrives in the platform services behind it.
 * Requests land in the platform's log as service, operation and argument, which the tests compare
 * with what they asked for. Results travel the other way: a test plays the platform's part by
 * finishing a purchase or movie on the service, and the callback counts the call in a CallRecord
 * passed as context. Facade and services are shared objects, so the fixture empties the log before
 * each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "engine/platform/app/GxDevice.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/game/core/services/GameStateTestSupport.h"

namespace gx::test {
namespace {

class NativeAccessTest : public GameStateTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, and the log is cleared after it, so requests logged during
        // that setup don't count.
        GameStateTest::SetUp();
        platform().requestLog().clear();
    }
    static NativeAccessObjC& platform() { return *NativeAccessObjC::getInstance(); }
    static const std::vector<NativeRequest>& requests() { return platform().requestLog().requests(); }
};

// Counts the calls a callback receives through its context.
struct CallRecord {
    int calls = 0;
    // Meaningful after a purchase callback has run; countEvent leaves it alone.
    bool lastResult = false;
};

void countEvent(void* context)
{
    // The context is cast unchecked, so it has to be a CallRecord that is still alive when the
    // callback comes.
    ++static_cast<CallRecord*>(context)->calls;
}

void countPurchase(void* context, bool success)
{
    auto* record = static_cast<CallRecord*>(context);
    ++record->calls;
    record->lastResult = success;
}

TEST_F(NativeAccessTest, OnlyAFirstLanguageOfExactlyJaIsJapanese)
{
    const struct {
        std::vector<std::string> languages;
        bool japanese;
    } cases[] = {{{"ja"}, true}, {{"ja", "en"}, true}, {{"ja-JP"}, false}, {{"en", "ja"}, false}, {{"JA"}, false},
        {{}, false}};
    for (const auto& c : cases) {
        // The same facade answers differently from case to case, so isJapanese() has to follow the
        // device's current list and can't keep its first answer.
        platform().device().setPreferredLanguages(c.languages);
        EXPECT_EQ(NativeAccess::getInstance()->isJapanese(), c.japanese)
            << (c.languages.empty() ? "none" : c.languages.front());
    }
}

TEST_F(NativeAccessTest, TheDesktopLanguageIsTheLanguageOfTheUsersLocale)
{
    // Without an override the environment decides; an empty one must give no language.
    ScopedSetting language("LANGUAGE", std::nullopt);
    ScopedSetting all("LC_ALL", std::nullopt);
    ScopedSetting messages("LC_MESSAGES", std::nullopt);
    ScopedSetting lang("LANG", std::nullopt);
    const struct {
        const char* locale;
        bool japanese;
    } cases[] = {{"ja_JP.UTF-8", true}, {"ja", true}, {"en_US.UTF-8", false}, {"C", false}, {"", false}};
    for (const auto& c : cases) {
        setPreferredLocaleOverride(c.locale);
        // No list of its own makes the device fall back to the locale. Here "ja_JP.UTF-8" counts
        // as Japanese although a listed "ja-JP" doesn't, because the locale is cut down to its
        // language first.
        platform().device().setPreferredLanguages(std::nullopt);
        EXPECT_EQ(NativeAccess::getInstance()->isJapanese(), c.japanese) << c.locale;
    }
    // A failed EXPECT doesn't end the test, so this line is reached in that case too and the
    // override doesn't stay in force for later tests.
    setPreferredLocaleOverride(nullptr);
}

TEST_F(NativeAccessTest, EachOperationReachesItsServiceWithItsArguments)
{
    // Needed before the calls: the review page request carries the "APP_ID" from here and the
    // analytics start the "GOOGLE_ANALYTICS_ID", though the facade's methods take neither as an
    // argument.
    ASSERT_TRUE(Common::getInstance()->parseConfig(
        R"({"config": {"APP_ID": "123456", "GOOGLE_ANALYTICS_ID": "UA-TEST-1", "ALERT_TITLE": "Pomvi"}})"));
    NativeAccess* facade = NativeAccess::getInstance();
    // Arguments are logged as text: true becomes "1", false "0", placement 2 becomes "2", and an
    // operation without an argument gives an empty text.
    const struct {
        std::function<void()> call;
        NativeRequest request;
    } cases[] = {
        {[&] { facade->showAlert("hello"); }, {"device", "showAlert", "hello"}},
        {[&] { facade->buyItem("gold.pack1", nullptr, nullptr); }, {"store", "buyItem", "gold.pack1"}},
        {[&] { facade->playMovie("gacha.mp4", nullptr, nullptr, nullptr, nullptr); }, {"movie", "play", "gacha.mp4"}},
        {[&] { facade->playerRemove(); }, {"movie", "remove", ""}},
        {[&] { facade->shareFacebook("I found a kind"); }, {"share", "shareFacebook", "I found a kind"}},
        {[&] { facade->shareTwitter("100 shipped"); }, {"share", "shareTwitter", "100 shipped"}},
        {[&] { facade->dialogReview(); }, {"review", "showPrompt", ""}},
        {[&] { facade->openReviewPage(); }, {"review", "openReviewPage", "123456"}},
        {[&] { facade->startAnalytics(); }, {"analytics", "start", "UA-TEST-1"}},
        {[&] { facade->sendScreenView("Main"); }, {"analytics", "sendScreenView", "Main"}},
        {[&] { facade->showWebApp(true); }, {"web", "showWebApp", "1"}},
        {[&] { facade->showWebApp(false); }, {"web", "showWebApp", "0"}},
        {[&] { facade->showWebOssm(); }, {"web", "showWebOssm", ""}},
        {[&] { facade->initFullAd(); }, {"ads", "initFullAd", ""}},
        {[&] { facade->showFullAd(2); }, {"ads", "showFullAd", "2"}},
        {[&] { facade->initIconAd(); }, {"ads", "initIconAd", ""}},
        {[&] { facade->showIconAd(); }, {"ads", "showIconAd", ""}},
        {[&] { facade->hideIconAd(); }, {"ads", "hideIconAd", ""}},
        {[&] { facade->initWallAdButton(); }, {"ads", "initWallAdButton", ""}},
        {[&] { facade->showWallAdButton(); }, {"ads", "showWallAdButton", ""}},
        {[&] { facade->hideWallAdButton(); }, {"ads", "hideWallAdButton", ""}},
        {[&] { facade->showTextAd(); }, {"ads", "showTextAd", ""}},
    };
    // The rows run against the same services, so their order matters. playerRemove follows
    // playMovie; a second playMovie row between them would log a "remove" for the first movie as
    // well and break the count of one request.
    for (const auto& c : cases) {
        platform().requestLog().clear();
        // Each capture has to be fetched before the next one starts, as GoogleTest allows one at a
        // time. An operation must print exactly one log line.
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.request.operation;
        // Has to be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(requests().size(), 1u) << c.request.operation;
        EXPECT_EQ(requests().front(), c.request) << c.request.operation;
    }
}

TEST_F(NativeAccessTest, ATemporaryFacadeForwardsAShareLikeTheSharedOne)
{
    NativeAccess::getInstance()->shareTwitter("twelve kinds found");
    {
        // The temporary is gone before the log is read, so the request must not depend on the
        // facade that made it.
        NativeAccess temporary;
        temporary.shareTwitter("twelve kinds found");
    }
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[0], requests()[1]);
}

TEST_F(NativeAccessTest, APurchaseReportsItsResultOnceWhenItIsFinished)
{
    NativeAccess* facade = NativeAccess::getInstance();
    EXPECT_FALSE(facade->buyCanMake());
    platform().store().setPaymentsAllowed(true);
    EXPECT_TRUE(facade->buyCanMake());

    CallRecord first;
    CallRecord second;
    facade->buyItem("gold.pack1", countPurchase, &first);
    facade->buyItem("gold.pack2", countPurchase, &second);
    EXPECT_EQ(first.calls, 0);
    // Purchases finish in the order they were made: true goes to the first, false to the second,
    // and the third call returns false because none is waiting.
    EXPECT_TRUE(platform().store().finishPurchase(true));
    EXPECT_TRUE(platform().store().finishPurchase(false));
    EXPECT_FALSE(platform().store().finishPurchase(true));
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.lastResult);
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.lastResult);
}

TEST_F(NativeAccessTest, AForgottenCallerGetsNoResult)
{
    NativeAccess* facade = NativeAccess::getInstance();
    CallRecord gone;
    CallRecord kept;
    facade->buyItem("gold.pack1", countPurchase, &gone);
    facade->buyItem("gold.pack2", countPurchase, &kept);
    // The context pointer identifies the caller. The forgotten purchase also leaves the queue: the
    // next finish goes straight to the second one, and after it nothing is left.
    facade->buyForget(&gone);
    EXPECT_TRUE(platform().store().finishPurchase(true));
    EXPECT_FALSE(platform().store().finishPurchase(true));
    EXPECT_EQ(gone.calls, 0);
    EXPECT_EQ(kept.calls, 1);
}

TEST_F(NativeAccessTest, AMovieCallsEachCallbackOnceAndANewMovieReplacesTheOld)
{
    NativeAccess* facade = NativeAccess::getInstance();
    CallRecord oldBegin;
    CallRecord oldFinished;
    CallRecord begin;
    CallRecord finished;
    facade->playMovie("old.mp4", countEvent, &oldBegin, countEvent, &oldFinished);
    // Replacing a movie logs a "remove" between the two plays. The old callbacks are dropped with
    // it, which is why their counts stay at 0 below.
    facade->playMovie("gacha.mp4", countEvent, &begin, countEvent, &finished);
    const std::vector<NativeRequest> expected = {
        {"movie", "play", "old.mp4"}, {"movie", "remove", ""}, {"movie", "play", "gacha.mp4"}};
    EXPECT_EQ(requests(), expected);

    NativeMovie& movie = platform().movie();
    EXPECT_TRUE(movie.begin());
    // A repeated begin or finish returns false and calls nothing, so the counts stay at one.
    EXPECT_FALSE(movie.begin());
    EXPECT_TRUE(movie.finish());
    EXPECT_FALSE(movie.finish());
    EXPECT_EQ(begin.calls, 1);
    EXPECT_EQ(finished.calls, 1);
    EXPECT_EQ(oldBegin.calls, 0);
    EXPECT_EQ(oldFinished.calls, 0);

    facade->playerRemove();
    EXPECT_FALSE(movie.isLoaded());
}

TEST_F(NativeAccessTest, TheMusicVolumeIsKeptWithinZeroAndOne)
{
    NativeAccess* facade = NativeAccess::getInstance();
    EXPECT_DOUBLE_EQ(facade->getMusicVolume(), 1.0);
    // Values outside the range are moved to its nearest end: -0.5 reads back as 0 and 3.0 as 1.
    const struct {
        double set;
        double read;
    } cases[] = {{0.0, 0.0}, {0.25, 0.25}, {1.0, 1.0}, {-0.5, 0.0}, {3.0, 1.0}};
    for (const auto& c : cases) {
        facade->setMusicVolume(c.set);
        EXPECT_DOUBLE_EQ(facade->getMusicVolume(), c.read) << c.set;
    }
}

TEST_F(NativeAccessTest, AReplacementServiceTakesTheRequests)
{
    class CountingShare : public NativeShare {
    public:
        explicit CountingShare(int* count)
            : NativeShare(nullptr)
            , m_count(count)
        {
        }
        // Counts and logs nothing, so the empty request log shows that the call went here and not
        // to the former service.
        void shareFacebook(const std::string& /*text*/) override { ++*m_count; }

    private:
        // Points at the test's own counter, because the service object itself is handed over to
        // the platform.
        int* m_count;
    };
    int shared = 0;
    platform().installShare(std::make_unique<CountingShare>(&shared));
    NativeAccess::getInstance()->shareFacebook("text");
    EXPECT_EQ(shared, 1);
    EXPECT_TRUE(requests().empty());

    testing::internal::CaptureStdout();
    // Null doesn't remove the service: it prints one log line and the replacement stays, so the
    // next share brings the count to 2.
    platform().installShare(nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    NativeAccess::getInstance()->shareFacebook("text");
    EXPECT_EQ(shared, 2);
}

}  // namespace
}  // namespace gx::test
