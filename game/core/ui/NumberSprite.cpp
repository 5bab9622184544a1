/*
 * Draws an integer as a row of sprites, each showing one cell of the digit strip's texture.
 * Positions count from the right: index 0 is the ones digit, and a higher index stands further
 * left. setNumber splits the value into digits and makes or reuses a sprite for each, while
 * layoutDigits sets the anchors and places of the sprites that exist. The unit's width shifts the
 * digits, so set the unit before the first number, or call layoutDigits after changing it.
 */
#include "game/core/ui/NumberSprite.h"

#include <cstdlib>

#include "engine/core/base/GxLog.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTexture2D.h"

using gx::GxPoint;
using gx::GxRect;
using gx::GxSize;
using gx::GxSprite;

namespace {

constexpr int kStripColumns = 5;
constexpr int kStripRows = 2;
constexpr int kDecimalBase = 10;
const GxPoint kRightEdgeAnchor(1.0f, 0.5f);
const GxPoint kCentreAnchor(0.5f, 0.5f);

// The number of decimal digits of a magnitude; 0 has one.
int decimalDigits(int64_t magnitude)
{
    // Each division by ten drops one digit: 4207 goes to 420, 42 and 4, which makes four digits.
    int digits = 1;
    while (magnitude >= kDecimalBase) {
        magnitude /= kDecimalBase;
        ++digits;
    }
    return digits;
}

// The magnitude of a value; 64 bits, so that the most negative int has one too.
int64_t magnitudeOf(int value)
{
    return std::llabs(static_cast<int64_t>(value));
}

}  // namespace

NumberSprite::~NumberSprite() = default;

NumberSprite* NumberSprite::create()
{
    auto* sprite = new NumberSprite();
    return gx::gxFinishCreate(sprite, sprite->init());
}

bool NumberSprite::init()
{
    return initWithDigitImage(kDefaultDigitImage);
}

bool NumberSprite::initWithDigitImage(const std::string& image)
{
    if (!GxNode::init()) {
        return false;
    }
    gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithFile(image.c_str(), kBatchCapacity);
    if (batch == nullptr) {
        gx::engineLog("number sprite: the digit strip %s cannot be read", image.c_str());
        return false;
    }
    // Set only once the strip has loaded: after a failed first init m_digitBatch is still null,
    // and setNumber and layoutDigits return early on that.
    m_digitImage = image;
    m_digitBatch = batch;
    addChild(batch);
    m_unitWidth = 0;
    m_value = 0;
    m_centred = false;
    return true;
}

GxSprite* NumberSprite::makeEdgePicture(const std::string& image)
{
    GxSprite* picture = GxSprite::createWithFile(image.c_str());
    if (picture == nullptr) {
        gx::engineLog("number sprite: the picture %s cannot be read", image.c_str());
        return nullptr;
    }
    picture->setAnchorPoint(kRightEdgeAnchor);
    picture->setPosition(GxPoint(0.0f, 0.0f));
    addChild(picture);
    return picture;
}

void NumberSprite::setUnitImage(const std::string& image)
{
    if (m_unitSprite) {
        m_unitSprite->removeFromParent();
        m_unitSprite = nullptr;
    }
    // Back to 0 before the new picture is loaded, so that if it cannot be read the digits are laid
    // out as if there were no unit.
    m_unitWidth = 0;
    GxSprite* unit = makeEdgePicture(image);
    if (unit == nullptr) {
        return;
    }
    m_unitSprite = unit;
    m_unitWidth = static_cast<int>(unit->getContentSize().width);
}

void NumberSprite::setMinusImage(const std::string& image)
{
    if (m_minusSprite) {
        m_minusSprite->removeFromParent();
        m_minusSprite = nullptr;
    }
    GxSprite* minus = makeEdgePicture(image);
    if (minus == nullptr) {
        return;
    }
    m_minusSprite = minus;
    // Only setNumber shows the minus, so one set while a negative number is on show appears with
    // the next setNumber.
    minus->setVisible(false);
}

GxSize NumberSprite::cellSize() const
{
    // Callers check m_digitBatch first, as it must not be null here. A strip of 100 x 40 gives
    // cells of 20 x 20.
    const GxSize strip = m_digitBatch->getTexture()->getContentSize();
    return GxSize(strip.width / kStripColumns, strip.height / kStripRows);
}

float NumberSprite::rightAlignedX(size_t index, float cellWidth) const
{
    // With cells 20 wide and a unit of 12, the right edges of indexes 0, 1 and 2 are at -12, -32
    // and -52.
    return -cellWidth * static_cast<float>(index) - static_cast<float>(m_unitWidth);
}

float NumberSprite::digitX(size_t index, float cellWidth, int digitCount) const
{
    const float right = rightAlignedX(index, cellWidth);
    if (!m_centred) {
        return right;
    }
    // Shifts the row right by half its total width, then back by half a cell because centred
    // digits are placed by their centre. Three digits of width 20 without a unit stand at 20, 0
    // and -20.
    const float total = cellWidth * static_cast<float>(digitCount) + static_cast<float>(m_unitWidth);
    return total / 2.0f + right - cellWidth / 2.0f;
}

GxSprite* NumberSprite::digitSprite(size_t index, float cellWidth)
{
    // setNumber asks for the indexes in rising order from 0, so a new sprite appended to the
    // vector lands at its own index.
    if (index < m_digitSprites.size()) {
        return m_digitSprites[index].get();
    }
    GxSprite* digit = GxSprite::createWithTexture(m_digitBatch->getTexture());
    if (digit == nullptr) {
        return nullptr;
    }
    digit->setAnchorPoint(kRightEdgeAnchor);
    // The right-aligned place is used even in centred mode; setNumber then corrects it through
    // layoutDigits.
    digit->setPosition(GxPoint(rightAlignedX(index, cellWidth), 0.0f));
    m_digitSprites.emplace_back(digit);
    addChild(digit);
    return digit;
}

void NumberSprite::setNumber(int value)
{
    if (!m_digitBatch) {
        return;
    }
    m_value = value;
    // Hiding all sprites first clears what a longer number left: going from 1234 to 56 keeps
    // indexes 2 and 3 hidden.
    for (const gx::RetainRef<GxSprite>& digit : m_digitSprites) {
        digit->setVisible(false);
    }
    const GxSize cell = cellSize();
    int64_t rest = magnitudeOf(value);
    const int digitCount = decimalDigits(rest);
    for (int index = 0; index < digitCount; ++index) {
        const int64_t digit = rest % kDecimalBase;
        rest /= kDecimalBase;
        GxSprite* sprite = digitSprite(static_cast<size_t>(index), cell.width);
        if (sprite == nullptr) {
            return;
        }
        sprite->setVisible(true);
        // The remainder picks the column and the quotient the row: 7 gives column 2 of row 1,
        // counted from 0.
        sprite->setTextureRect(GxRect(cell.width * static_cast<float>(digit % kStripColumns),
            cell.height * static_cast<float>(digit / kStripColumns), cell.width, cell.height));
    }
    // Centred places depend on the digit count, so each new number needs a new layout;
    // right-aligned ones do not change with it.
    if (m_centred) {
        layoutDigits(true);
    }
    if (!m_minusSprite) {
        return;
    }
    if (value >= 0) {
        m_minusSprite->setVisible(false);
        return;
    }
    // The minus ends where the leftmost digit begins: three digits of 20 and a unit of 12 put it
    // at -72. Centred, it stands half a cell further out: without a unit, at -40 for digits that
    // begin at -30.
    const float digitsWidth = cell.width * static_cast<float>(digitCount) + static_cast<float>(m_unitWidth);
    const float x = m_centred ? -digitsWidth / 2.0f - cell.width / 2.0f : -digitsWidth;
    m_minusSprite->setPosition(GxPoint(x, 0.0f));
    m_minusSprite->setVisible(true);
}

void NumberSprite::layoutDigits(bool centred)
{
    m_centred = centred;
    if (!m_digitBatch) {
        return;
    }
    const float cellWidth = cellSize().width;
    // Counted from the value and not from the sprites, since the vector may also hold hidden ones
    // from a longer number.
    const int digitCount = decimalDigits(magnitudeOf(m_value));
    // Right-aligned digits keep their right edge at their place, as setNumber makes them;
    // centred ones stand on their centre.
    const GxPoint& anchor = centred ? kCentreAnchor : kRightEdgeAnchor;
    for (size_t index = 0; index < m_digitSprites.size(); ++index) {
        GxSprite* digit = m_digitSprites[index].get();
        digit->setAnchorPoint(anchor);
        digit->setPosition(GxPoint(digitX(index, cellWidth, digitCount), 0.0f));
    }
}
