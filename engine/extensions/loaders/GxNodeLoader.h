// GxNodeLoader: makes the node of one node record of a scene file and reads the record's property
// block. It is the base of every class loader: a class loader overrides createNode to make its own
// node class and overrides the appliers of the properties that belong to that class, handing every
// name it does not know on to the base. The base takes the properties every node has ("position",
// "anchorPoint", "contentSize", "scale", "rotation", "rotationX", "rotationY", "skew", "tag",
// "visible", "ignoreAnchorPointForPosition") and keeps float, integer, bool and string properties
// no applier takes as custom properties for the game's screens. One loader, kept by the loader
// library, serves every node of its class for the life of the process.
//
// Each property kind has a reader, which decodes the value from the scene-file reader (with the
// effects every loader shares, such as setting a position at once or remembering the value an
// animated property had when loaded), and an applier, which gives the value to the node. A
// property whose platform byte is 2 or more is read but not applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"
#include "engine/core/math/gxColor.h"
#include "engine/extensions/widgets/GxControlEvent.h"
#include "engine/render/layers/GxMenuItem.h"

namespace gx {
class GxAnimation;
class GxDictionary;
class GxNode;
class GxSpriteFrame;
class GxTexture2D;
}  // namespace gx

namespace gx::extension {

class GxBReader;

// The kind code of a property in a property block and of an animated property.
enum GxBPropertyKind : int {
    kGxBPropertyKindPosition = 0,
    kGxBPropertyKindSize = 1,
    kGxBPropertyKindPoint = 2,
    kGxBPropertyKindPointAlt = 3,
    kGxBPropertyKindScale = 4,
    kGxBPropertyKindDegrees = 5,
    kGxBPropertyKindInteger = 6,
    kGxBPropertyKindFloat = 7,
    kGxBPropertyKindFloatVariance = 8,
    kGxBPropertyKindBool = 9,
    kGxBPropertyKindSpriteFrame = 10,
    kGxBPropertyKindTexture = 11,
    kGxBPropertyKindByte = 12,
    kGxBPropertyKindColor3 = 13,
    kGxBPropertyKindColor4Variance = 14,
    kGxBPropertyKindFlip = 15,
    kGxBPropertyKindBlendFunc = 16,
    kGxBPropertyKindFontFile = 17,
    kGxBPropertyKindText = 18,
    kGxBPropertyKindFontName = 19,
    kGxBPropertyKindIntegerChoice = 20,
    kGxBPropertyKindCallback = 21,
    kGxBPropertyKindAnimation = 22,
    kGxBPropertyKindSceneFile = 23,
    kGxBPropertyKindString = 24,
    kGxBPropertyKindControlCallback = 25,
    kGxBPropertyKindScaledFloat = 26,
    kGxBPropertyKindFloatPair = 27,
};

// Codes from here up are not kinds.
constexpr int kGxBPropertyKindCount = 28;

// Position types: how a position is measured in its container.
enum GxBPositionType : int {
    kGxBPositionAbsolute = 0,
    kGxBPositionFromTopLeft = 1,
    kGxBPositionFromTopRight = 2,
    kGxBPositionFromBottomRight = 3,
    kGxBPositionPercent = 4,
    kGxBPositionScaled = 5,
};

// Size types: how a size is measured against its container.
enum GxBSizeType : int {
    kGxBSizeAbsolute = 0,
    kGxBSizePercent = 1,
    kGxBSizeContainerMinus = 2,
    kGxBSizePercentWidth = 3,
    kGxBSizePercentHeight = 4,
    kGxBSizeScaled = 5,
};

// The one scale type that changes a value: times the resolution scale.
constexpr int kGxBScaleTypeScaled = 1;

// Two floats read together: (x, y) of Scale and FloatPair, (value, variance) of FloatVariance.
struct GxBFloatPair {
    float first = 0.0f;
    float second = 0.0f;
};

// A colour and its variance (Color4Variance).
struct GxBColor4Variance {
    gxColor4F color;
    gxColor4F variance;
};

// The two flags of a Flip property.
struct GxBFlip {
    bool x = false;
    bool y = false;
};

// A menu-item handler bound to its target (not retained).
struct GxBCallbackRecord {
    GxMenuItemSelector handler = nullptr;
    GxObject* target = nullptr;
};

// A control handler bound to its target (not retained) and the control events it handles.
struct GxBControlCallbackRecord {
    GxControlSelector handler = nullptr;
    GxObject* target = nullptr;
    int controlEvents = 0;
};

class GxNodeLoader : public GxObject {
public:
    // Creation
    GxNodeLoader();
    ~GxNodeLoader() override;
    static GxNodeLoader* create();

    // Behaviour, called by the scene-file reader
    // The node of a record: createNode.
    virtual GxNode* loadNode(GxNode* parent, GxBReader* reader);
    // Reads the property block of the node's record and applies its properties. A damaged block
    // leaves the reader failed (it has logged why).
    virtual void readProperties(GxNode* node, GxNode* parent, GxBReader* reader);
    // Name -> GxBValue of every custom property this loader has met; never emptied.
    virtual GxDictionary* customProperties();
    // A plain autoreleased node; class loaders make their own class.
    virtual GxNode* createNode(GxNode* parent, GxBReader* reader);

    // Readers: each decodes one value from the reader.
    virtual GxPoint readPosition(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual GxPoint readPoint(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxPoint readPointAlt(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxSize readSize(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxBFloatPair readScale(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual float readFloat(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual float readDegrees(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual float readScaledFloat(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual int readInteger(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual int readIntegerChoice(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxBFloatPair readFloatVariance(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual bool readBool(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual GxSpriteFrame* readSpriteFrame(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual GxAnimation* readAnimation(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxTexture2D* readTexture(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual uint8_t readByte(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual gxColor3B readColor3(GxNode* node, GxNode* parent, GxBReader* reader, const char* name);
    virtual GxBColor4Variance readColor4Variance(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxBFlip readFlip(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual gxBlendFunc readBlendFunc(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual std::string readFontFile(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual std::string readString(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual std::string readText(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual std::string readFontName(GxNode* node, GxNode* parent, GxBReader* reader);
    // No record when the handler name does not resolve.
    virtual std::optional<GxBCallbackRecord> readCallback(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual std::optional<GxBControlCallbackRecord> readControlCallback(GxNode* node, GxNode* parent,
        GxBReader* reader);
    // The root of the nested file (autoreleased), or null.
    virtual GxNode* readSceneFile(GxNode* node, GxNode* parent, GxBReader* reader);
    virtual GxBFloatPair readFloatPair(GxNode* node, GxNode* parent, GxBReader* reader);

    // Appliers: each gives one value to the node; a name it does not take is reported.
    virtual void applyPosition(GxNode* node, GxNode* parent, const char* name, const GxPoint& position,
        GxBReader* reader);
    virtual void applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point, GxBReader* reader);
    virtual void applyPointAlt(GxNode* node, GxNode* parent, const char* name, const GxPoint& point,
        GxBReader* reader);
    virtual void applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size, GxBReader* reader);
    virtual void applyScale(GxNode* node, GxNode* parent, const char* name, const GxBFloatPair& scale,
        GxBReader* reader);
    virtual void applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader);
    virtual void applyDegrees(GxNode* node, GxNode* parent, const char* name, float degrees, GxBReader* reader);
    virtual void applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader);
    virtual void applyInteger(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader);
    virtual void applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader);
    virtual void applyFloatVariance(GxNode* node, GxNode* parent, const char* name, const GxBFloatPair& value,
        GxBReader* reader);
    virtual void applyFloatPair(GxNode* node, GxNode* parent, const char* name, const GxBFloatPair& value,
        GxBReader* reader);
    virtual void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader);
    virtual void applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
        GxBReader* reader);
    virtual void applyAnimation(GxNode* node, GxNode* parent, const char* name, GxAnimation* animation,
        GxBReader* reader);
    virtual void applyTexture(GxNode* node, GxNode* parent, const char* name, GxTexture2D* texture,
        GxBReader* reader);
    virtual void applyByte(GxNode* node, GxNode* parent, const char* name, uint8_t value, GxBReader* reader);
    virtual void applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
        GxBReader* reader);
    virtual void applyColor4Variance(GxNode* node, GxNode* parent, const char* name, const GxBColor4Variance& value,
        GxBReader* reader);
    virtual void applyFlip(GxNode* node, GxNode* parent, const char* name, const GxBFlip& flip, GxBReader* reader);
    virtual void applyBlendFunc(GxNode* node, GxNode* parent, const char* name, const gxBlendFunc& blendFunc,
        GxBReader* reader);
    virtual void applyFontFile(GxNode* node, GxNode* parent, const char* name, const std::string& fontFile,
        GxBReader* reader);
    virtual void applyString(GxNode* node, GxNode* parent, const char* name, const std::string& text,
        GxBReader* reader);
    virtual void applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text, GxBReader* reader);
    virtual void applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
        GxBReader* reader);
    // Called also without a record (an unresolved handler).
    virtual void applyCallback(GxNode* node, GxNode* parent, const char* name, const GxBCallbackRecord* record,
        GxBReader* reader);
    // Called only with a record.
    virtual void applyControlCallback(GxNode* node, GxNode* parent, const char* name,
        const GxBControlCallbackRecord& record, GxBReader* reader);
    virtual void applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
        GxBReader* reader);

protected:
    // The one report of a name no applier in the chain takes.
    static void reportUnexpectedProperty(const char* name);
    // The content size of the parent, or the document size for a node without one.
    static GxSize containerSize(GxNode* parent, GxBReader* reader);

private:
    // Reads one property (kind, name and platform already read) and applies it when `apply`.
    // False when the kind is not one.
    bool readProperty(int kind, const std::string& name, bool apply, GxNode* node, GxNode* parent,
        GxBReader* reader);
    // Keeps a value no applier takes under its name.
    void putCustomProperty(const char* name, GxObject* value);
    // The object a handler of the target type is asked of; null without a target or name, and in
    // a script-style document, where the handler is recorded by name instead.
    static GxObject* handlerTarget(GxNode* node, GxBReader* reader, const std::string& handlerName, int targetType);
    // When some sequence animates the property, the value is remembered as its loaded value.
    static void rememberIfAnimated(GxObject* value, GxNode* node, const char* name, GxBReader* reader);

    GxDictionary* m_customProperties = nullptr;
};

}  // namespace gx::extension
