// ENgcDL: the console's command list, the list the console's graphics
// manager hands its render contexts. It is the engine's list with its own
// identity; deleting it returns the object to the engine's list pool.
#pragma once

#include "common/engine/graphics/EDL.h"

class ENgcDL : public EDL {
public:
    // The console's lists take their memory in 1,024-byte segments.
    static constexpr int32_t kSegmentSize = 1024;

    ENgcDL() : EDL(kSegmentSize) {}
    ~ENgcDL() override = default;
};
