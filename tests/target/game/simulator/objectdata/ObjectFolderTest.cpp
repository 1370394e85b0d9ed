// The folder's part for object data: each namespace's file, the global one,
// and one selector per namespace.
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include "target/game/simulator/objectdata/GlobalConstantsClient.h"

#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

// Loads small images and checks how the folder maps namespace numbers to files and selectors. Row
// n of the image's ResFile table is namespace n, and one row may be marked as global. Several
// tests load more than once, so they also show what has to follow the current database and what
// must be gone after Unload.
class ObjectFolderTest : public ObjectDataWorld {};

TEST_F(ObjectFolderTest, EveryRowHasItsFileAndTheGlobalOneItsOwn)
{
    Load(Files(3, 1));
    EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), 1u);
    ERQTable<ResFile> rows;
    // The rows are read straight from the image, so the folder's files can be compared with the
    // addresses of their source data.
    ASSERT_TRUE(m_pData->GetTable("ResFile", &rows));
    // Namespace 1 is left out because it is the global one, which is checked separately below.
    for (uint32_t ns : {0u, 2u}) {
        iResFile* const file = m_folder.GetFileByID(ns);
        ASSERT_NE(file, nullptr) << ns;
        EXPECT_EQ(file->GetResFileData(), rows.GetRow(ns)) << ns;
        EXPECT_EQ(m_folder.GetNamespaceOf(rows.GetRow(ns)), ns);
    }
    iResFile* const global = m_folder.GetFileByID(1);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetResFileData(), rows.GetRow(1));
    EXPECT_NE(global, m_folder.GetFileList().Find(rows.GetRow(1))) << "the global file is the folder's own";
    // Three files give namespaces 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(m_folder.GetFileByID(3), nullptr);
    EXPECT_EQ(m_folder.GetFileByID(ObjectFolder::kNoNamespace), nullptr);
    EXPECT_EQ(m_folder.GetObjectsDatabase(), m_pData);
}

TEST_F(ObjectFolderTest, WithoutAGlobalRowThereIsNoGlobalNamespace)
{
    Load(Files(2));
    EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
    Unload();
    EXPECT_EQ(m_folder.GetFileByID(0), nullptr);
    EXPECT_EQ(m_folder.GetObjectsDatabase(), nullptr);
    EXPECT_EQ(GetNamespaceFile(0), nullptr);
}

// A constants client is made once, often before the object database is
// loaded: it must find the global namespace of the database loaded now.
TEST_F(ObjectFolderTest, AGlobalConstantsClientNamesTheGlobalNamespaceOfTheLoadedDatabase)
{
    const GlobalConstantsClient neighbourhood(4);
    const ConstantsClient& client = neighbourhood;
    EXPECT_EQ(client.GetID(), 4);
    Load(Files(3, 1));
    EXPECT_EQ(client.GetFileID(), 1u);
    Unload();
    // The same client now has to answer 2 instead of 1, which a namespace id stored at
    // construction or at first use could not do.
    Load(Files(3, 2));
    EXPECT_EQ(client.GetFileID(), 2u);
    Unload();
    Load(Files(2));
    EXPECT_EQ(client.GetFileID(), ObjectFolder::kNoNamespace);
}

TEST_F(ObjectFolderTest, OneSelectorPerNamespaceMadeOnDemand)
{
    Load(Files(2));
    NamespaceSelector* const sel = m_folder.GetNamespaceSelector(1);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->GetID(), 1u);
    // A second request returns the selector made by the first, so its caches are shared by all who
    // ask.
    EXPECT_EQ(m_folder.GetNamespaceSelector(1), sel);
    EXPECT_NE(m_folder.GetNamespaceSelector(0), sel);
    EXPECT_EQ(m_folder.GetNamespaceSelector(ObjectFolder::kNoNamespace), nullptr);
}

TEST_F(ObjectFolderTest, AnImageWithoutFilesIsRefused)
{
    // A separate folder, so the fixture's own and the global pointer to it stay out of this test.
    ObjectFolder folder;
    EXPECT_FALSE(folder.LoadDatabase(nullptr));
    EXPECT_EQ(folder.GetObjectsDatabase(), nullptr);
}

}  // namespace
