// gx-contact-sheet: photographs what the build made, drawn by the engine on the headless GL
// context at scale 2, into one PNG for a look at all of it at once.
//
//   gx-contact-sheet OUT.png
//       every creature kind in its idle pose (frame 0 of its first idle animation, played by the
//       frame-animation player), then each kind's thumbnail and secret picture, then every other
//       picture the master data names that the resource root holds; names it cannot find are
//       listed on standard output
//   gx-contact-sheet OUT.png NAME.faba... [--every N]
//       every Nth frame (default 3) of each named animation, one row per animation, each in a box
//       that holds all its frames
//
// The resource root is the build's (or GX_RESOURCE_ROOT); the master data is its "config.json".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAPlayer.h"
#include "engine/core/base/GxArray.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/services/masterData.h"
#include "tools/contactsheet/ContactSheet.h"
#include "tools/contactsheet/ContactStage.h"

namespace {

using namespace contactsheet;
using gx::GxSize;
using gx::extension::FAPlayer;

constexpr int kSheetWidth = 2048;
constexpr float kMargin = 8.0f;
// Room for a creature at its natural size, ears and shadow included.
const GxSize kCreatureBox(112.0f, 120.0f);
// The player's origin (the feet) lies this far below the box's centre.
constexpr float kFeetBelowCentre = 50.0f;

int usage()
{
    std::fprintf(stderr, "usage: gx-contact-sheet OUT.png [NAME.faba... [--every N]]\n");
    return 2;
}

bool readMasterData(picojson::value* root)
{
    unsigned long size = 0;
    unsigned char* bytes = gx::GxFileUtils::getInstance()->readWholeFile("config.json", "rb", &size);
    if (bytes == nullptr) {
        std::fprintf(stderr, "gx-contact-sheet: no config.json in the resource root\n");
        return false;
    }
    std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    std::string error;
    if (!parseMasterData(text, *root, error)) {
        std::fprintf(stderr, "gx-contact-sheet: config.json: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Every text of the document that names a picture, in document order, each once.
void collectPictures(const picojson::value& value, std::set<std::string>* seen, std::vector<std::string>* out)
{
    if (value.is<std::string>()) {
        const std::string& text = value.get<std::string>();
        const bool picture = text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0;
        if (picture && seen->insert(text).second) {
            out->push_back(text);
        }
    } else if (value.is<picojson::array>()) {
        for (const picojson::value& element : value.get<picojson::array>()) {
            collectPictures(element, seen, out);
        }
    } else if (value.is<picojson::object>()) {
        for (const auto& [key, member] : value.get<picojson::object>()) {
            collectPictures(member, seen, out);
        }
    }
}

// The player of the animation at the frame, placed for the creature box; null when missing.
FAPlayer* playerAt(const std::string& name, int frame)
{
    FAPlayer* player = FAPlayer::createWithFile(name.c_str(), nullptr);
    if (player == nullptr) {
        return nullptr;
    }
    player->jumpToFrame(frame);
    player->renderFrame(frame);
    player->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
    return player;
}

// The player's photograph in a box around the point its origin is moved to from the box's centre.
Tile photographPlayer(ContactStage* stage, FAPlayer* player, GxSize box, gx::GxPoint origin, const std::string& caption)
{
    gx::GxNode* holder = gx::GxNode::create();
    holder->addChild(player);
    player->setPosition(origin);
    return stage->photograph(holder, box, caption);
}

// The creature's photograph: the player drawn with its feet low in the box.
Tile photographCreature(ContactStage* stage, FAPlayer* player, const std::string& caption)
{
    return photographPlayer(stage, player, kCreatureBox, gx::GxPoint(0.0f, -kFeetBelowCentre), caption);
}

// What every drawn frame of the animation covers, in the player's points.
gx::GxRect animationBounds(const std::string& name, int frames, int every)
{
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    for (int frame = 0; frame < frames; frame += every) {
        FAPlayer* player = playerAt(name, frame);
        for (gx::GxObject* batch : *player->getChildren()) {
            for (gx::GxObject* child : *static_cast<gx::GxNode*>(batch)->getChildren()) {
                auto* sprite = static_cast<gx::GxNode*>(child);
                if (!sprite->isVisible()) {
                    continue;
                }
                const gx::GxRect box = sprite->getBoundingBox();
                left = std::min(left, box.origin.x);
                bottom = std::min(bottom, box.origin.y);
                right = std::max(right, box.origin.x + box.size.width);
                top = std::max(top, box.origin.y + box.size.height);
            }
        }
    }
    return gx::GxRect(left, bottom, right - left, top - bottom);
}

bool photographPicture(ContactStage* stage, ContactSheet* sheet, const std::string& name)
{
    gx::GxSprite* sprite = gx::GxSprite::createWithFile(name.c_str());
    if (sprite == nullptr) {
        return false;
    }
    const GxSize size = sprite->getContentSize();
    sheet->add(stage->photograph(sprite, GxSize(size.width + kMargin, size.height + kMargin), name));
    return true;
}

int contactSheet(ContactStage* stage, const std::string& out)
{
    picojson::value root;
    if (!readMasterData(&root)) {
        return 1;
    }
    const picojson::value& settings = masterMember(root, "config");
    const std::string idle = masterString(masterElement(masterMember(settings, "POMVI_PREFIX_RANDOM"), 0), "idle1");
    const std::string extension = masterString(masterMember(settings, "FA_EXT"), ".faba");
    const picojson::value& kinds = masterMember(root, "pomvi");
    ContactSheet sheet(kSheetWidth);
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (size_t kind = 0; kind < masterCount(kinds); ++kind) {
        const picojson::value& row = masterElement(kinds, static_cast<long>(kind));
        const std::string image = masterString(masterMember(row, "image"), "");
        const std::string animation = image + "_" + idle + extension;
        if (FAPlayer* player = playerAt(animation, 0)) {
            sheet.add(photographCreature(stage, player, image + " " + masterString(masterMember(row, "name"), "")));
        } else {
            missing.push_back(animation);
        }
    }
    sheet.startSection();
    for (size_t kind = 0; kind < masterCount(kinds); ++kind) {
        const picojson::value& row = masterElement(kinds, static_cast<long>(kind));
        for (const std::string& name : {masterString(masterMember(row, "image"), "") + ".png",
                 masterString(masterMember(row, "secret"), "")}) {
            seen.insert(name);
            if (!photographPicture(stage, &sheet, name)) {
                missing.push_back(name);
            }
        }
    }
    sheet.startSection();
    std::vector<std::string> pictures;
    collectPictures(root, &seen, &pictures);
    for (const std::string& name : pictures) {
        if (!photographPicture(stage, &sheet, name)) {
            missing.push_back(name);
        }
    }
    for (const std::string& name : missing) {
        std::printf("missing: %s\n", name.c_str());
    }
    return sheet.write(out) ? 0 : 1;
}

int frameStrips(ContactStage* stage, const std::string& out, const std::vector<std::string>& names, int every)
{
    ContactSheet sheet(kSheetWidth);
    for (const std::string& name : names) {
        const std::shared_ptr<const gx::extension::FAData> data = FAPlayer::readDataFile(name.c_str(), nullptr);
        if (!data) {
            std::fprintf(stderr, "gx-contact-sheet: no animation %s\n", name.c_str());
            return 1;
        }
        sheet.startSection();
        const gx::GxRect bounds = animationBounds(name, data->frameCount(), every);
        const GxSize box(std::min(ContactStage::kWidth, bounds.size.width + kMargin),
            std::min(ContactStage::kHeight - 20.0f, bounds.size.height + kMargin));
        const gx::GxPoint origin(-(bounds.origin.x + bounds.size.width / 2.0f), -(bounds.origin.y + bounds.size.height / 2.0f));
        for (int frame = 0; frame < data->frameCount(); frame += every) {
            FAPlayer* player = playerAt(name, frame);
            sheet.add(photographPlayer(stage, player, box, origin, name + " " + std::to_string(frame)));
        }
    }
    return sheet.write(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    std::vector<std::string> animations;
    int every = 3;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--every" && index + 1 < argc) {
            every = std::atoi(argv[++index]);
            if (every < 1) {
                return usage();
            }
        } else {
            animations.push_back(argument);
        }
    }
    ContactStage stage;
    if (!stage.open()) {
        return 1;
    }
    return animations.empty() ? contactSheet(&stage, argv[1]) : frameStrips(&stage, argv[1], animations, every);
}
