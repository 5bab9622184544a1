/*
 * Builds PNG, JPEG, TIFF and WebP files in memory from raw samples the caller supplies, and reads
 * single pixels out of a decoded image. Each encoder takes packed rows, top row first, from one
 * byte vector and returns the finished file as another. PNG and JPEG are written straight to
 * memory, while a TIFF goes through a temporary file that is removed again. The CRC and big-endian
 * helpers work on bytes already encoded: together they let a PNG chunk be altered and given a
 * matching checksum.
 */
#include "tests/support/ImageTestSupport.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace gx::test {

Pixel pixelOf(const GxImage& image, int x, int y)
{
    // Four bytes a pixel and no padding between rows: in an image 10 wide, (2, 1) starts at (1 *
    // 10 + 2) * 4 = 48. Nothing checks the coordinates, so they must lie inside the image.
    const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

namespace {

void appendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given no flush function, libpng uses its own, which takes the io pointer for a FILE; here it
// points to a Bytes.
void flushNothing(png_structp /*png*/) {}

}  // namespace

Bytes solidGreyPng(int width, int height, uint8_t level)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    spec.samples.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, level);
    return encodePng(spec);
}

Bytes encodePng(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value. The running test is then
    // marked failed and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "PNG encoder failed";
        return {};
    }
    png_set_write_fn(png, &out, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
        spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        std::vector<png_color> colours;
        // An incomplete last triple is dropped: 7 bytes make 2 entries.
        for (size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
            colours.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!spec.transparency.empty()) {
        if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
        } else {
            // Without a palette, tRNS names one colour that counts as transparent. Two bytes give
            // a grey value; six give RGB, so {0, 10, 0, 20, 0, 30} means red 10, green 20, blue
            // 30. At least two bytes must be there.
            const Bytes& t = spec.transparency;
            png_color_16 colour{};
            colour.gray = static_cast<png_uint_16>(t[0] << 8 | t[1]);
            if (t.size() >= 6) {
                colour.red = colour.gray;
                colour.green = static_cast<png_uint_16>(t[2] << 8 | t[3]);
                colour.blue = static_cast<png_uint_16>(t[4] << 8 | t[5]);
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    // Writes the header chunks from what is set in `info`, so palette and transparency have to be
    // set before this.
    png_write_info(png, info);
    // Taken from the sample count, so it fits any bit depth: 8 bytes for 4 rows of 10 one-bit
    // pixels give 2 bytes a row. The height must not be zero.
    const size_t stride = spec.samples.size() / static_cast<size_t>(spec.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y) {
        rows.push_back(const_cast<png_bytep>(spec.samples.data() + y * stride));
    }
    // Makes all seven Adam7 passes itself when the image is interlaced, so the rows are handed
    // over once, in full.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// One DC scan, then five for each of the 63 AC bands: 1 + 63 * 5 = 316. A band's first scan sends
// its coefficients without their low 4 bits, and each later one adds a bit. A quantised 37 arrives
// as 2, then grows to 4, 9, 18 and 37. The DC scan comes first because progressive JPEG requires
// it before any AC scan of the component.
std::vector<jpeg_scan_info> manyScans()
{
    constexpr int kLastBand = 63;
    constexpr int kFirstApproximation = 4;
    std::vector<jpeg_scan_info> scans;
    scans.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int band = 1; band <= kLastBand; ++band) {
        scans.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, band, band, 0, kFirstApproximation});
        for (int bit = kFirstApproximation; bit > 0; --bit) {
            scans.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, band, band, bit, bit - 1});
        }
    }
    return scans;
}

}  // namespace

Bytes encodeJpeg(int width, int height, int components, const Bytes& samples, int quality, JpegScans scans)
{
    // libjpeg keeps only a pointer to the script, so it has to live until compression is finished.
    const std::vector<jpeg_scan_info> script = manyScans();
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Picks its defaults by the input colour space, which must therefore be set already; it also
    // resets quality and scans, so those follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (scans == JpegScans::kProgressive) {
        jpeg_simple_progression(&info);
    } else if (scans == JpegScans::kManyScans) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes what is still pending and only then sets `buffer` and `size` to their final values,
    // so the copy below has to wait for it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    // jpeg_mem_dest allocated the buffer with malloc and leaves freeing it to the caller.
    std::free(buffer);
    return out;
}

Bytes encodeTiff(int width, int height, TiffAlpha alpha, const Bytes& samples, bool lzw)
{
    return encodeTiffCompressed(width, height, alpha, samples, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
}

Bytes encodeTiffCompressed(int width, int height, TiffAlpha alpha, const Bytes& samples, uint16_t compression)
{
    std::string path = ::testing::TempDir() + "gx_image_fixture_XXXXXX";
    // Replaces the X's in `path` with a unique name and creates the file, which libtiff then
    // reopens by name.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file for the TIFF fixture";
        return {};
    }
    close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    const int channels = alpha == TiffAlpha::kNone ? 3 : 4;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (alpha != TiffAlpha::kNone) {
        // This only labels the samples. For associated alpha the caller passes colours already
        // multiplied by alpha; nothing is converted here.
        const uint16_t kind = alpha == TiffAlpha::kAssociated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    const size_t stride = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(samples.data() + y * stride), static_cast<uint32_t>(y), 0);
    }
    // The file is complete only after this, as closing writes the directory; reading it back must
    // come later.
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return out;
}

// An encoding failure gives size 0 and so an empty vector. libwebp's default settings may change
// the colour of fully transparent pixels, so only their alpha is sure to survive.
Bytes encodeWebPLossless(int width, int height, const Bytes& rgba)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

uint32_t pngChunkCrc(const uint8_t* typeAndData, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= typeAndData[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The bracket is all ones when the low bit is set and zero otherwise, which applies
            // the polynomial without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// Writes over four existing bytes and never grows the vector, so offset + 3 must be inside it. The
// value 320 becomes 0, 0, 1, 64.
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}

}  // namespace gx::test
