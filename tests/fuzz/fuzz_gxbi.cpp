// ".gxbi" scene files from memory, read by a reader whose library holds the base loader under
// the class names the sample uses. Each input is tried twice: as a document of its own, and as
// changes to a valid document written by our writer (the first two bytes cut it short, the rest
// are XORed onto it), which reaches the timelines, keyframes and property blocks behind the
// header. The autorelease pool is drained after every input, so leaks of a refused load show.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/extensions/loaders/GxNodeLoader.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "tools/gxbi/GxbiWriter.h"

namespace {

using gx::extension::GxBReader;
using gx::extension::GxData;
using gx::extension::GxNodeLoader;
using gx::extension::GxNodeLoaderLibrary;

gxbi::Property property(int kind, const char* name, gxbi::Fields value)
{
    gxbi::Property made;
    made.kind = kind;
    made.name = name;
    made.value = std::move(value);
    return made;
}

gxbi::Fields floats(std::initializer_list<float> values)
{
    gxbi::Fields fields;
    for (float value : values) {
        fields.push_back(gxbi::floatField(value));
    }
    return fields;
}

std::vector<uint8_t> sampleDocument()
{
    using namespace gx::extension;
    gxbi::Document document;
    gxbi::Sequence intro;
    intro.duration = 1.25f;
    intro.name = "intro";
    intro.callbacks = {{0.5f, "onHit", 1}};
    intro.sounds = {{0.75f, "pop.wav", 1.0f, -0.5f, 0.8f}};
    document.sequences = {intro};
    document.autoPlaySequenceId = 0;
    gxbi::Node root;
    root.className = "GxNode";
    gxbi::AnimatedProperty rotation{"rotation", kGxBPropertyKindDegrees, {}};
    rotation.keyframes = {{0.0f, 3, 2.0f, floats({10})}, {1.0f, 1, 0.0f, floats({-370.5f})}};
    gxbi::AnimatedProperty color{"color", kGxBPropertyKindColor3, {}};
    color.keyframes = {{0.5f, 0, 0.0f, {gxbi::byteField(1), gxbi::byteField(2), gxbi::byteField(3)}}};
    gxbi::AnimatedProperty position{"position", kGxBPropertyKindPosition, {}};
    position.keyframes = {{0.25f, 9, 0.0f, floats({4, 5})}};
    root.timelines = {{0, {rotation, color, position}}};
    root.properties = {
        property(kGxBPropertyKindPosition, "position", {gxbi::floatField(3), gxbi::floatField(4), gxbi::unsignedField(4)}),
        property(kGxBPropertyKindSize, "contentSize", {gxbi::floatField(50), gxbi::floatField(60), gxbi::unsignedField(2)}),
        property(kGxBPropertyKindScale, "scale", {gxbi::floatField(2), gxbi::floatField(0.5f), gxbi::unsignedField(1)}),
        property(kGxBPropertyKindDegrees, "rotation", floats({12.5f})),
        property(kGxBPropertyKindInteger, "tag", {gxbi::signedField(-7)}),
        property(kGxBPropertyKindFloat, "speed", floats({1.5f})),
        property(kGxBPropertyKindString, "title", {gxbi::stringField("Shop")}),
        property(kGxBPropertyKindCallback, "block", {gxbi::stringField("onPress"), gxbi::unsignedField(1)}),
        property(kGxBPropertyKindColor4Variance, "startColor", floats({1, 0, 0, 1, 0, 0, 0, 0})),
    };
    root.extraProperties = {property(kGxBPropertyKindBool, "visible", {gxbi::byteField(1)})};
    gxbi::Node child;
    child.className = "GxNode";
    child.memberType = 1;
    child.memberName = "badge";
    child.properties = {property(kGxBPropertyKindFloatPair, "skew", floats({1, 2}))};
    root.children = {child, child};
    document.root = root;
    return gxbi::writeDocument(document);
}

GxNodeLoaderLibrary* fuzzLibrary()
{
    auto* library = new GxNodeLoaderLibrary();
    library->registerLoader("GxNode", GxNodeLoader::create());
    return library;
}

void tryDocument(GxNodeLoaderLibrary* library, const std::vector<uint8_t>& bytes)
{
    gx::GxAutoreleasePoolStack::getInstance()->push();
    auto* data = new GxData(bytes.data(), static_cast<int>(bytes.size()));
    auto* reader = new GxBReader(library);
    reader->loadData(data, nullptr, gx::GxSize(320, 480));
    data->release();
    reader->release();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> sample = sampleDocument();
    static GxNodeLoaderLibrary* library = [] {
        gx::GxAutoreleasePoolStack::getInstance()->push();
        return fuzzLibrary();
    }();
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
