/*
 * Reads animation lists into named animations and keeps them in one shared dictionary. A file is
 * loaded into a dictionary, its header is checked, its sprite sheets are loaded, and then the loop
 * for format 1 or 2 builds each animation and stores it through addAnimation. The sheets must come
 * first, because steps find their frames by name in the sprite frame cache. A bad header refuses
 * the whole list, while a bad animation is logged and skipped and the rest still load.
 */
#include "engine/render/sprites/GxAnimationCache.h"

#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxPlistEntryReader.h"
#include "engine/render/sprites/GxAnimation.h"
#include "engine/render/sprites/GxAnimationFrame.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"

namespace gx {

namespace {

// Made on the first getInstance call; after destroyInstance the next call makes a new, empty
// cache.
GxAnimationCache* s_instance = nullptr;

// Every format 1 step lasts one unit, so the list's "delay" is the time of each frame in seconds.
constexpr float kFormat1DelayUnits = 1.0f;
constexpr uint32_t kDefaultLoops = 1;

// Appends a step of the cached frame of the name; a name the frame cache does not know is left out.
void appendStep(GxArray* steps, const char* frameName, float delayUnits, GxDictionary* userInfo)
{
    GxSpriteFrame* spriteFrame = GxSpriteFrameCache::getInstance()->findFrame(frameName);
    // An unknown frame shortens the animation rather than failing it: four names with one unknown
    // give three steps.
    if (spriteFrame == nullptr) {
        return;
    }
    auto* step = new GxAnimationFrame();
    step->initWithFrame(spriteFrame, delayUnits, userInfo);
    steps->append(step);
    // Gives up the reference that came from new, leaving the step to the array.
    step->release();
}

// The steps of a format 1 animation, or null after a problem recorded in the reader.
GxArray* format1Steps(GxPlistEntryReader& reader)
{
    GxArray* names = reader.array("frames");
    if (names == nullptr) {
        return nullptr;
    }
    // All names are checked before any step is made, which is what allows the unchecked cast in
    // the second loop.
    for (GxObject* name : *names) {
        if (dynamic_cast<GxString*>(name) == nullptr) {
            reader.fail("a frame name is not a text");
            return nullptr;
        }
    }
    // The count is an upper limit, since names of unknown frames add no step.
    GxArray* steps = GxArray::createReserved(names->count());
    for (GxObject* name : *names) {
        appendStep(steps, static_cast<GxString*>(name)->text(), kFormat1DelayUnits, nullptr);
    }
    return steps;
}

// The steps of a format 2 animation, or null after a problem recorded in the reader.
GxArray* format2Steps(GxPlistEntryReader& reader)
{
    GxArray* entries = reader.array("frames");
    if (entries == nullptr) {
        return nullptr;
    }
    GxArray* steps = GxArray::createReserved(entries->count());
    uint32_t index = 0;
    for (GxObject* entry : *entries) {
        // Each step has a reader of its own; its problem is passed to the animation's reader with
        // the step's index. Counting starts at 0, so a fault in the third entry reads "step 2:
        // ...".
        GxPlistEntryReader stepReader(dynamic_cast<GxDictionary*>(entry));
        const GxString* frameName = stepReader.text("spriteframe");
        // Zero is the value of a step that leaves out "delayUnits", unlike format 1, where each
        // step has one unit.
        float delayUnits = 0.0f;
        stepReader.number("delayUnits", &delayUnits, GxPlistEntryReader::kOptional);
        GxDictionary* userInfo = stepReader.dictionary("notification", GxPlistEntryReader::kOptional);
        // Has to come before frameName is used, because a failed read may have left it null.
        if (!stepReader.ok()) {
            reader.fail("step " + std::to_string(index) + ": " + stepReader.problem());
            return nullptr;
        }
        appendStep(steps, frameName->text(), delayUnits, userInfo);
        ++index;
    }
    return steps;
}

// The loop count of a format 2 animation: 1 when "loops" is left out or empty.
uint32_t format2Loops(GxPlistEntryReader& reader)
{
    // Looked at as text first, so that an empty value counts as left out instead of reaching the
    // integer read below.
    const GxString* text = reader.text("loops", GxPlistEntryReader::kOptional);
    if (text == nullptr || text->length() == 0) {
        return kDefaultLoops;
    }
    int loops = 0;
    reader.integer("loops", &loops);
    // Refused because the cast to unsigned would turn -1 into 4294967295 loops.
    if (loops < 0) {
        reader.fail("\"loops\" is negative");
    }
    // The 0 after a failure is a filler: the caller checks the reader and drops the animation.
    return reader.ok() ? static_cast<uint32_t>(loops) : 0;
}

void logRefusal(const char* name, const GxPlistEntryReader& reader)
{
    engineLog("animation cache: animation \"%s\" refused: %s", name, reader.problem().c_str());
}

}  // namespace

// ---- creation ----

GxAnimationCache* GxAnimationCache::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxAnimationCache();
    }
    return s_instance;
}

void GxAnimationCache::destroyInstance()
{
    gxSafeRelease(s_instance);
    // Cleared so that getInstance does not hand out the released cache.
    s_instance = nullptr;
}

GxAnimationCache::GxAnimationCache()
    : m_animations(new GxDictionary())
{
}

GxAnimationCache::~GxAnimationCache()
{
    // Balances the new in the constructor; the cache owns this one reference to the dictionary.
    m_animations->release();
}

// ---- animations by name ----

void GxAnimationCache::addAnimation(GxAnimation* animation, const char* name)
{
    if (animation == nullptr || name == nullptr) {
        engineLog("animation cache: no animation or no name to store");
        return;
    }
    m_animations->put(animation, name);
}

GxAnimation* GxAnimationCache::findAnimation(const char* name) const
{
    // The unchecked cast relies on addAnimation, which accepts nothing but GxAnimation objects.
    return name != nullptr ? static_cast<GxAnimation*>(m_animations->lookup(name)) : nullptr;
}

uint32_t GxAnimationCache::getAnimationCount() const
{
    return m_animations->count();
}

// ---- animation lists ----

bool GxAnimationCache::addAnimationsFromFile(const char* path)
{
    const std::string fullPath = GxFileUtils::getInstance()->resolveDataPath(path);
    if (fullPath.empty()) {
        // The path can be null on this branch, and a null must not reach the %s of the log.
        engineLog("animation cache: no animation list \"%s\"", path != nullptr ? path : "");
        return false;
    }
    GxDictionary* root = GxDictionary::readFile(fullPath.c_str());
    if (root == nullptr) {
        engineLog("animation cache: animation list \"%s\" is no readable dictionary", path);
        return false;
    }
    const bool added = addAnimationsFromDictionary(root);
    // Released only after the animations are built, as the readers work directly on its contents.
    root->release();
    return added;
}

bool GxAnimationCache::addAnimationsFromDictionary(GxDictionary* root)
{
    GxPlistEntryReader reader(root);
    GxDictionary* animations = reader.dictionary("animations");
    GxDictionary* properties = reader.dictionary("properties", GxPlistEntryReader::kOptional);
    // Format 1 holds only for a list with no "properties" at all. Once that dictionary exists, a
    // missing or empty "format" leaves 0, which is refused at the end.
    int format = 1;
    GxArray* sheets = nullptr;
    if (properties != nullptr) {
        GxPlistEntryReader propertyReader(properties);
        const GxString* formatText = propertyReader.text("format", GxPlistEntryReader::kOptional);
        format = 0;
        if (formatText != nullptr && formatText->length() > 0) {
            propertyReader.integer("format", &format);
        }
        sheets = propertyReader.array("spritesheets", GxPlistEntryReader::kOptional);
        if (!propertyReader.ok()) {
            // Copied to the outer reader so that the single check below covers both dictionaries.
            reader.fail("\"properties\": " + propertyReader.problem());
        }
    }
    if (!reader.ok()) {
        engineLog("animation cache: animation list refused: %s", reader.problem().c_str());
        return false;
    }
    // Runs before the format is checked, so a list of an unsupported format still loads its
    // sheets. An entry that is not a text is logged and passed over.
    if (sheets != nullptr) {
        for (GxObject* sheet : *sheets) {
            if (const auto* sheetPath = dynamic_cast<const GxString*>(sheet)) {
                GxSpriteFrameCache::getInstance()->addFramesFromFile(sheetPath->text());
            } else {
                engineLog("animation cache: a sprite sheet of the list is not named by a text");
            }
        }
    }
    if (format == 1) {
        addAnimationsFormat1(animations);
    } else if (format == 2) {
        addAnimationsFormat2(animations);
    } else {
        engineLog("animation cache: animation list format %d is not 1 or 2", format);
        return false;
    }
    // True means the list itself was usable; single animations may still have been refused or left
    // out.
    return true;
}

void GxAnimationCache::addAnimationsFormat1(GxDictionary* animations)
{
    for (const GxDictionaryElement* element = animations->first(); element != nullptr; element = element->next()) {
        const char* name = element->stringKey();
        // A new reader for each animation keeps a problem in one from affecting the next.
        GxPlistEntryReader reader(dynamic_cast<GxDictionary*>(element->value));
        float delay = 0.0f;
        reader.number("delay", &delay);
        // Steps are read only while the reader is still good. The check below then covers both the
        // delay and the steps, and past it the array is not null.
        GxArray* steps = reader.ok() ? format1Steps(reader) : nullptr;
        if (!reader.ok()) {
            logRefusal(name, reader);
            continue;
        }
        // When none of its frames are known, a format 1 animation is not stored and findAnimation
        // returns null for it. Format 2 has no such test and stores an animation without steps.
        if (steps->count() > 0) {
            addAnimation(GxAnimation::create(steps, delay, kDefaultLoops), name);
        }
    }
}

void GxAnimationCache::addAnimationsFormat2(GxDictionary* animations)
{
    for (const GxDictionaryElement* element = animations->first(); element != nullptr; element = element->next()) {
        const char* name = element->stringKey();
        GxPlistEntryReader reader(dynamic_cast<GxDictionary*>(element->value));
        const uint32_t loops = format2Loops(reader);
        bool restore = false;
        // Read without the optional mark, unlike "delayPerUnit", which stays 0 when left out and
        // so gives a duration of 0.
        reader.flag("restoreOriginalFrame", &restore);
        float delayPerUnit = 0.0f;
        reader.number("delayPerUnit", &delayPerUnit, GxPlistEntryReader::kOptional);
        GxArray* steps = reader.ok() ? format2Steps(reader) : nullptr;
        if (!reader.ok()) {
            logRefusal(name, reader);
            continue;
        }
        GxAnimation* animation = GxAnimation::create(steps, delayPerUnit, loops);
        // Set afterwards because create has no parameter for it.
        animation->setRestoreOriginalFrame(restore);
        addAnimation(animation, name);
    }
}

}  // namespace gx
