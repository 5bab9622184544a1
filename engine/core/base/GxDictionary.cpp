/*
 * Stores retained objects under text or integer keys in a uthash table, which also links the
 * elements in insertion order. The public text and integer methods wrap their argument in a Key
 * and share one path: admitsKey checks the kind, findElement searches, and insertElement or
 * removeElement changes the table. Those last two are where a value's reference is taken and
 * dropped. A Key only borrows its text, so it must not outlive the string behind it.
 */
#include "engine/core/base/GxDictionary.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDataVisitor.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/GxFileUtils.h"

namespace gx {

namespace {

// Unset would read as "integer" here, but admitsKey returns before naming it.
const char* kindName(GxDictionary::KeyType type)
{
    return type == GxDictionary::KeyType::Text ? "text" : "integer";
}

// Text keys hash over their whole length; integer keys over their four bytes in memory.
const void* keyBytes(const GxDictionaryElement* element, GxDictionary::KeyType type)
{
    if (type == GxDictionary::KeyType::Text) {
        return element->textKey.data();
    }
    return &element->intKey;
}

// Must agree with the lengths findElement passes, or stored keys would not be found. The text's
// size is used, so a zero byte inside a key counts as part of it.
size_t keyLength(const GxDictionaryElement* element, GxDictionary::KeyType type)
{
    return type == GxDictionary::KeyType::Text ? element->textKey.size() : sizeof(element->intKey);
}

}  // namespace

GxDictionary::~GxDictionary()
{
    clear();
}

GxDictionary* GxDictionary::create()
{
    auto* dictionary = new GxDictionary();
    dictionary->autorelease();
    return dictionary;
}

GxDictionary* GxDictionary::readFile(const char* path)
{
    return GxFileUtils::getInstance()->readPlistDictionary(path);
}

GxDictionary* GxDictionary::createWithFile(const char* path)
{
    GxDictionary* dictionary = readFile(path);
    // The file may yield no dictionary, and autorelease cannot be called on null.
    if (dictionary != nullptr) {
        dictionary->autorelease();
    }
    return dictionary;
}

uint32_t GxDictionary::count() const
{
    return HASH_COUNT(m_elements);
}

GxDictionary::Key GxDictionary::keyOf(const GxDictionaryElement* element, KeyType type)
{
    return {type, &element->textKey, element->intKey};
}

bool GxDictionary::admitsKey(KeyType type, const char* operation) const
{
    // Nothing has been stored yet, so a lookup or erase simply misses and is not worth a log line.
    if (m_keyType == KeyType::Unset) {
        return false;
    }
    if (m_keyType != type) {
        engineLog("GxDictionary: %s refused: %s key in a dictionary of %s keys", operation, kindName(type),
                  kindName(m_keyType));
        return false;
    }
    return true;
}

GxDictionaryElement* GxDictionary::findElement(const Key& key) const
{
    GxDictionaryElement* found = nullptr;
    if (key.type == KeyType::Text) {
        HASH_FIND(hh, m_elements, key.text->data(), key.text->size(), found);
    } else {
        HASH_FIND(hh, m_elements, &key.integer, sizeof(key.integer), found);
    }
    return found;
}

GxObject* GxDictionary::lookupKey(const Key& key) const
{
    if (!admitsKey(key.type, "lookup")) {
        return nullptr;
    }
    GxDictionaryElement* element = findElement(key);
    return element != nullptr ? element->value : nullptr;
}

GxObject* GxDictionary::lookup(const std::string& key) const
{
    return lookupKey(textKey(key));
}

GxObject* GxDictionary::lookupInt(int32_t key) const
{
    return lookupKey(integerKey(key));
}

GxString* GxDictionary::lookupString(const std::string& key) const
{
    // The cast gives null both for a missing key and for a value of another class, so both get the
    // empty string.
    auto* string = dynamic_cast<GxString*>(lookup(key));
    return string != nullptr ? string : GxString::create("");
}

GxArray* GxDictionary::keysOf(const GxObject* value) const
{
    // An empty dictionary gives null, while a filled one without a match gives an empty array;
    // callers must handle both.
    if (m_elements == nullptr) {
        return nullptr;
    }
    GxArray* keys = GxArray::create();
    for (const GxDictionaryElement* element = first(); element != nullptr; element = element->next()) {
        if (element->value != value) {
            continue;
        }
        GxObject* key = nullptr;
        if (m_keyType == KeyType::Integer) {
            key = new GxInteger(element->intKey);
        } else {
            key = new GxString(element->textKey);
        }
        keys->append(key);
        key->release();
    }
    return keys;
}

void GxDictionary::putKey(GxObject* value, const Key& key)
{
    if (value == nullptr) {
        engineLog("GxDictionary: put of a null value refused");
        return;
    }
    // Has to precede admitsKey, which refuses everything while the type is Unset. It follows the
    // null check, so a refused null does not fix the key type.
    if (m_keyType == KeyType::Unset) {
        m_keyType = key.type;
    }
    if (!admitsKey(key.type, "put")) {
        return;
    }
    GxDictionaryElement* existing = findElement(key);
    if (existing == nullptr) {
        insertElement(value, key);
        return;
    }
    // Putting the same object again keeps the entry's place. With keys a, b in order, a different
    // value under a gives b, a; the same value leaves a, b.
    if (existing->value == value) {
        return;
    }
    // The dictionary may hold the old value's last reference; its destructor must find the
    // new value already in place.
    GxObject* oldValue = existing->value;
    oldValue->retain();
    removeElement(existing);
    insertElement(value, key);
    oldValue->release();
}

void GxDictionary::put(GxObject* value, const std::string& key)
{
    putKey(value, textKey(key));
}

void GxDictionary::putInt(GxObject* value, int32_t key)
{
    putKey(value, integerKey(key));
}

// Adds without looking for an equal key, so the caller must know the key is absent: putKey removes
// the old element first, and makeCopy starts from distinct keys.
void GxDictionary::insertElement(GxObject* value, const Key& key)
{
    auto* element = new GxDictionaryElement();
    if (key.type == KeyType::Text) {
        element->textKey = *key.text;
    } else {
        element->intKey = key.integer;
    }
    value->retain();
    element->value = value;
    // uthash keeps the pointer to the key, not a copy. It must therefore point into the element
    // itself, whose key may not change while it is in the table.
    HASH_ADD_KEYPTR(hh, m_elements, keyBytes(element, key.type), keyLength(element, key.type), element);
}

void GxDictionary::eraseKey(const Key& key)
{
    if (!admitsKey(key.type, "erase")) {
        return;
    }
    // An absent key arrives as null, which removeElement ignores.
    removeElement(findElement(key));
}

void GxDictionary::erase(const std::string& key)
{
    eraseKey(textKey(key));
}

void GxDictionary::eraseInt(int32_t key)
{
    eraseKey(integerKey(key));
}

void GxDictionary::eraseKeys(const GxArray* keys)
{
    if (keys == nullptr) {
        return;
    }
    for (const GxObject* key : *keys) {
        // A null ends the whole pass, whereas a key of another class is only skipped: for "a",
        // null, "b", just "a" is erased.
        if (key == nullptr) {
            break;
        }
        const auto* text = dynamic_cast<const GxString*>(key);
        if (text == nullptr) {
            engineLog("GxDictionary: erase skipped a key that is not a string");
            continue;
        }
        erase(std::string(text->text(), text->length()));
    }
}

void GxDictionary::removeElement(GxDictionaryElement* element)
{
    if (element == nullptr) {
        return;
    }
    // Elements of one uthash table share the same table pointer, so comparing it with the head's
    // shows membership without a search. The null test comes first because an empty dictionary has
    // no head to read.
    if (m_elements == nullptr || element->hh.tbl != m_elements->hh.tbl) {
        engineLog("GxDictionary: refused to remove an element of another dictionary");
        return;
    }
    HASH_DELETE(hh, m_elements, element);
    // The element is out of the table before the value's destructor can look at the dictionary.
    GxObject* value = element->value;
    delete element;
    value->release();
}

void GxDictionary::clear()
{
    // Reads the head afresh each round, since releasing a value can run a destructor that changes
    // this dictionary. Removing the last element sets the head to null and ends the loop.
    while (m_elements != nullptr) {
        removeElement(m_elements);
    }
}

GxObject* GxDictionary::makeCopy(GxCopyZone* /*zone*/)
{
    auto* copied = new GxDictionary();
    // Set by hand because insertElement, unlike putKey, never fixes the key type; without it the
    // copy would refuse every lookup.
    copied->m_keyType = m_keyType;
    for (const GxDictionaryElement* element = first(); element != nullptr; element = element->next()) {
        GxObject* valueCopy = element->value->copy();
        if (valueCopy == nullptr) {
            continue;
        }
        // The keys of the original are distinct, so each copy goes straight to the end.
        copied->insertElement(valueCopy, keyOf(element, m_keyType));
        // insertElement took its own reference, so the one that came with the copy is given up,
        // leaving the new dictionary's.
        valueCopy->release();
    }
    return copied;
}

void GxDictionary::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitDictionary(this);
}

}  // namespace gx
