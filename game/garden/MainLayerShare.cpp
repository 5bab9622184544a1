// The share dialogs of the garden: a new kind born and a milestone of children sold become
// messages in a first-in, first-out queue, shown one dialog at a time; closing one shows the next.
#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "game/core/text/textFormat.h"
#include "game/garden/MainLayer.h"

namespace {

// The screen view sent when every kind of the master data has appeared.
constexpr const char* kAllKindsFound = "キャラが全部出現しました";

std::string kindName(int kind)
{
    const picojson::value& kinds = masterMember(Common::getInstance()->config, "pomvi");
    return masterString(masterMember(masterElement(kinds, kind), "name"), "");
}

}  // namespace

void MainLayer::queueNewKindDialog(Pomvi* child)
{
    const Common* common = Common::getInstance();
    const std::string left = kindName(pomvi1);
    const std::string right = kindName(pomvi2);
    const std::string born = kindName(child->getKind());
    shareQueue.push_back({common->getConfigString("MESSAGE_MAIN_NEW_TITLE"),
        formatText(common->getConfigString("MESSAGE_MAIN_NEW_BODY"), {left, right, born}),
        formatText(common->getConfigString("MESSAGE_MAIN_NEW_SHARE"), {left, right, born})});
    Common::getInstance()->hideIconAd();
    onShareDialogClosed(nullptr);
    SqlStatement owned(sql::kCountFoundKinds);
    if (owned.step()
        && static_cast<size_t>(owned.getIntAt(0)) == masterCount(masterMember(common->config, "pomvi"))) {
        Common::getInstance()->sendScreenView(kAllKindsFound);
    }
    updateNewBadge();
}

void MainLayer::onShareDialogClosed(DialogShareLayer* /*dialog*/)
{
    Common* common = Common::getInstance();
    if (shareQueue.empty()) {
        common->showIconAd();
        return;
    }
    common->playSE("achivement");
    updateNewBadge();
    const ShareMessage next = shareQueue.front();
    shareQueue.pop_front();
    common->showShareDialog(this, next.title, next.body, next.share, this);
}

void MainLayer::updateNewBadge()
{
    if (menu) {
        menu->updateNewBadge();
    }
}
