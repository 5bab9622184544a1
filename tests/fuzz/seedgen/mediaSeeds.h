// Seeds of the sound and movie readers: for fuzz_sound, WAV files of every sample encoding the
// audio engine's WAV readers know (PCM of 8 to 32 bits, float, A-law, mu-law, IMA and Microsoft
// ADPCM, the extensible header, loop and tag chunks), the audio tests' crafted WAV files of chunks
// SDL2_mixer's music reader walks otherwise than RIFF lays them out, WAV files of samples it
// decoded out of bounds (64-bit float) or stopped on (data in part of a frame), an effect of 3
// channels, and Ogg Vorbis files of one link and chained ones (links of one format, and of another
// rate or channel count), with loops in their comments, of 6 channels, and of 8 channels stating
// 384 kHz, past the bytes an effect may take; for fuzz_movie, MP4 files of MPEG-4 video
// with and without an AAC sound track, some of widths no multiple of 16, written by the movie
// tool's writer, and one whose pictures change their size part-way, written by the movie tests'
// writer.
#pragma once

#include "tests/fuzz/seedgen/SeedCorpus.h"

namespace seedgen {

void writeSoundSeeds(SeedCorpus& corpus);
void writeMovieSeeds(SeedCorpus& corpus);

}  // namespace seedgen
