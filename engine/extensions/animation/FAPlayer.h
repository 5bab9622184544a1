// FAPlayer: the node that plays a ".faba" frame animation; every creature of the game and most
// of its effects are players. It is a sprite that draws nothing of its own: its children are
// sprite batch nodes, one per run of consecutive parts on one texture, holding FASprite part
// sprites that are pooled and laid out again from the current frame's part records on every
// update. The player advances its frame position from the elapsed time, the file's frame rate
// and its speed, wraps at the ends (stopping after a loop limit when one is set) and reports the
// user data of every frame it steps onto to an optional listener.
//
// A player shows shared data: the checked bytes (FAData) through a shared pointer, the textures
// through a retained FAImageList, so one loaded file serves many players. The game makes a
// player with createWithFile, or keeps one player and binds it to other animations.
//
// A layout changes only what the frame changes: a frame already shown is not laid out again, a
// part sprite whose record is the same as at its last placement keeps its place, and only the
// sprites and batch nodes the frame no longer uses are hidden. The sprites thus end up exactly as
// a whole new layout would leave them, at a fraction of the work (creatures change frames at 30
// a second and most parts of a frame move little).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/RetainRef.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAImageList.h"
#include "engine/extensions/animation/faRecords.h"
#include "engine/render/sprites/GxSprite.h"

namespace gx {
class GxSpriteBatchNode;
}

namespace gx::extension {

class FAPlayerListener;
class FASprite;

// Where the player last placed one part, in its own space.
class FAPartState {
public:
    virtual ~FAPartState() = default;
    float x = 0.0f;
    float y = 0.0f;
};

class FAPlayer : public GxSprite {
public:
    // Largest animation file read; the game's are at most about 50 kilobytes.
    static constexpr unsigned long kMaxFileBytes = 16ul * 1024 * 1024;

    // Creation
    // The checked data of the file: the directory (null for none) followed by the name, found
    // through the file utilities and read straight into the data's own bytes. Null, with one log
    // line, when the name leaves the resource directories, the file cannot be read, is larger than
    // kMaxFileBytes (refused by its size before it is read) or is damaged.
    static std::shared_ptr<const FAData> readDataFile(const char* fileName, const char* directory);
    // The file's data with a new image list of its images (from the same directory), bound to a
    // new player; null when the data cannot be read.
    static FAPlayer* createWithFile(const char* fileName, const char* directory);
    // A new player bound to the data and images; null when binding is refused.
    static FAPlayer* create(const std::shared_ptr<const FAData>& data, const RetainRef<FAImageList>& images);
    // An unbound player; `init` (the sprite's) makes it an empty sprite, `bindAnimation` binds it.
    FAPlayer() = default;
    // Stops the update, drops the animation, then the batch nodes with their part sprites.
    ~FAPlayer() override;

    // Binding
    // Drops the previous animation and every batch node, keeps the data and the image list
    // (retained), sizes the part states for the data's parts, restarts at frame 0 with speed 1,
    // no loop limit and no loops, lays out frame 0 and schedules the update. False, with a log
    // line, for no data.
    bool bindAnimation(const std::shared_ptr<const FAData>& data, const RetainRef<FAImageList>& images);
    // Drops the data and releases the image list; nothing when unbound.
    void clearAnimation();
    // Null when unbound.
    const FAData* animationData() const;
    FAImageList* imageList() const { return m_imageList.get(); }

    // Playback
    // One step of the scheduled update: frames advance by elapsed seconds x frames per second x
    // speed, reporting the user data of each frame stepped onto; the frame reached is laid out.
    void update(float dt) override;
    // The frame is shown from the next update on. An index outside the animation, or an unbound
    // player, is refused with a log line.
    void jumpToFrame(int frameIndex);
    // The whole part is the frame shown.
    float framePosition() const { return m_framePosition; }
    // Negative plays backwards. Values that are not finite are refused with a log line.
    void setSpeed(float speed);
    float speed() const { return m_speed; }
    // Wraps after which playback stops; 0 is endless. Values below 1 are ignored, so a limit once
    // set stays until the next binding.
    void setLoopLimit(int limit);
    int loopLimit() const { return m_loopLimit; }
    // Wraps so far.
    int loops() const { return m_loops; }
    // Not owned; null stops the reports.
    void setListener(FAPlayerListener* listener) { m_listener = listener; }
    FAPlayerListener* listener() const { return m_listener; }

    // Layout
    // Shows and places one sprite per drawable part record of the frame and hides every other
    // batch node and part sprite. An index outside the animation leaves everything hidden.
    void renderFrame(int frameIndex);
    // Reports the frame's user-data records to the listener, in order. False when a listener
    // call rebound or cleared the player, which ends the report.
    bool dispatchUserData(int frameIndex);
    // The visibility of every batch node and of every part sprite in each; the next layout is a
    // whole one.
    void setPartsVisible(bool visible);
    // Null for an index outside the part states.
    const FAPartState* partState(int index) const;

    // Mirroring. The x and y scale the player was given last stay remembered, and a mirrored
    // axis applies it negated. setScale keeps the sprite's meaning: both scales, unmirrored and
    // not remembered.
    virtual void setMirrorX(bool mirror);
    virtual void setMirrorY(bool mirror);
    virtual bool mirrorX() const { return m_mirrorX; }
    virtual bool mirrorY() const { return m_mirrorY; }
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;

    // The player itself draws nothing; its batch nodes draw the parts.
    void draw() override {}

private:
    // The batch node the layout of one frame is filling and the sprites used in it so far.
    struct LayoutCursor {
        uint32_t batch = 0;
        uint32_t used = 0;
    };
    // The sprite that showed the n-th drawn record of the last layout, and where that record's
    // bytes lie in the file.
    struct PlacedRecord {
        FASprite* sprite = nullptr;
        size_t offset = 0;
        size_t length = 0;
    };

    // Steps `count` frames in `direction` (+1 or -1) from *frame, wrapping and counting loops;
    // stops at once when the loop limit is reached. False when a listener call rebound or
    // cleared the player.
    bool stepFrames(int* frame, int count, int direction, int frameCount);
    GxSpriteBatchNode* batchAt(uint32_t index) const;
    // The batch node for the part's texture, moving the cursor forward only; made when none
    // follows. Null when a batch node cannot be made.
    GxSpriteBatchNode* batchFor(GxTexture2D* texture, LayoutCursor* cursor);
    // The batch's part sprite at the index, made when the batch has no more.
    FASprite* partSpriteIn(GxSpriteBatchNode* batch, uint32_t index, bool blendProgram);
    void placePart(FASprite* sprite, const FAPartRecord& record);
    // Whether the sprite showed these record bytes at the same place of the last layout.
    bool placedAlready(size_t slot, const FASprite* sprite, size_t offset, size_t length) const;
    // Hides the sprites past those the layout used in each batch node, and the unused nodes.
    void hideUnused();
    // The next layout is a whole one.
    void forgetLayout();

    std::shared_ptr<FADataHandle> m_dataHandle;
    // Counts bindings and clearings, so a report can tell that its listener changed the binding.
    uint32_t m_bindings = 0;
    RetainRef<FAImageList> m_imageList;
    // True: frames advance by the update's elapsed time; false: by the director's interval.
    bool m_ownDelta = true;
    FAPlayerListener* m_listener = nullptr;
    FAFrameUserData m_userData;
    std::vector<std::shared_ptr<FAPartState>> m_partStates;
    float m_framePosition = 0.0f;
    float m_speed = 1.0f;
    int m_loopLimit = 0;
    int m_loops = 0;
    float m_rememberedScaleX = 1.0f;
    float m_rememberedScaleY = 1.0f;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
    // What the sprites show: the frame of the last layout, valid until the player is bound again,
    // cleared or its parts' visibility is set from outside.
    bool m_layoutKnown = false;
    int m_laidOutFrame = 0;
    std::vector<PlacedRecord> m_placed;
    // Sprites the last layout used in each batch node, by child index.
    std::vector<uint32_t> m_usedInBatch;
};

}  // namespace gx::extension
