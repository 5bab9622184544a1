/*
 * Stores sequences, outlet and callback lists, and two tables keyed by nodeKey: a node's timelines
 * and its base values. Base values sit one level deeper, under a property name, in a dictionary
 * made when the first value arrives. The containers share ownership of what they hold, so code
 * that creates an entry drops its own reference after storing it. The methods use the containers
 * without null checks, which is why the constructor already runs init.
 */
#include "engine/extensions/GxBAnimationManager.h"

#include <vector>

#include "engine/core/GxArray.h"
#include "engine/core/GxDictionary.h"
#include "engine/core/GxLog.h"
#include "engine/core/GxNode.h"
#include "engine/core/GxString.h"
#include "engine/extensions/GxBAnimationManagerDelegate.h"
#include "engine/extensions/GxBSequence.h"

namespace gx::extension {

namespace {

// Nodes are keyed by their object id: unlike an address it fits the dictionary's 32-bit keys and
// is never handed to a later node.
int32_t nodeKey(const GxNode* node)
{
    return static_cast<int32_t>(node->getObjectId());
}

// Makes an empty dictionary that `owner` alone keeps alive: the creation reference is dropped
// after storing, so the returned pointer is borrowed and lasts only while the entry stays under
// `key`.
GxDictionary* newDictionaryUnder(GxDictionary* owner, int32_t key)
{
    auto* dictionary = new GxDictionary();
    owner->putInt(dictionary, key);
    dictionary->release();
    return dictionary;
}

}  // namespace

GxBAnimationManager::GxBAnimationManager()
{
    // init releases whatever the container pointers hold before refilling them, so they must
    // already be null or valid at this point.
    GxBAnimationManager::init();
}

GxBAnimationManager::~GxBAnimationManager()
{
    gxSafeRelease(m_sequences);
    gxSafeRelease(m_nodeSequences);
    gxSafeRelease(m_baseValues);
    gxSafeRelease(m_outletNames);
    gxSafeRelease(m_outletNodes);
    gxSafeRelease(m_callbackNames);
    gxSafeRelease(m_callbackNodes);
    gxSafeRelease(m_keyframeCallbacks);
    gxSafeRelease(m_callFuncActions);
    m_documentRoot = nullptr;
    // Clearing through the setter gives back the reference taken on a delegate that is a GxObject.
    setDelegate(nullptr);
}

// Running this again discards the stored sequences, timelines, base values and name lists and
// starts with empty containers; the delegate and the document root are left as they are.
bool GxBAnimationManager::init()
{
    for (GxArray** array :
        {&m_sequences, &m_outletNames, &m_outletNodes, &m_callbackNames, &m_callbackNodes, &m_keyframeCallbacks}) {
        gxSafeRelease(*array);
        *array = new GxArray();
    }
    for (GxDictionary** dictionary : {&m_nodeSequences, &m_baseValues, &m_callFuncActions}) {
        gxSafeRelease(*dictionary);
        *dictionary = new GxDictionary();
    }
    return true;
}

void GxBAnimationManager::registerNodeSequences(GxNode* node, GxDictionary* sequencesById)
{
    if (node == nullptr || sequencesById == nullptr) {
        engineLog("animation manager: refused timelines without a node or dictionary");
        return;
    }
    m_nodeSequences->putInt(sequencesById, nodeKey(node));
}

// Files the value under node first, name second: for a node with id 7 and the name "position" it
// ends up in m_baseValues[7]["position"]. The inner dictionary is reached by an unchecked
// static_cast, so nothing but dictionaries may be stored directly in m_baseValues.
void GxBAnimationManager::rememberBaseValue(GxObject* value, GxNode* node, const std::string& name)
{
    if (value == nullptr || node == nullptr) {
        engineLog("animation manager: refused a base value of %s without a value or node", name.c_str());
        return;
    }
    auto* values = static_cast<GxDictionary*>(m_baseValues->lookupInt(nodeKey(node)));
    if (values == nullptr) {
        values = newDictionaryUnder(m_baseValues, nodeKey(node));
    }
    values->put(value, name);
}

GxObject* GxBAnimationManager::rememberedBaseValue(GxNode* node, const std::string& name) const
{
    if (node == nullptr) {
        return nullptr;
    }
    // Unlike rememberBaseValue, a lookup creates no inner dictionary; a node without remembered
    // values simply gives null.
    auto* values = static_cast<GxDictionary*>(m_baseValues->lookupInt(nodeKey(node)));
    return values != nullptr ? values->lookup(name) : nullptr;
}

// A null node stands for the top level, where sizes are measured against the document instead of a
// parent.
GxSize GxBAnimationManager::parentSizeFor(const GxNode* node) const
{
    return node != nullptr ? node->getContentSize() : m_documentSize;
}

// Moves the base values and timelines from one node's key to the other's. Each table is handled on
// its own, so a node that has only one of the two still hands that one over. Outlet and callback
// lists are not touched.
void GxBAnimationManager::takeOverAnimations(GxNode* from, GxNode* to)
{
    if (from == nullptr || to == nullptr || from == to) {
        return;
    }
    for (GxDictionary* byNode : {m_baseValues, m_nodeSequences}) {
        GxObject* entry = byNode->lookupInt(nodeKey(from));
        if (entry == nullptr) {
            continue;
        }
        // The entry must outlive its removal from under the first key.
        entry->retain();
        byNode->eraseInt(nodeKey(from));
        byNode->putInt(entry, nodeKey(to));
        entry->release();
    }
}

void GxBAnimationManager::setDelegate(GxBAnimationManagerDelegate* delegate)
{
    auto* oldObject = dynamic_cast<GxObject*>(m_delegate);
    auto* newObject = dynamic_cast<GxObject*>(delegate);
    // Retaining the new delegate before releasing the old one keeps it alive when both are the
    // same object. A delegate that is not a GxObject casts to null and is held as a bare pointer,
    // so its owner must keep it alive until it is replaced here.
    gxSafeRetain(newObject);
    gxSafeRelease(oldObject);
    m_delegate = delegate;
}

void GxBAnimationManager::addOutletName(const std::string& name)
{
    auto* text = new GxString(name);
    m_outletNames->append(text);
    text->release();
}

void GxBAnimationManager::addOutletNode(GxNode* node)
{
    if (node != nullptr) {
        m_outletNodes->append(node);
    }
}

void GxBAnimationManager::addCallbackName(const std::string& name)
{
    auto* text = new GxString(name);
    m_callbackNames->append(text);
    text->release();
}

void GxBAnimationManager::addCallbackNode(GxNode* node)
{
    if (node != nullptr) {
        m_callbackNodes->append(node);
    }
}

const char* GxBAnimationManager::currentSequenceName() const
{
    return m_runningSequence != nullptr ? m_runningSequence->name().c_str() : nullptr;
}

// Searches in list order, so the first of several sequences sharing a name wins; kNoSequence means
// no match.
int32_t GxBAnimationManager::sequenceIdNamed(const std::string& name) const
{
    for (GxObject* object : *m_sequences) {
        auto* sequence = static_cast<GxBSequence*>(object);
        if (sequence->name() == name) {
            return sequence->sequenceId();
        }
    }
    return GxBSequence::kNoSequence;
}

GxBSequence* GxBAnimationManager::sequenceWithId(int32_t sequenceId) const
{
    for (GxObject* object : *m_sequences) {
        auto* sequence = static_cast<GxBSequence*>(object);
        if (sequence->sequenceId() == sequenceId) {
            return sequence;
        }
    }
    return nullptr;
}

void GxBAnimationManager::runSequenceNamed(const std::string& name)
{
    int32_t sequenceId = sequenceIdNamed(name);
    if (sequenceId == GxBSequence::kNoSequence) {
        engineLog("animation manager: no sequence is named %s", name.c_str());
        return;
    }
    runSequence(sequenceId, 0.0f);
}

void GxBAnimationManager::runSequence(int32_t sequenceId, float tween)
{
    (void)sequenceId;
    (void)tween;
}

}  // namespace gx::extension
