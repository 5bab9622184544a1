// GxBAnimationManager plays the timelines of one scene-file document. The scene-file reader fills
// it while reading (the sequences, each node's animated properties per sequence, and the value
// each animated property had when loaded) and leaves it on the document's root node as its user
// object. The game runs sequences by name and asks which one is running. Running a sequence stops
// the document's nodes, puts them on the sequence's first keyframes (or back to their loaded
// values), starts one chain of actions per animated property plus the callback and sound
// channels, and schedules the end, which tells the delegate and may start a chained sequence.
//
// Nodes are not retained: the manager lives on the document root as its user object, so holding
// the root or any node under it would keep the whole document alive for ever. Nodes are keyed by
// their object id, and a sequence only touches the nodes it finds in the document root's tree
// when it starts, so a node the game removed (and perhaps destroyed) since loading is left alone.
// The script-style outlet and callback nodes are kept the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"

namespace gx {
class GxActionInterval;
class GxArray;
class GxFiniteTimeAction;
class GxDictionary;
class GxNode;
}  // namespace gx

namespace gx::extension {

class GxBAnimationManagerDelegate;
class GxBKeyframe;
class GxBSequence;
class GxBSequenceProperty;

class GxBAnimationManager : public GxObject {
public:
    // Creation: the constructor ends with init.
    GxBAnimationManager();
    ~GxBAnimationManager() override;
    // Makes the empty sequence list, dictionaries and script-style records; true.
    virtual bool init();

    // Filled by the reader and the loaders
    // GxBSequence objects in file order; the reader appends to it.
    GxArray* sequences() const { return m_sequences; }
    // The sequence the reader runs after loading; GxBSequence::kNoSequence for none.
    int32_t startSequenceId() const { return m_startSequenceId; }
    void setStartSequenceId(int32_t sequenceId) { m_startSequenceId = sequenceId; }
    // Not retained: the root holds this manager as its user object.
    GxNode* documentRoot() const { return m_documentRoot; }
    void setDocumentRoot(GxNode* root) { m_documentRoot = root; }
    // The container size of a node that has no parent.
    const GxSize& documentSize() const { return m_documentSize; }
    void setDocumentSize(const GxSize& size) { m_documentSize = size; }
    // The object the document was read for; not retained.
    GxObject* owner() const { return m_owner; }
    void setOwner(GxObject* owner) { m_owner = owner; }
    // Stores the node's dictionary of sequence id -> (property name -> GxBSequenceProperty),
    // replacing one stored before.
    void registerNodeSequences(GxNode* node, GxDictionary* sequencesById);
    // Stores the value a property had when the node was loaded; a null value is refused.
    void rememberBaseValue(GxObject* value, GxNode* node, const std::string& name);
    // The remembered value, or null.
    GxObject* rememberedBaseValue(GxNode* node, const std::string& name) const;
    // The node's content size, or the document size for null.
    GxSize parentSizeFor(const GxNode* node) const;
    // The key of a node in the tables of nodes (this manager's and the reader's managers by
    // node): its object id, which fits the dictionaries' 32-bit keys (an address would not) and is
    // never handed to a later node.
    static int32_t nodeKey(const GxNode* node);
    // Moves the remembered values and the timelines of one node to another (a nested file's
    // root takes the place of the node that named the file).
    void takeOverAnimations(GxNode* from, GxNode* to);

    // Delegate, told when a sequence reaches its end. Retained while set when it is a GxObject.
    GxBAnimationManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GxBAnimationManagerDelegate* delegate);

    // Script-style documents
    bool isScriptStyle() const { return m_scriptStyle; }
    void setScriptStyle(bool scriptStyle) { m_scriptStyle = scriptStyle; }
    const std::string& controllerName() const { return m_controllerName; }
    void setControllerName(const std::string& name) { m_controllerName = name; }
    void addOutletName(const std::string& name);
    void addOutletNode(GxNode* node);
    void addCallbackName(const std::string& name);
    void addCallbackNode(GxNode* node);
    GxArray* outletNames() const { return m_outletNames; }
    GxArray* callbackNames() const { return m_callbackNames; }
    // The outlet and callback nodes in the order they were added; null for a node that is no
    // longer in the document root's tree, and for an index past the end.
    size_t outletNodeCount() const { return m_outletNodeKeys.size(); }
    GxNode* outletNode(size_t index) const;
    size_t callbackNodeCount() const { return m_callbackNodeKeys.size(); }
    GxNode* callbackNode(size_t index) const;
    // "type:selector" texts of the callback keyframes, in file order.
    GxArray* keyframeCallbacks() const { return m_keyframeCallbacks; }
    // Call-function actions by "type:selector"; a script-style callback channel runs copies.
    GxDictionary* callFuncActions() const { return m_callFuncActions; }

    // Playing
    // runSequence with the id of the first sequence of that name and no tween; a name no
    // sequence has is refused with a log line and changes nothing.
    void runSequenceNamed(const std::string& name);
    // Starts the sequence, first moving the animated nodes over `tween` seconds to its first
    // keyframes. An unknown id is refused with a log line and changes nothing.
    void runSequence(int32_t sequenceId, float tween);
    // The running sequence's name, or null when none runs.
    const char* currentSequenceName() const;
    // The id of the first sequence with that name, or GxBSequence::kNoSequence.
    int32_t sequenceIdNamed(const std::string& name) const;
    // The first sequence with that id, or null.
    GxBSequence* sequenceWithId(int32_t sequenceId) const;

private:
    using LiveNodes = std::unordered_map<int32_t, GxNode*>;

    // The nodes of the document root's tree (the root included) by object id.
    LiveNodes liveDocumentNodes() const;
    // The node of the document root's tree with that key, or null.
    GxNode* documentNode(const std::vector<int32_t>& keys, size_t index) const;
    // Puts one node on the sequence's first keyframes and starts its property timelines; the
    // properties it does not animate return to their remembered values.
    void startNodeTimelines(GxNode* node, GxDictionary* sequencesById, int32_t sequenceId, float tween);
    // Sets a property of the node to a keyframe or remembered value: at once without a tween,
    // else by an action lasting the tween.
    void applyValue(const std::string& name, GxNode* node, GxObject* value, float tween);
    void setValueNow(const std::string& name, GxNode* node, GxObject* value);
    void applyFirstFrame(GxNode* node, GxBSequenceProperty* property, float tween);
    // The action that takes the property from the start keyframe (or time 0 and the node's
    // current value) to the end keyframe's value; null for a property or value it cannot animate.
    GxActionInterval* actionForKeyframes(
        const GxBKeyframe* start, const GxBKeyframe* end, const std::string& name, GxNode* node);
    void runPropertyTimeline(GxNode* node, GxBSequenceProperty* property, float tween);
    GxFiniteTimeAction* callbackTrackAction(GxBSequenceProperty* channel);
    GxFiniteTimeAction* soundTrackAction(GxBSequenceProperty* channel);
    // The callback named by one callback keyframe's texts, or null.
    GxFiniteTimeAction* callbackAction(const char* selectorName, int32_t targetType);
    // The container size and position type a position of the node is resolved with.
    GxSize containerSizeFor(const GxNode* node) const;
    // Element 2 of a remembered position or scale: its type; 0 (plain values) without one.
    int32_t rememberedLayoutType(GxNode* node, const std::string& name) const;
    // Run by the action that times the end of the running sequence.
    void onSequenceEnded();

    GxArray* m_sequences = nullptr;
    // Object id of a node -> sequence id -> property name -> GxBSequenceProperty.
    GxDictionary* m_nodeSequences = nullptr;
    // Object id of a node -> property name -> remembered value.
    GxDictionary* m_baseValues = nullptr;
    int32_t m_startSequenceId = 0;
    GxNode* m_documentRoot = nullptr;
    GxSize m_documentSize;
    GxBAnimationManagerDelegate* m_delegate = nullptr;
    // One of m_sequences, or null while idle.
    GxBSequence* m_runningSequence = nullptr;

    GxArray* m_outletNames = nullptr;
    std::vector<int32_t> m_outletNodeKeys;
    GxArray* m_callbackNames = nullptr;
    std::vector<int32_t> m_callbackNodeKeys;
    GxArray* m_keyframeCallbacks = nullptr;
    GxDictionary* m_callFuncActions = nullptr;
    std::string m_controllerName;
    bool m_scriptStyle = false;
    GxObject* m_owner = nullptr;
};

}  // namespace gx::extension
