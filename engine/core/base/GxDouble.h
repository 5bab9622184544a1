// GxDouble boxes a 64-bit float. Nothing in the engine creates one today, but the configuration
// accepts it as a number setting and the container printer renders it.
#pragma once

#include <cstdint>

#include "engine/core/base/GxBoxedValue.h"

namespace gx {

class GxDouble : public GxBoxedValue<GxDouble, double> {
public:
    using GxBoxedValue::GxBoxedValue;

    void acceptDataVisitor(GxDataVisitor& visitor) const override;
};

}  // namespace gx
