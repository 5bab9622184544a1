/*
 * Decodes a scene file in one forward pass and builds its node tree. loadFile finds the bytes and
 * loadData prepares the shared state, then readDocument takes the header, the string cache, the
 * sequences and the root node record in that fixed order, because later parts refer to strings by
 * index. parseNode recurses through readChildren, and each record advances the same byte and bit
 * position, so a field read or skipped wrongly shifts everything after it. A damaged read sets
 * m_failed, which the steps test and pass upwards until the load returns null.
 */
#include "engine/extensions/scenefile/GxBReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <endian.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/scenefile/GxBKeyframe.h"
#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSequence.h"
#include "engine/extensions/scenefile/GxBSequenceProperty.h"
#include "engine/extensions/scenefile/GxBValue.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/extensions/loaders/GxNodeLoader.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/loaders/GxNodeLoaderListener.h"
#include "engine/extensions/scenefile/gxColor3BWapper.h"
#include "engine/extensions/scenefile/gxSceneFileValues.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/sprites/GxSpriteFrame.h"

namespace gx::extension {

namespace {

// Nothing in the system changes the resolution scale.
constexpr float kSceneScale = 1.0f;

// Easing types that carry an option float.
constexpr int kFirstEasingWithOption = 2;
constexpr int kLastEasingWithOption = 7;

// The fewest bytes each repeated record can take, for checking counts against the bytes left.
constexpr uint32_t kMinStringBytes = 2;
// One byte for each of six fields: duration, name, id, chained id and the keyframe counts of the
// callback and sound tracks.
constexpr uint32_t kMinSequenceBytes = 6;
constexpr uint32_t kMinCallbackKeyframeBytes = 3;
constexpr uint32_t kMinSoundKeyframeBytes = 5;
constexpr uint32_t kMinNodeSequenceBytes = 2;
constexpr uint32_t kMinAnimatedPropertyBytes = 3;
// Counts the time and the easing type. The option float and the value only add to it, so the
// figure stays a lower bound.
constexpr uint32_t kMinKeyframeBytes = 2;
constexpr uint32_t kMinNodeRecordBytes = 6;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...)
{
    // Longer output is cut at 63 characters. The callers format one number each, and even the
    // largest float takes under 50 with "%f"; names are appended outside this buffer.
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Counts the node records open while one is read.
class DepthScope {
public:
    explicit DepthScope(int* depth)
        : m_depth(depth)
    {
        ++*m_depth;
    }
    // Runs on every return path of parseNode, so an early exit cannot leave the count too high.
    ~DepthScope() { --*m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int* m_depth;
};

}  // namespace

// Turns an offset from a corner into a point measured from the bottom left. In a 480 by 320
// container the point (10, 20) becomes (10, 300) from the top left, (470, 300) from the top right
// and (470, 20) from the bottom right. An unknown type gives the origin.
GxPoint resolvePosition(const GxPoint& point, int positionType, const GxSize& containerSize)
{
    const float width = containerSize.width;
    const float height = containerSize.height;
    switch (positionType) {
    case kGxBPositionAbsolute:
        return point;
    case kGxBPositionFromTopLeft:
        return GxPoint(point.x, height - point.y);
    case kGxBPositionFromTopRight:
        return GxPoint(width - point.x, height - point.y);
    case kGxBPositionFromBottomRight:
        return GxPoint(width - point.x, point.y);
    case kGxBPositionPercent:
        return GxPoint(percentOf(point.x, width), percentOf(point.y, height));
    case kGxBPositionScaled:
        return GxPoint(point.x * GxBReader::sceneScale(), point.y * GxBReader::sceneScale());
    default:
        return GxPoint(0.0f, 0.0f);
    }
}

void resolveScale(GxNode* node, float x, float y, int scaleType)
{
    if (scaleType == kGxBScaleTypeScaled) {
        x *= GxBReader::sceneScale();
        y *= GxBReader::sceneScale();
    }
    node->setScaleX(x);
    node->setScaleY(y);
}

// Construction

GxBReader::GxBReader(GxNodeLoaderLibrary* library, GxBMemberVariableAssigner* memberAssigner,
    GxBSelectorResolver* selectorResolver, GxNodeLoaderListener* listener)
    : m_loaderLibrary(library)
    , m_listener(listener)
    , m_memberAssigner(memberAssigner)
    , m_selectorResolver(selectorResolver)
{
    gxSafeRetain(m_loaderLibrary);
    makeAnimationManager();
}

// The node depth carries on from the parent's count, so nesting files does not restart the limit
// at 0. The script style is not inherited: readHeader takes it from the nested file itself.
GxBReader::GxBReader(GxBReader* parent)
    : m_loadedSpriteSheets(parent->m_loadedSpriteSheets)
    , m_loaderLibrary(parent->m_loaderLibrary)
    , m_listener(parent->m_listener)
    , m_memberAssigner(parent->m_memberAssigner)
    , m_selectorResolver(parent->m_selectorResolver)
    , m_ownerOutletNames(parent->m_ownerOutletNames)
    , m_ownerOutletNodes(parent->m_ownerOutletNodes)
    , m_ownerCallbackNames(parent->m_ownerCallbackNames)
    , m_ownerCallbackNodes(parent->m_ownerCallbackNodes)
    , m_openFiles(parent->m_openFiles)
    , m_nodeDepth(parent->m_nodeDepth)
{
    gxSafeRetain(m_loaderLibrary);
    gxSafeRetain(m_ownerOutletNodes);
    gxSafeRetain(m_ownerCallbackNodes);
    makeAnimationManager();
}

// Releases just what the reader retained. The listener, assigner, resolver and dictionary of
// managers are borrowed and must outlive their use here.
GxBReader::~GxBReader()
{
    gxSafeRelease(m_owner);
    gxSafeRelease(m_data);
    gxSafeRelease(m_loaderLibrary);
    gxSafeRelease(m_ownerOutletNodes);
    gxSafeRelease(m_ownerCallbackNodes);
    gxSafeRelease(m_animationManager);
}

void GxBReader::makeAnimationManager()
{
    auto* manager = new GxBAnimationManager();
    manager->setDocumentSize(GxDirector::getInstance()->getWinSize());
    gxSafeRelease(m_animationManager);
    // The reference that came with `new` becomes the reader's own, so no retain is needed, unlike
    // in setAnimationManager.
    m_animationManager = manager;
}

void GxBReader::setAnimationManager(GxBAnimationManager* manager)
{
    gxReplaceRetained(&m_animationManager, manager);
}

// Loading

GxNode* GxBReader::loadFile(const char* fileName, GxObject* owner, const GxSize& parentSize)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        return nullptr;
    }
    std::string name = fileName;
    if (!hasSuffix(name, kFileSuffix)) {
        name += kFileSuffix;
    }
    GxFileUtils* files = GxFileUtils::getInstance();
    const std::string path = files->resolvePath(name.c_str());
    GxData* data = readDataFile(path);
    if (data == nullptr) {
        return nullptr;
    }
    // Without this a second load on the same reader would still list the earlier files as open,
    // and mayOpenNestedFile would refuse to nest them.
    m_openFiles.clear();
    enterFile(path);
    GxNode* root = loadData(data, owner, parentSize);
    // Gives up the reference from readDataFile. The one taken in startData keeps m_bytes valid
    // while the reader holds the data.
    data->release();
    return root;
}

GxScene* GxBReader::loadSceneFile(const char* fileName, GxObject* owner)
{
    GxNode* root = loadFile(fileName, owner, GxDirector::getInstance()->getWinSize());
    if (root == nullptr) {
        return nullptr;
    }
    GxScene* scene = GxScene::create();
    scene->addChild(root);
    return scene;
}

GxNode* GxBReader::loadData(GxData* data, GxObject* owner, const GxSize& parentSize)
{
    startData(data, owner);
    m_animationManager->setDocumentSize(parentSize);
    gxSafeRelease(m_ownerOutletNodes);
    // Both node arrays must exist before the document is read, since a reader for a nested file
    // copies these pointers when it is constructed and then appends to the same arrays.
    m_ownerOutletNodes = new GxArray();
    gxSafeRelease(m_ownerCallbackNodes);
    m_ownerCallbackNodes = new GxArray();

    GxDictionary* managers = GxDictionary::create();
    GxNode* root = readDocument(true, managers);
    if (root == nullptr) {
        // The nodes read so far go with the pool; nothing may point at them.
        m_animationManager->setDocumentRoot(nullptr);
        return nullptr;
    }
    // A script-style document is not started here even when it names a start sequence.
    if (m_animationManager->startSequenceId() != GxBSequence::kNoSequence && !m_scriptStyle) {
        m_animationManager->runSequence(m_animationManager->startSequenceId(), 0.0f);
    }
    // Has to follow readDocument, whose clean-up sets the user object of the nodes in the tree to
    // null. A manager attached earlier would be wiped from its root.
    for (GxDictionaryElement* element = managers->first(); element != nullptr; element = element->next()) {
        auto* manager = static_cast<GxBAnimationManager*>(element->value);
        manager->documentRoot()->setUserObject(manager);
    }
    return root;
}

// Also clears the failure flag, so a reader that failed can decode new data. Null data leaves
// m_bytes null, which readDocument turns into a null root.
void GxBReader::startData(GxData* data, GxObject* owner)
{
    gxReplaceRetained(&m_data, data);
    m_bytes = data != nullptr ? data->bytes() : nullptr;
    m_size = data != nullptr ? data->size() : 0;
    m_bytePosition = 0;
    m_bitPosition = 0;
    m_failed = false;
    gxReplaceRetained(&m_owner, owner);
    m_animationManager->setOwner(owner);
}

GxData* GxBReader::readDataFile(const std::string& fullPath)
{
    if (fullPath.empty()) {
        return nullptr;
    }
    unsigned long size = 0;
    // Refused by its size before it is read, with the file utilities' log line.
    std::unique_ptr<unsigned char[]> bytes(GxFileUtils::getInstance()->readWholeFileUpTo(fullPath.c_str(), "rb",
        static_cast<unsigned long>(kMaxFileBytes), &size));
    if (bytes == nullptr) {
        return nullptr;
    }
    // The buffer read becomes the data's own: the file is held once, not copied.
    return new GxData(std::move(bytes), static_cast<int>(size));
}

GxNode* GxBReader::readDocument(bool cleanUp, GxDictionary* managersByNode)
{
    if (m_bytes == nullptr || !readHeader()) {
        return nullptr;
    }
    if (!readStringCache() || !readSequences()) {
        return nullptr;
    }
    // Stored before the first node is parsed so that loaders can reach the dictionary through
    // managersByNode() while the tree is being built. It is not retained.
    m_managersByNode = managersByNode;
    GxNode* root = parseNode(nullptr);
    // A root alone does not prove success: the flag may also have been raised without parseNode
    // returning null.
    if (m_failed || root == nullptr) {
        return nullptr;
    }
    if (managersByNode != nullptr) {
        managersByNode->putInt(m_animationManager, GxBAnimationManager::nodeKey(root));
    }
    if (cleanUp) {
        clearUserObjects(root);
    }
    return root;
}

bool GxBReader::readHeader()
{
    if (m_size < 4) {
        return false;
    }
    uint32_t magic = 0;
    // Copied rather than read through a cast pointer, which avoids alignment trouble; le32toh then
    // makes the comparison independent of the host's byte order. The bytes 69 62 78 67 in
    // hexadecimal give the expected word.
    std::memcpy(&magic, m_bytes, sizeof magic);
    if (le32toh(magic) != kMagic) {
        return false;
    }
    m_bytePosition = 4;
    const int version = nextInt(false);
    if (m_failed) {
        return false;
    }
    if (version != kFormatVersion) {
        engineLog("WARNING! Incompatible gxbi file version (file: %d reader: %d)", version, kFormatVersion);
        stop();
        return false;
    }
    // Must be known before any node is read, because parseNode expects an additional controller
    // name in each record of a script-style file.
    m_scriptStyle = nextByte() != 0;
    m_animationManager->setScriptStyle(m_scriptStyle);
    return !m_failed;
}

bool GxBReader::readStringCache()
{
    uint32_t count = 0;
    if (!nextCount(kMinStringBytes, &count)) {
        return false;
    }
    m_stringCache.clear();
    // The reservation is bounded by the file, since nextCount has already checked the count. With
    // 100 bytes left and a minimum of 2 per string, a count of 51 is refused before any memory is
    // set aside.
    m_stringCache.reserve(count);
    for (uint32_t i = 0; i < count && !m_failed; ++i) {
        m_stringCache.push_back(nextRawString());
    }
    return !m_failed;
}

bool GxBReader::readSequences()
{
    uint32_t count = 0;
    if (!nextCount(kMinSequenceBytes, &count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        GxBSequence* sequence = GxBSequence::create();
        sequence->setDuration(nextFloat());
        sequence->setName(nextCachedString());
        sequence->setSequenceId(nextInt(false));
        // Read as signed, like the start sequence below, while the sequence's own id is unsigned.
        // Mixing the two up would decode a different number.
        sequence->setChainedSequenceId(nextInt(true));
        // These calls also guard the loop, which has no m_failed test of its own: both return
        // false after any failed read, so a damaged sequence is never appended.
        if (!readCallbackTrack(sequence) || !readSoundTrack(sequence)) {
            return false;
        }
        m_animationManager->sequences()->append(sequence);
    }
    m_animationManager->setStartSequenceId(nextInt(true));
    return !m_failed;
}

// Null can mean an empty channel or a damaged count, and a failure halfway returns a shortened
// channel. The result therefore does not tell success, and both callers return !m_failed instead.
GxBSequenceProperty* GxBReader::readChannel(uint32_t minKeyframeBytes, const std::function<GxObject*()>& readValue)
{
    uint32_t count = 0;
    if (!nextCount(minKeyframeBytes, &count) || count == 0) {
        return nullptr;
    }
    GxBSequenceProperty* channel = GxBSequenceProperty::create();
    for (uint32_t i = 0; i < count && !m_failed; ++i) {
        GxBKeyframe* keyframe = GxBKeyframe::create();
        keyframe->setTime(nextFloat());
        keyframe->setValue(readValue());
        channel->keyframes()->append(keyframe);
    }
    return channel;
}

// Each value is an array of the callback name and its target type as text. A callback "onHit" with
// target 1 becomes ("onHit", "1"), and in script style the manager's list of keyframe callbacks
// also gets "1:onHit".
bool GxBReader::readCallbackTrack(GxBSequence* sequence)
{
    sequence->setCallbackTrack(readChannel(kMinCallbackKeyframeBytes, [this]() -> GxObject* {
        const std::string callbackName = nextCachedString();
        const int targetType = nextInt(false);
        if (m_scriptStyle) {
            m_animationManager->keyframeCallbacks()->append(
                GxString::create(formatted("%d:", targetType) + callbackName));
        }
        return GxArray::createWithList(GxString::create(callbackName), GxString::create(formatted("%d", targetType)),
            nullptr);
    }));
    return !m_failed;
}

bool GxBReader::readSoundTrack(GxBSequence* sequence)
{
    sequence->setSoundTrack(readChannel(kMinSoundKeyframeBytes, [this]() -> GxObject* {
        const std::string soundFile = nextCachedString();
        // Read into locals first because C++ does not fix the order in which function arguments
        // are evaluated, and the three floats must be taken in file order. They are then stored as
        // text, so 0.5 becomes "0.500000".
        const float pitch = nextFloat();
        const float pan = nextFloat();
        const float gain = nextFloat();
        return GxArray::createWithList(GxString::create(soundFile), GxString::create(formatted("%f", pitch)),
            GxString::create(formatted("%f", pan)), GxString::create(formatted("%f", gain)), nullptr);
    }));
    return !m_failed;
}

// Node records

GxNode* GxBReader::parseNode(GxNode* parent)
{
    if (m_nodeDepth >= kMaxNodeDepth) {
        fail("node records nest deeper than %d", kMaxNodeDepth);
        return nullptr;
    }
    const DepthScope depth(&m_nodeDepth);
    const std::string className = nextCachedString();
    // Taken from every script-style record although only the root's is used; leaving it unread on
    // other nodes would put the following fields out of step.
    const std::string controllerName = m_scriptStyle ? nextCachedString() : std::string();
    const int assignmentType = nextInt(false);
    // The file stores a member name only when there is a target, so an assignment type of 0 is
    // followed directly by the animation data.
    const std::string memberName = assignmentType != kTargetNone ? nextCachedString() : std::string();
    if (m_failed) {
        return nullptr;
    }
    GxNodeLoader* loader = m_loaderLibrary != nullptr ? m_loaderLibrary->findLoader(className.c_str()) : nullptr;
    if (loader == nullptr) {
        // The record's length is not stored, so nothing after it can be read in step.
        engineLog("no corresponding node loader for %s", className.c_str());
        stop();
        return nullptr;
    }
    GxNode* node = loader->loadNode(parent, this);
    if (node == nullptr) {
        fail("the loader of %s made no node", className.c_str());
        return nullptr;
    }
    // Only the first node of a document finds no root yet. It is set before the properties are
    // read so that bindingTarget can already resolve the document root for them.
    if (m_animationManager->documentRoot() == nullptr) {
        m_animationManager->setDocumentRoot(node);
    }
    if (m_scriptStyle && node == m_animationManager->documentRoot()) {
        m_animationManager->setControllerName(controllerName);
    }
    // Comes before the loader reads the properties, so animatedNames() is filled by the time a
    // loader asks which of them are animated.
    if (!readAnimatedProperties(node)) {
        return nullptr;
    }
    loader->readProperties(node, parent, this);
    if (m_failed) {
        m_animatedNames.clear();
        return nullptr;
    }
    // Tested before the swap, since afterwards `node` is the embedded root and no longer tells
    // where it came from.
    const bool isFileNode = dynamic_cast<GxBFile*>(node) != nullptr;
    node = replaceFileNode(node);
    // Follows the swap so that the member receives the embedded root rather than the file node,
    // which does not enter the tree.
    assignMember(node, assignmentType, memberName);
    assignCustomProperties(node, loader);
    // The set belongs to this node alone and the children fill it again through their own
    // parseNode calls.
    m_animatedNames.clear();
    // For a file node that was replaced, the children in its record are added to the embedded
    // root.
    if (!readChildren(node)) {
        return nullptr;
    }
    if (!isFileNode) {
        tellLoadFinished(node, loader);
    }
    return node;
}

// Builds a dictionary of two levels, sequence id to property name to keyframes, and hands it to
// the manager only when all of it was read. A node without sequences is not registered. The
// animated names are pooled over all sequences of the node.
bool GxBReader::readAnimatedProperties(GxNode* node)
{
    m_animatedNames.clear();
    uint32_t sequenceCount = 0;
    if (!nextCount(kMinNodeSequenceBytes, &sequenceCount)) {
        return false;
    }
    GxDictionary* sequences = GxDictionary::create();
    for (uint32_t s = 0; s < sequenceCount && !m_failed; ++s) {
        const int sequenceId = nextInt(false);
        uint32_t propertyCount = 0;
        if (!nextCount(kMinAnimatedPropertyBytes, &propertyCount)) {
            return false;
        }
        GxDictionary* properties = GxDictionary::create();
        for (uint32_t p = 0; p < propertyCount && !m_failed; ++p) {
            GxBSequenceProperty* property = GxBSequenceProperty::create();
            property->setName(nextCachedString());
            property->setKind(nextInt(false));
            m_animatedNames.insert(property->name());
            uint32_t keyframeCount = 0;
            if (!nextCount(kMinKeyframeBytes, &keyframeCount)) {
                return false;
            }
            for (uint32_t k = 0; k < keyframeCount && !m_failed; ++k) {
                property->keyframes()->append(parseKeyframe(property->kind()));
            }
            properties->put(property, property->name());
        }
        sequences->putInt(properties, sequenceId);
    }
    if (m_failed) {
        return false;
    }
    if (sequences->count() > 0) {
        m_animationManager->registerNodeSequences(node, sequences);
    }
    return true;
}

GxBKeyframe* GxBReader::parseKeyframe(int kind)
{
    GxBKeyframe* keyframe = GxBKeyframe::create();
    keyframe->setTime(nextFloat());
    const int easingType = nextInt(false);
    keyframe->setEasingType(easingType);
    // Types 2 to 7 are followed by a float, so type 4 reads one more value while types 1 and 8 go
    // straight on to the keyframe value with an option of 0. This range must match the file format
    // exactly.
    const bool hasOption = easingType >= kFirstEasingWithOption && easingType <= kLastEasingWithOption;
    keyframe->setEasingOption(hasOption ? nextFloat() : 0.0f);
    keyframe->setValue(readKeyframeValue(kind));
    return keyframe;
}

GxObject* GxBReader::readKeyframeValue(int kind)
{
    switch (kind) {
    case kGxBPropertyKindDegrees:
        return GxBValue::createFloat(nextFloat());
    case kGxBPropertyKindBool:
        return GxBValue::createBool(nextBool());
    case kGxBPropertyKindByte:
        return GxBValue::createByte(nextByte());
    case kGxBPropertyKindColor3: {
        gxColor3B color;
        color.r = nextByte();
        color.g = nextByte();
        color.b = nextByte();
        return gxColor3BWapper::create(color);
    }
    case kGxBPropertyKindPosition:
    case kGxBPropertyKindScale:
    case kGxBPropertyKindFloatPair: {
        const float x = nextFloat();
        const float y = nextFloat();
        return GxArray::createWithList(GxBValue::createFloat(x), GxBValue::createFloat(y), nullptr);
    }
    case kGxBPropertyKindSpriteFrame: {
        const std::string sheet = nextCachedString();
        const std::string image = nextCachedString();
        // After a failed read the names may be empty, so no frame is looked up for them.
        return m_failed ? nullptr : spriteFrameOf(this, sheet, image);
    }
    default:
        return nullptr;
    }
}

// Makes the root of a nested file stand in for its file node: the root takes over the placement
// and tag given in the outer file, while its visibility is set to true rather than copied.
GxNode* GxBReader::replaceFileNode(GxNode* node)
{
    auto* file = dynamic_cast<GxBFile*>(node);
    // A nested file that yielded no root leaves its file node as an empty node.
    if (file == nullptr || file->embeddedNode() == nullptr) {
        return node;
    }
    GxNode* embedded = file->embeddedNode();
    embedded->setPosition(file->getPosition());
    embedded->setRotation(file->getRotation());
    embedded->setScaleX(file->getScaleX());
    embedded->setScaleY(file->getScaleY());
    embedded->setTag(file->getTag());
    embedded->setVisible(true);
    // readAnimatedProperties registered the outer file's animations under the file node. Left
    // there, they would move a node that is not in the tree.
    m_animationManager->takeOverAnimations(file, embedded);
    // The root must outlive the file node until the parent adds it.
    embedded->retain();
    embedded->autorelease();
    file->setEmbeddedNode(nullptr);
    // The manager does not retain its root, so it must not keep the file node that is dropped.
    if (m_animationManager->documentRoot() == file) {
        m_animationManager->setDocumentRoot(embedded);
    }
    return embedded;
}

GxObject* GxBReader::bindingTarget(int targetType) const
{
    switch (targetType) {
    case kTargetDocumentRoot:
        return m_animationManager->documentRoot();
    case kTargetOwner:
        return m_owner;
    default:
        return nullptr;
    }
}

// Script style binds nothing here and only records the name and the node, one entry each, so equal
// indexes in the two lists belong together. Otherwise the target itself is asked first, and the
// reader's assigner is tried when the target does not implement the interface or declines.
void GxBReader::assignMember(GxNode* node, int assignmentType, const std::string& memberName)
{
    if (assignmentType == kTargetNone) {
        return;
    }
    if (m_scriptStyle) {
        if (assignmentType == kTargetDocumentRoot) {
            m_animationManager->addOutletName(memberName);
            m_animationManager->addOutletNode(node);
        } else {
            addOwnerOutletName(memberName);
            addOwnerOutletNode(node);
        }
        return;
    }
    GxObject* target = bindingTarget(assignmentType);
    if (target == nullptr) {
        return;
    }
    auto* assigner = dynamic_cast<GxBMemberVariableAssigner*>(target);
    const bool taken = assigner != nullptr && assigner->assignMember(target, memberName.c_str(), node);
    if (!taken && m_memberAssigner != nullptr) {
        m_memberAssigner->assignMember(target, memberName.c_str(), node);
    }
}

void GxBReader::assignCustomProperties(GxNode* node, GxNodeLoader* loader)
{
    GxDictionary* custom = loader->customProperties();
    auto* assigner = dynamic_cast<GxBMemberVariableAssigner*>(node);
    // A node that does not implement the assigner interface ends the matter here; the reader's own
    // assigner is a fallback only for values such a node declines.
    if (custom == nullptr || custom->count() == 0 || m_scriptStyle || assigner == nullptr) {
        return;
    }
    for (GxDictionaryElement* element = custom->first(); element != nullptr; element = element->next()) {
        auto* value = dynamic_cast<GxBValue*>(element->value);
        if (value == nullptr) {
            continue;
        }
        const bool taken = assigner->assignCustomProperty(node, element->stringKey(), value);
        if (!taken && m_memberAssigner != nullptr) {
            m_memberAssigner->assignCustomProperty(node, element->stringKey(), value);
        }
    }
}

bool GxBReader::readChildren(GxNode* node)
{
    uint32_t count = 0;
    if (!nextCount(kMinNodeRecordBytes, &count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        GxNode* child = parseNode(node);
        if (child == nullptr) {
            return false;
        }
        // The child's own subtree is complete by now, so the tree is joined from the leaves up. A
        // null child ends the loop, and the false result travels up to readDocument.
        node->addChild(child);
    }
    return true;
}

// Runs after the children were read, so they are told before their parent. A node that listens for
// itself takes the place of the reader's listener; the two are not both called.
void GxBReader::tellLoadFinished(GxNode* node, GxNodeLoader* loader)
{
    if (auto* listener = dynamic_cast<GxNodeLoaderListener*>(node)) {
        listener->onLoadFinished(node, loader);
    } else if (m_listener != nullptr) {
        m_listener->onLoadFinished(node, loader);
    }
}

// Walks the joined tree, so one pass from the top document also reaches the nodes of nested files.
// A node may have no child array at all.
void GxBReader::clearUserObjects(GxNode* node)
{
    node->setUserObject(nullptr);
    GxArray* children = node->getChildren();
    if (children == nullptr) {
        return;
    }
    for (GxObject* child : *children) {
        clearUserObjects(static_cast<GxNode*>(child));
    }
}

// Nested files

bool GxBReader::mayOpenNestedFile(const std::string& fullPath) const
{
    if (std::find(m_openFiles.begin(), m_openFiles.end(), canonicalPath(fullPath)) != m_openFiles.end()) {
        engineLog("GxBReader: refused to nest \"%s\" inside itself", fullPath.c_str());
        return false;
    }
    if (m_openFiles.size() >= static_cast<size_t>(kMaxNestedFiles)) {
        engineLog("GxBReader: refused \"%s\": scene files nest deeper than %d", fullPath.c_str(), kMaxNestedFiles);
        return false;
    }
    return true;
}

void GxBReader::enterFile(const std::string& fullPath)
{
    m_openFiles.push_back(canonicalPath(fullPath));
}

std::string GxBReader::canonicalPath(const std::string& fullPath)
{
    // Two spellings of one file ("a/./b", links) must count as the same file.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(fullPath, error);
    // The error-code form reports a path that cannot be resolved instead of throwing, and the
    // spelling given is then compared as it stands.
    return error ? fullPath : canonical.string();
}

// Script-style records

void GxBReader::addOwnerCallbackName(const std::string& name)
{
    m_ownerCallbackNames.push_back(name);
}

// Needs the array that loadData creates or a parent reader passes on; before that the pointer is
// null. The same holds for addOwnerOutletNode.
void GxBReader::addOwnerCallbackNode(GxNode* node)
{
    m_ownerCallbackNodes->append(node);
}

void GxBReader::addOwnerOutletName(const std::string& name)
{
    m_ownerOutletNames.push_back(name);
}

void GxBReader::addOwnerOutletNode(GxNode* node)
{
    m_ownerOutletNodes->append(node);
}

void GxBReader::addDocumentCallbackName(const std::string& name)
{
    m_animationManager->addCallbackName(name);
}

void GxBReader::addDocumentCallbackNode(GxNode* node)
{
    m_animationManager->addCallbackNode(node);
}

// Replaces the lists instead of appending, as the child's already begin with this reader's names.
// With (a) here and (a, b) in the child the result is (a, b); appending would give (a, a, b) and
// break the match with the shared node arrays.
void GxBReader::takeOwnerNamesFrom(const GxBReader* child)
{
    m_ownerCallbackNames = child->m_ownerCallbackNames;
    m_ownerOutletNames = child->m_ownerOutletNames;
}

GxArray* GxBReader::ownerCallbackNameList() const
{
    return stringArrayOf(m_ownerCallbackNames);
}

GxArray* GxBReader::ownerOutletNameList() const
{
    return stringArrayOf(m_ownerOutletNames);
}

// Builds a fresh array on each call, so names added later do not show up in one handed out before.
GxArray* GxBReader::stringArrayOf(const std::vector<std::string>& names)
{
    GxArray* array = GxArray::create();
    for (const std::string& name : names) {
        array->append(GxString::create(name));
    }
    return array;
}

float GxBReader::sceneScale()
{
    return kSceneScale;
}

}  // namespace gx::extension
