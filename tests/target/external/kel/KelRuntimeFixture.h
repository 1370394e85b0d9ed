// A movie runtime's value layer started and stopped around each test (see
// KelTestRuntime.h); the tear-down checks that every pool item and every
// host block came back.
#pragma once

#include "tests/target/external/kel/KelTestRuntime.h"

#include <gtest/gtest.h>

class KelRuntimeTest : public testing::Test {
protected:
    void SetUp() override { KelTestStartUp(KelInitParmsT(), false); }

    void TearDown() override
    {
        EXPECT_EQ(KelTestShutDown(), 0u) << "pool items left out after shut-down";
        EXPECT_EQ(FakeKelHost::sBlocks, 0) << "host blocks left after shut-down";
    }

    // Starts again with other parameters or another host.
    static void Restart(const KelInitParmsT& parms, bool hostFreesSized = false, bool fromHostAllocator = false)
    {
        EXPECT_EQ(KelTestShutDown(), 0u);
        EXPECT_EQ(FakeKelHost::sBlocks, 0);
        KelTestStartUp(parms, hostFreesSized, fromHostAllocator);
    }
};
