// What a type loads on demand from its file row: property and animation
// tables by id (own and semi-global), catalogue texts (chosen by attribute or
// catalogID, read from the master tile) and the drawable data its definition
// names, also through a player-made copy; and the icon groups' sprite ids.
#include "target/game/simulator/objectdata/IconGroup.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/TypeTables.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TL = ObjDefinitionLayout;

constexpr int32_t kLamp = 0x1001, kSofa = 0x1002, kSofaTile = 0x1003, kPoster = 0x1004, kOther = 0x1005;

// The type is 1 for these object rows. SetUp changes it to 2 for the template person, and sets
// catalogue, master and attribute fields only on the rows that need them.
ObjDefinitionRecord TableRow(int16_t resID, int32_t guid)
{
    ObjDefinitionRecord def;
    def.Set<TL::resID>(resID);
    def.Set<TL::guid>(guid);
    def.Set<TL::type>(1);
    return def;
}

PropRefRecord Prop(uint32_t id)
{
    PropRefRecord prop;
    prop.Set<PropRefLayout::id>(id);
    return prop;
}

std::u16string Text(const ELocString& s)
{
    return s.c_str() ? std::u16string(s.c_str()) : std::u16string(u"(unset)");
}

class TypeTablesTest : public ObjectDataWorld {
protected:
    // "a" (namespace 0) holds the tables and the types, its semi-global file
    // is "b" (1), and "c" (2) the template person.
    void SetUp() override
    {
        ObjectDataImage image = Files(3);
        image.files[0].name = "a";
        image.files[1].name = "b";
        image.files[2].name = "c";
        ObjectDataFile& a = image.files[0];
        a.semiGlobalFile = 1;
        ObjDefinitionRecord lamp = TableRow(128, kLamp);
        lamp.Set<TL::catalogID>(40);
        ObjDefinitionRecord sofa = TableRow(129, kSofa);
        // The sofa is the master of the two rows with masterID 7, marked by subIndex -1. Its tile
        // has the lamp's catalogID 40, so a tile that read its own row would answer "Lamp" instead
        // of "Sofa".
        sofa.Set<TL::masterID>(7);
        sofa.Set<TL::subIndex>(-1);
        sofa.Set<TL::catalogID>(41);
        ObjDefinitionRecord sofaTile = TableRow(130, kSofaTile);
        sofaTile.Set<TL::masterID>(7);
        sofaTile.Set<TL::catalogID>(40);
        ObjDefinitionRecord poster = TableRow(131, kPoster);
        poster.Set<TL::catalogID>(40);
        // One attribute is enough for the poster, since the catalogue test writes the text id into
        // attribute 0.
        poster.Set<TL::numTypeAttributes>(1);
        a.definitions = {lamp, sofa, sofaTile, poster};
        a.propTables = {{5, {Prop(501), Prop(502)}}};
        // Table ids are the animation index plus 129, so 129 is index 0 and 136 is index 7. The 0
        // in the middle of the first table is a null entry that still counts.
        a.animTables = {{129, {11, 0, 13}}, {136, {77}}};
        a.catalog = {{40, u"Lamp", u"A lamp", u"lamp"}, {41, u"Sofa", u"", u"sofa"}, {2001, u"Poster", u"", u""}};
        ObjectDataResData drawable;
        // The index is into definitions, so this belongs to the lamp. The same record is used
        // again for the person in "c", whose definition is also number 0.
        drawable.definition = 0;
        drawable.record.Set<ResDataLayout::uMemoryCost>(4096);
        drawable.record.Set<ResDataLayout::bIsWallObj>(1);
        drawable.states.resize(2);
        // Only state 1 is filled, so reading it back also shows that states are reached by index
        // and not just from the start of the list.
        drawable.states[1].SetShaderID(0xABCD);
        drawable.states[1].SetLight(ON);
        a.resData = {drawable};
        // This has the same id 129 as a table in "a" but a different animation, 99, so a lookup in
        // the wrong namespace would show.
        image.files[1].animTables = {{129, {99}}};
        image.files[1].definitions = {TableRow(128, kOther)};
        ObjDefinitionRecord person = TableRow(128, 0x7777);
        person.Set<TL::type>(2);
        image.files[2].definitions = {person};
        image.files[2].resData = {drawable};
        image.templatePersonFile = 2;
        Load(image);
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }
};

TEST_F(TypeTablesTest, PropertyTablesAreFoundByIDAndIndexedWithinTheirCount)
{
    AUTOPTR<PropTable> table;
    table.CreateInstance();
    // The arguments are the namespace and the table id: 0 is file "a", and 5 is its only property
    // table.
    ASSERT_EQ(table->Load(0, 5), 0);
    EXPECT_EQ(table->GetID(), 5);
    ASSERT_EQ(table->CountEntries(), 2);
    EXPECT_EQ(table->GetEntry(1).id(), 502u);
    EXPECT_TRUE(table->GetEntry(2).IsNull()) << "past the count";
    EXPECT_TRUE(table->GetEntry(-1).IsNull()) << "below 0";
    EXPECT_EQ(table->GetEntryName(0), nullptr);

    AUTOPTR<PropTable> missing;
    missing.CreateInstance();
    EXPECT_EQ(missing->Load(0, 6), -1);
    EXPECT_EQ(missing->CountEntries(), 0) << "a missing id leaves the table unloaded";
    // Table 5 exists in "a", so this failure comes from the namespace and not from the id.
    EXPECT_EQ(missing->Load(ObjectFolder::kNoNamespace, 5), -1);
}

TEST_F(TypeTablesTest, AnimationTablesLoadOnceFromTheirNamespaceByIndexPlus129)
{
    ObjSelector* const lamp = Type(kLamp);
    AnimTable* const first = lamp->GetAnimTable(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lamp->GetAnimTable(0), first) << "kept once loaded";
    ASSERT_EQ(first->CountEntries(), 3);
    EXPECT_EQ(first->GetEntry(0).id(), 11u);
    EXPECT_TRUE(first->GetEntry(1).IsNull()) << "a null entry";
    EXPECT_TRUE(first->GetEntry(3).IsNull());
    EXPECT_TRUE(first->GetEntry(-1).IsNull());

    const struct {
        int32_t vokType;
        // Type 0 gets index 0 and type 5 gets index 7, which is table 136 with 77. Type 1 leads to
        // a table the file does not have and gets null, while 6 and -1, outside the known types,
        // fall back to the first table.
        uint32_t firstAnim;  // 0: no table
    } cases[] = {{0, 11}, {1, 0}, {5, 77}, {6, 11}, {-1, 11}};
    for (const auto& c : cases) {
        AnimTable* const table = lamp->GetAnimTableForVokType(c.vokType);
        EXPECT_EQ(table ? table->GetEntry(0).id() : 0u, c.firstAnim) << "animation type " << c.vokType;
    }
    // Index 8 would be table 137 and index -1 table 128, and the file has neither.
    EXPECT_EQ(lamp->GetAnimTable(8), nullptr);
    EXPECT_EQ(lamp->GetAnimTable(-1), nullptr);

    ASSERT_NE(lamp->GetSemiAnimTable(0), nullptr);
    EXPECT_EQ(lamp->GetSemiAnimTable(0)->GetEntry(0).id(), 99u) << "the semi-global file's table";
    // This type sits in "b", which names no semi-global file, so the 129 in its own file must not
    // be offered as a semi-global table.
    EXPECT_EQ(Type(kOther)->GetSemiAnimTable(0), nullptr) << "no semi-global file";

    // The pointer in first is not used after the reset. The reloaded table is checked by its
    // contents, since its address proves nothing about whether it was loaded again.
    lamp->ResetAnimTables();
    AnimTable* const again = lamp->GetAnimTable(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CountEntries(), 3);
}

TEST_F(TypeTablesTest, CatalogueTextsComeFromAttributeOrCatalogIDAndFromTheMaster)
{
    EXPECT_EQ(Text(Type(kLamp)->GetSelectorCatalogName()), u"Lamp");
    EXPECT_EQ(Text(Type(kLamp)->GetSelectorCatalogDescription()), u"A lamp");
    EXPECT_EQ(Text(Type(kSofaTile)->GetSelectorCatalogName()), u"Sofa") << "a tile reads its master's";
    EXPECT_EQ(Text(Type(kSofaTile)->GetSelectorCatalogShortName()), u"sofa");

    ObjSelector* const poster = Type(kPoster);
    const struct {
        int16_t attribute;
        const char16_t* name;
    } cases[] = {{2001, u"Poster"}, {1999, u"Lamp"}, {2064, u"Lamp"}, {0, u"Lamp"}};
    for (const auto& c : cases) {
        poster->GetTypeAttributes()[0] = c.attribute;
        // The texts are kept once read, so without this the second case would still see "Poster"
        // from the first.
        poster->ClearCachedSelectorCatalogResource();
        EXPECT_EQ(Text(poster->GetSelectorCatalogName()), c.name) << "attribute " << c.attribute;
    }
    EXPECT_NE(poster->GetCachedSelectorCatalogResource(), nullptr);

    AUTOPTR<CatalogResource> none;
    none.CreateInstance();
    // The catalogue has 40, 41 and 2001 but not 42. The load fails and leaves the name invalid
    // rather than empty.
    EXPECT_EQ(none->Load(Type(kLamp), 42, false), -1);
    EXPECT_FALSE(none->GetName().IsValid());
}

TEST_F(TypeTablesTest, DrawableDataResolvesForImageRowsAndPlayerMadeCopies)
{
    const ResData data = Type(kLamp)->GetResData();
    ASSERT_FALSE(data.IsNull());
    EXPECT_EQ(data.uMemoryCost(), 4096u);
    EXPECT_EQ(data.Get<ResDataLayout::bIsWallObj>(), 1);
    ASSERT_EQ(data.objectStates().size(), 2u);
    const ObjAnimDef state = data.objectStates()[1];
    EXPECT_EQ(state.GetShaderID(), 0xABCDu);
    EXPECT_EQ(state.GetLight(), ON);
    // The model was never set on this state, so it reads as 0.
    EXPECT_EQ(state.GetModelID(), 0u);
    EXPECT_TRUE(Type(kSofa)->GetResData().IsNull()) << "a row without drawable data";

    // The new type copies the template person's row from "c". A copied definition does not resolve
    // its drawable data by itself, so GetResData has to reach it through the template, which
    // carries the same record as the lamp.
    ObjSelector* const made = m_folder.AddUserSelector(0x5151, 3, false);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetDefinition().pResData().IsNull()) << "the copy alone resolves nothing";
    ASSERT_FALSE(made->GetResData().IsNull()) << "through the template's block it does";
    EXPECT_EQ(made->GetResData().objectStates()[1].GetShaderID(), 0xABCDu);
}

TEST(IconGroupSprites, GroupsMapFromTheirBaseOrTheOldStyleList)
{
    const struct {
        // Groups 14 and -1 behave as group 0, the old-style list: indexes 0 to 13 give 200 +
        // index, and 14 to 18 give 400 + (index - 14), so 18 gives 404 and 19 gives 0. Other
        // groups add the index to a base: group 1 has 100, so index 2 gives 102, and group 13 has
        // 1200. A negative index is refused in group 0 but simply added in group 12, where 1100 -
        // 1 = 1099. Group 7 has no sprites.
        int32_t group, index, sprite;
    } cases[] = {
        {14, 0, 200}, {14, 18, 404}, {14, 19, 0}, {-1, 0, 200}, {0, 13, 213}, {0, 14, 400},
        {0, -1, 0},   {7, 0, 0},     {7, 5, 0},   {1, 2, 102},  {13, 1, 1201}, {12, -1, 1099},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconGroup(c.group).GetSpriteID(c.index), c.sprite) << "group " << c.group << ", index " << c.index;
    }
    EXPECT_EQ(IconGroup(14).GetGroup(), 0);
    const struct {
        BalloonType type;
        int32_t sprite;
    } balloons[] = {{kBalloonThought, 100}, {kBalloonScream, 101}, {kBalloonSpeak, 102}, {kBalloonNone, 0}};
    for (const auto& b : balloons) EXPECT_EQ(IconGroup::GetBalloonSpriteID(b.type), b.sprite) << b.type;
}

}  // namespace
