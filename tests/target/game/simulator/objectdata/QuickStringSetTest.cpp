// Quick-data string sets: loading by id, strings and localised texts by
// 1-based index, and a set that is not there.
#include "target/game/simulator/objectdata/QuickStringSet.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QuickStringSetTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        // Id 3 exists in both kinds with different lengths, three strings and two localised texts,
        // so size() shows which kind was loaded. Id 9 is localised only.
        image.files[0].stringSets = {{3, {"a", "b", "c"}}};
        image.files[0].locStringSets = {{3, {u"Alpha", u"Beta"}}, {9, {u"Nine"}}};
        Load(image);
        m_set = StringSet::CreateInstance();
    }

    // Turns a null text into "(null)", since building a string from a null pointer is undefined.
    // It also keeps a missing text apart from an empty one.
    static std::u16string Text(const ELocString& text)
    {
        return text.c_str() ? std::u16string(text.c_str()) : u"(null)";
    }

    ConsoleAutoRefCount<StringSet> m_set;
};

// Index 0 and index 4 fall just outside the three strings and give null, not an empty string.
TEST_F(QuickStringSetTest, StringsCountFromOne)
{
    ASSERT_TRUE(m_set->LoadFromDataID(ObjectDataID(0, 3)));
    EXPECT_EQ(m_set->size(), 3);
    EXPECT_EQ(m_set->GetID(), 3);
    EXPECT_EQ(m_set->GetString(0, 0), nullptr);
    EXPECT_STREQ(m_set->GetString(1, 0), "a");
    EXPECT_STREQ(m_set->GetString(3, 0), "c");
    EXPECT_EQ(m_set->GetString(4, 0), nullptr);
    EXPECT_EQ(Text(m_set->GetLocString(1)), u"(null)") << "loading by id takes the 8-bit set only";
}

// The reverse of loading by id: only the localised texts are filled, so string 1 is null while
// localised text 1 is there. LoadLocRes answers 0 when it worked and -1 for a set that is missing.
TEST_F(QuickStringSetTest, LocalisedSetsLoadOnTheirOwn)
{
    ASSERT_EQ(m_set->LoadLocRes(0, 9), 0);
    EXPECT_EQ(m_set->size(), 1);
    EXPECT_EQ(Text(m_set->GetLocString(1)), u"Nine");
    EXPECT_EQ(Text(m_set->GetLocString(2)), u"(null)");
    EXPECT_EQ(m_set->GetString(1, 0), nullptr);
    EXPECT_EQ(m_set->LoadLocRes(0, 4), -1);
}

TEST_F(QuickStringSetTest, AnUnloadedSetGivesNullTexts)
{
    EXPECT_EQ(m_set->size(), 0);
    EXPECT_EQ(m_set->GetString(1, 0), nullptr);
    EXPECT_EQ(Text(m_set->GetLocString(1)), u"(null)");
    EXPECT_EQ(m_set->GetID(), 0);
}

// LoadRes reports the reason as an error code, while LoadFromDataID only says false. The last line
// shows that the same object can still load an existing set after several failures.
TEST_F(QuickStringSetTest, AMissingSetLoadsAsMissing)
{
    EXPECT_EQ(m_set->LoadRes(0, 4), kResErrNoSuchResource);
    EXPECT_FALSE(m_set->LoadFromDataID(ObjectDataID(0, 4)));
    EXPECT_FALSE(m_set->LoadFromDataID(ObjectDataID(7, 3))) << "no such namespace";
    EXPECT_EQ(m_set->size(), 0);
    EXPECT_EQ(m_set->LoadRes(0, 3), 0);
}

// File 7 does not exist. SetLocInfo then leaves the two localised texts in place, whereas SetInfo
// empties the object, including the localised texts that LoadLocRes put there.
TEST_F(QuickStringSetTest, SetInfoWithoutAFileClearsButSetLocInfoKeeps)
{
    ASSERT_EQ(m_set->LoadLocRes(0, 3), 0);
    m_set->SetLocInfo(7, 3, 0, 0, 0);
    EXPECT_EQ(m_set->size(), 2);
    m_set->SetInfo(7, 3, 0, 0, 0);
    EXPECT_EQ(m_set->size(), 0);
}

}  // namespace
