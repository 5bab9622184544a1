/*
 * Checks that an animation description becomes the same FABA bytes whether it is read from JSON or
 * built in code, and that bad input is refused with a message. One sample exists in both forms:
 * the JSON text goes through readAnimationJson, the structures go straight to the writer, and the
 * two outputs are compared before FAData loads the result. The refusal tests cover the two stages
 * apart: values the writer cannot store, and text the reader cannot accept.
 */
#include "tools/fabagen/FabaWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/extensions/FATestSupport.h"

namespace gx::test {
namespace {

// Must stay in step with describedAnimation(), value for value. The first part gives only the
// required keys and the second the optional ones, so defaults and explicit values are both
// compared; the empty second frame covers a frame without parts or user data.
constexpr const char* kJsonAnimation = R"({
  "framesPerSecond": 12, "blendProgram": true,
  "images": ["body.png", "eye.png"],
  "parts": [{"name": "body", "image": 0}, {"name": "eye", "image": 1}],
  "frames": [
    {"parts": [{"part": 0, "rect": [0, 0, 16, 8.5], "position": [1.25, -2]},
               {"part": 1, "rect": [4, 4, 2, 2], "position": [3, 3], "origin": [0, 0.5], "rotation": 15,
                "scale": [1.5, 2], "opacity": 200, "flipX": true,
                "corners": {"topLeft": [1, 2], "bottomRight": [-3, 4]}, "blend": 2,
                "colors": [[1, 2, 3], [250, 128, 0]]}],
     "userData": [{"part": 1, "integer": -5, "rect": [1, 2, 3, 4], "point": [7, 8], "string": "blink"}]},
    {}
  ]
})";

fabagen::Animation describedAnimation()
{
    fabagen::Animation animation;
    animation.framesPerSecond = 12;
    animation.blendProgram = true;
    animation.images = {"body.png", "eye.png"};
    animation.parts = {{"body", 0}, {"eye", 1}};
    // The part index, x and y are left at their defaults, which have to equal the zeros the JSON
    // spells out.
    fabagen::PartRecord body;
    body.width = 16;
    body.height = 8.5f;
    body.position = {1.25f, -2};
    fabagen::PartRecord eye;
    eye.part = 1;
    eye.x = 4;
    eye.y = 4;
    eye.width = 2;
    eye.height = 2;
    eye.position = {3, 3};
    eye.origin = fabagen::Pair{0, 0.5f};
    eye.rotation = 15;
    eye.scale = fabagen::Pair{1.5f, 2};
    eye.opacity = 200;
    eye.flipX = true;
    // Corners are held by index: "topLeft" is 0 and "bottomRight" is 3. The two left unset match
    // the corners the JSON omits.
    eye.corners[0] = std::array<int, 2>{1, 2};
    eye.corners[3] = std::array<int, 2>{-3, 4};
    eye.blendType = 2;
    eye.colors = {{1, 2, 3}, {250, 128, 0}};
    fabagen::UserData blink;
    blink.part = 1;
    blink.integer = -5;
    blink.rect = std::array<int32_t, 4>{1, 2, 3, 4};
    blink.point = std::array<int32_t, 2>{7, 8};
    blink.string = "blink";
    animation.frames = {fabagen::Frame{{body, eye}, {blink}}, fabagen::Frame()};
    return animation;
}

TEST(FabaWriterTest, JsonDescriptionWritesTheSameFileAsTheDescriptionStructures)
{
    fabagen::Animation fromJson;
    std::string error;
    ASSERT_TRUE(fabagen::readAnimationJson(kJsonAnimation, &fromJson, &error)) << error;
    const Bytes written = fabaBytes(fromJson);
    EXPECT_EQ(written, fabaBytes(describedAnimation()));
    const std::shared_ptr<const FAData> data = FAData::create(written, "json");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->frameCount(), 2);
    EXPECT_STREQ(data->partName(1), "eye");
}

TEST(FabaWriterTest, ValuesTheFormatCannotHoldAreRefusedWithAMessage)
{
    // Each damage breaks one value of an otherwise valid animation, so the message can only come
    // from that value.
    struct Case {
        std::function<void(fabagen::Animation&)> damage;
        const char* message;
    };
    // Positions and sizes are held in quarters: 0.3 would be 1.2 quarters, and a width of 9000
    // would be 36000, above the signed 16-bit limit of 32767. An image index of 40000 passes the
    // same limit unscaled.
    const Case cases[] = {
        {[](fabagen::Animation& a) { a.frames[0].parts[0].position.x = 0.3f; }, "is not a multiple of 0.25"},
        {[](fabagen::Animation& a) { a.frames[0].parts[0].width = 9000; }, "does not fit in 16 bits"},
        {[](fabagen::Animation& a) { a.frames[0].parts[0].blendType = 1; }, "blend type without colours"},
        {[](fabagen::Animation& a) { a.frames[0].parts[1].colors.resize(6); }, "more than five colours"},
        {[](fabagen::Animation& a) { a.frames[0].parts[1].colors[0][1] = 256; }, "not within 0 to 255"},
        {[](fabagen::Animation& a) { a.frames[0].parts[1].opacity = -1; }, "not within 0 to 255"},
        {[](fabagen::Animation& a) { a.frames[0].userData[0].part = 70000; }, "does not fit in 16 bits"},
        {[](fabagen::Animation& a) { a.parts[0].image = 40000; }, "does not fit in 16 bits"},
    };
    for (const Case& c : cases) {
        fabagen::Animation animation = describedAnimation();
        c.damage(animation);
        // Starts non-empty so that the last check proves a refused write clears the output.
        Bytes bytes = {1};
        std::string error;
        EXPECT_FALSE(fabagen::writeFaba(animation, &bytes, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty()) << c.message;
    }
}

TEST(FabaWriterTest, MalformedDescriptionsAreRefusedWithAMessage)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // The messages are fragments, searched for within the full error text.
    const Case cases[] = {
        {"{\"frames\": [", "not JSON"},
        {"[]", "an object is expected"},
        {R"({"frames": [{"parts": [{"part": 0, "position": [0, 0]}]}]})", "\"rect\""},
        {R"({"frames": [{"parts": [{"part": 0.5, "rect": [0, 0, 1, 1], "position": [0, 0]}]}]})", "whole number"},
        {R"({"frames": [{"parts": [{"part": 0, "rect": [0, 0, 1], "position": [0, 0]}]}]})", "4 numbers"},
        {R"({"parts": [{"name": "body"}]})", "\"image\" index"},
        {R"({"frames": [{"userData": [{"part": 0, "string": 5}]}]})", "a string is expected"},
    };
    for (const Case& c : cases) {
        fabagen::Animation animation;
        std::string error;
        EXPECT_FALSE(fabagen::readAnimationJson(c.json, &animation, &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
}  // namespace gx::test
