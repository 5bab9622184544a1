#include "tests/game/session/ScreenFitCheck.h"

#include <GLES2/gl2.h>
#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/math/GxAffineTransform.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/extensions/animation/FAPlayer.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxTextLayout.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx::test {
namespace {

// Rounding of the renderer's whole pixels and of the transforms.
constexpr float kFitTolerance = 0.5f;
// Characters that close a sentence or a quotation; a line holding nothing else is a stray.
constexpr char32_t kClosingPunctuation[] = U"?!.,:;)]}\"'\u2026\u3001\u3002\u300d\u300f\u3011\uff09\uff01\uff1f"
                                           U"\uff0c\uff0e\uff1a\uff1b\u201d\u2019";

enum class Kind { kLabel, kPicture };

struct Shown {
    GxNode* node = nullptr;
    Kind kind = Kind::kPicture;
    // Where its text or picture lies on the screen, in points.
    GxRect rect;
    // What a list leaves on show of it; the screen outside lists.
    GxRect clip;
    int order = 0;
    GxNode* parentPicture = nullptr;
    const PictureAreas* areas = nullptr;
    // A full-screen veil (a popup's dimming) that everything drawn later lies over.
    bool veil = false;
    // Part of a button: buttons lie over panels where they please.
    bool control = false;
    // Which of the roots it was drawn under: a panel of the game is no frame for the overlay.
    int root = 0;
};

std::string className(const GxNode* node)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : typeid(*node).name();
    std::free(readable);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string rectText(const GxRect& rect)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", rect.minX(), rect.minY(), rect.size.width,
        rect.size.height);
    return text;
}

GxRect worldRectOf(GxNode* node, const GxRect& local)
{
    return applyAffineToRect(local, node->getWorldTransform());
}

GxRect contentRect(GxNode* node)
{
    const GxSize& size = node->getContentSize();
    return worldRectOf(node, GxRect(0.0f, 0.0f, size.width, size.height));
}

// Names a node for a fault line: its text or its kind and place, and where it hangs in the tree.
std::string describe(GxNode* node, const GxRect& rect)
{
    std::string path;
    int depth = 0;
    for (GxNode* up = node->getParent(); up != nullptr && depth < 3; up = up->getParent(), ++depth) {
        path = className(up) + (path.empty() ? "" : " > " + path);
    }
    if (auto* label = dynamic_cast<GxLabelTTF*>(node)) {
        return "the label \"" + std::string(label->getString()) + "\" in " + path;
    }
    return "the " + className(node) + " " + rectText(rect) + " in " + path;
}

bool contains(const GxRect& outer, const GxRect& inner, float inset)
{
    const float margin = inset - kFitTolerance;
    return inner.minX() >= outer.minX() + margin && inner.maxX() <= outer.maxX() - margin &&
           inner.minY() >= outer.minY() + margin && inner.maxY() <= outer.maxY() - margin;
}

GxRect intersection(const GxRect& a, const GxRect& b)
{
    const float x = std::max(a.minX(), b.minX());
    const float y = std::max(a.minY(), b.minY());
    const float right = std::min(a.maxX(), b.maxX());
    const float top = std::min(a.maxY(), b.maxY());
    return GxRect(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
}

bool isEmpty(const GxRect& rect)
{
    return rect.size.width <= 0.0f && rect.size.height <= 0.0f;
}

GxRect unite(const GxRect& a, const GxRect& b)
{
    if (isEmpty(b)) {
        return a;
    }
    if (isEmpty(a)) {
        return b;
    }
    const float x = std::min(a.minX(), b.minX());
    const float y = std::min(a.minY(), b.minY());
    return GxRect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

GxPoint centreOf(const GxRect& rect)
{
    return GxPoint(rect.minX() + rect.size.width / 2.0f, rect.minY() + rect.size.height / 2.0f);
}

bool isFadedOut(GxNode* node)
{
    const auto* rgba = dynamic_cast<GxRGBAProtocol*>(node);
    return rgba != nullptr && rgba->getDisplayedOpacity() == 0;
}

// "fonts/Title.ttf" is the font "Title", as the renderer reads a label's font name.
std::string fontBaseName(const std::string& fontName)
{
    std::string name = fontName.substr(fontName.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The least alpha that counts as drawn: a soft shadow (a quarter opaque) or the fringe of a blur
// may cross a frame's edge, what is drawn at more than a third may not.
constexpr uint8_t kInkAlpha = 96;

// A rectangle of a texture's texels, [left, right) x [top, bottom), rows counted from its top.
struct TexelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
    auto key() const { return std::make_tuple(left, top, right, bottom); }
};

// The first texel of a row of RGBA texels from `from` up to `to` drawn with ink; `to` when none is.
int firstInk(const uint8_t* row, int from, int to)
{
    int x = from;
    while (x < to && row[static_cast<size_t>(x) * 4 + 3] < kInkAlpha) {
        ++x;
    }
    return x;
}

// One past the last texel of a row from `from` up to `to` drawn with ink; `from` when none is.
int endOfInk(const uint8_t* row, int from, int to)
{
    int x = to;
    while (x > from && row[static_cast<size_t>(x - 1) * 4 + 3] < kInkAlpha) {
        --x;
    }
    return x;
}

// The texels with ink of `rows` (RGBA, `width` texels each, `height` of them): the smallest box
// that holds them all, empty when none has ink. The first and last rows with ink are found first,
// then the columns: each row between is read only where it could widen what the rows before it
// found (a picture is mostly ink inside its edges).
TexelBox inkOf(const uint8_t* rows, int width, int height)
{
    const auto row = [&](int y) { return rows + static_cast<size_t>(y) * static_cast<size_t>(width) * 4; };
    TexelBox ink;
    ink.top = 0;
    while (ink.top < height && firstInk(row(ink.top), 0, width) == width) {
        ++ink.top;
    }
    if (ink.top >= height) {
        return TexelBox();
    }
    ink.bottom = height;
    while (firstInk(row(ink.bottom - 1), 0, width) == width) {
        --ink.bottom;
    }
    ink.left = width;
    ink.right = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        ink.left = firstInk(row(y), 0, ink.left);
        ink.right = endOfInk(row(y), ink.right, width);
    }
    return ink;
}

// Reads the ink of rectangles of textures back (OpenGL ES 2.0 reads only framebuffers: the
// texture is attached to one). Only a rectangle's own texels are read, each rectangle once per look
// at a screen: a sprite's picture is a small part of its atlas, and many sprites show the same one.
class TextureReader {
public:
    // `pixels` holds the texels read; kept by the caller from one walk to the next, it is written
    // over instead of allocated again for every screen.
    explicit TextureReader(std::vector<uint8_t>& pixels)
        : m_pixels(pixels)
    {
    }

    // Where the box of the texture has ink, as a box of the same texels; null when the texture
    // cannot be read.
    std::optional<TexelBox> ink(GxTexture2D* texture, const TexelBox& box)
    {
        const auto key = std::make_tuple(texture, box.key());
        const auto found = m_ink.find(key);
        if (found != m_ink.end()) {
            return found->second;
        }
        std::optional<TexelBox>& ink = m_ink[key];
        if (!read(texture, box)) {
            return ink;
        }
        TexelBox inked = box.isEmpty() ? TexelBox() : inkOf(m_pixels.data(), box.width(), box.bottom - box.top);
        if (!inked.isEmpty()) {
            inked = {box.left + inked.left, box.top + inked.top, box.left + inked.right, box.top + inked.bottom};
        }
        ink = inked;
        return ink;
    }

private:
    // The box's texels into m_pixels; false when the texture cannot be read.
    bool read(GxTexture2D* texture, const TexelBox& box)
    {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getGLName(), 0);
        const bool readable = texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0 &&
                              glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (readable && !box.isEmpty()) {
            m_pixels.resize(static_cast<size_t>(box.width()) * static_cast<size_t>(box.bottom - box.top) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(box.left, box.top, box.width(), box.bottom - box.top, GL_RGBA, GL_UNSIGNED_BYTE,
                m_pixels.data());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &framebuffer);
        return readable;
    }

    std::map<std::tuple<GxTexture2D*, std::tuple<int, int, int, int>>, std::optional<TexelBox>> m_ink;
    std::vector<uint8_t>& m_pixels;
};

// Where a sprite's picture has ink, in the sprite's own points: the quad without the clear margins
// of its texture rectangle. The whole quad when the texture cannot be read or lies turned.
GxRect spriteInk(GxSprite* sprite, TextureReader& reader)
{
    const GxRect& rect = sprite->getTextureRect();
    const GxPoint& offset = sprite->getOffsetPosition();
    const GxRect quad(offset.x, offset.y, rect.size.width, rect.size.height);
    GxTexture2D* texture = sprite->getTexture();
    if (texture == nullptr || sprite->isTextureRectRotated() || texture->getContentSize().width <= 0.0f) {
        return quad;
    }
    const int wide = static_cast<int>(texture->getPixelsWide());
    const int high = static_cast<int>(texture->getPixelsHigh());
    const float scale = static_cast<float>(wide) / texture->getContentSize().width;
    const TexelBox box{std::max(0, static_cast<int>(std::lround(rect.minX() * scale))),
        std::max(0, static_cast<int>(std::lround(rect.minY() * scale))),
        std::min(wide, static_cast<int>(std::lround(rect.maxX() * scale))),
        std::min(high, static_cast<int>(std::lround(rect.maxY() * scale)))};
    const std::optional<TexelBox> ink = reader.ink(texture, box);
    if (!ink) {
        return quad;
    }
    if (ink->isEmpty()) {
        return GxRect();
    }
    // In the quad's points, x from its left and y up from its bottom (the texture's rows run down).
    float x0 = static_cast<float>(ink->left - box.left) / scale;
    float x1 = static_cast<float>(ink->right - box.left) / scale;
    float y0 = static_cast<float>(box.bottom - ink->bottom) / scale;
    float y1 = static_cast<float>(box.bottom - ink->top) / scale;
    if (sprite->isFlipX()) {
        std::tie(x0, x1) = std::make_pair(quad.size.width - x1, quad.size.width - x0);
    }
    if (sprite->isFlipY()) {
        std::tie(y0, y1) = std::make_pair(quad.size.height - y1, quad.size.height - y0);
    }
    return GxRect(quad.minX() + x0, quad.minY() + y0, x1 - x0, y1 - y0);
}

// The part of a creature's animation on show: the union of its visible part sprites' ink.
GxRect animationRect(GxNode* node, TextureReader& reader)
{
    GxRect united;
    GxArray* children = node->getChildren();
    for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<GxNode*>(children->at(i));
        if (!child->isVisible() || isFadedOut(child)) {
            continue;
        }
        auto* sprite = dynamic_cast<GxSprite*>(child);
        if (sprite != nullptr && sprite->getTexture() != nullptr && sprite->getTextureRect().size.width > 0.0f) {
            united = unite(united, worldRectOf(sprite, spriteInk(sprite, reader)));
        }
        united = unite(united, animationRect(child, reader));
    }
    return united;
}

// The label's measured text: its size in pixels, wrapped in its box.
struct Measure {
    GxSize needed;
    GxSize box;
    float scale = 1.0f;
    std::unique_ptr<GxFont> font;
};

Measure measureLabel(GxLabelTTF* label)
{
    Measure measure;
    const GxTextFormat format = label->makeTextFormat(true);
    measure.scale = GxDirector::getInstance()->getContentScaleFactor();
    measure.box = format.dimensions;
    measure.font = GxFont::create(fontBaseName(format.fontName), format.fontSize);
    if (measure.font) {
        measure.needed = GxImage::measureText(label->getString(), *measure.font, GxSize(format.dimensions.width, 0.0f));
    }
    return measure;
}

// Where the text lies on the screen: its shown size placed in the label's box by its alignment.
GxRect labelTextRect(GxLabelTTF* label, const Measure& measure)
{
    const GxSize& box = label->getContentSize();
    const float width = std::min(measure.needed.width / measure.scale, box.width);
    const float height = std::min(measure.needed.height / measure.scale, box.height);
    float x = 0.0f;
    if (label->getHorizontalAlignment() == kTextHAlignCenter) {
        x = (box.width - width) / 2.0f;
    } else if (label->getHorizontalAlignment() == kTextHAlignRight) {
        x = box.width - width;
    }
    float y = box.height - height;
    if (label->getVerticalAlignment() == kTextVAlignCenter) {
        y = (box.height - height) / 2.0f;
    } else if (label->getVerticalAlignment() == kTextVAlignBottom) {
        y = 0.0f;
    }
    return worldRectOf(label, GxRect(x, y, width, height));
}

bool isClosingPunctuation(char32_t character)
{
    return std::u32string_view(kClosingPunctuation).find(character) != std::u32string_view::npos;
}

bool isJapaneseCharacter(char32_t c)
{
    // Kana, CJK ideographs and the full-width forms.
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60);
}

// A Japanese text that sets a space between its phrases, as the game's texts for children do,
// says where a line may break: at those spaces, or after a sentence or clause mark.
bool spacesItsPhrases(const std::u32string& paragraph)
{
    for (size_t i = 1; i + 1 < paragraph.size(); ++i) {
        if (paragraph[i] == U' ' && isJapaneseCharacter(paragraph[i - 1]) && isJapaneseCharacter(paragraph[i + 1])) {
            return true;
        }
    }
    return false;
}

// True when no line of the wrapped paragraph ends inside a phrase: each ends at a space or after a
// mark that closes a sentence, a clause or a quotation.
bool wrapsBetweenPhrases(const std::u32string& paragraph, const std::vector<GxTextLine>& lines)
{
    constexpr std::u32string_view kPhraseEnds = U"\u3001\u3002\uff01\uff1f\u300d\u300f\uff09";
    size_t start = 0;
    for (size_t line = 0; line + 1 < lines.size(); ++line) {
        const size_t end = start + lines[line].glyphs.size();
        if (end >= paragraph.size()) {
            return true;
        }
        const bool atSpace = paragraph[end] == U' ';
        const bool afterMark = end > 0 && kPhraseEnds.find(paragraph[end - 1]) != std::u32string_view::npos;
        if (!atSpace && !afterMark) {
            return false;
        }
        // The spaces a line breaks at belong to neither line.
        start = end;
        while (start < paragraph.size() && paragraph[start] == U' ') {
            ++start;
        }
    }
    return true;
}

// The faults of a label's text in its own box.
void checkLabelText(GxLabelTTF* label, const Measure& measure, std::vector<std::string>* faults)
{
    char line[160];
    if (!measure.font) {
        faults->push_back(describe(label, GxRect()) + ": its font cannot be loaded");
        return;
    }
    if (measure.box.height > 0.0f && measure.needed.height > measure.box.height + kFitTolerance) {
        std::snprintf(line, sizeof line, ": the text needs %.0f points of height, its box has %.0f",
            measure.needed.height / measure.scale, measure.box.height / measure.scale);
        faults->push_back(describe(label, GxRect()) + line);
    }
    if (measure.box.width > 0.0f && measure.needed.width > measure.box.width + kFitTolerance) {
        std::snprintf(line, sizeof line, ": the text needs %.0f points of width, its box has %.0f",
            measure.needed.width / measure.scale, measure.box.width / measure.scale);
        faults->push_back(describe(label, GxRect()) + line);
    }
    if (measure.box.width <= 0.0f) {
        return;
    }
    const GxTextLayout layout(*measure.font);
    for (const std::u32string& paragraph : GxTextLayout::paragraphsOf(label->getString())) {
        if (spacesItsPhrases(paragraph) && !wrapsBetweenPhrases(paragraph, layout.wrap(paragraph, measure.box.width))) {
            faults->push_back(describe(label, GxRect()) + ": a line of its text breaks inside a phrase");
        }
        size_t words = paragraph.size();
        while (words > 0 && isClosingPunctuation(paragraph[words - 1])) {
            --words;
        }
        if (words == 0 || words == paragraph.size()) {
            continue;
        }
        const std::vector<GxTextLine> lines = layout.wrap(paragraph, measure.box.width);
        if (lines.size() > 1 && lines.back().glyphs.size() <= paragraph.size() - words) {
            faults->push_back(describe(label, GxRect()) + ": its closing punctuation stands alone on the last line");
        }
    }
}

bool isLatinLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// Latin words a Japanese game shows as they are.
const std::u32string kWordsOfEveryLanguage[] = {U"OK"};

// A text in the wrong language: a Latin word of two letters or more in a Japanese game (a lone
// letter is a unit, "G"), a kana or an ideograph in another.
void checkLanguage(GxLabelTTF* label, ScreenLanguage language, std::vector<std::string>* faults)
{
    for (const std::u32string& paragraph : GxTextLayout::paragraphsOf(label->getString())) {
        if (language == ScreenLanguage::kOther) {
            if (std::any_of(paragraph.begin(), paragraph.end(), isJapaneseCharacter)) {
                faults->push_back(describe(label, GxRect()) + ": Japanese in a game playing in another language");
                return;
            }
            continue;
        }
        for (size_t start = 0; start < paragraph.size();) {
            if (!isLatinLetter(paragraph[start])) {
                ++start;
                continue;
            }
            size_t end = start;
            while (end < paragraph.size() && isLatinLetter(paragraph[end])) {
                ++end;
            }
            const std::u32string word = paragraph.substr(start, end - start);
            const bool everyLanguage =
                std::find(std::begin(kWordsOfEveryLanguage), std::end(kWordsOfEveryLanguage), word) !=
                std::end(kWordsOfEveryLanguage);
            if (word.size() > 1 && !everyLanguage) {
                faults->push_back(describe(label, GxRect()) + ": a Latin word in a game playing in Japanese");
                return;
            }
            start = end;
        }
    }
}

// WCAG's linear value of an sRGB component of 0..255.
double linearComponent(double component)
{
    const double c = component / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// WCAG's relative luminance of a colour of linear components.
double luminanceOfLinear(double red, double green, double blue)
{
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

// WCAG's relative luminance of an sRGB colour of 0..255 components.
double luminance(double red, double green, double blue)
{
    return luminanceOfLinear(linearComponent(red), linearComponent(green), linearComponent(blue));
}

// The median luminance of the backdrop under a rectangle of points (an outline or a shadow line
// under a text does not count for much); -1 when none of it is on the backdrop.
double backdropLuminance(const Backdrop& backdrop, const GxRect& rect, float scale)
{
    // The linear value of every component, worked out once for the many pixels under each text.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> values{};
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = linearComponent(static_cast<double>(i));
        }
        return values;
    }();
    const int left = std::max(0, static_cast<int>(std::floor(rect.minX() * scale)));
    const int right = std::min(backdrop.width, static_cast<int>(std::ceil(rect.maxX() * scale)));
    const int bottom = std::max(0, static_cast<int>(std::floor(rect.minY() * scale)));
    const int top = std::min(backdrop.height, static_cast<int>(std::ceil(rect.maxY() * scale)));
    std::vector<double> luminances;
    if (left < right && bottom < top) {
        luminances.reserve(static_cast<size_t>(right - left) * static_cast<size_t>(top - bottom));
    }
    for (int y = bottom; y < top; ++y) {
        const uint8_t* pixel = backdrop.pixels.data() + (static_cast<size_t>(y) * backdrop.width + left) * 4;
        for (int x = left; x < right; ++x, pixel += 4) {
            luminances.push_back(luminanceOfLinear(linear[pixel[0]], linear[pixel[1]], linear[pixel[2]]));
        }
    }
    if (luminances.empty()) {
        return -1.0;
    }
    const auto middle = luminances.begin() + static_cast<long>(luminances.size() / 2);
    std::nth_element(luminances.begin(), middle, luminances.end());
    return *middle;
}

class ScreenWalk {
public:
    ScreenWalk(const std::vector<PictureAreas>& areas, const GxSize& screen, std::vector<uint8_t>& texels)
        : m_areas(areas)
        , m_screen(0.0f, 0.0f, screen.width, screen.height)
        , m_reader(texels)
    {
    }

    void walk(GxNode* node, const GxRect& clip, GxNode* parentPicture, bool control = false)
    {
        if (node == nullptr || !node->isVisible() || isFadedOut(node)) {
            return;
        }
        GxRect inner = clip;
        if (auto* list = dynamic_cast<extension::GxScrollView*>(node); list != nullptr && list->isClippingToBounds()) {
            const GxSize& view = list->viewSize();
            inner = intersection(clip, worldRectOf(list, GxRect(0.0f, 0.0f, view.width, view.height)));
        }
        control = control || dynamic_cast<GxMenuItem*>(node) != nullptr;
        if (dynamic_cast<extension::FAPlayer*>(node) != nullptr) {
            add(node, Kind::kPicture, animationRect(node, m_reader), clip, parentPicture, control);
            return;
        }
        GxArray* children = node->getChildren();
        const uint32_t count = children != nullptr ? children->count() : 0;
        uint32_t next = 0;
        const bool picture = isPicture(node);
        GxNode* below = picture ? node : parentPicture;
        for (; next < count && static_cast<GxNode*>(children->at(next))->getZOrder() < 0; ++next) {
            walk(static_cast<GxNode*>(children->at(next)), inner, below, control);
        }
        record(node, clip, parentPicture, picture, control);
        for (; next < count; ++next) {
            walk(static_cast<GxNode*>(children->at(next)), inner, below, control);
        }
    }

    // The nodes walked from now on belong to the next root.
    void nextRoot() { ++m_root; }
    const std::vector<Shown>& shown() const { return m_shown; }
    const GxRect& screen() const { return m_screen; }

private:
    bool isPicture(GxNode* node) const
    {
        if (dynamic_cast<GxLabelTTF*>(node) != nullptr) {
            return false;
        }
        if (auto* sprite = dynamic_cast<GxSprite*>(node)) {
            return sprite->getTexture() != nullptr && sprite->getTextureRect().size.width > 0.0f &&
                   sprite->getTextureRect().size.height > 0.0f;
        }
        if (dynamic_cast<extension::GxScale9Sprite*>(node) != nullptr) {
            return true;
        }
        return dynamic_cast<GxLayerColor*>(node) != nullptr && !covers(node);
    }

    // A colour layer over the whole screen: a popup's veil, not a panel.
    bool covers(GxNode* node) const { return contains(contentRect(node), m_screen, 0.0f); }

    void record(GxNode* node, const GxRect& clip, GxNode* parentPicture, bool picture, bool control)
    {
        if (auto* label = dynamic_cast<GxLabelTTF*>(node)) {
            if (label->getString()[0] != '\0') {
                add(node, Kind::kLabel, GxRect(), clip, parentPicture, control);
            }
            return;
        }
        if (dynamic_cast<GxLayerColor*>(node) != nullptr && covers(node)) {
            Shown veil;
            veil.node = node;
            veil.veil = true;
            veil.root = m_root;
            veil.order = static_cast<int>(m_shown.size());
            m_shown.push_back(veil);
            return;
        }
        if (!picture) {
            return;
        }
        auto* sprite = dynamic_cast<GxSprite*>(node);
        const GxRect rect = sprite != nullptr ? worldRectOf(sprite, spriteInk(sprite, m_reader)) : contentRect(node);
        add(node, Kind::kPicture, rect, clip, parentPicture, control);
    }

    void add(GxNode* node, Kind kind, const GxRect& rect, const GxRect& clip, GxNode* parentPicture, bool control)
    {
        Shown shown;
        shown.node = node;
        shown.kind = kind;
        shown.rect = rect;
        shown.clip = clip;
        shown.order = static_cast<int>(m_shown.size());
        shown.parentPicture = parentPicture;
        shown.control = control;
        shown.root = m_root;
        shown.areas = areasOf(node);
        m_shown.push_back(shown);
    }

    const PictureAreas* areasOf(GxNode* node) const
    {
        auto* sprite = dynamic_cast<GxSprite*>(node);
        if (sprite == nullptr || dynamic_cast<GxLabelTTF*>(node) != nullptr || sprite->getTexture() == nullptr) {
            return nullptr;
        }
        for (const PictureAreas& entry : m_areas) {
            if (entry.height > 0.0f && std::fabs(entry.height - node->getContentSize().height) > kFitTolerance) {
                continue;
            }
            if (GxTextureCache::getInstance()->loadTexture(entry.picture) == sprite->getTexture()) {
                return &entry;
            }
        }
        return nullptr;
    }

    const std::vector<PictureAreas>& m_areas;
    GxRect m_screen;
    std::vector<Shown> m_shown;
    int m_root = 0;
    TextureReader m_reader;
};

struct Frame {
    GxRect rect;
    std::string name;
    // Set when the frame is a panel of the table of areas.
    bool fromAreas = false;
    // Set when the node lies on a picture with areas but on none of them.
    bool onNoArea = false;
};

Frame frameOf(const std::vector<Shown>& shown, const Shown& item, const GxRect& screen)
{
    const GxPoint centre = centreOf(item.rect);
    for (int i = item.order - 1; i >= 0 && !item.control; --i) {
        const Shown& below = shown[static_cast<size_t>(i)];
        // The picture it hangs on, drawn over any panel below it, is the nearer frame.
        if (below.veil || below.root != item.root || (below.node == item.parentPicture && below.areas == nullptr)) {
            break;
        }
        // A picture as large as the one below is a layer of it (a spotlight, a shade, a mark
        // over a whole card drawn a little inside the card's edge), not a thing on one of its
        // panels.
        const bool layer = contains(item.rect, below.rect, 0.0f) ||
                           (item.kind != Kind::kLabel && contains(contentRect(item.node), contentRect(below.node), 0.0f));
        if (below.areas == nullptr || !below.rect.containsPoint(centre) || layer) {
            continue;
        }
        for (const GxRect& area : below.areas->areas) {
            const GxRect world = worldRectOf(below.node, area);
            if (world.containsPoint(centre)) {
                return {world, std::string("the area ") + rectText(area) + " of " + below.areas->picture, true, false};
            }
        }
        return {below.rect, below.areas->picture, true, true};
    }
    if (item.parentPicture != nullptr) {
        const GxRect rect = contentRect(item.parentPicture);
        return {rect, className(item.parentPicture) + " " + rectText(rect), false, false};
    }
    return {screen, "the screen", false, false};
}

std::string overhang(const GxRect& outer, const GxRect& inner)
{
    char text[128];
    std::snprintf(text, sizeof text, " (left %.1f, right %.1f, bottom %.1f, top %.1f)", inner.minX() - outer.minX(),
        outer.maxX() - inner.maxX(), inner.minY() - outer.minY(), outer.maxY() - inner.maxY());
    return text;
}

// Where a label's text or a picture lies: on the screen, inside its frame.
void checkPlacement(const std::vector<Shown>& shown, const Shown& item, const GxRect& screen,
    std::vector<std::string>* faults)
{
    if (item.veil || item.rect.size.width <= 0.0f || item.rect.size.height <= 0.0f) {
        return;
    }
    const GxRect onShow = intersection(item.rect, item.clip);
    if (onShow.size.width <= kFitTolerance || onShow.size.height <= kFitTolerance) {
        return;
    }
    // What a list shows only in part is being scrolled through (a page longer than the list, the
    // row at its lower edge): the list's edge is all the screen shows of it.
    const bool inList = !contains(item.clip, screen, 0.0f);
    if (inList && !contains(item.clip, item.rect, 0.0f)) {
        return;
    }
    const Frame frame = frameOf(shown, item, screen);
    // A creature or an effect is held to a panel the table of areas draws for it (a shelf, a
    // stage, a card); elsewhere it lives in the open scene and may walk, jump or float past the
    // edge of what it stands on, or of the screen.
    if (dynamic_cast<extension::FAPlayer*>(item.node) != nullptr && !frame.fromAreas) {
        return;
    }
    const std::string name = describe(item.node, item.rect);
    if (!contains(screen, item.rect, 0.0f)) {
        faults->push_back(name + " leaves the screen" + overhang(screen, item.rect));
        return;
    }
    if (frame.onNoArea) {
        faults->push_back(name + " lies on no panel of " + frame.name);
        return;
    }
    const float margin = item.kind == Kind::kLabel ? ScreenFitCheck::kTextMargin : 0.0f;
    if (!contains(frame.rect, item.rect, margin)) {
        faults->push_back(name + " reaches out of " + frame.name + overhang(frame.rect, item.rect));
    }
}

// Every label's colour against what lies behind its text, drawn without the labels. A text under
// a popup's veil waits behind the popup: it is read when the popup has gone.
void checkContrast(const std::vector<Shown>& shown, const std::function<void(Backdrop&)>& drawBackdrop,
    Backdrop& backdrop, std::vector<std::string>* faults)
{
    std::vector<GxLabelTTF*> labels;
    int lastVeil = -1;
    for (const Shown& item : shown) {
        lastVeil = item.veil ? item.order : lastVeil;
        if (item.kind == Kind::kLabel) {
            labels.push_back(static_cast<GxLabelTTF*>(item.node));
        }
    }
    if (labels.empty()) {
        return;
    }
    for (GxLabelTTF* label : labels) {
        label->setVisible(false);
    }
    drawBackdrop(backdrop);
    for (GxLabelTTF* label : labels) {
        label->setVisible(true);
    }
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    for (const Shown& item : shown) {
        if (item.kind != Kind::kLabel || item.order < lastVeil) {
            continue;
        }
        const double behind = backdropLuminance(backdrop, intersection(item.rect, item.clip), scale);
        if (behind < 0.0) {
            continue;
        }
        const gxColor3B& colour = static_cast<GxLabelTTF*>(item.node)->getDisplayedColor();
        const double text = luminance(colour.r, colour.g, colour.b);
        const double ratio = (std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05);
        if (ratio < ScreenFitCheck::kMinContrast) {
            char line[96];
            std::snprintf(line, sizeof line, ": its colour stands out from what lies behind it by %.2f only", ratio);
            faults->push_back(describe(item.node, item.rect) + line);
        }
    }
}

}  // namespace

void readBackdrop(Backdrop& backdrop, int width, int height)
{
    backdrop.width = width;
    backdrop.height = height;
    backdrop.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, backdrop.pixels.data());
}

ScreenFitCheck::ScreenFitCheck(std::vector<PictureAreas> areas)
    : m_areas(std::move(areas))
{
}

std::vector<std::string> ScreenFitCheck::faults(const std::vector<GxNode*>& roots, const GxSize& screen,
    ScreenLanguage language, const std::function<void(Backdrop&)>& drawBackdrop) const
{
    ScreenWalk walk(m_areas, screen, m_texels);
    for (GxNode* root : roots) {
        walk.walk(root, walk.screen(), nullptr);
        walk.nextRoot();
    }
    std::vector<Shown> shown = walk.shown();
    std::vector<std::string> faults;
    for (Shown& item : shown) {
        if (item.kind != Kind::kLabel) {
            continue;
        }
        auto* label = static_cast<GxLabelTTF*>(item.node);
        const Measure measure = measureLabel(label);
        item.rect = labelTextRect(label, measure);
        checkLabelText(label, measure, &faults);
        checkLanguage(label, language, &faults);
    }
    for (const Shown& item : shown) {
        checkPlacement(shown, item, walk.screen(), &faults);
    }
    if (drawBackdrop) {
        checkContrast(shown, drawBackdrop, m_backdrop, &faults);
    }
    return faults;
}

}  // namespace gx::test
