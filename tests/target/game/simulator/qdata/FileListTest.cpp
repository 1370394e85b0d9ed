// The list of open files and its allocator over the rows of an image built at
// test time: counting users, sharing one file per record, and closing and
// deleting a file with its last user.
#include "common/base/core/EMemoryFile.h"
#include "target/game/simulator/qdata/FileList.h"

#include "common/engine/resource/QuickdataImage.h"
#include "target/game/simulator/objectdata/QuickResFile.h"
#include "tools/ObjectDataImageWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A quick resource file that counts closes and deletions.
class CountedFile : public QuickResFile {
public:
    // The counters are static because the allocator makes and deletes the files itself, and a
    // deleted file could not be asked.
    ~CountedFile() override { ++s_deleted; }
    int32_t Close() override
    {
        ++s_closed;
        return 0;
    }
    static inline int s_deleted = 0;
    static inline int s_closed = 0;
};

class FileListTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> entry;
        ObjectDataImage image;
        for (const char* name : {"a", "b", "c"}) image.files.emplace_back().name = name;
        ASSERT_TRUE(BuildObjectDataImage(image, entry).Ok());
        // The entry bytes and this file end with SetUp while the rows are used by the tests, so
        // they have to be read from what m_image holds.
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_image.Load(file, uint32_t(entry.size()), 0));
        ASSERT_TRUE(m_image.GetTable("ResFile", &m_files));
        // The counters outlive each test, so they start again from 0 here.
        CountedFile::s_deleted = CountedFile::s_closed = 0;
    }

    ERQuickdataImage m_image;
    ERQTable<ResFile> m_files;
};

TEST_F(FileListTest, ReleaseRefErasesAtTheLastUser)
{
    QuickResFile file;
    file.SetResFileData(m_files.GetRow(1));
    FileList list;
    EXPECT_FALSE(list.ReleaseRef(&file)) << "unknown";
    ASSERT_TRUE(list.AddRef(&file));
    ASSERT_TRUE(list.AddRef(&file));
    QuickResFile other;
    // This is a second file object over the same row. Releasing it must not take a user away from
    // the listed one, so the count stays at 2: a user belongs to the file object, not just to its
    // record.
    other.SetResFileData(m_files.GetRow(1));
    EXPECT_FALSE(list.ReleaseRef(&other)) << "another file of the same record";
    EXPECT_EQ(list.begin()->rec.usecount, 2);
    EXPECT_FALSE(list.ReleaseRef(&file));
    EXPECT_EQ(list.Find(m_files.GetRow(1)), &file);
    EXPECT_TRUE(list.ReleaseRef(&file));
    EXPECT_EQ(list.Find(m_files.GetRow(1)), nullptr);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(FileListTest, AllocatorSharesOneFilePerRecordUntilItsLastRelease)
{
    FileAllocator<CountedFile> files;
    CountedFile* const first = files.Get(m_files.GetRow(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ValidFile());
    EXPECT_EQ(files.Get(m_files.GetRow(0)), first);
    EXPECT_FALSE(files.Release(first));
    EXPECT_EQ(CountedFile::s_deleted, 0);
    // Two Gets need two Releases. The second closes the file once and deletes it, so first is no
    // longer used after this.
    EXPECT_TRUE(files.Release(first));
    EXPECT_EQ(CountedFile::s_closed, 1);
    EXPECT_EQ(CountedFile::s_deleted, 1);
    EXPECT_EQ(files.Get(ResFile()), nullptr) << "a file without a record is not valid";
    // The allocator made a file for the empty record, found it not valid and deleted it again,
    // which raises the count from 1 to 2 without leaving an entry.
    EXPECT_EQ(CountedFile::s_deleted, 2);
}

TEST_F(FileListTest, EntriesFollowTheRowsOfTheImage)
{
    FileAllocator<CountedFile> files;
    // The rows are asked for as 2, 0, 1 but listed as 0, 1, 2, so the list keeps to the order of
    // the rows in the image and not to the order of opening.
    for (uint32_t row : {2u, 0u, 1u}) files.Get(m_files.GetRow(row));
    std::vector<const uint8_t*> order;
    for (const FileList::Entry& entry : files) order.push_back(entry.record.Bytes());
    EXPECT_EQ(order,
              (std::vector<const uint8_t*>{m_files.GetRowBytes(0), m_files.GetRowBytes(1), m_files.GetRowBytes(2)}));
    files.ReleaseAll();
    EXPECT_EQ(CountedFile::s_deleted, 3);
    EXPECT_EQ(files.size(), 0);
}

}  // namespace
