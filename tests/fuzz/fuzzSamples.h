// The valid files some fuzz targets start from, shared with the seed generator that writes them
// as seeds: a ".faba" animation with every kind of part and user-data record, a ".gxbi" screen
// with a node of every default loader's class (and the nested panel and bitmap font it names), and
// a zip archive with a stored and a deflated member. The targets reach the records behind the
// headers by changing these; as seeds they let the fuzzer start from whole files.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzzsamples {

std::vector<uint8_t> animation();

// The screen's description, the panel it nests as "panel.gxbi" and the font it names as "font.fnt",
// whose one page is "red.png".
extern const char* const kScreen;
extern const char* const kPanel;
extern const char* const kFont;
std::vector<uint8_t> screenDocument();
std::vector<uint8_t> panelDocument();

// The archive's members, "a.txt" stored and "dir/b.bin" deflated.
extern const char* const kArchiveMembers[2];
std::vector<uint8_t> archive();

}  // namespace fuzzsamples
