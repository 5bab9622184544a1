/*
 * Fills the corpus with seeds for the targets that read structured data and text. writeDataSeeds
 * runs five writers in turn, which share nothing but the corpus. Most build bytes in memory and
 * hand them to SeedCorpus::add, while the defaults seed is written in place by UserDefaults
 * itself. The property lists go through libplist, both from the hand-kept XML files and from a
 * tree built here. Nothing is returned to the caller: failures gather in the corpus, where
 * failed() shows them.
 */
#include "tests/fuzz/seedgen/dataSeeds.h"

#include <plist/plist.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "native/desktop/device/MusicPlayerDevice.h"
#include "native/desktop/recommend/TextADAlertView.h"
#include "native/desktop/storage/UserDefaults.h"
#include "tests/fuzz/fuzzSamples.h"

namespace seedgen {

namespace {

// The first two bytes of an input, as the animation and screen targets read them, that keep the
// whole sample; no further bytes change it.
Bytes keepsWholeSample(const Bytes& sample)
{
    // Low byte first: a sample of 300 bytes gives {44, 1}, since 300 = 1 * 256 + 44. Two bytes can
    // name sizes up to 65535 only.
    return {static_cast<uint8_t>(sample.size()), static_cast<uint8_t>(sample.size() >> 8)};
}

void writeSampleSeeds(SeedCorpus& corpus)
{
    const Bytes animation = fuzzsamples::animation();
    corpus.add("fuzz_faba", "animation.faba", animation);
    corpus.add("fuzz_faba", "whole-sample", keepsWholeSample(animation));
    const Bytes screen = fuzzsamples::screenDocument();
    corpus.add("fuzz_gxbi", "screen.gxbi", screen);
    corpus.add("fuzz_gxbi", "panel.gxbi", fuzzsamples::panelDocument());
    corpus.add("fuzz_gxbi", "whole-sample", keepsWholeSample(screen));
    // An odd first byte: the archive as it is; an even one with no patches: the sample itself.
    corpus.addSteered("fuzz_zip_member", "archive.zip", 1, fuzzsamples::archive());
    corpus.add("fuzz_zip_member", "sample", Bytes{0});
    corpus.add("fuzz_bmfont", "two-glyphs.fnt", std::string(fuzzsamples::kFont));
}

Bytes binaryPlist(plist_t plist)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(plist, &bytes, &length);
    // Without a buffer from libplist the range is empty, and SeedCorpus::add then records the
    // empty seed as a failure.
    Bytes binary(bytes, bytes + (bytes != nullptr ? length : 0));
    plist_to_bin_free(bytes);
    return binary;
}

std::string readText(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty text; no error is raised here.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every hand-kept XML property list of the targets that read property lists, again in binary.
void writeBinaryPlists(SeedCorpus& corpus, const std::filesystem::path& handKept)
{
    for (const char* target : {"fuzz_property_list", "fuzz_sprite_sheet", "fuzz_animation_list"}) {
        std::error_code error;
        // With an error code given, a directory that cannot be opened yields no entries instead of
        // throwing, so the check after the loop is what reports it.
        for (const auto& entry : std::filesystem::directory_iterator(handKept / target, error)) {
            const std::string xml = readText(entry.path());
            plist_t plist = nullptr;
            plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &plist);
            // One file that does not parse costs only its own seed; there is no tree to free yet,
            // and the loop goes on with the next.
            if (plist == nullptr) {
                corpus.fail("binary form of " + entry.path().string());
                continue;
            }
            // Only the last extension is replaced, so sheet.plist becomes sheet.bplist. Two files
            // of one target that differ only in their extension would overwrite each other's seed.
            corpus.add(target, entry.path().stem().string() + ".bplist", binaryPlist(plist));
            plist_free(plist);
        }
        if (error) {
            corpus.fail(handKept.string() + ": " + error.message());
        }
    }
}

// A dictionary holding a value of every type, nested once.
void writeEveryTypePlist(SeedCorpus& corpus)
{
    // Each item set or appended below passes to its container, so freeing root at the end frees
    // the whole tree and no item may be freed by itself.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "text", plist_new_string("{{1,2},{3,4}}"));
    plist_dict_set_item(root, "count", plist_new_uint(42));
    plist_dict_set_item(root, "ratio", plist_new_real(0.5));
    plist_dict_set_item(root, "flag", plist_new_bool(1));
    plist_dict_set_item(root, "when", plist_new_date(86400, 5));
    plist_dict_set_item(root, "bytes", plist_new_data("\x01\x02\x03", 3));
    plist_dict_set_item(root, "uid", plist_new_uid(7));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("日本語"));
    plist_array_append_item(list, plist_new_dict());
    plist_dict_set_item(root, "list", list);
    corpus.add("fuzz_property_list", "every-type.bplist", binaryPlist(root));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // As in binaryPlist, a null buffer becomes an empty seed, which add reports.
    corpus.add("fuzz_property_list", "every-type.plist", Bytes(xml, xml + (xml != nullptr ? length : 0)));
    plist_to_xml_free(xml);
    plist_free(root);
}

void writeTextSeeds(SeedCorpus& corpus)
{
    // "damaged" holds a lead byte without its continuation, a three-byte and a four-byte sequence
    // cut short, and two bytes that UTF-8 never uses. "overlong" spells '/' (0x2F) in two and then
    // in three bytes, and ends with the surrogate U+D800 encoded as if it were a character.
    const std::pair<const char*, std::string> texts[] = {
        {"ascii", "Hello, world"},
        {"japanese", "こんにちは、世界。ポムビ"},
        {"four-byte", "\xF0\x9F\x90\xA3 chick"},
        {"damaged", std::string("ok \xC3\x28 \xE2\x82 \xF0\x9F\x90 \xFF\xFE end")},
        {"overlong", std::string("\xC0\xAF\xE0\x80\xAF\xED\xA0\x80")},
    };
    for (const auto& [name, text] : texts) {
        corpus.add("fuzz_utf8", name, text);
    }
    // fuzz_system_font_text: box width, box height, alignment code, font size, font and effects,
    // shadow x, shadow y, stroke size; then the text.
    const std::pair<const char*, Bytes> settings[] = {
        {"plain", {0, 0, 0x11, 16, 0, 0, 0, 0}},
        {"boxed-centred-shadow", {120, 60, 0x33, 12, 0x13, 8, 0xF8, 0}},
        {"right-bottom-stroke", {80, 0, 0x22, 20, 0x22, 0, 0, 24}},
        {"japanese-font", {100, 100, 0x13, 14, 0x03, 0, 0, 0}},
    };
    const std::string lines = "Hello\nこんにちは、世界 \xF0\x9F\x90\xA3\nwrapped words in a narrow box";
    for (const auto& [name, bytes] : settings) {
        // A copy, because the table is const: eight setting bytes first, then the same text for
        // each seed.
        Bytes seed = bytes;
        seed.insert(seed.end(), lines.begin(), lines.end());
        corpus.add("fuzz_system_font_text", name, seed);
    }
}

// The defaults file as the services leave it: the music volume, the day's download and a stored
// recommendation list.
void writeDefaultsSeed(SeedCorpus& corpus)
{
    // directoryOf makes the directory, which has to exist before UserDefaults writes its file
    // there. The file does not pass through add, so a failed write must be reported by hand below.
    const std::filesystem::path path = corpus.directoryOf("fuzz_user_defaults") / UserDefaults::kFileName;
    UserDefaults defaults(path.string());
    defaults.set(MusicPlayerDevice::kMusicVolumeKey, picojson::value(0.75));
    defaults.set(TextADAlertView::kLastDownloadKey, picojson::value("2024-05-01"));
    defaults.set(TextADAlertView::kLastRecommendKey, picojson::value(1714521600.0));
    picojson::object entry;
    entry["interval"] = picojson::value(3.0);
    entry["title"] = picojson::value("New game");
    entry["message"] = picojson::value("Try it");
    entry["cancel"] = picojson::value("Later");
    entry["ok"] = picojson::value("Open");
    entry["link"] = picojson::value("https://example.com/app");
    // An entry with a title and a message only, so the list also holds one where the other keys
    // are absent.
    picojson::object bare;
    bare["title"] = picojson::value("Other");
    bare["message"] = picojson::value("");
    defaults.set(TextADAlertView::kListKey, picojson::value(picojson::array{picojson::value(entry), picojson::value(bare)}));
    if (!defaults.synchronize()) {
        corpus.fail(path.string());
    }
}

}  // namespace

void writeDataSeeds(SeedCorpus& corpus, const std::filesystem::path& handKept)
{
    writeSampleSeeds(corpus);
    writeBinaryPlists(corpus, handKept);
    writeEveryTypePlist(corpus);
    writeTextSeeds(corpus);
    writeDefaultsSeed(corpus);
}

}  // namespace seedgen
