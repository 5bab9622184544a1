/*
 * Plays an FAData by drawing each frame's part records with sprites grouped under batch nodes.
 * Binding resets playback, lays out frame 0 and schedules update. From then on update turns time
 * into whole frames, stepFrames walks them and reports their user data, and renderFrame draws the
 * frame it lands on. Sprites are kept and reused between frames, with m_placed recording what each
 * slot last showed. A listener may rebind or drop the player from inside a callback, so m_bindings
 * and held references guard the steps that follow it.
 */
#include "engine/extensions/animation/FAPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxByteReader.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/extensions/animation/FAPlayerListener.h"
#include "engine/extensions/animation/FASprite.h"
#include "engine/extensions/animation/faFiles.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx::extension {

namespace {

constexpr uint32_t kBatchCapacity = 40;
// One update never steps further: a clock that jumps by hours would otherwise loop for that long
// and overflow the frame arithmetic.
constexpr float kMaxFramesPerUpdate = 65536.0f;

// A part's anchor on one axis; an empty rectangle has no inside and keeps the centre.
float anchorOf(float origin, float length)
{
    // The file gives the origin in pixels, the node wants a fraction: an origin of 8 in a length
    // of 32 gives 0.25.
    return length != 0.0f ? origin / length : 0.5f;
}

// Walks the live child array, so the step must not add or remove children. A node that has no
// array yet is skipped.
template <class Step>
void forEachChild(const GxNode* node, Step step)
{
    if (const GxArray* children = node->getChildren()) {
        for (GxObject* child : *children) {
            step(child);
        }
    }
}

}  // namespace

// ---- creation ----

FAPlayer::~FAPlayer()
{
    unscheduleUpdate();
    clearAnimation();
    // Removing the children here would retain and release this dying object; the node's
    // destructor releases them, so they only get their clean-up.
    forEachChild(this, [](GxObject* child) { static_cast<GxNode*>(child)->cleanup(); });
}

// Null means the file was not found, could not be read or was refused by FAData.
std::shared_ptr<const FAData> FAPlayer::readDataFile(const char* fileName, const char* directory)
{
    const char* name = fileName != nullptr ? fileName : "";
    const std::string path = resolveAnimationFile(fileName, directory);
    if (path.empty()) {
        engineLog("frame animation \"%s\": no such file in the resource directories", name);
        return nullptr;
    }
    // The bytes the data keeps are the ones the file is read into: the file is held once. The file
    // utilities give the one log line of a file that cannot be read.
    std::vector<uint8_t> contents;
    if (!GxFileUtils::getInstance()->readWholeFileInto(path.c_str(), kMaxFileBytes, &contents)) {
        return nullptr;
    }
    return FAData::create(std::move(contents), name);
}

FAPlayer* FAPlayer::createWithFile(const char* fileName, const char* directory)
{
    const std::shared_ptr<const FAData> data = readDataFile(fileName, directory);
    if (data == nullptr) {
        return nullptr;
    }
    auto* images = new FAImageList();
    const RetainRef<FAImageList> imageList(images);
    // Gives up the reference from new; imageList now holds the one that keeps the list alive.
    images->release();
    // Images that fail to load do not stop the player from being created; their parts are left
    // undrawn.
    images->loadImages(data, directory);
    return create(data, imageList);
}

FAPlayer* FAPlayer::create(const std::shared_ptr<const FAData>& data, const RetainRef<FAImageList>& images)
{
    auto* player = new FAPlayer();
    // The && keeps bindAnimation from running on a player whose init failed.
    return gxFinishCreate(player, player->init() && player->bindAnimation(data, images));
}

// ---- binding ----

bool FAPlayer::bindAnimation(const std::shared_ptr<const FAData>& data, const RetainRef<FAImageList>& images)
{
    if (data == nullptr) {
        engineLog("frame animation player: no animation to bind");
        return false;
    }
    unscheduleUpdate();
    clearAnimation();
    // Counted here as well because clearAnimation returns early on an unbound player.
    // dispatchUserData tests for any difference, so going up by two does no harm.
    ++m_bindings;
    m_dataHandle = std::make_shared<FADataHandle>(FADataHandle{data});
    removeAllChildrenWithCleanup(true);
    // The placed records point at the sprites just removed and hold offsets into the old bytes, so
    // they must not survive into the new binding.
    forgetLayout();
    const auto partCount = static_cast<size_t>(data->partCount());
    // With an equal part count the state objects are kept, so pointers from partState stay usable
    // across such a rebind. They hold the old positions until their part is drawn again.
    if (m_partStates.size() != partCount) {
        m_partStates.clear();
        m_partStates.reserve(partCount);
        for (size_t part = 0; part < partCount; ++part) {
            m_partStates.push_back(std::make_shared<FAPartState>());
        }
    }
    m_imageList = images;
    m_framePosition = 0.0f;
    m_speed = 1.0f;
    m_loopLimit = 0;
    m_loops = 0;
    // Shows the first frame at once instead of waiting for an update. Its user data is not
    // reported, as that happens only when a frame is stepped onto.
    renderFrame(0);
    scheduleUpdate();
    return true;
}

void FAPlayer::clearAnimation()
{
    if (m_dataHandle == nullptr) {
        return;
    }
    // Tells a dispatchUserData further up the call stack that its animation is gone.
    ++m_bindings;
    m_dataHandle.reset();
    m_imageList = RetainRef<FAImageList>();
    forgetLayout();
}

const FAData* FAPlayer::animationData() const
{
    return m_dataHandle != nullptr ? m_dataHandle->data.get() : nullptr;
}

// ---- playback ----

void FAPlayer::update(float dt)
{
    if (m_dataHandle == nullptr) {
        return;
    }
    // Held for the whole step: a listener may rebind the player and drop the handle's data.
    const std::shared_ptr<const FAData> data = m_dataHandle->data;
    const int frameCount = data->frameCount();
    // Once the limit is reached the position stands still, but the frame is still rendered, so a
    // later jumpToFrame shows.
    if (m_loopLimit != 0 && m_loops >= m_loopLimit) {
        renderFrame(std::min(static_cast<int>(m_framePosition), frameCount - 1));
        return;
    }
    // Either the real time since the last update or the director's fixed interval, which plays at
    // an even pace per update even when real frames are late.
    const float elapsed = m_ownDelta ? dt : static_cast<float>(GxDirector::getInstance()->getAnimationInterval());
    const int framesPerSecond = data->framesPerSecond();
    // Example: 0.1 s at 30 frames per second and speed 2 gives a step of 6 frames. A rate of 0
    // holds the frame.
    float step = framesPerSecond != 0 ? elapsed / (1.0f / static_cast<float>(framesPerSecond)) * m_speed : 0.0f;
    // The finite test comes first because std::clamp would let a NaN through, and converting that
    // to int is undefined.
    step = std::isfinite(step) ? std::clamp(step, -kMaxFramesPerUpdate, kMaxFramesPerUpdate) : 0.0f;

    const int current = static_cast<int>(m_framePosition);
    const float targetPosition = m_framePosition + step;
    // Rounded down, so the fraction carried into the next update is never negative and a
    // backward step below frame 0 wraps like a forward step past the end.
    const float target = std::floor(targetPosition);
    // Example with 10 frames: position 0.25 and step -0.5 give -0.25, so target is -1, fraction
    // 0.75 and wholeFrames -1. stepFrames wraps to frame 9 and the new position is 9.75.
    const float fraction = targetPosition - target;
    const int wholeFrames = static_cast<int>(target) - current;
    int frame = current;
    // A listener may also drop the last reference to the player.
    retain();
    const bool stillBound = m_speed >= 0.0f ? stepFrames(&frame, wholeFrames, 1, frameCount)
                                            : stepFrames(&frame, -wholeFrames, -1, frameCount);
    // After a rebind the position and layout belong to the new animation, so this step's results
    // are dropped.
    if (stillBound) {
        m_framePosition = static_cast<float>(frame) + fraction;
        renderFrame(std::min(static_cast<int>(m_framePosition), frameCount - 1));
    }
    // This may destroy the player, so no member may be touched after it.
    release();
}

// Moves one frame at a time so that user data on frames passed over within one update is still
// reported. Returns false only when a listener changed the binding; then the caller must not use
// the frame.
bool FAPlayer::stepFrames(int* frame, int count, int direction, int frameCount)
{
    for (int stepped = 0; stepped < count; ++stepped) {
        int next = *frame + direction;
        if (next < 0 || next >= frameCount) {
            ++m_loops;
            next = direction > 0 ? 0 : frameCount - 1;
            if (m_loopLimit != 0 && m_loops >= m_loopLimit) {
                // The wrap that reaches the limit is counted but not carried out. With 10 frames
                // and a limit of 1, stepping on from frame 9 leaves the player on 9, and frame 0
                // is not reported again.
                return true;
            }
        }
        if (!dispatchUserData(next)) {
            return false;
        }
        *frame = next;
    }
    return true;
}

void FAPlayer::jumpToFrame(int frameIndex)
{
    const FAData* data = animationData();
    if (data == nullptr || frameIndex < 0 || frameIndex >= data->frameCount()) {
        engineLog("frame animation player: refused to jump to frame %d of %d", frameIndex,
            data != nullptr ? data->frameCount() : 0);
        return;
    }
    // Takes effect at the next update. The fraction is dropped, the loop count stays, and the
    // frame's own user data is not reported.
    m_framePosition = static_cast<float>(frameIndex);
}

void FAPlayer::setSpeed(float speed)
{
    if (!std::isfinite(speed)) {
        engineLog("frame animation player: refused a speed that is not a number");
        return;
    }
    m_speed = speed;
}

void FAPlayer::setLoopLimit(int limit)
{
    // Smaller values are ignored; 0 means no limit and is what a new binding starts with.
    if (limit >= 1) {
        m_loopLimit = limit;
    }
}

// ---- user data ----

bool FAPlayer::dispatchUserData(int frameIndex)
{
    if (m_listener == nullptr || m_dataHandle == nullptr) {
        return true;
    }
    const uint32_t binding = m_bindings;
    // Keeps the bytes alive while the listener runs, since the reader and the part name point into
    // them.
    const std::shared_ptr<const FAData> data = m_dataHandle->data;
    const FAFrameEntry entry = data->frame(frameIndex);
    if (entry.userDataCount <= 0) {
        return true;
    }
    GxByteReader reader(data->bytes(), data->size());
    reader.seek(entry.userDataOffset);
    uint16_t partIndex = 0;
    // The listener is tested again for each record because a callback may remove it.
    for (int record = 0; record < entry.userDataCount && m_listener != nullptr; ++record) {
        if (!readUserDataRecord(reader, &m_userData, &partIndex)) {
            break;
        }
        // m_userData is filled anew for every record, so a listener must copy what it wants to
        // keep.
        m_listener->userDataReached(this, m_userData, frameIndex, data->partName(partIndex));
        // The remaining records belong to an animation that is no longer bound.
        if (m_bindings != binding) {
            return false;
        }
    }
    return true;
}

// ---- layout ----

void FAPlayer::renderFrame(int frameIndex)
{
    // Several updates can fall on one frame, for example at 60 updates and 30 frames per second;
    // the repeats cost nothing.
    if (m_layoutKnown && frameIndex == m_laidOutFrame) {
        return;
    }
    const FAData* data = animationData();
    if (data == nullptr || frameIndex < 0 || frameIndex >= data->frameCount()) {
        // Also forgets the layout, so the next valid frame is laid out in full.
        setPartsVisible(false);
        return;
    }
    if (!m_layoutKnown) {
        // Sprites in an unknown state: the layout starts from all of them hidden.
        setPartsVisible(false);
    }
    m_usedInBatch.assign(getChildrenCount(), 0);
    const FAFrameEntry entry = data->frame(frameIndex);
    GxByteReader reader(data->bytes(), data->size());
    reader.seek(entry.partRecordOffset);
    LayoutCursor cursor;
    FAPartRecord record;
    // Counts the records that are actually drawn. Skipped ones take no slot, so it can lag behind
    // index.
    size_t slot = 0;
    for (int index = 0; index < entry.partRecordCount; ++index) {
        // Taken before the read, so that offset and length together cover exactly this record's
        // bytes.
        const size_t offset = reader.position();
        if (!readPartRecord(reader, &record)) {
            break;
        }
        GxTexture2D* texture = m_imageList ? m_imageList->texture(data->partImageIndex(record.partIndex)) : nullptr;
        if (texture == nullptr) {
            continue;
        }
        GxSpriteBatchNode* batch = batchFor(texture, &cursor);
        FASprite* sprite = batch != nullptr ? partSpriteIn(batch, cursor.used, data->usesBlendProgram()) : nullptr;
        if (sprite == nullptr) {
            continue;
        }
        const size_t length = reader.position() - offset;
        if (!placedAlready(slot, sprite, offset, length)) {
            placePart(sprite, record);
            const PlacedRecord placed{sprite, offset, length};
            if (slot < m_placed.size()) {
                m_placed[slot] = placed;
            } else {
                m_placed.push_back(placed);
            }
        }
        if (!sprite->isVisible()) {
            sprite->setVisible(true);
        }
        ++slot;
        ++cursor.used;
        // batchFor may have added a batch since the last pass, and the table needs an entry for it
        // before the write below.
        m_usedInBatch.resize(getChildrenCount(), 0);
        m_usedInBatch[cursor.batch] = cursor.used;
        // The state holds node coordinates, with y up. A part drawn twice in a frame keeps the
        // last position, and a part not drawn keeps its older one.
        if (record.partIndex < m_partStates.size()) {
            FAPartState& state = *m_partStates[record.partIndex];
            state.x = sprite->getPositionX();
            state.y = sprite->getPositionY();
        }
    }
    // Drops the slots of a longer previous frame, whose sprites are about to be hidden and must be
    // placed afresh when they return.
    m_placed.resize(slot);
    hideUnused();
    m_layoutKnown = true;
    m_laidOutFrame = frameIndex;
}

// True when the slot's sprite already shows this record. Equal bytes are enough even at another
// offset, so a part that stands still over several frames is not placed again. The stored offsets
// are valid because binding and clearing empty m_placed.
bool FAPlayer::placedAlready(size_t slot, const FASprite* sprite, size_t offset, size_t length) const
{
    if (slot >= m_placed.size()) {
        return false;
    }
    const PlacedRecord& placed = m_placed[slot];
    const uint8_t* bytes = animationData()->bytes();
    return placed.sprite == sprite && placed.length == length &&
           (placed.offset == offset || std::memcmp(bytes + placed.offset, bytes + offset, length) == 0);
}

void FAPlayer::hideUnused()
{
    const GxArray* children = getChildren();
    if (children == nullptr) {
        return;
    }
    for (uint32_t index = 0; index < children->count(); ++index) {
        auto* batch = dynamic_cast<GxSpriteBatchNode*>(children->at(index));
        if (batch == nullptr) {
            continue;
        }
        const uint32_t used = index < m_usedInBatch.size() ? m_usedInBatch[index] : 0;
        if (used == 0 && batch->isVisible()) {
            batch->setVisible(false);
        }
        const GxArray* sprites = batch->getChildren();
        // Sprites are used from the front of a batch: with 5 sprites and 3 used, numbers 3 and 4
        // are hidden. They stay as children for later frames.
        for (uint32_t next = used; sprites != nullptr && next < sprites->count(); ++next) {
            auto* sprite = static_cast<GxNode*>(sprites->at(next));
            if (sprite->isVisible()) {
                sprite->setVisible(false);
            }
        }
    }
}

void FAPlayer::forgetLayout()
{
    m_layoutKnown = false;
    m_placed.clear();
}

GxSpriteBatchNode* FAPlayer::batchAt(uint32_t index) const
{
    return dynamic_cast<GxSpriteBatchNode*>(getChildren()->at(index));
}

// Finds or creates the batch for the next record and moves the cursor to it. Records with textures
// A, B, A need three batches, because the second A may not go back behind B. The next frame with
// the same order reuses all three.
GxSpriteBatchNode* FAPlayer::batchFor(GxTexture2D* texture, LayoutCursor* cursor)
{
    const uint32_t childCount = getChildrenCount();
    if (cursor->batch < childCount) {
        GxSpriteBatchNode* batch = batchAt(cursor->batch);
        if (batch == nullptr || batch->getTexture() != texture) {
            // Only forwards, so the batch nodes of a frame keep the order of its records.
            uint32_t next = cursor->batch + 1;
            while (next < childCount && (batchAt(next) == nullptr || batchAt(next)->getTexture() != texture)) {
                ++next;
            }
            cursor->batch = next;
            cursor->used = 0;
        }
    }
    if (cursor->batch >= childCount) {
        auto* batch = new GxSpriteBatchNode();
        if (batch->initWithTexture(texture, kBatchCapacity)) {
            addChildAtZ(batch, 0);
        }
        // The parent shows whether both the set-up and the adding worked. It is read before
        // release, which destroys a batch that nobody took.
        const bool added = batch->getParent() == this;
        batch->release();
        if (!added) {
            return nullptr;
        }
        // Relies on the new batch being the last child.
        cursor->batch = getChildrenCount() - 1;
        cursor->used = 0;
    }
    GxSpriteBatchNode* batch = batchAt(cursor->batch);
    // hideUnused may have hidden this batch in an earlier frame.
    batch->setVisible(true);
    return batch;
}

FASprite* FAPlayer::partSpriteIn(GxSpriteBatchNode* batch, uint32_t index, bool blendProgram)
{
    if (index < batch->getChildrenCount()) {
        auto* sprite = dynamic_cast<FASprite*>(batch->getChildren()->at(index));
        if (sprite != nullptr) {
            // Brings a reused sprite back to the batch's texture and the blend setting of the
            // current animation.
            sprite->setTexture(batch->getTexture());
            sprite->useBlendShader(blendProgram);
        }
        return sprite;
    }
    auto* sprite = new FASprite();
    // Starts with an empty rectangle; placePart gives it the real one.
    if (sprite->initWithTextureRectRotated(batch->getTexture(), kRectZero, false)) {
        sprite->useBlendShader(blendProgram);
        batch->addChildAtZ(sprite, 0);
    }
    const bool added = sprite->getParent() == batch;
    sprite->release();
    // The batch now owns the sprite, so the pointer is handed out without a reference.
    return added ? sprite : nullptr;
}

// Copies one record onto a sprite, converting from the file's coordinates to the node's. The
// vertical position and the corner offsets change sign along with the rotation: a position of (10,
// 20) becomes (10, -20).
void FAPlayer::placePart(FASprite* sprite, const FAPartRecord& record)
{
    sprite->setTextureRect(record.source);
    sprite->setOpacity(record.opacity);
    sprite->setAnchorPoint(GxPoint(anchorOf(record.origin.x, record.source.size.width),
        anchorOf(record.origin.y, record.source.size.height)));
    sprite->setFlipX((record.flags & kFAPartFlipX) != 0);
    sprite->setFlipY((record.flags & kFAPartFlipY) != 0);
    // The file turns counter-clockwise and measures y downwards; nodes turn clockwise with y up.
    sprite->setRotation(-record.rotation);
    sprite->setScaleX(record.scaleX);
    sprite->setScaleY(record.scaleY);
    sprite->setPosition(GxPoint(record.position.x, -record.position.y));
    FACornerOffsets corners;
    corners.mask = record.cornerMask;
    for (int corner = 0; corner < kFACornerCount; ++corner) {
        corners.offset[corner] =
            GxPoint(static_cast<float>(record.cornerDX[corner]), -static_cast<float>(record.cornerDY[corner]));
    }
    sprite->setCornerOffsets(corners);
    if (record.hasColor) {
        sprite->setBlendSelector(record.blendType);
        sprite->setColor(record.color);
    }
}

void FAPlayer::setPartsVisible(bool visible)
{
    forEachChild(this, [visible](GxObject* child) {
        auto* batch = dynamic_cast<GxSpriteBatchNode*>(child);
        if (batch == nullptr) {
            return;
        }
        batch->setVisible(visible);
        forEachChild(batch, [visible](GxObject* sprite) { static_cast<GxNode*>(sprite)->setVisible(visible); });
    });
    // Visibility no longer matches what the last layout left, so the next renderFrame must not
    // take its early return.
    forgetLayout();
}

const FAPartState* FAPlayer::partState(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_partStates.size()) {
        return nullptr;
    }
    return m_partStates[static_cast<size_t>(index)].get();
}

// ---- mirroring ----

void FAPlayer::setMirrorX(bool mirror)
{
    m_mirrorX = mirror;
    setScaleX(m_rememberedScaleX);
}

void FAPlayer::setMirrorY(bool mirror)
{
    m_mirrorY = mirror;
    setScaleY(m_rememberedScaleY);
}

// Remembers the scale as the caller gave it and puts the mirror sign only on the value passed to
// the base class. A scale of 2 while mirrored is applied as -2, and switching the mirror off
// restores 2.
void FAPlayer::setScaleX(float scale)
{
    m_rememberedScaleX = scale;
    GxSprite::setScaleX(m_mirrorX ? -scale : scale);
}

void FAPlayer::setScaleY(float scale)
{
    m_rememberedScaleY = scale;
    GxSprite::setScaleY(m_mirrorY ? -scale : scale);
}

}  // namespace gx::extension
