// The quick resource file: strings of its record's sets by 1-based index,
// the operations it does not support, and its name from the folder.
#include "target/game/simulator/objectdata/QuickResFile.h"

#include "target/game/simulator/utility/StringBuffer.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

class QuickResFileTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(2);
        // The sets belong to file 1 and file 0 has none. The set ids 4 and 7 are not positions, so
        // a lookup by position would miss them.
        image.files[1].stringSets = {{4, {"zero"}}, {7, {"one", "two", "three"}}};
        Load(image);
    }
};

TEST_F(QuickResFileTest, GetStringCountsFromOneWithinTheSet)
{
    iResFile* const file = m_folder.GetFileByID(1);
    ASSERT_NE(file, nullptr);
    // The folder answers the general file interface, while reading strings by set and index is
    // called on the concrete class.
    QuickResFile& quick = *static_cast<QuickResFile*>(file);
    // Valid indexes for set 7 are 1 to 3: 0, -1 and 4 give an empty string, and so does set 5,
    // which does not exist.
    const struct {
        int16_t set;
        int32_t index;
        const char* text;
    } cases[] = {{7, 1, "one"}, {7, 3, "three"}, {7, 0, ""}, {7, -1, ""}, {7, 4, ""}, {4, 1, "zero"}, {5, 1, ""}};
    for (const auto& c : cases) {
        // Starts with text in it, so an empty result proves that a miss clears the buffer instead
        // of leaving it.
        StackString<32> out("old");
        quick.GetString(out, c.set, c.index);
        EXPECT_STREQ(out.c_str(), c.text) << c.set << " " << c.index;
    }
    // Misses are not errors: the file still reports 0 after all the failed lookups above.
    EXPECT_EQ(quick.GetError(), 0);
}

TEST_F(QuickResFileTest, AFileWithoutARecordHoldsNothing)
{
    // No record was set, so there is no row to find strings or a name in. Opening succeeds all the
    // same, but that does not make the file valid.
    QuickResFile file;
    StackString<32> out("old");
    file.GetString(out, 7, 1);
    EXPECT_STREQ(out.c_str(), "");
    EXPECT_FALSE(file.ValidFile());
    EXPECT_EQ(file.Open(""), 0) << "any name opens";
    file.GetFileName(out);
    EXPECT_STREQ(out.c_str(), "");
}

TEST_F(QuickResFileTest, CreatingAndDeletingAreNotSupported)
{
    QuickResFile file;
    // These answer an error code and not 0, so a caller that checks the result sees that nothing
    // was written.
    EXPECT_EQ(file.Create("x"), kResErrNotSupported);
    EXPECT_EQ(file.Delete("x"), kResErrNotSupported);
    EXPECT_FALSE(file.Writable());
    EXPECT_EQ(file.GetByID(0x53545223, 7, nullptr), nullptr);
}

TEST_F(QuickResFileTest, ItsNameIsItsRowsOnceTheFolderHasTheDatabase)
{
    StackString<32> name;
    m_folder.GetFileByID(1)->GetFileName(name);
    EXPECT_STREQ(name.c_str(), "f1");

    QuickResFile file;
    file.SetResFileData(m_folder.GetFileByID(0)->GetResFileData());
    // The file still has its record, but the name is looked up through the global folder. With
    // that gone the answer is empty, and it replaces the "f1" left in the buffer.
    Globs::pObjectFolder = nullptr;
    file.GetFileName(name);
    EXPECT_STREQ(name.c_str(), "") << "no folder, no database";
}

}  // namespace
