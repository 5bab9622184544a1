// gx-soundgen: synthesises a sound from its recipe and writes it as an Ogg Vorbis file, so that
// the game's music and effects are kept as readable sources and built with the game.
//
//   gx-soundgen IN.json OUT.ogg
//
// The recipe's keys are listed in tools/soundgen/RecipeReader.h. A recipe that cannot be read or
// made stops with the file and the reason.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ToolFiles.h"
#include "tools/soundgen/OggVorbisWriter.h"
#include "tools/soundgen/RecipeReader.h"
#include "tools/soundgen/Synthesiser.h"

namespace {

// The file name without folder and extension.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A serial number that depends on the name only, so every build writes the same bytes.
uint32_t serialOf(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gx-soundgen IN.json OUT.ogg\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::string text;
    if (!gxtool::readWholeFile(input, &text)) {
        std::fprintf(stderr, "gx-soundgen: cannot read %s\n", input.c_str());
        return 1;
    }
    soundgen::SoundRecipe recipe;
    soundgen::RenderedSound sound;
    std::vector<uint8_t> bytes;
    std::string error;
    soundgen::VorbisSettings settings;
    settings.title = baseName(output);
    settings.serial = serialOf(settings.title);
    if (!soundgen::readRecipe(text, &recipe, &error) || !soundgen::Synthesiser().render(recipe, &sound, &error) ||
        !soundgen::OggVorbisWriter::encode(sound.samples, settings, &bytes, &error)) {
        std::fprintf(stderr, "gx-soundgen: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves a half file behind.
    const std::string part = output + ".part";
    if (!gxtool::writeWholeFile(part, bytes) || std::rename(part.c_str(), output.c_str()) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "gx-soundgen: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
