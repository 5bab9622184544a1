#include "game/garden/childKinds.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"
#include "tests/game/core/services/GameStateTestSupport.h"

namespace gx::test {
namespace {

class ChildKindsTest : public GameStateTest {
protected:
    // The weights of an object of the master data as the garden reads them: checked (a weight
    // the master data's rule refuses counts 0).
    static ChildWeights weights(const std::string& text)
    {
        picojson::value value;
        std::string error;
        EXPECT_TRUE(parseMasterData(text, value, error)) << error;
        return Common::getInstance()->getTableWeights(value, "child_rate[0][0]", "child_rate[][]");
    }
};

TEST_F(ChildKindsTest, KindsAreWalkedInTheOrderOfTheirKeysAsText)
{
    const struct {
        const char* pair;
        double u;
        int kind;
    } cases[] = {
        // "10" comes before "2": the first half of the draws gives 10.
        {R"({"2": 1, "10": 1})", 0.0, 10},
        {R"({"2": 1, "10": 1})", 0.49, 10},
        {R"({"2": 1, "10": 1})", 0.5, 2},
        {R"({"2": 1, "10": 1})", 0.99, 2},
        {R"({"9": 3, "11": 1})", 0.2, 11},
        {R"({"9": 3, "11": 1})", 0.25, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawChildKind(childKindWeights(weights(c.pair), {}, {}), c.u), c.kind) << c.pair << " " << c.u;
    }
}

TEST_F(ChildKindsTest, BonusesStrengthenOnlyThePairsKindsAndNothingChoosesKindZero)
{
    const struct {
        const char* pair;
        const char* garden;
        const char* food;
        double u;
        int kind;
    } cases[] = {
        {R"({"1": 1, "3": 1})", R"({"3": 2})", "null", 0.3, 3},
        {R"({"1": 1, "3": 1})", R"({"3": 2})", "null", 0.2, 1},
        {R"({"1": 1})", R"({"5": 100})", R"({"6": 100})", 0.99, 1},
        // A weight below 0 counts nothing: it takes nothing from the pair's weight of kind 1.
        {R"({"1": 1, "3": 1})", "null", R"({"1": -1})", 0.0, 1},
        {R"({"1": 1, "3": 1})", "null", R"({"1": -1})", 0.49, 1},
        {R"({"1": -5, "3": 1})", "null", "null", 0.0, 3},
        // So does one past the range of a weight, which would make every other kind unreachable.
        {R"({"1": 1e300, "3": 1})", "null", "null", 0.0, 3},
        // No kind, or weights that sum to nothing, choose kind 0 without dividing by the sum.
        {"{}", "null", "null", 0.5, 0},
        {R"({"4": 0, "5": 0})", "null", "null", 0.5, 0},
        {"null", "null", "null", 0.5, 0},
        {R"({"4": "heavy"})", "null", "null", 0.5, 0},
        // A key that is not a kind number is not a kind.
        {R"({"many": 1})", "null", "null", 0.5, 0},
        {R"({"99999999999": 1})", "null", "null", 0.5, 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(drawChildKind(childKindWeights(weights(c.pair), weights(c.garden), weights(c.food)), c.u), c.kind)
            << c.pair << " " << c.garden << " " << c.food << " " << c.u;
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
}  // namespace gx::test
