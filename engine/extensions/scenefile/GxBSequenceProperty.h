// GxBSequenceProperty is the timeline of one animated property of one node in one sequence: the
// property's name, its scene-file property kind and its keyframes in time order. The callback and
// sound channels of a sequence use the same record with keyframes whose values are texts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {
class GxArray;
}  // namespace gx

namespace gx::extension {

class GxBSequenceProperty : public GxObject {
public:
    // Creation: the constructor ends with init.
    GxBSequenceProperty();
    ~GxBSequenceProperty() override;
    static GxBSequenceProperty* create();
    // Makes the empty keyframe array; true.
    virtual bool init();

    // Properties
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // The property kind code the file gave the property.
    int32_t kind() const { return m_kind; }
    void setKind(int32_t kind) { m_kind = kind; }
    // GxBKeyframe objects in time order; the reader appends to it.
    GxArray* keyframes() const { return m_keyframes; }

private:
    std::string m_name;
    int32_t m_kind = 0;
    GxArray* m_keyframes = nullptr;
};

}  // namespace gx::extension
