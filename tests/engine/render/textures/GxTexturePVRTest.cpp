/*
 * Tests the loading of PVR textures, versions 2 and 3, stored plain, gzipped or in the GXZ
 * container. Files are built in memory, wrapped and written out, then loaded either through the
 * texture cache or directly into a texture; one test calls the unpacking step itself to see where
 * each level lies. Accepted files are checked by drawing them and reading the pixels back, with a
 * different colour per mipmap level. Refused files are cut short or have header fields
 * overwritten, and each must give one log line and leave no GL texture behind.
 */
#include "engine/render/textures/GxTexturePVR.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/render/textures/TextureFixtures.h"
#include "tests/engine/render/TextureTestSupport.h"

namespace gx::test {
namespace {

// The loader is reference counted, so the smart pointer gives its reference back instead of
// deleting the object.
struct ReleaseLoader {
    void operator()(GxTexturePVR* loader) const { loader->release(); }
};
using LoaderRef = std::unique_ptr<GxTexturePVR, ReleaseLoader>;

// A file in one of the three ways a PVR texture is stored.
struct Container {
    const char* suffix;
    // Turns the bytes of a plain PVR file into the bytes stored on disk for this suffix.
    Bytes (*wrap)(const Bytes&);
};
Bytes plain(const Bytes& bytes)
{
    return bytes;
}
Bytes gxz(const Bytes& bytes)
{
    return inGxz(bytes);
}
// The upper-case suffix checks that the container is recognised whatever the case of the name.
const Container kContainers[] = {{".pvr", plain}, {".pvr.gz", gzipped}, {".PVR.GXZ", gxz}};

// Level bytes of `count` RGBA8888 pixels in one colour.
Bytes level(size_t count, Pixel colour)
{
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), colour.begin(), colour.end());
    }
    return bytes;
}

// Levels follow each other in a file without padding, largest first, so joining their bytes gives
// the whole data part.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class GxTexturePVRTest : public TextureTest {
protected:
    GxTexture2D* load(const std::string& name) { return GxTextureCache::getInstance()->loadTexture(name.c_str()); }

    // Loads the file's bytes through a texture and expects a refusal with one log line and no GL
    // texture made.
    void expectRefused(const std::string& name, const Bytes& file, const std::string& what)
    {
        const std::string path = writeFile(name, file);
        clearGLCalls();
        // The texture is filled directly rather than through the cache, so the same file name can
        // be used again with other contents.
        TextureRef texture = newTexture();
        testing::internal::CaptureStdout();
        const bool loaded = texture->initWithPVRFile(path.c_str());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded) << what;
        EXPECT_EQ(countLogLines(output), 1) << what << ": " << output;
        EXPECT_EQ(texture->getGLName(), 0u) << what;
        // Equal counts allow for both ways to fail: refused while parsing, when no name is
        // generated, or refused at the upload, when the generated name has to be deleted again.
        EXPECT_EQ(glCallCount("glGenTextures"), glCallCount("glDeleteTextures")) << what;
    }
};

TEST_F(GxTexturePVRTest, EveryUncompressedFormatOfBothVersionsLoadsFromEachContainerAndDraws)
{
    for (const PVRFormatCase& format : uncompressedPVRFormats()) {
        // Index 0 is version 2 and index 1 is version 3, which is why the file name below adds 2.
        const Bytes versions[] = {
            pvrV2(format.v2PixelType, kPictureWidth, kPictureHeight, format.pictureTexels),
            pvrV3(format.v3PixelFormat, kPictureWidth, kPictureHeight, 1, {}, format.pictureTexels),
        };
        for (int version = 0; version < 2; ++version) {
            for (const Container& container : kContainers) {
                const std::string name =
                    std::string("tex/") + format.name + "_v" + std::to_string(version + 2) + container.suffix;
                writeFile(name, container.wrap(versions[version]));
                GxTexture2D* texture = load(name);
                ASSERT_NE(texture, nullptr) << name;
                EXPECT_EQ(load(name), texture) << name;
                // The format in the file and the one the texture ends up with may differ, so the
                // table says which to expect.
                EXPECT_EQ(texture->getPixelFormat(), format.loadsAs) << name;
                EXPECT_EQ(texture->getPixelsWide(), 3u);
                EXPECT_EQ(texture->getPixelsHigh(), 2u);
                EXPECT_TRUE(texture->contentSizeInPixels().equals(GxSize(3, 2)));
                // The picture is 3 x 2, yet it is not padded to a power of two: the content fills
                // the texture and both limits are 1.
                EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
                EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
                EXPECT_FALSE(texture->hasMipmaps());
                EXPECT_FALSE(texture->hasPremultipliedAlpha());
                EXPECT_EQ(texture->getGLProgram(), nullptr) << "PVR textures get no program";
                EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
                EXPECT_EQ(drawAndRead(texture->getGLName(), kPictureWidth, kPictureHeight),
                    pictureAsDrawn(format.loadsAs))
                    << name;
            }
        }
    }
    // Two versions in three containers make 6 files per format. Every name is different, so each
    // file has its own entry.
    EXPECT_EQ(GxTextureCache::getInstance()->getTextureCount(), uncompressedPVRFormats().size() * 6);
}

TEST_F(GxTexturePVRTest, VersionTwoCountsEveryMipmapLevelDownToOnePixelFromTheDataLength)
{
    // 4 x 2 red, 2 x 1 green, 1 x 1 blue: 44 bytes.
    const Bytes file = pvrV2(kPVRv2RGBA8888, 4, 2, concat({level(8, kRed), level(2, kGreen), level(1, kBlue)}));
    writeFile("levels.pvr", file);
    clearGLCalls();
    GxTexture2D* texture = load("levels.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    // The data length alone gives the number of levels: 44 - 32 leaves 12, less 8 leaves 4, less 4
    // leaves 0, so there are three.
    EXPECT_EQ(glCallCount("glTexImage2D"), 3);
    const std::vector<std::string>& calls = glCalls();
    // Each call has to occur somewhere in the record; their order is not checked.
    for (const std::string& upload : {call("glPixelStorei", GL_UNPACK_ALIGNMENT, 1),
             call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST),
             call("glTexImage2D", 0, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE),
             call("glTexImage2D", 1, GL_RGBA, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE),
             call("glTexImage2D", 2, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE)}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), upload), calls.end()) << upload;
    }
    // Drawn at full, half and quarter size, each level shows.
    EXPECT_EQ(drawAndRead(texture->getGLName(), 4, 2), std::vector<Pixel>(8, kRed));
    EXPECT_EQ(drawAndRead(texture->getGLName(), 2, 1), std::vector<Pixel>(2, kGreen));
    EXPECT_EQ(drawAndRead(texture->getGLName(), 1, 1), std::vector<Pixel>(1, kBlue));

    // With mipmaps the minifying filter must still choose a level, so it becomes the nearest
    // variant with mipmaps. Magnifying uses level 0 only and takes the plain one.
    texture->useNearestFiltering();
    EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(GxTexturePVRTest, LevelsAreLaidOutFromTheHeaderAndTheMetadataSize)
{
    // Version 2: 256 x 256 RGBA8888 with exactly one level of data.
    const Bytes big = pvrV2(kPVRv2RGBA8888, 256, 256, Bytes(262144, 0x7F));
    LoaderRef v2(new GxTexturePVR());
    ASSERT_TRUE(v2->unpackV2(big.data(), big.size()));
    EXPECT_EQ(v2->getMipmapCount(), 1u);
    EXPECT_EQ(v2->getMipmap(0).length, 262144u);
    // The level points into the caller's buffer, right behind the 52-byte header. The bytes are
    // not copied, so the buffer has to outlive any use of the level.
    EXPECT_EQ(v2->getMipmap(0).address, big.data() + 52);
    EXPECT_EQ(v2->getPixelFormat(), kGxTexturePixelFormatRGBA8888);

    // Version 3 with 16 bytes of metadata: level 0 (2 x 2) at offset 68, level 1 right after.
    const Bytes withMetadata =
        pvrV3(kPVRv3RGBA8888, 2, 2, 2, Bytes(16, 0xEE), concat({level(4, kGreen), level(1, kRed)}));
    LoaderRef v3(new GxTexturePVR());
    ASSERT_TRUE(v3->unpackV3(withMetadata.data(), withMetadata.size()));
    EXPECT_EQ(v3->getMipmapCount(), 2u);
    // The metadata lies between header and data: 52 + 16 = 68.
    EXPECT_EQ(v3->getMipmap(0).address, withMetadata.data() + 68);
    EXPECT_EQ(v3->getMipmap(0).length, 16u);
    // Level 0 takes 2 * 2 * 4 = 16 bytes, so level 1 starts at 68 + 16 = 84 and its single pixel
    // has 4 bytes.
    EXPECT_EQ(v3->getMipmap(1).address, withMetadata.data() + 84);
    EXPECT_EQ(v3->getMipmap(1).length, 4u);
    EXPECT_EQ(v3->getWidth(), 2u);
    EXPECT_EQ(v3->getHeight(), 2u);

    writeFile("meta.pvr", withMetadata);
    GxTexture2D* texture = load("meta.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(drawAndRead(texture->getGLName(), 2, 2), std::vector<Pixel>(4, kGreen));
    EXPECT_EQ(drawAndRead(texture->getGLName(), 1, 1), std::vector<Pixel>(1, kRed));
}

TEST_F(GxTexturePVRTest, PremultipliedAlphaFollowsTheProcessWideFlag)
{
    writeFile("a.pvr", pvrV2(kPVRv2RGBA8888, 1, 1, level(1, kRed)));
    GxTexture2D::setPVRPremultipliedAlpha(true);
    TextureRef texture = newTexture();
    ASSERT_TRUE(texture->initWithPVRFile((root.path() + "a.pvr").c_str()));
    // The file itself says nothing that the uncompressed files above do not, and those report
    // false; the flag makes the difference.
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    const GLuint name = texture->getGLName();
    EXPECT_NE(name, 0u);
    // From here on only the destruction is recorded.
    clearGLCalls();
    texture.reset();
    EXPECT_EQ(glCallCount("glDeleteTextures"), 1) << "the loader left the GL texture to the texture object";
}

TEST_F(GxTexturePVRTest, EveryTruncationOfEachFixtureIsRefused)
{
    const Bytes v2 = pvrV2(kPVRv2RGBA8888, 3, 2, pictureRGBA());
    // Metadata and a second level are included so that the cuts also fall inside the metadata,
    // inside each level and between the two.
    const Bytes v3 = pvrV3(kPVRv3RGBA8888, 2, 2, 2, Bytes(8, 0xEE), concat({level(4, kGreen), level(1, kRed)}));
    struct Fixture {
        const char* name;
        Bytes file;
    };
    const Fixture fixtures[] = {
        {"cut.pvr", v2},
        {"cut3.pvr", v3},
        {"cut.pvr.gz", gzipped(v2)},
        {"cut3.pvr.gz", gzipped(v3)},
        {"cut.pvr.gxz", inGxz(v2)},
        {"cut3.pvr.gxz", inGxz(v3)},
    };
    for (const Fixture& fixture : fixtures) {
        // Runs from the empty file to one byte short of the whole.
        for (size_t length = 0; length < fixture.file.size(); ++length) {
            const Bytes cut(fixture.file.begin(), fixture.file.begin() + static_cast<long>(length));
            expectRefused(fixture.name, cut, std::string(fixture.name) + " cut to " + std::to_string(length));
        }
        // The whole file loads.
        const std::string path = writeFile(fixture.name, fixture.file);
        // The uncut file must load, which shows that the refusals above come from the missing
        // bytes and not from the fixture.
        TextureRef texture = newTexture();
        EXPECT_TRUE(texture->initWithPVRFile(path.c_str())) << fixture.name;
    }
}

TEST_F(GxTexturePVRTest, DamagedOrUnsupportedHeadersAreRefused)
{
    const Bytes v2 = pvrV2(kPVRv2RGBA8888, 3, 2, pictureRGBA());
    const Bytes v3 = pvrV3(kPVRv3RGBA8888, 3, 2, 1, Bytes(4, 0), pictureRGBA());
    // Overwrites four bytes at a byte offset of the file, least significant byte first.
    struct Edit {
        size_t offset;
        uint32_t value;
    };
    struct Case {
        const char* what;
        const Bytes* file;
        // A list, because the pixel format of version 3 is 64 bits wide: naming PVRTC means
        // setting the low half at offset 8 and clearing the high half at 12.
        std::vector<Edit> edits;
    };
    // Both files hold 3 * 2 * 4 = 24 bytes of pixels. A version 2 data length of 25 is thus one
    // too many, and a height of 3 would need 36. In version 3 a second level would need 4 bytes
    // more than there are, and 100 bytes of metadata do not fit into a file of 52 + 4 + 24 = 80.
    // The huge values near the top of 32 bits would wrap round in a careless sum and then look
    // small enough.
    const Case cases[] = {
        {"v2 tag", &v2, {{44, 0x21525651}}},
        {"v2 unknown pixel type", &v2, {{16, 0x14}}},
        {"v2 data length one beyond the file", &v2, {{20, 25}}},
        {"v2 huge data length", &v2, {{20, 0xFFFFFFFF}}},
        {"v2 no data", &v2, {{20, 0}}},
        {"v2 zero width", &v2, {{8, 0}}},
        {"v2 zero height", &v2, {{4, 0}}},
        {"v2 too wide", &v2, {{8, 16385}}},
        {"v2 taller than its data", &v2, {{4, 3}}},
        {"v2 PVRTC4 on a GL without PVRTC", &v2, {{16, kPVRv2PVRTC4}}},
        {"v2 PVRTC2 on a GL without PVRTC", &v2, {{16, 0x18}}},
        {"v3 version", &v3, {{0, 0x04525650}}},
        {"v3 unknown bits of the channels", &v3, {{12, 0x08080800}}},
        {"v3 PVRTC4 on a GL without PVRTC", &v3, {{8, 3}, {12, 0}}},
        {"v3 no levels", &v3, {{44, 0}}},
        {"v3 more levels than the data", &v3, {{44, 2}}},
        {"v3 seventeen levels", &v3, {{44, 17}}},
        {"v3 metadata beyond the file", &v3, {{48, 100}}},
        {"v3 huge metadata", &v3, {{48, 0xFFFFFFFF}}},
        {"v3 zero width", &v3, {{28, 0}}},
        {"v3 huge height", &v3, {{24, 0x80000000}}},
    };
    for (const Case& c : cases) {
        // Edits go into a copy, so one case's damage does not carry over to the next.
        Bytes file = *c.file;
        for (const Edit& edit : c.edits) {
            putLittleEndian32(file, edit.offset, edit.value);
        }
        expectRefused("bad.pvr", file, c.what);
    }
    // More levels than a file can have: 17 one-pixel levels of A8 data.
    expectRefused("many.pvr", pvrV2(kPVRv2A8, 1, 1, Bytes(17, 0xFF)), "v2 seventeen levels");
    // Sixteen one-pixel levels parse, but GL holds no level 15 (levels stop at log2 of its
    // maximum size): the upload is refused and the texture deleted.
    expectRefused("chain.pvr", pvrV2(kPVRv2A8, 1, 1, Bytes(16, 0xFF)), "v2 level 15");
    // The file exists here but has no bytes; files that do not exist follow below.
    expectRefused("missing.pvr", Bytes(), "empty file");
    TextureRef texture = newTexture();
    testing::internal::CaptureStdout();
    // Each container is tried with an absent file, and then a null path; four refusals with one
    // line each give the count of 4.
    EXPECT_FALSE(texture->initWithPVRFile((root.path() + "absent.pvr").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile((root.path() + "absent.pvr.gz").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile((root.path() + "absent.pvr.gxz").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile(nullptr));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 4);
    // The file left by the last case of the table is still on disk. The cache must refuse it too
    // and store nothing.
    EXPECT_EQ(GxTextureCache::getInstance()->loadTexture("bad.pvr"), nullptr);
    EXPECT_EQ(GxTextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(GxTexturePVRTest, PVRTCRefusalNamesTheMissingSupport)
{
    // 4 x 4 PVRTC4 with two levels of the minimum 2 x 2 blocks of 8 bytes.
    writeFile("c.pvr", pvrV2(kPVRv2PVRTC4, 4, 4, Bytes(64, 0x55)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(load("c.pvr"), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    // The message has to mention the format, so that a GL without PVRTC can be told from a damaged
    // file.
    EXPECT_NE(output.find("PVRTC"), std::string::npos) << output;
    EXPECT_EQ(countLogLines(output), 1);
}

}  // namespace
}  // namespace gx::test
