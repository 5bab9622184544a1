// Seeds of the readers of structured data: whole ".faba" animations and ".gxbi" screens (and the
// two-byte inputs that make their targets read the valid sample unchanged), the zip archive,
// binary forms of the hand-kept XML property lists and a property list of every value type, UTF-8
// texts, the user defaults file as the desktop services write it, texts for the system-font
// renderer with their settings, and the bitmap font the scene-file target uses.
#pragma once

#include <filesystem>

#include "tests/fuzz/seedgen/SeedCorpus.h"

namespace seedgen {

// `handKept` is the checkout's directory of hand-kept seeds, whose XML property lists are written
// again in binary form.
void writeDataSeeds(SeedCorpus& corpus, const std::filesystem::path& handKept);

}  // namespace seedgen
