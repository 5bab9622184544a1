// NumberSprite draws an integer with digit pictures cut from one image, the digit strip (5 x 2
// equal cells: 0-4 above, 5-9 below), optionally followed by a unit picture and preceded by a
// minus picture. The garden shows the player's gold with one (right-aligned, with unit and minus)
// and the counter of a shipping run with another (centred). Digit sprites are made as more digits
// are needed and never removed: a shorter number hides the surplus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/GxNode.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "game/core/services/RetainRef.h"

class NumberSprite : public gx::GxNode {
public:
    static constexpr const char* kDefaultDigitImage = "numberfont-point.png";
    static constexpr uint32_t kBatchCapacity = 29;

    NumberSprite() = default;
    ~NumberSprite() override;
    // Autoreleased, with the default digit strip; null when it cannot be read.
    static NumberSprite* create();

    // With the default digit strip.
    bool init() override;
    // False (with one log line) when the strip cannot be read.
    bool initWithDigitImage(const std::string& image);

    // Sets or replaces the picture right of the digits; the digits end where it begins.
    virtual void setUnitImage(const std::string& image);
    // Sets or replaces the picture left of the digits of a negative value; hidden until one.
    void setMinusImage(const std::string& image);

    void setNumber(int value);
    int getNumber() const { return m_value; }
    // Centred on the node's origin, or right-aligned at it (the unit's right edge at x = 0).
    void layoutDigits(bool centred);

private:
    // The width and height of one cell of the digit strip, in points.
    gx::GxSize cellSize() const;
    // A picture from a file with its right edge at x = 0, vertically centred; null (with a log
    // line from the loader) when the file cannot be read.
    gx::GxSprite* makeEdgePicture(const std::string& image);
    // The sprite of digit position i, made when it does not exist yet.
    gx::GxSprite* digitSprite(size_t index, float cellWidth);
    // The right edge of digit position i when the digits end where the unit begins.
    float rightAlignedX(size_t index, float cellWidth) const;
    // Where digit position i stands in the current layout for `digitCount` digits.
    float digitX(size_t index, float cellWidth, int digitCount) const;

    gx::RetainRef<gx::GxSpriteBatchNode> m_digitBatch;
    std::vector<gx::RetainRef<gx::GxSprite>> m_digitSprites;
    gx::RetainRef<gx::GxSprite> m_unitSprite;
    gx::RetainRef<gx::GxSprite> m_minusSprite;
    int m_unitWidth = 0;
    int m_value = 0;
    std::string m_digitImage;
    bool m_centred = false;
};
