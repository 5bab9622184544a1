/*
 * Exercises GxArray through what can be observed from outside: reference counts, element order,
 * capacity and the order in which probes die. An object from a create factory has its one
 * reference waiting in the autorelease pool, so holding it in an array raises its count to 2. An
 * object made with new belongs to the test, which gives up its own reference when the array has to
 * be the last owner. Dying probes add their name to the destroyed list, and namesOf turns an array
 * into text so that one expectation can compare its whole order.
 */
#include "engine/core/base/GxArray.h"

#include "engine/core/base/GxAutoreleasePool.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxArrayTest = PoolTest;

// The cast is unchecked, so this may only be given arrays that hold nothing but ProbeObjects.
std::vector<std::string> namesOf(const GxArray* array)
{
    std::vector<std::string> names;
    for (GxObject* element : *array) {
        names.push_back(static_cast<ProbeObject*>(element)->name());
    }
    return names;
}

// A reserve of 0 counts as 1, and capacity doubles only when an append finds the array full. With
// reserve 0 and five appends it goes 1, 2, 4, 8; with reserve 3 the fourth append takes it from 3
// to 6.
TEST_F(GxArrayTest, CapacityStartsAtOneOrTheReserveAndDoubles)
{
    struct Case {
        uint32_t reserve;
        uint32_t appends;
        uint32_t expectedCapacity;
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 1, 1}, {0, 2, 2}, {0, 3, 4}, {0, 5, 8}, {3, 3, 3}, {3, 4, 6}, {10, 11, 20},
    };
    for (const Case& c : cases) {
        GxArray* array = GxArray::createReserved(c.reserve);
        for (uint32_t i = 0; i < c.appends; ++i) {
            array->append(GxArray::create());
        }
        EXPECT_EQ(array->count(), c.appends);
        EXPECT_EQ(array->capacity(), c.expectedCapacity) << "reserve " << c.reserve << " appends " << c.appends;
    }
    // Setting up by hand with initCapacity must follow the same rule as the factory: 0 becomes 1.
    auto* initialised = new GxArray();
    initialised->initCapacity(0);
    EXPECT_EQ(initialised->capacity(), 1u);
    initialised->release();
}

// The array takes one reference per slot, not per distinct object: 1 from new plus two appends
// gives 3. Each remove takes out a single occurrence.
TEST_F(GxArrayTest, ElementsAreRetainedAndReleasedByTheArray)
{
    auto* element = new GxObject();
    GxArray* array = GxArray::create();
    array->append(element);
    array->append(element);
    EXPECT_EQ(element->getReferenceCount(), 3u);
    array->remove(element, true);
    EXPECT_EQ(element->getReferenceCount(), 2u);
    array->remove(element, false);  // the caller takes over the reference
    EXPECT_EQ(element->getReferenceCount(), 2u);
    // One release is for the reference from new, the other for the one taken over from the array.
    element->release();
    element->release();
}

// The element a sits at 0 and 2, so indexOf must report the first match while last returns the
// same object from the far end. A miss is the largest uint32_t, which callers have to test for
// before using the result as an index.
TEST_F(GxArrayTest, SearchesAndEnds)
{
    GxArray* array = GxArray::create();
    EXPECT_EQ(array->last(), nullptr);
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    ProbeObject* b = ProbeObject::create("b", &destroyed);
    ProbeObject* absent = ProbeObject::create("absent", &destroyed);
    array->append(a);
    array->append(b);
    array->append(a);
    EXPECT_EQ(array->indexOf(a), 0u);
    EXPECT_EQ(array->indexOf(b), 1u);
    EXPECT_EQ(array->indexOf(absent), 0xFFFFFFFFu);
    EXPECT_TRUE(array->contains(b));
    EXPECT_FALSE(array->contains(absent));
    EXPECT_EQ(array->last(), a);
    EXPECT_EQ(array->at(1), b);
}

TEST_F(GxArrayTest, InsertRemoveAndReplaceKeepOrder)
{
    GxArray* array = GxArray::create();
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    ProbeObject* b = ProbeObject::create("b", &destroyed);
    ProbeObject* c = ProbeObject::create("c", &destroyed);
    ProbeObject* d = ProbeObject::create("d", &destroyed);

    array->insertAt(a, 0);
    array->insertAt(c, 1);  // at count: appends
    // Inserting in the middle shifts c from 1 to 2 instead of overwriting it.
    array->insertAt(b, 1);
    EXPECT_EQ(namesOf(array), (std::vector<std::string>{"a", "b", "c"}));

    array->replaceAt(1, d);
    EXPECT_EQ(namesOf(array), (std::vector<std::string>{"a", "d", "c"}));
    // Replacing gave back the array's reference to b, 2 down to 1; the one left is the pool's.
    EXPECT_EQ(b->getReferenceCount(), 1u);

    array->removeAt(array->count() - 1, true);
    EXPECT_EQ(namesOf(array), (std::vector<std::string>{"a", "d"}));
    array->removeAt(0, true);
    EXPECT_EQ(namesOf(array), std::vector<std::string>{"d"});
    array->remove(c, true);  // absent: nothing happens
    EXPECT_EQ(array->count(), 1u);
}

// The array is the last owner of each probe, so clear destroys them on the spot and the list
// records its release order, from the highest index down.
TEST_F(GxArrayTest, ClearReleasesLastFirst)
{
    auto* array = new GxArray();
    for (const char* name : {"a", "b", "c"}) {
        auto* probe = new ProbeObject(name, &destroyed);
        array->append(probe);
        probe->release();
    }
    array->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(array->count(), 0u);
    array->release();
}

// Walks the array that holds it from its destructor, as children walk their parent's list.
class ArrayWalker : public GxObject {
public:
    explicit ArrayWalker(GxArray* holder)
        : m_holder(holder)
    {
    }
    // Runs inside the release made by the array, so the walk sees the array exactly as it stands
    // at that moment.
    ~ArrayWalker() override
    {
        for (GxObject* element : *m_holder) {
            seen.push_back(element);
        }
    }
    // Held without a retain, so the array must outlive the walker.
    GxArray* m_holder;
    // Static because the walker is already gone when the test reads the result.
    static std::vector<GxObject*> seen;
};
std::vector<GxObject*> ArrayWalker::seen;

// If the array released first and closed the gap afterwards, the walk would still meet the walker
// that is being destroyed. Seeing only the other element proves that the slot was gone and the
// count lowered beforehand.
TEST_F(GxArrayTest, RemovedElementIsOutOfTheArrayBeforeItsRelease)
{
    GxArray* array = GxArray::create();
    auto* walker = new ArrayWalker(array);
    auto* other = new GxObject();
    array->append(walker);
    array->append(other);
    walker->release();
    other->release();
    ArrayWalker::seen.clear();

    array->removeAt(0, true);
    EXPECT_EQ(ArrayWalker::seen, std::vector<GxObject*>{other});
    EXPECT_EQ(array->count(), 1u);
}

TEST_F(GxArrayTest, CreateWithListStopsAtNullAndRefusesEmptyList)
{
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    ProbeObject* b = ProbeObject::create("b", &destroyed);
    // Taken after a and b are pooled, so that only the refused call could change the number.
    const uint32_t pending = GxAutoreleasePoolStack::getInstance()->currentPool()->pendingCount();

    EXPECT_EQ(GxArray::createWithList(nullptr), nullptr);
    EXPECT_EQ(GxAutoreleasePoolStack::getInstance()->currentPool()->pendingCount(), pending);

    GxArray* array = GxArray::createWithList(a, b, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(namesOf(array), (std::vector<std::string>{"a", "b"}));
}

// Elements that yield no copy leave no gap: the sources at 0 and 2 end up at 0 and 1 in the copy.
// The result of copy belongs to the caller and needs a release, while createCopyOf hands its
// result to the pool.
TEST_F(GxArrayTest, CopyHoldsTheOnlyReferenceToEachCopyAndSkipsUncopyable)
{
    GxArray* empty = GxArray::create();
    auto* emptyCopy = static_cast<GxArray*>(empty->copy());
    EXPECT_EQ(emptyCopy->count(), 0u);
    EXPECT_EQ(emptyCopy->capacity(), 1u);
    EXPECT_EQ(emptyCopy->getReferenceCount(), 1u);
    emptyCopy->release();

    GxArray* array = GxArray::create();
    auto* one = new CopyableObject(1);
    auto* plain = new GxObject();
    auto* two = new CopyableObject(2);
    for (GxObject* element : {static_cast<GxObject*>(one), plain, static_cast<GxObject*>(two)}) {
        array->append(element);
        element->release();
    }
    GxArray* copied = GxArray::createCopyOf(array);
    ASSERT_EQ(copied->count(), 2u);
    for (uint32_t i = 0; i < copied->count(); ++i) {
        // A count of 1 means that the new array took over the reference each copy was born with; a
        // further retain would leak it.
        EXPECT_EQ(copied->at(i)->getReferenceCount(), 1u);
        EXPECT_NE(copied->at(i), array->at(i));
    }
    EXPECT_EQ(static_cast<CopyableObject*>(copied->at(0))->m_value, 1);
    EXPECT_EQ(static_cast<CopyableObject*>(copied->at(1))->m_value, 2);
    EXPECT_EQ(copied->getAutoreleaseCount(), 1u);
}

}  // namespace
}  // namespace gx::test
