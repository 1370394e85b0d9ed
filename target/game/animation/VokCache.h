// VokCache: the built person models the neighbourhood keeps by GUID, so a
// person's drawable need not build its appearance again. Until the person
// drawables land this is its least stand-in: the neighbourhood makes it and
// destroys it with itself, and it caches nothing, as no models are built
// headless.
#pragma once

#include <cstdint>

class VokCache {
public:
    VokCache() = default;
    VokCache(const VokCache&) = delete;
    VokCache& operator=(const VokCache&) = delete;

    void ForceFillVokCache() {}
    void ClearVokCache() {}
    void ClearOneVokFromCache(uint32_t) {}
    int32_t CountCachedVoks() const { return 0; }
};
