// Object data read from and written to IFF files registered for a namespace:
// the registration itself, the object definition's IFF round trip and its
// refusals, and the object-file sequence's class ids.
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/objectdata/IFFBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjResFile.h"
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "tests/target/game/simulator/core/IffStoreFixture.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"
#include "tools/BehaviorConstantsWriter.h"

#include <gtest/gtest.h>

namespace {

// The quick-data image holds only file 0, so whatever is found under this namespace must come from
// the registered IFF file.
constexpr uint32_t kIffNamespace = 7;
constexpr uint32_t kObjdType = MakeFourCC('O', 'B', 'J', 'D');
constexpr uint32_t kBconType = MakeFourCC('B', 'C', 'O', 'N');

// Lets a file open and read as usual but refuses writing, for the tests of refused saves.
class ReadOnlyObjectFile : public IFFResFile2 {
public:
    bool Writable() override { return false; }
};

// Quick data supplies one definition, id 130 in namespace 0, as the source for saves. The IFF file
// under test is m_file, which stays closed until a test calls OpenIff.
class IffObjectDataTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        GetWexFileManager()->SetStore(&m_store);
        ObjectDataImage image = Files(1);
        ObjDefinitionRecord def;
        def.Set<ObjDefinitionLayout::resID>(130);
        def.Set<ObjDefinitionLayout::guid>(0x202);
        image.files[0].definitions = {def};
        Load(image);
    }
    void TearDown() override
    {
        // Closed while its store is still set. The store is unset last, before the member it
        // points to is destroyed.
        m_file.Close();
        ObjectDataWorld::TearDown();
        GetWexFileManager()->SetStore(nullptr);
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void OpenIff(const std::vector<TreeSetBlock>& blocks)
    {
        const IffBytes bytes = IffContainer(blocks);
        ASSERT_TRUE(m_store.Put("ns7.iff", bytes.data(), uint32_t(bytes.size())));
        ASSERT_EQ(m_file.Open("ns7.iff"), 0);
        m_folder.SetNamespaceFile(kIffNamespace, &m_file);
    }

    WexFileStore m_store;
    IFFResFile2 m_file;
};

TEST_F(IffObjectDataTest, ARegisteredFileAnswersForItsNamespaceFirst)
{
    // Kept so that the end of the test can show the quick-data file coming back once the
    // registration is removed.
    iResFile* const quick = m_folder.GetFileByID(0);
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(m_folder.GetFileByID(kIffNamespace), nullptr);
    // Registering only ties a pointer to a namespace, so the file need not be open. One file may
    // also serve two namespaces.
    m_folder.SetNamespaceFile(0, &m_file);
    m_folder.SetNamespaceFile(kIffNamespace, &m_file);
    EXPECT_EQ(m_folder.GetFileByID(0), &m_file);
    EXPECT_EQ(GetNamespaceFile(kIffNamespace), &m_file);
    m_folder.SetNamespaceFile(0, nullptr);
    EXPECT_EQ(m_folder.GetFileByID(0), quick);
}

TEST_F(IffObjectDataTest, ADefinitionSavedToIffLoadsBackWithItsNameAndId)
{
    OpenIff({});
    ConsoleAutoRefCount<ObjectDataObjDefinition> source = new ObjectDataObjDefinition;
    ASSERT_TRUE(source->LoadFromQDataByID(0, 130));
    StackString<64> name("chair");
    ASSERT_TRUE(source->SaveToIFFFile(kIffNamespace, 300, name));
    EXPECT_EQ(m_file.Count(int32_t(kObjdType)), 1);

    ConsoleAutoRefCount<ObjectDataObjDefinition> loaded = new ObjectDataObjDefinition;
    ASSERT_TRUE(loaded->LoadFromIFFByID(kIffNamespace, 300));
    // 196 bytes is the length of a definition in the IFF file, so the whole record is compared.
    EXPECT_EQ(IffBytes(loaded->GetData().Bytes(), loaded->GetData().Bytes() + 196),
              IffBytes(source->GetData().Bytes(), source->GetData().Bytes() + 196));
    EXPECT_EQ(loaded->GetData().guid(), 0x202);
    // The id is that of the resource it was loaded from, 300, though the definition was first read
    // under 130.
    EXPECT_EQ(loaded->GetResID(), 300);
    StackString<64> loadedName;
    EXPECT_TRUE(loaded->GetResourceName(&loadedName));
    EXPECT_STREQ(loadedName.c_str(), "chair");
}

TEST_F(IffObjectDataTest, DefinitionsTheFileCannotGiveOrTakeAreRefused)
{
    OpenIff({IffResource(5, "short", 100, 1, kObjdType)});
    ConsoleAutoRefCount<ObjectDataObjDefinition> holder = new ObjectDataObjDefinition;
    EXPECT_FALSE(holder->LoadFromIFFByID(kIffNamespace, 5));  // 100 of 196 bytes
    EXPECT_TRUE(holder->GetData().IsNull());
    // No resource has id 6, and on the next line namespace 9 has no file.
    EXPECT_FALSE(holder->LoadFromIFFByID(kIffNamespace, 6));
    EXPECT_FALSE(holder->LoadFromIFFByID(9, 5));
    StackString<64> name("x");
    EXPECT_FALSE(holder->SaveToIFFFile(kIffNamespace, 8, name));  // nothing held

    // Fills the holder so that the next save has something to write and can be refused only
    // because of the file.
    ASSERT_TRUE(holder->LoadFromQDataByID(0, 130));
    ReadOnlyObjectFile readOnly;
    // Reads the same stored container as m_file, so its one definition is the short one, and the
    // count must still be 1 after the refused save.
    ASSERT_EQ(readOnly.Open("ns7.iff"), 0);
    m_folder.SetNamespaceFile(kIffNamespace, &readOnly);
    EXPECT_FALSE(holder->SaveToIFFFile(kIffNamespace, 8, name));
    EXPECT_EQ(readOnly.Count(int32_t(kObjdType)), 1);
    // The folder holds a plain pointer to a local object, so it has to be cleared before that
    // object goes out of scope.
    m_folder.SetNamespaceFile(kIffNamespace, nullptr);
}

TEST_F(IffObjectDataTest, AnObjectFileIsAStandardPair)
{
    // An empty container is enough for both halves, as only the opening of the pair is tested.
    const IffBytes empty = IffContainer({});
    ASSERT_TRUE(m_store.Put("chair.spf", empty.data(), uint32_t(empty.size())));
    ASSERT_TRUE(m_store.Put("chair.xml", empty.data(), uint32_t(empty.size())));
    ObjResFile file;
    // The name is given without an extension: the file adds .spf and .xml itself and opens both.
    ASSERT_EQ(file.Open("chair"), 0);
    EXPECT_EQ(file.CountFiles(), 2);
    // These are the ids of the class itself and of its bases. Each must give back the same object,
    // and an id outside the chain, such as 11, gives null.
    for (const int32_t id : {ObjResFile::kClassID, StdResFile::kClassID, SeqResFile::kClassID,
                             ChainResFile::kClassID, iResFile::kClassID}) {
        EXPECT_EQ(file._dyncastimpl(id), &file) << id;
    }
    EXPECT_EQ(file._dyncastimpl(11), nullptr);
}

// The claimed count is the one written into the record, apart from the values really present.
// Passing 5 with two values makes a record that is too short for what it says.
TreeSetBlock BconBlock(int16_t id, const std::vector<int16_t>& values, bool tuning, int32_t claimed = -1)
{
    TreeSetBlock block = IffResource(id, "c" + std::to_string(id), 0, 0, kBconType);
    block.data = BuildBehaviorConstantsResource(values, tuning, claimed);
    return block;
}

TEST_F(IffObjectDataTest, BehaviourConstantsRoundTripThroughTheNamespaceFile)
{
    // One table is there already, so the one saved below is second by index.
    OpenIff({BconBlock(4096, {1}, false)});
    ConsoleAutoRefCount<IFFBehaviorConstants> saved = new IFFBehaviorConstants;
    // The count is set first so that the slots 0 to 2 exist when the values are written.
    saved->SetValueCount(3);
    saved->SetIsTuning(true);
    // The values cover a negative number, one too large for a byte and the largest signed 16-bit
    // number, so a lost sign or a dropped high byte would show.
    saved->SetValue(0, -7);
    saved->SetValue(1, 300);
    saved->SetValue(2, 0x7FFF);
    saved->SetResourceName(StackString<64>("walk speeds"));
    ASSERT_TRUE(saved->SaveDataByID(ObjectDataID(kIffNamespace, 4100)));
    EXPECT_EQ(m_file.Count(int32_t(kBconType)), 2);
    Memory::HandleNode* const stored = m_file.GetByID(int32_t(kBconType), 4100, nullptr);
    ASSERT_NE(stored, nullptr);
    // The stored bytes are compared with those of the separate writer. A save and a load that
    // shared the same mistake would still agree with each other, but not with this.
    EXPECT_EQ(HandleBytes(stored), BuildBehaviorConstantsResource({-7, 300, 0x7FFF}, true));

    // Shared by both ways of loading; the text says which one failed.
    const auto expectLoaded = [](IFFBehaviorConstants& c, const char* what) {
        EXPECT_EQ(c.CountValues(), 3) << what;
        EXPECT_TRUE(c.IsTuning()) << what;
        EXPECT_EQ(c.GetValue(0), -7) << what;
        EXPECT_EQ(c.GetValue(1), 300) << what;
        EXPECT_EQ(c.GetValue(2), 0x7FFF) << what;
        EXPECT_EQ(c.GetDataID(), ObjectDataID(kIffNamespace, 4100)) << what;
    };
    ConsoleAutoRefCount<IFFBehaviorConstants> byID = new IFFBehaviorConstants;
    ASSERT_TRUE(byID->LoadFromDataID(ObjectDataID(kIffNamespace, 4100)));
    expectLoaded(*byID, "by id");
    ConsoleAutoRefCount<IFFBehaviorConstants> byIndex = new IFFBehaviorConstants;
    // Counted from 1, so 2 is the saved table and 3 is past the end.
    ASSERT_TRUE(byIndex->LoadFromIndex(kIffNamespace, 2));
    expectLoaded(*byIndex, "by index");
    EXPECT_FALSE(byIndex->LoadFromIndex(kIffNamespace, 3));
    EXPECT_EQ(byIndex->GetDataSourceType(), kObjectDataTypeIFF);
}

TEST_F(IffObjectDataTest, BehaviourConstantsTheFileCannotGiveOrTakeAreRefused)
{
    // Five values claimed, two present.
    OpenIff({BconBlock(1, {4, 5}, false, 5), IffResource(2, "empty", 0, 0, kBconType)});
    ConsoleAutoRefCount<IFFBehaviorConstants> c = new IFFBehaviorConstants;
    EXPECT_FALSE(c->LoadFromDataID(ObjectDataID(kIffNamespace, 1)));
    // The refused load leaves no values behind, not even the two that were present.
    EXPECT_EQ(c->CountValues(), 0);
    // The resource exists but has no bytes, not even a count to read.
    EXPECT_FALSE(c->LoadFromDataID(ObjectDataID(kIffNamespace, 2)));
    EXPECT_FALSE(c->LoadFromDataID(ObjectDataID(9, 1)));
    StackString<64> name;
    EXPECT_FALSE(c->GetResourceName(name));

    ReadOnlyObjectFile readOnly;
    ASSERT_EQ(readOnly.Open("ns7.iff"), 0);
    m_folder.SetNamespaceFile(kIffNamespace, &readOnly);
    // Gives the object a value to save, so that the refusal comes from the file.
    c->SetValueCount(1);
    EXPECT_FALSE(c->SaveDataByID(ObjectDataID(kIffNamespace, 3)));
    // The two tables put there by OpenIff are still the only ones.
    EXPECT_EQ(readOnly.Count(int32_t(kBconType)), 2);
    // Cleared before the local file is destroyed, as the folder would otherwise keep a pointer to
    // it into TearDown.
    m_folder.SetNamespaceFile(kIffNamespace, nullptr);
}

}  // namespace
