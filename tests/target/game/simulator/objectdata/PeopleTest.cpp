// What person types know of themselves: the non-player character a file's
// types are, skin names, head shaders and names from the hub's relationship
// rows, which also rename the people a neighbourhood loads.
#include "common/base/core/EString.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using NL = ObjDefinitionLayout;

// Answers the relationship rows it holds; loads nothing.
class RowsHub : public TypeDataHub {
public:
    void LoadTypeData(ObjSelector*) override {}
    void UnloadTypeData(ObjSelector*) override {}
    bool GetRelationshipRow(int32_t guid, RelationshipRow* row) override
    {
        const auto it = rows.find(guid);
        // A GUID without a row answers false and leaves *row as the caller had it, which is how a
        // test makes somebody unrelated.
        if (it == rows.end()) return false;
        *row = it->second;
        return true;
    }
    // Keyed by type GUID. It is empty while SetUp loads the types; a test adds the rows it needs
    // before the call that looks them up.
    std::map<int32_t, RelationshipRow> rows;
};

// The two head ids are neighbours of the same type, so swapping them still compiles: the small one
// comes first.
RelationshipRow Row(uint32_t small, uint32_t large, const char16_t* first, const char16_t* last)
{
    RelationshipRow row;
    row.smallHead = small;
    row.largeHead = large;
    row.firstName = first;
    row.lastName = last;
    return row;
}

class PeopleTest : public ObjectDataWorld {
protected:
    // "maid" (0) is a character's file, "person" (1) the template person.
    void SetUp() override
    {
        // The hub is in place before any type loads, and TearDown takes it out again because m_hub
        // dies with the fixture.
        SetTypeDataHub(&m_hub);
        ObjectDataImage image = Files(2);
        image.files[0].name = "maid";
        image.files[1].name = "person";
        // Ties every type of file 0 to the "npc_maid" row given to Load below. File 1 names no
        // body type, so its types are nobody in particular.
        image.files[0].npcBodyType = "npc_maid";
        for (int i = 0; i < 2; ++i) {
            ObjDefinitionRecord def;
            def.Set<NL::resID>(128);
            // Gives 0x00ABCDE0 to the maid and 0x00ABCDE1 to the person. The leading zero byte
            // lets the skin name test see that the number is padded to eight digits.
            def.Set<NL::guid>(0x00ABCDE0 + i);
            def.Set<NL::type>(2);
            image.files[size_t(i)].definitions = {def};
        }
        image.templatePersonFile = 1;
        // The chef's row comes first with other values, so a lookup that took the first row
        // instead of matching the body type would answer 0x55 and "Chef".
        Load(image, {{"npc_chef", 1, 2, 3, 0x55, u"Chef"}, {"npc_maid", 0, 1, 2, 0x77, u"Maid"}});
    }
    void TearDown() override
    {
        SetTypeDataHub(nullptr);
        ObjectDataWorld::TearDown();
    }

    RowsHub m_hub;
};

TEST_F(PeopleTest, AFilesTypesAreTheCharacterItNames)
{
    const ObjSelector* const maid = m_folder.GetSelectorByGUID(0x00ABCDE0);
    ASSERT_FALSE(maid->GetServiceNPC().IsNull());
    EXPECT_EQ(maid->GetServiceNPC().thumbnail(), 0x77u);
    EXPECT_TRUE(maid->GetUserName() == BString2(u"Maid")) << "the character's name is the first name";
    EXPECT_TRUE(m_folder.GetSelectorByGUID(0x00ABCDE1)->GetServiceNPC().IsNull());
}

// With byGuid the skin is the GUID as eight upper-case hex digits plus "_NPC", whatever the names
// are. Otherwise it is first name, underscore, last name in capitals, where the hyphen and the
// non-ASCII letter each turn into an underscore. The last case has a first name of 36 characters,
// of which 31 are kept before "_B".
TEST_F(PeopleTest, SkinNamesByGuidOrByNames)
{
    ObjSelector* const sel = m_folder.GetSelectorByGUID(0x00ABCDE1);
    const struct {
        const char16_t* first;
        const char16_t* last;
        bool byGuid;
        const char* skin;
    } cases[] = {
        {u"Ann", u"Lee", true, "00ABCDE1_NPC"},
        {u"Ann", u"Lee", false, "ANN_LEE"},
        {u"Jo-Ann", u"Zo\u00EB", false, "JO_ANN_ZO_"},
        {u"Abcdefghijklmnopqrstuvwxyz0123456789", u"B", false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234_B"},
    };
    for (const auto& c : cases) {
        sel->SetUserName(c.first);
        sel->SetUserLastName(c.last);
        EString skin;
        sel->GetSkinName(skin, c.byGuid);
        EXPECT_STREQ(skin.c_str(), c.skin);
    }
}

// Row 7 has both heads, row 8 only a small one, and GUID 9 has no row. A saved portrait slot
// suppresses the small head only: with slot 2, GUID 7 answers 0 for small but still 0x61 for
// large.
TEST_F(PeopleTest, HeadShadersComeFromTheRelationshipRow)
{
    m_hub.rows[7] = Row(0x51, 0x61, u"", u"");
    m_hub.rows[8] = Row(0x52, 0, u"", u"");
    DovVokDescription withSlot;
    withSlot.m_nThumbnailIndex = 2;
    // Left as constructed, it has to count as having no saved portrait, just like a null
    // description; both give 0x51 for GUID 7.
    DovVokDescription noSlot;
    const struct {
        int32_t guid;
        const DovVokDescription* description;
        bool large;
        uint32_t shader;
    } cases[] = {
        {7, &withSlot, false, 0},    // a saved portrait wins over the small head
        {7, &noSlot, false, 0x51},   {7, nullptr, false, 0x51}, {7, &withSlot, true, 0x61},
        {8, &noSlot, true, 0x52},    // no large head: the small one
        {9, &noSlot, false, 0},      // no row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjSelector::GetNpcShaderId(c.guid, c.description, c.large), c.shader)
            << c.guid << (c.large ? " large" : " small");
    }
}

TEST_F(PeopleTest, LoadedPeopleTakeTheirNamesFromTheRelationshipRow)
{
    WexFileStore store;
    GetWexFileManager()->SetStore(&store);
    IFFResFile2 file;
    ASSERT_EQ(file.Create("ngh.iff"), 0);
    ASSERT_EQ(file.Open("ngh.iff"), 0);
    // The low four bits become the resource ids, 1 and 2, so the two records do not overwrite each
    // other.
    for (const int32_t guid : {0x601, 0x602}) {
        UserDataSaveLoad record;
        record.fGUID = guid;
        record.fDescription.SetFirstName(u"Own");
        record.fDescription.SetLastName(u"Name");
        ASSERT_EQ(ReconSaveObject(&record, &file, ObjectFolder::kUserResType, int16_t(guid & 0xF), 130), 0);
    }
    // Added after both records were written with "Own Name", so "Row Family" can only come from
    // the lookup made while loading. 0x602 gets no row and must keep the saved names.
    m_hub.rows[0x601] = Row(0, 0, u"Row", u"Family");
    m_folder.LoadUserData(&file);
    const ObjSelector* const related = m_folder.GetSelectorByGUID(0x601);
    const ObjSelector* const unrelated = m_folder.GetSelectorByGUID(0x602);
    ASSERT_NE(related, nullptr);
    ASSERT_NE(unrelated, nullptr);
    EXPECT_TRUE(related->GetUserName() == BString2(u"Row"));
    EXPECT_TRUE(related->GetUserLastName() == BString2(u"Family"));
    EXPECT_TRUE(related->GetVokDescription()->GetFirstName() == BString2(u"Row")) << "the record's copy too";
    EXPECT_TRUE(unrelated->GetUserName() == BString2(u"Own"));
    // The file closes while its store is still installed; then the manager lets go of the store,
    // which is a local of this test.
    file.Close();
    GetWexFileManager()->SetStore(nullptr);
}

}  // namespace
