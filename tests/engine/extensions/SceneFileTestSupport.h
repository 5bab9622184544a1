// Helpers of the scene-file tests: documents described with our ".gxbi" writer and turned into
// reader data or files under a temporary resource root; a fixture with the director, the file
// utilities over that root and a loader library holding the base loader, the nested-file loader
// and loaders of test screens; and a screen that records what the reader binds to it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxNode.h"
#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/loaders/GxBFileLoader.h"
#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/scenefile/GxBValue.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/extensions/loaders/GxNodeLoader.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/loaders/GxNodeLoaderListener.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tools/gxbi/GxbiWriter.h"

namespace gx::test {

using extension::GxBFile;
using extension::GxBReader;
using extension::GxBValue;
using extension::GxData;
using extension::GxNodeLoader;
using extension::GxNodeLoaderLibrary;

// A property of the block.
inline gxbi::Property property(int kind, const std::string& name, gxbi::Fields value, uint8_t platform = 0)
{
    gxbi::Property made;
    made.kind = kind;
    made.name = name;
    made.platform = platform;
    made.value = std::move(value);
    return made;
}

inline gxbi::Fields floats(std::initializer_list<float> values)
{
    gxbi::Fields fields;
    for (float value : values) {
        fields.push_back(gxbi::floatField(value));
    }
    return fields;
}

// The child at this index of a node.
inline GxNode* childAt(GxNode* node, uint32_t index)
{
    return static_cast<GxNode*>(node->getChildren()->at(index));
}

// A node's "tag" property.
inline gxbi::Property tagProperty(int tag)
{
    return property(extension::kGxBPropertyKindInteger, "tag", {gxbi::signedField(tag)});
}

// Two floats and a type: the value of Position, Size and Scale properties.
inline gxbi::Fields pairWithType(float x, float y, uint32_t type)
{
    return {gxbi::floatField(x), gxbi::floatField(y), gxbi::unsignedField(type)};
}

inline gxbi::Node nodeRecord(const std::string& className, std::vector<gxbi::Property> properties = {})
{
    gxbi::Node node;
    node.className = className;
    node.properties = std::move(properties);
    return node;
}

inline gxbi::Document documentOf(gxbi::Node root)
{
    gxbi::Document document;
    document.root = std::move(root);
    return document;
}

// New data (one reference, the caller's) holding the bytes.
inline GxData* newData(const gxbi::Bytes& bytes)
{
    return new GxData(bytes.data(), static_cast<int>(bytes.size()));
}

// A screen node that takes members, custom properties and handlers by name, and notes when it
// finished loading.
class RecordingScreen : public GxNode,
                        public extension::GxBMemberVariableAssigner,
                        public extension::GxBSelectorResolver,
                        public extension::GxNodeLoaderListener {
public:
    static RecordingScreen* create()
    {
        auto* screen = new RecordingScreen();
        return gxFinishCreate(screen, screen->init());
    }

    bool assignMember(GxObject*, const char* memberName, GxNode* node) override
    {
        members[memberName] = node;
        return takesMembers;
    }
    bool assignCustomProperty(GxObject*, const char* propertyName, GxBValue* value) override
    {
        customProperties.push_back(propertyName);
        customValues.push_back(value->stringValue().empty() ? std::to_string(value->floatValue())
                                                            : value->stringValue());
        return true;
    }
    GxMenuItemSelector resolveMenuSelector(GxObject*, const char* selectorName) override
    {
        resolved.push_back(selectorName);
        return std::string(selectorName) == "onPress" ? static_cast<GxMenuItemSelector>(&RecordingScreen::onPress)
                                                      : nullptr;
    }
    extension::GxControlSelector resolveControlSelector(GxObject*, const char* selectorName) override
    {
        resolved.push_back(selectorName);
        return nullptr;
    }
    void onLoadFinished(GxNode*, GxNodeLoader*) override { ++loadsFinished; }

    void onPress(GxObject*) { ++presses; }
    void onTap(GxObject*, extension::GxControlEvent) { ++presses; }

    std::map<std::string, GxNode*> members;
    std::vector<std::string> customProperties;
    std::vector<std::string> customValues;
    std::vector<std::string> resolved;
    bool takesMembers = true;
    int loadsFinished = 0;
    int presses = 0;
};

// Loader of screen nodes that take the members they are given, or refuse them.
class ScreenLoader : public GxNodeLoader {
public:
    explicit ScreenLoader(bool takesMembers)
        : m_takesMembers(takesMembers)
    {
    }
    GxNode* createNode(GxNode*, GxBReader*) override
    {
        RecordingScreen* screen = RecordingScreen::create();
        screen->takesMembers = m_takesMembers;
        return screen;
    }

private:
    bool m_takesMembers;
};

class SceneFileTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        ASSERT_FALSE(resources.path() == "/");
        GxFileUtils::destroyInstance();
        library = new GxNodeLoaderLibrary();
        library->registerLoader("GxNode", GxNodeLoader::create());
        library->registerLoader("GxBFile", extension::GxBFileLoader::create());
        registerOwned("Screen", new ScreenLoader(true));
        registerOwned("RefusingScreen", new ScreenLoader(false));
    }
    void TearDown() override
    {
        // A running timeline's end action holds the document's manager, which the root holds:
        // stopping the actions breaks that cycle, as removing the root from a scene would.
        for (GxObject* loaded : *loadedRoots) {
            static_cast<GxNode*>(loaded)->cleanup();
        }
        loadedRoots->release();
        library->release();
        GxFileUtils::destroyInstance();
        DirectorTest::TearDown();
    }

    // Registers a loader made with new, giving up the creator's reference.
    void registerOwned(const char* className, GxNodeLoader* loader)
    {
        library->registerLoader(className, loader);
        loader->release();
    }

    void writeScene(const std::string& name, const gxbi::Document& document)
    {
        const gxbi::Bytes bytes = gxbi::writeDocument(document);
        resources.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // The root of the document read by a new reader for the owner in a container of the size.
    GxNode* load(const gxbi::Bytes& bytes, GxObject* owner = nullptr, GxSize size = GxSize(320.0f, 480.0f))
    {
        GxData* data = newData(bytes);
        auto* reader = new GxBReader(library);
        GxNode* node = reader->loadData(data, owner, size);
        data->release();
        reader->release();
        return track(node);
    }
    // Keeps a loaded root until the end of the test, when its timelines are stopped.
    GxNode* track(GxNode* node)
    {
        if (node != nullptr) {
            loadedRoots->append(node);
        }
        return node;
    }
    GxNode* load(const gxbi::Document& document, GxObject* owner = nullptr, GxSize size = GxSize(320.0f, 480.0f))
    {
        return load(gxbi::writeDocument(document), owner, size);
    }

    TemporaryDirectory resources;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, resources.path()};
    GxNodeLoaderLibrary* library = nullptr;
    GxArray* loadedRoots = new GxArray();
};

}  // namespace gx::test
