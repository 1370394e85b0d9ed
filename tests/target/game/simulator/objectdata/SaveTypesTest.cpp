// A lot's save-type table: which types it numbers, what loading it does to
// the folder's types, and how saved references to types and behaviours
// resolve through it, over a resource file in a store held in memory.
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

using SL = ObjDefinitionLayout;

constexpr int32_t kA = 0x1A, kB = 0x1B, kPerson = 0x1C;

ObjDefinitionRecord SaveRow(int16_t resID, int32_t guid, int16_t kind)
{
    ObjDefinitionRecord def;
    def.Set<SL::resID>(resID);
    def.Set<SL::guid>(guid);
    def.Set<SL::type>(kind);
    return def;
}

class SaveTypesTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        GetWexFileManager()->SetStore(&m_store);
        LoadTypes(true);
    }
    void TearDown() override
    {
        m_file.Close();
        GetWexFileManager()->SetStore(nullptr);
        ObjectDataWorld::TearDown();
    }

    // Types A, B, a person and the two stand-in types; withPerson false
    // leaves the person out, as a folder that no longer has it.
    void LoadTypes(bool withPerson)
    {
        ObjectDataImage image = Files(1);
        auto& defs = image.files[0].definitions;
        defs = {SaveRow(128, kA, 1), SaveRow(129, kB, 1), SaveRow(131, ObjectFolder::kPlaceholderGUID, 2),
                SaveRow(132, ObjectFolder::kKilledTypeGUID, 1)};
        if (withPerson) defs.insert(defs.begin() + 2, SaveRow(130, kPerson, 2));
        Load(image);
    }

    void OpenFile()
    {
        if (m_file.ValidFile()) return;
        if (m_file.Open("lot.iff") != 0) {
            ASSERT_EQ(m_file.Create("lot.iff"), 0);
            ASSERT_EQ(m_file.Open("lot.iff"), 0);
        }
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    WexFileStore m_store;
    IFFResFile2 m_file;
};

TEST_F(SaveTypesTest, OnlyTypesWithInstancesAreNumberedAndTheyComeBack)
{
    Type(kA)->AddInstance();
    Type(kPerson)->AddInstance();
    Type(kA)->SetTreeVersions(3, 4);
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleSave(&m_file), 0);
    EXPECT_EQ(Type(kB)->GetSaveType(), 0);
    EXPECT_EQ(Type(kA)->GetSaveType(), 1) << "A comes first in hash order";
    EXPECT_EQ(m_folder.GetSaveTypeGUID(Type(kA)->GetSaveType()), kA);
    EXPECT_EQ(m_folder.GetSaveTypeGUID(3), 0) << "two types numbered";

    // Unchanged trees clear NeedsReset, changed ones set it.
    const int16_t savedA = Type(kA)->GetSaveType();
    Type(kA)->SetNeedsReset(true);
    Type(kPerson)->SetTreeVersions(9, 9);
    Type(kB)->SetSaveType(5);
    ASSERT_EQ(m_folder.PrepareForModuleLoad(&m_file), 0);
    EXPECT_EQ(Type(kA)->GetSaveType(), savedA);
    EXPECT_FALSE(Type(kA)->GetNeedsReset());
    EXPECT_TRUE(Type(kPerson)->GetNeedsReset());
    EXPECT_EQ(Type(kB)->GetSaveType(), 0) << "loading clears every number first";
    EXPECT_EQ(m_folder.GetSaveTypeGUID(0), 0) << "entry 0 names no type";
}

TEST_F(SaveTypesTest, MissingTypesResolveToTheStandIns)
{
    Type(kA)->AddInstance();
    Type(kPerson)->AddInstance();
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleSave(&m_file), 0);
    const int16_t person = Type(kPerson)->GetSaveType();
    const int16_t a = Type(kA)->GetSaveType();
    m_file.Close();

    LoadTypes(false);
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleLoad(&m_file), 0);

    const struct {
        int16_t n;
        int32_t guid;
    } cases[] = {{a, kA}, {person, ObjectFolder::kPlaceholderGUID}, {0, ObjectFolder::kKilledTypeGUID},
                 {-3, ObjectFolder::kKilledTypeGUID}, {99, ObjectFolder::kKilledTypeGUID}};
    for (const auto& c : cases) {
        uint8_t bytes[2] = {};
        ReconBuffer w(bytes, 2, ReconBuffer::kWriting, false);
        int16_t n = c.n;
        w.Recon16(&n, 1);
        ReconBuffer r(bytes, 2, ReconBuffer::kReading, false);
        ObjSelector* sel = nullptr;
        m_folder.ReconSelector(&sel, &r, true, 47);
        ASSERT_NE(sel, nullptr) << c.n;
        EXPECT_EQ(sel->GetGUID(), c.guid) << c.n;

        Behavior* behavior = reinterpret_cast<Behavior*>(&n);
        ReconBuffer rb(bytes, 2, ReconBuffer::kReading, false);
        m_folder.ReconBehavior(&behavior, &rb, 47);
        if (c.guid != kA) {
            EXPECT_EQ(behavior, nullptr) << "a behaviour never falls back: " << c.n;
        }
    }
}

TEST_F(SaveTypesTest, VersionZeroTablesResetPeopleOnly)
{
    // A version-0 table: GUID, save type, name, then the 0 GUID.
    uint8_t bytes[64] = {};
    ReconBuffer w(bytes, sizeof bytes, ReconBuffer::kWriting, false);
    for (int32_t guid : {kA, kPerson}) {
        int16_t n = guid == kA ? 1 : 2;
        w.Recon32(&guid, 1);
        w.Recon16(&n, 1);
        BString name;
        w.ReconString(name);
    }
    int32_t end = 0;
    w.Recon32(&end, 1);
    ASSERT_FALSE(w.Failed());
    Type(kA)->SetNeedsReset(true);
    ReconBuffer r(bytes, sizeof bytes, ReconBuffer::kReading, false);
    m_folder.StreamSaveTypes(&r, 0);
    EXPECT_FALSE(Type(kA)->GetNeedsReset());
    EXPECT_TRUE(Type(kPerson)->GetNeedsReset());
    EXPECT_EQ(Type(kPerson)->GetSaveType(), 2);
}

TEST_F(SaveTypesTest, LongReferencesAreGuids)
{
    uint8_t bytes[4] = {};
    ObjSelector* sel = Type(kB);
    ReconBuffer w(bytes, 4, ReconBuffer::kWriting, false);
    m_folder.ReconSelector(&sel, &w, false, 47);
    sel = nullptr;
    ReconBuffer r(bytes, 4, ReconBuffer::kReading, false);
    m_folder.ReconSelector(&sel, &r, false, 47);
    EXPECT_EQ(sel, Type(kB));
}

}  // namespace
