// The downloaded recommendation list is untrusted: only a well-formed answer of the right types
// and safe links is taken, whole.
#include "native/desktop/recommend/recommendList.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop::test {
namespace {

// An answer is read in two steps. parseRecommendAnswer checks the whole text and hands back only
// the list under "data"; readRecommendations then turns that list into typed entries. Both report
// through the same problem string, which is printed when an assertion fails.
TEST(RecommendListTest, AWellFormedAnswerGivesItsEntries)
{
    // The three entries go from full to empty. The first has every field and an unknown "extra"
    // that must be passed over, the second lacks "ok" and "link", and the third shows what missing
    // fields become.
    const std::string body = R"({"is_success": true, "data": [
        {"interval": 3, "title": "New game", "message": "Try it", "cancel": "No", "ok": "Yes",
         "link": "https://apps.test/new", "extra": {"ignored": [1, 2]}},
        {"interval": 0.9, "title": "Only cancel", "message": "", "cancel": "Close"},
        {}
    ]})";
    std::string problem;
    const std::optional<picojson::value> list = parseRecommendAnswer(body, &problem);
    ASSERT_TRUE(list) << problem;
    const std::optional<std::vector<Recommendation>> entries = readRecommendations(*list, &problem);
    ASSERT_TRUE(entries) << problem;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_DOUBLE_EQ((*entries)[0].intervalDays, 3.0);
    EXPECT_EQ((*entries)[0].title, "New game");
    EXPECT_EQ((*entries)[0].ok, std::optional<std::string>("Yes"));
    EXPECT_EQ((*entries)[0].link, std::optional<std::string>("https://apps.test/new"));
    // The fraction is dropped, not rounded: 0.9 becomes 0.
    EXPECT_DOUBLE_EQ((*entries)[1].intervalDays, 0.0) << "days are whole";
    EXPECT_EQ((*entries)[1].ok, std::nullopt);
    EXPECT_EQ((*entries)[2].cancel, std::nullopt);
    EXPECT_EQ((*entries)[2].title, "");

    ASSERT_TRUE(parseRecommendAnswer(R"({"is_success": true, "data": []})", &problem)) << "an empty list is a list";
}

TEST(RecommendListTest, AnyAnswerOfAnotherShapeIsRefusedWhole)
{
    // One byte above the limit, so the longest permitted text plus a single character is already
    // refused.
    const std::string longText(kMaxRecommendTextBytes + 1, 'a');
    std::string manyEntries = R"({"is_success": true, "data": [)";
    // The loop includes kMaxRecommendEntries itself, which makes one entry more than the limit.
    // Each entry is a valid {}, so only their number can be the reason for the refusal.
    for (size_t i = 0; i <= kMaxRecommendEntries; ++i) {
        manyEntries += (i == 0 ? "{}" : ",{}");
    }
    manyEntries += "]}";
    // Thousands of unclosed brackets check that deep nesting ends in a refusal and not in
    // exhausted stack.
    std::string deep(5000, '[');
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        "null",
        R"({"is_success": false, "data": []})",
        R"({"data": []})",
        R"({"is_success": "true", "data": []})",
        R"({"is_success": 1, "data": []})",
        R"({"is_success": true})",
        R"({"is_success": true, "data": {"0": {}}})",
        R"({"is_success": true, "data": [1]})",
        R"({"is_success": true, "data": [{"interval": "3"}]})",
        R"({"is_success": true, "data": [{"title": 5}]})",
        R"({"is_success": true, "data": [{"ok": ["Yes"]}]})",
        R"json({"is_success": true, "data": [{"link": "javascript:alert(1)"}]})json",
        R"({"is_success": true, "data": [{"link": "file:///etc/passwd"}]})",
        R"({"is_success": true, "data": [{"link": "https://apps.test/a b"}]})",
        R"({"is_success": true, "data": [{"link": 7}]})",
        R"({"is_success": true, "data": [{"interval": 1e999}]})",
        R"({"is_success": true, "data": [{"message": ")" + longText + R"("}]})",
        manyEntries,
        deep,
        R"({"is_success": true, "data": [{"title": "ok"}, {"link": "data:text/html,hi"}]})",
    };
    for (const std::string& body : cases) {
        std::string problem;
        // The refusal must come from parseRecommendAnswer, even for a wrong field deep inside one
        // entry. In the last case a good first entry does not save the list from the bad link in
        // the second.
        EXPECT_FALSE(parseRecommendAnswer(body, &problem)) << body.substr(0, 80);
        EXPECT_FALSE(problem.empty()) << body.substr(0, 80);
    }
}

}  // namespace
}  // namespace desktop::test
