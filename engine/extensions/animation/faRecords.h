// The two variable-length records of a ".faba" frame, decoded in place from the file's bytes:
// part records (where one part of the animation is drawn in the frame) and user-data records
// (values the animation hands to the game when a player steps onto the frame). The file check of
// FAData and the player's layout decode through the same functions, so what the check accepted is
// exactly what the player reads.
#pragma once

#include <cstdint>

#include "engine/core/base/GxByteReader.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/gxColor.h"

namespace gx::extension {

// Part record flags without a field.
constexpr uint32_t kFAPartFlipX = 1u << 0;
constexpr uint32_t kFAPartFlipY = 1u << 1;
// The corners a part record can move, in the order of their flag bits (10 to 13).
enum FACorner { kFACornerTopLeft, kFACornerTopRight, kFACornerBottomLeft, kFACornerBottomRight, kFACornerCount };

struct FAPartRecord {
    uint32_t flags = 0;
    uint16_t partIndex = 0;
    // The rectangle cut out of the part's image, in points.
    GxRect source;
    // In points, y measured downwards as stored.
    GxPoint position;
    // Inside the rectangle, in points; its centre when the record has none.
    GxPoint origin;
    // Degrees counter-clockwise.
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    uint8_t opacity = 255;
    // Bit i set: corner i moves by (cornerDX[i], cornerDY[i]) whole units, y measured downwards.
    uint8_t cornerMask = 0;
    int16_t cornerDX[kFACornerCount] = {};
    int16_t cornerDY[kFACornerCount] = {};
    bool hasColor = false;
    uint16_t blendType = 0;
    // The last colour entry of the record.
    gxColor3B color = {255, 255, 255};
};

// User-data flags: which values a record holds.
constexpr int kFAUserDataInteger = 1 << 0;
constexpr int kFAUserDataRect = 1 << 1;
constexpr int kFAUserDataPoint = 1 << 2;
constexpr int kFAUserDataString = 1 << 3;

// What a player hands its listener for one user-data record; absent values are zero or null.
struct FAFrameUserData {
    int flags = 0;
    int32_t integer = 0;
    struct {
        int32_t x, y, width, height;
    } rect = {};
    struct {
        int32_t x, y;
    } point = {};
    // NUL-terminated, inside the animation's bytes.
    const char* string = nullptr;
};

// Each reads one record at the reader's position and leaves the reader after it. False when the
// record does not fit in the bytes (or its string lacks its NUL); the reader is failed then and
// the output partly filled.
bool readPartRecord(GxByteReader& reader, FAPartRecord* record);
bool readUserDataRecord(GxByteReader& reader, FAFrameUserData* userData, uint16_t* partIndex);

}  // namespace gx::extension
