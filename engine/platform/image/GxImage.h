// GxImage: the short-lived bitmap between an image (or a text) and a texture. It decodes PNG,
// JPEG and TIFF through the platform decoder, WebP through libwebp, copies raw RGBA8888 pixels
// and renders text with a system font. Every path yields 8 bits per component, four bytes per
// pixel in the order R, G, B, A, rows from the top, each row right after the previous one. The
// texture cache, the sprite's white texture and the texture object's text path create one with
// `new`, initialise it once, hand it to the texture object and release it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"
#include "engine/platform/image/GxTextFormat.h"

namespace gx {

class GxFont;
struct GxDecodedImage;

// How the bytes handed to initWithMemory are to be read. Only WebP and raw data have decoders
// of their own; the other values all go to the platform decoder, which recognises the format
// from the bytes.
enum GxImageFormat : int {
    kGxImageFormatJPEG = 0,
    kGxImageFormatPNG = 1,
    kGxImageFormatTIFF = 2,
    kGxImageFormatWebP = 3,
    kGxImageFormatRawData = 4,
    kGxImageFormatOther = 5,
};

class GxImage : public GxObject {
public:
    // Creation: construct empty, then one initialiser. Each refuses damaged or oversized input
    // with one engine log line and returns false; the image then keeps zero sizes and no data.

    GxImage() = default;
    ~GxImage() override;

    // Decodes the whole file of a resource name (resolved by the file utilities).
    bool initWithFile(const char* path, GxImageFormat format);
    // Decodes `length` bytes in the given format. Width, height and bits per component are read
    // only for raw data; other callers pass 0, 0 and 8.
    bool initWithMemory(const void* bytes, int32_t length, GxImageFormat format, int width, int height,
        int bitsPerComponent);
    // The colours stay straight (not premultiplied).
    bool initWithWebP(const void* bytes, int32_t length);
    // Copies width × height × 4 bytes of RGBA8888; `length` bytes are available at `bytes`, and
    // a buffer shorter than the image is refused. The bits per component are stored as given.
    bool initWithRawData(const void* bytes, size_t length, int width, int height, int bitsPerComponent);
    // Renders UTF-8 text into a premultiplied bitmap. The font name is reduced to its last path
    // component without extension ("fonts/Title.ttf" is the font "Title"); a name no installed
    // font carries falls back to the system font of the same size. The bitmap is the box, or
    // the measured text where the box is 0 or smaller, grown by the stroke and shadow margins;
    // the text is placed in it by the alignment code. Colours are 0..1. The shadow opacity is
    // not used: the shadow is black at a third of the text's alpha.
    bool initWithText(const char* text, int boxWidth, int boxHeight, TextAlignCode alignment, const char* fontName,
        int fontSize, float fillRed, float fillGreen, float fillBlue, bool shadow, float shadowOffsetX,
        float shadowOffsetY, float shadowOpacity, float shadowBlur, bool stroke, float strokeRed, float strokeGreen,
        float strokeBlue, float strokeSize);

    // The size of a text in a font: every "\n"-separated line is wrapped within the box width
    // (no limit when it is 0) and keeps the lines that fit in the box height (at least one; no
    // limit when 0). The width is the widest line, the height the sum of the lines' heights.
    static GxSize measureText(const char* text, GxFont& font, const GxSize& box);

    // Properties
    virtual uint16_t getWidth() const { return m_width; }
    virtual uint16_t getHeight() const { return m_height; }
    virtual int getBitsPerComponent() const { return m_bitsPerComponent; }
    // width × height × 4 bytes; null before a successful initialisation.
    const uint8_t* getData() const { return m_data.get(); }
    // True after every successful initialisation, whatever the source.
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultipliedAlpha; }

private:
    bool adopt(GxDecodedImage& decoded);

    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int m_bitsPerComponent = 0;
    std::unique_ptr<uint8_t[]> m_data;
    bool m_hasAlpha = false;
    bool m_premultipliedAlpha = false;
};

}  // namespace gx
