// The host output folder: files appear under their names only once
// committed, abandoned ones leave nothing, and paths are taken with either
// separator but never out of the folder.
#include "platform/os/OSHostFolder.h"
#include "tests/platform/os/HostFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Traces one file through the whole sequence: "hello" is written, the seek to 1 from the start
// puts "E" over the "e", and the seek to the end reports 5. Going back 6 from there would land at
// -1, before the start, so that seek fails.
TEST(OSHostFolderTest, AFileTakesItsNameOnlyWhenCommitted)
{
    HostFolder folder;
    folder.MakeDirectory("dir/sub");
    OSHostOutputFile file;
    // Refused although the path would resolve to a place inside the folder: the ".." component
    // itself is enough.
    EXPECT_FALSE(file.Open("\\Dir/../dir\\sub\\a.txt")) << "a parent component is refused";
    ASSERT_TRUE(file.Open("\\dir\\sub\\a.txt"));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.Seek(1, 0), 1);
    EXPECT_EQ(file.Write("E", 1), 1u);
    EXPECT_EQ(file.Seek(0, 2), 5);
    EXPECT_EQ(file.Seek(-6, 1), -1);
    EXPECT_FALSE(folder.Exists("dir/sub/a.txt")) << "only the temporary name exists while writing";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Text("dir/sub/a.txt"), "hEllo");
    EXPECT_EQ(folder.Names().size(), 3u) << "dir, dir/sub and the file: no temporary left";
}

TEST(OSHostFolderTest, AnAppendKeepsTheFileAndWritesAfterIt)
{
    HostFolder folder;
    {
        OSHostOutputFile file;
        ASSERT_TRUE(file.Open("a.bin", true)) << "a file that is not there yet starts empty";
        EXPECT_EQ(file.Tell(), 0);
        file.Write("old", 3);
        ASSERT_TRUE(file.Commit());
    }
    // A second object on the same name. It must start at position 3, behind the three bytes
    // committed above, so the new bytes follow the old ones.
    OSHostOutputFile file;
    ASSERT_TRUE(file.Open("a.bin", true));
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_EQ(file.Write("+new", 4), 4u);
    EXPECT_EQ(folder.Text("a.bin"), "old") << "the name keeps the old bytes until the commit";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Text("a.bin"), "old+new");
}

TEST(OSHostFolderTest, AnAbandonedFileLeavesTheOldContentsAlone)
{
    HostFolder folder;
    {
        OSHostOutputFile file;
        ASSERT_TRUE(file.Open("a.bin"));
        file.Write("old", 3);
        ASSERT_TRUE(file.Commit());
    }
    {
        // Opened without the append flag and never committed, so the four bytes must vanish with
        // the object.
        OSHostOutputFile file;
        ASSERT_TRUE(file.Open("a.bin"));
        file.Write("new!", 4);
    }  // destroyed open
    EXPECT_EQ(folder.Text("a.bin"), "old");
    // Comparing the whole list of names also proves that the temporary file is gone.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bin"});
}

TEST(OSHostFolderTest, FilesThatCannotBeMadeAreRefused)
{
    // Declared before the HostFolder so that the first Open runs while no folder is set.
    OSHostOutputFile file;
    EXPECT_FALSE(file.Open("a.bin")) << "no folder set";
    HostFolder folder;
    folder.MakeDirectory("taken.tga");
    // The refusals in turn: a parent component, a directory that does not exist and is not
    // created, a name held by a directory, and three paths that name no file.
    for (const char* path : {"..\\a.bin", "missing/a.bin", "taken.tga", "", "/", "dir/"}) {
        EXPECT_FALSE(file.Open(path)) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.Commit());
}

}  // namespace
