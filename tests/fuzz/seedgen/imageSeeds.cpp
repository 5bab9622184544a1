/*
 * Encodes small pictures as PNG, JPEG, TIFF, WebP and PVR and stores them as seeds for three
 * image-reading targets. writeImageSeeds runs one writer per format; the pixels come from
 * pattern() or from the test fixtures' picture. PNG files go to two targets, and PVR seeds carry a
 * leading mode byte. TIFF is driven by a table: libtiff writes each layout to a temporary file,
 * which is read back. A TIFF or WebP encoding that fails comes out as an empty buffer, so the
 * corpus records it and the other seeds are still written.
 */
#include "tests/fuzz/seedgen/imageSeeds.h"

#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/render/textures/TextureFixtures.h"
#include "tests/support/ImageTestSupport.h"

namespace seedgen {

namespace {

// These names become directories under the corpus root, so each must match its fuzz target's name
// exactly.
constexpr const char* kImageTarget = "fuzz_image";
constexpr const char* kToolPngTarget = "fuzz_tool_png";
constexpr const char* kPvrTarget = "fuzz_pvr";

// Samples that are neither flat nor noise, so every encoder has something to do.
Bytes pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The sum wraps at 256: byte 1 is 37, byte 7 is 259 - 256 = 3, and byte 16 is 592 + 11 =
        // 603, stored as 91. The second term shifts the sequence every 16 bytes. Nothing is
        // random, so each run gives the same seeds.
        bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 4) * 11);
    }
    return bytes;
}

void writePngSeeds(SeedCorpus& corpus)
{
    struct PngSeed {
        const char* name;
        gx::test::PngSpec spec;
    };
    // samplesPerPixel must be the channel count of the colour type (3 for RGB, 2 for grey with
    // alpha, 1 for a palette), because it alone fixes how many sample bytes are made.
    auto spec = [](int colourType, int bitDepth, size_t samplesPerPixel, bool interlaced) {
        gx::test::PngSpec png;
        png.width = 5;
        png.height = 4;
        png.colourType = colourType;
        png.bitDepth = bitDepth;
        png.interlaced = interlaced;
        // Rows are padded to whole bytes: five 1-bit pixels take (5 + 7) / 8 = 1 byte, five 4-bit
        // pixels take (20 + 7) / 8 = 3.
        const size_t rowBytes = (static_cast<size_t>(png.width) * samplesPerPixel * static_cast<size_t>(bitDepth) + 7) / 8;
        png.samples = pattern(rowBytes * static_cast<size_t>(png.height));
        return png;
    };
    std::vector<PngSeed> seeds = {
        {"rgb8.png", spec(PNG_COLOR_TYPE_RGB, 8, 3, false)},
        {"rgba8-interlaced.png", spec(PNG_COLOR_TYPE_RGBA, 8, 4, true)},
        {"grey16.png", spec(PNG_COLOR_TYPE_GRAY, 16, 1, false)},
        {"grey-alpha8.png", spec(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, false)},
        {"rgba16.png", spec(PNG_COLOR_TYPE_RGBA, 16, 4, false)},
        {"grey1.png", spec(PNG_COLOR_TYPE_GRAY, 1, 1, true)},
    };
    gx::test::PngSpec palette = spec(PNG_COLOR_TYPE_PALETTE, 4, 1, false);
    for (uint8_t& sample : palette.samples) {
        // Each byte holds two 4-bit indices, and the mask keeps both in 0 to 3, the range of the
        // four-colour palette below.
        sample &= 0x33;
    }
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // One alpha value per palette entry, with one fewer than there are colours; PNG treats the
    // entries left over as opaque.
    palette.transparency = {255, 128, 0};
    seeds.push_back({"palette4-trns.png", palette});
    gx::test::PngSpec keyed = spec(PNG_COLOR_TYPE_RGB, 8, 3, false);
    // For RGB images PNG stores the transparent colour as three 16-bit values, high byte first:
    // here 0, 37, 74. Those are the first three bytes of pattern(), so the key matches at least
    // the first pixel.
    keyed.transparency = {0, 0, 0, 37, 0, 74};
    seeds.push_back({"rgb8-trns.png", keyed});
    for (const PngSeed& seed : seeds) {
        const Bytes png = gx::test::encodePng(seed.spec);
        corpus.add(kImageTarget, seed.name, png);
        corpus.add(kToolPngTarget, seed.name, png);
    }
}

void writeJpegSeeds(SeedCorpus& corpus)
{
    corpus.add(kImageTarget, "colour.jpg", gx::test::encodeJpeg(16, 16, 3, pattern(16 * 16 * 3), 75));
    corpus.add(kImageTarget, "grey-progressive.jpg",
        gx::test::encodeJpeg(16, 8, 1, pattern(16 * 8), 50, gx::test::JpegScans::kProgressive));
    // 9 x 7 does not fill whole 8 x 8 blocks, so the decoder has to cut off the padding at the
    // right and bottom.
    corpus.add(kImageTarget, "colour-progressive.jpg",
        gx::test::encodeJpeg(9, 7, 3, pattern(9 * 7 * 3), 90, gx::test::JpegScans::kProgressive));
}

// One TIFF layout: how the directory describes the pixels and how they are stored.
struct TiffLayout {
    // Serves as the seed's file name and names the layout in a failure message.
    const char* name;
    // libtiff's open mode: "w" little-endian, "wb" big-endian, "w8" BigTIFF.
    const char* mode;
    uint16_t photometric;
    uint16_t compression;
    uint16_t bitsPerSample;
    uint16_t samplesPerPixel;
    // The defaults from here on let a row of kTiffLayouts stop at the last field it changes. The
    // rows are positional, so a new field belongs at the end.
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    // An extra sample's kind (EXTRASAMPLE_*), when the last sample is one.
    uint16_t extraSample = 0;
    // Tiles of this side, or strips when 0.
    uint32_t tileSide = 0;
    // YCbCr subsampling in both directions; 0 when not YCbCr.
    uint16_t subsampling = 0;
    uint16_t predictor = PREDICTOR_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
};

// TIFF tile sides must be multiples of 16, so a tiled layout with side 16 has exactly one tile per
// plane.
constexpr uint32_t kTiffSide = 16;
constexpr uint32_t kTiffRowsPerStrip = 4;

// A codec that libtiff was built without makes its row fail when the data is written, and that
// marks the whole corpus as failed.
const TiffLayout kTiffLayouts[] = {
    {"rgb.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_NONE, 8, 3},
    {"rgba-unassociated-lzw.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_LZW, 8, 4, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT,
        EXTRASAMPLE_UNASSALPHA},
    {"rgba-associated-big-endian.tif", "wb", PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 8, 4, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA},
    {"rgb-planes-deflate.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 8, 3, PLANARCONFIG_SEPARATE},
    {"rgb-tiles-lzw-predictor.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_LZW, 8, 3, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_UINT, 0, 16, 0, PREDICTOR_HORIZONTAL},
    {"rgba-planes-tiles.tif", "wb", PHOTOMETRIC_RGB, COMPRESSION_NONE, 8, 4, PLANARCONFIG_SEPARATE, SAMPLEFORMAT_UINT,
        EXTRASAMPLE_UNASSALPHA, 16},
    {"rgb16-bottom-right.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_NONE, 16, 3, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT, 0,
        0, 0, PREDICTOR_NONE, ORIENTATION_BOTRIGHT},
    {"grey8-bigtiff.tif", "w8", PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 8, 1},
    {"grey16-zstd.tif", "w", PHOTOMETRIC_MINISBLACK, COMPRESSION_ZSTD, 16, 1},
    {"grey-alpha-lzma.tif", "w", PHOTOMETRIC_MINISBLACK, COMPRESSION_LZMA, 8, 2, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA},
    {"grey4-white-left-bottom.tif", "w", PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 4, 1, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_UINT, 0, 0, 0, PREDICTOR_NONE, ORIENTATION_LEFTBOT},
    {"bilevel-g4.tif", "w", PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 1, 1},
    {"bilevel-g3.tif", "wb", PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 1, 1},
    {"bilevel-jbig.tif", "w", PHOTOMETRIC_MINISBLACK, COMPRESSION_JBIG, 1, 1},
    {"palette8.tif", "w", PHOTOMETRIC_PALETTE, COMPRESSION_NONE, 8, 1},
    {"palette2-tiles.tif", "wb", PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, 2, 1, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_UINT, 0, 16},
    {"ycbcr-jpeg.tif", "w", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 8, 3, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT, 0, 0, 2},
    {"ycbcr-jpeg-tiles.tif", "wb", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 8, 3, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT,
        0, 16, 2},
    {"rgb-jpeg.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_JPEG, 8, 3},
    {"ycbcr-subsampled.tif", "w", PHOTOMETRIC_YCBCR, COMPRESSION_NONE, 8, 3, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT, 0,
        0, 2},
    {"cmyk.tif", "w", PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, 8, 4},
    {"cielab.tif", "w", PHOTOMETRIC_CIELAB, COMPRESSION_NONE, 8, 3},
    {"rgb-float-predictor.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 32, 3, PLANARCONFIG_CONTIG,
        SAMPLEFORMAT_IEEEFP, 0, 0, 0, PREDICTOR_FLOATINGPOINT},
    {"logluv.tif", "w", PHOTOMETRIC_LOGLUV, COMPRESSION_SGILOG, 32, 3, PLANARCONFIG_CONTIG, SAMPLEFORMAT_IEEEFP},
    {"rgb-pixarlog.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_PIXARLOG, 8, 3},
    {"rgba-webp.tif", "w", PHOTOMETRIC_RGB, COMPRESSION_WEBP, 8, 4, PLANARCONFIG_CONTIG, SAMPLEFORMAT_UINT,
        EXTRASAMPLE_UNASSALPHA},
};

// Must run before writeTiffData, since libtiff works out the number and size of strips or tiles
// from these fields.
void setTiffFields(TIFF* tiff, const TiffLayout& layout)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTiffSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTiffSide);
    // Has to precede the colour map: libtiff takes the map's length as 2 to the power of this
    // value, 256 entries for palette8.tif and 4 for palette2-tiles.tif.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    // Choosing the compression registers the codec's own tags, so the JPEG, SGILog, PixarLog and
    // predictor fields below are accepted only after this line.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    if (layout.photometric == PHOTOMETRIC_SEPARATED) {
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    }
    // 0 is also the value of EXTRASAMPLE_UNSPECIFIED, so a layout cannot ask for that kind.
    // libtiff checks the count against the samples per pixel, which must therefore be set already.
    if (layout.extraSample != 0) {
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &layout.extraSample);
    }
    if (layout.subsampling != 0) {
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, layout.subsampling, layout.subsampling);
    }
    if (layout.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 50);
        if (layout.photometric == PHOTOMETRIC_YCBCR) {
            // libtiff then takes plain RGB and does the conversion and subsampling itself. The
            // piece size follows: a 16 x 16 strip is 16 * 16 * 3 = 768 bytes, where packed 2 x 2
            // subsampled data would be 384.
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
    if (layout.compression == COMPRESSION_SGILOG) {
        // Tells the codec that it is handed float samples, in line with the 32-bit float layout
        // that uses it.
        TIFFSetField(tiff, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    }
    if (layout.compression == COMPRESSION_PIXARLOG) {
        // Makes the codec take 8-bit samples, as the layout declares; the size of the strip buffer
        // depends on it.
        TIFFSetField(tiff, TIFFTAG_PIXARLOGDATAFMT, PIXARLOGDATAFMT_8BIT);
    }
    // Only some codecs, LZW and Deflate among them, know this tag, so it is left alone unless the
    // layout asks for it.
    if (layout.predictor != PREDICTOR_NONE) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    }
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        // A red, a green and a blue level for each of the largest palette's 256 entries; libtiff
        // keeps a copy.
        std::vector<uint16_t> channels[3] = {
            std::vector<uint16_t>(256), std::vector<uint16_t>(256), std::vector<uint16_t>(256)};
        for (size_t channel = 0; channel < 3; ++channel) {
            for (size_t i = 0; i < 256; ++i) {
                // The factors 3, 5 and 7 give each channel its own ramp, wrapping at 65536: entry
                // 1 is 771, 1285 and 1799, and entry 100 of the first channel is 77100 - 65536 =
                // 11564. Since the factors are odd, no level repeats within a channel.
                channels[channel][i] = static_cast<uint16_t>(i * 257 * (channel * 2 + 3));
            }
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, channels[0].data(), channels[1].data(), channels[2].data());
    }
    if (layout.tileSide != 0) {
        // Setting the tile size is what makes the file tiled, so a layout gets either these two
        // fields or rows per strip, not both.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileSide);
    } else {
        // JPEG strips hold whole blocks of subsampled rows; the JBIG encoder writes one strip only.
        const bool oneStrip = layout.compression == COMPRESSION_JPEG || layout.compression == COMPRESSION_JBIG;
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, oneStrip ? kTiffSide : kTiffRowsPerStrip);
    }
}

// Every strip or tile filled from the pattern (floats as a steady mid level, which every float
// encoder takes).
bool writeTiffData(TIFF* tiff, const TiffLayout& layout)
{
    const bool tiled = layout.tileSide != 0;
    // Separate planes have pieces of their own: rgb-planes-deflate.tif has 16 / 4 = 4 strips for
    // each of 3 planes, so 12 in all.
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const tmsize_t size = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    // libtiff gives 0 when it cannot work out a size from the fields.
    if (size <= 0) {
        return false;
    }
    // One buffer serves every piece, so all strips or tiles of an image hold the same samples. For
    // rgb.tif that is 16 * 3 * 4 = 192 bytes.
    Bytes data = pattern(static_cast<size_t>(size));
    if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP) {
        const float level = 0.25f;
        for (size_t at = 0; at + sizeof level <= data.size(); at += sizeof level) {
            std::memcpy(data.data() + at, &level, sizeof level);
        }
    }
    for (uint32_t piece = 0; piece < pieces; ++piece) {
        const tmsize_t written = tiled ? TIFFWriteEncodedTile(tiff, piece, data.data(), size)
                                       : TIFFWriteEncodedStrip(tiff, piece, data.data(), size);
        if (written < 0) {
            return false;
        }
    }
    return true;
}

// libtiff writes to files only; the file is read back and removed.
Bytes encodeTiffLayout(const TiffLayout& layout)
{
    char path[] = "/tmp/gx-fuzz-seed-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        return {};
    }
    // mkstemp is used only to reserve a unique name; TIFFOpen opens the path again by itself and
    // truncates it.
    close(descriptor);
    bool written = false;
    if (TIFF* tiff = TIFFOpen(path, layout.mode)) {
        setTiffFields(tiff, layout);
        written = writeTiffData(tiff, layout);
        // Closing writes out the TIFF directory, so the file must not be read back before this.
        TIFFClose(tiff);
    }
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Runs whether or not the encoding worked, so no temporary file stays behind.
    std::remove(path);
    // A file that was only partly written is dropped, and the empty result tells writeTiffSeeds to
    // report the layout.
    return written ? bytes : Bytes();
}

void writeTiffSeeds(SeedCorpus& corpus)
{
    for (const TiffLayout& layout : kTiffLayouts) {
        const Bytes tiff = encodeTiffLayout(layout);
        if (tiff.empty()) {
            corpus.fail(std::string("TIFF ") + layout.name);
            continue;
        }
        corpus.add(kImageTarget, layout.name, tiff);
    }
}

void writeWebPSeeds(SeedCorpus& corpus)
{
    constexpr int kWidth = 7;
    constexpr int kHeight = 5;
    const Bytes rgba = pattern(kWidth * kHeight * 4);
    corpus.add(kImageTarget, "lossless.webp", gx::test::encodeWebPLossless(kWidth, kHeight, rgba));
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, 60.0f, &output);
    // The encoder returns a size of 0 on failure; the seed is then empty and add records it.
    corpus.add(kImageTarget, "lossy-alpha.webp", Bytes(output, output + size));
    // The buffer belongs to libwebp's allocator and must be released before output is used for the
    // second encoding.
    WebPFree(output);
    // Reads the same bytes as packed RGB with rows of 7 * 3 = 21 bytes, so it uses the first 105
    // of the 140 and shows a different picture.
    const size_t opaqueSize = WebPEncodeRGB(rgba.data(), kWidth, kHeight, kWidth * 3, 60.0f, &output);
    corpus.add(kImageTarget, "lossy.webp", Bytes(output, output + opaqueSize));
    WebPFree(output);
}

// fuzz_pvr's first byte picks how the rest is read; the values here are its modes.
enum PvrMode : uint8_t {
    kPvrWholeFile = 0,
    kPvrVersion2 = 1,
    kPvrVersion3 = 2,
    kPvrGxzPacked = 4,
    kPvrGzipPacked = 5,
    kPvrGzipStream = 6,
};

void writePvrSeeds(SeedCorpus& corpus)
{
    using gx::test::pvrV2;
    using gx::test::pvrV3;
    const Bytes& texels = gx::test::pictureRGBA();
    const Bytes v2 = pvrV2(gx::test::kPVRv2RGBA8888, gx::test::kPictureWidth, gx::test::kPictureHeight, texels);
    const Bytes v3 = pvrV3(gx::test::kPVRv3RGBA8888, gx::test::kPictureWidth, gx::test::kPictureHeight, 1,
        Bytes(8, 0), texels);
    // PVRTC 4 bits per pixel, 8 x 8 with its mipmaps down to 1 x 1 (each level at least 32 bytes).
    const Bytes pvrtc = pvrV3(gx::test::kPVRv3PVRTC4RGBA, 8, 8, 4, Bytes(), pattern(32 * 4));
    corpus.addSteered(kPvrTarget, "v2-rgba8888", kPvrWholeFile, v2);
    corpus.addSteered(kPvrTarget, "v3-rgba8888", kPvrWholeFile, v3);
    // An 8 x 8 level at 4 bits per pixel is 64 / 2 = 32 bytes and the 4, 2 and 1 pixel levels are
    // padded to the same size, which gives the 32 * 4 bytes of texels.
    corpus.addSteered(kPvrTarget, "v3-pvrtc4-mipmaps", kPvrWholeFile, pvrtc);
    for (const gx::test::PVRFormatCase& format : gx::test::uncompressedPVRFormats()) {
        corpus.addSteered(kPvrTarget, std::string("v2-") + format.name, kPvrWholeFile,
            pvrV2(format.v2PixelType, gx::test::kPictureWidth, gx::test::kPictureHeight, format.pictureTexels));
    }
    // Built headers: format index 1, 4 x 2 pixels (sides 2^2, 2^1), the data's own length.
    Bytes built = {1, 2, 1, 0, 0, 0, 0, 0};
    // Four bytes for each of the 4 x 2 pixels, 32 in all.
    const Bytes data = pattern(4 * 2 * 4);
    built.insert(built.end(), data.begin(), data.end());
    // The finished input is 41 bytes long: the mode byte, the 8 settings and the 32 data bytes.
    corpus.addSteered(kPvrTarget, "built-v2", kPvrVersion2, built);
    Bytes builtV3 = {1, 2, 1, 1, 0};
    builtV3.insert(builtV3.end(), data.begin(), data.end());
    // The version 3 mode is given five setting bytes instead of eight before the same data.
    corpus.addSteered(kPvrTarget, "built-v3", kPvrVersion3, builtV3);
    // Containers: no damage, the rest as it is.
    Bytes packed = {0, 0, 0};
    // The two packed modes get the plain PVR file after the three zero bytes, while the stream
    // mode below gets bytes that are already gzip.
    packed.insert(packed.end(), v3.begin(), v3.end());
    corpus.addSteered(kPvrTarget, "gxz-v3", kPvrGxzPacked, packed);
    corpus.addSteered(kPvrTarget, "gzip-v3", kPvrGzipPacked, packed);
    corpus.addSteered(kPvrTarget, "gzip-stream-v2", kPvrGzipStream, gx::test::gzipped(v2));
}

}  // namespace

// The writers do not depend on one another, so their order is free and a new format needs only
// another call here.
void writeImageSeeds(SeedCorpus& corpus)
{
    writePngSeeds(corpus);
    writeJpegSeeds(corpus);
    writeTiffSeeds(corpus);
    writeWebPSeeds(corpus);
    writePvrSeeds(corpus);
}

}  // namespace seedgen
