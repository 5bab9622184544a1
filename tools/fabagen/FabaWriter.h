// The ".faba" frame-animation writer: turns a readable description of an animation (images,
// named parts, frames of part records and user data) into the file the engine's frame-animation
// player reads. gx-fabagen uses it to build the game's animations from JSON descriptions, and the
// engine's tests and fuzz target build their animations with it, so no animation is ever kept as
// an opaque blob. Lengths, positions and origins are given in points and stored in quarter
// points; values the format cannot hold are refused with a message. Values the format can hold
// but the player refuses (a part index past the parts, an image index without an image) are
// written as given, so tests can describe damaged animations too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fabagen {

struct Pair {
    float x = 0.0f;
    float y = 0.0f;
};

// One part drawn in one frame; absent optional fields take the player's defaults.
struct PartRecord {
    int part = 0;
    // The rectangle cut out of the part's image, in points.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // In points, y measured downwards.
    Pair position;
    // Inside the rectangle; the centre when absent.
    std::optional<Pair> origin;
    // Degrees counter-clockwise.
    std::optional<float> rotation;
    std::optional<Pair> scale;
    std::optional<int> opacity;
    bool flipX = false;
    bool flipY = false;
    // Top-left, top-right, bottom-left, bottom-right: (dx, dy) in whole points, y downwards.
    std::array<std::optional<std::array<int, 2>>, 4> corners;
    // Up to five colour entries (red, green, blue); the last one is the part's colour. The blend
    // type is written only with colours.
    int blendType = 0;
    std::vector<std::array<int, 3>> colors;
};

struct UserData {
    int part = 0;
    std::optional<int32_t> integer;
    // x, y, width, height.
    std::optional<std::array<int32_t, 4>> rect;
    std::optional<std::array<int32_t, 2>> point;
    std::optional<std::string> string;
};

struct Frame {
    std::vector<PartRecord> parts;
    std::vector<UserData> userData;
};

struct Part {
    std::string name;
    // Index into the images; any value (-1 for none).
    int image = 0;
};

struct Animation {
    // The part sprites draw with the blend program.
    bool blendProgram = false;
    int framesPerSecond = 30;
    std::vector<std::string> images;
    std::vector<Part> parts;
    std::vector<Frame> frames;
};

// The file's bytes. The last byte is the NUL of the last name, so every shorter prefix lacks
// something the player checks. False, with a message, for a value the format cannot hold.
bool writeFaba(const Animation& animation, std::vector<uint8_t>* bytes, std::string* error);

// The description in JSON (see gx-fabagen's usage for the keys). False, with a message, for
// text that is not such a description.
bool readAnimationJson(const std::string& text, Animation* animation, std::string* error);

}  // namespace fabagen
