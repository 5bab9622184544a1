/*
 * Tests the cache that turns image files and in-memory images into textures and keeps them by key.
 * Most tests write small encoded files below a temporary root, load them by name through the
 * shared instance, and compare pointers, reference counts and the number of cached textures. The
 * cache holds one reference to each texture it stores and hands out a borrowed pointer, so a test
 * that uses a texture after its removal retains it first and releases it at the end. Other tests
 * cover files that yield no texture, and how often and with what reason that is logged.
 */
#include "engine/render/textures/GxTextureCache.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/image/GxImage.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace gx::test {
namespace {

// Two pixels of a PNG: opaque red, then opaque blue.
Bytes redBluePng()
{
    PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    // The file has no alpha channel, so both pixels are drawn with alpha 255.
    spec.samples = {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
    return encodePng(spec);
}

// Within `tolerance` on every channel (JPEG is lossy).
bool near(const Pixel& a, const Pixel& b, int tolerance)
{
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Both helpers go through the shared cache instance. The counts in the tests are absolute, so each
// test has to start with an empty cache.
class GxTextureCacheTest : public TextureTest {
protected:
    GxTextureCache* cache() { return GxTextureCache::getInstance(); }
    GxTexture2D* load(const std::string& name) { return cache()->loadTexture(name.c_str()); }
};

TEST_F(GxTextureCacheTest, EachImageKindLoadsUnderItsFullPathAndDrawsItsPixels)
{
    // Grey JPEG: two flat 8 x 8 blocks, which survive quality 100 within a step or two.
    Bytes greyBlocks;
    // Each of the 8 rows holds 8 dark and then 8 light samples, giving a 16 x 8 picture. JPEG
    // codes blocks of 8 x 8, so the edge falls between two blocks and does not blur either of
    // them.
    for (int y = 0; y < 8; ++y) {
        greyBlocks.insert(greyBlocks.end(), 8, 0x20);
        greyBlocks.insert(greyBlocks.end(), 8, 0xE0);
    }
    struct Case {
        const char* name;
        Bytes file;
        int width;
        int height;
        // Pixels at (0, 0) and at (width - 1, height - 1).
        Pixel first;
        Pixel last;
        // Only decoders of files with alpha premultiply.
        bool premultiplied;
        // Zero for the lossless formats, whose pixels must match exactly, and 2 for JPEG.
        int tolerance;
    };
    const Case cases[] = {
        {"images/a.png", redBluePng(), 2, 1, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}, false, 0},
        {"images/b.jpg", encodeJpeg(16, 8, 1, greyBlocks, 100), 16, 8, {0x20, 0x20, 0x20, 0xFF},
            {0xE0, 0xE0, 0xE0, 0xFF}, false, 2},
        {"images/c.jpeg", encodeJpeg(16, 8, 1, greyBlocks, 100), 16, 8, {0x20, 0x20, 0x20, 0xFF},
            {0xE0, 0xE0, 0xE0, 0xFF}, false, 2},
        // Straight alpha in the file; the decoder premultiplies.
        {"images/d.tiff", encodeTiff(2, 1, TiffAlpha::kUnassociated, {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x80},
                              true),
            2, 1, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x80, 0x80}, true, 0},
        {"images/e.tif", encodeTiff(1, 1, TiffAlpha::kNone, {0x10, 0x20, 0x30}, false), 1, 1,
            {0x10, 0x20, 0x30, 0xFF}, {0x10, 0x20, 0x30, 0xFF}, false, 0},
        // WebP colours stay straight.
        {"images/f.webp", encodeWebPLossless(2, 1, {0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}), 2, 1,
            {0x00, 0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF, 0x80}, false, 0},
        // Names are matched on the lower-cased path: only the WebP decoder reads WebP.
        {"images/G.WEBP", encodeWebPLossless(1, 1, {0x00, 0x00, 0xFF, 0xFF}), 1, 1, {0x00, 0x00, 0xFF, 0xFF},
            {0x00, 0x00, 0xFF, 0xFF}, false, 0},
        {"images/H.PNG", redBluePng(), 2, 1, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}, false, 0},
        // No known extension: the platform decoder recognises the bytes.
        {"images/i.img", redBluePng(), 2, 1, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}, false, 0},
    };
    uint32_t loaded = 0;
    for (const Case& c : cases) {
        // The path returned by writeFile() is the full one, which the loads below use as a second
        // way to name the same texture.
        const std::string fullPath = writeFile(c.name, c.file);
        GxTexture2D* texture = load(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        ++loaded;
        // Each case adds exactly one texture, so the count also shows that no earlier case was
        // evicted or shared.
        EXPECT_EQ(cache()->getTextureCount(), loaded);
        EXPECT_EQ(load(c.name), texture) << "a second load returns the cached texture";
        EXPECT_EQ(load(fullPath), texture) << "the full path is the key";
        // The lookup takes the short name as well, although the texture is stored under its full
        // path.
        EXPECT_EQ(cache()->findTextureByKey(c.name), texture);
        // Three loads leave the count at 1: a load does not retain for the caller, and the pointer
        // is good only as long as the cache keeps the texture.
        EXPECT_EQ(texture->getReferenceCount(), 1u) << "only the cache holds it";
        EXPECT_EQ(texture->getPixelsWide(), static_cast<uint32_t>(c.width)) << c.name;
        EXPECT_EQ(texture->getPixelsHigh(), static_cast<uint32_t>(c.height)) << c.name;
        // For the TIFF case the second pixel is blue at alpha 0x80. Premultiplied, its blue
        // becomes 0xFF * 0x80 / 0xFF = 0x80, where the WebP pixel with the same alpha keeps 0xFF.
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied) << c.name;
        const std::vector<Pixel> drawn = drawAndRead(texture->getGLName(), c.width, c.height);
        EXPECT_TRUE(near(drawn.front(), c.first, c.tolerance)) << c.name;
        EXPECT_TRUE(near(drawn.back(), c.last, c.tolerance)) << c.name;
    }
    EXPECT_EQ(cache()->getTextureCount(), loaded);
}

TEST_F(GxTextureCacheTest, FilesThatCannotBecomeTexturesAreNotCachedAndAreTriedAgain)
{
    // The limit depends on the GL in use, so the picture is made one pixel wider than whatever it
    // reports. One row of one-byte grey samples keeps the file small.
    const int32_t maxSize = GxConfiguration::getInstance()->getMaxTextureSize();
    PngSpec wide;
    wide.width = maxSize + 1;
    wide.height = 1;
    wide.colourType = PNG_COLOR_TYPE_GRAY;
    wide.samples = Bytes(static_cast<size_t>(maxSize + 1), 0x80);
    writeFile("images/wide.png", encodePng(wide));
    // Four bytes are only half of the 8-byte PNG signature.
    writeFile("images/broken.png", Bytes{0x89, 'P', 'N', 'G'});
    writeFile("images/a.pkm", Bytes{'P', 'K', 'M', ' ', '1', '0'});
    // A directory name can decide the loader: this PNG goes to the PVR loader, which refuses it.
    writeFile("images/old.pvr.d/a.png", redBluePng());

    // Captured only to keep the expected complaints out of the test output; their text is not
    // compared here.
    testing::internal::CaptureStdout();
    for (const char* name :
        {"images/missing.png", "images/wide.png", "images/broken.png", "images/a.pkm", "images/old.pvr.d/a.png", ""}) {
        EXPECT_EQ(load(name), nullptr) << name;
    }
    // Called on the cache directly because load() takes a std::string, which cannot be made from a
    // null pointer.
    EXPECT_EQ(cache()->loadTexture(nullptr), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache()->getTextureCount(), 0u);

    // The file now exists under a name that failed above. Were failures remembered as cache
    // entries, this load would still return null.
    writeFile("images/missing.png", redBluePng());
    EXPECT_NE(load("images/missing.png"), nullptr) << "a name that failed is tried again";
    EXPECT_EQ(cache()->getTextureCount(), 1u);
}

TEST_F(GxTextureCacheTest, APictureThatCannotBeReadIsLoggedOnceWithWhyAndNeverWaitedFor)
{
    const std::string directory = root.path() + "images/";
    ASSERT_TRUE(std::filesystem::create_directories(directory));
    struct Case {
        const char* what;
        // Without a value nothing is created under the name, which is the missing picture.
        std::optional<NotAFile> kind;
        const char* reason;
    };
    const Case cases[] = {
        {"a missing picture", std::nullopt, "in none of the resource directories"},
        {"a FIFO", NotAFile::kFifo, "not a regular file"},
        {"a directory", NotAFile::kDirectory, "not a regular file"},
        {"a link to the null device", NotAFile::kDevice, "not a regular file"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A picture of its own per case: each is reported once for the run.
        const std::string name = "images/picture" + std::to_string(index++) + ".png";
        if (c.kind) {
            ASSERT_TRUE(makeNotAFile(root.path() + name, *c.kind));
        }
        testing::internal::CaptureStdout();
        {
            // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody
            // does here. The watchdog covers just the loads, since its block ends before the log
            // is examined.
            Watchdog watchdog(std::string("loading a picture that is ") + c.what);
            // Asked for on every frame, as a sprite of a screen may be.
            for (int frame = 0; frame < 3; ++frame) {
                EXPECT_EQ(load(name), nullptr);
            }
        }
        const std::string log = testing::internal::GetCapturedStdout();
        // Three failed loads must give one line in total. As the name and the reason are also
        // found once each, that one line carries both.
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_EQ(countOf(log, "picture \"" + name + "\" cannot be read"), 1) << log;
        EXPECT_EQ(countOf(log, c.reason), 1) << log;
        EXPECT_EQ(cache()->getTextureCount(), 0u);
    }
}

TEST_F(GxTextureCacheTest, UnusedTexturesAreRemovedAndRetainedOnesStay)
{
    writeFile("a.png", redBluePng());
    writeFile("b.png", redBluePng());
    GxTexture2D* kept = load("a.png");
    GxTexture2D* unused = load("b.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(unused, nullptr);
    // The count of a is now 2, one for the cache and one for the test, while b has only the
    // cache's reference and so counts as unused.
    kept->retain();
    clearGLCalls();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(cache()->findTextureByKey("a.png"), kept);
    EXPECT_EQ(cache()->findTextureByKey("b.png"), nullptr);
    EXPECT_EQ(glCallCount("glDeleteTextures"), 1) << "the unused texture is destroyed";
    // Gives back the test's reference; the cache still holds its own.
    kept->release();
}

TEST_F(GxTextureCacheTest, RemovingAllKeepsRetainedTexturesAliveAndTheNextLoadMakesANewOne)
{
    writeFile("a.png", redBluePng());
    GxTexture2D* first = load("a.png");
    ASSERT_NE(first, nullptr);
    // Without this the removal would destroy the texture, and the checks below would read a dead
    // object.
    first->retain();
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    // The count falls from 2 to 1: the cache let go of its reference and the test's is left.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_NE(first->getGLName(), 0u);
    GxTexture2D* second = load("a.png");
    // The first texture is still alive, so the new one cannot have been given the same address and
    // the comparison means something.
    EXPECT_NE(second, first);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    first->release();
}

TEST_F(GxTextureCacheTest, TexturesAreRemovedByObjectOrByKey)
{
    writeFile("a.png", redBluePng());
    writeFile("b.png", redBluePng());
    GxTexture2D* a = load("a.png");
    ASSERT_NE(load("b.png"), nullptr);
    cache()->removeTexture(nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 2u);
    // The cache held the only reference, so the pointer must not be used after this call.
    cache()->removeTexture(a);
    EXPECT_EQ(cache()->findTextureByKey("a.png"), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    cache()->removeTextureByKey("b.png");
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    // Neither an unknown key nor a null one has anything to remove; both calls simply have to
    // return.
    cache()->removeTextureByKey("never-stored");
    cache()->removeTextureByKey(nullptr);
}

TEST_F(GxTextureCacheTest, MemoryImagesAreStoredUnderTheirKeyOnceAndWithoutAKeyBelongToTheCaller)
{
    // The images differ in size, 2 x 2 and 1 x 1 with 4 bytes per pixel, so the width tells later
    // which one a texture was made from.
    const Bytes white(16, 0xFF);
    const Bytes black = {0, 0, 0, 0xFF};
    ImageRef whiteImage = newImage();
    ASSERT_TRUE(whiteImage->initWithRawData(white.data(), white.size(), 2, 2, 8));
    ImageRef blackImage = newImage();
    ASSERT_TRUE(blackImage->initWithRawData(black.data(), black.size(), 1, 1, 8));

    GxTexture2D* stored = cache()->addImageForKey(whiteImage.get(), "gx_2x2_white_image");
    ASSERT_NE(stored, nullptr);
    // The first image under a key wins. The width stays 2, where the black image would have given
    // 1.
    EXPECT_EQ(cache()->addImageForKey(blackImage.get(), "gx_2x2_white_image"), stored) << "the new image is ignored";
    EXPECT_EQ(stored->getPixelsWide(), 2u);
    EXPECT_EQ(cache()->findTextureByKey("gx_2x2_white_image"), stored);
    EXPECT_EQ(stored->getReferenceCount(), 1u);

    // Without a key the cache keeps no reference, so the single one passes to the caller, who has
    // to release it.
    GxTexture2D* own = cache()->addImageForKey(blackImage.get(), nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getReferenceCount(), 1u);
    EXPECT_EQ(cache()->getTextureCount(), 1u) << "textures without a key are not cached";
    own->release();

    // A texture that could not be made is not stored.
    ImageRef empty = newImage();
    testing::internal::CaptureStdout();
    // One image was never given any data and the other is null. Neither may leave an entry behind
    // under the key.
    EXPECT_EQ(cache()->addImageForKey(empty.get(), "gx_fps_images"), nullptr);
    EXPECT_EQ(cache()->addImageForKey(nullptr, "gx_fps_images"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache()->findTextureByKey("gx_fps_images"), nullptr);

    cache()->removeTextureByKey("gx_2x2_white_image");
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(GxTextureCacheTest, DestroyingTheCacheReleasesItsTexturesAndTheNextInstanceStartsEmpty)
{
    writeFile("a.png", redBluePng());
    GxTexture2D* texture = load("a.png");
    ASSERT_NE(texture, nullptr);
    // Keeps the texture alive beyond the cache, so that its count can still be read.
    texture->retain();
    GxTextureCache::destroyInstance();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    // Asking for the instance after its destruction creates a new one, which knows nothing of the
    // earlier load.
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    texture->release();
}

}  // namespace
}  // namespace gx::test
