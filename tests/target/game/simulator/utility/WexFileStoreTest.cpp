// The store of files in memory and the file manager with a store attached:
// the store's files come before the disc and are created, written and
// deleted for real.
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests files kept in memory, first directly through the store and then through the file manager
// with the store attached. Put or CreateFile makes a file, Open or OpenFile gives a handle to it,
// and the handle must be given up before the file can be removed. This helper copies the stored
// bytes for comparison; a missing file and an empty one both come back as an empty vector.
std::vector<uint8_t> StoreBytes(const WexFileStore& store, const char* name)
{
    uint32_t size = 0;
    const uint8_t* p = store.Find(name, size);
    return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{};
}

TEST(WexFileStore, WritesGrowTheFileWithZerosInTheGap)
{
    WexFileStore store;
    const uint8_t start[] = {1, 2, 3};
    ASSERT_TRUE(store.Put("a", start, 3));
    WexFile* file = store.Open("a", true);
    ASSERT_NE(file, nullptr);
    // Seeking past the end is allowed and adds nothing by itself; the write at 5 then fills bytes
    // 3 and 4 with zeros.
    ASSERT_TRUE(file->Seek(5));
    const uint8_t more[] = {7, 8};
    EXPECT_EQ(file->Write(more, 2), 2u);
    EXPECT_EQ(file->GetSize(), 7);
    EXPECT_EQ(StoreBytes(store, "a"), (std::vector<uint8_t>{1, 2, 3, 0, 0, 7, 8}));
    EXPECT_EQ(file->SetSize(2), 0);
    // Growing after the cut must not bring back the 3 that stood at index 2. The result 0 means
    // success here.
    EXPECT_EQ(file->SetSize(4), 0);
    EXPECT_EQ(StoreBytes(store, "a"), (std::vector<uint8_t>{1, 2, 0, 0})) << "no old byte comes back";
    EXPECT_FALSE(store.Remove("a")) << "open";
    EXPECT_FALSE(store.Put("a", start, 3)) << "open";
    // The caller owns the handle. Deleting it closes the file, and the Remove further down depends
    // on that.
    delete file;

    WexFile* reader = store.Open("a", false);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Write(more, 2), 0u) << "opened for reading";
    uint8_t buffer[8] = {};
    EXPECT_EQ(reader->Read(buffer, 8), 4u);
    delete reader;
    EXPECT_TRUE(store.Remove("a"));
    EXPECT_EQ(store.Open("a", false), nullptr);
}

TEST(WexFileStore, TheManagerUsesAnAttachedStore)
{
    WexFileManager* manager = GetWexFileManager();
    WexFileStore store;
    manager->SetStore(&store);
    EXPECT_FALSE(manager->FileExists("sim/new.iff"));
    EXPECT_TRUE(manager->CreateFile("sim/new.iff"));
    EXPECT_FALSE(manager->CreateFile("sim/new.iff")) << "exists";
    EXPECT_TRUE(manager->FileExists("sim/new.iff"));
    WexFile* file = manager->OpenFile("sim/new.iff", true);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->WriteInteger(0x01020304));
    // Released before DeleteFile, since the store refuses to remove an open file.
    manager->ReleaseFile(file);
    EXPECT_EQ(StoreBytes(store, "sim/new.iff"), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(manager->DeleteFile("sim/new.iff"));
    EXPECT_FALSE(manager->FileExists("sim/new.iff"));
    // The manager is shared and outlives this local store, so it must be detached before the test
    // returns.
    manager->SetStore(nullptr);
    EXPECT_TRUE(manager->CreateFile("sim/new.iff")) << "on the disc, nothing happens";
    EXPECT_FALSE(store.Exists("sim/new.iff"));
}

}  // namespace
