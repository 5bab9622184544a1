// Pomvi: one creature, wherever the game shows one (a child or a parent in the garden, a parent
// on the parent-selection screen, a gacha result, a figure in the collection book). It is the
// creature's state, not a node: it owns an empty display sprite that its owner adds to a layer
// and positions, and everything the creature shows (its animation, its marks) hangs below that
// node. It keeps the kind (a row of the master table "pomvi"), the current motion, the state of
// the garden's swipe-and-flick play, an optional Box2D body in the garden's world and up to three
// mark sprites. How a motion is drawn is the subclass's business (PomviFA).
//
// The behaviour in the garden (idling, walking, being picked up, tumbling, the birth and tired
// motions, shipping) runs as actions on the display node; stopping the node's actions cancels
// whatever step was pending. Pending steps retain the creature, so its owner stops them
// (stopActions or removeFromGarden) before it lets the creature go.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/actions/GxCallFuncND.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/services/RetainRef.h"

class b2Body;
class b2World;

namespace gx {
class GxFiniteTimeAction;
}

class Pomvi : public gx::GxObject {
public:
    // Motion ids. 0 to 19 are animations named by a master-data key (kMotionNameKeys); the idle
    // motion picks a random variant; the dropping and secret motions are still pictures.
    static constexpr int kMotionImpassive = 0;
    static constexpr int kMotionLove0 = 1;
    static constexpr int kMotionLove1 = 2;
    static constexpr int kMotionLove2 = 3;
    static constexpr int kMotionLove3Front = 4;
    static constexpr int kMotionLove3Back = 5;
    static constexpr int kMotionEating = 6;
    static constexpr int kMotionAdvent = 7;
    static constexpr int kMotionTired = 8;
    static constexpr int kMotionTapped = 9;
    static constexpr int kMotionHeadTapped = 10;
    static constexpr int kMotionLegTapped = 11;
    static constexpr int kMotionWalkFront = 12;
    static constexpr int kMotionWalkBack = 13;
    static constexpr int kMotionWalkFoodFront = 14;
    static constexpr int kMotionWalkFoodBack = 15;
    static constexpr int kMotionTumbleFront = 16;
    static constexpr int kMotionTumbleBack = 17;
    static constexpr int kMotionShipping1 = 18;
    static constexpr int kMotionShipping2 = 19;
    static constexpr int kMotionIdle = 20;
    static constexpr int kMotionUnko = 21;
    static constexpr int kMotionSecret = 22;
    static constexpr int kNamedMotionCount = 20;
    // The master-data key of the name part of each named motion, by id.
    static const char* const kMotionNameKeys[kNamedMotionCount];

    // Pictures of the marks.
    static constexpr const char* kUnkoImage = "unk.png";
    static constexpr const char* kNewImage = "new.png";
    static constexpr const char* kBatsuImage = "batsu.png";
    static constexpr int kNewMarkZ = 10000;
    static constexpr int kBatsuMarkZ = 10001;
    // Tap size at scale 1 when the master data gives 0 or nothing.
    static constexpr int kDefaultTapWidth = 60;
    static constexpr int kDefaultTapHeight = 150;

    // Creation
    // A creature of the kind in the motion (stored as given: the subclass shows it).
    Pomvi(int kind, int motion);
    // A parent: role 0 to 4 gives the love motions 1, 2, 3, 4 or 5 (4 on the left side, side 1,
    // 5 on the right) and the eating motion; any other role leaves the motion unset (0).
    Pomvi(int kind, int role, int side);
    ~Pomvi() override;

    // Display
    // Destroys the body and takes the display node (with its children cleaned up) out of the
    // scene; the creature keeps the node.
    virtual void removeFromGarden();
    // The pictures face left; facing right mirrors them about the y axis.
    virtual void faceLeft();
    virtual void faceRight();
    virtual gx::GxSprite* getDisplayNode() const { return displayNode.get(); }
    virtual int getKind() const { return kind; }
    virtual void setKind(int newKind) { kind = newKind; }
    // How many times the current motion plays before it stops.
    virtual void setPlayLoop(int loops) = 0;
    virtual int getPlayLoop() const = 0;
    // Frame counts of the current motion and effect animations (30 frames a second).
    virtual int getMotionFrames() const = 0;
    virtual int getEffectFrames() const = 0;
    // The dropping and secret motions show their picture; any other hides it.
    virtual void setMotion(int id);
    virtual int getMotion() const { return motion; }

    // Behaviour in the garden
    // Every frame, for every child: dt in seconds, the finger in the garden layer's points (null
    // when no finger is down) and whether the finger drags the food.
    virtual void swipeOver(float dt, const gx::GxPoint* finger, bool holdingFood);
    // Walks to a random point of the walk area, then walks on or idles.
    virtual void walk();
    // Shows the creature as a dropping: no effect, not tired, nothing pending.
    virtual void showUnkoMark();
    // Shows the kind's "secret" picture.
    virtual void showSecretMark();
    virtual void playBornEffect() {}
    virtual void playTiredEffect() {}
    virtual void playTouchEffect() {}
    virtual void setTrail() { trail = true; }
    virtual void clearEffect() {}
    virtual void setTiredFlag(bool isTired) { tired = isTired; }
    virtual void showNewMark(bool show);
    virtual void showBatsuMark(bool show);
    // The finger has left: drops the selection and goes back to idling.
    virtual void resetSelection();

    // Idles for a random time, then idles on or walks.
    void scheduleRandomMotion();
    // The walking motion and facing for a movement.
    void turnToward(float vx, float vy, bool withFood);
    void tumble(bool fingerAbove);
    // The birth and tired one-shots.
    void playAdvent();
    void playTired();
    // Maybe a tumbling flight toward the shipping point ending on the floor, then the callback
    // on the target; false when the child should fly straight (shipDirect). The draw of
    // fallsShort, then tumbleShort when it falls short.
    bool ship(gx::GxObject* target, gx::GxCallFuncNDSelector callback);
    // Draws whether a flicked child falls short of the box (the shipping tumble rate, the tired
    // one when tired): such a child tumbles back to the floor and is not sold. A dropping never
    // falls short.
    bool fallsShort() const;
    // The tumbling flight part of the way toward the shipping point, landing on the floor, then
    // the callback on the target with the display node and the creature.
    void tumbleShort(gx::GxObject* target, gx::GxCallFuncNDSelector callback);
    // The flight to the shipping point and out of the window, with a callback on arriving, after
    // the pause there and at the end. Each callback gets the display node and the creature.
    void shipDirect(gx::GxObject* target, gx::GxCallFuncNDSelector onArrived, gx::GxCallFuncNDSelector onPaused,
        gx::GxCallFuncNDSelector onDone);
    void onTumbleFinished();

    // Geometry and physics
    // Centred on the node's position horizontally and reaching upward from it, scaled.
    gx::GxRect getTapRect() const;
    // A dynamic circle body in the world (which the creature keeps alive), activated at once.
    void createBody(const std::shared_ptr<b2World>& physicsWorld);
    // Activating moves the body to the node's position.
    void setBodyActive(bool active);
    void stopActions();
    // Ends every timed one-shot.
    void onActionFinished();

    // State, read and written by the garden and the screens.
    int tapWidth = kDefaultTapWidth;
    int tapHeight = kDefaultTapHeight;
    double keepMotionAccumulator = 0.0;
    double keepWalkAccumulator = 0.0;
    int kind = 0;
    int motion = 0;
    bool selected = false;
    bool touched = false;
    bool bodyActive = false;
    float scale = 1.0f;
    bool tired = false;
    double tiredGauge = 0.0;
    bool busy = false;
    bool trail = false;
    gx::GxRect walkArea;
    b2Body* body = nullptr;
    std::shared_ptr<b2World> world;
    gx::RetainRef<gx::GxSprite> displayNode;
    gx::RetainRef<gx::GxSprite> markSprite;
    gx::RetainRef<gx::GxSprite> newMark;
    gx::RetainRef<gx::GxSprite> batsuMark;

protected:
    // One draw of the game's random generator, in [0, 1).
    static double drawUnit();
    // A text field of the kind's row of the master table "pomvi"; empty, with a log line, when
    // the kind lies outside the table or its row has no such text.
    static std::string kindText(int kindIndex, const char* field);

private:
    void initDisplay();
    // Shows the still picture of the name as the mark, reusing the mark sprite.
    void setMarkSprite(const char* imageName);
    // The "new.png" and "batsu.png" badges, made on the first showing.
    void showBadge(gx::RetainRef<gx::GxSprite>* badge, const char* imageName, int z, bool show);
    // Runs the actions one after the other on the display node.
    void runSequence(std::initializer_list<gx::GxFiniteTimeAction*> steps);
    gx::GxFiniteTimeAction* callSelf(void (Pomvi::*step)());
    // The one-shot: plays for frames / 30 s, then ends and idles again.
    void runOneShot(int frames);
    void deactivateBody();
    // Moves the node and, when there is one, the body to the point.
    void placeAt(const gx::GxPoint& point);
    // Picking up, the finger resting on a picked-up creature, and dragging it.
    void selectUnder(float dt, const gx::GxPoint& finger, bool holdingFood);
    void restOrDrag(const gx::GxPoint& position, const gx::GxPoint& finger, bool holdingFood);
};
