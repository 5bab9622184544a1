/*
 * Converts RGBA8888 pixels to the other uncompressed formats and supplies the GL format, type, row
 * size and unpack alignment for uploading them. The conversion picks a per-pixel function by
 * target format and runs it through one shared loop. The format's numeric value indexes the lookup
 * tables, so the enum order and the tables must change together.
 */
#include "engine/render/textures/gxTexturePixels.h"

#include <cstring>

namespace gx {

namespace {

// Three bytes per pixel, matching what convertFromRGBA8888 writes for RGB888. rowBitsPerPixel
// returns it in place of the table's entry.
constexpr uint32_t kRGB888RowBits = 24;

// Formats 0 to 7, by value.
constexpr std::array<GxTextureGLFormat, 8> kGLFormats = {{
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
}};

// Channels hold 0 to 255, widened so that the shifts and products below have room.
struct Rgba {
    uint32_t r;
    uint32_t g;
    uint32_t b;
    uint32_t a;
};

// Low bits are dropped, not rounded: r 255, g 128, b 0 gives 31, 32, 0, packed as 0xFC00.
uint16_t toRGB565(const Rgba& p)
{
    return static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | (p.b >> 3));
}

uint16_t toRGBA4444(const Rgba& p)
{
    return static_cast<uint16_t>((p.r >> 4) << 12 | (p.g >> 4) << 8 | (p.b >> 4) << 4 | (p.a >> 4));
}

// Alpha keeps only its top bit, so 127 becomes 0 and 128 becomes 1.
uint16_t toRGB5A1(const Rgba& p)
{
    return static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 3) << 6 | (p.b >> 3) << 1 | (p.a >> 7));
}

// The weights add up to 256, so the shift by 8 maps white to exactly 255 and the result always
// fits a byte. Pure green gives 150 * 255 >> 8 = 149.
uint8_t luminance(const Rgba& p)
{
    return static_cast<uint8_t>((77 * p.r + 150 * p.g + 29 * p.b) >> 8);
}

// One pass over the pixels, BytesPerPixel output bytes each, written by `convert`.
template <size_t BytesPerPixel, class Convert>
void convertEach(const uint8_t* rgba, size_t pixelCount, std::vector<uint8_t>* out, Convert convert)
{
    // Sized once up front, so target stays valid for the whole loop. Zero pixels leave the output
    // empty.
    out->resize(pixelCount * BytesPerPixel);
    uint8_t* target = out->data();
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4, target += BytesPerPixel) {
        convert(Rgba{rgba[0], rgba[1], rgba[2], rgba[3]}, target);
    }
}

template <uint16_t (*Pack)(const Rgba&)>
void convertTo16(const uint8_t* rgba, size_t pixelCount, std::vector<uint8_t>* out)
{
    convertEach<2>(rgba, pixelCount, out, [](const Rgba& p, uint8_t* target) {
        const uint16_t word = Pack(p);
        // Stores the word in the machine's own byte order, which is how GL reads its packed 16-bit
        // types.
        std::memcpy(target, &word, sizeof word);
    });
}

}  // namespace

bool isUploadablePixelFormat(GxTexturePixelFormat format)
{
    return format >= kGxTexturePixelFormatRGBA8888 && format <= kGxTexturePixelFormatRGB5A1;
}

// The format must be one that isUploadablePixelFormat accepts, as it indexes the table directly.
GxTextureGLFormat textureGLFormat(GxTexturePixelFormat format)
{
    return kGLFormats[static_cast<size_t>(format)];
}

uint32_t rowBitsPerPixel(GxTexturePixelFormat format)
{
    if (format == kGxTexturePixelFormatRGB888) {
        return kRGB888RowBits;
    }
    return kTexturePixelFormatBits[static_cast<size_t>(format)];
}

// GL rounds each row up to a multiple of the alignment, so the largest one that divides the row
// adds no padding. A 9-byte row (three RGB888 pixels) gives 1, whereas 4 would make GL step 12
// bytes.
GLint unpackAlignmentForRow(uint64_t bytesPerRow)
{
    if (bytesPerRow % 8 == 0) {
        return 8;
    }
    if (bytesPerRow % 4 == 0) {
        return 4;
    }
    if (bytesPerRow % 2 == 0) {
        return 2;
    }
    return 1;
}

// `rgba` must hold four bytes per pixel and must not point into `out`, which is cleared before the
// pixels are read.
bool convertFromRGBA8888(const uint8_t* rgba, size_t pixelCount, GxTexturePixelFormat target,
    std::vector<uint8_t>* out)
{
    out->clear();
    switch (target) {
    case kGxTexturePixelFormatRGBA8888:
        out->assign(rgba, rgba + pixelCount * 4);
        return true;
    case kGxTexturePixelFormatRGB888:
        convertEach<3>(rgba, pixelCount, out, [](const Rgba& p, uint8_t* t) {
            t[0] = static_cast<uint8_t>(p.r);
            t[1] = static_cast<uint8_t>(p.g);
            t[2] = static_cast<uint8_t>(p.b);
        });
        return true;
    case kGxTexturePixelFormatRGB565:
        convertTo16<toRGB565>(rgba, pixelCount, out);
        return true;
    case kGxTexturePixelFormatA8:
        convertEach<1>(rgba, pixelCount, out, [](const Rgba& p, uint8_t* t) { t[0] = static_cast<uint8_t>(p.a); });
        return true;
    case kGxTexturePixelFormatI8:
        convertEach<1>(rgba, pixelCount, out, [](const Rgba& p, uint8_t* t) { t[0] = luminance(p); });
        return true;
    case kGxTexturePixelFormatAI88:
        convertEach<2>(rgba, pixelCount, out, [](const Rgba& p, uint8_t* t) {
            t[0] = luminance(p);
            t[1] = static_cast<uint8_t>(p.a);
        });
        return true;
    case kGxTexturePixelFormatRGBA4444:
        convertTo16<toRGBA4444>(rgba, pixelCount, out);
        return true;
    case kGxTexturePixelFormatRGB5A1:
        convertTo16<toRGB5A1>(rgba, pixelCount, out);
        return true;
    // Other formats have no conversion, and `out` is already empty here.
    default:
        return false;
    }
}

}  // namespace gx
