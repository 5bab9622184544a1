/*
 * Reads movie descriptions from JSON text and checks the structure that comes out, or the message
 * that explains a refusal. The first test follows one full description into its fields, with
 * repeats written out and parallel lanes kept apart. The second runs a table of faulty
 * descriptions, where each message starts with the path to the fault. Steps are wrapped by
 * withSteps into the smallest movie that can hold them, so those paths begin with "sprites 0,
 * actions 0".
 */
#include "tools/moviegen/MovieReader.h"

#include <gtest/gtest.h>

#include <string>

namespace moviegen {
namespace {

TEST(MovieReaderTest, RepeatsUnrollAndTogetherKeepsItsLanes)
{
    MovieDescription movie;
    std::string error;
    ASSERT_TRUE(readMovie(R"({"seconds": 2, "framesPerSecond": 24, "size": [160, 240], "scale": 1,
        "background": [1, 2, 3], "sound": "track.json",
        "sprites": [{"name": "a", "picture": "star-2", "position": [5, 6], "scale": [2, 3],
                     "copies": {"count": 4, "turn": 90},
                     "actions": [{"repeat": 2, "steps": [{"rotateBy": 10, "time": 0.1}, {"wait": 0.2}]},
                                 {"together": [[{"show": true}],
                                               [{"moveBy": [1, 2], "time": 1, "ease": "bounceOut"}]]}]}]})",
        &movie, &error))
        << error;
    // 2 seconds at 24 frames each make 48 frames, and at scale 1 the size in points is also the
    // size in pixels.
    EXPECT_EQ(movie.frameCount(), 48);
    EXPECT_EQ(movie.pixelWidth(), 160);
    EXPECT_EQ(movie.pixelHeight(), 240);
    EXPECT_EQ(movie.sound, "track.json");
    EXPECT_EQ(movie.background[2], 3);
    ASSERT_EQ(movie.sprites.size(), 1u);
    const SpriteDescription& sprite = movie.sprites[0];
    EXPECT_EQ(sprite.picture, "star-2");
    EXPECT_EQ(sprite.scaleX, 2.0);
    EXPECT_EQ(sprite.scaleY, 3.0);
    EXPECT_EQ(sprite.copies.count, 4);
    EXPECT_EQ(sprite.copies.turn, 90.0);
    // The repeat leaves no step of its own: its two steps are written out twice, 2 * 2 = 4, and
    // the group follows as the fifth. Code that runs the steps therefore meets no repeat here.
    const StepKind kinds[] = {StepKind::kRotateBy, StepKind::kWait, StepKind::kRotateBy, StepKind::kWait,
        StepKind::kTogether};
    ASSERT_EQ(sprite.steps.size(), 5u);
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(sprite.steps[index].kind, kinds[index]) << index;
    }
    EXPECT_EQ(sprite.steps[1].time, 0.2);
    const Step& together = sprite.steps[4];
    // The outer list holds the lanes and the inner ones the steps of a lane, so [1][0] is the
    // first step of the second lane.
    ASSERT_EQ(together.together.size(), 2u);
    ASSERT_EQ(together.together[1].size(), 1u);
    EXPECT_EQ(together.together[1][0].kind, StepKind::kMoveBy);
    EXPECT_EQ(together.together[1][0].y, 2.0);
    EXPECT_EQ(together.together[1][0].ease, Ease::kBounceOut);
}

// A movie of one sprite whose timeline is the given steps.
std::string withSteps(const std::string& steps)
{
    // The steps come without outer brackets, as the text between them. The rest of the movie is
    // valid, so a refusal comes from the steps alone.
    return R"({"seconds": 1, "sprites": [{"picture": "a", "position": [0, 0], "actions": [)" + steps + "]}]}";
}

TEST(MovieReaderTest, BrokenDescriptionsSayWhereAndWhy)
{
    // Nine repeats are wrapped around one wait. The outermost is action 0 and its steps are the
    // first level, so the steps of the innermost repeat are the ninth, one more than allowed; the
    // expected path has eight times "steps 0" before it stops.
    std::string nested = R"({"wait": 1})";
    for (int depth = 0; depth < 9; ++depth) {
        nested = R"({"repeat": 2, "steps": [)" + nested + "]}";
    }
    struct Case {
        // A string that owns its text, since withSteps returns temporaries that a pointer would
        // outlive.
        std::string movie;
        const char* error;
    };
    // Some neighbours differ only in which rule they break. Zero seconds lies within 0 to 20 but
    // makes no frame, so it has a message other than 60 seconds, which is out of range. A side of
    // 321 at scale 1 is odd, while 4000 is too long, and one message covers both. The sound is
    // refused once for leaving the folder and once for its ending.
    const Case cases[] = {
        {R"({"seconds": 1)", "not JSON: "},
        {R"({"seconds": 1, "sprites": []})", "sprites: at least one sprite is expected"},
        {R"({"seconds": 0, "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "movie, seconds: at least one frame is expected"},
        {R"({"seconds": 60, "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "movie, seconds: from 0 to 20 is expected"},
        {R"({"seconds": 1, "size": [321, 480], "scale": 1, "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "size: whole points making even sides of 16 to 2048 pixels are expected"},
        {R"({"seconds": 1, "size": [4000, 480], "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "size: whole points making even sides of 16 to 2048 pixels are expected"},
        {R"({"seconds": 1, "fps": 30, "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "movie: unknown key \"fps\""},
        {R"({"seconds": 1, "background": [0, 0, 300], "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "background: 3 values from 0 to 255 are expected"},
        {R"({"seconds": 1, "sound": "../secret.json", "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "sound: the file name of a recipe beside the description is expected"},
        {R"({"seconds": 1, "sound": "track.ogg", "sprites": [{"picture": "a", "position": [0, 0]}]})",
            "sound: the file name of a recipe beside the description is expected"},
        {R"({"seconds": 1, "sprites": [{"name": "x", "position": [0, 0]}]})",
            "sprites 0 (x): \"picture\" and \"position\" are required"},
        {R"({"seconds": 1, "sprites": [{"picture": "../../etc/a", "position": [0, 0]}]})",
            "sprites 0, picture: a name of lower-case letters, digits and hyphens is expected"},
        {R"({"seconds": 1, "sprites": [{"picture": "a", "position": [0]}]})",
            "sprites 0, position: 2 numbers are expected"},
        {R"({"seconds": 1, "sprites": [{"picture": "a", "position": [0, 0], "copies": {"count": 100}}]})",
            "sprites 0, copies, count: from 1 to 64 is expected"},
        {withSteps(R"({"spin": 3})"),
            "sprites 0, actions 0: an action is expected: wait, moveTo, moveBy, rotateBy, scaleTo, fadeTo, show, hide, "
            "together or repeat"},
        {withSteps(R"({"rotateBy": 3, "moveBy": [1, 1], "time": 1})"),
            "sprites 0, actions 0: one action per step is expected"},
        {withSteps(R"({"rotateBy": 3})"), "sprites 0, actions 0: \"time\" is required"},
        {withSteps(R"({"wait": 1, "time": 1})"), "sprites 0, actions 0: \"wait\" takes no \"time\" or \"ease\""},
        {withSteps(R"({"wait": 0})"), "sprites 0, actions 0, wait: a time above 0 up to 20 seconds is expected"},
        {withSteps(R"({"fadeTo": 256, "time": 1})"),
            "sprites 0, actions 0, fadeTo: an opacity from 0 to 255 is expected"},
        {withSteps(R"({"show": false})"), "sprites 0, actions 0, show: true is expected"},
        {withSteps(R"({"scaleTo": 2, "time": 1, "ease": "wobbly"})"),
            "sprites 0, actions 0, ease: in, out, inOut, bounceOut, backOut or elasticOut is expected"},
        {withSteps(R"({"repeat": 0, "steps": []})"),
            "sprites 0, actions 0, repeat: a whole number from 1 to 100 is expected"},
        {withSteps(R"({"together": []})"), "sprites 0, actions 0, together: at least one list of steps is expected"},
        {withSteps(nested), "sprites 0, actions 0, steps 0, steps 0, steps 0, steps 0, steps 0, steps 0, steps 0, "
                            "steps 0, steps: steps nested deeper than 8"},
    };
    for (const Case& c : cases) {
        MovieDescription movie;
        std::string error;
        EXPECT_FALSE(readMovie(c.movie, &movie, &error)) << c.movie;
        // A search backwards from position 0 can only match at the start, so this tests for a
        // prefix. The JSON case needs it: the parser's own words follow "not JSON: ". For the
        // other cases it means that text added at the end of a message goes unnoticed.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.movie << "\n  gave: " << error;
    }
}

}  // namespace
}  // namespace moviegen
