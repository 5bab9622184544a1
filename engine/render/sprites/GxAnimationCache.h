// GxAnimationCache is the process-wide registry of frame animations by name. It reads animation
// lists, property lists in two formats that build animations from frames of the sprite-frame
// cache; sprites show steps of cached animations and scene files load lists and look animations up.
// Nothing is ever removed: the cache lives until the director's shutdown destroys it.
//
// The root of a list holds "animations" (name -> animation dictionary) and optionally
// "properties" with "format" (1 or 2; 1 without "properties") and "spritesheets", sheets loaded
// into the frame cache first. Format 1 animation: "frames" (frame names, one delay unit each) and
// "delay" (seconds per unit). Format 2 animation: "frames" (steps with "spriteframe", optional
// "delayUnits" and "notification"), optional "delayPerUnit", "loops" (1 when left out) and
// "restoreOriginalFrame".
//
// Lists are outside input: an unreadable list, or one without "animations" or of another format,
// adds nothing with a log line; a damaged animation (a missing key, a value of the wrong kind, a
// number that does not parse) is refused with one log line and the others are still added. Frame
// names the frame cache does not know are left out quietly; a format 1 animation left without
// frames is not added, a format 2 one is added empty.
#pragma once

#include "engine/core/base/GxObject.h"

namespace gx {

class GxAnimation;
class GxDictionary;

class GxAnimationCache : public GxObject {
public:
    // Creation
    // The singleton, made empty on first use.
    static GxAnimationCache* getInstance();
    // Releases the singleton with every animation.
    static void destroyInstance();
    GxAnimationCache();
    ~GxAnimationCache() override;

    // Animations by name
    // Stores the animation under the name, replacing one of the same name.
    void addAnimation(GxAnimation* animation, const char* name);
    GxAnimation* findAnimation(const char* name) const;
    uint32_t getAnimationCount() const;

    // Animation lists
    // Reads the list of a data name (never outside the resource root). False, with a log line,
    // when it cannot be read or used.
    bool addAnimationsFromFile(const char* path);
    // Loads the list's sheets, then adds its animations. False, with a log line, for a root
    // without "animations", with damaged "properties" or of a format other than 1 or 2.
    bool addAnimationsFromDictionary(GxDictionary* root);
    void addAnimationsFormat1(GxDictionary* animations);
    void addAnimationsFormat2(GxDictionary* animations);

private:
    GxDictionary* m_animations = nullptr;
};

}  // namespace gx
