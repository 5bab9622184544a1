// The creatures' animations, effects and still pictures the build makes, checked the way the game
// finds them: every name the master data and the title screen's viewer give resolves through the
// file lookup with the game's search paths and resolution folders, parses, and loads its images
// into a frame-animation player, at scale 1, at scale 2 and on the tall screen.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/director/GxConfiguration.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAImageList.h"
#include "engine/extensions/animation/FAPlayer.h"
#include "engine/extensions/animation/faRecords.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/creatures/Pomvi.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/RetainRef.h"
#include "game/core/services/masterData.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"

namespace gx::test {
namespace {

using extension::FAData;
using extension::FAFrameEntry;
using extension::FAImageList;
using extension::FAPlayer;

// How the game sets its file lookup up on each kind of device.
struct Device {
    const char* what;
    const char* masterData;
    std::vector<std::string> searchPaths;
    float scale;
    std::vector<std::string> resolutionDirectories;
};

const Device kDevices[] = {
    {"Japanese, scale 1", "config.json", {"Published-iOS"}, 1.0f, {"resources-iphone"}},
    {"English, scale 2", "config.eng.json", {"Published-iOS-eng", "Published-iOS"}, 2.0f, {"resources-iphonehd"}},
    {"Japanese, tall screen", "config.json", {"Published-iOS"}, 2.0f, {"resources-iphonehd568", "resources-iphonehd"}},
};

// The 64 animations of the title screen's viewer.
std::vector<std::string> viewerAnimations()
{
    std::vector<std::string> names = {"effect_birth.faba", "effect_shipping.faba", "effect_touch1.faba",
        "effect_touch2.faba", "parent_love1.faba", "parent_love2.faba", "parent_love3.faba"};
    const char* const motions[] = {"birth", "down", "fall", "idle_back", "idle_frontA", "idle_frontB", "sleep",
        "stand", "step", "suwaru", "syulka_stand", "syulka_syulka"};
    for (const char* prefix : {"mirt01_", "mirt02_"}) {
        for (const char* motion : motions) {
            names.push_back(std::string(prefix) + motion + ".faba");
        }
    }
    for (int number = 3; number <= 35; ++number) {
        names.push_back("mirt" + std::string(number < 10 ? "0" : "") + std::to_string(number) + "_birth.faba");
    }
    return names;
}

class PomviAnimationFilesTest : public SceneTestOn<DrawingTest> {
protected:
    void SetUp() override
    {
        SceneTestOn<DrawingTest>::SetUp();
        freshGameState();
        startResourceTest();
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
    }
    void TearDown() override
    {
        PomviFA::clearDataCache();
        SceneTestOn<DrawingTest>::TearDown();
        endResourceTest();
    }

    // The resource root the build made; the game state (Common opens it) in a folder of its own.
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, std::string(GX_TEST_BUILT_ASSETS_DIR)};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};

    // The file lookup and the content scale of the device; the master data it reads, parsed.
    picojson::value useDevice(const Device& device)
    {
        GxTextureCache::destroyInstance();
        GxFileUtils* files = GxFileUtils::getInstance();
        files->setSearchPaths(device.searchPaths);
        files->setResolutionDirectories(device.resolutionDirectories);
        m_director->setContentScaleFactor(device.scale);
        unsigned long size = 0;
        unsigned char* bytes = files->readWholeFile(device.masterData, "rb", &size);
        EXPECT_NE(bytes, nullptr) << device.what;
        const std::string text(reinterpret_cast<const char*>(bytes), size);
        delete[] bytes;
        picojson::value root;
        std::string error;
        EXPECT_TRUE(parseMasterData(text, root, error)) << device.what << ": " << error;
        return root;
    }

    // Every motion file of each kind, by kind: the twenty named motions and the idle variants.
    static std::vector<std::vector<std::string>> motionFiles(const picojson::value& root)
    {
        const picojson::value& settings = masterMember(root, "config");
        const std::string extension = masterString(masterMember(settings, "FA_EXT"), "");
        std::vector<std::string> nameParts;
        for (const char* key : Pomvi::kMotionNameKeys) {
            nameParts.push_back(masterString(masterMember(settings, key), ""));
        }
        for (const char* list : {"POMVI_PREFIX_RANDOM", "POMVI_PREFIX_RANDOM_TIRED"}) {
            for (const picojson::value& part : masterMember(settings, list).get<picojson::array>()) {
                nameParts.push_back(masterString(part, ""));
            }
        }
        std::vector<std::vector<std::string>> files;
        for (const picojson::value& kind : masterMember(root, "pomvi").get<picojson::array>()) {
            files.emplace_back();
            for (const std::string& part : nameParts) {
                files.back().push_back(masterString(masterMember(kind, "image"), "") + "_" + part + extension);
            }
        }
        return files;
    }

    // The effects the garden plays: birth, touch, love, love side and the milestone animations.
    static std::vector<std::string> effectFiles(const picojson::value& root)
    {
        const picojson::value& settings = masterMember(root, "config");
        const std::string extension = masterString(masterMember(settings, "FA_EXT"), "");
        std::vector<std::string> files;
        for (const char* list : {"POMVI_BORN_EFFECT", "POMVI_TOUCH_EFFECT", "POMVI_LOVE_EFFECT", "POMVI_LOVE_SIDE_EFFECT"}) {
            for (const picojson::value& name : masterMember(settings, list).get<picojson::array>()) {
                if (!masterString(name, "").empty()) {
                    files.push_back(masterString(name, "") + extension);
                }
            }
        }
        for (const picojson::value& step : masterMember(root, "wonderful").get<picojson::array>()) {
            const std::string image = masterString(masterMember(step, "image"), "");
            if (image.find(".faba") != std::string::npos) {
                files.push_back(image);
            }
        }
        return files;
    }

    static std::vector<std::string> allAnimations(const picojson::value& root)
    {
        std::vector<std::string> files = effectFiles(root);
        for (const auto& kind : motionFiles(root)) {
            files.insert(files.end(), kind.begin(), kind.end());
        }
        const std::vector<std::string> viewer = viewerAnimations();
        files.insert(files.end(), viewer.begin(), viewer.end());
        return files;
    }

    static int brightness(const Rgba& pixel) { return pixel[0] + pixel[1] + pixel[2]; }

    // "x,y,width,height" of the first record of the named part, in quarter points; empty when
    // no frame draws it.
    static std::string firstRectOf(const FAData& data, const char* part)
    {
        for (int frame = 0; frame < data.frameCount(); ++frame) {
            const FAFrameEntry entry = data.frame(frame);
            GxByteReader reader(data.bytes(), data.size());
            reader.seek(entry.partRecordOffset);
            extension::FAPartRecord record;
            for (int index = 0; index < entry.partRecordCount && extension::readPartRecord(reader, &record); ++index) {
                const char* name = data.partName(record.partIndex);
                if (name != nullptr && std::string(name) == part) {
                    const GxRect& r = record.source;
                    return std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + "," +
                           std::to_string(r.size.width) + "," + std::to_string(r.size.height);
                }
            }
        }
        return std::string();
    }

    static std::vector<std::string> imageNames(const FAData& data)
    {
        std::vector<std::string> names;
        for (int index = 0; index < data.imageCount(); ++index) {
            names.push_back(data.imageName(index));
        }
        return names;
    }
};

TEST_F(PomviAnimationFilesTest, EveryAnimationResolvesParsesAndPlaysWithItsImagesOnEveryDevice)
{
    // The size in points of each image, which must not depend on the device.
    std::map<std::string, GxSize> imageSizes;
    for (const Device& device : kDevices) {
        const picojson::value root = useDevice(device);
        const std::vector<std::string> files = allAnimations(root);
        ASSERT_EQ(files.size(), 16u * 25u + 2u + 3u + 3u + 2u + 3u + 64u) << device.what;
        // One image list for each set of images, as the game shares one per kind.
        std::map<std::vector<std::string>, RetainRef<FAImageList>> imageLists;
        for (const std::string& file : files) {
            const std::string where = std::string(device.what) + ": " + file;
            ASSERT_FALSE(GxFileUtils::getInstance()->resolveDataPath(file.c_str()).empty()) << where;
            const std::shared_ptr<const FAData> data = FAPlayer::readDataFile(file.c_str(), nullptr);
            ASSERT_NE(data, nullptr) << where;
            EXPECT_EQ(data->framesPerSecond(), 30) << where;
            const std::vector<std::string> images = imageNames(*data);
            RetainRef<FAImageList>& list = imageLists[images];
            if (!list) {
                auto* made = new FAImageList();
                made->loadImages(data, nullptr);
                list = made;
                made->release();
                for (int index = 0; index < data->imageCount(); ++index) {
                    GxTexture2D* texture = list->texture(index);
                    ASSERT_NE(texture, nullptr) << where << ": " << images[static_cast<size_t>(index)];
                    const auto known = imageSizes.emplace(images[static_cast<size_t>(index)], texture->getContentSize());
                    EXPECT_TRUE(known.first->second.equals(texture->getContentSize())) << where;
                }
            }
            FAPlayer* player = FAPlayer::create(data, list);
            ASSERT_NE(player, nullptr) << where;
            EXPECT_GT(player->getChildrenCount(), 0u) << where << ": frame 0 draws nothing";
        }
    }
}

TEST_F(PomviAnimationFilesTest, EveryCreatureAndGardenEffectDrawsFromTheOneCreatureSheetEachKindFromItsOwnPart)
{
    // One texture for every creature and the effects around them is what lets a garden of them
    // take one draw call.
    const picojson::value root = useDevice(kDevices[1]);
    const std::vector<std::string> sheet = {"pomvi-creatures.png"};
    std::set<std::string> kindHeads;
    for (const auto& kind : motionFiles(root)) {
        std::string head;
        for (const std::string& file : kind) {
            const std::shared_ptr<const FAData> data = FAPlayer::readDataFile(file.c_str(), nullptr);
            ASSERT_NE(data, nullptr) << file;
            EXPECT_EQ(imageNames(*data), sheet) << file;
            if (head.empty()) {
                head = firstRectOf(*data, "head");
            }
        }
        kindHeads.insert(head);
    }
    // Every kind has its own drawing: its head is cut from a place of its own.
    EXPECT_EQ(kindHeads.size(), 16u);
    EXPECT_EQ(kindHeads.count(""), 0u);
    for (const std::string& file : effectFiles(root)) {
        const std::shared_ptr<const FAData> data = FAPlayer::readDataFile(file.c_str(), nullptr);
        ASSERT_NE(data, nullptr) << file;
        const std::vector<std::string> images = imageNames(*data);
        ASSERT_FALSE(images.empty()) << file;
        // The milestone banners are pictures of their own, listed after the sheet.
        EXPECT_EQ(images.front(), sheet.front()) << file;
    }
}

TEST_F(PomviAnimationFilesTest, EveryKindHasAThumbnailAndASecretPictureOfOneSizeOnEveryDevice)
{
    std::map<std::string, GxSize> sizes;
    for (const Device& device : kDevices) {
        const picojson::value root = useDevice(device);
        for (const picojson::value& kind : masterMember(root, "pomvi").get<picojson::array>()) {
            const std::string names[] = {masterString(masterMember(kind, "image"), "") + ".png",
                masterString(masterMember(kind, "secret"), "")};
            for (const std::string& name : names) {
                GxTexture2D* texture = GxTextureCache::getInstance()->loadTexture(name.c_str());
                ASSERT_NE(texture, nullptr) << device.what << ": " << name;
                // The creature's size: its feet on the bottom edge, its ears inside.
                EXPECT_TRUE(texture->getContentSize().equals(GxSize(104, 108))) << device.what << ": " << name;
                sizes.emplace(name, texture->getContentSize());
            }
        }
    }
    EXPECT_EQ(sizes.size(), 32u);
}

TEST_F(PomviAnimationFilesTest, EveryKindStandsVisiblyOnItsPositionInItsStillPose)
{
    Common* common = Common::getInstance();
    const picojson::value root = useDevice(kDevices[0]);
    ASSERT_TRUE(common->parseConfig(root.serialize())) << common->configError;
    GxScene* scene = runNewScene();
    for (int kind = 0; kind < 16; ++kind) {
        RetainRef<PomviFA> creature(new PomviFA(kind, Pomvi::kMotionImpassive));
        creature->release();
        scene->addChild(creature->getDisplayNode());
        creature->getDisplayNode()->setPosition(GxPoint(160, 100));
        nextFrame();
        // Coloured pixels fill the body just above the feet and the head above it; the ground
        // to the side and the air above the ears keep the black of the cleared surface.
        EXPECT_GT(brightness(pixelAt(160, 112)), 150) << "kind " << kind << ": body";
        EXPECT_GT(brightness(pixelAt(158, 148)), 150) << "kind " << kind << ": head";
        EXPECT_EQ(brightness(pixelAt(240, 104)), 0) << "kind " << kind << ": beside";
        EXPECT_EQ(brightness(pixelAt(160, 230)), 0) << "kind " << kind << ": above";
        creature->removeFromGarden();
    }
}

TEST_F(PomviAnimationFilesTest, CreaturesOfEveryKindStandingTogetherAreDrawnWithOneCall)
{
    Common* common = Common::getInstance();
    const picojson::value root = useDevice(kDevices[1]);
    ASSERT_TRUE(common->parseConfig(root.serialize())) << common->configError;
    GxScene* scene = runNewScene();
    std::vector<RetainRef<PomviFA>> crowd;
    for (int kind = 0; kind < 16; ++kind) {
        crowd.emplace_back(new PomviFA(kind, Pomvi::kMotionImpassive));
        crowd.back()->release();
        scene->addChild(crowd.back()->getDisplayNode());
        crowd.back()->getDisplayNode()->setPosition(GxPoint(30.0f + 17.0f * kind, 60.0f + 40.0f * (kind % 4)));
        crowd.back()->playBornEffect();
    }
    nextFrame();
    gxDrawCallCount = 0;
    nextFrame();
    // Shadows, parts and effects of every kind come from one picture, one creature after another.
    EXPECT_EQ(gxDrawCallCount, 1u);
    for (const RetainRef<PomviFA>& creature : crowd) {
        creature->removeFromGarden();
    }
}

}  // namespace
}  // namespace gx::test
