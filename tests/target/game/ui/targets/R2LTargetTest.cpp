// The relationships page over the selected member of lot 1's family, the
// relationships set by each test: the list's order, the detail area of the
// highlighted person, the grid's cells, a pet's master and owner, and a
// list with nobody in it.
#include "target/game/ui/targets/R2LTarget.h"

#include "target/game/ui/core/UIDB.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace r2l_target_test {

using Page = R2LTarget;
using demo_world::kComfortObjectGUID;
using demo_world::kFunObjectGUID;
using demo_world::kHungerObjectGUID;

// Opens the relationships page on a small neighborhood and plays the movie's part by getting and
// setting the page's names. Each test sets up family, species and relationships first and then
// opens the page, whose records are compared by order and by the texts and pictures they give. The
// movie's highlight picks the record of the detail area, while the grid's cells are tied to
// records one command at a time. The page must be closed before the world under it is taken down.
constexpr uint32_t kBlank = UIObjectBase::kBlankShaderID;
// The icon table is indexed by relationship level. In these tests a value of 30 gives the friend
// level, 90 the crush level and -60 the enemy level.
constexpr uint32_t kFriendIcon = Page::R2L_IconHappyFaceShaders[Neighbor::Rel_Friend];
constexpr uint32_t kCrushIcon = Page::R2L_IconHappyFaceShaders[Neighbor::Rel_Crush];

class R2LTargetTest : public PersonalInfoWorld {
protected:
    // The page goes first because its end still writes to the UI database, as the last test
    // checks.
    void TearDown() override
    {
        m_page.reset();
        PersonalInfoWorld::TearDown();
    }
    // Builds a new page, replacing one still open, and asks for its exists name as the movie does.
    // Changes to the family or the relationships are made before this call, so that the list
    // reflects them.
    Page& Open()
    {
        Page& page = m_page.emplace();
        Get("R2L_exists");
        return page;
    }
    static std::vector<int32_t> Order(const Page& page)
    {
        std::vector<int32_t> guids;
        for (int32_t i = 0; i < page.GetRecordCount(); ++i) guids.push_back(int32_t(page.GetRecord(i)->guid));
        return guids;
    }
    // What the type's portrait is, as a slot shows it: its resource id, or
    // the empty picture when the type has none.
    static uint32_t Portrait(const Neighbor* n)
    {
        ERShader* shader = nullptr;
        ObjSelector* const type = n ? n->GetSelector() : nullptr;
        if (!type || !type->GetThumbnail(&shader) || !shader) return kBlank;
        const uint32_t id = shader->GetResId();
        shader->DelRef();
        return id;
    }

    std::optional<Page> m_page;
};

TEST_F(R2LTargetTest, PeopleOnTheLotComeFirstThenFamilyMembersByIdThenEveryoneElseByName)
{
    Neighbor* const second = Member(1);
    Neighbor* const third = Member(2);
    Neighbor* const zoe = AddStranger(kHungerObjectGUID, u"ZOE", u"ABLE");
    Neighbor* const bee = AddStranger(kComfortObjectGUID, u"ANN", u"BEE");
    Neighbor* const able = AddStranger(kFunObjectGUID, u"ANN", u"ABLE");
    ASSERT_TRUE(second && third && zoe && bee && able);
    // The people are related in a mixed order, so the order of the list cannot simply be the order
    // in which they were added.
    for (Neighbor* n : {zoe, third, bee, second, able}) Relate(Self(), *n, 20);

    struct Case {
        const char* what;
        const Neighbor* leftFamily;
        std::vector<int32_t> order;
    };
    // First names are compared before last names: ANN ABLE, ANN BEE, ZOE ABLE. By last name ZOE
    // ABLE would come before ANN BEE.
    const Case cases[] = {
        {"both members by id",
         nullptr,
         {second->GetGUID(), third->GetGUID(), able->GetGUID(), bee->GetGUID(), zoe->GetGUID()}},
        {"the member before the one on the lot outside the family",
         second,
         {third->GetGUID(), second->GetGUID(), able->GetGUID(), bee->GetGUID(), zoe->GetGUID()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The removal outlasts its case, so the case with the family intact has to run first. The
        // one who left is still on the lot and therefore stays ahead of the strangers.
        if (c.leftFamily) Family().RemoveMember(c.leftFamily->GetGUID());
        const Page& page = Open();
        EXPECT_EQ(Get("R2L_TotInv"), "5");
        EXPECT_EQ(Order(page), c.order);
        m_page.reset();
    }

    // Off the lot too a member comes first, and the lot before the family.
    Family().AddMember(second->GetGUID());
    // Now all four ranks appear at once: a member on the lot, a non-member on the lot, a member
    // away from it (zoe), then the rest by name. Zoe thus passes able and bee in spite of her
    // name.
    Family().RemoveMember(third->GetGUID());
    Family().AddMember(zoe->GetGUID());
    const Page& page = Open();
    EXPECT_EQ(Order(page), (std::vector<int32_t>{second->GetGUID(), third->GetGUID(), zoe->GetGUID(), able->GetGUID(),
                                                 bee->GetGUID()}));
}

TEST_F(R2LTargetTest, TheDetailAreaShowsTheHighlightedPersonButTheLevelTextStaysNeutralUntilTheMovieHighlights)
{
    Neighbor* const second = Member(1);
    Neighbor* const third = Member(2);
    Relate(Self(), *second, 30);
    Relate(Self(), *third, 90);
    const Page& page = Open();
    ASSERT_EQ(page.GetRecordCount(), 2);
    EXPECT_EQ(page.GetSelectedRecord(), 0);
    // Record 0 is already selected and its icon shows, but the level text is only brought up to
    // date by a highlight command.
    EXPECT_EQ(Text("R2L_RelationshipLevel"), Keyed("rel_neutral")) << "as construction leaves it";
    EXPECT_EQ(Picture("R2L_RelationshipLevelIcon"), kFriendIcon) << "the icon of record 0's level";
    EXPECT_EQ(Text("R2L_Title"), Keyed("header_relationships"));

    struct Case {
        const char* record;
        const Neighbor* person;
        const char16_t* value;
        const char* level;
        uint32_t icon;
        const char16_t* description;
        uint32_t portrait;
    };
    // The list goes by id and not by value, so the person at 30 is record 0 and the one at 90 is
    // record 1. The third member has no description of her own and gives a single space.
    const Case cases[] = {
        {"0", second, u"30", "rel_friend", kFriendIcon, kSecondDescription, kSecondLargeHead},
        {"1", third, u"90", "rel_crush", kCrushIcon, u" ", Portrait(third)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Set("R2L_Hi", c.record);
        const R2LRecord& record = *page.GetRecord(page.GetSelectedRecord());
        EXPECT_EQ(record.pNeighbor, c.person);
        const std::u16string full = MemCardText(record.firstName) + u" " + MemCardText(record.lastName);
        EXPECT_EQ(Text("R2L_FullName"), full);
        EXPECT_EQ(Text("R2L_RelationshipValue"), c.value);
        EXPECT_EQ(Text("R2L_RelationshipLevel"), Keyed(c.level));
        EXPECT_EQ(Picture("R2L_RelationshipLevelIcon"), c.icon);
        EXPECT_EQ(Text("R2L_Description"), c.description);
        EXPECT_EQ(Picture("R2L_Person2D"), c.portrait);
    }

    // With two records, 2 is one past the end. The page keeps the index as it is, and every reader
    // of the detail area has to cope with there being no such record.
    Set("R2L_Hi", "2");
    EXPECT_EQ(page.GetSelectedRecord(), 2);
    for (const char* text : {"R2L_FullName", "R2L_Description", "R2L_RelationshipValue", "R2L_RelationshipLevel"})
        EXPECT_EQ(Text(text), u"") << text;
    EXPECT_EQ(Picture("R2L_RelationshipLevelIcon"), kBlank);
    EXPECT_EQ(Picture("R2L_Person2D"), kBlank);
}

TEST_F(R2LTargetTest, AGridCellShowsItsRecordsPortraitLevelAndValueAndOnlyCellsZeroToNineteenChange)
{
    Neighbor* const second = Member(1);
    Neighbor* const third = Member(2);
    Relate(Self(), *second, 30);
    Relate(Self(), *third, -60);
    const Page& page = Open();
    for (int32_t cell = 0; cell < Page::kGridCells; ++cell) {
        // Cell names carry two digits, so cell 3 is read as R2L_gHead03.
        const std::string c = (cell < 10 ? "0" : "") + std::to_string(cell);
        EXPECT_EQ(Picture(("R2L_gHead" + c).c_str()), kBlank) << cell;
        EXPECT_EQ(Picture(("R2L_gLevel" + c).c_str()), kBlank) << cell;
    }

    // The command is "cell,record"; 19 is the last cell that accepts one.
    Set("R2L_ShadToItem", "19,1");
    EXPECT_EQ(page.GetGridItem(19), 1);
    EXPECT_EQ(Picture("R2L_gHead19"), Portrait(third));
    EXPECT_EQ(Picture("R2L_gLevel19"), Page::R2L_IconHappyFaceShaders[Neighbor::Rel_Enemy]);
    EXPECT_EQ(Text("R2L_gVal19"), u"-60");

    Set("R2L_ShadToItem", "3,0");
    EXPECT_EQ(Text("R2L_gVal03"), u"30");
    // Record -1 empties the cell: pictures go blank and the value text becomes empty.
    Set("R2L_ShadToItem", "3,-1");
    EXPECT_EQ(Picture("R2L_gHead03"), kBlank);
    EXPECT_EQ(Picture("R2L_gLevel03"), kBlank);
    EXPECT_EQ(Text("R2L_gVal03"), u"") << "the value follows the cell's record";

    // One cell past the end, one before the start and a command without a record. Cell 3 must keep
    // the -1 from above, and cell 0 reads record 0 although its picture is still blank, so a
    // picture appears only after a valid command.
    for (const char* ignored : {"20,0", "-1,0", "3"}) {
        SCOPED_TRACE(ignored);
        Set("R2L_ShadToItem", ignored);
        EXPECT_EQ(page.GetGridItem(3), -1);
        EXPECT_EQ(page.GetGridItem(0), 0);
        EXPECT_EQ(Picture("R2L_gHead00"), kBlank);
    }
}

TEST_F(R2LTargetTest, APetsMasterAndOwnerShowTheirOwnTextAndIconWhateverTheLevelButNotInTheGrid)
{
    struct Case {
        Neighbor::tVokType species;
        const char* text;
        uint32_t icon;
    };
    const Case cases[] = {{Neighbor::kLargeDog, "rel_master", Page::kMasterIcon},
                          {Neighbor::kCat, "rel_mine", Page::kMineIcon}};
    Neighbor* const second = Member(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetSpecies(Self(), c.species);
        // The value 90 alone would read as a crush. The master bit replaces the text and icon in
        // the detail area, by species, while the level itself and the grid's icon stay at crush.
        Relate(Self(), *second, 90, Neighbor::kMasterBit);
        Page& page = Open();
        ASSERT_EQ(page.GetRecordCount(), 1);
        Set("R2L_Hi", "0");
        EXPECT_EQ(page.GetRelationshipLevel(), Neighbor::Rel_Crush);
        EXPECT_EQ(Text("R2L_RelationshipLevel"), Keyed(c.text));
        EXPECT_EQ(Picture("R2L_RelationshipLevelIcon"), c.icon);
        Set("R2L_ShadToItem", "0,0");
        EXPECT_EQ(Picture("R2L_gLevel00"), kCrushIcon);
        m_page.reset();
    }
}

TEST_F(R2LTargetTest, NobodyRelatedOrNoRecordOfTheSelectedPersonListsNobody)
{
    const Page& page = Open();
    EXPECT_EQ(Get("R2L_TotInv"), "0");
    // With no records the selection is -1 rather than 0, and the level text is empty instead of
    // the neutral text seen when there are people.
    EXPECT_EQ(page.GetSelectedRecord(), -1);
    EXPECT_EQ(Text("R2L_FullName"), Keyed("rel_none_name"));
    EXPECT_EQ(Text("R2L_Description"), Keyed("rel_none_desc"));
    EXPECT_EQ(Text("R2L_RelationshipLevel"), u"");
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 0) << "the stick navigates while the page is up";
    m_page.reset();
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 1);

    // The selected person's record is gone, its relationships with it.
    Relate(Self(), *Member(1), 30);
    // Both pointers are taken while person and record are still linked. The link is cleared before
    // the record leaves the neighborhood, so the person does not point at a removed record.
    cXPerson* const person = PersonOf(&Self());
    Neighbor* const self = &Self();
    person->SetNeighbor(nullptr);
    Hood().RemoveNeighbor(self);
    Open();
    EXPECT_EQ(Get("R2L_TotInv"), "0");
    EXPECT_EQ(Text("R2L_FullName"), Keyed("rel_none_name"));
}

}  // namespace r2l_target_test
