// GxBReader: turns a binary scene file (".gxbi") into a tree of nodes. It decodes the file (bit
// integers, typed floats, a cache of strings), has each node made and configured by the loader the
// loader library holds for its class, binds named nodes and handlers to the screen that loads the
// file, fills the document's timeline player, replaces every nested-file node by the root of the
// nested file and runs the auto-play timeline. The game makes one reader per load, takes its
// animation manager for the screen and releases it; the loaders decode their property values
// through the next... operations.
//
// The file is outside input. Every read is checked against the bytes left; the first one that
// does not fit, an unknown string index, a count larger than the bytes left could hold, nesting
// deeper than the limits or an unknown property kind fails the reader for good: it logs one line
// and the load yields null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"

namespace gx {
class GxArray;
class GxDictionary;
class GxNode;
class GxScene;
}  // namespace gx

namespace gx::extension {

class GxBAnimationManager;
class GxBMemberVariableAssigner;
class GxBSelectorResolver;
class GxBSequence;
class GxBSequenceProperty;
class GxBKeyframe;
class GxData;
class GxNodeLoader;
class GxNodeLoaderLibrary;
class GxNodeLoaderListener;

// The point of a position of the given type (GxBPositionType) in a container.
GxPoint resolvePosition(const GxPoint& point, int positionType, const GxSize& containerSize);
// Sets the node's scale, times the resolution scale for the scaled type.
void resolveScale(GxNode* node, float x, float y, int scaleType);

class GxBReader : public GxObject {
public:
    static constexpr int kFormatVersion = 5;
    // "ibxg" read as one little-endian 32-bit word.
    static constexpr uint32_t kMagic = 0x67786269;
    static constexpr const char* kFileSuffix = ".gxbi";
    // Deepest chain of node records, counted across nested files.
    static constexpr int kMaxNodeDepth = 128;
    // Most documents open at once: the top file and the files nested in it.
    static constexpr int kMaxNestedFiles = 16;
    // Targets of members and handlers.
    static constexpr int kTargetNone = 0;
    static constexpr int kTargetDocumentRoot = 1;
    static constexpr int kTargetOwner = 2;
    // Largest scene file read; the game's are a few kilobytes.
    static constexpr int kMaxFileBytes = 16 * 1024 * 1024;

    // Creation
    // Retains the library; the three others are kept without a reference and may be null.
    GxBReader(GxNodeLoaderLibrary* library, GxBMemberVariableAssigner* memberAssigner = nullptr,
        GxBSelectorResolver* selectorResolver = nullptr, GxNodeLoaderListener* listener = nullptr);
    // The reader of a file nested in the parent's document: the parent's library, assigner,
    // resolver and listener, copies of its name lists and loaded sprite sheets, its owner outlet
    // and callback node arrays themselves, and the chain of files the parent has open.
    explicit GxBReader(GxBReader* parent);
    ~GxBReader() override;
    // Gives the reader a new animation manager sized to the window.
    void makeAnimationManager();

    // Loading
    // The root of the named file (".gxbi" appended when missing), sized to `parentSize`; null when
    // the name is empty, the file cannot be read or is damaged.
    GxNode* loadFile(const char* fileName, GxObject* owner, const GxSize& parentSize);
    // A new scene holding the root of the named file, sized to the window; null when no root.
    GxScene* loadSceneFile(const char* fileName, GxObject* owner = nullptr);
    GxNode* loadData(GxData* data, GxObject* owner, const GxSize& parentSize);
    // Reads the document from the current position; `cleanUp` clears the lists of extra
    // properties from the tree afterwards (the top document does, nested ones leave it to it).
    GxNode* readDocument(bool cleanUp, GxDictionary* managersByNode);
    // Starts decoding the data at byte 0 for the owner (the reader of a nested file takes its
    // parent's owner) without reading anything yet.
    void startData(GxData* data, GxObject* owner);
    // The whole file at a full path as new data (one reference, the caller's); null when it
    // cannot be read or is larger than kMaxFileBytes.
    static GxData* readDataFile(const std::string& fullPath);

    // Properties
    GxBAnimationManager* animationManager() const { return m_animationManager; }
    void setAnimationManager(GxBAnimationManager* manager);
    GxObject* owner() const { return m_owner; }
    GxNodeLoaderLibrary* loaderLibrary() const { return m_loaderLibrary; }
    GxBMemberVariableAssigner* memberAssigner() const { return m_memberAssigner; }
    GxBSelectorResolver* selectorResolver() const { return m_selectorResolver; }
    GxNodeLoaderListener* nodeLoaderListener() const { return m_listener; }
    GxDictionary* managersByNode() const { return m_managersByNode; }
    bool isScriptStyle() const { return m_scriptStyle; }
    // The names of the properties the node being read animates; empty between nodes.
    const std::set<std::string>& animatedNames() const { return m_animatedNames; }
    std::set<std::string>& loadedSpriteSheets() { return m_loadedSpriteSheets; }
    // The current byte and bit positions; -1 before a load.
    int bytePosition() const { return m_bytePosition; }
    int bitPosition() const { return m_bitPosition; }

    // Decoding. Once the reader has failed every operation returns 0, false or the empty text.
    bool nextBit();
    int nextInt(bool isSigned);
    float nextFloat();
    uint8_t nextByte();
    bool nextBool();
    std::string nextRawString();
    std::string nextCachedString();
    // True from the first damaged read on; the load then yields null.
    bool failed() const { return m_failed; }
    // Marks the document damaged, logging the printf-style reason unless it is already failed.
    void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Marks the document unreadable after a message of its own has been logged.
    void stop() { m_failed = true; }
    // False (after failing the reader) when `count` items of at least `minimumBytes` each cannot
    // fit in the bytes left.
    bool countFits(uint32_t count, uint32_t minimumBytes);

    // Nested files
    // False, with a log line, when the file is already open in this chain of documents or the
    // chain is as deep as allowed.
    bool mayOpenNestedFile(const std::string& fullPath) const;
    // Records the file a reader reads, for the check above.
    void enterFile(const std::string& fullPath);

    // The object a member or handler of the target type binds to: the document root, the owner,
    // or null for any other type.
    GxObject* bindingTarget(int targetType) const;

    // Script-style records
    // The owner outlet and callback names of a nested file's reader, which began as copies of
    // this reader's and shares its node arrays, so the names stay in step with the nodes.
    void takeOwnerNamesFrom(const GxBReader* child);
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(GxNode* node);
    void addOwnerOutletName(const std::string& name);
    void addOwnerOutletNode(GxNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(GxNode* node);
    // New autoreleased arrays of GxString, in order.
    GxArray* ownerCallbackNameList() const;
    GxArray* ownerOutletNameList() const;
    GxArray* ownerCallbackNodeList() const { return m_ownerCallbackNodes; }
    GxArray* ownerOutletNodeList() const { return m_ownerOutletNodes; }

    // Paths
    // The part after the last "/", or the whole text.
    static std::string fileNameOfPath(const std::string& path);
    // The part before the last ".", or the whole text.
    static std::string pathWithoutExtension(const std::string& path);
    static bool hasSuffix(const std::string& text, const std::string& suffix);

    // The resolution scale of positions, sizes and scales of the scaled types.
    static float sceneScale();

private:
    size_t bytesLeft() const;
    static GxArray* stringArrayOf(const std::vector<std::string>& names);
    static std::string canonicalPath(const std::string& fullPath);
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    // A timeline channel: its keyframe count, then each keyframe's time and the value readValue
    // reads. Null for a channel without keyframes or when the count does not fit the bytes left.
    GxBSequenceProperty* readChannel(uint32_t minKeyframeBytes, const std::function<GxObject*()>& readValue);
    bool readCallbackTrack(GxBSequence* sequence);
    bool readSoundTrack(GxBSequence* sequence);
    GxNode* parseNode(GxNode* parent);
    // Steps of parseNode.
    bool readAnimatedProperties(GxNode* node);
    GxNode* replaceFileNode(GxNode* node);
    void assignMember(GxNode* node, int assignmentType, const std::string& memberName);
    void assignCustomProperties(GxNode* node, GxNodeLoader* loader);
    bool readChildren(GxNode* node);
    void tellLoadFinished(GxNode* node, GxNodeLoader* loader);
    GxBKeyframe* parseKeyframe(int kind);
    GxObject* readKeyframeValue(int kind);
    static void clearUserObjects(GxNode* node);
    // Reads an unsigned count and checks it against the bytes left.
    bool nextCount(uint32_t minimumBytes, uint32_t* count);

    GxData* m_data = nullptr;
    const uint8_t* m_bytes = nullptr;
    int m_size = 0;
    int m_bytePosition = -1;
    int m_bitPosition = -1;
    bool m_failed = false;
    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;
    GxObject* m_owner = nullptr;
    GxBAnimationManager* m_animationManager = nullptr;
    GxDictionary* m_managersByNode = nullptr;
    std::set<std::string> m_animatedNames;
    GxNodeLoaderLibrary* m_loaderLibrary = nullptr;
    GxNodeLoaderListener* m_listener = nullptr;
    GxBMemberVariableAssigner* m_memberAssigner = nullptr;
    GxBSelectorResolver* m_selectorResolver = nullptr;
    std::vector<std::string> m_ownerOutletNames;
    GxArray* m_ownerOutletNodes = nullptr;
    std::vector<std::string> m_ownerCallbackNames;
    GxArray* m_ownerCallbackNodes = nullptr;
    bool m_scriptStyle = false;
    // Full paths of the documents open in this chain, outermost first.
    std::vector<std::string> m_openFiles;
    // Node records open above the one being read, counted across nested files.
    int m_nodeDepth = 0;
};

}  // namespace gx::extension
