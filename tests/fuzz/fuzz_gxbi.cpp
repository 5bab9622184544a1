// ".gxbi" scene files from memory, read through a library holding every default loader on the
// headless GL context, so the property readers of sprites, labels, nine-slice sprites, scroll
// views, nested files, menus, control buttons, particles and layers are reached too. The
// resources a valid screen names (a picture, a bitmap font, a nested file) are written to a
// temporary resource root once. Each input is tried twice: as a document of its own, and as
// changes to that valid screen (the first two bytes cut it short, the rest are XORed onto it),
// which reaches the timelines, keyframes and property blocks behind the header. Every loaded
// root is cleaned up (its timelines stopped) and the autorelease pool drained after each input,
// so leaks of a refused or accepted load show.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxNode.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/image/GxPngWriter.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/view/GxHeadlessGLContext.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace {

using gx::extension::GxBReader;
using gx::extension::GxData;
using gx::extension::GxNodeLoaderLibrary;

constexpr int kSurfaceWidth = 320;
constexpr int kSurfaceHeight = 480;

// A screen with a node of every default loader's class and the properties each one reads.
constexpr const char* kScreen = R"({
  "sequences": [{"name": "intro", "id": 0, "duration": 1.25,
                 "callbacks": [{"time": 0.5, "name": "onHit", "target": "root"}],
                 "sounds": [{"time": 0.75, "file": "pop.wav", "pitch": 1, "pan": -0.5, "gain": 0.8}]}],
  "autoPlay": 0,
  "root": {"class": "GxLayerColor", "member": {"target": "root", "name": "screen"},
    "properties": [
      {"name": "contentSize", "kind": "Size", "value": [100, 100, 2]},
      {"name": "position", "kind": "Position", "value": [3, 4, 4]},
      {"name": "anchorPoint", "kind": "Point", "value": [0.5, 0.5]},
      {"name": "scale", "kind": "Scale", "value": [2, 0.5, 1]},
      {"name": "rotation", "kind": "Degrees", "value": 12.5},
      {"name": "skew", "kind": "FloatPair", "value": [1, 2]},
      {"name": "tag", "kind": "Integer", "value": -7},
      {"name": "color", "kind": "Color3", "value": [10, 20, 30]},
      {"name": "opacity", "kind": "Byte", "value": 200},
      {"name": "blendFunc", "kind": "BlendFunc", "value": [770, 771]},
      {"name": "touchEnabled", "kind": "Bool", "value": true}],
    "timelines": [{"sequence": 0, "properties": [
      {"name": "rotation", "kind": "Degrees",
       "keyframes": [{"time": 0, "easing": 3, "option": 2, "value": 10}, {"time": 1, "easing": 1, "value": -370.5}]},
      {"name": "color", "kind": "Color3", "keyframes": [{"time": 0.5, "easing": 0, "value": [1, 2, 3]}]},
      {"name": "position", "kind": "Position", "keyframes": [{"time": 0.25, "easing": 9, "value": [4, 5]}]}]}],
    "children": [
      {"class": "GxLayer", "properties": [
        {"name": "isAccelerometerEnabled", "kind": "Bool", "value": true},
        {"name": "isKeyboardEnabled", "kind": "Bool", "value": true}]},
      {"class": "GxLayerGradient", "properties": [
        {"name": "startColor", "kind": "Color3", "value": [255, 0, 0]},
        {"name": "endColor", "kind": "Color3", "value": [0, 0, 255]},
        {"name": "startOpacity", "kind": "Byte", "value": 128},
        {"name": "endOpacity", "kind": "Byte", "value": 255},
        {"name": "vector", "kind": "Point", "value": [0, -1]}]},
      {"class": "GxSprite", "member": {"target": "owner", "name": "badge"}, "properties": [
        {"name": "displayFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
        {"name": "flip", "kind": "Flip", "value": [true, false]},
        {"name": "color", "kind": "Color3", "value": [1, 2, 3]}],
       "timelines": [{"sequence": 0, "properties": [
         {"name": "displayFrame", "kind": "SpriteFrame", "keyframes": [{"time": 0.5, "easing": 1, "value": ["", "red.png"]}]},
         {"name": "visible", "kind": "Bool", "keyframes": [{"time": 0.1, "easing": 1, "value": false}]},
         {"name": "scale", "kind": "Scale", "keyframes": [{"time": 0, "easing": 12, "value": [1, 1]}, {"time": 1, "easing": 5, "option": 0.3, "value": [2, 2]}]}]}]},
      {"class": "GxLabelBMFont", "properties": [
        {"name": "fntFile", "kind": "FontFile", "value": "font.fnt"},
        {"name": "string", "kind": "Text", "value": "AB A"}]},
      {"class": "GxLabelTTF", "properties": [
        {"name": "string", "kind": "Text", "value": "Hello"},
        {"name": "fontName", "kind": "FontName", "value": "Helvetica"},
        {"name": "fontSize", "kind": "ScaledFloat", "value": [16, 1]},
        {"name": "dimensions", "kind": "Size", "value": [80, 20, 0]},
        {"name": "horizontalAlignment", "kind": "IntegerChoice", "value": 1},
        {"name": "verticalAlignment", "kind": "IntegerChoice", "value": 2}]},
      {"class": "GxScale9Sprite", "properties": [
        {"name": "spriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
        {"name": "preferedSize", "kind": "Size", "value": [60, 20, 0]},
        {"name": "insetLeft", "kind": "Float", "value": 1},
        {"name": "insetTop", "kind": "Float", "value": 1},
        {"name": "insetRight", "kind": "Float", "value": 1},
        {"name": "insetBottom", "kind": "Float", "value": 1}]},
      {"class": "GxScrollView", "properties": [
        {"name": "contentSize", "kind": "Size", "value": [100, 50, 0]},
        {"name": "container", "kind": "SceneFile", "value": "panel"},
        {"name": "direction", "kind": "IntegerChoice", "value": 1},
        {"name": "clipsToBounds", "kind": "Bool", "value": true},
        {"name": "bounces", "kind": "Bool", "value": false},
        {"name": "scale", "kind": "Float", "value": 1.5}]},
      {"class": "GxBFile", "properties": [
        {"name": "position", "kind": "Position", "value": [30, 30, 1]},
        {"name": "gxbFile", "kind": "SceneFile", "value": "panel.gxbi"}],
       "extraProperties": [{"name": "insetLeft", "kind": "Float", "value": 2}]},
      {"class": "GxMenu", "children": [
        {"class": "GxMenuItemImage", "properties": [
          {"name": "normalSpriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
          {"name": "selectedSpriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
          {"name": "disabledSpriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
          {"name": "isEnabled", "kind": "Bool", "value": false},
          {"name": "block", "kind": "Callback", "value": ["onPress", 1]}]}]},
      {"class": "GxControlButton", "properties": [
        {"name": "enabled", "kind": "Bool", "value": true},
        {"name": "selected", "kind": "Bool", "value": false},
        {"name": "gxControl", "kind": "ControlCallback", "value": ["onTap", 2, 32]},
        {"name": "title|1", "kind": "String", "value": "OK"},
        {"name": "titleTTF|1", "kind": "FontName", "value": "Helvetica"},
        {"name": "titleTTFSize|1", "kind": "ScaledFloat", "value": [12, 0]},
        {"name": "titleColor|3", "kind": "Color3", "value": [1, 2, 3]},
        {"name": "backgroundSpriteFrame|2", "kind": "SpriteFrame", "value": ["", "red.png"]},
        {"name": "labelAnchorPoint", "kind": "Point", "value": [0.5, 0.5]},
        {"name": "preferedSize", "kind": "Size", "value": [40, 20, 0]},
        {"name": "zoomOnTouchDown", "kind": "Bool", "value": true}]},
      {"class": "GxParticleSystemQuad", "properties": [
        {"name": "emitterMode", "kind": "IntegerChoice", "value": 0},
        {"name": "totalParticles", "kind": "Integer", "value": 20},
        {"name": "texture", "kind": "Texture", "value": "red.png"},
        {"name": "emissionRate", "kind": "Float", "value": 10},
        {"name": "duration", "kind": "Float", "value": -1},
        {"name": "posVar", "kind": "Point", "value": [5, 5]},
        {"name": "gravity", "kind": "Point", "value": [0, -10]},
        {"name": "life", "kind": "FloatVariance", "value": [2, 0.5]},
        {"name": "startSize", "kind": "FloatVariance", "value": [8, 1]},
        {"name": "speed", "kind": "FloatVariance", "value": [30, 5]},
        {"name": "startRadius", "kind": "FloatVariance", "value": [10, 1]},
        {"name": "startColor", "kind": "Color4Variance", "value": [1, 0, 0, 1, 0, 0, 0, 0]},
        {"name": "endColor", "kind": "Color4Variance", "value": [0, 0, 1, 0, 0, 0, 0, 0]},
        {"name": "blendFunc", "kind": "BlendFunc", "value": [1, 771]}]}]}})";

// The nested file of the screen: a nine-slice panel that lets its embedder set an inset.
constexpr const char* kPanel = R"({
  "root": {"class": "GxScale9Sprite",
    "properties": [
      {"name": "spriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
      {"name": "preferedSize", "kind": "Size", "value": [60, 20, 0]}],
    "extraProperties": [{"name": "insetLeft", "kind": "Float", "value": 1}]}})";

// A bitmap font of two glyphs on the red picture.
constexpr const char* kFont =
    "info face=\"Fuzz\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=0,0\n"
    "common lineHeight=8 base=6 scaleW=8 scaleH=8 pages=1 packed=0\n"
    "page id=0 file=\"red.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "char id=66 x=4 y=4 width=4 height=4 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

// Presents nothing: the loaders only need the director's window size and a GL context.
class FuzzView : public gx::GxEGLViewProtocol {
public:
    FuzzView() { setFrameSize(static_cast<float>(kSurfaceWidth), static_cast<float>(kSurfaceHeight)); }
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
};

std::vector<uint8_t> describedDocument(const char* description)
{
    gxbi::Document document;
    std::string error;
    if (!gxbi::readDocumentJson(description, &document, &error)) {
        std::fprintf(stderr, "fuzz_gxbi: sample description: %s\n", error.c_str());
        std::abort();
    }
    return gxbi::writeDocument(document);
}

void writeFile(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The resource root with the files the screen names; it stays for the life of the process and is
// removed at exit.
void writeResources()
{
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gx-fuzz-gxbi-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    const std::filesystem::path directory(root);
    std::vector<uint8_t> red;
    for (int i = 0; i < 8 * 8; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    std::string error;
    if (!gx::writePngFile((directory / "red.png").c_str(), 8, 8, red.data(), red.size(), false, &error)) {
        std::abort();
    }
    writeFile(directory / "font.fnt", kFont, std::char_traits<char>::length(kFont));
    const std::vector<uint8_t> panel = describedDocument(kPanel);
    writeFile(directory / "panel.gxbi", panel.data(), panel.size());
    setenv(gx::GxFileUtilsIOS::kResourceRootSetting, (root + "/").c_str(), 1);
    gx::GxFileUtils::destroyInstance();
}

// The shared library of default loaders, once the GL context, the director and the resources are
// ready.
GxNodeLoaderLibrary* fuzzLibrary()
{
    // Never torn down: unloading the GL driver at exit would hide its own allocations from the
    // leak checker's symboliser, and the process ends right after the run anyway.
    static auto* context = new gx::GxHeadlessGLContext();
    if (!context->init(kSurfaceWidth, kSurfaceHeight)) {
        std::fprintf(stderr, "fuzz_gxbi: no headless GL context\n");
        std::abort();
    }
    static FuzzView view;
    gx::GxDirector::getInstance()->setGLView(&view);
    writeResources();
    return GxNodeLoaderLibrary::getInstance();
}

void tryDocument(GxNodeLoaderLibrary* library, const std::vector<uint8_t>& bytes)
{
    gx::GxAutoreleasePoolStack::getInstance()->push();
    auto* data = new GxData(bytes.data(), static_cast<int>(bytes.size()));
    auto* reader = new GxBReader(library);
    if (gx::GxNode* root = reader->loadData(data, nullptr, gx::GxSize(kSurfaceWidth, kSurfaceHeight))) {
        // The running timeline holds the document through the action manager until it stops.
        root->cleanup();
    }
    data->release();
    reader->release();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GxNodeLoaderLibrary* library = fuzzLibrary();
    static const std::vector<uint8_t> sample = describedDocument(kScreen);
    tryDocument(library, std::vector<uint8_t>(data, data + size));
    if (size < 2) {
        return 0;
    }
    std::vector<uint8_t> changed = sample;
    changed.resize(static_cast<size_t>(data[0] | data[1] << 8) % (sample.size() + 1));
    for (size_t at = 2; at < size && !changed.empty(); ++at) {
        changed[(at - 2) % changed.size()] ^= data[at];
    }
    tryDocument(library, changed);
    return 0;
}
