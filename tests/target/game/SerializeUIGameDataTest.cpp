// The interface's save sections through a save image's registry: nothing is
// saved, a load keeps at most 1,024 bytes of each of the four sections, and
// other sections or a load before the buffers exist are not kept.
#include "target/game/ui/core/SerializeUIGameData.h"

#include "target/game/simulator/core/NghResFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends save records through a save image's registry and checks what the interface data keeps of
// them. Registration comes first, then the load buffers; a section that arrives before the buffers
// is dropped. The state is static, so it is reset on both sides of each test.
class SerializeUIGameDataTest : public testing::Test {
protected:
    void SetUp() override { SerializeUIGameData::ResetForTest(); }
    void TearDown() override { SerializeUIGameData::ResetForTest(); }

    bool LoadSection(SectionID section, std::vector<uint8_t>& bytes)
    {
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
    LoadSection(UIxxSection1ID, early);
    EXPECT_EQ(SerializeUIGameData::GetLoadSize(0), 0u) << "no buffers yet";

    SerializeUIGameData::AllocateLoadBuffers();
    EXPECT_TRUE(SerializeUIGameData::m_bInitialized);
    std::vector<uint8_t> big(2000);
    // The pattern wraps at 256, so byte 1023 holds 255. Being nonzero, it proves that the last
    // kept byte was copied and, later, that it was cleared.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);
    std::vector<uint8_t> small{1, 2, 3};
    ASSERT_TRUE(LoadSection(UIxxSection1ID + 3, big));
    ASSERT_TRUE(LoadSection(UIxxSection1ID, small));
    // One past the four sections: the load reports success, yet no buffer exists for index 4.
    ASSERT_TRUE(LoadSection(UIxxSection1ID + 4, small));
    EXPECT_EQ(SerializeUIGameData::GetLoadSize(3), 1024u);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(3)[1023], uint8_t(1023));
    EXPECT_EQ(SerializeUIGameData::GetLoadSize(0), 3u);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0)[2], 3);
    EXPECT_EQ(SerializeUIGameData::GetLoadSize(1) + SerializeUIGameData::GetLoadSize(2), 0u);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(4), nullptr);

    // Starts with a size and a pointer so that the save has to overwrite both.
    SaveRecord saved{99, big.data()};
    ASSERT_TRUE(m_file.SectionSaveViaRegistry(UIxxRegistryID, UIxxSection1ID, saved));
    EXPECT_EQ(saved.size, 0u);
    EXPECT_EQ(saved.ptr, nullptr);

    // Empties sizes and contents but leaves the buffers allocated, as the read of byte 1023 needs.
    SerializeUIGameData::SetupDefaultUIData();
    EXPECT_EQ(SerializeUIGameData::GetLoadSize(3), 0u);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(3)[1023], 0);
}

}  // namespace
