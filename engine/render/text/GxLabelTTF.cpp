/*
 * Keeps a label's text and layout as plain fields and turns them into a sprite picture whenever
 * one changes. Setters compare, check and store, then reach updateTexture, directly from setString
 * or through layoutChanged. There makeTextFormat gathers the fields into one record in pixels, a
 * new texture renders it, and the sprite takes that texture and a rectangle of its size in points.
 * Fields must therefore be stored before the call that renders.
 */
#include "engine/render/text/GxLabelTTF.h"

#include <algorithm>
#include <string_view>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx {

namespace {

// Above any size the font engine accepts, so it refuses (and logs) the size itself; keeps the
// conversion to int defined for any scale factor.
constexpr float kPixelSizeCeiling = 1.0e6f;

// The negated comparison also catches NaN, which fails every ordering test. Fractions are cut, not
// rounded: 12.5 points at a scale of 1.5 is 18.75 and gives 18.
int wholePixels(float size)
{
    if (!(size > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::min(size, kPixelSizeCeiling));
}

// Building a string_view from a null pointer is undefined, so null becomes an empty view here. The
// view only borrows the caller's bytes and must be copied to be kept.
std::string_view textOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

// ---- creation ----

GxLabelTTF* GxLabelTTF::create()
{
    auto* label = new GxLabelTTF();
    return gxFinishCreate(label, label->init());
}

GxLabelTTF* GxLabelTTF::createWithFont(const char* text, const char* fontName, float fontSize)
{
    return createWithDimensionsAndAlignment(text, fontName, fontSize, kSizeZero, kTextHAlignCenter, kTextVAlignTop);
}

GxLabelTTF* GxLabelTTF::createWithDimensions(const char* text, const char* fontName, float fontSize,
    const GxSize& dimensions, TextHAlign horizontal)
{
    return createWithDimensionsAndAlignment(text, fontName, fontSize, dimensions, horizontal, kTextVAlignTop);
}

GxLabelTTF* GxLabelTTF::createWithDimensionsAndAlignment(const char* text, const char* fontName, float fontSize,
    const GxSize& dimensions, TextHAlign horizontal, TextVAlign vertical)
{
    auto* label = new GxLabelTTF();
    return gxFinishCreate(label, label->initWithText(text, fontName, fontSize, dimensions, horizontal, vertical));
}

bool GxLabelTTF::init()
{
    return initWithText("", kDefaultFontName, kDefaultFontSize, kSizeZero, kTextHAlignLeft, kTextVAlignTop);
}

bool GxLabelTTF::initWithText(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
    TextHAlign horizontal, TextVAlign vertical)
{
    // The cheap checks run first, so a refused text or size returns before the sprite is set up.
    if (!checkLength(textOf(text).size()) || !checkFontSize(fontSize) || !GxSprite::init()) {
        return false;
    }
    // These fields must be set before setString below, which renders at once with whatever they
    // hold.
    m_dimensions = dimensions;
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
    m_fontName.assign(textOf(fontName));
    m_fontSize = fontSize;
    // On a new label an empty text equals the stored one, so nothing renders and the sprite stays
    // as its init left it.
    setString(text);
    return true;
}

bool GxLabelTTF::checkLength(size_t length)
{
    // Bytes count, not characters: with three-byte UTF-8 characters, 5461 fit (16383 bytes) and
    // one more is refused.
    if (length > kMaxLength) {
        engineLog("system-font label: refused a text of %zu bytes; at most %zu fit", length, kMaxLength);
        return false;
    }
    return true;
}

bool GxLabelTTF::checkFontSize(float size)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. Both ends, 0 included, are accepted.
    if (!(size >= 0.0f && size <= kMaxFontSize)) {
        engineLog("system-font label: refused the font size %g; sizes run from 0 to %g points",
            static_cast<double>(size), static_cast<double>(kMaxFontSize));
        return false;
    }
    return true;
}

// ---- text and layout ----

void GxLabelTTF::setString(const char* text)
{
    const std::string_view newText = textOf(text);
    if (newText == m_text || !checkLength(newText.size())) {
        return;
    }
    // The text is stored before rendering and stays stored if the renderer refuses it, so a later
    // layout change tries it again.
    m_text.assign(newText);
    updateTexture();
}

void GxLabelTTF::layoutChanged()
{
    if (!m_text.empty()) {
        updateTexture();
    }
}

void GxLabelTTF::setHorizontalAlignment(TextHAlign alignment)
{
    if (alignment == m_horizontalAlignment) {
        return;
    }
    m_horizontalAlignment = alignment;
    layoutChanged();
}

void GxLabelTTF::setVerticalAlignment(TextVAlign alignment)
{
    if (alignment == m_verticalAlignment) {
        return;
    }
    m_verticalAlignment = alignment;
    layoutChanged();
}

void GxLabelTTF::setDimensions(const GxSize& dimensions)
{
    if (dimensions.width == m_dimensions.width && dimensions.height == m_dimensions.height) {
        return;
    }
    m_dimensions = dimensions;
    layoutChanged();
}

void GxLabelTTF::setFontSize(float size)
{
    // NaN equals nothing, so it passes the first test and is refused by checkFontSize; the old
    // size then stays.
    if (size == m_fontSize || !checkFontSize(size)) {
        return;
    }
    m_fontSize = size;
    layoutChanged();
}

void GxLabelTTF::setFontName(const char* name)
{
    const std::string_view newName = textOf(name);
    if (newName == m_fontName) {
        return;
    }
    m_fontName = newName;
    layoutChanged();
}

// ---- rendering ----

GxTextFormat GxLabelTTF::makeTextFormat(bool scaled) const
{
    // One factor scales the font, box, stroke width and shadow offset together, keeping their
    // proportions. At a factor of 2, a 24-point font in a 100 x 0 box becomes 48 pixels in 200 x
    // 0, and the 0 still means "measure the text".
    const float scale = scaled ? GxDirector::getInstance()->getContentScaleFactor() : 1.0f;
    GxTextFormat format;
    format.fontSize = wholePixels(m_fontSize * scale);
    format.fontName = m_fontName;
    format.horizontalAlignment = m_horizontalAlignment;
    format.verticalAlignment = m_verticalAlignment;
    format.dimensions = GxSize(m_dimensions.width * scale, m_dimensions.height * scale);
    format.strokeEnabled = m_strokeEnabled;
    if (m_strokeEnabled) {
        format.strokeColor = m_strokeColor;
        format.strokeSize = m_strokeSize * scale;
    }
    format.shadowEnabled = m_shadowEnabled;
    if (m_shadowEnabled) {
        format.shadowBlur = m_shadowBlur;
        format.shadowOpacity = m_shadowOpacity;
        format.shadowOffset = GxSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
    }
    format.fillColor = m_fillColor;
    return format;
}

bool GxLabelTTF::updateTexture()
{
    GxTexture2D* texture = nullptr;
    if (!m_text.empty()) {
        texture = new GxTexture2D();
        // A failed render drops the only reference and falls into the branch for an empty text, so
        // the previous picture does not linger.
        if (!texture->initWithText(m_text.c_str(), makeTextFormat(true))) {
            texture->release();
            texture = nullptr;
        }
    }
    if (texture == nullptr) {
        // Nothing to show: the sprite's white texture under an empty rectangle, as after init.
        setTexture(nullptr);
        setTextureRect(kRectZero);
        return true;
    }
    setTexture(texture);
    // Gives up the reference from new; the sprite's own reference keeps the texture alive for the
    // size read below.
    texture->release();
    // The size comes back in points, undoing the scaling of makeTextFormat: 200 rendered pixels at
    // a factor of 2 make a rectangle 100 points wide.
    const GxSize size = texture->getContentSize();
    setTextureRect(GxRect(0.0f, 0.0f, size.width, size.height));
    return true;
}

}  // namespace gx
