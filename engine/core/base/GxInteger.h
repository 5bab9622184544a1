// GxInteger boxes a signed 32-bit integer so that it can live in the engine's containers; the
// dictionary hands out its integer keys this way. The value is fixed at construction.
#pragma once

#include <cstdint>

#include "engine/core/base/GxBoxedValue.h"

namespace gx {

class GxInteger : public GxBoxedValue<GxInteger, int32_t> {
public:
    using GxBoxedValue::GxBoxedValue;

    void acceptDataVisitor(GxDataVisitor& visitor) const override;
};

}  // namespace gx
