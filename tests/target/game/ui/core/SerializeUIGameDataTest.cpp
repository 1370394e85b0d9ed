// The interface's save sections: a load keeps at most 1,024 bytes of each of
// the four sections, other sections and a load before the buffers exist are
// not kept, a save leaves its record as prepared, and a save image read
// from the console's storage hands each of the four sections over.
#include "target/game/ui/core/SerializeUIGameData.h"

#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tests/target/game/simulator/core/SaveImageWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SerializeUIGameDataTest : public testing::Test {
protected:
    // The buffers are static and outlive a test, so they are cleared on both sides of it.
    void SetUp() override { SerializeUIGameData::ResetForTest(); }
    void TearDown() override { SerializeUIGameData::ResetForTest(); }

    bool LoadSection(SectionID section, std::vector<uint8_t>& bytes)
    {
        // The record only points at the caller's bytes, which therefore have to outlive the call.
        SaveRecord record{uint32_t(bytes.size()), bytes.data()};
        return m_file.SectionLoadViaRegistry(UIxxRegistryID, section, record);
    }

    NghResFile m_file;
};

TEST_F(SerializeUIGameDataTest, ALoadKeepsAtMost1024BytesOfEachOfTheFourSections)
{
    ASSERT_TRUE(SerializeUIGameData::Register(m_file));
    EXPECT_FALSE(SerializeUIGameData::Register(m_file)) << "one entry per registry";
    std::vector<uint8_t> early(8, 0x11);
    // The result is left unchecked on purpose; what matters is that the load makes no buffer.
    LoadSection(UIxxSection1ID, early);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0), nullptr) << "no buffers yet";

    SerializeUIGameData::AllocateLoadBuffers();
    std::vector<uint8_t> big(3000);
    // The values run from 1 to 251 and are never 0, so a zero in a buffer means that nothing was
    // written there. The first byte past the limit, at 1024, is 21.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i % 251 + 1);
    std::vector<uint8_t> small{1, 2, 3};
    ASSERT_TRUE(LoadSection(UIxxSection1ID + 1, big));
    ASSERT_TRUE(LoadSection(UIxxSection1ID, small));
    // The fifth section is accepted by the registry but has no buffer, so its bytes are dropped.
    ASSERT_TRUE(LoadSection(UIxxSection1ID + 4, small));
    const uint8_t* const slot1 = SerializeUIGameData::GetLoadBuffer(1);
    EXPECT_EQ(std::vector<uint8_t>(slot1, slot1 + 1024), std::vector<uint8_t>(big.begin(), big.begin() + 1024));
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0)[2], 3);
    // The byte after a three-byte load is still 0: the rest of the buffer is left as it was
    // allocated.
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0)[3], 0);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(2)[0], 0) << "\"Uix3\" got nothing";
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(4), nullptr);

    // The other registry's sections never reach the interface's buffers.
    SaveRecord other{uint32_t(big.size()), big.data()};
    // Copied by mistake into the first buffer, these bytes would put a 4 at index 3, where the
    // check below expects 0.
    SerializeUIGameData::Load(UIDBSection1ID, other);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0)[3], 0);
}

TEST_F(SerializeUIGameDataTest, ASaveLeavesTheRecordAsPreparedAndTheDefaultsChangeNothing)
{
    ASSERT_TRUE(SerializeUIGameData::Register(m_file));
    SerializeUIGameData::AllocateLoadBuffers();
    std::vector<uint8_t> bytes(16, 0x5A);
    ASSERT_TRUE(LoadSection(UIxxSection1ID + 3, bytes));

    // The size of 99 does not match the 16 bytes, so a save that filled in a size of its own would
    // be noticed.
    SaveRecord saved{99, bytes.data()};
    ASSERT_TRUE(m_file.SectionSaveViaRegistry(UIxxRegistryID, UIxxSection1ID, saved));
    EXPECT_EQ(saved.size, 99u);
    EXPECT_EQ(saved.ptr, bytes.data());
    ASSERT_TRUE(m_file.SaveCompleteViaRegistry(UIxxRegistryID, UIxxSection1ID, saved));

    SerializeUIGameData::SetupDefaultUIData();
    // Index 15 is the last of the bytes loaded above, so the defaults have not cleared or
    // shortened them.
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(3)[15], 0x5A);
}

TEST_F(SerializeUIGameDataTest, AllocatingAgainGivesFourFreshEmptyBuffers)
{
    SerializeUIGameData::AllocateLoadBuffers();
    std::vector<uint8_t> bytes(4, 0x77);
    SaveRecord record{4, bytes.data()};
    for (uint32_t i = 0; i < 4; ++i) SerializeUIGameData::Load(UIxxSection1ID + i, record);
    // Every buffer starts with 0x77 at this point, so a first byte of 0 afterwards shows that the
    // old contents are gone.
    SerializeUIGameData::AllocateLoadBuffers();
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_NE(SerializeUIGameData::GetLoadBuffer(i), nullptr);
        EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(i)[0], 0) << i;
    }
}

TEST_F(SerializeUIGameDataTest, ASaveImageReadBackHandsOverItsFourSections)
{
    // The game's layouts give no section to a registry: this one gives the
    // last four houses' places to the interface, so the image keeps its
    // size and its count of sub-sections.
    using namespace save_image_world;
    const NghLayout& game = NghLayoutV11();
    std::vector<NghSection> rows;
    for (uint32_t i = 0; i < game.GetSectionCnt(); ++i) rows.push_back(game.GetSection(i));
    NghSection& houses = rows[NghLayout::kHouseSection];
    // Four houses fewer here and four sub-sections of the same size in the added row leave the
    // total unchanged.
    houses.m_subSectionCnt -= 4;
    rows.push_back({4, houses.m_subSectionSize, 0, 0, UIxxRegistryID, UIxxSection1ID});
    rows.push_back({0, 0, 0, 0, RegistryNullId, SectionNullId});
    const NghLayout layout(11, rows.data(), houses.m_subSectionCnt, game.GetNumThumbnails(),
                           game.GetNumModifiableFamilies(), game.GetNumVoksPerFamily());

    SaveImageWorld world;
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildSaveImage(SampleInput(), image).Ok());
    // Offsets taken from the changed layout fit this image only if both agree on the size.
    ASSERT_EQ(image.size(), layout.GetTotalSize());
    // The interface's row was added at the end, so this index finds it only as long as the houses
    // are the game's last section.
    const uint32_t first = layout.GetSectionOffset(NghLayout::kHouseSection + 1);
    // Each section gets its own value, 0xA0 to 0xA3, so sections handed over in the wrong order
    // would show.
    for (uint32_t i = 0; i < 4; ++i) {
        const auto at = image.begin() + std::ptrdiff_t(first + i * houses.m_subSectionSize);
        std::fill(at, at + houses.m_subSectionSize, uint8_t(0xA0 + i));
    }
    world.Nand().Write("SaveGame", image);

    NghResFile file;
    file.SetLayout(&layout);
    ASSERT_TRUE(SerializeUIGameData::Register(file));
    // The buffers have to exist before the image is read, since a section that arrives earlier is
    // not kept.
    SerializeUIGameData::AllocateLoadBuffers();
    ASSERT_EQ(file.GetMemoryCardCache()->LoadCacheFromMemoryCard(kSavePort, file), EMC_SUCCESS);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint8_t* const slot = SerializeUIGameData::GetLoadBuffer(i);
        EXPECT_EQ(std::vector<uint8_t>(slot, slot + 1024), std::vector<uint8_t>(1024, uint8_t(0xA0 + i)))
            << "Uix" << i + 1;
    }
}

}  // namespace
