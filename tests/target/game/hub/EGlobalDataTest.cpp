// The hub's table texts, house data, level and lighting data and the
// neighbourhood's display names, over images written by the project's
// writers.
#include "target/game/level/EHouse.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "tests/target/game/HubWorld.h"
#include "tools/HouseDataWriter.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WorldDataWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Turns a hub text into a string that can be compared. A null text reads as empty, so a test can't
// tell the two apart; otherwise the full size is taken, which would show a null character inside
// the text.
std::u16string DataText(const BString2& s)
{
    return s.c_str() ? std::u16string(s.c_str(), s.size()) : u"";
}

// Each test writes just the tables it needs into an image, puts it in a hub field and then asks
// through EGlobal, so a lookup can also be tried with its table or the whole image missing.
class EGlobalDataTest : public HubWorld {
protected:
    // An image of the tables the writer adds, held by the hub in field.
    void Image(uint32_t id, ERQuickdata*& field, const std::function<void(QuickdataImageBuilder&)>& write)
    {
        QuickdataImageBuilder b;
        b.SetImageName("data");
        b.SetLanguageCount(1);
        write(b);
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        // A fatal assertion leaves only this function, not the test that called it. That is why
        // the tests wrap these helpers in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(status.Ok()) << status.Message();
        field = EnterEntry(id, entry);
        ASSERT_NE(field, nullptr);
        // The hub's field counts as a holder of the image, so it takes a reference of its own once
        // the entry is known to exist.
        field->AddRef();
    }
    void UiImage(const std::function<void(QuickdataImageBuilder&)>& write)
    {
        Image(EGlobal::kPelmoUiDataID, Hub().m_pPelmoUiData, write);
    }
    void WorldImage(const std::function<void(QuickdataImageBuilder&)>& write)
    {
        Image(EGlobal::kWorldQuickdataID, Hub().m_pWorldQuickdata, write);
    }
    // The world of three lots: lot 1 without lighting, lot 2 at night and
    // lot 3 in the day.
    void ThreeLots()
    {
        // The sequences differ in their number of hours, two for Default, one for Night and three
        // for Day, so the count alone tells which one a lookup returned. The flags 0x1, 0x2 and
        // 0x4 do the same for the lots' rows.
        WorldImage([](QuickdataImageBuilder& b) {
            AddWorldDataTables(b, {{"Default", {{6.0f}, {18.0f}}, 0, 1}, {"Night", {{20.0f}}}, {"Day",
                                   {{9.0f},
                                    {.hour = 12.0f,
                                     .outsideAmbient = {0.5f, 0.5f, 0.6f},
                                     .sun = {1.0f, 0.5f, 0.25f},
                                     .sunIntensity = 0.75f,
                                     .skyAmbient = {0.1f, 0.2f, 0.3f}},
                                    {15.0f}}}},
                               {{"", 0x1}, {"Night", 0x2, 300, 0.25f, {1.0f, 2.0f, 3.0f, 4.0f}}, {"Day", 0x4}});
        });
    }
    // A null sequence counts as zero hours, so a failed lookup shows up as a wrong count and its
    // entries are not touched.
    static uint32_t Hours(const Level::LightingSequence& s) { return s ? s.entries().size() : 0; }
};

// Each getter searches one table and gives empty text for a key it lacks, even when a neighbouring
// table has that key.
TEST_F(EGlobalDataTest, HandheldAndMemoryCardTextsComeFromTheirOwnTables)
{
    EXPECT_EQ(DataText(EGlobal::GetPDAString("mail")), u"") << "no image";
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        AddUIStringTable(b, "PDAStrings", {{"mail", u"Mail"}, {"map", u"Map"}});
        AddUIStringTable(b, "MemCardStrings", {{"saving", u"Saving..."}});
        AddNewUIStringsTable(b, {{"deprecated_string_message", u"OLD"}});
    }));
    EXPECT_EQ(DataText(EGlobal::GetPDAString("map")), u"Map");
    EXPECT_EQ(DataText(EGlobal::GetMemCardString("saving")), u"Saving...");
    EXPECT_EQ(DataText(EGlobal::GetPDAString("saving")), u"") << "another table's key";
    EXPECT_EQ(DataText(EGlobal::GetMemCardString("mail")), u"") << "no deprecated fallback";
    // A null key gets empty text like an unknown one, so callers need not check it first.
    EXPECT_EQ(DataText(EGlobal::GetPDAString(nullptr)), u"");
    EXPECT_EQ(DataText(EGlobal::GetLiveModeMenuUIString("mail")), u"");
}

TEST_F(EGlobalDataTest, OnlyTheFirstCategoryRowIsSearchedForAWant)
{
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        // Category 4 has two rows and want 2 stands only in the second. The search stops at the
        // first row of the category, so asking for (4, 2) finds nothing although the text is in
        // the table.
        AddWantCategoryTable(b, {{4, {{1, u"Cook"}, {7, u"Swim"}}}, {5, {{1, u"Dance"}}}, {4, {{2, u"Sing"}}}});
    }));
    EXPECT_EQ(DataText(EGlobal::GetWantFearCategoryString(4, 7)), u"Swim");
    EXPECT_EQ(DataText(EGlobal::GetWantFearCategoryString(5, 1)), u"Dance");
    EXPECT_EQ(DataText(EGlobal::GetWantFearCategoryString(4, 2)), u"") << "a later row of the category";
    // The low 16 bits of 0x10001 are 1, the id of "Cook", so a comparison cut to 16 bits would
    // wrongly return that text.
    EXPECT_EQ(DataText(EGlobal::GetWantFearCategoryString(4, 0x10001)), u"") << "ids are compared whole";
    EXPECT_EQ(DataText(EGlobal::GetWantFearCategoryString(6, 1)), u"");
}

TEST_F(EGlobalDataTest, ARelationshipRowIsTheFirstOfItsGuid)
{
    EXPECT_FALSE(EGlobal::GetRelationshipTableRow(0x42)) << "no image";
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        // GUID 0 is given a row so that its refusal below is shown to be a rule of the lookup and
        // not a missing entry. GUID 0x42 comes twice, and heads 3 and 4 mark the first of its
        // rows.
        AddRelationshipTable(b,
                             {{0, 1, 2, u"nobody"}, {0x42, 3, 4, u"first", u"Ann", u"Lee"}, {0x42, 5, 6, u"second"}});
    }));
    const RelationshipTable row = EGlobal::GetRelationshipTableRow(0x42);
    ASSERT_TRUE(row);
    EXPECT_EQ(row.smallHead(), 3u);
    EXPECT_EQ(row.largeHead(), 4u);
    EXPECT_EQ(DataText(HubText(row.firstName())), u"Ann");
    EXPECT_EQ(DataText(HubText(row.lastName())), u"Lee");
    EXPECT_FALSE(EGlobal::GetRelationshipTableRow(0)) << "GUID 0 names no one, even with a row";
    EXPECT_FALSE(EGlobal::GetRelationshipTableRow(0x43));
}

// The object types ask through their seam, with GUIDs signed.
TEST_F(EGlobalDataTest, TheTypesTakeAKnownPersonsHeadsAndNamesFromTheHub)
{
    // The seam can be installed before there is an image. The same pointer fails first and
    // succeeds once the tables are in, so it looks at the hub's field on each request.
    EGlobal::InstallTypeDataHub();
    TypeDataHub* const hub = GetTypeDataHub();
    ASSERT_NE(hub, nullptr);
    RelationshipRow row;
    EXPECT_FALSE(hub->GetRelationshipRow(0x42, &row)) << "no image";
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        AddRelationshipTable(b, {{0x42, 3, 4, u"", u"Ann", u"Lee"}, {0x80000001u, 7, 0, u"", u"Bo"}});
    }));
    ASSERT_TRUE(hub->GetRelationshipRow(0x42, &row));
    EXPECT_EQ(row.smallHead, 3u);
    EXPECT_EQ(row.largeHead, 4u);
    EXPECT_EQ(DataText(row.firstName), u"Ann");
    EXPECT_EQ(DataText(row.lastName), u"Lee");
    // As a signed number this GUID is -2147483647. It must be matched against the table's unsigned
    // value bit for bit.
    ASSERT_TRUE(hub->GetRelationshipRow(int32_t(0x80000001u), &row)) << "a GUID with the top bit set";
    EXPECT_EQ(row.smallHead, 7u);
    EXPECT_EQ(DataText(row.firstName), u"Bo");
    // The record is reused and still held "Lee" from the call before, so an empty name here shows
    // that a missing text overwrites the old one.
    EXPECT_EQ(DataText(row.lastName), u"");
    EXPECT_FALSE(hub->GetRelationshipRow(0x43, &row));
    EXPECT_FALSE(hub->GetRelationshipRow(0, &row));
}

// A key without a row, or a null key, gives empty text or id 0, so callers have to read 0 as no
// level or no shader.
TEST_F(EGlobalDataTest, HousesGiveTheirNameLevelAndGrassByKey)
{
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        AddNamedHouseDataTable(b, {{"lot_home", u"Home Sweet Home", 0xAB01, 0xCD01}, {"lot_park", u"Park", 0xAB02}});
    }));
    EXPECT_EQ(DataText(EGlobal::HouseNameText("lot_home")), u"Home Sweet Home");
    EXPECT_EQ(EGlobal::GetHouseLevelId("lot_home"), 0xAB01u);
    EXPECT_EQ(EGlobal::GetHouseGrassShaderId("lot_home"), 0xCD01u);
    EXPECT_EQ(EGlobal::GetHouseLevelId("lot_park"), 0xAB02u);
    EXPECT_EQ(DataText(EGlobal::HouseNameText("lot_moon")), u"");
    EXPECT_EQ(EGlobal::GetHouseLevelId("lot_moon"), 0u);
    EXPECT_EQ(EGlobal::GetHouseGrassShaderId(nullptr), 0u);
}

TEST_F(EGlobalDataTest, StoredNeighbourhoodNamesLoseTheirMarkAndHousesTakeTheirRowsName)
{
    ASSERT_NO_FATAL_FAILURE(UiImage([](QuickdataImageBuilder& b) {
        AddNamedHouseDataTable(b, {{"lot_home", u"Home Sweet Home"}});
    }));
    // After the mark at most 64 characters are kept, so these 70 come back as the first 64.
    const std::u16string longName(70, u'x');
    // The family name only loses its leading '#'. The house name then looks up what is left as a
    // house key and keeps the stripped text when no row has it: "#lot_home" becomes "Home Sweet
    // Home", while "#nowhere" becomes "nowhere". The name with an explicit length of 14 holds a
    // null character after "#lot_home", and the text ends there.
    struct Case {
        std::u16string name, family, house;
    } const cases[] = {
        {u"#lot_home", u"lot_home", u"Home Sweet Home"},
        {u"#nowhere", u"nowhere", u"nowhere"},
        {u"Plain", u"Plain", u"Plain"},
        {u"", u"", u""},
        {u"#", u"", u""},
        {u"#" + longName, longName.substr(0, 64), longName.substr(0, 64)},
        {std::u16string(u"#lot_home\0tail", 14), u"lot_home", u"Home Sweet Home"},
        {u"#lot_h\u00F6me", u"lot_h\u00F6me", u"lot_h\u00F6me"},
    };
    for (const Case& c : cases) {
        // Both functions change their argument in place, so each gets its own copy. The size is
        // passed along because the text could otherwise not carry the null character inside it.
        BString2 family(c.name.c_str(), uint32_t(c.name.size()));
        BString2 house(c.name.c_str(), uint32_t(c.name.size()));
        EGlobal::GetNghFamilyName(family);
        EGlobal::GetNghHouseName(house);
        EXPECT_EQ(DataText(family), c.family) << (&c - cases);
        EXPECT_EQ(DataText(house), c.house) << (&c - cases);
    }
}

TEST_F(EGlobalDataTest, ALotsLevelDataIsItsEntryAndItsLightingFallsBackToTheDefault)
{
    EXPECT_FALSE(EGlobal::GetWorldData());
    EXPECT_FALSE(EGlobal::GetDefaultLightingSequence()) << "no world image";
    ASSERT_NO_FATAL_FAILURE(ThreeLots());

    // Lots are counted from 1, so lot 2 is the second entry, the one with flags 0x2.
    const Level::LevelData night = EGlobal::GetLevelData(2);
    ASSERT_TRUE(night);
    EXPECT_EQ(night.flags(), 0x2u);
    EXPECT_EQ(night.earthquakeCheckInterval(), 300);
    EXPECT_EQ(night.earthquakeChance(), 0.25f);
    EXPECT_EQ(night.weatherDamageMultiplier()[3], 4.0f);
    EXPECT_EQ(EGlobal::GetLevelData(3).flags(), 0x4u);
    // With three entries the valid lots are 1 to 3. The number just below, the one just above and
    // a negative one all give null instead of a neighbouring row.
    for (int32_t lot : {0, 4, -1}) EXPECT_FALSE(EGlobal::GetLevelData(lot)) << lot;

    EXPECT_EQ(Hours(EGlobal::GetDefaultLightingSequence()), 2u);
    EXPECT_EQ(EGlobal::GetDefaultLightingSequence().sunsetIndex(), 1);
    EXPECT_EQ(Hours(EGlobal::GetHouseLightingSequence(2)), 1u);
    EXPECT_EQ(Hours(EGlobal::GetHouseLightingSequence(3)), 3u);
    using E = LevelLightingEntryLayout;
    // Entry 1 is the only hour of the day that was given colours, between two that have just their
    // time, so a wrong row size or offset would show in the values below.
    const Level::LightingEntry noon = EGlobal::GetHouseLightingSequence(3).entries()[1];
    EXPECT_EQ(noon.Get<E::timeInHours>(), 12.0f);
    // Each row's colours are its own, and a row given none reads black.
    EXPECT_EQ(noon.Color<E::outsideAmbientColor>(), EVec3(0.5f, 0.5f, 0.6f));
    EXPECT_EQ(noon.Color<E::sunColor>(), EVec3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(noon.Get<E::sunIntensity>(), 0.75f);
    EXPECT_EQ(noon.SkyLight().AmbientColor(), EVec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(EGlobal::GetHouseLightingSequence(3).entries()[2].Color<E::sunColor>(), EVec3(0.0f));
    // The default stands in for lots that have no entry, such as 0 and 4. Lot 1 has an entry with
    // an empty lighting name and gets null, so callers must be ready for a null sequence even when
    // a default exists.
    EXPECT_EQ(EGlobal::GetHouseLightingSequence(0), EGlobal::GetDefaultLightingSequence());
    EXPECT_EQ(EGlobal::GetHouseLightingSequence(4), EGlobal::GetDefaultLightingSequence()) << "past the entries";
    EXPECT_FALSE(EGlobal::GetHouseLightingSequence(1)) << "an entry without lighting keeps none";
}

TEST_F(EGlobalDataTest, TheCurrentLotIsTheHousesAndWithoutOneTheDefault)
{
    ASSERT_NO_FATAL_FAILURE(ThreeLots());
    // Without a house there is no lot to ask for: level data is null, while lighting still has the
    // default to give.
    EXPECT_FALSE(EGlobal::GetCurrentLevelData());
    EXPECT_EQ(EGlobal::GetCurrentHouseLightingSequence(), EGlobal::GetDefaultLightingSequence());

    Hub().SetCurHouse(3);
    EXPECT_EQ(EGlobal::GetCurrentLevelData(), EGlobal::GetLevelData(3));
    EXPECT_EQ(Hours(EGlobal::GetCurrentHouseLightingSequence()), 3u);
    // The lot number changes on the same house, and the answers change with it, so they are worked
    // out from the house at each call and not kept from when it was set. Lot 9 is past the three
    // entries.
    EGlobal::GetHouse()->SetLotNum(9);
    EXPECT_FALSE(EGlobal::GetCurrentLevelData());
    EXPECT_EQ(EGlobal::GetCurrentHouseLightingSequence(), EGlobal::GetDefaultLightingSequence());
}

TEST_F(EGlobalDataTest, ATableWhoseRowsAreShorterThanTheirRecordIsNotRead)
{
    // This row is written by hand because the table writer adds whole ones. Its eight bytes are
    // fewer than a lot data record needs, so the table must be refused before a field is read past
    // the end.
    Hub().m_pWorldQuickdata = Enter(EGlobal::kWorldQuickdataID, {{"WorldData", std::vector<uint8_t>(8, 0)}});
    ASSERT_NE(Hub().m_pWorldQuickdata, nullptr);
    Hub().m_pWorldQuickdata->AddRef();
    EXPECT_FALSE(EGlobal::GetWorldData());
    EXPECT_FALSE(EGlobal::GetLevelData(1));

    // Four bytes can't hold a GUID, two heads and the names, so the lookup must refuse the table
    // even if the GUID asked for seems to match.
    Hub().m_pPelmoUiData = Enter(EGlobal::kPelmoUiDataID, {{"RelationshipTable", {0, 0, 0, 0x42}}});
    ASSERT_NE(Hub().m_pPelmoUiData, nullptr);
    Hub().m_pPelmoUiData->AddRef();
    EXPECT_FALSE(EGlobal::GetRelationshipTableRow(0x42));
    // The object types' seam has to refuse the short row too, since it would copy heads and names
    // out of it.
    EGlobal::InstallTypeDataHub();
    RelationshipRow row;
    EXPECT_FALSE(GetTypeDataHub()->GetRelationshipRow(0x42, &row));
}

}  // namespace
