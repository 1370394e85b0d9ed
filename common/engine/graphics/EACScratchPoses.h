// The scratch poses every animation controller evaluates into: three node
// buffers (0 and 1 alternate for the outgoing tracks, 0 also serves the
// blend roles, 2 holds static-blend poses) and three buffers of 24 morph
// weights. Shared by all controllers, one at a time (application thread);
// they grow when a controller is set up, never while a pose is evaluated.
#pragma once

#include "common/engine/graphics/EACTrack.h"

#include <cstdint>

class EACScratchPoses {
public:
    static constexpr int32_t kBuffers = 3;
    static constexpr int32_t kStaticBlendBuffer = 2;
    // The console's buffers held 128 nodes each.
    static constexpr int32_t kInitialNodes = 128;

    // Room for skeletons of nodes nodes; false when it cannot be had, the
    // buffers staying as they were.
    static bool Reserve(int32_t nodes);
    static int32_t Capacity();
    // Buffer b as a pose; its morph use is cleared.
    static EACAttributeStates Buffer(int32_t b);
    // Frees the buffers (tests, with no controller alive).
    static void ResetForTest();
};
