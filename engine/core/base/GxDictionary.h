// GxDictionary: the engine's reference-counted map from a key to a retained object. Its keys are
// all texts or all 32-bit integers, fixed by the first insertion; a write or lookup of the other
// kind is refused with a log line. The caches keyed by name (textures, shader programs, frames,
// animations, fonts), the configuration, the GL view's touch ids, property lists and scene-file
// properties all live in dictionaries. Iteration follows insertion order; a replaced key moves to
// the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <uthash.h>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxArray;
class GxString;

// One entry of a dictionary; created and deleted by the dictionary alone. The element holds one
// reference to its value, which is never null.
struct GxDictionaryElement {
    // The whole text key; empty for an integer key.
    const char* stringKey() const { return textKey.c_str(); }
    // The next element in insertion order, or null after the last.
    GxDictionaryElement* next() const { return static_cast<GxDictionaryElement*>(hh.next); }

    std::string textKey;
    int32_t intKey = 0;
    GxObject* value = nullptr;
    UT_hash_handle hh{};
};

class GxDictionary : public GxObject {
public:
    enum class KeyType : int32_t { Unset = 0, Text = 1, Integer = 2 };

    // Creation
    GxDictionary() = default;
    ~GxDictionary() override;
    static GxDictionary* create();
    // The dictionary property list of a resource name, read by the file utilities: a new
    // dictionary the caller owns (not autoreleased), or null.
    static GxDictionary* readFile(const char* path);
    // readFile, handed to the autorelease pool.
    static GxDictionary* createWithFile(const char* path);

    // Reading
    uint32_t count() const;
    KeyType getKeyType() const { return m_keyType; }
    // The value under the key, or null.
    GxObject* lookup(const std::string& key) const;
    GxObject* lookupInt(int32_t key) const;
    // The value when it is a GxString, else a new empty GxString; never null.
    GxString* lookupString(const std::string& key) const;
    // The keys holding this very object, in insertion order, as new GxString or GxInteger objects
    // owned by the returned array. Null when the dictionary is empty.
    GxArray* keysOf(const GxObject* value) const;
    // Walks the elements in insertion order: first(), then each element's next(). The element
    // being visited may be removed with removeElement once its successor has been taken.
    GxDictionaryElement* first() const { return m_elements; }

    // Writing (value first, key second). A key already present moves to the end with its new
    // value; the old value outlives the replacement.
    void put(GxObject* value, const std::string& key);
    void putInt(GxObject* value, int32_t key);
    void erase(const std::string& key);
    void eraseInt(int32_t key);
    // Erases the text of each GxString in the array, first to last.
    void eraseKeys(const GxArray* keys);
    void removeElement(GxDictionaryElement* element);
    // Removes every element in insertion order; the key type stays as it was.
    void clear();

    // A new dictionary owned by the caller holding a copy of each value under the same key;
    // values that have no copy are left out.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void acceptDataVisitor(GxDataVisitor& visitor) const override;

private:
    // A key as the caller gives it: the text or the integer, by its kind.
    struct Key {
        KeyType type;
        const std::string* text;
        int32_t integer;
    };
    static Key textKey(const std::string& text) { return {KeyType::Text, &text, 0}; }
    static Key integerKey(int32_t integer) { return {KeyType::Integer, nullptr, integer}; }
    static Key keyOf(const GxDictionaryElement* element, KeyType type);

    // False, with a log line, for a key of the other kind than the dictionary's; false without a
    // log line while no key type is fixed.
    bool admitsKey(KeyType type, const char* operation) const;
    GxDictionaryElement* findElement(const Key& key) const;
    GxObject* lookupKey(const Key& key) const;
    void putKey(GxObject* value, const Key& key);
    void eraseKey(const Key& key);
    void insertElement(GxObject* value, const Key& key);

    // Head of the uthash table and first element in insertion order; null when empty.
    GxDictionaryElement* m_elements = nullptr;
    KeyType m_keyType = KeyType::Unset;
};

}  // namespace gx
