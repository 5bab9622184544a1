/*
 * Checks how property lists, XML and binary, become trees of Gx objects and how such trees are
 * written back to files. Input comes as XML text, as binary that libplist makes from that text, or
 * as binary put together here byte by byte, which allows shapes such as cycles, shared objects and
 * damaged trailers. Reads go through GxPropertyList for bytes in memory and through the fixture's
 * files for paths under root. Most trees are flattened to one line by describe and compared as
 * text, so a single comparison covers content, order and nesting. A tree that was read belongs to
 * the test, which releases it after its last use.
 */
#include "engine/platform/files/GxPropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

// A compact text of a converted tree: {key=value,...}, [a,b], strings bare.
std::string describe(const GxObject* object)
{
    // The text goes through a C string, so it ends at the first zero byte; a test on embedded
    // zeros has to look at length() instead. Scalars need no branch of their own because the
    // reader turns numbers and booleans into strings.
    if (const auto* string = dynamic_cast<const GxString*>(object)) {
        return string->text();
    }
    std::string text;
    if (const auto* array = dynamic_cast<const GxArray*>(object)) {
        for (const GxObject* element : *array) {
            text += (text.empty() ? "" : ",") + describe(element);
        }
        return "[" + text + "]";
    }
    if (const auto* dictionary = dynamic_cast<const GxDictionary*>(object)) {
        // Entries are printed in the dictionary's own order, without sorting, so the expected
        // texts also pin the order in which keys are read.
        for (const GxDictionaryElement* e = dictionary->first(); e != nullptr; e = e->next()) {
            text += (text.empty() ? "" : ",") + e->textKey + "=" + describe(e->value);
        }
        return "{" + text + "}";
    }
    // An element of any other type shows as "?", so a value left as a GxInteger, say, breaks the
    // comparison instead of passing unnoticed.
    return object == nullptr ? "null" : "?";
}

// Uses up the caller's reference, so the object must not be touched afterwards. The text is built
// before the release because describe walks the live tree. A failed read gives "null", which
// matches none of the expected trees.
std::string describeAndRelease(GxObject* object)
{
    std::string text = describe(object);
    gxSafeRelease(object);
    return text;
}

// One entry for each kind of value, with the array and the inner dictionary showing that
// conversion also reaches nested values. The array has a date between two other elements, to show
// what becomes of the positions around it.
const char* const kEveryKindXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>sheet &amp; co</string>
  <key>count</key><integer>3</integer>
  <key>below</key><integer>-5</integer>
  <key>half</key><real>1.5</real>
  <key>tenth</key><real>0.1</real>
  <key>whole</key><real>2</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2013-04-01T12:00:00Z</date>
  <key>blob</key><data>AAEC</data>
  <key>list</key><array><string>a</string><date>2013-04-01T12:00:00Z</date><integer>7</integer></array>
  <key>inner</key><dict><key>k</key><string>v</string></dict>
</dict>
</plist>
)";
// What the list above reads as: the entity is decoded, true and false become 1 and 0, and the real
// 2 prints without a fraction. The keys when and blob are gone entirely, and in the array the date
// leaves no gap, so 7 follows a directly.
const char* const kEveryKindExpected =
    "{name=sheet & co,count=3,below=-5,half=1.5,tenth=0.1,whole=2,yes=1,no=0,list=[a,7],inner={k=v}}";

// Parses the XML with libplist and serialises the tree as binary. The results of the calls are not
// checked, so the XML must be well formed. libplist owns the binary buffer, which is why it is
// copied into bytes before plist_to_bin_free.
Bytes binaryFromXml(const std::string& xml)
{
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &binary, &length);
    Bytes bytes(binary, binary + length);
    plist_to_bin_free(binary);
    plist_free(node);
    return bytes;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Appends the lowest width bytes of value, highest byte first; higher bits are dropped. Width 2
// and value 0x0105 shift by 8 and then by 0, giving 01 05. The width may be at most 8, the size of
// value.
void appendBigEndian(Bytes& bytes, uint64_t value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The trailer of a binary property list whose root is object 0.
void appendTrailer(Bytes& bytes, uint8_t offsetSize, uint8_t referenceSize, uint64_t objects, uint64_t table)
{
    // The trailer must be exactly the last 32 bytes of the file: six zeros, the two sizes, then
    // three fields of eight bytes. The zero between the object count and the table offset is the
    // index of the root object.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, offsetSize, referenceSize});
    for (const uint64_t field : {objects, uint64_t{0}, table}) {
        appendBigEndian(bytes, field, 8);
    }
}

// A binary property list of arrays: object i holds references to the listed objects; an object
// without references is the one-character string "x". Two-byte references, four-byte offsets.
Bytes binaryArrays(const std::vector<std::vector<uint16_t>>& objects)
{
    Bytes bytes = bytesOf("bplist00");
    std::vector<uint32_t> offsets;
    for (const auto& references : objects) {
        // The offset is noted before the object's bytes are appended, so it points at the marker.
        // Object 0 lands at 8, right after the header. For {{1}, {}} the array takes bytes 8 to
        // 10, the string 11 and 12, and the table starts at 13.
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        if (references.empty()) {
            bytes.insert(bytes.end(), {0x51, 'x'});
            continue;
        }
        // The low four bits of the marker hold the count, so an object may list at most 14
        // references; 15 would announce a separate count, which is not written here.
        bytes.push_back(static_cast<uint8_t>(0xA0 | references.size()));
        for (const uint16_t reference : references) {
            appendBigEndian(bytes, reference, 2);
        }
    }
    const auto table = static_cast<uint32_t>(bytes.size());
    for (const uint32_t offset : offsets) {
        appendBigEndian(bytes, offset, 4);
    }
    appendTrailer(bytes, 4, 2, objects.size(), table);
    return bytes;
}

// A chain: each array holds the next one, the last holds "x".
std::vector<std::vector<uint16_t>> chain(uint16_t length)
{
    std::vector<std::vector<uint16_t>> objects;
    // The length counts objects, the final string included: chain(3) gives {1}, {2}, {}, which is
    // two arrays around "x". The test of depth limits relies on this count.
    for (uint16_t i = 0; i + 1 < length; ++i) {
        objects.push_back({static_cast<uint16_t>(i + 1)});
    }
    objects.push_back({});
    return objects;
}

// A binary property list of one dictionary whose key is the given object (its marker and bytes)
// and whose value is the string "x". One-byte references and offsets.
Bytes binaryDictionaryWithKey(const Bytes& key)
{
    Bytes bytes = bytesOf("bplist00");
    // The marker announces one pair, followed by the reference of its key, object 1, and of its
    // value, object 2. These three bytes fill 8 to 10, so the key starts at 11. Since offsets are
    // single bytes, the key must be short enough to keep the table below 256.
    bytes.insert(bytes.end(), {0xD1, 1, 2});
    const auto keyOffset = static_cast<uint8_t>(bytes.size());
    bytes.insert(bytes.end(), key.begin(), key.end());
    const auto valueOffset = static_cast<uint8_t>(bytes.size());
    bytes.insert(bytes.end(), {0x51, 'x'});
    const auto table = static_cast<uint8_t>(bytes.size());
    bytes.insert(bytes.end(), {8, keyOffset, valueOffset});
    appendTrailer(bytes, 1, 1, 3, table);
    return bytes;
}

// A binary property list of one array holding `references` references to one object of text or
// data: its marker (0x5F ASCII, 0x6F UTF-16, 0x4F data) and `units` units of "a". One-byte
// references, four-byte offsets.
Bytes binarySharedObject(uint8_t marker, uint32_t units, uint32_t references)
{
    Bytes bytes = bytesOf("bplist00");
    // The count does not fit into the marker's low bits, so it follows as a four-byte integer,
    // announced by 0x12. The text or data object below states its length in the same way.
    bytes.insert(bytes.end(), {0xAF, 0x12});
    appendBigEndian(bytes, references, 4);
    // Appends as many bytes as there are references, each with the value 1, so that all elements
    // of the array are the same object. With 20000 references to 20000 ASCII units the whole file
    // is 40060 bytes.
    bytes.insert(bytes.end(), references, 1);
    const auto objectOffset = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), {marker, 0x12});
    appendBigEndian(bytes, units, 4);
    // The stated length of a UTF-16 object counts units, not bytes, so each unit adds two bytes to
    // the file while the number written above stays the same.
    const Bytes unit = marker == 0x6F ? Bytes{0, 'a'} : Bytes{'a'};
    for (uint32_t i = 0; i < units; ++i) {
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    }
    const auto table = static_cast<uint32_t>(bytes.size());
    appendBigEndian(bytes, 8, 4);
    appendBigEndian(bytes, objectOffset, 4);
    appendTrailer(bytes, 4, 1, 2, table);
    return bytes;
}

// The string sits inside depth arrays and so forms level depth + 1. A caller aiming at a limit on
// levels has to pass one less, unlike with chain, whose length includes the string.
std::string nestedXmlArrays(int depth)
{
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) {
        xml += "<array>";
    }
    xml += "<string>x</string>";
    for (int i = 0; i < depth; ++i) {
        xml += "</array>";
    }
    return xml + "</plist>";
}

using GxPropertyListTest = FileUtilsTest;

// The same content must give the same tree from either format. The reference count of 1 shows that
// the caller holds the sole reference, and the lookup has to come before describeAndRelease, which
// gives that reference up.
TEST_F(GxPropertyListTest, ReadsEveryKindFromXmlAndBinary)
{
    struct Case {
        const char* format;
        Bytes bytes;
    };
    const Case cases[] = {
        {"xml", bytesOf(kEveryKindXml)},
        {"binary", binaryFromXml(kEveryKindXml)},
    };
    for (const Case& c : cases) {
        GxDictionary* dictionary = GxPropertyList::dictionaryFromMemory(c.bytes.data(), c.bytes.size());
        ASSERT_NE(dictionary, nullptr) << c.format;
        EXPECT_EQ(dictionary->getReferenceCount(), 1u);
        EXPECT_EQ(dictionary->lookup("when"), nullptr) << "dates are left out";
        EXPECT_EQ(describeAndRelease(dictionary), kEveryKindExpected) << c.format;
    }
}

TEST_F(GxPropertyListTest, StringsKeepEveryByteIncludingZeroBytes)
{
    // The explicit length of 74 carries the zero byte and what follows it into the string; without
    // it, construction would stop after "a". It has to be changed together with the literal.
    const std::string xml("<plist version=\"1.0\"><dict><key>k</key><string>a\0b</string></dict></plist>", 74);
    GxDictionary* dictionary = GxPropertyList::dictionaryFromMemory(xml.data(), xml.size());
    ASSERT_NE(dictionary, nullptr);
    const GxString* value = dictionary->lookupString("k");
    EXPECT_EQ(value->length(), 3u);
    EXPECT_STREQ(value->text(), "a");
    dictionary->release();
}

// Makes a full round trip: source file, tree, written file, tree again. The first read has already
// turned scalars into strings and dropped dates and data, so the second must give the same text as
// the first. Both cases write to the same path, so the second also replaces an existing file.
TEST_F(GxPropertyListTest, WrittenDictionaryReadsBackTheSameFromXmlAndBinarySources)
{
    struct Case {
        const char* file;
        Bytes bytes;
    };
    const Case cases[] = {
        {"source-xml.plist", bytesOf(kEveryKindXml)},
        {"source-binary.plist", binaryFromXml(kEveryKindXml)},
    };
    for (const Case& c : cases) {
        // Built from a range because the binary form contains zero bytes, at which a C string
        // would end.
        root.write(c.file, std::string(c.bytes.begin(), c.bytes.end()));
        GxDictionary* read = files->readPlistDictionary(c.file);
        ASSERT_NE(read, nullptr) << c.file;
        const std::string written = root.path() + "written.plist";
        EXPECT_TRUE(files->writePlistDictionary(read, written));
        read->release();
        EXPECT_EQ(describeAndRelease(files->readPlistDictionary(written.c_str())), kEveryKindExpected) << c.file;
    }
}

// A GxInteger value is skipped both in a dictionary and in an array, without a placeholder, so
// list comes back as [a]. Integer keys are kept but turn into text: the entry put under 1 reads
// back as "1".
TEST_F(GxPropertyListTest, WritingLeavesOutValuesWithoutAPropertyListForm)
{
    GxDictionary* dictionary = GxDictionary::create();
    dictionary->put(GxString::create("kept"), "text");
    dictionary->put(GxInteger::create(4), "number");
    GxArray* list = GxArray::create();
    list->append(GxString::create("a"));
    list->append(GxInteger::create(5));
    dictionary->put(list, "list");
    GxDictionary* numbered = GxDictionary::create();
    numbered->putInt(GxString::create("one"), 1);
    numbered->putInt(GxString::create("two"), 2);
    dictionary->put(numbered, "numbered");

    const std::string path = root.path() + "out.plist";
    ASSERT_TRUE(files->writePlistDictionary(dictionary, path));
    EXPECT_EQ(describeAndRelease(files->readPlistDictionary(path.c_str())),
        "{text=kept,list=[a],numbered={1=one,2=two}}");

    // A null dictionary counts as a successful write of an empty one. It goes to the same path as
    // before, so "{}" also shows that the earlier content was replaced.
    ASSERT_TRUE(files->writePlistDictionary(nullptr, path));
    EXPECT_EQ(describeAndRelease(files->readPlistDictionary(path.c_str())), "{}");
}

// Tries a parent directory that does not exist, a path taken by a directory and an empty path. The
// listing of root afterwards must hold just the directory made here, so a partial or temporary
// file left there by a failed write would be noticed.
TEST_F(GxPropertyListTest, AFailedWriteReportsFailureAndLeavesNothingBehind)
{
    GxDictionary* dictionary = GxDictionary::create();
    dictionary->put(GxString::create("v"), "k");
    const std::string directory = root.makeDirectory("a-directory.plist");
    const std::string cases[] = {root.path() + "no/such/dir/out.plist", directory, ""};
    for (const std::string& path : cases) {
        EXPECT_FALSE(files->writePlistDictionary(dictionary, path)) << path;
    }
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.path())) {
        EXPECT_EQ(entry.path().filename(), "a-directory.plist");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// The two readers report failure differently: for a missing file or the wrong root kind the array
// reader returns an empty array, the dictionary reader null. Callers can thus use the array
// unchecked but must test the dictionary.
TEST_F(GxPropertyListTest, ArraysAndDictionariesAreReadOnlyFromTheirOwnRootKind)
{
    root.write("list.plist", "<plist version=\"1.0\"><array><string>a</string><true/></array></plist>");
    root.write("dict.plist", "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>");

    EXPECT_EQ(describeAndRelease(files->readPlistArray("list.plist")), "[a,1]");
    EXPECT_EQ(describeAndRelease(files->readPlistArray("dict.plist")), "[]");
    EXPECT_EQ(describeAndRelease(files->readPlistArray("missing.plist")), "[]") << "an empty array, not null";
    EXPECT_EQ(files->readPlistDictionary("list.plist"), nullptr);
    EXPECT_EQ(files->readPlistDictionary("missing.plist"), nullptr);
    EXPECT_EQ(describeAndRelease(files->readPlistDictionary("dict.plist")), "{k=v}");
}

TEST_F(GxPropertyListTest, DamagedOrUnboundedDataIsRefused)
{
    std::vector<std::vector<uint16_t>> laughs;
    for (uint16_t i = 0; i < 40; ++i) {
        // Both references of an array name the next object, so each level doubles the visits: 40
        // levels lead to 2^40 copies of "x" from a file of 406 bytes. A reader that expanded them
        // would not finish in reasonable time.
        laughs.push_back({static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1)});
    }
    laughs.push_back({});
    Bytes truncated = binaryArrays(chain(3));
    truncated.pop_back();
    Bytes pastTheTable = binaryArrays({{1}, {}});
    // The last byte of the file is the lowest byte of the table offset. Changing it moves the
    // table from 13 to 240, while the file has just 53 bytes.
    pastTheTable[pastTheTable.size() - 1] = 0xF0;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each entry must be refused with null. The spaces in the size case follow a complete
    // document, where XML allows them, so length is the sole reason to refuse it. In the reference
    // case two objects exist, numbered 0 and 1, and the array asks for 5.
    const Case cases[] = {
        {"no bytes", {}},
        {"plain text", bytesOf("hello")},
        {"unclosed xml", bytesOf("<plist version=\"1.0\"><array><string>a</string>")},
        {"xml nested too deep", bytesOf(nestedXmlArrays(GxPropertyList::kMaxDepth + 1))},
        {"over the size limit", bytesOf(nestedXmlArrays(1) + std::string(GxPropertyList::kMaxBytes, ' '))},
        {"shared references expanding exponentially", binaryArrays(laughs)},
        {"a cycle", binaryArrays({{1}, {0}})},
        {"a chain nested too deep", binaryArrays(chain(GxPropertyList::kMaxDepth + 1))},
        {"a reference past the objects", binaryArrays({{5}, {}})},
        {"a truncated trailer", truncated},
        {"an offset table past the end", pastTheTable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GxPropertyList::arrayFromMemory(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
    }
    EXPECT_EQ(GxPropertyList::arrayFromMemory(nullptr, 10), nullptr);
}

// libplist aborts the process when it hands out a dictionary key holding a zero character.
TEST_F(GxPropertyListTest, BinaryDictionaryKeysAreTextWithoutZeroCharacters)
{
    // A null in read means that the whole list is refused, not just the entry. The UTF-16 unit
    // 0x3042 must come out as the three UTF-8 bytes E3 81 82. The overlong count claims 127
    // characters in a file of 52 bytes, so it runs past the end and not merely into the next
    // object.
    const struct {
        const char* what;
        Bytes key;
        const char* read;
    } cases[] = {
        {"ASCII", {0x52, 'a', 'b'}, "{ab=x}"},
        {"UTF-16", {0x62, 0, 'a', 0x30, 0x42}, "{a\xE3\x81\x82=x}"},
        {"ASCII with a zero byte", {0x53, 'a', 0, 'b'}, nullptr},
        {"UTF-16 with a zero character", {0x62, 0, 'a', 0, 0}, nullptr},
        {"a count running past the data", {0x5F, 0x10, 0x7F, 'a'}, nullptr},
        {"an integer", {0x10, 5}, nullptr},
    };
    for (const auto& c : cases) {
        const Bytes bytes = binaryDictionaryWithKey(c.key);
        GxDictionary* dictionary = GxPropertyList::dictionaryFromMemory(bytes.data(), bytes.size());
        if (c.read != nullptr) {
            EXPECT_EQ(describeAndRelease(dictionary), c.read) << c.what;
        } else {
            EXPECT_EQ(dictionary, nullptr) << c.what;
            gxSafeRelease(dictionary);
        }
    }
}

// libplist copies an object's text or data once for each reference to it: a file of 40 KB made 800
// MB of copies. What the references copy is bounded by the size an XML file may have, 1 MiB.
TEST_F(GxPropertyListTest, SharedTextAndDataExpandAtMostToTheFileSizeLimit)
{
    // The limit itself is still allowed: 16 x 65536 is 1048576, and 17 times is refused. A UTF-16
    // unit counts as 3 bytes, even for "a", which needs one: 16 x 21845 x 3 is 1048560 and passes,
    // 16 x 21846 x 3 is 1048608 and does not. Data counts too, although conversion leaves it out.
    const struct {
        const char* what;
        uint8_t marker;
        uint32_t units;
        uint32_t references;
        // The elements read; 0 for a refused list.
        uint32_t elements;
    } cases[] = {
        {"ASCII, 16 x 65536 bytes", 0x5F, 65536, 16, 16},
        {"ASCII, 17 x 65536 bytes", 0x5F, 65536, 17, 0},
        {"ASCII, 20000 x 20000 bytes", 0x5F, 20000, 20000, 0},
        {"UTF-16, 16 x 21845 units, 3 bytes each", 0x6F, 21845, 16, 16},
        {"UTF-16, 16 x 21846 units, 3 bytes each", 0x6F, 21846, 16, 0},
        {"data, 17 x 65536 bytes", 0x4F, 65536, 17, 0},
    };
    for (const auto& c : cases) {
        const Bytes bytes = binarySharedObject(c.marker, c.units, c.references);
        // The capture spans just the call, so the log can be compared as a whole: a refusal must
        // print this one line and nothing else.
        testing::internal::CaptureStdout();
        GxArray* array = GxPropertyList::arrayFromMemory(bytes.data(), bytes.size());
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.elements == 0) {
            EXPECT_EQ(array, nullptr) << c.what;
            EXPECT_EQ(log, "gx: property list: its text and data expand beyond 1048576 bytes\n") << c.what;
            gxSafeRelease(array);
            continue;
        }
        ASSERT_NE(array, nullptr) << c.what << ": " << log;
        EXPECT_EQ(array->count(), c.elements) << c.what;
        EXPECT_EQ(static_cast<const GxString*>(array->at(0))->text(), std::string(c.units, 'a')) << c.what;
        array->release();
    }
}

// The counterpart of the refusals: input at the edge of the depth limit still reads.
// chain(kMaxDepth) and kMaxDepth - 1 XML arrays both put the string on level kMaxDepth. Sharing
// alone is no reason to refuse: the last case reads as [x,x,[x]], three leaves from one object.
TEST_F(GxPropertyListTest, NestingAndSharingWithinTheLimitsAreRead)
{
    struct Case {
        const char* what;
        Bytes bytes;
        size_t leaves;
    };
    const Case cases[] = {
        {"xml nested to the limit", bytesOf(nestedXmlArrays(GxPropertyList::kMaxDepth - 1)), 1},
        {"binary chain to the limit", binaryArrays(chain(GxPropertyList::kMaxDepth)), 1},
        {"shared leaf", binaryArrays({{1, 1, 2}, {}, {1}}), 3},
    };
    for (const Case& c : cases) {
        GxArray* array = GxPropertyList::arrayFromMemory(c.bytes.data(), c.bytes.size());
        ASSERT_NE(array, nullptr) << c.what;
        const std::string text = describeAndRelease(array);
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'x')), c.leaves) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
