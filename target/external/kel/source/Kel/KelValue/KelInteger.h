// The script's integer value (kind KelVFT_Integer), recycled through its class's free list.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelRecycledScalar.h"

#include <cstdint>

class KelInteger final : public KelRecycledScalar<KelInteger, int32_t, KelVFT_Integer> {
public:
    int32_t GetInt() const { return Value(); }

private:
    friend class KelRecycledScalar<KelInteger, int32_t, KelVFT_Integer>;
    KelInteger() = default;
};
