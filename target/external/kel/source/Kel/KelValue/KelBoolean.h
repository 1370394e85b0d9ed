// The script's boolean value (kind KelVFT_Boolean), recycled through its class's free list.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelRecycledScalar.h"

class KelBoolean final : public KelRecycledScalar<KelBoolean, bool, KelVFT_Boolean> {
public:
    bool GetBool() const { return Value(); }

private:
    friend class KelRecycledScalar<KelBoolean, bool, KelVFT_Boolean>;
    KelBoolean() = default;
};
