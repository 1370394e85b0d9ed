// A push-list item that stands for an entry of the current dictionary (kind
// KelVFT_Lookup): made when a movie's streams are prepared, never seen by
// scripts. Pushing it pushes dictionary entry nLookup.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <cstdint>

class KelLookup final : public KelValueNoGC {
public:
    // A new item of count 0, queued for release.
    explicit KelLookup(int32_t index) : KelValueNoGC(KelVFT_Lookup), nLookup(index) {}

    int32_t nLookup;
};
