// A push-list item that stands for a register (kind KelVFT_Register): made
// when a movie's streams are prepared, never seen by scripts. Pushing it
// pushes the register's current content.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <cstdint>

class KelRegister final : public KelValueNoGC {
public:
    // A new item of count 0, queued for release.
    explicit KelRegister(int32_t registerNumber) : KelValueNoGC(KelVFT_Register), nVal(registerNumber) {}

    int32_t nVal;
};
