// The call record: one line per call, values only, bounded.
#include "platform/gx/GX.h"
#include "platform/gx/GXRecord.h"

#include <gtest/gtest.h>

namespace {

// Calls made before, during and after recording show that only the four between start and stop are
// kept, in call order.
TEST(GXRecord, EachCallIsOneLineOfItsValues)
{
    GXResetForHost();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);  // before recording: not kept
    GXRecordStartForHost();
    GXSetZMode(GX_TRUE, GX_GEQUAL, GX_FALSE);
    GXSetViewport(0.0f, 0.5f, 640.0f, 528.0f, 0.0f, 1.0f);
    GXSetScissorBoxOffset(-2, 4);
    static const float positions[3] = {};
    GXSetArray(GX_VA_POS, positions, 12);
    GXRecordStopForHost();
    GXDrawDone();
    // The array's address is left out, since it could differ between runs; only attribute 9 and
    // stride 12 are printed.
    EXPECT_EQ(GXFormatRecordsForHost(),
              "GXSetZMode(1, 6, 0)\n"
              "GXSetViewport(0, 0.5, 640, 528, 0, 1)\n"
              "GXSetScissorBoxOffset(-2, 4)\n"
              "GXSetArray(9, 12)\n");
    // Stopping leaves the record readable; reset must empty it.
    GXResetForHost();
    EXPECT_EQ(GXRecordCountForHost(), 0u);
}

}  // namespace
