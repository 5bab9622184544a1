/*
 * Reads the property block of a scene-file node and applies it to the node. readProperties walks
 * the entries, and readProperty picks a reader and an applier by the kind of each value.
 * Subclasses override appliers for the names they know and fall back to the ones here, which set
 * the common node properties, keep some unknown names as custom properties and log the others.
 * Values carry no stored length, so a reader must consume exactly the fields of its kind even when
 * the value will not be applied.
 */
#include "engine/extensions/loaders/GxNodeLoader.h"

#include <cstring>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/scenefile/GxBSequence.h"
#include "engine/extensions/scenefile/GxBValue.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/extensions/scenefile/gxColor3BWapper.h"
#include "engine/extensions/scenefile/gxSceneFileValues.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/sprites/GxAnimationCache.h"
#include "engine/render/sprites/GxSpriteFrame.h"

namespace gx::extension {

namespace {

// Properties with a platform byte from here up are read but not applied.
constexpr uint8_t kFirstSkippedPlatform = 2;

// The fewest bytes a property takes: kind, name, platform and a value of at least one byte.
constexpr uint32_t kMinPropertyBytes = 4;

// Whether the nested document lists the name among its own extra properties: the list is the
// user object of its root while the enclosing document is read.
bool isListedExtraProperty(GxNode* nestedRoot, const std::string& name)
{
    // With no user object, or one that is not an array, the nested document offers nothing and no
    // override gets through.
    auto* names = dynamic_cast<GxArray*>(nestedRoot->getUserObject());
    if (names == nullptr) {
        return false;
    }
    for (GxObject* element : *names) {
        auto* text = dynamic_cast<GxString*>(element);
        // An element that is not a string ends the search, even if the name would follow later in
        // the array.
        if (text == nullptr) {
            return false;
        }
        if (name == text->text()) {
            return true;
        }
    }
    return false;
}

// Adds the name to the document root's list of extra properties, made on first use.
void listExtraProperty(GxNode* root, const std::string& name)
{
    GxObject* userObject = root->getUserObject();
    auto* names = dynamic_cast<GxArray*>(userObject);
    if (names == nullptr) {
        // A user object of another type is left in place. The name then goes unlisted, and an
        // enclosing document cannot override that property.
        if (userObject != nullptr) {
            return;
        }
        names = GxArray::create();
        root->setUserObject(names);
    }
    // Duplicates are not filtered out; the lookup stops at the first match, so they do no harm.
    names->append(GxString::create(name));
}

// The handler a resolver gives for the name: the target's own answer when it is a resolver, else
// the reader's.
template <class Selector>
Selector resolveHandler(GxObject* target, const std::string& name, GxBReader* reader,
    Selector (GxBSelectorResolver::*ask)(GxObject*, const char*))
{
    // The member pointer chooses which question the resolver is asked, so menu and control
    // handlers share this one lookup and differ only in the selector type. A null result means
    // that nobody knew the name.
    Selector handler = nullptr;
    if (auto* resolver = dynamic_cast<GxBSelectorResolver*>(target)) {
        handler = (resolver->*ask)(target, name.c_str());
    }
    // This is reached both when the target is no resolver and when it is one but answered null, so
    // the reader's resolver serves as the fallback in either case.
    if (handler == nullptr && reader->selectorResolver() != nullptr) {
        handler = (reader->selectorResolver()->*ask)(target, name.c_str());
    }
    return handler;
}

}  // namespace

// The loader owns the dictionary through the reference that new gives, and the destructor drops
// that reference.
GxNodeLoader::GxNodeLoader()
    : m_customProperties(new GxDictionary())
{
}

GxNodeLoader::~GxNodeLoader()
{
    gxSafeRelease(m_customProperties);
}

// The loader is autoreleased, so a caller that keeps it must retain it.
GxNodeLoader* GxNodeLoader::create()
{
    auto* loader = new GxNodeLoader();
    loader->autorelease();
    return loader;
}

// Only makes the node, through the subclass's createNode. Its properties are read by a separate
// call to readProperties, which needs the finished node.
GxNode* GxNodeLoader::loadNode(GxNode* parent, GxBReader* reader)
{
    return createNode(parent, reader);
}

// The loader keeps ownership, so a caller that needs the dictionary for longer than the loader
// lives must retain it.
GxDictionary* GxNodeLoader::customProperties()
{
    return m_customProperties;
}

GxNode* GxNodeLoader::createNode(GxNode*, GxBReader*)
{
    return GxNode::create();
}

// The property block

void GxNodeLoader::readProperties(GxNode* node, GxNode* parent, GxBReader* reader)
{
    // The block opens with two counts, the regular properties and then the extra ones. The entries
    // follow in the same order, so an entry's index alone tells which group it belongs to.
    const uint32_t regularCount = static_cast<uint32_t>(reader->nextInt(false));
    const uint32_t extraCount = static_cast<uint32_t>(reader->nextInt(false));
    // The sum is made in 64 bits because two counts of 0x80000000 would wrap to 0 in 32 bits.
    const uint64_t total = static_cast<uint64_t>(regularCount) + extraCount;
    // A total above 32 bits is clamped for the check, not cut: 0x100000001 would otherwise be
    // tested as 1 and then drive a far longer loop.
    if (reader->failed() || !reader->countFits(total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total),
                                kMinPropertyBytes)) {
        return;
    }
    // Regular properties come first and reach the node itself. An extra one may move this pointer
    // to the root of a nested file, and the parent passed to the readers stays the same even then.
    GxNode* current = node;
    // Set once the properties go to the root of the nested file this node stands for.
    bool onNestedRoot = false;
    for (uint64_t index = 0; index < total; ++index) {
        // Kind, name and platform are read in file order before anything is decided, and a failed
        // read leaves the loop before any of them is used.
        const int kind = reader->nextInt(false);
        const std::string name = reader->nextCachedString();
        const uint8_t platform = reader->nextByte();
        if (reader->failed()) {
            return;
        }
        const bool isExtra = index >= regularCount;
        bool apply = platform < kFirstSkippedPlatform;
        auto* file = dynamic_cast<GxBFile*>(current);
        // A node that holds no nested root keeps its extra properties for itself.
        if (isExtra && file != nullptr && file->embeddedNode() != nullptr) {
            current = file->embeddedNode();
            onNestedRoot = true;
        }
        if (isExtra && onNestedRoot) {
            // Only what the nested document offers as overridable is overridden.
            apply = apply && isListedExtraProperty(current, name);
        } else if (isExtra && current == reader->animationManager()->documentRoot()) {
            // An extra property on this document's own root becomes one that an enclosing document
            // may override. It is listed even when its platform byte keeps the value from being
            // applied, and when applied it serves as the default.
            listExtraProperty(current, name);
        }
        if (kind < 0 || kind >= kGxBPropertyKindCount) {
            // The value's length is not stored, so the rest of the document cannot be read.
            engineLog("Unexpected property type: '%d'!", kind);
            reader->stop();
            return;
        }
        // The call is made even when apply is false, because the next property starts right behind
        // this value and can be found only by reading it.
        readProperty(kind, name, apply, current, parent, reader);
        if (reader->failed()) {
            return;
        }
    }
}

// Reads one value and offers it to the applier of its kind. The result is false, with nothing
// read, for a kind that has no case in the switch.
bool GxNodeLoader::readProperty(int kind, const std::string& name, bool apply, GxNode* node, GxNode* parent,
    GxBReader* reader)
{
    const char* text = name.c_str();
    // The reader runs while the argument of take is evaluated, so the value is consumed before
    // apply is tested. A read that failed on the way is not applied. Calling through the member
    // pointer still reaches a subclass's override of a virtual applier.
    auto take = [&](const auto& value, auto applier) {
        if (apply && !reader->failed()) {
            (this->*applier)(node, parent, text, value, reader);
        }
    };
    switch (kind) {
    case kGxBPropertyKindPosition:
        take(readPosition(node, parent, reader, text), &GxNodeLoader::applyPosition);
        break;
    case kGxBPropertyKindSize:
        take(readSize(node, parent, reader), &GxNodeLoader::applySize);
        break;
    case kGxBPropertyKindPoint:
        take(readPoint(node, parent, reader), &GxNodeLoader::applyPoint);
        break;
    case kGxBPropertyKindPointAlt:
        take(readPointAlt(node, parent, reader), &GxNodeLoader::applyPointAlt);
        break;
    case kGxBPropertyKindScale:
        take(readScale(node, parent, reader, text), &GxNodeLoader::applyScale);
        break;
    case kGxBPropertyKindDegrees:
        take(readDegrees(node, parent, reader, text), &GxNodeLoader::applyDegrees);
        break;
    case kGxBPropertyKindInteger:
        take(readInteger(node, parent, reader), &GxNodeLoader::applyInteger);
        break;
    case kGxBPropertyKindFloat:
        take(readFloat(node, parent, reader), &GxNodeLoader::applyFloat);
        break;
    case kGxBPropertyKindFloatVariance:
        take(readFloatVariance(node, parent, reader), &GxNodeLoader::applyFloatVariance);
        break;
    case kGxBPropertyKindBool:
        take(readBool(node, parent, reader, text), &GxNodeLoader::applyBool);
        break;
    case kGxBPropertyKindSpriteFrame:
        take(readSpriteFrame(node, parent, reader, text), &GxNodeLoader::applySpriteFrame);
        break;
    case kGxBPropertyKindTexture:
        take(readTexture(node, parent, reader), &GxNodeLoader::applyTexture);
        break;
    case kGxBPropertyKindByte:
        take(readByte(node, parent, reader, text), &GxNodeLoader::applyByte);
        break;
    case kGxBPropertyKindColor3:
        take(readColor3(node, parent, reader, text), &GxNodeLoader::applyColor3);
        break;
    case kGxBPropertyKindColor4Variance:
        take(readColor4Variance(node, parent, reader), &GxNodeLoader::applyColor4Variance);
        break;
    case kGxBPropertyKindFlip:
        take(readFlip(node, parent, reader), &GxNodeLoader::applyFlip);
        break;
    case kGxBPropertyKindBlendFunc:
        take(readBlendFunc(node, parent, reader), &GxNodeLoader::applyBlendFunc);
        break;
    case kGxBPropertyKindFontFile:
        take(readFontFile(node, parent, reader), &GxNodeLoader::applyFontFile);
        break;
    case kGxBPropertyKindText:
        take(readText(node, parent, reader), &GxNodeLoader::applyText);
        break;
    case kGxBPropertyKindFontName:
        take(readFontName(node, parent, reader), &GxNodeLoader::applyFontName);
        break;
    case kGxBPropertyKindIntegerChoice:
        take(readIntegerChoice(node, parent, reader), &GxNodeLoader::applyIntegerChoice);
        break;
    case kGxBPropertyKindCallback: {
        // The applier hears of an unresolved handler too.
        const std::optional<GxBCallbackRecord> record = readCallback(node, parent, reader);
        // The pointer leads into the local optional, so it is valid only during the call; an
        // applier that wants to keep the record must copy it.
        take(record ? &*record : nullptr, &GxNodeLoader::applyCallback);
        break;
    }
    case kGxBPropertyKindAnimation:
        take(readAnimation(node, parent, reader), &GxNodeLoader::applyAnimation);
        break;
    case kGxBPropertyKindSceneFile:
        take(readSceneFile(node, parent, reader), &GxNodeLoader::applySceneFile);
        break;
    case kGxBPropertyKindString:
        take(readString(node, parent, reader), &GxNodeLoader::applyString);
        break;
    case kGxBPropertyKindControlCallback: {
        const std::optional<GxBControlCallbackRecord> record = readControlCallback(node, parent, reader);
        // This applier takes its record by reference and cannot be told of an unresolved handler,
        // so the call is left out. The reader has consumed the fields all the same.
        if (record) {
            take(*record, &GxNodeLoader::applyControlCallback);
        }
        break;
    }
    case kGxBPropertyKindScaledFloat:
        take(readScaledFloat(node, parent, reader), &GxNodeLoader::applyScaledFloat);
        break;
    case kGxBPropertyKindFloatPair:
        take(readFloatPair(node, parent, reader), &GxNodeLoader::applyFloatPair);
        break;
    default:
        return false;
    }
    return true;
}

// Only logs. The value has been consumed by then, so reading goes on with the next property.
void GxNodeLoader::reportUnexpectedProperty(const char* name)
{
    engineLog("Unexpected property: '%s'!", name);
}

// The size that container-relative positions and sizes are measured against, and also the document
// size of a nested file. The parent may be null for the root of a document.
GxSize GxNodeLoader::containerSize(GxNode* parent, GxBReader* reader)
{
    return reader->animationManager()->parentSizeFor(parent);
}

void GxNodeLoader::putCustomProperty(const char* name, GxObject* value)
{
    m_customProperties->put(value, name);
}

void GxNodeLoader::rememberIfAnimated(GxObject* value, GxNode* node, const char* name, GxBReader* reader)
{
    // Base values are kept only for names that the reader lists as animated. A null value, such as
    // a sprite frame that was not found, is skipped.
    if (value != nullptr && reader->animatedNames().count(name) != 0) {
        reader->animationManager()->rememberBaseValue(value, node, name);
    }
}

// Readers

GxPoint GxNodeLoader::readPosition(GxNode* node, GxNode* parent, GxBReader* reader, const char* name)
{
    const float x = reader->nextFloat();
    const float y = reader->nextFloat();
    const int type = reader->nextInt(false);
    const GxPoint position = resolvePosition(GxPoint(x, y), type, containerSize(parent, reader));
    node->setPosition(position);
    // The stored pair and its type are remembered, not the resolved position, so the base value
    // keeps the form it has in the file. The closing nullptr ends the argument list.
    rememberIfAnimated(
        GxArray::createWithList(GxBValue::createFloat(x), GxBValue::createFloat(y), GxBValue::createInt(type), nullptr),
        node, name, reader);
    return position;
}

GxPoint GxNodeLoader::readPoint(GxNode*, GxNode*, GxBReader* reader)
{
    // Each float is read in a statement of its own, because C++ does not fix the order in which
    // the arguments of a call are evaluated, and x and y could come out swapped.
    const float x = reader->nextFloat();
    const float y = reader->nextFloat();
    return GxPoint(x, y);
}

// The layout is that of readPoint; the separate kind exists so that the value reaches
// applyPointAlt instead of applyPoint.
GxPoint GxNodeLoader::readPointAlt(GxNode* node, GxNode* parent, GxBReader* reader)
{
    return readPoint(node, parent, reader);
}

GxSize GxNodeLoader::readSize(GxNode*, GxNode* parent, GxBReader* reader)
{
    const float width = reader->nextFloat();
    const float height = reader->nextFloat();
    const int type = reader->nextInt(false);
    const GxSize container = containerSize(parent, reader);
    // The type says how to take the two numbers. For a stored 50 by 20 in a container of 480 by
    // 320, the container-minus type gives 430 by 300, while the percent-width type resolves the 50
    // against 480 and leaves the height at 20.
    switch (type) {
    case kGxBSizeAbsolute:
        return GxSize(width, height);
    case kGxBSizePercent:
        return GxSize(percentOf(width, container.width), percentOf(height, container.height));
    case kGxBSizeContainerMinus:
        return GxSize(container.width - width, container.height - height);
    case kGxBSizePercentWidth:
        return GxSize(percentOf(width, container.width), height);
    case kGxBSizePercentHeight:
        return GxSize(width, percentOf(height, container.height));
    case kGxBSizeScaled:
        return GxSize(width * GxBReader::sceneScale(), height * GxBReader::sceneScale());
    default:
        // An unknown type is treated as absolute. All three fields have been read by now, so the
        // next property still starts in the right place.
        engineLog("Unknown GxB type.");
        return GxSize(width, height);
    }
}

GxBFloatPair GxNodeLoader::readScale(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    const float x = reader->nextFloat();
    const float y = reader->nextFloat();
    const int type = reader->nextInt(false);
    resolveScale(node, x, y, type);
    // As with positions, the unscaled numbers and their type are remembered for the animations.
    rememberIfAnimated(
        GxArray::createWithList(GxBValue::createFloat(x), GxBValue::createFloat(y), GxBValue::createInt(type), nullptr),
        node, name, reader);
    // With a scene scale of 2, a stored 1.5 by 1 of the scaled type is returned as 3 by 2, and
    // with another type as 1.5 by 1.
    const float factor = type == kGxBScaleTypeScaled ? GxBReader::sceneScale() : 1.0f;
    return GxBFloatPair{x * factor, y * factor};
}

float GxNodeLoader::readFloat(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextFloat();
}

float GxNodeLoader::readDegrees(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    const float degrees = reader->nextFloat();
    rememberIfAnimated(GxBValue::createFloat(degrees), node, name, reader);
    return degrees;
}

float GxNodeLoader::readScaledFloat(GxNode*, GxNode*, GxBReader* reader)
{
    const float value = reader->nextFloat();
    const int type = reader->nextInt(false);
    // With a scene scale of 2, a stored 12 becomes 24 for the scaled type and stays 12 for others.
    return type == kGxBScaleTypeScaled ? value * GxBReader::sceneScale() : value;
}

int GxNodeLoader::readInteger(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextInt(true);
}

int GxNodeLoader::readIntegerChoice(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextInt(true);
}

GxBFloatPair GxNodeLoader::readFloatVariance(GxNode*, GxNode*, GxBReader* reader)
{
    // The layout is that of a float pair. This class's readFloatPair uses neither node nor parent,
    // so nulls are passed, and an override of it must not rely on them.
    return readFloatPair(nullptr, nullptr, reader);
}

bool GxNodeLoader::readBool(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    const bool value = reader->nextBool();
    rememberIfAnimated(GxBValue::createBool(value), node, name, reader);
    return value;
}

GxSpriteFrame* GxNodeLoader::readSpriteFrame(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    const std::string sheet = reader->nextCachedString();
    const std::string image = reader->nextCachedString();
    // Both names are read before the test; after a failure they mean nothing, so no frame is
    // looked up.
    if (reader->failed()) {
        return nullptr;
    }
    GxSpriteFrame* frame = spriteFrameOf(reader, sheet, image);
    rememberIfAnimated(frame, node, name, reader);
    return frame;
}

GxAnimation* GxNodeLoader::readAnimation(GxNode*, GxNode*, GxBReader* reader)
{
    const std::string file = GxBReader::fileNameOfPath(reader->nextCachedString());
    const std::string name = GxBReader::fileNameOfPath(reader->nextCachedString());
    // An empty animation name means that there is nothing to look up. Both strings have been
    // consumed by this point, so returning early does not disturb the stream.
    if (reader->failed() || name.empty()) {
        return nullptr;
    }
    GxAnimationCache* animations = GxAnimationCache::getInstance();
    // The file's animations must be in the cache before the lookup by name, or an animation found
    // only in that file would be missed.
    animations->addAnimationsFromFile(file.c_str());
    return animations->findAnimation(name.c_str());
}

GxTexture2D* GxNodeLoader::readTexture(GxNode*, GxNode*, GxBReader* reader)
{
    const std::string image = reader->nextCachedString();
    return reader->failed() ? nullptr : textureOf(image);
}

uint8_t GxNodeLoader::readByte(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    const uint8_t value = reader->nextByte();
    rememberIfAnimated(GxBValue::createByte(value), node, name, reader);
    return value;
}

gxColor3B GxNodeLoader::readColor3(GxNode* node, GxNode*, GxBReader* reader, const char* name)
{
    gxColor3B color;
    // Three single bytes in the order red, green, blue. The colour is wrapped in an object below
    // because base values are kept as GxObject pointers.
    color.r = reader->nextByte();
    color.g = reader->nextByte();
    color.b = reader->nextByte();
    rememberIfAnimated(gxColor3BWapper::create(color), node, name, reader);
    return color;
}

GxBColor4Variance GxNodeLoader::readColor4Variance(GxNode*, GxNode*, GxBReader* reader)
{
    GxBColor4Variance value;
    // Eight floats in file order: red, green, blue and alpha of the colour, then the same four of
    // the variance.
    for (gxColor4F* color : {&value.color, &value.variance}) {
        color->r = reader->nextFloat();
        color->g = reader->nextFloat();
        color->b = reader->nextFloat();
        color->a = reader->nextFloat();
    }
    return value;
}

GxBFlip GxNodeLoader::readFlip(GxNode*, GxNode*, GxBReader* reader)
{
    GxBFlip flip;
    flip.x = reader->nextBool();
    flip.y = reader->nextBool();
    return flip;
}

gxBlendFunc GxNodeLoader::readBlendFunc(GxNode*, GxNode*, GxBReader* reader)
{
    gxBlendFunc blendFunc;
    // The source factor comes first in the file. Both numbers are passed on as stored, without a
    // check against known blend factors.
    blendFunc.src = static_cast<uint32_t>(reader->nextInt(false));
    blendFunc.dst = static_cast<uint32_t>(reader->nextInt(false));
    return blendFunc;
}

// Font files, strings, texts and font names are all read the same way; they have separate readers
// because each kind leads to its own applier.
std::string GxNodeLoader::readFontFile(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextCachedString();
}

std::string GxNodeLoader::readString(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextCachedString();
}

std::string GxNodeLoader::readText(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextCachedString();
}

std::string GxNodeLoader::readFontName(GxNode*, GxNode*, GxBReader* reader)
{
    return reader->nextCachedString();
}

// The step shared by both callback readers: finds the object on which a handler is to be called.
// Null means that there is nothing to bind, be it for a failed read, a property without a target,
// an empty name or a script-style document.
GxObject* GxNodeLoader::handlerTarget(GxNode* node, GxBReader* reader, const std::string& handlerName,
    int targetType)
{
    if (reader->failed() || targetType == GxBReader::kTargetNone) {
        return nullptr;
    }
    // In a script-style document the node and the handler name are noted in the reader's lists
    // instead of being bound. The two calls belong together, since the name says nothing without
    // its node. Any target other than the document root is counted as the owner's.
    if (reader->isScriptStyle()) {
        if (targetType == GxBReader::kTargetDocumentRoot) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(handlerName);
        } else {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(handlerName);
        }
        return nullptr;
    }
    return handlerName.empty() ? nullptr : reader->bindingTarget(targetType);
}

std::optional<GxBCallbackRecord> GxNodeLoader::readCallback(GxNode* node, GxNode*, GxBReader* reader)
{
    const std::string handlerName = reader->nextCachedString();
    const int targetType = reader->nextInt(false);
    GxObject* target = handlerTarget(node, reader, handlerName, targetType);
    if (target == nullptr) {
        return std::nullopt;
    }
    const GxMenuItemSelector handler =
        resolveHandler(target, handlerName, reader, &GxBSelectorResolver::resolveMenuSelector);
    // A target without a matching handler is no use to the item, so the record is given only when
    // both were found.
    if (handler == nullptr) {
        return std::nullopt;
    }
    return GxBCallbackRecord{handler, target};
}

std::optional<GxBControlCallbackRecord> GxNodeLoader::readControlCallback(GxNode* node, GxNode*, GxBReader* reader)
{
    const std::string handlerName = reader->nextCachedString();
    const int targetType = reader->nextInt(false);
    // The events must be read before the early returns below; otherwise an unbound handler would
    // leave this number in the stream and the next property would begin with it.
    const int controlEvents = reader->nextInt(false);
    GxObject* target = handlerTarget(node, reader, handlerName, targetType);
    if (target == nullptr) {
        return std::nullopt;
    }
    const GxControlSelector handler =
        resolveHandler(target, handlerName, reader, &GxBSelectorResolver::resolveControlSelector);
    if (handler == nullptr) {
        return std::nullopt;
    }
    return GxBControlCallbackRecord{handler, target, controlEvents};
}

GxNode* GxNodeLoader::readSceneFile(GxNode*, GxNode* parent, GxBReader* reader)
{
    const std::string name = reader->nextCachedString();
    if (reader->failed()) {
        return nullptr;
    }
    // The stored extension is swapped for the loader's own suffix, so the file that is opened
    // depends only on the rest of the name.
    const std::string fileName = GxBReader::pathWithoutExtension(name) + GxBReader::kFileSuffix;
    const std::string path = GxFileUtils::getInstance()->resolveDataPath(fileName.c_str());
    // A path that is not found or that the reader refuses gives a null root, so an applySceneFile
    // override has to accept null.
    if (path.empty() || !reader->mayOpenNestedFile(path)) {
        return nullptr;
    }
    GxData* data = GxBReader::readDataFile(path);
    if (data == nullptr) {
        return nullptr;
    }
    // The nested document gets a reader of its own, made from the enclosing one. Its file, size
    // and data must all be set before readDocument runs, since the nested nodes measure themselves
    // against that size.
    auto* child = new GxBReader(reader);
    child->autorelease();
    child->enterFile(path);
    // A nested-file node without a parent (a document's root) is sized like the document.
    child->animationManager()->setDocumentSize(containerSize(parent, reader));
    child->startData(data, reader->owner());
    // Gives up the reference that came with readDataFile; the data must not be used through this
    // pointer afterwards.
    data->release();
    GxNode* root = child->readDocument(false, reader->managersByNode());
    if (root == nullptr) {
        return nullptr;
    }
    GxBAnimationManager* manager = child->animationManager();
    // A start sequence is run as soon as the nested tree is complete; kNoSequence stands for a
    // file without one.
    if (manager->startSequenceId() != GxBSequence::kNoSequence) {
        manager->runSequence(manager->startSequenceId(), 0.0f);
    }
    // Owner callbacks noted by the nested reader are handed up, so that they are not lost with it.
    // This needs script style on both sides and an owner.
    if (child->isScriptStyle() && reader->isScriptStyle() && child->owner() != nullptr) {
        reader->takeOwnerNamesFrom(child);
    }
    return root;
}

GxBFloatPair GxNodeLoader::readFloatPair(GxNode*, GxNode*, GxBReader* reader)
{
    const float first = reader->nextFloat();
    const float second = reader->nextFloat();
    return GxBFloatPair{first, second};
}

// Appliers

void GxNodeLoader::applyPosition(GxNode* node, GxNode*, const char* name, const GxPoint& position, GxBReader*)
{
    // The end of the chain for this kind: a subclass passes on what it does not know, so any other
    // name arriving here is logged and its value dropped.
    if (std::strcmp(name, "position") == 0) {
        node->setPosition(position);
    } else {
        reportUnexpectedProperty(name);
    }
}

void GxNodeLoader::applyPoint(GxNode* node, GxNode*, const char* name, const GxPoint& point, GxBReader*)
{
    if (std::strcmp(name, "anchorPoint") == 0) {
        node->setAnchorPoint(point);
    } else {
        reportUnexpectedProperty(name);
    }
}

// A plain node has no property of this kind. A subclass that has one overrides the applier and
// calls this version for the names it does not take.
void GxNodeLoader::applyPointAlt(GxNode*, GxNode*, const char* name, const GxPoint&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applySize(GxNode* node, GxNode*, const char* name, const GxSize& size, GxBReader*)
{
    if (std::strcmp(name, "contentSize") == 0) {
        node->setContentSize(size);
    } else {
        reportUnexpectedProperty(name);
    }
}

void GxNodeLoader::applyScale(GxNode* node, GxNode*, const char* name, const GxBFloatPair& scale, GxBReader*)
{
    if (std::strcmp(name, "scale") == 0) {
        // The pair already includes the scene scale for the scaled type, so it is set as it is.
        node->setScaleX(scale.first);
        node->setScaleY(scale.second);
    } else {
        reportUnexpectedProperty(name);
    }
}

void GxNodeLoader::applyFloat(GxNode*, GxNode*, const char* name, float value, GxBReader*)
{
    // No float name is built in, so each one that gets here is kept as a custom property and not
    // logged. Integers, switches and strings end the same way when their names are unknown.
    putCustomProperty(name, GxBValue::createFloat(value));
}

void GxNodeLoader::applyDegrees(GxNode* node, GxNode*, const char* name, float degrees, GxBReader*)
{
    if (std::strcmp(name, "rotation") == 0) {
        node->setRotation(degrees);
    } else if (std::strcmp(name, "rotationX") == 0) {
        node->setRotationX(degrees);
    } else if (std::strcmp(name, "rotationY") == 0) {
        node->setRotationY(degrees);
    } else {
        reportUnexpectedProperty(name);
    }
}

void GxNodeLoader::applyScaledFloat(GxNode*, GxNode*, const char* name, float, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyInteger(GxNode* node, GxNode*, const char* name, int value, GxBReader*)
{
    if (std::strcmp(name, "tag") == 0) {
        node->setTag(value);
    } else {
        putCustomProperty(name, GxBValue::createInt(value));
    }
}

void GxNodeLoader::applyIntegerChoice(GxNode*, GxNode*, const char* name, int, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyFloatVariance(GxNode*, GxNode*, const char* name, const GxBFloatPair&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyFloatPair(GxNode* node, GxNode*, const char* name, const GxBFloatPair& value, GxBReader*)
{
    if (std::strcmp(name, "skew") == 0) {
        // The pair holds the horizontal skew first, then the vertical one, both unscaled.
        node->setSkewX(value.first);
        node->setSkewY(value.second);
    } else {
        reportUnexpectedProperty(name);
    }
}

void GxNodeLoader::applyBool(GxNode* node, GxNode*, const char* name, bool value, GxBReader*)
{
    if (std::strcmp(name, "visible") == 0) {
        node->setVisible(value);
    } else if (std::strcmp(name, "ignoreAnchorPointForPosition") == 0) {
        node->setIgnoreAnchorPointForPosition(value);
    } else {
        // An unknown switch is stored without a log line, so a misspelt name shows up among the
        // custom properties and not as an error.
        putCustomProperty(name, GxBValue::createBool(value));
    }
}

void GxNodeLoader::applySpriteFrame(GxNode*, GxNode*, const char* name, GxSpriteFrame*, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyAnimation(GxNode*, GxNode*, const char* name, GxAnimation*, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyTexture(GxNode*, GxNode*, const char* name, GxTexture2D*, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyByte(GxNode*, GxNode*, const char* name, uint8_t, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyColor3(GxNode*, GxNode*, const char* name, const gxColor3B&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyColor4Variance(GxNode*, GxNode*, const char* name, const GxBColor4Variance&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyFlip(GxNode*, GxNode*, const char* name, const GxBFlip&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyBlendFunc(GxNode*, GxNode*, const char* name, const gxBlendFunc&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyFontFile(GxNode*, GxNode*, const char* name, const std::string&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyString(GxNode*, GxNode*, const char* name, const std::string& text, GxBReader*)
{
    // This kind is kept as a custom property, unlike the text kind, which goes to applyText and is
    // logged there when no label loader took it.
    putCustomProperty(name, GxBValue::createString(text));
}

void GxNodeLoader::applyText(GxNode*, GxNode*, const char* name, const std::string&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

void GxNodeLoader::applyFontName(GxNode*, GxNode*, const char* name, const std::string&, GxBReader*)
{
    reportUnexpectedProperty(name);
}

// The record may be null when the handler was not resolved, so an override must test it before
// use.
void GxNodeLoader::applyCallback(GxNode*, GxNode*, const char* name, const GxBCallbackRecord*, GxBReader*)
{
    reportUnexpectedProperty(name);
}

// Unlike applyCallback, this is called from readProperty with a resolved record only, so target
// and handler are both set.
void GxNodeLoader::applyControlCallback(GxNode*, GxNode*, const char* name, const GxBControlCallbackRecord&,
    GxBReader*)
{
    reportUnexpectedProperty(name);
}

// The nested root is not attached here. A loader whose node stands for a nested file must override
// this and take the root, or the loaded tree goes unused.
void GxNodeLoader::applySceneFile(GxNode*, GxNode*, const char* name, GxNode*, GxBReader*)
{
    reportUnexpectedProperty(name);
}

}  // namespace gx::extension
