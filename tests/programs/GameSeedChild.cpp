// A start of the game's state in a process of its own, for the test of its random draws: it makes
// Common as the game's start-up does, after setting the seed first when one is given
// (--seed N), and prints the first draws of the game's generator and of rand() on one line that
// begins "draws ".
// GX_DATA_DIR must be set: the run never touches the player's own game state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/Common.h"
#include "game/core/GameRandom.h"

namespace {

constexpr int kDraws = 4;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--seed") == 0) {
        Common::seedRandom(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: gx_game_seed_child [--seed N]\n");
        return kExitUsage;
    }
    Common::getInstance();
    std::string line = "draws ";
    for (int i = 0; i < kDraws; ++i) {
        line += std::to_string(GameRandom::game().next()) + " ";
    }
    for (int i = 0; i < kDraws; ++i) {
        line += std::to_string(std::rand()) + " ";
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
