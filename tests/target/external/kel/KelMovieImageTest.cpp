// Holds on a movie image: the loader's from registration and one per
// holder; the last to go runs the loader's free function once, while the
// image is still entered, and then the image leaves the registry.
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

namespace {

// The free function gets this probe as its context and leaves in it what it saw, so the test can
// check the registry's state from inside the last release. The test registers a 64-byte buffer,
// adds a second hold, gives both back and compares the count and the number of frees after each
// step. Calls with a wrong address, an overlapping range or no item table are mixed in and must
// change nothing.
struct FreeProbe {
    const uint8_t* bytes = nullptr;
    KelItemTable* items = nullptr;
    int frees = 0;
    bool enteredWhileFreed = false;
    bool holdRefusedWhileFreed = false;
};

void FreeWithProbe(void* context)
{
    FreeProbe& probe = *static_cast<FreeProbe*>(context);
    ++probe.frees;
    KelMovieImage image;
    probe.enteredWhileFreed = KelFindMovieImage(probe.bytes, &image) && image.pItems == probe.items;
    probe.holdRefusedWhileFreed = !KelHoldMovieImage(probe.bytes);
    delete probe.items;
    probe.items = nullptr;
}

using KelMovieImageTest = KelRuntimeTest;

TEST_F(KelMovieImageTest, TheLastHoldFreesTheImageOnce)
{
    alignas(32) uint8_t bytes[64] = {};
    FreeProbe probe{bytes, new KelItemTable};
    EXPECT_FALSE(KelRegisterMovieImage(bytes, sizeof bytes, nullptr)) << "no item table";
    ASSERT_TRUE(KelRegisterMovieImage(bytes, sizeof bytes, probe.items, FreeWithProbe, &probe));
    EXPECT_FALSE(KelRegisterMovieImage(bytes + 8, 8, probe.items)) << "overlaps";
    EXPECT_EQ(KelMovieImageHolds(bytes), 1u);

    EXPECT_FALSE(KelHoldMovieImage(bytes + 1)) << "only from its start";
    EXPECT_TRUE(KelHoldMovieImage(bytes));
    EXPECT_EQ(KelMovieImageHolds(bytes), 2u);

    KelReleaseMovieImage(bytes);
    // An address inside the image releases nothing: the count goes from 2 to 1 for the call
    // before, and stays there.
    KelReleaseMovieImage(bytes + 1);
    EXPECT_EQ(probe.frees, 0);
    EXPECT_EQ(KelMovieImageHolds(bytes), 1u);
    KelMovieImage image;
    // Finding accepts an address inside the image, here offset 10, although holding and releasing
    // need its start.
    EXPECT_TRUE(KelFindMovieImage(bytes + 10, &image));

    KelReleaseMovieImage(bytes);
    EXPECT_EQ(probe.frees, 1);
    EXPECT_TRUE(probe.enteredWhileFreed);
    EXPECT_TRUE(probe.holdRefusedWhileFreed);
    EXPECT_FALSE(KelFindMovieImage(bytes, &image));
    EXPECT_EQ(KelMovieImageHolds(bytes), 0u);
    KelReleaseMovieImage(bytes);
    EXPECT_EQ(probe.frees, 1);
}

}  // namespace
