#include "game/app/AppDelegate.h"

#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/view/GxEGLView.h"
#include "game/app/registerLayerLoaders.h"
#include "game/app/resourceLayout.h"
#include "game/core/services/Common.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/gameDatabaseSetup.h"

using gx::GxDirector;

namespace {

constexpr const char* kMusic = "bgm";
constexpr const char* kMusicExtensionSetting = "BGM_EXT";
constexpr const char* kEffectExtensionSetting = "SE_EXT";
constexpr const char* kEffectsVolumeSetting = "VOLUME_SE";
constexpr const char* kMusicVolumeSetting = "VOLUME_BGM";
// The effects loaded ahead of their first use; the others load when they first play.
constexpr const char* kPreloadedEffects[] = {"ok", "cancel", "howl", "born", "hideparents", "showparents",
    "shipping-howl", "shipping-wonderful1", "shipping-wonderful2", "shipping-wonderful3", "shipping-count",
    "achivement", "click", "money", "change-sex"};

// The search paths, resolution directories, content scale and design size of the view's frame.
void applyResourceLayout(gx::GxApplication* application, gx::GxEGLView* view)
{
    const bool japanese = NativeAccess::getInstance()->isJapanese();
    const ResourceLayout layout = chooseResourceLayout(view->getFrameSize(), application->targetPlatform(), japanese);
    gx::GxFileUtils* files = gx::GxFileUtils::getInstance();
    files->setSearchPaths(layout.searchPaths);
    files->setResolutionDirectories(layout.resolutionDirectories);
    GxDirector::getInstance()->setContentScaleFactor(layout.contentScale);
    view->setDesignResolutionSize(layout.designSize.width, layout.designSize.height, gx::kResolutionShowAll);
}

}  // namespace

AppDelegate::AppDelegate()
{
    Common::getInstance()->loadConfig();
}

AppDelegate::~AppDelegate()
{
    // Nobody is left to tell, and a save another program still holds is not started up now.
    SqlDatabase& database = Common::getInstance()->database;
    database.setProblemHandler(nullptr);
    database.startUpWhenOpened(nullptr);
    // No frame is drawn any more: a moment's lock of another program is waited out.
    const SqlDatabase::LockWait quitting(database);
    if (!database.reopen()) {
        gx::engineLog("AppDelegate: the game state was not flushed on quitting");
    }
}

bool AppDelegate::didFinishLaunching()
{
    Common* common = Common::getInstance();
    if (!common->configError.empty()) {
        common->showConfigError();
        return false;
    }
    gx::GxEGLView* view = gx::GxEGLView::getInstance();
    if (!view->isReady()) {
        gx::engineLog("AppDelegate: no GL view is open");
        return false;
    }
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(view);
    applyResourceLayout(this, view);
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);
    // Before the first frame a moment's lock of another program on the save is waited out; held
    // longer, the game starts without it.
    const SqlDatabase::LockWait startingUp(common->database);

    const GameDatabaseCheck saveCheck = prepareGameDatabase(common->config);

    gx::extension::GxNodeLoaderLibrary* library = gx::extension::GxNodeLoaderLibrary::getInstance();
    library->registerDefaultLoaders();
    registerLayerLoaders(library);

    common->initFullAd();
    gx::GxScene* title = common->createScene(kFirstScene, 0, kTransitionNone);
    if (title == nullptr) {
        gx::engineLog("AppDelegate: the title screen cannot be made");
        return false;
    }
    director->runWithScene(title);
    // Over the title, in the game's language: what became of the save, and from now on whenever
    // the game cannot save. Before the review check, which asks nothing of a run that cannot save:
    // alerts come in the order they are shown, and its own count may be the first write to fail.
    common->tellSaveProblems(saveCheck);
    common->checkReview();
    setUpSound();
    return true;
}

void AppDelegate::setUpSound()
{
    Common* common = Common::getInstance();
    gxaudio::SimpleAudioEngine* audio = gxaudio::SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(static_cast<float>(common->getConfigNumber(kEffectsVolumeSetting, 0.0)));
    audio->setBackgroundMusicVolume(static_cast<float>(common->getConfigNumber(kMusicVolumeSetting, 0.0)));
    const std::string music = kMusic + common->getConfigString(kMusicExtensionSetting);
    audio->playBackgroundMusic(music.c_str(), true);
    // By name, as they are played: the audio engine resolves names itself and refuses full paths.
    const std::string extension = common->getConfigString(kEffectExtensionSetting);
    for (const char* effect : kPreloadedEffects) {
        audio->preloadEffect((effect + extension).c_str());
    }
}

void AppDelegate::didEnterBackground()
{
    GxDirector* director = GxDirector::getInstance();
    director->stopAnimation();
    director->pause();
    // No frame waits: a moment's lock of another program is waited out to get the save out.
    const SqlDatabase::LockWait leaving(Common::getInstance()->database);
    if (GxBaseLayer* screen = runningScreen()) {
        screen->didEnterBackground();
    }
    if (!Common::getInstance()->database.reopen()) {
        gx::engineLog("AppDelegate: the game state was not flushed on going to the background");
    }
    gxaudio::SimpleAudioEngine::end();
}

void AppDelegate::willEnterForeground()
{
    Common* common = Common::getInstance();
    // Also after a flush that another program's lock kept from opening the file again; a lock still
    // held is not waited for, and the game comes back at once.
    common->database.openDefault();
    GxDirector* director = GxDirector::getInstance();
    director->resume();
    director->startAnimation();
    setUpSound();
    common->checkReview();
    if (GxBaseLayer* screen = runningScreen()) {
        screen->willEnterForeground();
        screen->releaseCaches();
    }
}
