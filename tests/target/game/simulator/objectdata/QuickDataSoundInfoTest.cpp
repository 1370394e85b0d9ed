// Sound information: the event of a sound id, a missing id, and the name it
// keeps.
#include "target/game/simulator/objectdata/QuickDataSoundInfo.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

class SoundInfoTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        // Pairs of sound id and event. Id 2 is there so that a lookup which ignores the id would
        // answer 0xABCD instead of 77.
        image.files[0].sounds = {{2, 0xABCD}, {8, 77}};
        Load(image);
        // The holder takes a reference, so the count is 1 when each test starts.
        m_info = new QuickDataSoundInfo;
    }

    ConsoleAutoRefCount<QuickDataSoundInfo> m_info;
};

// A failed load still stores the id it was asked for and sets the event to 0. Only the return
// value tells a caller that the sound is missing; GetDataID does not.
TEST_F(SoundInfoTest, LoadsTheEventOfASoundId)
{
    ASSERT_TRUE(m_info->LoadFromDataID(ObjectDataID(0, 8)));
    EXPECT_EQ(m_info->GetSoundEventID(), 77u);
    EXPECT_EQ(m_info->GetDataID(), ObjectDataID(0, 8));
    EXPECT_FALSE(m_info->LoadFromDataID(ObjectDataID(0, 3)));
    EXPECT_EQ(m_info->GetSoundEventID(), 0u);
    EXPECT_EQ(m_info->GetDataID(), ObjectDataID(0, 3));
}

TEST_F(SoundInfoTest, LoadingClearsTheName)
{
    StackString<64> name("step");
    EXPECT_TRUE(m_info->SetResourceName(name));
    StackString<64> out;
    EXPECT_TRUE(m_info->GetResourceName(out));
    EXPECT_STREQ(out.c_str(), "step");
    EXPECT_FALSE(m_info->LoadFromDataID(ObjectDataID(3, 8))) << "no such namespace";
    // out still holds "step" from before, so the empty result shows that the name was cleared
    // although the load failed.
    m_info->GetResourceName(out);
    EXPECT_STREQ(out.c_str(), "");
}

// Pointers are compared after a cast to the interface, since with several bases an interface need
// not start where the object does. The two successful queries raise the count from 1 to 3 and the
// two refused ones add nothing, so the releases answer 2 and 1 and leave the holder's own
// reference.
TEST_F(SoundInfoTest, QueriesAddAReferenceForTheirInterfaces)
{
    void* p = nullptr;
    EXPECT_TRUE(m_info->QueryInterface(IID_IConsoleUnknown, &p));
    EXPECT_EQ(p, static_cast<IConsoleUnknown*>(static_cast<QuickDataSoundInfo*>(m_info)));
    EXPECT_TRUE(m_info->QueryInterface(IID_SoundInfo, &p));
    EXPECT_EQ(p, static_cast<SoundInfo*>(static_cast<QuickDataSoundInfo*>(m_info)));
    EXPECT_FALSE(m_info->QueryInterface(IID_StringSet, &p));
    EXPECT_FALSE(m_info->QueryInterface(IID_SoundInfo, nullptr));
    EXPECT_EQ(m_info->Release(), 2u);
    EXPECT_EQ(m_info->Release(), 1u);
}

}  // namespace

namespace {

// Counts deletions in an int outside the object, because the object cannot be asked once it is
// gone.
class CountedSoundInfo : public QuickDataSoundInfo {
public:
    explicit CountedSoundInfo(int& deletions) : m_deletions(deletions) {}
    ~CountedSoundInfo() override { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(SoundInfoLifetimeTest, AQueryCountsAsAReferenceUntilReleased)
{
    int deletions = 0;
    auto* const info = new CountedSoundInfo(deletions);
    // A new object starts at 0 references, so this first AddRef is what makes the test its owner.
    EXPECT_EQ(info->AddRef(), 1u);
    void* p = nullptr;
    ASSERT_TRUE(info->QueryInterface(IID_IConsoleUnknown, &p));
    EXPECT_EQ(info->Release(), 1u);
    EXPECT_EQ(deletions, 0);
    // The last release deletes the object; neither info nor p may be used after this.
    EXPECT_EQ(info->Release(), 0u);
    EXPECT_EQ(deletions, 1);
}

}  // namespace
