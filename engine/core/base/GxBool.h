// GxBool boxes a true/false value so that it can live in the engine's containers and settings;
// its value is fixed at construction.
#pragma once

#include <cstdint>

#include "engine/core/base/GxBoxedValue.h"

namespace gx {

class GxBool : public GxBoxedValue<GxBool, bool> {
public:
    using GxBoxedValue::GxBoxedValue;

    void acceptDataVisitor(GxDataVisitor& visitor) const override;
};

}  // namespace gx
