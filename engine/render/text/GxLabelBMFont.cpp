/*
 * Draws a text in a bitmap font as child sprites of a sprite batch, one for each character the
 * font can show, all cut from one atlas texture. A new text is kept as the initial text;
 * updateLabel lays it out, wraps it when a width is set and lays it out again, then shifts the
 * lines for centre or right alignment. Wrapping and alignment measure the sprites the layout
 * before them has placed, so these steps cannot change places. A sprite's tag is its character's
 * index in the shown text, which lets a later layout reuse it.
 */
#include "engine/render/text/GxLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/text/GxBMFontConfiguration.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx {

namespace {

constexpr uint16_t kLineBreak = '\n';

// The description of the file and its atlas image; false when either cannot be loaded (the
// description's loader and the texture cache have logged why).
bool loadFont(const char* fntFile, GxBMFontConfiguration** configuration, GxTexture2D** texture)
{
    *configuration = fontConfigurationFor(fntFile);
    // The atlas name comes out of the description, so the description has to load before the
    // texture can be asked for.
    if (*configuration == nullptr) {
        return false;
    }
    *texture = GxTextureCache::getInstance()->loadTexture((*configuration)->getAtlasName().c_str());
    return *texture != nullptr;
}

bool hasName(const char* fntFile)
{
    return fntFile != nullptr && fntFile[0] != '\0';
}

void appendText(Utf16Text* to, const Utf16Text& text)
{
    to->insert(to->end(), text.begin(), text.end());
}

// Ends the output's last line before the word that no longer fits on it. The spaces the line
// ended with go; a line that is already ended, or no line at all, needs no break, so empty lines
// of the text itself stay.
void breakBeforeWord(Utf16Text* output)
{
    // Output "ab" plus two spaces becomes "ab" plus a break; output that already ends in a break
    // is left as it is.
    while (!output->empty() && output->back() != kLineBreak && isUnicodeSpace(output->back())) {
        output->pop_back();
    }
    if (!output->empty() && output->back() != kLineBreak) {
        output->push_back(kLineBreak);
    }
}

// The word goes to the output, ended by a line break after its trailing spaces are removed.
void endLineAfterWord(Utf16Text* word, Utf16Text* output)
{
    utf16TrimTrailingSpace(*word);
    word->push_back(kLineBreak);
    appendText(output, *word);
    // Emptied so that the caller collects the next line's first word from nothing.
    word->clear();
}

}  // namespace

// ---- creation ----

GxLabelBMFont::~GxLabelBMFont()
{
    // Gives up the reference taken through gxReplaceRetained; it is null for a label that was
    // never given a font.
    gxSafeRelease(m_configuration);
}

GxLabelBMFont* GxLabelBMFont::create()
{
    auto* label = new GxLabelBMFont();
    return gxFinishCreate(label, label->init());
}

GxLabelBMFont* GxLabelBMFont::createWithFntFile(const char* text, const char* fntFile)
{
    // A width of -1 turns wrapping off, since updateLabel wraps only for a width above 0.
    return createWithFntFileAndWidth(text, fntFile, -1.0f, kTextHAlignLeft, kPointZero);
}

GxLabelBMFont* GxLabelBMFont::createWithFntFileAndWidth(const char* text, const char* fntFile, float width,
    TextHAlign alignment, const GxPoint& imageOffset)
{
    auto* label = new GxLabelBMFont();
    return gxFinishCreate(label, label->initWithFntFile(text, fntFile, width, alignment, imageOffset));
}

bool GxLabelBMFont::init()
{
    return initWithFntFile(nullptr, nullptr, -1.0f, kTextHAlignLeft, kPointZero);
}

bool GxLabelBMFont::initWithFntFile(const char* text, const char* fntFile, float width, TextHAlign alignment,
    const GxPoint& imageOffset)
{
    const char* utf8 = text != nullptr ? text : "";
    // Checked before the font is loaded, so a refused text costs no file or texture work.
    if (!checkLength(utf8CharCount(utf8, kUtf8UntilTerminator))) {
        return false;
    }
    GxBMFontConfiguration* configuration = nullptr;
    GxTexture2D* texture = nullptr;
    if (hasName(fntFile)) {
        if (!loadFont(fntFile, &configuration, &texture)) {
            return false;
        }
    } else {
        // Without a font name the label still needs a texture for its batch. The configuration
        // stays null, and createFontChars then places nothing until setFntFile supplies a font.
        texture = new GxTexture2D();
        texture->autorelease();
    }
    // Bytes are an upper bound for the sprites needed: a three-byte UTF-8 character becomes one
    // UTF-16 unit and so at most one sprite.
    const auto capacity = static_cast<uint32_t>(std::min<size_t>(std::strlen(utf8), kMaxLength));
    if (!GxSpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }
    // The label holds its own reference, so purging the shared cache does not take the description
    // away from it.
    gxReplaceRetained(&m_configuration, configuration);
    m_fntFile = hasName(fntFile) ? fntFile : "";
    m_width = width;
    m_alignment = alignment;
    storeColorAndOpacity(kColorWhite, kOpacityOpaque);
    setColorCascading(true);
    setOpacityCascading(true);
    setContentSize(kSizeZero);
    m_opacityModifiesColor = texture->hasPremultipliedAlpha();
    // The node's own anchor: there is nothing to lay out again yet.
    GxSpriteBatchNode::setAnchorPoint(GxPoint(0.5f, 0.5f));
    m_imageOffset = imageOffset;
    // Comes last because the layout reads the configuration, width, alignment, image offset and
    // colour settings stored above.
    setStringUpdating(utf8, true);
    return true;
}

void GxLabelBMFont::purgeCachedData()
{
    purgeFontConfigurationCache();
}

bool GxLabelBMFont::checkLength(int characters)
{
    if (characters < 0 || static_cast<uint32_t>(characters) > kMaxLength) {
        engineLog("bitmap-font label: refused a text of %d characters; at most %u fit", characters, kMaxLength);
        return false;
    }
    return true;
}

// ---- text ----

void GxLabelBMFont::setString(const char* text)
{
    setStringUpdating(text, true);
}

void GxLabelBMFont::setCString(const char* text)
{
    setStringUpdating(text, true);
}

void GxLabelBMFont::setStringUpdating(const char* text, bool update)
{
    const char* utf8 = text != nullptr ? text : "";
    int count = utf8CharCount(utf8, kUtf8UntilTerminator);
    if (!checkLength(count)) {
        return;
    }
    // The conversion is handed the address of count, and the copy below takes count as the number
    // of UTF-16 units, not of UTF-8 characters.
    const std::unique_ptr<uint16_t[]> converted = utf8ToUtf16(utf8, kUtf8UntilTerminator, &count);
    if (update) {
        m_initialTextUtf8 = utf8;
    }
    setUtf16String(Utf16Text(converted.get(), converted.get() + count), update);
}

void GxLabelBMFont::setUtf16String(const Utf16Text& text, bool update)
{
    // Capping the size at one past the limit keeps the cast to int in range, while a text that is
    // too long still fails the check.
    if (!checkLength(static_cast<int>(std::min<size_t>(text.size(), kMaxLength + 1)))) {
        return;
    }
    // Without update the text is shown as given, neither wrapped nor aligned, and m_initialText
    // stays. The next updateLabel therefore goes back to the earlier initial text.
    if (!update) {
        showText(text);
        return;
    }
    m_initialText = text;
    updateLabel();
}

void GxLabelBMFont::showText(const Utf16Text& text)
{
    m_shownText = text;
    // The table holds plain pointers by character index; the child list owns the sprites. It is
    // rebuilt from the tags on each call, so an index without a sprite reads as null.
    m_characterSprites.assign(m_shownText.size(), nullptr);
    if (const GxArray* children = getChildren()) {
        for (GxObject* child : *children) {
            auto* sprite = static_cast<GxSprite*>(child);
            // Every sprite is hidden first and createFontChars shows again those it uses. Going
            // from 5 characters to 3 leaves sprites 3 and 4 hidden but ready for a longer text.
            // The cast above relies on each child being a GxSprite.
            sprite->setVisible(false);
            const int32_t tag = sprite->getTag();
            if (tag >= 0 && static_cast<size_t>(tag) < m_characterSprites.size()) {
                m_characterSprites[static_cast<size_t>(tag)] = sprite;
            }
        }
    }
    createFontChars();
}

GxSprite* GxLabelBMFont::characterSprite(size_t index) const
{
    return index < m_characterSprites.size() ? m_characterSprites[index] : nullptr;
}

GxSprite* GxLabelBMFont::visibleCharacterSprite(size_t index) const
{
    GxSprite* sprite = characterSprite(index);
    // A hidden sprite may be left over from an earlier text at this index, so wrapping and
    // alignment must not measure it.
    return sprite != nullptr && sprite->isVisible() ? sprite : nullptr;
}

// ---- laying out ----

void GxLabelBMFont::createFontChars()
{
    if (m_shownText.empty() || m_configuration == nullptr) {
        return;
    }
    const BMFontCharacterSet* characterSet = m_configuration->getCharacterSet();
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    const int lineHeight = m_configuration->getLineHeight();
    // A final "\n" opens no line of its own.
    const auto breaks = std::count(m_shownText.begin(), m_shownText.end() - 1, kLineBreak);
    const int lines = 1 + static_cast<int>(breaks);
    const int totalHeight = lineHeight * lines;
    int nextX = 0;
    // The pen works in pixels with y upward, and the first line is the highest. With a line height
    // of 20 and 3 lines, nextY runs 40, 20, 0.
    int nextY = totalHeight - lineHeight;
    bool hasPrevious = false;
    uint32_t previous = 0;
    int longestLine = 0;
    const BMFontGlyph* lastGlyph = nullptr;

    // The index i also counts line breaks and characters without a glyph, so sprite tags keep
    // matching positions in m_shownText.
    for (size_t i = 0; i < m_shownText.size(); ++i) {
        const uint32_t character = m_shownText[i];
        if (character == kLineBreak) {
            nextX = 0;
            nextY -= lineHeight;
            continue;
        }
        const BMFontGlyph* glyph =
            characterSet != nullptr && characterSet->count(character) != 0 ? m_configuration->glyphFor(character) : nullptr;
        if (glyph == nullptr) {
            continue;
        }
        // The first character of a line is kerned against the last one placed before it.
        const int kerning = hasPrevious ? kerningAmount(previous, character) : 0;
        // The description gives atlas pixels and the sprite takes points, hence the division. The
        // image offset is added after it and so is in points already.
        GxRect rect(glyph->rect.origin.x / scale + m_imageOffset.x, glyph->rect.origin.y / scale + m_imageOffset.y,
            glyph->rect.size.width / scale, glyph->rect.size.height / scale);
        GxSprite* sprite = characterSprite(i);
        if (sprite == nullptr) {
            sprite = addCharacterSprite(rect, static_cast<int32_t>(i));
            if (sprite == nullptr) {
                continue;
            }
        } else {
            sprite->setVisible(true);
        }
        // Set for reused sprites too: the sprite at this index may still show the glyph of the
        // previous text or font.
        sprite->setTextureRectRotated(rect, false, rect.size);

        // Pixels: the glyph's centre from the pen position and the line's top.
        const float x = static_cast<float>(nextX + glyph->xOffset + kerning) + glyph->rect.size.width * 0.5f;
        // nextY + lineHeight is the line's top, and yOffset counts down from it. With nextY 0,
        // line height 20, yOffset 4 and a glyph 10 pixels high, the centre is at 20 - 4 - 5 = 11
        // pixels, or 5.5 points at scale 2. The rect is in points, so its height is multiplied
        // back to pixels.
        const float y = static_cast<float>(nextY + lineHeight - glyph->yOffset) - rect.size.height * 0.5f * scale;
        sprite->setPosition(GxPoint(x / scale, y / scale));

        // Kerning moves the pen as well as the glyph, so the characters that follow shift with it.
        nextX += glyph->xAdvance + kerning;
        previous = character;
        hasPrevious = true;
        longestLine = std::max(longestLine, nextX);
        lastGlyph = glyph;
    }

    float width = static_cast<float>(longestLine);
    // A last glyph wider than its advance would stick out of the line's advance.
    if (lastGlyph != nullptr && static_cast<float>(lastGlyph->xAdvance) < lastGlyph->rect.size.width) {
        // An advance of 10 under a glyph 13 pixels wide adds 3 pixels.
        width += lastGlyph->rect.size.width - static_cast<float>(lastGlyph->xAdvance);
    }
    setContentSize(GxSize(width / scale, static_cast<float>(totalHeight) / scale));
}

GxSprite* GxLabelBMFont::addCharacterSprite(const GxRect& rect, int32_t index)
{
    auto* sprite = new GxSprite();
    if (!sprite->initWithTextureRect(getTexture(), rect)) {
        sprite->release();
        return nullptr;
    }
    // The index serves as both z order and tag; showText finds the sprite again by the tag.
    addChildAtZWithTag(sprite, index, index);
    // The batch refuses sprites past what its atlas reaches (and has said so).
    if (sprite->getParent() != this) {
        sprite->release();
        return nullptr;
    }
    // The child list keeps its own reference, so dropping the creator's one here leaves the parent
    // as owner and the pointer stays usable below.
    sprite->release();
    m_characterSprites[static_cast<size_t>(index)] = sprite;
    sprite->setOpacityModifiesColor(m_opacityModifiesColor);
    // Brings a sprite made after the label was coloured to the colour and opacity the label shows
    // now.
    sprite->propagateColor(getDisplayedColor());
    sprite->propagateOpacity(getDisplayedOpacity());
    return sprite;
}

void GxLabelBMFont::updateLabel()
{
    // Starts from the initial text, not the shown one, so breaks put in by an earlier wrap
    // disappear when the width or scale changes. This first layout also gives wrappedText the
    // positions it measures.
    showText(m_initialText);
    if (m_width > 0.0f) {
        showText(wrappedText());
    }
    if (m_alignment != kTextHAlignLeft) {
        // Runs on the final lines only, since each layout puts the sprites back at their
        // left-aligned positions.
        alignLines();
    }
}

Utf16Text GxLabelBMFont::wrappedText() const
{
    // Edges are compared with m_width after the label's horizontal scale is applied: at scale 2, a
    // width of 100 holds 50 points of unscaled text.
    const float scaleX = getScaleX();
    Utf16Text output;
    Utf16Text word;
    bool lineStarted = false;
    bool wordStarted = false;
    float startOfWord = -1.0f;
    float startOfLine = -1.0f;

    size_t i = 0;
    while (i < m_shownText.size()) {
        const uint16_t character = m_shownText[i];
        if (character == kLineBreak) {
            // A break in the text ends the line and resets all four tracking values, so the next
            // visible character sets a new start.
            endLineAfterWord(&word, &output);
            lineStarted = false;
            wordStarted = false;
            startOfWord = -1.0f;
            startOfLine = -1.0f;
            ++i;
            continue;
        }
        const GxSprite* sprite = visibleCharacterSprite(i);
        if (sprite == nullptr) {
            // Not in the font: it takes no room.
            word.push_back(character);
            ++i;
            continue;
        }
        const float scaledWidth = sprite->getContentSize().width * scaleX;
        const float left = sprite->getPositionX() * scaleX - scaledWidth * sprite->getAnchorPoint().x;
        const float right = sprite->getPositionX() * scaleX + scaledWidth * sprite->getAnchorPoint().x;
        if (!wordStarted) {
            startOfWord = left;
        }
        // Positions come from the unwrapped layout, so a line's width is measured from where its
        // first word stood there. Until a line has started, that is the start of the current word.
        const float lineStart = lineStarted ? startOfLine : startOfWord;

        if (isUnicodeSpace(character)) {
            word.push_back(character);
            // A space completes the word and commits it to the output; from here on it can no
            // longer move to the next line.
            appendText(&output, word);
            word.clear();
            wordStarted = false;
            startOfWord = -1.0f;
            startOfLine = lineStart;
            lineStarted = true;
            ++i;
            continue;
        }
        // The first character of a line always goes on it, however wide: every step then
        // moves on, so a word wider than the line cannot break it without end.
        const bool startsLine = !lineStarted && !wordStarted;
        // With width 100 and a line starting at 0, a right edge of 96 fits and one of 104 does
        // not. The first character of a line is let through here only when breaks inside words are
        // allowed.
        if (right - lineStart <= m_width || (m_lineBreakWithoutSpace && startsLine)) {
            word.push_back(character);
            startOfLine = lineStart;
            lineStarted = true;
            wordStarted = true;
            ++i;
            continue;
        }
        if (!m_lineBreakWithoutSpace) {
            // The whole word moves to the next line, which it then starts.
            word.push_back(character);
            // startOfWord is kept, so the next line is measured from it. If the word began at 80
            // and overflowed at 104, its next character ending at 114 is 34 wide on the new line.
            breakBeforeWord(&output);
            lineStarted = false;
            startOfLine = -1.0f;
            wordStarted = true;
            ++i;
            continue;
        }
        // Broken inside the word: the character starts the next line.
        endLineAfterWord(&word, &output);
        wordStarted = false;
        lineStarted = false;
        startOfWord = -1.0f;
        startOfLine = -1.0f;
    }
    // The last word has no space or break behind it to commit it.
    appendText(&output, word);
    return output;
}

void GxLabelBMFont::alignLines()
{
    const float labelWidth = getContentSize().width;
    size_t lineStart = 0;
    // Runs one step past the last character so that a final line without a break is aligned too.
    for (size_t end = 0; end <= m_shownText.size(); ++end) {
        if (end < m_shownText.size() && m_shownText[end] != kLineBreak) {
            continue;
        }
        const GxSprite* last = nullptr;
        // Searches backwards because a line may end in characters the font lacks, which have no
        // visible sprite. A line with none at all is skipped.
        for (size_t i = end; i > lineStart && last == nullptr; --i) {
            last = visibleCharacterSprite(i - 1);
        }
        if (last != nullptr) {
            const float lineWidth = last->getPositionX() + last->getContentSize().width * 0.5f;
            float shift = 0.0f;
            if (m_alignment == kTextHAlignCenter) {
                shift = labelWidth * 0.5f - lineWidth * 0.5f;
            } else if (m_alignment == kTextHAlignRight) {
                shift = labelWidth - lineWidth;
            }
            for (size_t i = lineStart; i < end && shift != 0.0f; ++i) {
                if (GxSprite* sprite = visibleCharacterSprite(i)) {
                    sprite->setPositionX(sprite->getPositionX() + shift);
                }
            }
        }
        lineStart = end + 1;
    }
}

void GxLabelBMFont::setAlignment(TextHAlign alignment)
{
    m_alignment = alignment;
    updateLabel();
}

void GxLabelBMFont::setWidth(float width)
{
    m_width = width;
    updateLabel();
}

void GxLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_lineBreakWithoutSpace = breakWithoutSpace;
    updateLabel();
}

void GxLabelBMFont::setScaleX(float scale)
{
    // The new scale must be in place before the layout, because wrappedText reads it and may break
    // the lines elsewhere.
    GxSpriteBatchNode::setScaleX(scale);
    updateLabel();
}

void GxLabelBMFont::setScaleY(float scale)
{
    GxSpriteBatchNode::setScaleY(scale);
    updateLabel();
}

void GxLabelBMFont::setScale(float scale)
{
    GxSpriteBatchNode::setScale(scale);
    updateLabel();
}

void GxLabelBMFont::setAnchorPoint(const GxPoint& anchor)
{
    // An unchanged anchor skips the whole layout.
    if (anchor.equals(getAnchorPoint())) {
        return;
    }
    GxSpriteBatchNode::setAnchorPoint(anchor);
    updateLabel();
}

// ---- font ----

void GxLabelBMFont::setFntFile(const char* fntFile)
{
    if (!hasName(fntFile) || m_fntFile == fntFile) {
        return;
    }
    GxBMFontConfiguration* configuration = nullptr;
    GxTexture2D* texture = nullptr;
    // Both parts are loaded into locals first, so a failure leaves the label with its old name,
    // description and texture.
    if (!loadFont(fntFile, &configuration, &texture)) {
        return;
    }
    m_fntFile = fntFile;
    gxReplaceRetained(&m_configuration, configuration);
    // The new description and texture must both be set before showText, which takes glyph
    // rectangles from one and cuts new sprites from the other.
    setTexture(texture);
    // Characters the new font lacks must not keep the old font's glyphs.
    showText(m_shownText);
}

int GxLabelBMFont::kerningAmount(uint32_t first, uint32_t second) const
{
    // Without a font each pair has kerning 0.
    return m_configuration != nullptr ? m_configuration->kerningAmount(first, second) : 0;
}

// ---- colour ----

void GxLabelBMFont::setOpacityModifiesColor(bool modifies)
{
    // Kept as well as passed on, since addCharacterSprite gives it to sprites made later.
    m_opacityModifiesColor = modifies;
    if (const GxArray* children = getChildren()) {
        for (GxObject* child : *children) {
            if (auto* colored = dynamic_cast<GxRGBAProtocol*>(child)) {
                colored->setOpacityModifiesColor(modifies);
            }
        }
    }
}

}  // namespace gx
