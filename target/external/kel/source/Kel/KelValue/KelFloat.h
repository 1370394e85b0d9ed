// The script's float value (kind KelVFT_Float), recycled through its class's free list.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelRecycledScalar.h"

class KelFloat final : public KelRecycledScalar<KelFloat, float, KelVFT_Float> {
public:
    float GetFloat() const { return Value(); }

private:
    friend class KelRecycledScalar<KelFloat, float, KelVFT_Float>;
    KelFloat() = default;
};
