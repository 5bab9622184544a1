// A movie description: the readable source gx-moviegen draws a short movie from. MovieReader
// fills it from a JSON file in assets/movie/; MovieScene turns it into a scene of sprites whose
// actions the engine runs frame by frame. Positions are in points of the design area, y upwards,
// rotations in degrees clockwise, times in seconds.
#pragma once

#include <string>
#include <vector>

namespace moviegen {

enum class StepKind { kWait, kMoveTo, kMoveBy, kRotateBy, kScaleTo, kFadeTo, kShow, kHide, kTogether };

enum class Ease { kNone, kIn, kOut, kInOut, kBounceOut, kBackOut, kElasticOut };

// One step of a sprite's timeline: an action of the engine, or several timelines run together.
struct Step {
    StepKind kind = StepKind::kWait;
    double time = 0.0;
    double x = 0.0;  // target or offset; a scale's x
    double y = 0.0;
    double angle = 0.0;
    double opacity = 255.0;
    Ease ease = Ease::kNone;
    std::vector<std::vector<Step>> together;
};

// Copies of a sprite around its position: the k-th is turned by k x `turn` degrees, and so are
// the offsets of its moves, so one timeline makes a ring (a burst of stars).
struct Copies {
    int count = 1;
    double turn = 0.0;
};

struct SpriteDescription {
    std::string name;
    std::string picture;  // a PNG of that name in the pictures folder
    double x = 0.0;
    double y = 0.0;
    double anchorX = 0.5;
    double anchorY = 0.5;
    double rotation = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double opacity = 255.0;
    bool visible = true;
    int z = 0;
    Copies copies;
    std::vector<Step> steps;
};

struct MovieDescription {
    std::string about;
    double width = 320.0;  // the design area in points
    double height = 480.0;
    int scale = 2;         // pixels per point
    int framesPerSecond = 30;
    double seconds = 0.0;
    unsigned char background[3] = {255, 255, 255};
    // A sound recipe beside the description, synthesised as the movie's sound track; empty: none.
    std::string sound;
    std::vector<SpriteDescription> sprites;

    int frameCount() const { return static_cast<int>(seconds * framesPerSecond + 0.5); }
    int pixelWidth() const { return static_cast<int>(width) * scale; }
    int pixelHeight() const { return static_cast<int>(height) * scale; }
};

}  // namespace moviegen
