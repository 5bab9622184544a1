// PomviFA: the creature every screen of the game creates. Its motions and effects are ".faba"
// frame animations: a motion id becomes a file name made of the kind's "image" text, the
// motion's name part and the "FA_EXT" extension; the motion player shows it, and a second
// player shows the birth and touch effects above it. Loaded animations stay in a process-wide
// cache until clearDataCache, so switching motions reads no files, and all motion files of a
// kind share the image list loaded with the first of them. A kind, a name list or a file the
// resources do not provide is logged and leaves the creature without that picture.
#pragma once

#include <string>

#include "engine/extensions/animation/FAPlayer.h"
#include "game/creatures/Pomvi.h"

class PomviFA : public Pomvi {
public:
    // Creation
    // Motion 21 shows the dropping, 22 the secret picture, any other the motion's animation.
    PomviFA(int kind, int motion);
    // A parent in its love or eating motion at the parent scale, facing right on the left side
    // (side 1) and left otherwise.
    PomviFA(int kind, int role, int side);
    ~PomviFA() override;

    // Motions and effects
    void setKind(int newKind) override;
    // Restarts the animation of the new motion from its first frame.
    void setMotion(int id) override;
    void showUnkoMark() override;
    void showSecretMark() override;
    // Values below 1 leave the loop limit as it is; -1 without a player.
    void setPlayLoop(int loops) override;
    int getPlayLoop() const override;
    int getMotionFrames() const override { return motionFrames; }
    int getEffectFrames() const override { return effectFrames; }
    // One pass of a random effect of the lists "POMVI_BORN_EFFECT" and "POMVI_TOUCH_EFFECT".
    void playBornEffect() override;
    void playTouchEffect() override;
    void clearEffect() override;
    // Shows the effect animation of the name; the empty name hides the effect.
    void setEffect(const std::string& name);
    // Drops the hidden player of a dropping or secret picture (low memory).
    void releaseHiddenPlayer();

    // The process-wide cache
    // Forgets every loaded animation and image list; players on screen keep theirs.
    static void clearDataCache();
    // "POMVI_PARENT_SCALE", read once.
    static float parentScale();

    gx::RetainRef<gx::extension::FAPlayer> player;
    gx::RetainRef<gx::extension::FAPlayer> effectPlayer;
    int motionFrames = 0;
    int effectFrames = 0;
    int idleVariant = -1;

private:
    // Shows the mark of a motion 21 or 22, the animation of any other.
    void showCurrentMotion();
    // Binds the motion player to the current motion's animation, made on first use.
    void rebuildPlayer();
    // The animation file of the current motion; empty, with a log line, when there is none.
    std::string motionFileName();
    void playRandomEffect(const char* listKey);
    void hidePlayer();
};
