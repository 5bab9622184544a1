// The shared shape of the boxed numbers GxBool, GxInteger and GxDouble: one value, fixed at
// construction and read by the containers' users, in a reference-counted object. Each boxed class
// adds only its own visitor entry. They keep GxObject's copy (none) and identity equality.
#pragma once

#include <utility>

#include "engine/core/base/GxObject.h"

namespace gx {

template <class Boxed, class Value>
class GxBoxedValue : public GxObject {
public:
    explicit GxBoxedValue(Value value)
        : m_value(value)
    {
    }

    // A new boxed value handed to the autorelease pool.
    static Boxed* create(Value value)
    {
        auto* boxed = new Boxed(value);
        boxed->autorelease();
        return boxed;
    }

    Value getValue() const { return m_value; }

private:
    const Value m_value;
};

}  // namespace gx
