/*
 * Plays the timelines of a loaded scene document, one sequence at a time. Timelines and base
 * values are stored under a node's object id, and each run looks up which of these ids still occur
 * in the tree under the document root. runSequence stops what runs, puts nodes on their first
 * frames or remembered base values, turns keyframes into engine actions, and gives the root a
 * delayed call to onSequenceEnded. That call tells the delegate and may start the chained
 * sequence. The document root and the timelines have to be set before a sequence is run.
 */
#include "engine/extensions/scenefile/GxBAnimationManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/actions/GxCallFuncN.h"
#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/actions/ease/GxEaseBackIn.h"
#include "engine/core/actions/ease/GxEaseBackInOut.h"
#include "engine/core/actions/ease/GxEaseBackOut.h"
#include "engine/core/actions/ease/GxEaseBounceIn.h"
#include "engine/core/actions/ease/GxEaseBounceInOut.h"
#include "engine/core/actions/ease/GxEaseBounceOut.h"
#include "engine/core/actions/ease/GxEaseElasticIn.h"
#include "engine/core/actions/ease/GxEaseElasticInOut.h"
#include "engine/core/actions/ease/GxEaseElasticOut.h"
#include "engine/core/actions/ease/GxEaseIn.h"
#include "engine/core/actions/ease/GxEaseInOut.h"
#include "engine/core/actions/ease/GxEaseOut.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/actions/GxHide.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/GxShow.h"
#include "engine/core/actions/interval/GxSkewTo.h"
#include "engine/core/base/GxString.h"
#include "engine/core/actions/interval/GxTintTo.h"
#include "engine/extensions/scenefile/GxBAnimationManagerDelegate.h"
#include "engine/extensions/scenefile/GxBEaseInstant.h"
#include "engine/extensions/scenefile/GxBKeyframe.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxBRotateTo.h"
#include "engine/extensions/scenefile/GxBRotateXTo.h"
#include "engine/extensions/scenefile/GxBRotateYTo.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/scenefile/GxBSequence.h"
#include "engine/extensions/scenefile/GxBSequenceProperty.h"
#include "engine/extensions/scenefile/GxBSetSpriteFrame.h"
#include "engine/extensions/scenefile/GxBSoundEffect.h"
#include "engine/extensions/scenefile/gxBTimelineValues.h"
#include "engine/render/sprites/GxSprite.h"

namespace gx::extension {

namespace {

// The animated properties of nodes, by name.
const std::string kPosition = "position";
const std::string kScale = "scale";
const std::string kSkew = "skew";
const std::string kRotation = "rotation";
const std::string kRotationX = "rotationX";
const std::string kRotationY = "rotationY";
const std::string kOpacity = "opacity";
const std::string kDisplayFrame = "displayFrame";
const std::string kColor = "color";
const std::string kVisible = "visible";

// Easing types of keyframes.
enum EasingType : int32_t {
    // Keyframes carry these numbers as plain integers, so the values must not be renumbered;
    // easedAction treats a number outside the list as linear.
    kEasingInstant = 0,
    kEasingLinear = 1,
    kEasingIn = 2,
    kEasingOut = 3,
    kEasingInOut = 4,
    kEasingElasticIn = 5,
    kEasingElasticOut = 6,
    kEasingElasticInOut = 7,
    kEasingBounceIn = 8,
    kEasingBounceOut = 9,
    kEasingBounceInOut = 10,
    kEasingBackIn = 11,
    kEasingBackOut = 12,
    kEasingBackInOut = 13,
};

// Texts of a callback keyframe (selector, target type) and of a sound keyframe (file, pitch,
// pan, gain).
constexpr uint32_t kCallbackTexts = 2;
constexpr uint32_t kSoundTexts = 4;
// Layout type of a position or scale given as plain values, and the scale type multiplied by the
// resolution scale.
constexpr int32_t kPlainLayout = 0;
constexpr int32_t kScaleTypeMultipliedByResolution = 1;

// Puts a fresh dictionary into the owner and returns a borrowed pointer: the release gives up the
// reference from new, leaving the owner's as the one that keeps it alive.
GxDictionary* newDictionaryUnder(GxDictionary* owner, int32_t key)
{
    auto* dictionary = new GxDictionary();
    owner->putInt(dictionary, key);
    dictionary->release();
    return dictionary;
}

// Serves the choice of log line: a known name that reaches it had a value of the wrong kind, an
// unknown one is not supported at all.
bool isTimelineProperty(const std::string& name)
{
    for (const std::string* known : {&kPosition, &kScale, &kSkew, &kRotation, &kRotationX, &kRotationY, &kOpacity,
             &kDisplayFrame, &kColor, &kVisible}) {
        if (name == *known) {
            return true;
        }
    }
    return false;
}

// False, with a log line, for a property the node's class does not have.
bool nodeTakes(GxNode* node, const std::string& name)
{
    // Opacity and colour need the colour interface and a frame needs a sprite; other names pass
    // here, even unknown ones, which are refused later where the value is applied.
    const bool takes = name == kOpacity || name == kColor ? dynamic_cast<GxRGBAProtocol*>(node) != nullptr
        : name == kDisplayFrame                          ? dynamic_cast<GxSprite*>(node) != nullptr
                                                         : true;
    if (!takes) {
        engineLog("timeline: refused %s for a node that has no such property", name.c_str());
    }
    return takes;
}

// Seconds from the start keyframe (or the sequence start) to the end keyframe; keyframes out of
// time order give 0, with a log line.
float segmentDuration(const GxBKeyframe* start, const GxBKeyframe* end, const std::string& name)
{
    // From 1.5 to 2.0 gives 0.5, and with no start keyframe an end at 2.0 gives 2.0. From 2.0 back
    // to 1.5 gives 0, so the change happens at once instead of an action getting a negative
    // duration.
    const float duration = end->time() - (start != nullptr ? start->time() : 0.0f);
    if (duration >= 0.0f) {
        return duration;
    }
    engineLog("timeline: keyframes of %s out of time order", name.c_str());
    return 0.0f;
}

// The segment's action paced by the keyframe's easing. Sequences (visibility and frame changes)
// switch at the segment's end and are never eased.
GxActionInterval* easedAction(GxActionInterval* action, int32_t easingType, float option)
{
    // Tells visibility and frame segments by their type: actionForKeyframes builds these as a
    // delay followed by an instant change, and pacing the delay would move the moment of the
    // change.
    if (dynamic_cast<GxSequence*>(action) != nullptr) {
        return action;
    }
    switch (easingType) {
    case kEasingInstant:
        return GxBEaseInstant::create(action);
    case kEasingLinear:
        return action;
    case kEasingIn:
        return GxEaseIn::create(action, option);
    case kEasingOut:
        return GxEaseOut::create(action, option);
    case kEasingInOut:
        return GxEaseInOut::create(action, option);
    case kEasingElasticIn:
        return GxEaseElasticIn::create(action, option);
    case kEasingElasticOut:
        return GxEaseElasticOut::create(action, option);
    case kEasingElasticInOut:
        return GxEaseElasticInOut::create(action, option);
    case kEasingBounceIn:
        return GxEaseBounceIn::create(action);
    case kEasingBounceOut:
        return GxEaseBounceOut::create(action);
    case kEasingBounceInOut:
        return GxEaseBounceInOut::create(action);
    case kEasingBackIn:
        return GxEaseBackIn::create(action);
    case kEasingBackOut:
        return GxEaseBackOut::create(action);
    case kEasingBackInOut:
        return GxEaseBackInOut::create(action);
    default:
        engineLog("GxBReader: Unkown easing type %d", easingType);
        return action;
    }
}

// The array of texts a channel keyframe holds, when it holds at least `count` texts.
const GxArray* channelTexts(const GxBKeyframe* keyframe, uint32_t count)
{
    // Checks every text that will be read, so that textAt can cast without a test. A keyframe with
    // no value or a value of another class fails the cast and gives null as well.
    const auto* texts = dynamic_cast<const GxArray*>(keyframe->value());
    if (texts == nullptr || texts->count() < count) {
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (dynamic_cast<const GxString*>(texts->at(i)) == nullptr) {
            return nullptr;
        }
    }
    return texts;
}

const char* textAt(const GxArray& texts, uint32_t index)
{
    return static_cast<const GxString*>(texts.at(index))->text();
}

// Walks a channel's keyframes with a delay before each one that comes later than the one before,
// and the action make(texts) gives for each. Null when no keyframe gave an action.
template <class Make>
GxFiniteTimeAction* channelAction(const GxBSequenceProperty* channel, uint32_t textCount, Make make)
{
    if (channel == nullptr) {
        return nullptr;
    }
    GxArray* steps = GxArray::create();
    bool acts = false;
    float previousTime = 0.0f;
    for (GxObject* object : *channel->keyframes()) {
        const auto* keyframe = static_cast<const GxBKeyframe*>(object);
        // Keyframes at 0.5, 0.5 and 2.0 give delays of 0.5, none and 1.5, so actions at equal
        // times follow each other without a wait.
        const float gap = keyframe->time() - previousTime;
        if (gap > 0.0f) {
            steps->append(GxDelayTime::create(gap));
        }
        // Moves on before the texts are tested: the delay to a refused keyframe is already in
        // steps, and the next gap must count from there to stay on time.
        previousTime = keyframe->time();
        const GxArray* texts = channelTexts(keyframe, textCount);
        if (texts == nullptr) {
            engineLog("timeline: refused a channel keyframe without its %u texts", textCount);
            continue;
        }
        if (GxFiniteTimeAction* action = make(*texts)) {
            steps->append(action);
            acts = true;
        }
    }
    // Delays alone would occupy the root without any effect, so they count as no action.
    return acts ? GxSequence::createWithArray(steps) : nullptr;
}

// The first sequence, in file order, that matches; null when none does.
template <class Matches>
GxBSequence* firstSequence(const GxArray& sequences, Matches matches)
{
    for (GxObject* object : sequences) {
        auto* sequence = static_cast<GxBSequence*>(object);
        if (matches(*sequence)) {
            return sequence;
        }
    }
    return nullptr;
}

}  // namespace

GxBAnimationManager::GxBAnimationManager()
{
    GxBAnimationManager::init();
}

GxBAnimationManager::~GxBAnimationManager()
{
    gxSafeRelease(m_sequences);
    gxSafeRelease(m_nodeSequences);
    gxSafeRelease(m_baseValues);
    gxSafeRelease(m_outletNames);
    gxSafeRelease(m_callbackNames);
    gxSafeRelease(m_keyframeCallbacks);
    gxSafeRelease(m_callFuncActions);
    // The root is forgotten without a release, while setDelegate(nullptr) gives back the reference
    // held on a delegate that is a GxObject.
    m_documentRoot = nullptr;
    setDelegate(nullptr);
}

bool GxBAnimationManager::init()
{
    // Each old collection is released before a new one takes its place, so a second call empties
    // the stored data without a leak. The document root and the delegate are left as they are.
    for (GxArray** array :
        {&m_sequences, &m_outletNames, &m_callbackNames, &m_keyframeCallbacks}) {
        gxSafeRelease(*array);
        *array = new GxArray();
    }
    m_outletNodeKeys.clear();
    m_callbackNodeKeys.clear();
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
    // The nesting is node key, then sequence id, then the dictionary of animated properties that
    // startNodeTimelines walks.
    m_nodeSequences->putInt(sequencesById, nodeKey(node));
}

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
    auto* values = static_cast<GxDictionary*>(m_baseValues->lookupInt(nodeKey(node)));
    return values != nullptr ? values->lookup(name) : nullptr;
}

GxSize GxBAnimationManager::parentSizeFor(const GxNode* node) const
{
    // A null node stands for the parent of a root without one, whose positions are resolved
    // against the document's own size.
    return node != nullptr ? node->getContentSize() : m_documentSize;
}

// Moves what was stored for one node to another by changing keys, so the timelines and base values
// need no rebuilding. A kind of entry that the first node lacks is skipped, leaving what the
// second already had.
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
    for (std::vector<int32_t>* keys : {&m_outletNodeKeys, &m_callbackNodeKeys}) {
        // Replacing in place keeps the order, so an outlet's or callback's index still finds its
        // node.
        std::replace(keys->begin(), keys->end(), nodeKey(from), nodeKey(to));
    }
}

void GxBAnimationManager::setDelegate(GxBAnimationManagerDelegate* delegate)
{
    auto* oldObject = dynamic_cast<GxObject*>(m_delegate);
    auto* newObject = dynamic_cast<GxObject*>(delegate);
    // Retaining first matters when the same object is set again: releasing it first could destroy
    // it. A delegate that is no GxObject is not kept alive and must stay valid until it is
    // replaced, because the next call casts the old pointer.
    gxSafeRetain(newObject);
    gxSafeRelease(oldObject);
    m_delegate = delegate;
}

void GxBAnimationManager::addOutletName(const std::string& name)
{
    m_outletNames->append(GxString::create(name));
}

void GxBAnimationManager::addOutletNode(GxNode* node)
{
    if (node != nullptr) {
        m_outletNodeKeys.push_back(nodeKey(node));
    }
}

GxNode* GxBAnimationManager::outletNode(size_t index) const
{
    return documentNode(m_outletNodeKeys, index);
}

void GxBAnimationManager::addCallbackName(const std::string& name)
{
    m_callbackNames->append(GxString::create(name));
}

void GxBAnimationManager::addCallbackNode(GxNode* node)
{
    if (node != nullptr) {
        m_callbackNodeKeys.push_back(nodeKey(node));
    }
}

GxNode* GxBAnimationManager::callbackNode(size_t index) const
{
    return documentNode(m_callbackNodeKeys, index);
}

const char* GxBAnimationManager::currentSequenceName() const
{
    // Null between sequences, and also while the delegate hears of an end, because onSequenceEnded
    // clears the running sequence first.
    return m_runningSequence != nullptr ? m_runningSequence->name().c_str() : nullptr;
}

int32_t GxBAnimationManager::sequenceIdNamed(const std::string& name) const
{
    const GxBSequence* sequence =
        firstSequence(*m_sequences, [&name](const GxBSequence& each) { return each.name() == name; });
    return sequence != nullptr ? sequence->sequenceId() : GxBSequence::kNoSequence;
}

GxBSequence* GxBAnimationManager::sequenceWithId(int32_t sequenceId) const
{
    return firstSequence(
        *m_sequences, [sequenceId](const GxBSequence& each) { return each.sequenceId() == sequenceId; });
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
    // This check and the one for the root come before anything is stopped, so a refused call
    // leaves the current sequence running.
    GxBSequence* sequence = sequenceWithId(sequenceId);
    if (sequence == nullptr) {
        engineLog("animation manager: no sequence has the id %d", sequenceId);
        return;
    }
    if (m_documentRoot == nullptr) {
        engineLog("animation manager: no document root to run %s on", sequence->name().c_str());
        return;
    }
    // Not a number counts as no tween.
    const float tweenSeconds = tween > 0.0f ? tween : 0.0f;
    // Also drops the pending end of the sequence running so far: it never reports.
    m_documentRoot->stopAllActions();
    // One walk of the tree serves all nodes; timelines whose node is no longer under the root are
    // passed over.
    const LiveNodes liveNodes = liveDocumentNodes();
    for (GxDictionaryElement* element = m_nodeSequences->first(); element != nullptr; element = element->next()) {
        const auto found = liveNodes.find(element->intKey);
        if (found != liveNodes.end()) {
            startNodeTimelines(found->second, dynamic_cast<GxDictionary*>(element->value), sequenceId, tweenSeconds);
        }
    }

    // A duration of 2.0 with a tween of 0.5 ends at 2.5, since the keyframes are shifted by the
    // tween.
    const float endTime = sequence->duration() + tweenSeconds;
    GxFiniteTimeAction* ending = GxSequence::createWithPair(GxDelayTime::create(endTime > 0.0f ? endTime : 0.0f),
        GxCallFunc::create(this, static_cast<GxCallFuncSelector>(&GxBAnimationManager::onSequenceEnded)));
    // Must come after the loop above: when the root has timelines of its own, startNodeTimelines
    // stops all its actions and would drop this ending and the channels.
    m_documentRoot->runAction(ending);
    // The channels keep their own times: the tween does not delay them.
    for (GxFiniteTimeAction* channel : {callbackTrackAction(sequence->callbackTrack()),
             soundTrackAction(sequence->soundTrack())}) {
        if (channel != nullptr) {
            m_documentRoot->runAction(channel);
        }
    }
    m_runningSequence = sequence;
}

GxBAnimationManager::LiveNodes GxBAnimationManager::liveDocumentNodes() const
{
    LiveNodes nodes;
    // Walks with an explicit stack instead of recursion, so a deep tree costs no call depth. The
    // root must not be null, which both callers check first, as nodeKey reads through the pointer.
    std::vector<GxNode*> pending{m_documentRoot};
    while (!pending.empty()) {
        GxNode* node = pending.back();
        pending.pop_back();
        nodes.emplace(nodeKey(node), node);
        if (GxArray* children = node->getChildren()) {
            for (GxObject* child : *children) {
                pending.push_back(static_cast<GxNode*>(child));
            }
        }
    }
    return nodes;
}

GxNode* GxBAnimationManager::documentNode(const std::vector<int32_t>& keys, size_t index) const
{
    // An index past the end, a missing root or a node that has since left the tree gives null.
    // Storing keys makes this possible: a pointer to a destroyed node could not be tested.
    if (index >= keys.size() || m_documentRoot == nullptr) {
        return nullptr;
    }
    const LiveNodes nodes = liveDocumentNodes();
    const auto found = nodes.find(keys[index]);
    return found != nodes.end() ? found->second : nullptr;
}

void GxBAnimationManager::startNodeTimelines(
    GxNode* node, GxDictionary* sequencesById, int32_t sequenceId, float tween)
{
    // Also ends actions that other code started on the node, so they do not compete with the
    // sequence for its properties.
    node->stopAllActions();
    std::unordered_set<std::string> animated;
    auto* properties = sequencesById != nullptr ? dynamic_cast<GxDictionary*>(sequencesById->lookupInt(sequenceId))
                                                : nullptr;
    if (properties != nullptr) {
        for (GxDictionaryElement* element = properties->first(); element != nullptr; element = element->next()) {
            auto* property = dynamic_cast<GxBSequenceProperty*>(element->value);
            if (property == nullptr) {
                continue;
            }
            // Noted before nodeTakes can refuse it; otherwise the loop over the base values would
            // treat the property as not animated and refuse it a second time in the log.
            animated.insert(property->name());
            if (!nodeTakes(node, property->name())) {
                continue;
            }
            applyFirstFrame(node, property, tween);
            runPropertyTimeline(node, property, tween);
        }
    }
    // Puts back what this sequence does not animate: after a sequence that faded the node to 0,
    // one without an opacity timeline returns it to the remembered opacity. With no timelines for
    // the sequence id, this covers all remembered values the node takes.
    auto* baseValues = dynamic_cast<GxDictionary*>(m_baseValues->lookupInt(nodeKey(node)));
    if (baseValues == nullptr) {
        return;
    }
    for (GxDictionaryElement* element = baseValues->first(); element != nullptr; element = element->next()) {
        const std::string name = element->stringKey();
        if (animated.count(name) == 0 && nodeTakes(node, name)) {
            applyValue(name, node, element->value, tween);
        }
    }
}

void GxBAnimationManager::applyFirstFrame(GxNode* node, GxBSequenceProperty* property, float tween)
{
    GxArray* keyframes = property->keyframes();
    // The first keyframe's value is applied from the start, even when its time is later than 0.
    if (keyframes->count() > 0) {
        // A keyframe without a value is refused (with a log line) where its value is read.
        applyValue(property->name(), node, static_cast<GxBKeyframe*>(keyframes->at(0))->value(), tween);
        return;
    }
    // An empty timeline still counts as animated in startNodeTimelines, so its base value has to
    // be restored here.
    GxObject* remembered = rememberedBaseValue(node, property->name());
    if (remembered != nullptr) {
        applyValue(property->name(), node, remembered, tween);
    }
}

void GxBAnimationManager::applyValue(const std::string& name, GxNode* node, GxObject* value, float tween)
{
    if (tween <= 0.0f) {
        setValueNow(name, node, value);
        return;
    }
    // A temporary keyframe at the tween's length, with no start keyframe, makes segmentDuration
    // give exactly the tween. It can be released at once because the action is built from the
    // value and does not refer to the keyframe.
    auto* target = new GxBKeyframe();
    target->setValue(value);
    target->setTime(tween);
    target->setEasingType(kEasingLinear);
    GxActionInterval* action = actionForKeyframes(nullptr, target, name, node);
    target->release();
    if (action != nullptr) {
        node->runAction(action);
    }
}

// Tests name and kind of value together, so a known name with an unsuitable value falls through
// the branches to the log lines at the end and the node stays unchanged.
void GxBAnimationManager::setValueNow(const std::string& name, GxNode* node, GxObject* value)
{
    GxPoint pair;
    float angle = 0.0f;
    uint8_t opacity = 0;
    gxColor3B color;
    bool visible = false;
    auto* rgba = dynamic_cast<GxRGBAProtocol*>(node);
    auto* sprite = dynamic_cast<GxSprite*>(node);
    if (name == kPosition && timelinePair(value, &pair)) {
        // The pair is read with the layout type of the remembered base position, so that keyframes
        // and base value are resolved by the same rule.
        node->setPosition(resolvePosition(pair, rememberedLayoutType(node, kPosition), containerSizeFor(node)));
    } else if (name == kScale && timelinePair(value, &pair)) {
        resolveScale(node, pair.x, pair.y, rememberedLayoutType(node, kScale));
    } else if (name == kSkew && timelinePair(value, &pair)) {
        node->setSkewX(pair.x);
        node->setSkewY(pair.y);
    } else if (name == kRotation && timelineFloat(value, &angle)) {
        node->setRotation(angle);
    } else if (name == kRotationX && timelineFloat(value, &angle)) {
        node->setRotationX(angle);
    } else if (name == kRotationY && timelineFloat(value, &angle)) {
        node->setRotationY(angle);
    } else if (name == kOpacity && rgba != nullptr && timelineByte(value, &opacity)) {
        rgba->setOpacity(opacity);
    } else if (name == kDisplayFrame && sprite != nullptr && timelineFrame(value) != nullptr) {
        sprite->showFrame(timelineFrame(value));
    } else if (name == kColor && rgba != nullptr && timelineColor(value, &color)) {
        rgba->setColor(color);
    } else if (name == kVisible && timelineBool(value, &visible)) {
        node->setVisible(visible);
    } else if (isTimelineProperty(name)) {
        engineLog("timeline: refused a value of the wrong kind for %s", name.c_str());
    } else {
        engineLog("unsupported property name is %s", name.c_str());
    }
}

// The start keyframe gives only the time. The action leads from whatever the node shows when it
// begins to the end value, so the first frame must be applied before the segments run, and they
// must run in order.
GxActionInterval* GxBAnimationManager::actionForKeyframes(
    const GxBKeyframe* start, const GxBKeyframe* end, const std::string& name, GxNode* node)
{
    const float duration = segmentDuration(start, end, name);
    GxObject* value = end->value();
    GxPoint pair;
    float angle = 0.0f;
    uint8_t opacity = 0;
    gxColor3B color;
    bool visible = false;
    if (name == kRotationX && timelineFloat(value, &angle)) {
        return GxBRotateXTo::create(duration, angle);
    }
    if (name == kRotationY && timelineFloat(value, &angle)) {
        return GxBRotateYTo::create(duration, angle);
    }
    if (name == kRotation && timelineFloat(value, &angle)) {
        return GxBRotateTo::create(duration, angle);
    }
    if (name == kOpacity && timelineByte(value, &opacity)) {
        return GxFadeTo::create(duration, opacity);
    }
    if (name == kColor && timelineColor(value, &color)) {
        return GxTintTo::create(duration, color.r, color.g, color.b);
    }
    if (name == kVisible && timelineBool(value, &visible)) {
        GxFiniteTimeAction* change = visible ? static_cast<GxFiniteTimeAction*>(GxShow::create()) : GxHide::create();
        return GxSequence::createWithPair(GxDelayTime::create(duration), change);
    }
    if (name == kDisplayFrame && timelineFrame(value) != nullptr) {
        return GxSequence::createWithPair(
            GxDelayTime::create(duration), GxBSetSpriteFrame::create(timelineFrame(value)));
    }
    if (name == kPosition && timelinePair(value, &pair)) {
        return GxMoveTo::create(
            duration, resolvePosition(pair, rememberedLayoutType(node, kPosition), containerSizeFor(node)));
    }
    if (name == kScale && timelinePair(value, &pair)) {
        // With scale type 1 and a scene scale of 2, a pair of 0.5 and 1 becomes 1 and 2.
        // setValueNow leaves this step to resolveScale, so the two must agree.
        if (rememberedLayoutType(node, kScale) == kScaleTypeMultipliedByResolution) {
            pair.x *= GxBReader::sceneScale();
            pair.y *= GxBReader::sceneScale();
        }
        return GxScaleTo::createWithScales(duration, pair.x, pair.y);
    }
    if (name == kSkew && timelinePair(value, &pair)) {
        return GxSkewTo::create(duration, pair.x, pair.y);
    }
    if (isTimelineProperty(name)) {
        engineLog("timeline: refused a keyframe value of the wrong kind for %s", name.c_str());
    } else {
        engineLog("GxBReader: Failed to create animation for property: %s", name.c_str());
    }
    return nullptr;
}

void GxBAnimationManager::runPropertyTimeline(GxNode* node, GxBSequenceProperty* property, float tween)
{
    GxArray* keyframes = property->keyframes();
    // One keyframe is a fixed value that applyFirstFrame has already set or is tweening to; none
    // leaves nothing to move.
    if (keyframes->count() < 2) {
        return;
    }
    GxArray* steps = GxArray::create();
    // With a first keyframe at 0.5 and a tween of 0.25, the segments wait 0.75, by which time the
    // tween to the first value has ended and does not compete with them.
    const float lead = static_cast<GxBKeyframe*>(keyframes->at(0))->time() + tween;
    if (lead > 0.0f) {
        steps->append(GxDelayTime::create(lead));
    }
    for (uint32_t i = 1; i < keyframes->count(); ++i) {
        auto* from = static_cast<GxBKeyframe*>(keyframes->at(i - 1));
        auto* to = static_cast<GxBKeyframe*>(keyframes->at(i));
        GxActionInterval* action = actionForKeyframes(from, to, property->name(), node);
        if (action != nullptr) {
            // A segment is paced by the keyframe it leaves, so the last keyframe's easing is not
            // used.
            steps->append(easedAction(action, from->easingType(), from->easingOption()));
        }
    }
    if (steps->count() > 0) {
        node->runAction(GxSequence::createWithArray(steps));
    }
}

GxFiniteTimeAction* GxBAnimationManager::callbackTrackAction(GxBSequenceProperty* channel)
{
    return channelAction(channel, kCallbackTexts, [this](const GxArray& texts) {
        const auto targetType = static_cast<int32_t>(std::strtol(textAt(texts, 1), nullptr, 10));
        return callbackAction(textAt(texts, 0), targetType);
    });
}

GxFiniteTimeAction* GxBAnimationManager::callbackAction(const char* selectorName, int32_t targetType)
{
    if (m_scriptStyle) {
        // The key joins type and selector, such as "1:onDone". A copy is run, because an action
        // holds the state of its own run and the stored one must serve again; autorelease balances
        // the reference that copy gives.
        auto* named = dynamic_cast<GxFiniteTimeAction*>(
            m_callFuncActions->lookup(std::to_string(targetType) + ":" + selectorName));
        if (named == nullptr) {
            return nullptr;
        }
        return static_cast<GxFiniteTimeAction*>(named->copy()->autorelease());
    }
    GxObject* target = nullptr;
    if (targetType == GxBReader::kTargetDocumentRoot) {
        target = m_documentRoot;
    } else if (targetType == GxBReader::kTargetOwner) {
        target = m_owner;
    }
    auto* resolver = dynamic_cast<GxBSelectorResolver*>(target);
    // Null makes channelAction leave out the call but keep its delay, so later callbacks stay on
    // time. An unknown target type leaves the target null, and the cast of null ends here too.
    if (resolver == nullptr || selectorName[0] == '\0') {
        return nullptr;
    }
    GxCallFuncNSelector selector = resolver->resolveCallFuncSelector(target, selectorName);
    return selector != nullptr ? GxCallFuncN::create(target, selector) : nullptr;
}

GxFiniteTimeAction* GxBAnimationManager::soundTrackAction(GxBSequenceProperty* channel)
{
    return channelAction(channel, kSoundTexts, [](const GxArray& texts) {
        return GxBSoundEffect::create(textAt(texts, 0), std::strtof(textAt(texts, 1), nullptr),
            std::strtof(textAt(texts, 2), nullptr), std::strtof(textAt(texts, 3), nullptr));
    });
}

GxSize GxBAnimationManager::containerSizeFor(const GxNode* node) const
{
    // A root that has not been added to another node has no parent, and parentSizeFor then answers
    // with the document size.
    return parentSizeFor(node->getParent());
}

int32_t GxBAnimationManager::rememberedLayoutType(GxNode* node, const std::string& name) const
{
    int32_t type = kPlainLayout;
    timelineLayoutType(rememberedBaseValue(node, name), &type);
    return type;
}

void GxBAnimationManager::onSequenceEnded()
{
    // The delegate may let go of the document, and of this manager with it.
    retain();
    // Name and chained id are copied out before the delegate is called, as it may start another
    // sequence or drop the document. Clearing m_runningSequence beforehand too keeps a sequence
    // started by the delegate from being forgotten afterwards.
    const std::string name = m_runningSequence != nullptr ? m_runningSequence->name() : std::string();
    const int32_t chained = m_runningSequence != nullptr ? m_runningSequence->chainedSequenceId()
                                                         : GxBSequence::kNoSequence;
    m_runningSequence = nullptr;
    if (m_delegate != nullptr) {
        m_delegate->onSequenceCompleted(name.c_str());
    }
    // A delegate that took the document out of the scene wants no more of it: a chain started
    // on a detached root would wait, paused, for ever and keep the document alive.
    if (chained != GxBSequence::kNoSequence && m_documentRoot != nullptr && m_documentRoot->isRunning()) {
        // A sequence chained to its own id repeats through here until it is replaced or the root
        // leaves the scene.
        runSequence(chained, 0.0f);
    }
    // Has to be the last statement, since it may destroy this manager.
    release();
}

int32_t GxBAnimationManager::nodeKey(const GxNode* node)
{
    // An id stays comparable after its node is gone, where an address could be reused by a new
    // node.
    return static_cast<int32_t>(node->getObjectId());
}

}  // namespace gx::extension
