/*
 * Works out the layout from the frame size and the language alone and applies nothing itself.
 * Folders and directories are added in order of preference, and the content scale comes last
 * because it is derived from the two sizes chosen before it.
 */
#include "game/app/resourceLayout.h"

namespace {

constexpr const char* kEnglishFolder = "Published-iOS-eng";
constexpr const char* kFolder = "Published-iOS";
constexpr const char* kTallRetinaDirectory = "resources-iphonehd568";
constexpr const char* kRetinaDirectory = "resources-iphonehd";
constexpr const char* kStandardDirectory = "resources-iphone";
constexpr float kNarrowWidth = 320.0f;
constexpr float kShortHeight = 960.0f;
const gx::GxSize kTallRetinaSize(640.0f, 1136.0f);
const gx::GxSize kRetinaSize(640.0f, 960.0f);
const gx::GxSize kStandardSize(320.0f, 480.0f);

}  // namespace

ResourceLayout chooseResourceLayout(const gx::GxSize& frameSize, int /*targetPlatform*/, bool japanese)
{
    ResourceLayout layout;
    if (!japanese) {
        layout.searchPaths.push_back(kEnglishFolder);
    }
    layout.searchPaths.push_back(kFolder);
    // Both limits are exclusive: a frame exactly 320 wide takes the standard branch, and 640 x 960
    // is not tall.
    if (frameSize.width > kNarrowWidth) {
        if (frameSize.height > kShortHeight) {
            // Goes in before the plain retina directory, which stays second in the list.
            layout.resolutionDirectories.push_back(kTallRetinaDirectory);
            layout.resourceSize = kTallRetinaSize;
        } else {
            layout.resourceSize = kRetinaSize;
        }
        layout.resolutionDirectories.push_back(kRetinaDirectory);
        layout.designSize = gx::GxSize(layout.resourceSize.width / 2.0f, layout.resourceSize.height / 2.0f);
    } else {
        layout.resolutionDirectories.push_back(kStandardDirectory);
        layout.resourceSize = kStandardSize;
        layout.designSize = kStandardSize;
    }
    // 640 / 320 gives 2 for both retina sizes; 320 / 320 gives 1.
    layout.contentScale = layout.resourceSize.width / layout.designSize.width;
    return layout;
}
