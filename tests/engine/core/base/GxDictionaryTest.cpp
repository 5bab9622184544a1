/*
 * Checks GxDictionary as a retaining map that remembers insertion order and accepts either text
 * keys or integer keys, but not both. The first successful put fixes the kind, and later calls
 * with the other kind are refused with a line on standard output, which the tests capture and
 * compare. Walks go from first along next, so the two key helpers show content and order at once.
 * Reference counts are read against the pool: a value from a create factory stands at 1 before it
 * is put and at 2 while one entry holds it.
 */
#include "engine/core/base/GxDictionary.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxDictionaryTest = PoolTest;
using KeyType = GxDictionary::KeyType;

// Follows the element chain, so the result is in insertion order and not sorted. Meant for
// dictionaries with text keys; integerKeysOf is the counterpart for the other kind.
std::vector<std::string> textKeysOf(const GxDictionary* dictionary)
{
    std::vector<std::string> keys;
    for (const GxDictionaryElement* element = dictionary->first(); element != nullptr;
         element = element->next()) {
        keys.push_back(element->stringKey());
    }
    return keys;
}

std::vector<int32_t> integerKeysOf(const GxDictionary* dictionary)
{
    std::vector<int32_t> keys;
    for (const GxDictionaryElement* element = dictionary->first(); element != nullptr;
         element = element->next()) {
        keys.push_back(element->intKey);
    }
    return keys;
}

// While no kind is fixed, lookups and erases of both kinds are silent and must not fix one
// themselves. keysOf returns null in this state, unlike the empty array it gives once a kind is
// set and nothing matches.
TEST_F(GxDictionaryTest, FreshDictionaryIsEmptyAndHasNoKeyType)
{
    GxDictionary* dictionary = GxDictionary::create();
    testing::internal::CaptureStdout();
    EXPECT_EQ(dictionary->lookup("k"), nullptr);
    EXPECT_EQ(dictionary->lookupInt(1), nullptr);
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->keysOf(dictionary), nullptr);
    EXPECT_EQ(dictionary->first(), nullptr);
    dictionary->erase("k");
    dictionary->eraseInt(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dictionary->getKeyType(), KeyType::Unset);
}

// The second put finds the same object under the key and must not retain it again, or the count
// would reach 3 and the object would leak.
TEST_F(GxDictionaryTest, PutSameObjectAgainChangesNothing)
{
    GxDictionary* dictionary = GxDictionary::create();
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    dictionary->put(a, "k");
    EXPECT_EQ(a->getReferenceCount(), 2u);
    dictionary->put(a, "k");
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->lookup("k"), a);
    EXPECT_EQ(dictionary->getKeyType(), KeyType::Text);
}

// Replacing acts like an erase followed by an append: k, m, n becomes m, n, k. The old value drops
// from 2 to 1 and the new one rises from 1 to 2.
TEST_F(GxDictionaryTest, ReplacingAValueSwapsReferencesAndMovesTheKeyToTheEnd)
{
    GxDictionary* dictionary = GxDictionary::create();
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    ProbeObject* b = ProbeObject::create("b", &destroyed);
    ProbeObject* other = ProbeObject::create("other", &destroyed);
    dictionary->put(a, "k");
    dictionary->put(other, "m");
    dictionary->put(other, "n");
    EXPECT_EQ(textKeysOf(dictionary), (std::vector<std::string>{"k", "m", "n"}));

    dictionary->put(b, "k");
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->count(), 3u);
    EXPECT_EQ(dictionary->lookup("k"), b);
    EXPECT_EQ(textKeysOf(dictionary), (std::vector<std::string>{"m", "n", "k"}));

    // Integer keys follow the same rule: 5, -3 becomes -3, 5 once 5 gets another value.
    GxDictionary* numbers = GxDictionary::create();
    numbers->putInt(a, 5);
    numbers->putInt(a, -3);
    numbers->putInt(b, 5);
    EXPECT_EQ(integerKeysOf(numbers), (std::vector<int32_t>{-3, 5}));
    EXPECT_EQ(numbers->lookupInt(5), b);
}

// Records, when destroyed, what its dictionary holds under its key at that moment.
class ReplacedValue : public GxObject {
public:
    ReplacedValue(const GxDictionary* dictionary, std::vector<GxObject*>* seen)
        : m_dictionary(dictionary)
        , m_seen(seen)
    {
    }
    // Calls back into the dictionary in the middle of its put, so the dictionary must be
    // consistent whenever it releases a value.
    ~ReplacedValue() override { m_seen->push_back(m_dictionary->lookup("k")); }

private:
    // Not retained; the dictionary has to outlive this value.
    const GxDictionary* m_dictionary;
    std::vector<GxObject*>* m_seen;
};

// Releasing the old value before storing the new one would let the destructor find a null or the
// dying object itself. Finding the successor proves the order: store first, release last.
TEST_F(GxDictionaryTest, ReplacedValueIsDestroyedOnlyAfterItsSuccessorIsIn)
{
    GxDictionary* dictionary = GxDictionary::create();
    std::vector<GxObject*> seen;
    auto* old = new ReplacedValue(dictionary, &seen);
    dictionary->put(old, "k");
    old->release();  // the dictionary holds the last reference
    ProbeObject* successor = ProbeObject::create("successor", &destroyed);

    dictionary->put(successor, "k");
    EXPECT_EQ(seen, std::vector<GxObject*>{successor});
    EXPECT_EQ(dictionary->count(), 1u);
}

// Callers may use the result without a null check. A value of another type, a missing key and a
// dictionary without any key all give an empty string.
TEST_F(GxDictionaryTest, LookupStringIsNeverNull)
{
    GxDictionary* dictionary = GxDictionary::create();
    GxString* text = GxString::create("text");
    dictionary->put(text, "string");
    dictionary->put(GxInteger::create(3), "number");
    EXPECT_EQ(dictionary->lookupString("string"), text);
    for (const char* key : {"number", "missing"}) {
        GxString* found = dictionary->lookupString(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found->length(), 0u) << key;
    }
    ASSERT_NE(GxDictionary::create()->lookupString("any"), nullptr);
}

TEST_F(GxDictionaryTest, LongTextKeysKeepTheirWholeText)
{
    // Two 300-character keys that differ only in their first character.
    const std::string first = "a" + std::string(299, 'x');
    const std::string second = "b" + std::string(299, 'x');
    GxDictionary* dictionary = GxDictionary::create();
    ProbeObject* one = ProbeObject::create("one", &destroyed);
    ProbeObject* two = ProbeObject::create("two", &destroyed);
    dictionary->put(one, first);
    dictionary->put(two, second);
    EXPECT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(dictionary->lookup(first), one);
    EXPECT_EQ(dictionary->lookup(second), two);
    // Has the same length and the same last 299 characters as both keys, so a comparison that
    // skipped the start would wrongly find one.
    EXPECT_EQ(dictionary->lookup(std::string(300, 'x')), nullptr);
    EXPECT_EQ(textKeysOf(dictionary), (std::vector<std::string>{first, second}));

    // Puts the object two under both keys. The count stays 2 because this replaces one, whose
    // reference count falls back to the pool's 1.
    dictionary->put(two, first);
    EXPECT_EQ(dictionary->count(), 2u);
    dictionary->erase(first);
    EXPECT_EQ(dictionary->lookup(first), nullptr);
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(one->getReferenceCount(), 1u);
}

TEST_F(GxDictionaryTest, TextKeysAreComparedByEveryByte)
{
    // The explicit length is needed: built from the bare literal, the string would end at the zero
    // byte and equal the plain key.
    const std::string withZero("a\0b", 3);
    GxDictionary* dictionary = GxDictionary::create();
    ProbeObject* zero = ProbeObject::create("zero", &destroyed);
    ProbeObject* plain = ProbeObject::create("plain", &destroyed);
    ProbeObject* empty = ProbeObject::create("empty", &destroyed);
    dictionary->put(zero, withZero);
    dictionary->put(plain, "a");
    // Empty text is an ordinary key, not a sign for a missing one.
    dictionary->put(empty, "");
    EXPECT_EQ(dictionary->count(), 3u);
    EXPECT_EQ(dictionary->lookup(withZero), zero);
    EXPECT_EQ(dictionary->lookup("a"), plain);
    EXPECT_EQ(dictionary->lookup(""), empty);
}

// The keys "1" and 1 are chosen alike to show that neither kind is converted to the other. Each
// call must log exactly one line, return nothing found, and leave both dictionaries as they were.
TEST_F(GxDictionaryTest, KeyOfTheOtherKindIsRefusedWithOneLogLine)
{
    GxDictionary* texts = GxDictionary::create();
    GxDictionary* numbers = GxDictionary::create();
    ProbeObject* held = ProbeObject::create("held", &destroyed);
    ProbeObject* stranger = ProbeObject::create("stranger", &destroyed);
    texts->put(held, "1");
    numbers->putInt(held, 1);

    struct Case {
        const char* operation;
        // The lambdas capture nothing, so they convert to a plain function pointer; everything
        // they use comes in as a parameter.
        void (*run)(GxDictionary* texts, GxDictionary* numbers, GxObject* stranger);
        const char* log;
    };
    const Case cases[] = {
        {"lookupInt", [](GxDictionary* t, GxDictionary*, GxObject*) { EXPECT_EQ(t->lookupInt(1), nullptr); },
         "gx: GxDictionary: lookup refused: integer key in a dictionary of text keys\n"},
        {"putInt", [](GxDictionary* t, GxDictionary*, GxObject* s) { t->putInt(s, 1); },
         "gx: GxDictionary: put refused: integer key in a dictionary of text keys\n"},
        {"eraseInt", [](GxDictionary* t, GxDictionary*, GxObject*) { t->eraseInt(1); },
         "gx: GxDictionary: erase refused: integer key in a dictionary of text keys\n"},
        {"lookup", [](GxDictionary*, GxDictionary* n, GxObject*) { EXPECT_EQ(n->lookup("1"), nullptr); },
         "gx: GxDictionary: lookup refused: text key in a dictionary of integer keys\n"},
        {"put", [](GxDictionary*, GxDictionary* n, GxObject* s) { n->put(s, "1"); },
         "gx: GxDictionary: put refused: text key in a dictionary of integer keys\n"},
        {"erase", [](GxDictionary*, GxDictionary* n, GxObject*) { n->erase("1"); },
         "gx: GxDictionary: erase refused: text key in a dictionary of integer keys\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.run(texts, numbers, stranger);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.operation;
    }
    for (GxDictionary* dictionary : {texts, numbers}) {
        EXPECT_EQ(dictionary->count(), 1u);
        EXPECT_EQ(dictionary->first()->value, held);
    }
    EXPECT_EQ(texts->getKeyType(), KeyType::Text);
    EXPECT_EQ(numbers->getKeyType(), KeyType::Integer);
    // A refused put must not keep a reference, so only the pool's remains.
    EXPECT_EQ(stranger->getReferenceCount(), 1u);
}

// The null check comes before the key kind is fixed. Otherwise the first put would make this a
// text dictionary, and the second would be refused for its key with a different message.
TEST_F(GxDictionaryTest, PutOfNullValueIsRefused)
{
    GxDictionary* dictionary = GxDictionary::create();
    testing::internal::CaptureStdout();
    dictionary->put(nullptr, "k");
    dictionary->putInt(nullptr, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: GxDictionary: put of a null value refused\n"
              "gx: GxDictionary: put of a null value refused\n");
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->getKeyType(), KeyType::Unset);
}

// The names go in as c, a, b so that insertion order differs from both sorted and reversed order.
// Note that GxArray clears the other way round, last first.
TEST_F(GxDictionaryTest, ClearReleasesInInsertionOrderAndKeepsTheKeyType)
{
    GxDictionary* dictionary = GxDictionary::create();
    for (const char* name : {"c", "a", "b"}) {
        auto* probe = new ProbeObject(name, &destroyed);
        dictionary->put(probe, name);
        probe->release();
    }
    dictionary->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->first(), nullptr);
    // Clearing empties the dictionary but does not return it to the fresh state, so an integer key
    // is still refused below.
    EXPECT_EQ(dictionary->getKeyType(), KeyType::Text);

    testing::internal::CaptureStdout();
    dictionary->putInt(GxInteger::create(1), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->getKeyType(), KeyType::Text);
}

// Only owned dies, since the dictionary had its last reference; kept falls from 2 to the pool's 1.
TEST_F(GxDictionaryTest, DestroyingTheDictionaryReleasesEveryValue)
{
    auto* dictionary = new GxDictionary();
    ProbeObject* kept = ProbeObject::create("kept", &destroyed);
    auto* owned = new ProbeObject("owned", &destroyed);
    dictionary->putInt(owned, 1);
    dictionary->putInt(kept, 2);
    owned->release();
    dictionary->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"owned"});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

// Matches by object identity: sameText has equal text but is another object, so its key c is left
// out. The keys come back in insertion order, b before a, and 7 before -2.
TEST_F(GxDictionaryTest, KeysOfListsTheKeysOfThatVeryObjectInOrder)
{
    GxDictionary* texts = GxDictionary::create();
    GxString* x = GxString::create("x");
    GxString* sameText = GxString::create("x");
    texts->put(x, "b");
    texts->put(sameText, "c");
    texts->put(x, "a");
    GxArray* keys = texts->keysOf(x);
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_STREQ(static_cast<GxString*>(keys->at(0))->text(), "b");
    EXPECT_STREQ(static_cast<GxString*>(keys->at(1))->text(), "a");
    for (GxObject* key : *keys) {
        // The key strings are made for this array, which is their sole owner; a caller who wants
        // one beyond the array's life has to retain it.
        EXPECT_EQ(key->getReferenceCount(), 1u);
        EXPECT_EQ(key->getAutoreleaseCount(), 0u);
    }
    // Equal text in a new object matches nothing, and the answer is an empty array, not null.
    GxArray* none = texts->keysOf(GxString::create("x"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);

    GxDictionary* numbers = GxDictionary::create();
    numbers->putInt(x, 7);
    numbers->putInt(sameText, 8);
    numbers->putInt(x, -2);
    GxArray* integerKeys = numbers->keysOf(x);
    ASSERT_EQ(integerKeys->count(), 2u);
    EXPECT_EQ(dynamic_cast<GxInteger*>(integerKeys->at(0))->getValue(), 7);
    EXPECT_EQ(dynamic_cast<GxInteger*>(integerKeys->at(1))->getValue(), -2);
}

TEST_F(GxDictionaryTest, EraseKeysErasesEachStringOfTheArray)
{
    GxDictionary* dictionary = GxDictionary::create();
    for (const char* key : {"a", "b", "c", "d"}) {
        dictionary->put(GxString::create(key), key);
    }
    dictionary->eraseKeys(nullptr);
    EXPECT_EQ(dictionary->count(), 4u);

    // The integer sits before "a" on purpose: it is skipped with one log line and the loop has to
    // go on. The missing key is passed over without a line.
    GxArray* keys = GxArray::createWithList(GxString::create("c"), GxString::create("missing"),
                                            GxInteger::create(1), GxString::create("a"), nullptr);
    testing::internal::CaptureStdout();
    dictionary->eraseKeys(keys);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: GxDictionary: erase skipped a key that is not a string\n");
    EXPECT_EQ(textKeysOf(dictionary), (std::vector<std::string>{"b", "d"}));
}

TEST_F(GxDictionaryTest, WalkMayRemoveTheElementItStandsOnAfterTakingItsSuccessor)
{
    GxDictionary* dictionary = GxDictionary::create();
    for (int32_t key = 0; key < 6; ++key) {
        auto* probe = new ProbeObject(std::to_string(key), &destroyed);
        dictionary->putInt(probe, key * 10);
        probe->release();
    }
    int32_t visited = 0;
    for (GxDictionaryElement* element = dictionary->first(); element != nullptr;) {
        // Must be fetched before the removal, after which the element may no longer be used.
        GxDictionaryElement* successor = element->next();
        // Hits the keys 0, 20 and 40, which include the first element, and so covers removal at
        // the head as well as between neighbours. The probes there are named 0, 2 and 4.
        if (element->intKey % 20 == 0) {
            dictionary->removeElement(element);
        }
        element = successor;
        ++visited;
    }
    EXPECT_EQ(visited, 6);
    EXPECT_EQ(integerKeysOf(dictionary), (std::vector<int32_t>{10, 30, 50}));
    EXPECT_EQ(destroyed, (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_EQ(dictionary->lookupInt(20), nullptr);
    EXPECT_NE(dictionary->lookupInt(30), nullptr);
}

// Both dictionaries have an entry under "k", so a check by key alone would remove the wrong one;
// the element itself has to belong to the dictionary. A dictionary that never had an entry refuses
// in the same way.
TEST_F(GxDictionaryTest, RemoveElementIgnoresNullAndRefusesAnotherDictionarysElement)
{
    GxDictionary* dictionary = GxDictionary::create();
    GxDictionary* other = GxDictionary::create();
    dictionary->put(GxString::create("v"), "k");
    other->put(GxString::create("w"), "k");

    testing::internal::CaptureStdout();
    dictionary->removeElement(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    dictionary->removeElement(other->first());
    GxDictionary::create()->removeElement(other->first());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: GxDictionary: refused to remove an element of another dictionary\n"
              "gx: GxDictionary: refused to remove an element of another dictionary\n");
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(other->count(), 1u);
}

// Enough keys to force the table to grow repeatedly, with each one looked up again afterwards.
TEST_F(GxDictionaryTest, ManyKeysStayFoundAndOrderedAsTheTableGrows)
{
    constexpr int32_t kKeys = 1000;
    GxDictionary* texts = GxDictionary::create();
    GxDictionary* numbers = GxDictionary::create();
    // Plain pointers without a retain; the pool and the dictionaries keep the objects alive.
    std::vector<GxObject*> values;
    for (int32_t i = 0; i < kKeys; ++i) {
        values.push_back(GxInteger::create(i));
        texts->put(values.back(), "key" + std::to_string(i));
        // Spreads the keys from -500000 to 7411081, all distinct and within int32_t. The first 64
        // are negative, so hashing of negative keys is covered too.
        numbers->putInt(values.back(), i * 7919 - 500000);
    }
    EXPECT_EQ(texts->count(), 1000u);
    EXPECT_EQ(numbers->count(), 1000u);
    for (int32_t i = 0; i < kKeys; ++i) {
        EXPECT_EQ(texts->lookup("key" + std::to_string(i)), values[i]) << i;
        EXPECT_EQ(numbers->lookupInt(i * 7919 - 500000), values[i]) << i;
    }
    // The walk has to give the values in the order they were put, so growing must not reorder the
    // chain.
    int32_t position = 0;
    for (const GxDictionaryElement* element = numbers->first(); element != nullptr; element = element->next()) {
        EXPECT_EQ(element->value, values[position]);
        ++position;
    }
    EXPECT_EQ(position, kKeys);
}

// Integers and bools yield no copy, so b and d are missing while a and c keep their relative
// order.
TEST_F(GxDictionaryTest, CopyHoldsOwnedCopiesUnderTheSameKeysAndLeavesOutUncopyableValues)
{
    GxDictionary* texts = GxDictionary::create();
    texts->put(GxString::create("one"), "a");
    texts->put(GxInteger::create(2), "b");
    texts->put(GxString::create("three"), "c");
    texts->put(GxBool::create(true), "d");

    auto* copied = static_cast<GxDictionary*>(texts->copy());
    EXPECT_EQ(copied->getReferenceCount(), 1u);
    EXPECT_EQ(copied->getAutoreleaseCount(), 0u);
    EXPECT_EQ(copied->getKeyType(), KeyType::Text);
    EXPECT_EQ(textKeysOf(copied), (std::vector<std::string>{"a", "c"}));
    for (const char* key : {"a", "c"}) {
        GxObject* value = copied->lookup(key);
        // A deep copy: another object with equal content, whose single reference belongs to the
        // copied dictionary.
        EXPECT_NE(value, texts->lookup(key));
        EXPECT_TRUE(value->equals(texts->lookup(key)));
        EXPECT_EQ(value->getReferenceCount(), 1u);
    }
    // The result of copy is not pooled, so the caller has to release it.
    copied->release();

    GxDictionary* numbers = GxDictionary::create();
    auto* nine = new CopyableObject(9);
    numbers->putInt(nine, -4);
    numbers->putInt(GxInteger::create(1), 3);
    nine->release();
    auto* copiedNumbers = static_cast<GxDictionary*>(numbers->copy());
    EXPECT_EQ(copiedNumbers->getKeyType(), KeyType::Integer);
    EXPECT_EQ(integerKeysOf(copiedNumbers), std::vector<int32_t>{-4});
    EXPECT_EQ(static_cast<CopyableObject*>(copiedNumbers->lookupInt(-4))->m_value, 9);
    copiedNumbers->release();

    // Copying a dictionary without a key kind must not fix one, so the copy can still take either.
    auto* copiedEmpty = static_cast<GxDictionary*>(GxDictionary::create()->copy());
    EXPECT_EQ(copiedEmpty->count(), 0u);
    EXPECT_EQ(copiedEmpty->getKeyType(), KeyType::Unset);
    copiedEmpty->release();
}

}  // namespace
}  // namespace gx::test
