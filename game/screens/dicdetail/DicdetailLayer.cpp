/*
 * Fills a page about one creature kind and leads back from it. The layer's tag is the kind:
 * onEnterScene uses it to find the master row and the save's count, writes the texts into the
 * labels that assignMember bound, and adds the creature last. The tag and the bindings must
 * therefore be in place before the layer enters. Touches go through isOnBack both when they begin
 * and when they end, and sceneChanging, once set, stays set.
 */
#include "game/screens/dicdetail/DicdetailLayer.h"

#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "game/core/services/Common.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"

namespace {

constexpr const char* kBookScene = "Dictionary";
constexpr const char* kSoundCancel = "cancel";
constexpr const char* kKindTable = "pomvi";
constexpr const char* kScaleSetting = "POMVI_DICDETAIL_SCALE";
constexpr const char* kPomviXSetting = "DICDETAIL_POMVI_X";
constexpr const char* kPomviYSetting = "DICDETAIL_POMVI_Y";
constexpr int kTouchPriority = 0;
constexpr int kKindsPerPage = 4;


// The function-local static means one KeptSetting is shared by all pages of the run instead of one
// per layer.
float creatureScale()
{
    static KeptSetting<float> scale(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber(kScaleSetting, 0.0)); });
    return scale.get();
}

int creatureX()
{
    static KeptSetting<int> x([] { return masterInt(Common::getInstance()->getConfigNumber(kPomviXSetting, 0.0)); });
    return x.get();
}

// Measured from the top of the window, as the window was at the first use.
int creatureY()
{
    static KeptSetting<int> y([] {
        // The setting counts down from the top while y counts up, hence the subtraction: a window
        // 480 high and a setting of 180 put the creature at y 300.
        return masterInt(gx::GxDirector::getInstance()->getWinSize().height
                         - Common::getInstance()->getConfigNumber(kPomviYSetting, 0.0));
    });
    return y.get();
}

// A field that is missing or not a text comes out empty, so a faulty record leaves blank labels.
std::string fieldText(const picojson::value& record, const char* field)
{
    return masterString(masterMember(record, field), "");
}

}  // namespace

DicdetailLayer* DicdetailLayer::create()
{
    auto* layer = new DicdetailLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

DicdetailLayer::~DicdetailLayer()
{
    // The figure is a child of this layer, which releases it with its other children. The
    // creature must not take it out of a layer that is already being destroyed (a removal holds
    // its parent for the time of the call, which would end this layer a second time).
    if (detailPomvi && detailPomvi->getDisplayNode() != nullptr && detailPomvi->getDisplayNode()->getParent() == this) {
        detailPomvi->displayNode = nullptr;
    }
}

void DicdetailLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common* common = Common::getInstance();
    const int key = getTag();
    const picojson::value record = masterElement(masterMember(common->config, kKindTable), key);
    // A missing record is only logged; the texts taken from it stay blank and the rest of the page
    // is still built.
    if (!record.is<picojson::object>()) {
        gx::engineLog("DicdetailLayer: the master data has no kind %d", key);
    }
    // A count the save could not tell (another program holding it) is shown as nothing, not as none.
    std::string shippedText;
    {
        // The inner block ends the statement's life as soon as the count is read, before the
        // labels and the creature are set up.
        SqlStatement qty(sql::kSelectKindQtyForDetail);
        qty.bindInt(key);
        // No row means none shipped and reads as 0. A failed step gives 0 as well, so hasFailed
        // has to be asked before the number becomes text.
        const int shipped = qty.step() ? qty.getIntAt(0) : 0;
        if (!qty.hasFailed()) {
            shippedText = std::to_string(shipped) + common->getConfigString("DICDETAIL_SALE_UNIT");
        }
    }
    const struct {
        gx::GxLabelTTF* label;
        std::string text;
    } texts[] = {
        {txtName.get(), fieldText(record, "name")},
        {txtBirth.get(), fieldText(record, "birth")},
        {txtPointLabel.get(), common->getConfigString("DICDETAIL_POINT_LABEL")},
        // The gold a sale of the kind brings, as the garden reads it.
        {txtPoint.get(), priceText(common->getRowNumber(kKindTable, key, "price"))
                             + common->getConfigString("DICDETAIL_POINT_UNIT")},
        {txtSaleLabel.get(), common->getConfigString("DICDETAIL_SALE_LABEL")},
        {txtSale.get(), shippedText},
        {txtMessageLabel.get(), common->getConfigString("DICDETAIL_MESSAGE_LABEL")},
        {txtMessage.get(), common->getConfigString("DICDETAIL_MESSAGE_BEGIN") + firstLine(fieldText(record, "message"))
                               + common->getConfigString("DICDETAIL_MESSAGE_END")},
        {txtComment.get(), fieldText(record, "comment")},
    };
    // A label the scene file did not bind is null in the list and is passed over, without holding
    // up the others.
    for (const auto& text : texts) {
        if (text.label != nullptr) {
            text.label->setString(text.text.c_str());
        }
    }
    standCreature(key);
}

void DicdetailLayer::standCreature(int kind)
{
    auto* creature = new PomviFA(kind, Pomvi::kMotionSecret);
    detailPomvi = creature;
    // Gives up the reference that came with new. It must follow the assignment to detailPomvi,
    // which holds its own; released first, the creature would be gone before anything kept it.
    creature->release();
    detailPomvi->setMotion(Pomvi::kMotionImpassive);
    const float scale = creatureScale();
    detailPomvi->scale = scale;
    // Fetched after the motion change, so the figure placed here is the node the creature shows in
    // its new pose.
    gx::GxSprite* figure = detailPomvi->getDisplayNode();
    figure->setScale(scale);
    figure->setPosition(gx::GxPoint(static_cast<float>(creatureX()), static_cast<float>(creatureY())));
    addChild(figure);
}

std::string DicdetailLayer::firstLine(const std::string& message)
{
    // Without a line break find_first_of gives npos and substr returns the whole message.
    // "Hi\r\nthere" gives "Hi", and a message that starts with a break gives an empty text.
    return message.substr(0, message.find_first_of("\r\n"));
}

std::string DicdetailLayer::priceText(double price)
{
    // A stream with default settings drops trailing zeros, so 150.0 reads 150 and 12.5 stays 12.5;
    // from a million on it changes to exponent form, 1000000 reading 1e+06.
    std::ostringstream text;
    text << price;
    return text.str();
}

void DicdetailLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// An unbound back sprite or a null touch gives false, so a page without its back area claims no
// touch.
bool DicdetailLayer::isOnBack(gx::GxTouch* touch) const
{
    return spBack && touch != nullptr && hitTestNode(spBack.get(), touch->location());
}

bool DicdetailLayer::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    return isOnBack(touch);
}

void DicdetailLayer::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    // Tested again at the end, so a finger that slides off the area before lifting does not leave
    // the page.
    if (!isOnBack(touch) || sceneChanging) {
        return;
    }
    // Set before the change starts, so another touch during the cross-fade cannot start a second
    // one.
    sceneChanging = true;
    Common* common = Common::getInstance();
    common->playSE(kSoundCancel);
    // Integer division finds the kind's page in the book: kind 9 gives 9 / 4 = 2, the third page,
    // which holds kinds 8 to 11. kKindsPerPage must therefore agree with the book's own count per
    // page.
    common->changeScene(kBookScene, getTag() / kKindsPerPage, kTransitionCrossFade);
}

gx::GxMenuItemSelector DicdetailLayer::resolveMenuSelector(gx::GxObject* /*target*/, const char* /*selectorName*/)
{
    return nullptr;
}

gx::extension::GxControlSelector DicdetailLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

// The helpers run one after another without an early exit, and the result is false even when a
// name was bound. A further label needs its line here, its entry in label() and its own field.
bool DicdetailLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "txtName", txtName, target, memberName, node);
    assignGxBMember(this, "txtBirth", txtBirth, target, memberName, node);
    assignGxBMember(this, "txtPointLabel", txtPointLabel, target, memberName, node);
    assignGxBMember(this, "txtPoint", txtPoint, target, memberName, node);
    assignGxBMember(this, "txtSaleLabel", txtSaleLabel, target, memberName, node);
    assignGxBMember(this, "txtSale", txtSale, target, memberName, node);
    assignGxBMember(this, "txtMessageLabel", txtMessageLabel, target, memberName, node);
    assignGxBMember(this, "txtMessage", txtMessage, target, memberName, node);
    assignGxBMember(this, "txtComment", txtComment, target, memberName, node);
    assignGxBMember(this, "spBack", spBack, target, memberName, node);
    return false;
}

// The name is compared by its characters and must not be null. An unknown name and a label not yet
// bound both give null, so a caller cannot tell them apart.
gx::GxLabelTTF* DicdetailLayer::label(const char* memberName) const
{
    const struct {
        const char* name;
        gx::GxLabelTTF* label;
    } labels[] = {
        {"txtName", txtName.get()},
        {"txtBirth", txtBirth.get()},
        {"txtPointLabel", txtPointLabel.get()},
        {"txtPoint", txtPoint.get()},
        {"txtSaleLabel", txtSaleLabel.get()},
        {"txtSale", txtSale.get()},
        {"txtMessageLabel", txtMessageLabel.get()},
        {"txtMessage", txtMessage.get()},
        {"txtComment", txtComment.get()},
    };
    for (const auto& entry : labels) {
        if (std::strcmp(entry.name, memberName) == 0) {
            return entry.label;
        }
    }
    return nullptr;
}
