// FloatConstants: the object-data kind of named 32-bit tuning floats, which
// the simulator's constants clients load by namespace and id and then read
// by readable key with a default. Every table is made as the quick-data form.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"

#include <cstdint>

class FloatConstants : public IObjectDataResource {
public:
    ~FloatConstants() override = default;

    // The value stored under name (exact, byte for byte), else the default;
    // the third argument has no effect.
    virtual float Get(const char* name, float defaultValue, bool) const = 0;
    // Whether name is found by a binary search of the items.
    virtual bool Has(const char* name) const = 0;

    // A new FloatConstantsQuickData, count 0.
    static FloatConstants* CreateInstance();
};
