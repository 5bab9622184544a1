// Text drawn into the game's pictures fits the panel it lies on: every text of every picture
// source (outside moved or turned groups) is measured in its own font, size and weight, with its
// stroke, and must keep a margin from the left and right edges of the last opaque rectangle drawn
// under it (a button's face, a plate, a card); a text on no rectangle stays on the picture itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxTextLayout.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

// Room a text keeps from its panel's left and right edges, in points. A text on the bare picture
// (a glyph of the digit strip) may fill it: its advance may pass the picture's edge by the side
// bearings the ink leaves clear.
constexpr float kMargin = 3.0f;
constexpr float kBearing = 1.0f;
// Texts are measured at this many pixels per point, so fractional sizes keep their width.
constexpr int kMeasureScale = 4;

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// The value of an attribute, ` name="value"`, of an element's opening tag. Found with plain
// searches: the test reads a few attributes of every element of every picture, and a pattern
// compiled for each read was most of its time.
std::optional<std::string> attribute(const std::string& element, const std::string& name)
{
    const std::string key = name + "=\"";
    for (size_t at = element.find(key); at != std::string::npos; at = element.find(key, at + 1)) {
        if (at == 0 || std::isspace(static_cast<unsigned char>(element[at - 1])) == 0) {
            continue;
        }
        const size_t start = at + key.size();
        const size_t end = element.find('"', start);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        return element.substr(start, end - start);
    }
    return std::nullopt;
}

float number(const std::string& element, const std::string& name, float fallback)
{
    const std::optional<std::string> value = attribute(element, name);
    return value ? std::stof(*value) : fallback;
}

// The source without what a test of untransformed geometry cannot place: definitions, clip
// paths and every group that moves, turns or scales its content.
std::string placedContent(const std::string& svg)
{
    std::string out;
    const std::regex opening("<(defs|clipPath)\\b|<g\\b[^>]*\\btransform=");
    std::smatch match;
    std::string rest = svg;
    while (std::regex_search(rest, match, opening)) {
        out += match.prefix().str();
        const std::string tag = match[1].matched ? match[1].str() : "g";
        // Skips to the end of the element, counting nested elements of the same name.
        size_t cursor = static_cast<size_t>(match.position(0)) + 1;
        int depth = 1;
        while (depth > 0 && cursor < rest.size()) {
            const size_t open = rest.find("<" + tag, cursor);
            const size_t close = rest.find("</" + tag + ">", cursor);
            if (close == std::string::npos) {
                cursor = rest.size();
                break;
            }
            if (open != std::string::npos && open < close) {
                ++depth;
                cursor = open + 1;
            } else {
                --depth;
                cursor = close + tag.size() + 3;
            }
        }
        rest = rest.substr(std::min(cursor, rest.size()));
    }
    return out + rest;
}

std::string unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string(entity).size(), character);
        }
    }
    return text;
}

// A rectangle a text may lie on: filled and opaque (translucent shades and glosses are not).
bool isPanel(const std::string& element)
{
    const std::string fill = attribute(element, "fill").value_or("#000000");
    return fill != "none" && number(element, "fill-opacity", 1.0f) >= 1.0f && number(element, "opacity", 1.0f) >= 1.0f;
}

// The width of a text in points, in the font the picture names.
float textWidth(const std::string& text, const std::string& family, bool bold, float size)
{
    static std::map<std::string, std::unique_ptr<GxFont>> fonts;
    const int pixels = static_cast<int>(std::lround(size * kMeasureScale));
    const std::string name = family + (bold ? " Bold" : "");
    std::unique_ptr<GxFont>& font = fonts[name + "/" + std::to_string(pixels)];
    if (!font) {
        font = GxFont::create(name, pixels);
    }
    if (!font) {
        return 0.0f;
    }
    const GxTextLayout layout(*font);
    float widest = 0.0f;
    for (const std::u32string& paragraph : GxTextLayout::paragraphsOf(text.c_str())) {
        for (const GxTextLine& line : layout.wrap(paragraph, 0.0f)) {
            widest = std::max(widest, static_cast<float>(line.width));
        }
    }
    return widest / kMeasureScale;
}

// The faults of one picture's texts.
std::vector<std::string> textFaults(const std::filesystem::path& path)
{
    const std::string svg = readFile(path);
    const std::string content = placedContent(svg);
    const Rect picture{0, 0, number(svg.substr(0, svg.find('>')), "width", 0),
        number(svg.substr(0, svg.find('>')), "height", 0)};
    std::vector<std::string> faults;
    std::vector<Rect> panels;
    const std::regex element("<rect\\b[^>]*>|<text\\b([^>]*)>([^<]*)</text>");
    for (std::sregex_iterator it(content.begin(), content.end(), element), end; it != end; ++it) {
        const std::string tag = (*it)[0].str();
        if (tag.rfind("<rect", 0) == 0) {
            if (isPanel(tag)) {
                panels.push_back({number(tag, "x", 0), number(tag, "y", 0), number(tag, "width", 0),
                    number(tag, "height", 0)});
            }
            continue;
        }
        const std::string text = unescaped((*it)[2].str());
        const float size = number(tag, "font-size", 16);
        const float x = number(tag, "x", 0);
        const float y = number(tag, "y", 0);
        const std::string anchor = attribute(tag, "text-anchor").value_or("start");
        const bool bold = attribute(tag, "font-weight").value_or("normal") == "bold";
        const bool stroked = attribute(tag, "stroke").value_or("none") != "none";
        const float stroke = stroked ? number(tag, "stroke-width", 1) : 0.0f;
        const float width = textWidth(text, attribute(tag, "font-family").value_or("DejaVu Sans"), bold, size);
        const float start = x - width * (anchor == "middle" ? 0.5f : anchor == "end" ? 1.0f : 0.0f);
        const float left = start - stroke / 2;
        const float right = start + width + stroke / 2;
        // The panel under the middle of the text's capitals.
        const float middleY = y - size * 0.35f;
        Rect panel = picture;
        float margin = -kBearing;
        for (auto under = panels.rbegin(); under != panels.rend(); ++under) {
            if (under->contains(x, middleY)) {
                panel = *under;
                margin = kMargin;
                break;
            }
        }
        if (left < panel.x + margin || right > panel.x + panel.width - margin) {
            char line[200];
            std::snprintf(line, sizeof line, ": \"%s\" spans x %.1f to %.1f on a panel from %.1f to %.1f",
                text.c_str(), left, right, panel.x, panel.x + panel.width);
            faults.push_back(path.filename().string() + line);
        }
    }
    return faults;
}

TEST(PictureTextTest, TextDrawnIntoAPictureKeepsAMarginFromThePanelItLiesOn)
{
    std::string faults;
    int texts = 0;
    for (const auto& entry :
        std::filesystem::recursive_directory_iterator(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/pictures")) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        texts += readFile(entry.path()).find("<text") != std::string::npos ? 1 : 0;
        for (const std::string& fault : textFaults(entry.path())) {
            faults += fault + "\n";
        }
    }
    ASSERT_GT(texts, 0) << "the pictures hold texts";
    EXPECT_TRUE(faults.empty()) << faults;
}

TEST(PictureTextTest, TheFontsThePicturesNameAreInstalled)
{
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Bold", "IPAPGothic"}) {
        std::unique_ptr<GxFont> font = GxFont::create(family, 16);
        ASSERT_NE(font, nullptr) << family;
        EXPECT_NE(font->familyName().find(std::string(family).substr(0, 7)), std::string::npos)
            << family << " is found as itself, not a fallback";
    }
}

}  // namespace
}  // namespace gx::test
