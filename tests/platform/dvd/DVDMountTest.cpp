/*
 * Checks how a host folder becomes the disc. Mounting folds each file's path into a lower-case key
 * and sorts the keys, and opening folds the asked path the same way and looks it up, so case and
 * separators do not matter. Two host paths with one key fail the whole mount with an error naming
 * both. The root comes from a call or from OV_DISC_ROOT, and a mount stays until a reset, so tests
 * that need a second one reset first.
 */
#include "DiscFolder.h"

#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDMount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using DVDMountTest = DiscTest;

TEST_F(DVDMountTest, OpensEveryFileUnderAnySpellingOfItsPath)
{
    m_disc.Add("DATA/INDEX.IND", DiscPattern(296, 1));
    m_disc.Add("data2/Sub/Movies.arc", DiscPattern(5000, 2));
    // An empty file is still a file: it opens, with length 0.
    m_disc.Add("top.bin", {});
    Mount();

    struct Case {
        const char* path;
        uint32_t length;
    };
    const Case cases[] = {
        {"data/index.ind", 296}, {"DATA/INDEX.IND", 296},        {"\\data\\Index.Ind", 296},
        {"/DATA/index.ind", 296}, {"DATA2\\SUB/MOVIES.ARC", 5000}, {"top.bin", 0},
    };
    for (const Case& c : cases) {
        DVDFileInfo file{};
        ASSERT_TRUE(DVDOpen(c.path, &file)) << c.path;
        EXPECT_EQ(file.length, c.length) << c.path;
        EXPECT_EQ(DVDGetCommandBlockStatus(&file.block), DVD_STATE_IDLE) << c.path;
        EXPECT_TRUE(DVDClose(&file));
        // Closing returns the entry to 0, the value that a failed open leaves as well.
        EXPECT_EQ(file.hostEntry, 0u);
    }
}

TEST_F(DVDMountTest, OpenFailsForMissingFilesFoldersAndPathsThatClimb)
{
    m_disc.Add("data/x.bin", DiscPattern(64, 3));
    // This file really exists beside the root, so the refusals below come from the path and not
    // from a missing file.
    DiscFolder::Write(m_disc.Outside() / "secret.bin", DiscPattern(64, 4));
    Mount();

    // A parent component is refused even where the path would end inside the root, as in
    // data/../data/x.bin. A folder is not a file, with or without its trailing slash.
    for (const char* path : {"data/y.bin", "data", "data/", "x.bin", "../secret.bin", "data/../data/x.bin",
                             "..\\secret.bin", ""}) {
        DVDFileInfo file{};
        EXPECT_FALSE(DVDOpen(path, &file)) << path;
        EXPECT_EQ(file.hostEntry, 0u) << path;
    }
    DVDFileInfo file{};
    EXPECT_FALSE(DVDOpen(nullptr, &file));
    EXPECT_FALSE(DVDOpen("data/x.bin", nullptr));
}

TEST_F(DVDMountTest, TwoHostFilesFoldingToOneNameFailTheMountNamingBoth)
{
    m_disc.Add("data/Sound.bin", DiscPattern(32, 5));
    // This one collides with nothing: DATA and data fold to one folder, which is allowed while the
    // full paths differ. The test needs a host file system that tells case apart.
    m_disc.Add("DATA/other.bin", DiscPattern(32, 6));
    m_disc.Add("data/sound.BIN", DiscPattern(32, 7));
    DVDSetRootForHost(m_disc.Root().c_str());
    DVDInit();

    EXPECT_FALSE(DVDIsMountedForHost());
    const std::string& error = DVDGetMountErrorForHost();
    EXPECT_NE(error.find((m_disc.Root() / "data/Sound.bin").string()), std::string::npos) << error;
    EXPECT_NE(error.find((m_disc.Root() / "data/sound.BIN").string()), std::string::npos) << error;
    EXPECT_NE(error.find("data/sound.bin"), std::string::npos) << error;

    DVDFileInfo file{};
    // A collision leaves nothing mounted, so even the file that took no part in it cannot be
    // opened.
    EXPECT_FALSE(DVDOpen("DATA/other.bin", &file));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISC);
}

TEST_F(DVDMountTest, FolderNamesCollideLikeFileNames)
{
    // The file names are spelled alike and just the folders differ, yet both full paths fold to
    // data/a.bin.
    m_disc.Add("Data/a.bin", DiscPattern(32, 8));
    m_disc.Add("dATA/a.bin", DiscPattern(32, 9));
    DVDSetRootForHost(m_disc.Root().c_str());
    DVDInit();
    EXPECT_FALSE(DVDIsMountedForHost());
    EXPECT_NE(DVDGetMountErrorForHost().find("Data/a.bin"), std::string::npos);
    EXPECT_NE(DVDGetMountErrorForHost().find("dATA/a.bin"), std::string::npos);
}

TEST_F(DVDMountTest, IndexIsSortedByFoldedPathWhateverTheCreationOrder)
{
    // Unfolded, "M.bin" would sort before "_.bin".
    for (const char* name : {"z.bin", "y/A.bin", "M.bin", "a.bin", "_.bin"}) m_disc.Add(name, DiscPattern(32, 10));
    std::string error;
    const auto mount = DVDMount::Build(m_disc.Root().string(), error);
    ASSERT_NE(mount, nullptr) << error;

    // Ordered by the bytes of the folded keys: '_' is 0x5F, 'a' 0x61, 'm' 0x6D, 'y' 0x79 and 'z'
    // 0x7A.
    const char* expected[] = {"_.bin", "a.bin", "m.bin", "y/a.bin", "z.bin"};
    ASSERT_EQ(mount->Size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(mount->At(static_cast<int32_t>(i)).key, expected[i]);
        EXPECT_EQ(mount->Find(expected[i]), static_cast<int32_t>(i));
    }
    // One miss falls between two keys and the other past the last; both give -1.
    EXPECT_EQ(mount->Find("b.bin"), -1);
    EXPECT_EQ(mount->Find("zz.bin"), -1);
}

TEST_F(DVDMountTest, RootComesFromTheCallThenTheEnvironment)
{
    DiscFolder other;
    other.Add("from-env.bin", DiscPattern(32, 11));
    m_disc.Add("from-call.bin", DiscPattern(32, 12));
    ASSERT_EQ(setenv("OV_DISC_ROOT", other.Root().c_str(), 1), 0);

    DVDInit();
    DVDFileInfo file{};
    EXPECT_TRUE(DVDOpen("from-env.bin", &file));

    // Without this reset the next init would keep the mount made from the environment.
    DVDResetForTest();
    // The variable is still set here, so finding from-call.bin shows that the root given by call
    // wins.
    Mount();
    EXPECT_TRUE(DVDOpen("from-call.bin", &file));
    EXPECT_FALSE(DVDOpen("from-env.bin", &file));
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("OV_DISC_ROOT");
}

TEST_F(DVDMountTest, MountFailsWithoutAFolder)
{
    // The shell that runs the tests may have set the variable, which would give the mount a root.
    unsetenv("OV_DISC_ROOT");
    DVDInit();
    EXPECT_FALSE(DVDIsMountedForHost());
    EXPECT_NE(DVDGetMountErrorForHost().find("OV_DISC_ROOT"), std::string::npos);

    DVDResetForTest();
    DVDSetRootForHost((m_disc.Root() / "missing").c_str());
    DVDInit();
    EXPECT_FALSE(DVDIsMountedForHost());
    EXPECT_NE(DVDGetMountErrorForHost().find("missing"), std::string::npos);
}

TEST_F(DVDMountTest, ASecondInitKeepsTheFirstMount)
{
    m_disc.Add("first.bin", DiscPattern(32, 13));
    Mount();
    // Added after the mount, so it could be found only if the second init read the folder again.
    m_disc.Add("later.bin", DiscPattern(32, 14));
    DVDInit();
    DVDFileInfo file{};
    EXPECT_TRUE(DVDOpen("first.bin", &file));
    EXPECT_FALSE(DVDOpen("later.bin", &file));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_IDLE);
}

}  // namespace
