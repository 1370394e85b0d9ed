// Player-made types: made from the template person's first definition,
// numbered after the last def id, saved as 'User' records in def-id order and
// made again from them, over a resource file in a store held in memory.
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

using UL = ObjDefinitionLayout;

constexpr int32_t kChair = 0x3100;
constexpr int32_t kDiscPerson = 0x3101;

// The kind is 1 for an object, 2 for a person and 3 for a pet. It decides whether a 'User' record
// may be applied to a type that the image already has.
ObjDefinitionRecord UserRow(int16_t resID, int32_t guid, int16_t kind)
{
    ObjDefinitionRecord def;
    def.Set<UL::resID>(resID);
    def.Set<UL::guid>(guid);
    def.Set<UL::type>(kind);
    return def;
}

class UserTypesTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        // The store comes first because the file opened later by OpenFile is created in it. The
        // image loaded here has both templates, and a test that needs none loads another over it.
        GetWexFileManager()->SetStore(&m_store);
        LoadTemplates(true);
    }
    void TearDown() override
    {
        // The file is closed while its store is still registered, and the store is unregistered
        // before the fixture destroys it.
        m_file.Close();
        GetWexFileManager()->SetStore(nullptr);
        ObjectDataWorld::TearDown();
    }

    // "a" holds a chair and a person; "person" and "pet" the templates, whose first
    // definitions carry the attributes a player-made type copies.
    void LoadTemplates(bool withTemplates)
    {
        ObjectDataImage image = Files(3);
        image.files[0].name = "a";
        image.files[1].name = "person";
        image.files[2].name = "pet";
        image.files[0].definitions = {UserRow(128, kChair, 1), UserRow(129, kDiscPerson, 2)};
        ObjDefinitionRecord person = UserRow(128, 0x7777, 2);
        // The attribute count and rating function are set only on the first person row. The second
        // row, 129, lacks them, so a copy made from the wrong row shows up as a missing 9.
        person.Set<UL::numTypeAttributes>(4);
        person.Set<UL::ratingFun>(9);
        image.files[1].definitions = {person, UserRow(129, 0x7778, 2)};
        image.files[2].definitions = {UserRow(128, 0x8888, 3)};
        // Only the pet file names a semi-global file, so the two kinds of player-made type differ
        // in the semi-global namespace they take over.
        image.files[2].semiGlobalFile = 0;
        if (withTemplates) {
            image.templatePersonFile = 1;
            image.templatePetFile = 2;
        }
        Load(image);
    }

    void OpenFile()
    {
        // Several writes in one test share one open file. If it does not exist yet, the first Open
        // fails, and it is then created and opened.
        if (m_file.ValidFile()) return;
        if (m_file.Open("ngh.iff") != 0) {
            // A failed ASSERT leaves only this helper, not the test that called it, so the caller
            // goes on to its own checks.
            ASSERT_EQ(m_file.Create("ngh.iff"), 0);
            ASSERT_EQ(m_file.Open("ngh.iff"), 0);
        }
    }

    // A 'User' record under id: the GUID and a description of that name.
    void WriteUser(int16_t id, int32_t guid, const char16_t* first)
    {
        UserDataSaveLoad record;
        record.fGUID = guid;
        record.fDescription.SetFirstName(first);
        OpenFile();
        // The record id matters: LoadUserData gives it to the type as its def id, and the highest
        // one decides the number of the next person.
        ASSERT_EQ(ReconSaveObject(&record, &m_file, ObjectFolder::kUserResType, id, 130), 0);
    }

    // A record whose description does not start with its identifier.
    struct BrokenUser {
        int32_t guid;
        // The GUID is written as in a good record, so reading fails only at the description, where
        // 0x1234 stands in the identifier's place.
        void DoStream(ReconBuffer* r, int32_t)
        {
            r->Recon32(&guid, 1);
            int16_t notIdentifier = 0x1234;
            r->Recon16(&notIdentifier, 1);
        }
    };
    void WriteBrokenUser(int16_t id, int32_t guid)
    {
        BrokenUser broken{guid};
        OpenFile();
        ASSERT_EQ(ReconSaveObject(&broken, &m_file, ObjectFolder::kUserResType, id, 130), 0);
    }

    WexFileStore m_store;
    // Declared after m_store, so it is destroyed before the store that holds its contents.
    IFFResFile2 m_file;
};

TEST_F(UserTypesTest, APlayerMadePersonCopiesTheTemplateAndTakesTheNextDefID)
{
    // The arguments are the GUID, the def id and whether to make a pet. The def id goes into the
    // copied definition, while the selector's own def id stays 128.
    ObjSelector* const sel = m_folder.AddUserSelector(0x4242, 3, false);
    ASSERT_NE(sel, nullptr);
    const ObjDefinition def = sel->GetDefinition();
    EXPECT_EQ(def.guid(), 0x4242);
    EXPECT_EQ(def.resID(), 3) << "the definition takes the def id";
    EXPECT_EQ(sel->GetDefID(), 128) << "every player-made type's selector says 128";
    EXPECT_EQ(def.Get<UL::ratingFun>(), 9) << "copied from the first template row, not the second";
    EXPECT_EQ(sel->GetLocation(), 1);
    EXPECT_EQ(sel->GetNamespaceID(), 1u);
    EXPECT_EQ(sel->GetSemiNamespaceID(), ObjSelector::kNoNamespace);
    EXPECT_STREQ(sel->GetName().c_str(), "UserDefined");
    EXPECT_STREQ(sel->GetModuleName().c_str(), "template_person");
    EXPECT_EQ(sel->CountTypeAttributes(), 4) << "its own attribute block";
    // The type owns its copied definition, so changing its def id or GUID leaves the template's
    // row in the image untouched.
    EXPECT_TRUE(sel->GetDefinitionHolder().OwnsData());

    ObjSelector* const pet = m_folder.AddUserSelector(0x4343, 4, true);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetDefinition().Get<UL::type>(), 3);
    EXPECT_EQ(pet->GetNamespaceID(), 2u);
    EXPECT_EQ(pet->GetSemiNamespaceID(), 0u) << "the pet file's semi-global file";
    EXPECT_STREQ(pet->GetModuleName().c_str(), "template_pet");

    // Both GUIDs are refused although def id 5 is free, because a type must be found by a GUID
    // that is not 0 and belongs to it alone.
    EXPECT_EQ(m_folder.AddUserSelector(0, 5, false), nullptr) << "GUID 0";
    EXPECT_EQ(m_folder.AddUserSelector(kChair, 5, false), nullptr) << "a GUID the folder has";
}

TEST_F(UserTypesTest, LoadingUsersThreeAndSevenMakesTheNextPersonEight)
{
    WriteUser(3, 0x5003, u"Ann");
    WriteUser(7, 0x5007, u"Bo");
    m_folder.LoadUserData(&m_file);
    // The last def id is the highest record id, 7, and not the number of records. The gap from 4
    // to 6 is left alone, and the next person gets 7 + 1 = 8.
    EXPECT_EQ(m_folder.GetLastResID(), 7);
    ObjSelector* const ann = m_folder.GetSelectorByGUID(0x5003);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetDefinition().resID(), 3);
    EXPECT_TRUE(ann->FromUserObject());
    EXPECT_TRUE(ann->GetUserName() == BString2(u"Ann"));
    EXPECT_TRUE(ann->GetVokDescription()->GetFirstName() == BString2(u"Ann"));
    EXPECT_TRUE(ann->GetIsPerson()) << "'User' records make people only";

    ObjSelector* const next = m_folder.CreateNewUserSelector(false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetDefinition().resID(), 8);
    // The folder picks this GUID itself, so the test asks only that it is not 0 and that the
    // folder knows it.
    EXPECT_NE(next->GetGUID(), 0);
    EXPECT_TRUE(m_folder.GuidAlreadyExists(next->GetGUID()));
    ASSERT_NE(next->GetVokDescription(), nullptr) << "a new person starts with an empty description";
    EXPECT_EQ(next->GetVokDescription()->m_nThumbnailIndex, -1);
    EXPECT_EQ(m_folder.GetLastResID(), 8);
}

TEST_F(UserTypesTest, ARecordWithoutItsIdentifierMakesNoTypeButCountsItsID)
{
    WriteUser(2, 0x5002, u"Cy");
    WriteBrokenUser(9, 0x5009);
    m_folder.LoadUserData(&m_file);
    EXPECT_NE(m_folder.GetSelectorByGUID(0x5002), nullptr);
    EXPECT_EQ(m_folder.GetSelectorByGUID(0x5009), nullptr);
    // Record 9 counts although it made no type, so the last def id is 9 and not 2. The next person
    // would then be 10 and not share an id with the unreadable record.
    EXPECT_EQ(m_folder.GetLastResID(), 9);
}

TEST_F(UserTypesTest, SavedPeopleAreNumberedInDefIDOrderAndComeBack)
{
    // The higher def id is added first, so that saving in order of creation would give a different
    // result from saving in def-id order.
    ObjSelector* const late = m_folder.AddUserSelector(0x6001, 12, false);
    ObjSelector* const early = m_folder.AddUserSelector(0x6002, 5, false);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    for (auto [sel, name] : {std::pair{late, u"Late"}, std::pair{early, u"Early"}}) {
        auto* const description = new DovVokDescription;
        description->SetFirstName(name);
        // Both people get a description before the save. The test does not delete these objects
        // after handing them over.
        description->SetLastName(u"Family");
        sel->SetVokDescription(description);
    }
    OpenFile();
    ASSERT_EQ(m_folder.SaveUserData(&m_file), 0);
    // The disc person is a person too, but has no description and is not counted here. The next
    // test gives it one, and it is then saved.
    ASSERT_EQ(m_file.Count(ObjectFolder::kUserResType), 2);

    UserDataSaveLoad first;
    ASSERT_EQ(ReconLoadObject(&first, &m_file, ObjectFolder::kUserResType, 1), 0);
    EXPECT_EQ(first.fGUID, 0x6002) << "the lower def id is 'User' 1";

    // The pointers late and early are not used after this, since their types are gone. The people
    // are looked up again by GUID.
    m_folder.DeleteUserSelectors();
    EXPECT_EQ(m_folder.GetSelectorByGUID(0x6001), nullptr);
    EXPECT_NE(m_folder.GetSelectorByGUID(kChair), nullptr) << "types of the image stay";
    m_folder.LoadUserData(&m_file);
    ObjSelector* const back = m_folder.GetSelectorByGUID(0x6001);
    ASSERT_NE(back, nullptr);
    BString2 full;
    back->GetUserFullName(full);
    EXPECT_TRUE(full == BString2(u"Late Family"));
    // Def id 12 was saved as record 2, behind def id 5 as record 1, so a round trip closes the
    // gaps in the numbering. Whatever must survive a save has to go by GUID.
    EXPECT_EQ(back->GetDefinition().resID(), 2) << "def ids come back as the record ids";
}

// Family creation over the image's own people hands their types a
// description, which makes them look player-made: the image is never read
// again, so an unload that destroyed them would lose them for every later
// game, and a save naming them would load without its people.
TEST_F(UserTypesTest, AnImagePersonGivenADescriptionOutlivesTheUnloadAndTakesItsSaveBack)
{
    ObjSelector* const person = m_folder.GetSelectorByGUID(kDiscPerson);
    ASSERT_NE(person, nullptr);
    // The description is what makes this type look player-made. The user names are set as well,
    // because the unload has to clear both.
    auto* const description = new DovVokDescription;
    description->SetFirstName(u"Ann");
    description->SetLastName(u"Reed");
    person->SetVokDescription(description);
    person->SetUserName(BString2(u"Ann"));
    person->SetUserLastName(BString2(u"Reed"));
    OpenFile();
    ASSERT_EQ(m_folder.SaveUserData(&m_file), 0);
    ASSERT_EQ(m_file.Count(ObjectFolder::kUserResType), 1) << "saved as a player-made person is";
    // The save used record 1, so this one goes in as 2 and does not replace it. It names an object
    // of the image, which the load has to leave as it is.
    WriteUser(2, kChair, u"Chair");

    m_folder.DeleteUserSelectors();
    // The same pointer is expected, not just a type of that GUID, so anything holding on to the
    // type across the unload can still use it.
    ASSERT_EQ(m_folder.GetSelectorByGUID(kDiscPerson), person) << "the image's type stays";
    EXPECT_FALSE(person->FromUserObject()) << "as the image made it";
    BString2 full;
    person->GetUserFullName(full);
    EXPECT_TRUE(full.empty());

    // The GUID is already in the folder, so the record's description goes onto the existing type.
    // It keeps location 0 and def id 129 and does not take the record's id, 1.
    m_folder.LoadUserData(&m_file);
    ASSERT_EQ(m_folder.GetSelectorByGUID(kDiscPerson), person) << "no second type of that GUID";
    ASSERT_TRUE(person->FromUserObject());
    EXPECT_TRUE(person->GetVokDescription()->GetFirstName() == BString2(u"Ann"));
    person->GetUserFullName(full);
    EXPECT_TRUE(full == BString2(u"Ann Reed"));
    EXPECT_EQ(person->GetLocation(), 0);
    EXPECT_EQ(person->GetDefinition().resID(), 129) << "its own definition";
    EXPECT_FALSE(m_folder.GetSelectorByGUID(kChair)->FromUserObject()) << "a record never dresses an object";
}

TEST_F(UserTypesTest, WithoutATemplateNoPersonIsMade)
{
    // This loads the image again without templates, over the one from SetUp, so there is no row
    // left to copy a person from.
    LoadTemplates(false);
    EXPECT_EQ(m_folder.GetUserTemplateID(), ObjectFolder::kNoNamespace);
    EXPECT_EQ(m_folder.AddUserSelector(0x4242, 3, false), nullptr);
    const uint32_t before = m_folder.CountSelectors();
    EXPECT_EQ(m_folder.CreateNewUserSelector(false), nullptr) << "a refused type is not used";
    EXPECT_EQ(m_folder.CountSelectors(), before);
    // A failed attempt leaves both the selector count and the last def id as they were, so the
    // numbering has no gap when a later one succeeds.
    EXPECT_EQ(m_folder.GetLastResID(), 0) << "no def id spent";
}

}  // namespace
