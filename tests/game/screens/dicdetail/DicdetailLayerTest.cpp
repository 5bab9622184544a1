/*
 * Opens the detail page of one creature kind as the running scene and checks what a player sees
 * and can do there. Each test picks a kind, opens its page through the fixture's helper, then
 * reads the bound labels, the creature's figure or the scene that follows a tap. Names, prices and
 * messages come from the master data the base fixture installs, while the shipped count comes from
 * the save's pomvi table. A row must therefore be inserted, and a lock on the save taken, before
 * the page is opened.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/screens/dicdetail/DicdetailLayer.h"
#include "game/screens/dictionary/DictionaryLayer.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/dictionary/CollectionScreenTest.h"

namespace gx::test {
namespace {

class DicdetailLayerTest : public CollectionScreenTest {
protected:
    // Starts the page's scene with the kind as its argument; callers assert the result before
    // using it, since the running screen may not be the expected one.
    DicdetailLayer* openDetail(int kind)
    {
        runFirstScene(DicdetailLayer::kSceneFile, kind);
        return runningScreen<DicdetailLayer>();
    }
    // A member with no label gives "(unbound)" rather than an empty string, because an empty
    // string is itself an expected text when the count can't be read.
    static std::string text(DicdetailLayer* detail, const char* member)
    {
        GxLabelTTF* label = detail->label(member);
        return label != nullptr ? label->getString() : "(unbound)";
    }
};

TEST_F(DicdetailLayerTest, ThePageShowsTheKindsTextsAndShippedCount)
{
    // The kind's price in the master data is 1000 + 5 * 100, hence "1500 G" below; the 3 of this
    // row becomes "3 sold".
    ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(5, 3, 0)"));
    DicdetailLayer* detail = openDetail(5);
    ASSERT_NE(detail, nullptr);
    const struct {
        const char* member;
        const char* shown;
    } labels[] = {
        {"txtName", "Name 5"},
        {"txtBirth", "Born 5"},
        {"txtPointLabel", "Price"},
        {"txtPoint", "1500 G"},
        {"txtSaleLabel", "Shipped"},
        {"txtSale", "3 sold"},
        {"txtMessageLabel", "Says"},
        {"txtMessage", "<Hello 5>"},
        {"txtComment", "Note 5"},
    };
    for (const auto& label : labels) {
        EXPECT_EQ(text(detail, label.member), label.shown) << label.member;
    }
    EXPECT_TRUE(requests().empty()) << "the page sends no screen view";

    // A kind without a row has shipped none.
    detail = openDetail(9);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(text(detail, "txtSale"), "0 sold");
    EXPECT_EQ(text(detail, "txtPoint"), "1900 G");
}

// A count the save could not tell (another program holds it) is shown as nothing, never as none
// shipped; the kind's own texts come from the master data all the same.
TEST_F(DicdetailLayerTest, AShippedCountTheSaveCannotTellIsNotShownAsNone)
{
    ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(5, 3, 0)"));
    const struct {
        const char* name;
        bool held;
        int kind;
        const char* sale;
        const char* kindName;
    } cases[] = {
        {"read, three shipped", false, 5, "3 sold", "Name 5"},
        {"read, no row", false, 9, "0 sold", "Name 9"},
        {"held, three shipped", true, 5, "", "Name 5"},
        {"held, no row", true, 9, "", "Name 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built only for the held cases and destroyed at the end of each turn, so the lock never
        // outlasts its own case. The row was inserted before the loop, while the save was still
        // writable.
        std::optional<HeldSave> other;
        if (c.held) {
            other.emplace();
            ASSERT_TRUE(other->held());
        }
        testing::internal::CaptureStdout();
        DicdetailLayer* detail = openDetail(c.kind);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(text(detail, "txtSale"), c.sale);
        EXPECT_EQ(text(detail, "txtName"), c.kindName);
        // The caption comes from the settings, so it stays even when the count beside it is blank.
        EXPECT_EQ(text(detail, "txtSaleLabel"), "Shipped");
    }
}

TEST_F(DicdetailLayerTest, PricesAndMessagesAreWrittenAsThePageShowsThem)
{
    // Six significant digits at most, without trailing zeros: 1234567 turns to exponent form and
    // 0.1234567 rounds to 0.123457.
    const struct {
        double price;
        const char* shown;
    } prices[] = {
        {1500.0, "1500"}, {0.0, "0"}, {12.5, "12.5"}, {1234567.0, "1.23457e+06"}, {0.1234567, "0.123457"},
        {-40.0, "-40"},
    };
    for (const auto& price : prices) {
        EXPECT_EQ(DicdetailLayer::priceText(price.price), price.shown) << price.price;
    }
    // The text ends at the first carriage return or line feed, so a message that begins with a
    // line break shows nothing.
    const struct {
        const char* message;
        const char* shown;
    } messages[] = {
        {"one line", "one line"}, {"first\nsecond", "first"}, {"first\r\nsecond", "first"}, {"\nlater", ""},
        {"", ""},
    };
    for (const auto& message : messages) {
        EXPECT_EQ(DicdetailLayer::firstLine(message.message), message.shown) << message.message;
    }
}

TEST_F(DicdetailLayerTest, TheCreatureStandsAnimatedWhereTheMasterDataPutsIt)
{
    DicdetailLayer* detail = openDetail(2);
    ASSERT_NE(detail, nullptr);
    PomviFA* creature = detail->getDetailPomvi();
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->getKind(), 2);
    EXPECT_EQ(creature->getMotion(), Pomvi::kMotionImpassive);
    GxSprite* figure = creature->getDisplayNode();
    EXPECT_EQ(figure->getParent(), detail);
    EXPECT_EQ(figure->getPosition().x, 150.0f);
    // 300 below the top of the 480-point window.
    EXPECT_EQ(figure->getPosition().y, 180.0f);
    EXPECT_FLOAT_EQ(figure->getScale(), 1.25f);
    ASSERT_TRUE(creature->player);
    // shownFrame cuts the player's position to a whole number, so the check passes only once the
    // figure has reached another frame.
    const int before = shownFrame(creature);
    runFrames(4);
    EXPECT_NE(shownFrame(creature), before);
}

TEST_F(DicdetailLayerTest, TheBackAreaReturnsToTheKindsPageOnce)
{
    DicdetailLayer* detail = openDetail(9);
    ASSERT_NE(detail, nullptr);
    // A touch beside the back area is not taken.
    tapPoint(GxPoint(160.0f, 240.0f));
    EXPECT_FALSE(detail->isSceneChanging());
    tapNode(detail->getBack());
    EXPECT_TRUE(detail->isSceneChanging());
    // A second touch during the cross-fade does nothing.
    tapNode(detail->getBack());
    // The helper runs half a second, longer than the 0.2 set as FADE_SPEED, so the dictionary is
    // the running screen by then.
    DictionaryLayer* book = screenAfterFade<DictionaryLayer>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getTag(), 2);
    EXPECT_EQ(book->currentPage(), 2);
}

}  // namespace
}  // namespace gx::test
