/*
 * Checks both sides of parsePlayOptions: command lines it accepts, by the fields they leave in
 * PlayOptions, and ones it refuses, by the text it prints. Both tests go through one helper that
 * turns a plain list of options into the count and array a main function would receive. Each parse
 * fills a new PlayOptions, so a value left by one case cannot make the next one pass.
 */
#include "native/shell/PlayOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace native {
namespace {

bool parse(std::vector<const char*> arguments, PlayOptions* options)
{
    // The list is taken by value, so adding the program name leaves the caller's cases as they
    // are. {"--frames"} becomes a count of 2.
    arguments.insert(arguments.begin(), "gx_play");
    // No null pointer follows the last argument as it would in main's argv, so the parser must
    // stop at the count.
    return parsePlayOptions(static_cast<int>(arguments.size()), arguments.data(), options);
}

TEST(PlayOptionsTest, OptionsSetTheModeFramesScreenshotSizeAndLanguage)
{
    PlayOptions defaults;
    ASSERT_TRUE(parse({}, &defaults));
    EXPECT_FALSE(defaults.headless);
    // Zero can only mean that no limit was given, since "--frames 0" is refused below.
    EXPECT_EQ(defaults.frames, 0u);
    EXPECT_EQ(defaults.mode.width, 640);
    EXPECT_EQ(defaults.mode.height, 960);
    EXPECT_EQ(defaults.mode.scale, 2.0f);
    EXPECT_TRUE(defaults.screenshotPath.empty());
    EXPECT_TRUE(defaults.locale.empty());
    EXPECT_EQ(defaults.storeMode, LocalStore::Mode::Ask);

    PlayOptions all;
    // The screenshot is accepted because --headless is there too; without it the same option is
    // refused below.
    ASSERT_TRUE(parse({"--frames", "12", "--headless", "--screenshot", "out.png", "--size", "640x1136", "--language",
                       "pt_BR"},
                      &all));
    EXPECT_TRUE(all.headless);
    EXPECT_EQ(all.frames, 12u);
    EXPECT_EQ(all.screenshotPath, "out.png");
    EXPECT_EQ(all.mode.height, 1136);
    EXPECT_EQ(all.locale, "pt_BR");

    const struct {
        const char* name;
        LocalStore::Mode mode;
    } stores[] = {{"ask", LocalStore::Mode::Ask}, {"buy", LocalStore::Mode::Buy}, {"cancel", LocalStore::Mode::Cancel},
        {"refuse", LocalStore::Mode::Refuse}, {"fail", LocalStore::Mode::Fail}, {"invalid", LocalStore::Mode::Invalid}};
    for (const auto& store : stores) {
        PlayOptions options;
        ASSERT_TRUE(parse({"--store", store.name}, &options)) << store.name;
        EXPECT_EQ(options.storeMode, store.mode) << store.name;
    }

    PlayOptions small;
    // The largest count accepted; 1000000001 is refused below.
    ASSERT_TRUE(parse({"--size", "320x480", "--frames", "1000000000"}, &small));
    EXPECT_EQ(small.mode.scale, 1.0f);
    EXPECT_EQ(small.frames, 1000000000u);
}

TEST(PlayOptionsTest, MalformedCommandLinesAreRefusedWithOneLogLine)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    // Some values begin well and go wrong later ("12x", "640x960x"), so reading only a valid start
    // is not enough. The 23-digit number is too large for 64 bits and must be refused, not wrapped
    // into range.
    const Case cases[] = {
        {{"--colour"}, "gx: play: unknown option \"--colour\"\n"},
        {{"--frames"}, "gx: play: --frames needs a value\n"},
        {{"--frames", "0"}, "gx: play: --frames needs a whole number from 1 to 1000000000, not \"0\"\n"},
        {{"--frames", "-3"}, "gx: play: --frames needs a whole number from 1 to 1000000000, not \"-3\"\n"},
        {{"--frames", "12x"}, "gx: play: --frames needs a whole number from 1 to 1000000000, not \"12x\"\n"},
        {{"--frames", "1000000001"},
         "gx: play: --frames needs a whole number from 1 to 1000000000, not \"1000000001\"\n"},
        {{"--frames", "99999999999999999999999"},
         "gx: play: --frames needs a whole number from 1 to 1000000000, not \"99999999999999999999999\"\n"},
        {{"--size", "800x600"}, "gx: play: --size is one of 320x480, 640x960 and 640x1136, not \"800x600\"\n"},
        {{"--size", "640x960x"}, "gx: play: --size is one of 320x480, 640x960 and 640x1136, not \"640x960x\"\n"},
        {{"--size", "640"}, "gx: play: --size is one of 320x480, 640x960 and 640x1136, not \"640\"\n"},
        {{"--screenshot", "out.png"}, "gx: play: --screenshot needs --headless\n"},
        {{"--headless", "--screenshot", ""}, "gx: play: --screenshot needs a file name\n"},
        {{"--language"}, "gx: play: --language needs a value\n"},
        {{"--store", "sometimes"},
         "gx: play: --store is one of ask, buy, cancel, refuse, fail and invalid, not \"sometimes\"\n"},
        {{"--store"}, "gx: play: --store needs a value\n"},
    };
    for (const Case& c : cases) {
        PlayOptions options;
        testing::internal::CaptureStdout();
        // EXPECT lets the loop reach GetCapturedStdout, which ends the capture; an ASSERT would
        // return with it still running.
        EXPECT_FALSE(parse(c.arguments, &options)) << c.message;
        // The whole text is compared, newline included, so a second line would fail too.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
}

}  // namespace
}  // namespace native
