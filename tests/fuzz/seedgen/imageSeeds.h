// Seeds of the picture readers: small PNG, JPEG, TIFF and WebP files of every kind the decoders
// tell apart (colour types, bit depths, interlacing, progressive scans, TIFF compressions,
// photometric kinds, planes, tiles and byte orders), for fuzz_image and the tools' PNG reader; and
// PVR files of both versions, in their gzip and "GXZ!" containers, for fuzz_pvr.
#pragma once

#include "tests/fuzz/seedgen/SeedCorpus.h"

namespace seedgen {

void writeImageSeeds(SeedCorpus& corpus);

}  // namespace seedgen
