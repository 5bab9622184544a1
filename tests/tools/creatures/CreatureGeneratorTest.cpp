// The creature generator: its channels, the refusals of mistaken sources, how it poses parts, and
// that the frame-animation player draws its animations exactly as its own still painter paints
// them (the two must agree on pivots, turning, mirroring and scale).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/scene/GxScene.h"
#include "tests/engine/extensions/FATestSupport.h"
#include "tools/common/JsonChecker.h"
#include "tools/common/PngFile.h"
#include "tools/creatures/Channel.h"
#include "tools/creatures/FabaDescription.h"
#include "tools/creatures/Figure.h"
#include "tools/creatures/FigureReader.h"
#include "tools/creatures/Poser.h"
#include "tools/creatures/SheetAtlas.h"
#include "tools/creatures/SheetLayout.h"
#include "tools/creatures/StillPainter.h"
#include "tools/fabagen/FabaWriter.h"

namespace gx::test {
namespace {

using namespace creatures;

// Parses a literal of the tests. The check is EXPECT_TRUE because ASSERT_TRUE returns without a
// value and cannot stand in a function that returns one; mistaken text marks the test as failed,
// and the caller goes on.
picojson::value json(const std::string& text)
{
    picojson::value value;
    std::string error;
    EXPECT_TRUE(gxtool::parseJson(text, &value, &error)) << error << " in " << text;
    return value;
}

// A sheet of two 8 x 8 pictures, "a" and "b", and a rig of an arm turned 30 degrees clockwise
// with a mirrored hand hanging 12 points along it, turned back 45 degrees.
const char* const kLayout = R"({"sheets": [
    {"name": "kind", "cells": {"a": [0, 0, 8, 8, 2, 6], "b": [8, 0, 8, 8, 4, 4]}},
    {"name": "effects", "image": "shared.png", "cells": {"c": [0, 0, 4, 4, 2, 2]}}]})";
// The two views differ in what they draw: the front lists the arm and then the hand, while the
// back lists the hand alone and swaps its picture from "b" to "a". The hand stays a child of the
// arm in both, listed or not.
const char* const kRig = R"({"parts": [
    {"name": "arm", "cell": "a", "at": [0, 0], "rotation": 30},
    {"name": "hand", "parent": "arm", "cell": "b", "at": [12, 0], "rotation": -45, "mirror": true}],
  "views": {"front": {"order": ["arm", "hand"]}, "back": {"order": ["hand"], "cells": {"hand": "a"}}}})";
// The layout gives "effects" its image but "kind" none: the file of the kind's sheet comes from
// here.
const char* const kKind = R"({"sheet": "sheet.png"})";

// Shares one layout and one figure between build, placed and the test bodies. GoogleTest makes a
// new fixture for each test, so both start empty there; a test that builds more than once must
// clear the figure itself. The base class brings what the last test needs to run a player on a
// surface.
class CreatureGeneratorTest : public FAPlayerTest {
protected:
    // Reads the layout, then the rig and kind when given, then the template; the first refusal's
    // text, or empty when all was read and checked.
    std::string build(const char* rig, const char* kind, const std::string& motion)
    {
        std::string error;
        if (!layout.read(json(kLayout), &error)) {
            return error;
        }
        FigureReader reader(layout, &error);
        // Without a rig the template's own parts take the effects as their default sheet; a cell
        // written with a prefix, such as "kind:a", still names its sheet itself.
        if (rig == nullptr) {
            figure.defaultSheet = "effects";
        }
        // The order matters: the kind and the template name parts that the rig brings in. The
        // chain stops at the first reader that refuses, so error keeps that reader's text and no
        // later step runs on a half-read figure.
        const bool read = (rig == nullptr || reader.readRig(json(rig), &figure)) &&
                          (kind == nullptr || reader.readKind(json(kind), &figure)) &&
                          reader.readTemplate(json(motion), &figure) && reader.check(figure);
        return read ? std::string() : error;
    }
    const PlacedPart& placed(const std::vector<PlacedPart>& frame, const char* name) const
    {
        // The reference points into the given frame, which must outlive it and hold at least one
        // part: the first one is returned when the name is not found. Of a part with copies, the
        // first copy is found.
        for (const PlacedPart& part : frame) {
            if (figure.parts[static_cast<size_t>(part.part)].name == name) {
                return part;
            }
        }
        ADD_FAILURE() << "no part " << name;
        return frame.front();
    }

    SheetLayout layout;
    Figure figure;
};

TEST_F(CreatureGeneratorTest, ChannelsHoldEaseAndWaveBetweenTheirKeys)
{
    struct Case {
        const char* channel;
        double frame;
        double expected;
    };
    // With t as the share of the way between two keys, "in" is t * t, so 0.5 gives 0.25 of 10, and
    // "out" is its mirror, 0.75. "inout" is 3t² - 2t³: at frame 2.5 that is 0.1875 - 0.03125 =
    // 0.15625. "outback" overshoots, which is why 10.877 lies past the last key. A wave is
    // amplitude, period and shift in frames: [2, 20, 0] at frame 5 is a quarter period in and
    // gives 2, and [1, 8, 2] at frame 0 adds 1 to the key's 1.
    const Case cases[] = {
        {"[[0, 0], [10, 10]]", 5, 5},
        {"[[0, 0], [10, 10]]", -3, 0},
        {"[[0, 0], [10, 10]]", 12, 10},
        {"[[0, 0, \"in\"], [10, 10]]", 5, 2.5},
        {"[[0, 0, \"out\"], [10, 10]]", 5, 7.5},
        {"[[0, 0, \"inout\"], [10, 10]]", 2.5, 1.5625},
        {"[[0, 0, \"outback\"], [10, 10]]", 5, 10.8770},
        {"[[0, 0, \"step\"], [10, 10]]", 9.9, 0},
        {"[[0, 0, \"step\"], [10, 10]]", 10, 10},
        {"{\"wave\": [2, 20, 0]}", 5, 2},
        {"{\"keys\": [[0, 1]], \"wave\": [1, 8, 2]}", 0, 2},
        {"3", 7, 3},
    };
    for (const Case& c : cases) {
        Channel channel;
        std::string error;
        ASSERT_TRUE(Channel::read("channel", json(c.channel), &channel, &error)) << error;
        // The tolerance covers the expected value of "outback", which is rounded to four decimals.
        EXPECT_NEAR(channel.valueAt(c.frame), c.expected, 1e-3) << c.channel << " at " << c.frame;
    }
}

TEST_F(CreatureGeneratorTest, MistakesInTheSourcesAreRefusedWithWhereTheyAre)
{
    struct Case {
        const char* rig;
        const char* kind;
        const char* motion;
        const char* error;
    };
    // The texts are compared whole, so a reworded message or a changed path fails here. Paths
    // count from 0: "key 1" is the second key, the one whose frame 2 comes after 5. The cases
    // without a rig and a kind show that a template can stand alone as long as it keeps to the
    // effects.
    const Case cases[] = {
        {kRig, kKind, R"({"frames": 0})", "template: \"frames\" is a count from 1 to 3000"},
        {kRig, kKind, R"({"frames": 4, "channels": {"arm": {"spin": 1}}})", "template, channels, arm, spin: unknown channel"},
        {kRig, kKind, R"({"frames": 4, "channels": {"leg": {"x": 1}}})", "template, channels: no part \"leg\""},
        {kRig, kKind, R"({"frames": 4, "channels": {"arm": {"x": [[0, 1, "bounce"]]}}})",
            "template, channels, arm, x, key 0: unknown ease \"bounce\""},
        {kRig, kKind, R"({"frames": 4, "channels": {"arm": {"x": [[5, 1], [2, 0]]}}})",
            "template, channels, arm, x, key 1: keys must come in increasing frames"},
        {kRig, kKind, R"({"frames": 4, "view": "side"})", "template, view: no view \"side\""},
        {kRig, kKind, R"({"frames": 4, "parts": [{"name": "p", "cell": "nope"}]})", "part p: no picture \"nope\" in the sheets"},
        {kRig, kKind, R"({"frames": 4, "channels": {"hand": {"cell": [[0, "b"], [2, "effects:c"]]}}})",
            "part hand: a part shows pictures of one sheet only"},
        {kRig, R"({"sheet": "s.png", "parts": {"elbow": {"at": [1, 1]}}})", R"({"frames": 1})", "kind, parts, elbow: no part \"elbow\""},
        {nullptr, nullptr, R"({"frames": 4, "parts": [{"name": "p", "cell": "kind:a"}]})",
            "part p: \"kind:a\" is a kind's picture, and no kind is given"},
        {nullptr, nullptr, R"({"frames": 4, "parts": [{"name": "p", "cell": "c", "copies": 65}]})",
            "template, part 0, copies: 1 to 64 copies"},
    };
    for (const Case& c : cases) {
        // The figure is a member that the readers fill, so without this a case would start with
        // the parts and the default sheet of the one before. The layout needs no such reset here,
        // as build reads the same text into it again.
        figure = Figure();
        EXPECT_EQ(build(c.rig, c.kind, c.motion), c.error) << c.motion;
    }
}

TEST_F(CreatureGeneratorTest, PartsHangFromTheirParentsAndMirroredPicturesTurnAboutTheirMirroredPivot)
{
    // Frame 0 shows the front view at the arm's own size; frame 1 shows the back view with the arm
    // at scale 2. The spark is a part of the template with no parent in the rig: its four copies
    // start at angle 0 and step by 90 degrees, 10 points from the middle.
    ASSERT_EQ(build(kRig, kKind,
                  R"({"frames": 2, "view": [[0, "front"], [1, "back"]],
                      "parts": [{"name": "spark", "cell": "effects:c", "copies": 4, "angle": [0, 90]}],
                      "channels": {"arm": {"scale": [[0, 1], [1, 2]]}, "spark": {"radius": 10}}})"),
        "");
    struct Expected {
        int frame;
        const char* part;
        double x;
        double y;
        double rotation;
        double scale;
        double originX;
        bool flipX;
    };
    const double armRotation = 30.0 * 3.14159265358979 / 180.0;
    // The y axis points down, so a clockwise turn has a positive sine: the hand hangs at (10.392,
    // 6) in frame 0, turned 30 - 45 = -15 degrees. In frame 1 the arm's scale of 2 stretches the
    // distance to 24 and passes on to the hand, although the arm is not drawn. A mirrored pivot is
    // the picture's width less the pivot: 8 - 4 = 4 for "b", and 8 - 2 = 6 for "a".
    const Expected cases[] = {
        {0, "arm", 0, 0, 30, 1, 2, false},
        {0, "hand", 12 * std::cos(armRotation), 12 * std::sin(armRotation), -15, 1, 4, true},
        // Seen from behind the hand shows picture "a", its pivot mirrored inside it.
        {1, "hand", 24 * std::cos(armRotation), 24 * std::sin(armRotation), -15, 2, 6, true},
    };
    const Poser poser(figure, layout);
    for (const Expected& c : cases) {
        // A copy: the frame is a temporary that ends with this statement.
        const PlacedPart part = placed(poser.frame(c.frame), c.part);
        EXPECT_NEAR(part.placement.position.x, c.x, 1e-6) << c.frame << " " << c.part;
        EXPECT_NEAR(part.placement.position.y, c.y, 1e-6) << c.frame << " " << c.part;
        EXPECT_NEAR(part.placement.rotation, c.rotation, 1e-6) << c.frame << " " << c.part;
        EXPECT_NEAR(part.placement.scaleX, c.scale, 1e-6) << c.frame << " " << c.part;
        EXPECT_NEAR(part.placement.scaleY, c.scale, 1e-6) << c.frame << " " << c.part;
        EXPECT_EQ(part.origin.x, c.originX) << c.frame << " " << c.part;
        EXPECT_EQ(part.flipX, c.flipX) << c.frame << " " << c.part;
    }
    // The copies stand on a circle, a quarter turn apart; the back view leaves the arm out.
    const std::vector<PlacedPart> front = poser.frame(0);
    // The view's parts come first and the template's after them: arm, hand and four sparks. The
    // copies are therefore entries 2 to 5, which the index 2 + copy below relies on.
    ASSERT_EQ(front.size(), 6u);
    const double circle[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_NEAR(front[static_cast<size_t>(2 + copy)].placement.position.x, circle[copy][0], 1e-6) << copy;
        EXPECT_NEAR(front[static_cast<size_t>(2 + copy)].placement.position.y, circle[copy][1], 1e-6) << copy;
    }
    EXPECT_EQ(poser.frame(1).size(), 5u);
    // The file lists the kind's sheet before the shared one, turns counter-clockwise and
    // measures pivots from the bottom of the picture.
    const picojson::value description = FabaDescription(figure, layout).describe({front});
    EXPECT_EQ(description.get("images").serialize(), R"(["sheet.png","shared.png"])");
    const picojson::value& arm = description.get("frames").get(0).get("parts").get(0);
    // The layout's pivot (2, 6) is measured from the top of a picture 8 points high, so from the
    // bottom it is 8 - 6 = 2.
    EXPECT_EQ(arm.get("origin").serialize(), "[2,2]");
    EXPECT_EQ(arm.get("rotation").serialize(), "-30");
}

// The layout of kLayout with an atlas of 40 x 20 points holding the kind sheet "sheet.png" at
// (24, 0) and the effects at (0, 12); the given text replaces the atlas's places.
std::string layoutWithAtlas(const char* places = R"({"sheet.png": [24, 0], "shared.png": [0, 12]})")
{
    // Dropping the last character takes off the brace that closes the layout's object, so the
    // atlas can be added as one more member. The two braces at the end then close the atlas and
    // the object.
    std::string layout = kLayout;
    layout.pop_back();
    return layout + R"(, "atlas": {"image": "atlas.png", "size": [40, 20], "places": )" + places + "}}";
}

TEST_F(CreatureGeneratorTest, AnimationsListTheAtlasOnceWithTheirRectanglesMovedToWhereTheSheetsLie)
{
    std::string error;
    // The steps of build are done by hand here, because build reads the plain layout, which has no
    // atlas.
    ASSERT_TRUE(layout.read(json(layoutWithAtlas()), &error)) << error;
    FigureReader reader(layout, &error);
    ASSERT_TRUE(reader.readRig(json(kRig), &figure) && reader.readKind(json(kKind), &figure) &&
                reader.readTemplate(json(R"({"frames": 1, "parts": [{"name": "spark", "cell": "effects:c"}]})"), &figure) &&
                reader.check(figure))
        << error;
    const picojson::value description = FabaDescription(figure, layout).describe({Poser(figure, layout).frame(0)});
    EXPECT_EQ(description.get("images").serialize(), R"(["atlas.png"])");
    std::map<std::string, std::string> rects;
    const picojson::value& records = description.get("frames").get(0).get("parts");
    for (size_t index = 0; index < records.get<picojson::array>().size(); ++index) {
        const picojson::value& record = records.get(index);
        // A record of a frame names its part by index into the description's list of parts, so the
        // name has to be looked up there. Collecting the rectangles by name keeps the checks below
        // free of the drawing order.
        const size_t part = static_cast<size_t>(record.get("part").get<double>());
        const picojson::value& entry = description.get("parts").get(part);
        EXPECT_EQ(entry.get("image").serialize(), "0") << entry.get("name").serialize();
        rects[entry.get("name").get<std::string>()] = record.get("rect").serialize();
    }
    // "a" lies at (0, 0) and "b" at (8, 0) of the kind sheet, "c" at (0, 0) of the effects.
    EXPECT_EQ(rects["arm"], "[24,0,8,8]");
    // The place of the sheet is added to the cell's corner, 24 + 8 = 32; the size stays as it was.
    EXPECT_EQ(rects["hand"], "[32,0,8,8]");
    EXPECT_EQ(rects["spark"], "[0,12,4,4]");

    // A kind the atlas does not hold keeps its own sheet, listed before the atlas.
    figure.kindImage = "other.png";
    // The list of images is filled even when no frame is given, so an empty list of frames is
    // enough here.
    EXPECT_EQ(FabaDescription(figure, layout).describe({}).get("images").serialize(), R"(["other.png","atlas.png"])");
}

TEST_F(CreatureGeneratorTest, AtlasCopiesEverySheetWholeToItsPlaceAndRefusesSheetsThatDoNotFit)
{
    // Each sheet is one flat colour, the kind sheet 16 x 8 points and the effects 4 x 4.
    const auto solid = [](int width, int height, uint8_t red) {
        gxtool::RgbaImage image(width, height);
        // A pixel is four bytes with red first and alpha last. Full alpha lets the probes tell a
        // copied sheet from the empty atlas around it, which must stay at alpha 0.
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = red;
            image.pixels[i + 3] = 255;
        }
        return image;
    };
    // Stands in for reading files. A false return for an unknown name is what leads to the "cannot
    // be read" refusal below.
    const PictureReader read = [&solid](const std::string& picture, gxtool::RgbaImage* out) {
        if (picture == "sheet.png") {
            *out = solid(32, 16, 200);
        } else if (picture == "shared.png") {
            *out = solid(8, 8, 100);
        } else {
            return false;
        }
        return true;
    };
    std::string error;
    ASSERT_TRUE(layout.read(json(layoutWithAtlas()), &error)) << error;
    gxtool::RgbaImage atlas;
    // Places and sizes of the layout are in points, pictures in pixels. At zoom 2 the 40 x 20
    // atlas becomes 80 x 40 pixels, and the 32 x 16 pixels of the kind sheet cover 16 x 8 points.
    ASSERT_TRUE(paintAtlas(layout, 2.0, read, &atlas, &error)) << error;
    ASSERT_EQ(atlas.width, 80);
    ASSERT_EQ(atlas.height, 40);
    struct Probe {
        int x;
        int y;
        uint8_t red;
        uint8_t alpha;
    };
    // The probes sit on both sides of the borders. The kind sheet starts at 24 * 2 = 48 and ends
    // at pixel (79, 15), so (47, 0) and (48, 16) must be clear; the effects fill (0, 24) to (7,
    // 31).
    const Probe probes[] = {{48, 0, 200, 255}, {79, 15, 200, 255}, {47, 0, 0, 0}, {48, 16, 0, 0}, {0, 24, 100, 255},
        {7, 31, 100, 255}, {8, 24, 0, 0}, {0, 23, 0, 0}, {79, 39, 0, 0}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(atlas.at(probe.x, probe.y)[0], probe.red) << probe.x << ", " << probe.y;
        EXPECT_EQ(atlas.at(probe.x, probe.y)[3], probe.alpha) << probe.x << ", " << probe.y;
    }

    struct Refusal {
        const char* places;
        double zoom;
        const char* error;
    };
    // The numbers in turn: 30 + 16 = 46 passes the width of 40; the effects at (12, 4) overlap the
    // kind sheet, which reaches to (16, 8); a place of 1 point is 1.5 pixels at zoom 1.5, though
    // the atlas itself is a whole 60 x 30; and at 0.33 the atlas would be 13.2 pixels wide.
    const Refusal refusals[] = {
        {R"({"sheet.png": [30, 0]})", 2.0, "sheet.png: reaches out of the atlas"},
        {R"({"sheet.png": [0, 0], "shared.png": [12, 4]})", 2.0, "sheet.png: covers another picture of the atlas"},
        {R"({"missing.png": [0, 0]})", 2.0, "missing.png: cannot be read"},
        {R"({"shared.png": [1, 1]})", 1.5, "shared.png: its place is not a whole pixel at this zoom"},
        {R"({"shared.png": [0, 0]})", 0.33, "the atlas is not a whole number of pixels at this zoom"},
    };
    for (const Refusal& refusal : refusals) {
        // Reading must succeed for all of these: the layout does not know how large the pictures
        // are, so such faults only show when the atlas is painted.
        ASSERT_TRUE(layout.read(json(layoutWithAtlas(refusal.places)), &error)) << error;
        EXPECT_FALSE(paintAtlas(layout, refusal.zoom, read, &atlas, &error)) << refusal.places;
        EXPECT_EQ(error, refusal.error) << refusal.places;
    }
    // A place outside the atlas is refused when the layout is read.
    EXPECT_FALSE(layout.read(json(layoutWithAtlas(R"({"sheet.png": [40, 0]})")), &error));
    EXPECT_EQ(error, "atlas, places, sheet.png: a place inside the atlas is expected");
}

TEST_F(CreatureGeneratorTest, ThePlayerDrawsAnAnimationAsTheStillPainterPaintsIt)
{
    // Two pictures, each in four differently coloured quarters, so that any turn or mirror shows.
    const Pixel quarters[2][4] = {{kRed, kGreen, kBlue, {255, 255, 0, 255}}, {{255, 255, 255, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}}};
    PngSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The first index picks the picture, the second its quarter, row by row. Pixel (13, 5)
            // is in picture 1, at 1 * 2 + 5 / 4 = 3, its lower right quarter.
            const Pixel& colour = quarters[x / 8][(y / 4) * 2 + (x % 8) / 4];
            spec.samples.insert(spec.samples.end(), colour.begin(), colour.end());
        }
    }
    const Bytes png = encodePng(spec);
    const std::string sheetPath = root.write("sheet.png", std::string(png.begin(), png.end()));
    ASSERT_EQ(build(kRig, kKind, R"({"frames": 1, "channels": {"arm": {"scale": 4, "rotation": 10}}})"), "");
    const std::vector<PlacedPart> frame = Poser(figure, layout).frame(0);
    fabagen::Animation animation;
    std::string error;
    ASSERT_TRUE(fabagen::readAnimationJson(FabaDescription(figure, layout).describe({frame}).serialize(), &animation, &error)) << error;
    animation.images = {"sheet.png"};
    writeAnimation("posed.faba", animation);

    GxScene* scene = runNewScene();
    FAPlayer* player = FAPlayer::createWithFile("posed.faba", nullptr);
    ASSERT_NE(player, nullptr);
    const GxPoint at(120, 300);
    player->setPosition(at);
    scene->addChild(player);
    nextFrame();

    RgbaImage sheet;
    ASSERT_TRUE(gxtool::readRgbaPng(sheetPath, &sheet.width, &sheet.height, &sheet.pixels, "test"));
    // The player's y counts from the bottom and the painter's from the top, so the position is
    // turned over. It is a distance, hence the height less y; the pixel rows read further down are
    // indices, and there one more is taken off, so that row 0 meets the last row.
    StillPainter painter(kTestSurfaceWidth, kTestSurfaceHeight, {at.x, kTestSurfaceHeight - at.y}, 1.0);
    for (const PlacedPart& part : frame) {
        painter.paint(part, sheet, nullptr);
    }
    const RgbaImage painted = painter.result();
    // Compare the insides of the painted areas and the clear ground around them, away from edges.
    auto paintedAt = [&painted](int x, int y) {
        const uint8_t* pixel = &painted.pixels[static_cast<size_t>((y * painted.width + x) * 4)];
        return Pixel{pixel[0], pixel[1], pixel[2], pixel[3]};
    };
    // The counts guard against an empty success: if neither side drew anything, all the pixels
    // would agree.
    int compared = 0;
    int covered = 0;
    for (int y = 2; y < painted.height - 2; ++y) {
        // The margin of 2 keeps the 5 x 5 window around the pixel inside the picture.
        for (int x = 2; x < painted.width - 2; ++x) {
            const Pixel centre = paintedAt(x, y);
            // A pixel counts only when its whole window has one colour. Along edges and between
            // quarters the two ways of drawing may blend differently without either being wrong.
            bool even = true;
            for (int dy = -2; dy <= 2 && even; ++dy) {
                for (int dx = -2; dx <= 2 && even; ++dx) {
                    even = paintedAt(x + dx, y + dy) == centre;
                }
            }
            if (!even) {
                continue;
            }
            const Pixel drawn = surfacePixel(x, kTestSurfaceHeight - 1 - y);
            // Where nothing was painted the surface must be black, whatever colour values the
            // painter left under an alpha of 0.
            const Pixel expected = centre[3] == 0 ? Pixel{0, 0, 0, 0} : centre;
            // Alpha is left out of the comparison. The tolerance of 8 in 255 allows for rounding
            // but not for a wrong quarter, since those colours differ by far more.
            for (int channel = 0; channel < 3; ++channel) {
                ASSERT_NEAR(drawn[static_cast<size_t>(channel)], expected[static_cast<size_t>(channel)], 8)
                    << "at " << x << ", " << y;
            }
            ++compared;
            covered += centre[3] == 0 ? 0 : 1;
        }
    }
    // The pictures, four times their size, leave hundreds of even pixels inside their quarters.
    EXPECT_GT(covered, 300);
    EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace gx::test
