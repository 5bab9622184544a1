/*
 * Fills an image from a file, encoded bytes, raw pixels or drawn text. Each route checks its
 * input, builds a GxDecodedImage and passes it to adopt, which moves the pixels into the image. No
 * member is written before adopt accepts the result, so a failed call leaves the earlier contents
 * in place. Files go through initWithMemory, which picks the decoder by format. Text is measured
 * to size the bitmap, then wrapped again and drawn, so both passes must use the same font and
 * width limit.
 */
#include "engine/platform/image/GxImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxImageDecoders.h"
#include "engine/platform/image/GxTextLayout.h"
#include "engine/platform/image/GxTextRenderer.h"

namespace gx {

namespace {

constexpr int kBitsPerComponent = 8;
// The limit of a box side given as 0: no limit.
constexpr float kUnconstrained = 2147483648.0f;
// Shadow offsets, blur and stroke sizes beyond the largest bitmap side are refused before they
// are turned into whole pixels.
constexpr float kMaxTextEffect = 65535.0f;

// The finite test refuses NaN and infinities; the absolute value lets negative shadow offsets
// through within the same range.
bool isUsableEffect(float value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxTextEffect;
}

// "fonts/Title.ttf" names the font "Title".
std::string fontBaseName(const char* fontName)
{
    std::string name = fontName != nullptr ? fontName : "";
    // The directory goes first, so a dot in it cannot cut the name: "fonts.v2/Title" gives
    // "Title". Only the last extension is removed, so "Title.Bold.ttf" gives "Title.Bold".
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

// Where the text starts below the top of the box: by the vertical nibble when the box is taller.
int verticalStart(TextAlignCode alignment, float boxHeight, float textHeight)
{
    // A box height of 0, meaning no limit, also ends here because it is not taller than the text.
    // For a box of 100 and text of 40, the middle starts at 30 and the default case at 60.
    if (!(boxHeight > textHeight)) {
        return 0;
    }
    switch (alignment & kTextAlignVerticalMask) {
    case kTextAlignTop:
        return 0;
    case kTextAlignMiddle:
        return static_cast<int>((boxHeight - textHeight) * 0.5f);
    default:
        return static_cast<int>(boxHeight - textHeight);
    }
}

float widthLimit(float boxWidth)
{
    return boxWidth > 0.0f ? boxWidth : kUnconstrained;
}

}  // namespace

GxImage::~GxImage() = default;

bool GxImage::initWithFile(const char* path, GxImageFormat format)
{
    unsigned long size = 0;
    // The array is owned here and released with delete[] on every return; the decoders only borrow
    // it.
    std::unique_ptr<unsigned char[]> data(GxFileUtils::getInstance()->readWholeFile(path, "rb", &size));
    if (data == nullptr) {
        return false;
    }
    if (size == 0) {
        engineLog("image: refused %s: the file is empty", path);
        return false;
    }
    // The length is passed on as int32_t, so a larger size has to be refused before the cast.
    if (size > static_cast<unsigned long>(INT32_MAX)) {
        engineLog("image: refused %s of %lu bytes", path, size);
        return false;
    }
    // The width, height and component size are read only for raw data; the other formats take
    // their dimensions from the decoder.
    return initWithMemory(data.get(), static_cast<int32_t>(size), format, 0, 0, 8);
}

bool GxImage::initWithMemory(const void* bytes, int32_t length, GxImageFormat format, int width, int height,
    int bitsPerComponent)
{
    if (bytes == nullptr || length < 1) {
        engineLog("image refused: no data");
        return false;
    }
    if (format == kGxImageFormatWebP) {
        return initWithWebP(bytes, length);
    }
    if (format == kGxImageFormatRawData) {
        return initWithRawData(bytes, static_cast<size_t>(length), width, height, bitsPerComponent);
    }
    GxDecodedImage decoded;
    if (!decodePlatformImage(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length), decoded)) {
        return false;
    }
    return adopt(decoded);
}

bool GxImage::initWithWebP(const void* bytes, int32_t length)
{
    if (bytes == nullptr || length < 1) {
        engineLog("WebP image refused: no data");
        return false;
    }
    GxDecodedImage decoded;
    if (!decodeWebP(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length), decoded)) {
        return false;
    }
    return adopt(decoded);
}

bool GxImage::initWithRawData(const void* bytes, size_t length, int width, int height, int bitsPerComponent)
{
    if (bytes == nullptr) {
        engineLog("raw image refused: no data");
        return false;
    }
    // This has to come before the casts below, which rely on sides that are within range.
    if (!checkImageSize("raw", width, height)) {
        return false;
    }
    // Both sides are below 2^16, so the size cannot overflow.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * kImageBytesPerPixel;
    // Extra bytes are accepted and ignored; only too few are refused, as the copy below reads
    // exactly the computed size.
    if (length < size) {
        engineLog("raw image refused: %dx%d pixels need %zu bytes, %zu given", width, height, size, length);
        return false;
    }
    GxDecodedImage decoded;
    decoded.pixels = allocatePixels("raw", static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!decoded.pixels) {
        return false;
    }
    // The pixels are copied, so the caller keeps its buffer and may free it after the call.
    std::memcpy(decoded.pixels.get(), bytes, size);
    decoded.width = static_cast<uint32_t>(width);
    decoded.height = static_cast<uint32_t>(height);
    if (!adopt(decoded)) {
        return false;
    }
    // Must follow adopt, which sets the standard 8 bits; the caller's value is stored as given and
    // does not affect the size computed above.
    m_bitsPerComponent = bitsPerComponent;
    return true;
}

bool GxImage::initWithText(const char* text, int boxWidth, int boxHeight, TextAlignCode alignment,
    const char* fontName, int fontSize, float fillRed, float fillGreen, float fillBlue, bool shadow, float shadowOffsetX,
    float shadowOffsetY, float /*shadowOpacity*/, float shadowBlur, bool stroke, float strokeRed, float strokeGreen,
    float strokeBlue, float strokeSize)
{
    if (text == nullptr) {
        engineLog("text image refused: no text");
        return false;
    }
    if (!isUsableEffect(shadowOffsetX) || !isUsableEffect(shadowOffsetY) || !isUsableEffect(shadowBlur) ||
        !isUsableEffect(strokeSize)) {
        engineLog("text image refused: shadow or stroke sizes outside +-%g pixels", static_cast<double>(kMaxTextEffect));
        return false;
    }
    std::unique_ptr<GxFont> font = GxFont::create(fontBaseName(fontName), fontSize);
    if (!font) {
        return false;
    }
    const GxSize box(static_cast<float>(boxWidth), static_cast<float>(boxHeight));
    // Measuring comes before allocation because the bitmap grows with the text: a box width of 200
    // stays 200 for text 150 wide but becomes 260 for text 260 wide. A side given as 0 takes the
    // text's own size.
    const GxSize textSize = measureText(text, *font, box);
    const int startY = verticalStart(alignment, box.height, textSize.height);
    const float contentWidth = box.width > 0.0f && box.width > textSize.width ? box.width : textSize.width;
    const float contentHeight = box.height > 0.0f && box.height > textSize.height ? box.height : textSize.height;

    // A stroke of no width draws nothing and needs no margin.
    const bool stroking = stroke && strokeSize > 0.0f;
    // Rounded up so that a partly covered pixel has room: a stroke of 2.5 needs a margin of 3.
    const int strokeMargin = stroking ? static_cast<int>(std::ceil(strokeSize)) : 0;
    // The larger of stroke and shadow counts, not their sum. With a stroke margin of 3 and a
    // shadow offset of -4.7, the offset is cut to 4 whole pixels and the margin is max(3, 4) = 4.
    const int horizontalMargin = shadow ? std::max(strokeMargin, std::abs(static_cast<int>(shadowOffsetX))) : strokeMargin;
    const int verticalMargin = shadow ? std::max(strokeMargin, std::abs(static_cast<int>(shadowOffsetY))) : strokeMargin;
    // The sum is made in 64 bits so that a huge box cannot overflow before checkImageSize sees it.
    // The narrowing to uint32_t below depends on that check.
    const int64_t width = static_cast<int64_t>(contentWidth) + horizontalMargin;
    const int64_t height = static_cast<int64_t>(contentHeight) + verticalMargin;
    if (!checkImageSize("text", width, height)) {
        return false;
    }
    GxDecodedImage bitmap;
    bitmap.width = static_cast<uint32_t>(width);
    bitmap.height = static_cast<uint32_t>(height);
    bitmap.pixels = allocatePixels("text", bitmap.width, bitmap.height);
    if (!bitmap.pixels) {
        return false;
    }

    GxTextStyle style;
    style.horizontalAlignment = alignment & kTextAlignHorizontalMask;
    style.fill[0] = fillRed;
    style.fill[1] = fillGreen;
    style.fill[2] = fillBlue;
    // The renderer gets the same decision that set the margin, not the caller's flag, so a stroke
    // without width is neither drawn nor given room.
    style.stroke = stroking;
    style.strokeColour[0] = strokeRed;
    style.strokeColour[1] = strokeGreen;
    style.strokeColour[2] = strokeBlue;
    style.strokeSize = strokeSize;
    style.shadow = shadow;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.shadowBlur = shadowBlur;
    // The content area lies the vertical margin below the top edge; the text moves into the
    // margins on the side away from the shadow.
    GxTextBox textBox;
    textBox.x = shadowOffsetX < 0.0f ? horizontalMargin : 0;
    // With a vertical margin of 4 and a start of 30, a shadow offset of 3 puts the text box at 4 +
    // 30 - 0 = 34, and an offset of -3 puts it at 4 + 30 - 4 = 30.
    textBox.y = verticalMargin + startY - (shadowOffsetY <= 0.0f ? verticalMargin : 0);
    textBox.width = static_cast<int>(contentWidth);
    textBox.height = static_cast<int>(contentHeight);

    // Wrapped at the same limit as measured, so the drawn lines are the measured ones.
    const GxTextLayout layout(*font);
    std::vector<GxTextLine> lines;
    for (const std::u32string& paragraph : GxTextLayout::paragraphsOf(text)) {
        // Each paragraph is wrapped separately, which keeps the line breaks of the text, and its
        // lines are moved to the end of one list in reading order.
        std::vector<GxTextLine> wrapped = layout.wrap(paragraph, widthLimit(box.width));
        std::move(wrapped.begin(), wrapped.end(), std::back_inserter(lines));
    }
    // Drawing writes straight into the bitmap's pixels, so it must finish before adopt takes them
    // away.
    GxTextRenderer(bitmap.pixels.get(), bitmap.width, bitmap.height).draw(*font, lines, textBox, style);
    bitmap.hasAlpha = true;
    bitmap.premultiplied = true;
    return adopt(bitmap);
}

// The width is that of the widest counted line, and the height is the number of counted lines
// times the line height. Empty space in the box is not included; initWithText adds it.
GxSize GxImage::measureText(const char* text, GxFont& font, const GxSize& box)
{
    const float maxWidth = widthLimit(box.width);
    const float maxHeight = box.height > 0.0f ? box.height : kUnconstrained;
    // At least 1, because the line height is the divisor below.
    const int lineHeight = std::max(1, font.lineHeight());
    // A box too low for all lines of a paragraph keeps those that fit, and at least one.
    const auto fitting = static_cast<size_t>(std::max(1.0, std::floor(static_cast<double>(maxHeight) / lineHeight)));
    const GxTextLayout layout(font);
    GxSize size;
    for (const std::u32string& paragraph : GxTextLayout::paragraphsOf(text)) {
        const std::vector<GxTextLine> lines = layout.wrap(paragraph, maxWidth);
        const size_t shown = std::min(lines.size(), fitting);
        for (size_t i = 0; i < shown; ++i) {
            size.width = std::max(size.width, static_cast<float>(lines[i].width));
        }
        size.height += static_cast<float>(shown) * static_cast<float>(lineHeight);
    }
    return size;
}

// On success the pixels move to the image and the caller's struct is left without them; on failure
// neither the image nor the struct changes.
bool GxImage::adopt(GxDecodedImage& decoded)
{
    // Every producer checked the size against the 16-bit fields; checked again so a new
    // producer cannot slip a truncated size through.
    if (!checkImageSize("decoded", decoded.width, decoded.height) || !decoded.pixels) {
        return false;
    }
    m_width = static_cast<uint16_t>(decoded.width);
    m_height = static_cast<uint16_t>(decoded.height);
    // Set for every source; initWithRawData replaces it afterwards with its caller's value.
    m_bitsPerComponent = kBitsPerComponent;
    m_data = std::move(decoded.pixels);
    m_hasAlpha = true;
    m_premultipliedAlpha = decoded.premultiplied;
    return true;
}

}  // namespace gx
