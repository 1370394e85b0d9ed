// Social animation sets read from entries built by their writer: pairs as
// stored, appended on every read, and the entries that append nothing.
#include "common/engine/resource/SocialAnimationSet.h"
#include "common/engine/resource/SocialAnimationSetLayout.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/DataHeaderWriter.h"
#include "tools/SocialAnimationSetWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two pairs are enough to show order. The first id has four different bytes, so a swapped byte
// order would show, and the second pair carries 0xFF as its index.
std::vector<uint8_t> SassEntry()
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildSocialAnimationSetEntry("greetings", {{9, 0xA1B2C3D4}, {0xFF, 7}}, entry).Ok());
    return entry;
}

// The length is passed separately from the bytes, so a case can end the entry before the file
// does. The file's m_reach goes out through pReach, where a caller wants to check how far the load
// read.
bool SassLoad(ERSocialAnimationSet& set, const std::vector<uint8_t>& bytes, uint32_t length, uint32_t* pReach = nullptr)
{
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    const bool loaded = set.Load(&file, length);
    if (pReach) *pReach = file.m_reach;
    return loaded;
}

TEST(SocialAnimationSetTest, AnEntryReadTwiceListsItsPairsTwice)
{
    const std::vector<uint8_t> entry = SassEntry();
    ERSocialAnimationSet set;
    ASSERT_TRUE(SassLoad(set, entry, uint32_t(entry.size())));
    ASSERT_TRUE(SassLoad(set, entry, uint32_t(entry.size())));
    ASSERT_EQ(set.m_animSetIndex.GetSize(), 4);
    // Places 0 and 2 are where the first and the second copy of the two pairs begin.
    for (const int32_t at : {0, 2}) {
        EXPECT_EQ(set.m_animSetIndex[at].m_index, 9);
        EXPECT_EQ(set.m_animSetIndex[at].m_animID.id, 0xA1B2C3D4u);
        EXPECT_EQ(set.m_animSetIndex[at + 1].m_index, 0xFF);
        EXPECT_EQ(set.m_animSetIndex[at + 1].m_animID.id, 7u);
    }
    EXPECT_FALSE(set.Load(nullptr, 100));
    EXPECT_EQ(set.m_animSetIndex.GetSize(), 4);
}

TEST(SocialAnimationSetTest, RefusedEntriesAppendNothing)
{
    const std::vector<uint8_t> good = SassEntry();
    // Counted from the back: the entry ends with a four-byte count and its two pairs, so the size
    // of the header in front does not matter.
    const uint32_t countAt = uint32_t(good.size()) - 2 * AnimSetIndexLayout::kStoredSize - 4;
    std::vector<uint8_t> tooMany = good;
    StoreBE32(&tooMany[countAt], 3);
    std::vector<uint8_t> huge = good;
    StoreBE32(&huge[countAt], 0xFFFFFFFF);
    std::vector<uint8_t> version3;
    // The payload is taken over unchanged from the good entry, count and pairs, which leaves the
    // version as the reason for the refusal.
    ASSERT_TRUE(BuildDataEntry({3, kSocialAnimationSetSignature, 0, "greetings"},
                               std::vector<uint8_t>(good.begin() + countAt, good.end()), version3)
                    .Ok());
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
        uint32_t length;
    } cases[] = {
        {"one pair too many", tooMany, uint32_t(tooMany.size())},
        {"a count of 4 G", huge, uint32_t(huge.size())},
        {"the last pair cut", good, uint32_t(good.size() - 1)},
        {"version 3", version3, uint32_t(version3.size())},
    };
    for (const auto& c : cases) {
        ERSocialAnimationSet set;
        // The set holds two pairs before the refused load, so a size of 2 afterwards shows both
        // that nothing was added and that nothing was cleared.
        ASSERT_TRUE(SassLoad(set, good, uint32_t(good.size())));
        uint32_t reach = 0;
        EXPECT_FALSE(SassLoad(set, EntryThen(c.entry, good), c.length, &reach)) << c.what;
        EXPECT_EQ(set.m_animSetIndex.GetSize(), 2) << c.what;
        EXPECT_LE(reach, c.length) << c.what;
    }
}

}  // namespace
