// Common's scene services: screens and popups read from their scene files, scene changes with
// the game's transitions, and the two dialogs.
#include "game/core/services/Common.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/render/transitions/GxTransitionCrossFade.h"
#include "engine/render/transitions/GxTransitionScene.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/transitions/GxTransitionZoomIn.h"
#include "game/core/transitions/GxTransitionZoomOut.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"

using gx::GxDirector;
using gx::GxNode;
using gx::GxScene;
using gx::extension::GxBReader;

namespace {

// The value is used as the transition's duration, so a larger number makes the change slower.
constexpr const char* kFadeSpeedSetting = "FADE_SPEED";

// The reader of one load: the process-wide loader library with no assigner, resolver or listener
// of its own (each screen binds itself as the document's root). Released with the scope.
class SceneFileReader {
public:
    SceneFileReader()
        : m_reader(new GxBReader(gx::extension::GxNodeLoaderLibrary::getInstance()))
    {
    }
    ~SceneFileReader() { m_reader->release(); }
    // A copy would release the same reader a second time in its destructor.
    SceneFileReader(const SceneFileReader&) = delete;
    SceneFileReader& operator=(const SceneFileReader&) = delete;

    GxBReader* operator->() const { return m_reader; }

private:
    GxBReader* m_reader;
};

// The first game screen among the node's children, in child order; null when there is none.
GxBaseLayer* firstScreenAmong(const GxNode* node)
{
    // Null is accepted so that changeScene can ask before any scene is running.
    if (node == nullptr || node->getChildren() == nullptr) {
        return nullptr;
    }
    for (gx::GxObject* child : *node->getChildren()) {
        if (auto* screen = dynamic_cast<GxBaseLayer*>(child)) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

// Loads the scene, hands the reader's animation manager to the game screens directly under it,
// tags the first child and wraps the result in the chosen transition. The caller gets the
// transition, not the loaded scene, unless no known transition was asked for. Null means that the
// file gave no scene or the transition could not be created.
GxScene* Common::createScene(const std::string& name, int tag, int transition)
{
    SceneFileReader reader;
    GxScene* scene = reader->loadSceneFile(name.c_str());
    if (scene == nullptr) {
        gx::engineLog("Common: the scene file %s yields no screen", name.c_str());
        return nullptr;
    }
    gx::GxArray* children = scene->getChildren();
    if (children != nullptr) {
        for (gx::GxObject* child : *children) {
            if (auto* screen = dynamic_cast<GxBaseLayer*>(child)) {
                // This has to happen while the reader is in scope, since its destructor releases
                // it.
                screen->setAnimationManager(reader->animationManager());
            }
        }
        // The tag is the screen's start parameter (shop tab, collection page, kind, help page).
        if (children->count() > 0) {
            // Only the first child receives the tag, and only if it is a layer; the loop above, in
            // contrast, reaches every game screen among the children.
            if (auto* root = dynamic_cast<gx::GxLayer*>(children->at(0))) {
                root->setTag(tag);
            }
        }
    }
    const auto duration = static_cast<float>(getConfigNumber(kFadeSpeedSetting, kDefaultFadeSpeed));
    // The zoom transitions read y from the top and flip it again. In a window 960 high, a point
    // 100 above the bottom becomes 860 here and 960 - 860 = 100 on screen.
    const gx::GxPoint zoomPoint(kZoomPointX, GxDirector::getInstance()->getWinSize().height - kZoomPointAboveBottom);
    switch (transition) {
    case kTransitionZoomOut:
        return gx::GxTransitionZoomOut::create(duration, zoomPoint, scene);
    case kTransitionZoomIn:
        return gx::GxTransitionZoomIn::create(duration, zoomPoint, scene);
    case kTransitionCrossFade:
        return gx::GxTransitionCrossFade::create(duration, scene);
    default:
        return scene;
    }
}

// A change counts as under way in two phases: while the scene that changeScene recorded is still
// the running one, and while a transition is itself the running scene.
bool Common::isLeavingScene() const
{
    const GxScene* running = GxDirector::getInstance()->getRunningScene();
    if (running == nullptr) {
        return false;
    }
    return running->getObjectId() == m_leavingSceneId || dynamic_cast<const gx::GxTransitionScene*>(running) != nullptr;
}

// Refuses a second change, tells the current screen, builds the next scene and only then asks the
// director to replace. The current screen hears willChangeScene before the load, so it is told
// even when the load then fails and false is returned.
bool Common::changeScene(const std::string& name, int tag, int transition)
{
    if (isLeavingScene()) {
        gx::engineLog("Common: a scene change is under way; %s is not opened", name.c_str());
        return false;
    }
    GxDirector* director = GxDirector::getInstance();
    GxScene* running = director->getRunningScene();
    if (GxBaseLayer* screen = firstScreenAmong(running)) {
        screen->willChangeScene();
    }
    GxScene* next = createScene(name, tag, transition);
    if (next == nullptr) {
        return false;
    }
    // Recorded only once the next scene exists: after a failed load the id is unchanged and a
    // later call can try again. From here on, further calls are refused for as long as this scene
    // keeps running.
    m_leavingSceneId = running != nullptr ? running->getObjectId() : 0;
    director->replaceScene(next);
    return true;
}

// Loads a layer with the owner's content size, or the window's when there is no owner. The root is
// returned without being added to the owner here; both dialog methods do that themselves. A null
// root passes through, as the cast below then yields null too.
GxNode* Common::loadLayer(const std::string& name, GxNode* owner)
{
    SceneFileReader reader;
    const gx::GxSize size = owner != nullptr ? owner->getContentSize() : GxDirector::getInstance()->getWinSize();
    GxNode* root = reader->loadFile(name.c_str(), owner, size);
    if (auto* screen = dynamic_cast<GxBaseLayer*>(root)) {
        screen->setAnimationManager(reader->animationManager());
    }
    return root;
}

DialogLayer* Common::showDialog(GxNode* parent, const std::string& message, bool yesNo,
    DialogCallbackDelegate* delegate)
{
    // Checked first because loadLayer would accept a null owner and fall back to the window's
    // size, while addChild below needs a real parent.
    if (parent == nullptr) {
        gx::engineLog("Common: a dialog needs a parent");
        return nullptr;
    }
    // The cast yields null both for a failed load and for a root of another type, so one check
    // covers the two cases.
    auto* dialog = dynamic_cast<DialogLayer*>(loadLayer(kDialogScene, parent));
    if (dialog == nullptr) {
        gx::engineLog("Common: the scene file %s holds no dialog", kDialogScene);
        return nullptr;
    }
    parent->addChild(dialog);
    dialog->setup(message, delegate, yesNo);
    return dialog;
}

DialogShareLayer* Common::showShareDialog(GxNode* parent, const std::string& title, const std::string& message,
    const std::string& shareText, DialogShareCallbackDelegate* delegate)
{
    if (parent == nullptr) {
        gx::engineLog("Common: a dialog needs a parent");
        return nullptr;
    }
    auto* dialog = dynamic_cast<DialogShareLayer*>(loadLayer(kShareDialogScene, parent));
    if (dialog == nullptr) {
        gx::engineLog("Common: the scene file %s holds no share dialog", kShareDialogScene);
        return nullptr;
    }
    // Unlike showDialog, where setup takes the delegate, this dialog's setup has no parameter for
    // it, so it is set separately and before the dialog joins the parent.
    dialog->setDelegate(delegate);
    parent->addChild(dialog);
    // Comes after addChild because only a node that is already a child can be reordered.
    parent->reorderChild(dialog, kShareDialogZOrder);
    dialog->setup(title, message, shareText);
    return dialog;
}
