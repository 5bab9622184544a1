// gx-fuzz-seeds: writes the seed corpus of every fuzz target that needs one made by the build.
//   gx-fuzz-seeds <output directory> <hand-kept seeds directory>
// Each target's seeds go to <output directory>/<target>/; tools/run-fuzzers hands them to the
// target with its hand-kept seeds. Fails when any seed cannot be made.
#include <cstdio>
#include <filesystem>

#include "tests/fuzz/seedgen/SeedCorpus.h"
#include "tests/fuzz/seedgen/dataSeeds.h"
#include "tests/fuzz/seedgen/imageSeeds.h"
#include "tests/fuzz/seedgen/mediaSeeds.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gx-fuzz-seeds <output directory> <hand-kept seeds directory>\n");
        return 2;
    }
    seedgen::SeedCorpus corpus(argv[1]);
    seedgen::writeImageSeeds(corpus);
    seedgen::writeSoundSeeds(corpus);
    seedgen::writeMovieSeeds(corpus);
    seedgen::writeDataSeeds(corpus, argv[2]);
    return corpus.failed() ? 1 : 0;
}
