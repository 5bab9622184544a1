/*
 * Turns descriptions held in code into the bytes of whole files. Scene documents go from JSON text
 * through the document reader to the binary writer, the animation is filled in record by record
 * and handed to its writer, and the archive takes a detour through a temporary file. The functions
 * share no changing state and can be called in any order; each call builds its bytes anew, so a
 * caller that needs them for many inputs should keep the result. The texts depend on each other by
 * file name: the screen refers to the panel, the font and "red.png", and the panel and the font
 * refer to that picture too.
 */
#include "tests/fuzz/fuzzSamples.h"

#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/fabagen/FabaWriter.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace fuzzsamples {

namespace {

// Parses a JSON description into a document and writes it in the binary form. The descriptions are
// constants of this program, so one that cannot be read is a mistake in its text: the reader's
// message is printed and the process aborts, which keeps a run from starting on an empty or
// partial sample.
std::vector<uint8_t> describedDocument(const char* description)
{
    gxbi::Document document;
    std::string error;
    if (!gxbi::readDocumentJson(description, &document, &error)) {
        std::fprintf(stderr, "fuzz samples: screen description: %s\n", error.c_str());
        std::abort();
    }
    return gxbi::writeDocument(document);
}

// Adds one member to an open archive; the open, write and close calls must stay in this order. A
// method of 0 stores the data as it is, Z_DEFLATED compresses it.
void addMember(zipFile zip, const char* name, const std::string& data, int method)
{
    // Zeroed, so the member's date and attributes do not depend on when or where the sample is
    // made.
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
}

}  // namespace

std::vector<uint8_t> animation()
{
    fabagen::Animation animation;
    animation.images = {"a.png", "b.png"};
    // The number beside a part's name is its index into the images above: "head" uses "a.png",
    // "tail" uses "b.png", and -1 marks a part without an image.
    animation.parts = {{"head", 0}, {"tail", 1}, {"none", -1}};
    // Only the size is set; everything else keeps the record's defaults, so this is the small case
    // beside the full record below.
    fabagen::PartRecord plain;
    plain.width = 8;
    plain.height = 4;
    // Starts as a copy, so it keeps the 8 by 4 size and adds a value for the other fields. Changes
    // to the plain record's size therefore carry over to this one.
    fabagen::PartRecord full = plain;
    full.part = 1;
    full.origin = fabagen::Pair{1, 2};
    full.rotation = 30;
    full.scale = fabagen::Pair{2, 0.5f};
    full.opacity = 128;
    full.flipX = true;
    // The first and last corners have offsets and the two between have none, so a reader meets
    // present and absent corners in one record. The -3 also brings in a negative offset.
    full.corners = {std::array<int, 2>{1, 2}, std::nullopt, std::nullopt, std::array<int, 2>{-3, 4}};
    full.blendType = 1;
    full.colors = {{1, 2, 3}, {4, 5, 6}};
    fabagen::UserData text;
    // Index 2 is the part named "none", so this user data hangs on a part that has no image.
    text.part = 2;
    text.integer = 5;
    text.rect = std::array<int32_t, 4>{1, 2, 3, 4};
    text.point = std::array<int32_t, 2>{5, 6};
    text.string = "odd";
    // Sets a string alone, without integer, rectangle or point. Its four characters against the
    // three of "odd" give strings of even and odd length.
    fabagen::UserData even;
    even.string = "even";
    // Each frame pairs a list of part records with a list of user data. The first has two of each,
    // the second has one part and no user data, and the third is empty, so a decoder must also
    // cope with counts of zero.
    animation.frames = {{{plain, full}, {text, even}}, {{full}, {}}, {}};
    std::vector<uint8_t> bytes;
    std::string error;
    fabagen::writeFaba(animation, &bytes, &error);
    return bytes;
}

// A screen with a node of every default loader's class and the properties each one reads.
const char* const kScreen = R"({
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
const char* const kPanel = R"({
  "root": {"class": "GxScale9Sprite",
    "properties": [
      {"name": "spriteFrame", "kind": "SpriteFrame", "value": ["", "red.png"]},
      {"name": "preferedSize", "kind": "Size", "value": [60, 20, 0]}],
    "extraProperties": [{"name": "insetLeft", "kind": "Float", "value": 1}]}})";

// A bitmap font of two glyphs on the red picture.
const char* const kFont =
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

// The result holds only the names of the files it uses, not their contents. Whoever loads it has
// to provide "panel.gxbi", "font.fnt" and "red.png" where the loader looks for resources.
std::vector<uint8_t> screenDocument()
{
    return describedDocument(kScreen);
}

// Meant to be saved as "panel.gxbi", the name the screen nests it under. The panel lists insetLeft
// with a value of 1 among its extra properties, and the screen's GxBFile node gives 2 for the same
// name, so loading the two together exercises the override.
std::vector<uint8_t> panelDocument()
{
    return describedDocument(kPanel);
}

// The order matters: archive() stores the first name and deflates the second. The extern
// declaration in the header is what lets other sources link to this array, since a const at
// namespace scope is otherwise private to its source file.
const char* const kArchiveMembers[2] = {"a.txt", "dir/b.bin"};

// minizip writes archives to files only.
std::vector<uint8_t> archive()
{
    // An array and not a pointer to the literal, because mkstemp writes the name it chose over the
    // six X characters.
    char path[] = "/tmp/gx-fuzz-zip-XXXXXX";
    const int descriptor = mkstemp(path);
    // Without a temporary file the result is an empty vector, so callers can tell failure by its
    // size.
    if (descriptor < 0) {
        return {};
    }
    // Only the reserved name is needed from here on; minizip opens the path itself.
    close(descriptor);
    zipFile zip = zipOpen64(path, APPEND_STATUS_CREATE);
    // Stored, so these 14 bytes stand readable in the archive.
    addMember(zip, kArchiveMembers[0], "hello, archive", 0);
    // 300 equal characters and "tail" make 304 bytes, a long run that deflate shrinks to a
    // fraction, so the member's compressed and plain sizes clearly differ.
    addMember(zip, kArchiveMembers[1], std::string(300, 'z') + "tail", Z_DEFLATED);
    // Closing writes the central directory at the end of the file. Reading the file before this
    // would give an archive whose members cannot be listed.
    zipClose(zip, nullptr);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function named bytes.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The bytes are in memory by now, so the temporary file can go, and repeated calls leave
    // nothing behind.
    std::remove(path);
    return bytes;
}

}  // namespace fuzzsamples
