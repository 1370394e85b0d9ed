/*
 * Checks how the file system picks a file class from the mode and device, and how those files
 * behave. Reads go to the disc through an aligned window, and the transfer log shows which reads
 * reached the drive. Writes go to the text channel, or to a host folder when that device is asked
 * for. The file system is one shared object, so the fixture resets it around each test, and the
 * disc must be filled and mounted before Init.
 */
#include "common/base/ngc/EFileCalls.h"
#include "common/base/ngc/ENgcFile.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/ngc/ENgcHostFile.h"
#include "common/base/ngc/ESkarrowFile.h"
#include "tests/common/base/core/FakeFile.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/platform/os/HostFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Not a multiple of 32, so the last transfer has to be rounded up.
constexpr size_t kBigSize = 10000;

class NgcFileTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        // Clears what an earlier test left in the shared file system and in the channel class
        // before this test sets up its own disc.
        UlmFileSys().ResetForTest();
        ESkarrowFile::ResetForTest();
        m_bytes = DiscPattern(kBigSize, 3);
        m_disc.Add("data/big.arc", m_bytes);
        m_disc.Add("data/index.ind", DiscPattern(100, 5));
        Mount();
        UlmFileSys().Init(EFile::DT_UNSPECIFIED);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the file system lets go before the disc fixture is
        // taken down.
        UlmFileSys().ResetForTest();
        DiscTest::TearDown();
    }

    // Returned by value, so a call gives the log as it stands at that moment.
    std::vector<DVDReadRecord> Reads() const { return DVDGetReadLogForTest(); }

    std::vector<uint8_t> m_bytes;
    TraceCapture m_trace;
};

TEST_F(NgcFileTest, ReadsOpenDiscFilesAndWritesOpenTheTextChannel)
{
    const struct {
        const char* mode;
        bool disc;
    } cases[] = {{"rb", true}, {"r", true}, {"r+", true}, {"w", false}, {"a", false}};
    for (const auto& c : cases) {
        EFile* file = efopen("data/index.ind", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        // Both casts are checked, so a file must be of the one class and not the other. Even "r+",
        // which in C allows writing, opens the disc file.
        EXPECT_EQ(dynamic_cast<ENgcFile*>(file) != nullptr, c.disc) << c.mode;
        EXPECT_EQ(dynamic_cast<ESkarrowFile*>(file) != nullptr, !c.disc) << c.mode;
        efclose(file);
    }
    // Init was given DT_UNSPECIFIED, which settles on the disc as default.
    EXPECT_EQ(UlmFileSys().GetDefaultDeviceType(), EFile::DT_DVD);
}

TEST_F(NgcFileTest, HostWritesGoToTheHostFolderWhileHostReadsStayTheDiscs)
{
    EFile* file = nullptr;
    EXPECT_FALSE(UlmFileSys().Create(file, "out.txt", "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0))
        << "no host folder yet";
    HostFolder host;
    host.MakeDirectory("out");
    // Refused for its ".." step, although the path would resolve to x.txt inside the host folder.
    EXPECT_FALSE(UlmFileSys().Create(file, "out\\..\\x.txt", "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0));
    ASSERT_TRUE(UlmFileSys().Create(file, "out\\note.txt", "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0));
    ASSERT_NE(dynamic_cast<ENgcHostFile*>(file), nullptr);
    EXPECT_EQ(file->Write("abc", 3), 3u);
    EXPECT_EQ(file->GetLength(), 3u);
    // The bytes are accepted but the file is not yet under its name; destroying the object puts it
    // there.
    EXPECT_FALSE(host.Exists("out/note.txt"));
    EFileSystem::Destroy(file);
    EXPECT_EQ(host.Text("out/note.txt"), "abc");

    ASSERT_TRUE(UlmFileSys().Create(file, "data/index.ind", "rb", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0));
    EXPECT_NE(dynamic_cast<ENgcFile*>(file), nullptr);
    EFileSystem::Destroy(file);
    ASSERT_TRUE(UlmFileSys().Create(file, "out/other.txt", "w", EFile::DT_DVD, EFile::AM_UNSPECIFIED, 0));
    EXPECT_NE(dynamic_cast<ESkarrowFile*>(file), nullptr) << "writes elsewhere stay the text channel's";
    EFileSystem::Destroy(file);
    EXPECT_FALSE(host.Exists("out/other.txt"));
}

TEST_F(NgcFileTest, AHostFileSomeWriteFellShortInKeepsTheOldFile)
{
    HostFolder host;
    EFile* file = nullptr;
    ASSERT_TRUE(UlmFileSys().Create(file, "note.txt", "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0));
    EXPECT_EQ(file->Write("old", 3), 3u);
    EFileSystem::Destroy(file);
    ASSERT_TRUE(UlmFileSys().Create(file, "note.txt", "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0));
    EXPECT_EQ(file->Write("new", 3), 3u);
    // The failed write marks the file as bad for good. Destroy then drops "new" and "er" together
    // with the .part file, and the earlier contents stay.
    EXPECT_EQ(file->Write(nullptr, 4), 0u) << "a write that delivers nothing";
    EXPECT_EQ(file->Write("er", 2), 2u) << "a later write does not mend the file";
    EFileSystem::Destroy(file);
    EXPECT_EQ(host.Text("note.txt"), "old");
    EXPECT_FALSE(host.Exists("note.txt.part"));
}

TEST_F(NgcFileTest, OpenedDiscFileKnowsItsLengthAndName)
{
    // Lookup takes backslashes and ignores case, while GetName and GetExt give back the caller's
    // spelling: "Index", not the disc's "index".
    EFile* file = efopen("DATA\\Index.ind", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetLength(), 100u);
    EXPECT_STREQ(file->GetName(), "Index");
    EXPECT_STREQ(file->GetExt(), "ind");
    EXPECT_NE(file->GetSystemHandle(), nullptr);
    efclose(file);
    EXPECT_EQ(efopen("data/missing.bin", "rb"), nullptr);
    EXPECT_TRUE(UlmFileSys().Access("data/big.arc", "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED));
    EXPECT_FALSE(UlmFileSys().Access("data/missing.bin", "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED));
}

TEST_F(NgcFileTest, SmallReadsAreServedFromAlignedWindows)
{
    EFile* file = efopen("data/big.arc", "rb");
    ASSERT_NE(file, nullptr);
    // Started after the open, so the counts below cover the reads alone.
    DVDStartReadLogForTest();
    std::vector<uint8_t> got(5000);
    for (uint8_t& b : got) ASSERT_EQ(file->Read(&b, 1), 1u);
    EXPECT_EQ(got, std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + 5000));
    // 5000 single-byte reads cost two transfers: bytes 0 to 4095, then 4096 to 8191.
    ASSERT_EQ(Reads().size(), 2u);
    EXPECT_EQ(Reads()[0].offset, 0);
    EXPECT_EQ(Reads()[1].offset, 4096);
    EXPECT_EQ(Reads()[1].length, 4096);
    EXPECT_EQ(Reads()[1].prio, 2);

    // Lies before the window now held, so the next read must fetch again. The new window starts at
    // 2048, below the position, and not at 3000 itself.
    EXPECT_EQ(file->Seek(3000, EFile::ST_SET), 3000);
    uint8_t b = 0;
    ASSERT_EQ(file->Read(&b, 1), 1u);
    EXPECT_EQ(b, m_bytes[3000]);
    ASSERT_EQ(Reads().size(), 3u);
    EXPECT_EQ(Reads()[2].offset, 2048);

    // One byte was read at 3000, so the position is 3001, and 3001 - 900 = 2101, still past the
    // window's start at 2048.
    EXPECT_EQ(file->Seek(-900, EFile::ST_CURRENT), 2101);
    ASSERT_EQ(file->Read(&b, 1), 1u);
    EXPECT_EQ(b, m_bytes[2101]);
    EXPECT_EQ(Reads().size(), 3u) << "a seek back inside the window reads nothing";
    efclose(file);
}

TEST_F(NgcFileTest, ReadsStopAtTheEndAndTheLastWindowIsRoundedTo32)
{
    EFile* file = efopen("data/big.arc", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Seek(0, EFile::ST_END), 10000);
    // From the end, a positive offset counts backwards: 16 gives 9984. The C-style efseek tested
    // below takes -16 for the same place.
    EXPECT_EQ(file->Seek(16, EFile::ST_END), 10000 - 16);
    DVDStartReadLogForTest();
    EXPECT_EQ(file->Seek(9990, EFile::ST_SET), 9990);
    uint8_t out[20] = {};
    // Ten bytes remain after 9990, so the read is cut short and reports the end of the file as its
    // error.
    EXPECT_EQ(file->Read(out, 20), 10u);
    EXPECT_EQ(file->GetLastError(), EFile::ER_EOF);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), std::vector<uint8_t>(m_bytes.end() - 10, m_bytes.end()));
    ASSERT_EQ(Reads().size(), 1u);
    EXPECT_EQ(Reads()[0].offset, 8192);
    // From 8192 to the end is 1808 bytes, and the next multiple of 32 is 1824.
    EXPECT_EQ(Reads()[0].length, 1824);
    EXPECT_EQ(file->Read(out, 1), 0u);
    // A refused seek returns the position it left unchanged.
    EXPECT_EQ(file->Seek(-1, EFile::ST_SET), 10000);
    EXPECT_EQ(file->GetLastError(), EFile::ER_INVALID_ARGUMENT);
    efclose(file);
}

TEST_F(NgcFileTest, LargeReadsCrossWindowsInOneCall)
{
    EFile* file = efopen("data/big.arc", "rb");
    ASSERT_NE(file, nullptr);
    // The span from 1000 to 9500 crosses 4096 and 8192, so a byte lost or repeated at a window's
    // edge would show in the comparison.
    file->Seek(1000, EFile::ST_SET);
    std::vector<uint8_t> got(8500);
    EXPECT_EQ(file->Read(got.data(), 8500), 8500u);
    EXPECT_EQ(got, std::vector<uint8_t>(m_bytes.begin() + 1000, m_bytes.begin() + 9500));
    EXPECT_EQ(file->Tell(), 9500);
    efclose(file);
}

TEST_F(NgcFileTest, AFailedDiscTransferEndsTheRead)
{
    EFile* file = efopen("data/big.arc", "rb");
    ASSERT_NE(file, nullptr);
    DVDFailNextReadsForTest(1);
    uint8_t out[8];
    EXPECT_EQ(file->Read(out, 8), 0u);
    EXPECT_EQ(file->GetLastError(), EFile::ER_IO_FAULT);
    // The same bytes arrive on the second try: the failure neither moved the position nor left a
    // bad window to be served from.
    EXPECT_EQ(file->Read(out, 8), 8u);
    EXPECT_EQ(out[0], m_bytes[0]);
    efclose(file);
}

TEST_F(NgcFileTest, CSeeksFollowC)
{
    EFile* file = efopen("data/big.arc", "rb");
    ASSERT_NE(file, nullptr);
    // The rows run in order on one file, so a relative seek starts where the row before ended: 10
    // + 5 = 15. A whence of 3 acts like 0. From 7, a step of -8 would land on -1, so it is refused
    // and the position stays 7.
    const struct {
        int32_t offset;
        int32_t whence;
        int32_t error;
        int32_t position;
    } cases[] = {
        {10, 0, EFile::ER_NONE, 10},
        {5, 1, EFile::ER_NONE, 15},
        {-16, 2, EFile::ER_NONE, 10000 - 16},
        {0, 2, EFile::ER_NONE, 10000},
        {7, 3, EFile::ER_NONE, 7},
        {1, -1, EFile::ER_INVALID_ARGUMENT, 7},
        {1, 4, EFile::ER_INVALID_ARGUMENT, 7},
        {-8, 1, EFile::ER_INVALID_ARGUMENT, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(efseek(file, c.offset, c.whence), c.error) << c.offset << " " << c.whence;
        EXPECT_EQ(eftell(file), c.position) << c.offset << " " << c.whence;
    }
    uint8_t out[12];
    // The result counts bytes, 4 * 3 = 12, where C's fread would return 3 items.
    EXPECT_EQ(efread(out, 4, 3, file), 12u);
    EXPECT_EQ(out[0], m_bytes[7]);
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits.
    EXPECT_EQ(efread(out, 0x10000, 0x10000, file), 0u) << "a size that overflows reads nothing";
    efclose(file);
}

TEST_F(NgcFileTest, ResetListClosesItsFilesInOrderOnce)
{
    ENgcFileSystem& fs = UlmFileSys();
    EFile* files[3] = {new FakeFile, new FakeFile, new FakeFile};
    ASSERT_NE(fs.GetResetList(), nullptr);
    for (EFile* f : files) fs.AddFileToResetList(f);
    // A file already listed is not added again: three files, less the one deleted next, leave 2.
    fs.AddFileToResetList(files[0]);
    fs.DeleteFileFromResetList(files[1]);
    ASSERT_EQ(fs.GetResetList()->GetSize(), 2);
    EXPECT_EQ((*fs.GetResetList())[0], files[0]);
    EXPECT_EQ((*fs.GetResetList())[1], files[2]);
    fs.ShutdownResetList();
    EXPECT_EQ(fs.GetResetList(), nullptr);
    // The survivor is files[1]. It was taken off the list before the shutdown, so the test still
    // has to destroy it.
    EXPECT_EQ(FakeFile::s_live, 1);
    fs.AddFileToResetList(files[1]);
    EXPECT_EQ(fs.GetResetList(), nullptr) << "nothing is listed before the list exists";
    files[1]->Destroy();
    fs.InitResetFileList();
    EXPECT_EQ(fs.GetResetList()->GetSize(), 0);
}

}  // namespace
