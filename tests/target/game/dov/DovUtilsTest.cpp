// The appearance look-ups over tables the writer builds: body-part
// numbering, names, clothing sets and tattoos by sex, texture ids, the mode
// of character creation, and which image they read and how they hold it.
#include "target/game/dov/DovUtils.h"

#include "common/base/core/EChecksum.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovTweakTool.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/target/game/dov/DovWorld.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Character;

// Adds nothing to DovWorld. It gives the tests that need a world their own suite name, because the
// two numbering tests use plain TEST and GoogleTest does not let TEST and TEST_F share a suite.
// Those two run without any image, so the numbering must not depend on loaded tables.
class DovUtilsTest : public DovWorld {};

TEST(DovUtilsNumberingTest, PartsOfBothProductsMapToAPartIndexAndATable)
{
    // For this product's parts the index is the part less 26, so 38 gives 12. The table is usually
    // the same number, but part 39 has index 13 and reads table 4, the one torso part 30 uses. The
    // earlier product's numbers are translated first: 15 becomes 31, which gives 5 and 5. Whatever
    // has no table gets index 14 and table 127, so a caller must test for 127 before using it as a
    // list position.
    const struct {
        int32_t part;
        int32_t index;
        int32_t db;
    } cases[] = {
        {26, 0, 0},    {38, 12, 12},  {39, 13, 4},   {40, 14, 127},            // this product's
        {1, 0, 0},     {8, 13, 4},    {9, 14, 127},  {15, 5, 5},    {25, 14, 127},  // the earlier product's
        {41, 14, 127}, {65, 14, 127}, {127, 14, 127}, {-1, 14, 127},  // animals and nonsense
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DovUtils::GetBodyPartIndex(eBodyPart(c.part)), c.index) << c.part;
        EXPECT_EQ(DovUtils::GetBodyPartDBIndex(eBodyPart(c.part)), c.db) << c.part;
    }
}

TEST(DovUtilsNumberingTest, TheEarlierProductsPartsTranslateToTheirEquivalents)
{
    // Several parts share one result (2 to 6 all give 28), so the translation cannot be undone. It
    // must not be applied twice either: 1 becomes 26, and 26 put through again becomes 40, the
    // unused part.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 29},  {1, 26},  {2, 28},  {3, 28},  {4, 28},  {5, 28},  {6, 28},  {7, 30},  {8, 39},  {9, 40},
        {14, 40}, {15, 31}, {16, 32}, {17, 40}, {18, 27}, {19, 33}, {20, 34}, {21, 35}, {22, 36}, {23, 40},
        {24, 40}, {25, 40}, {26, 40}, {30, 40},
    };
    for (const auto& [lusk, morvo] : cases)
        EXPECT_EQ(DovUtils::GetLuskEquivalentBodyPart(eBodyPart(lusk)), morvo) << lusk;
}

TEST_F(DovUtilsTest, APartIsFoundByItsNameInAnyCase)
{
    // These two checks have to come before EnterAppearance. With no image the look-ups still
    // answer, with the unused part and an empty string, so callers need no null check on the name.
    EXPECT_EQ(DovUtils::GetBodyPartByName("torso"), kVOK_UNUSED_BODY_PART_MORVO) << "no image yet";
    EXPECT_STREQ(DovUtils::GetBodyPartName(kVOK_TORSO_MORVO), "");
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    // Case is ignored but the whole name has to match: "sleeve" does not find "Sleeves". A miss
    // and an empty name both give 40, the unused part.
    const std::pair<const char*, int32_t> cases[] = {
        {"HEAD", 26}, {"torso", 30}, {"Unused", 40}, {"sleeve", 40}, {"", 40},
        {"Tattoos", 40},  // the entry past the parts describes tattoos, no part
    };
    for (const auto& [name, part] : cases) EXPECT_EQ(DovUtils::GetBodyPartByName(name), part) << name;
    EXPECT_EQ(DovUtils::GetBodyPartByName(nullptr), kVOK_UNUSED_BODY_PART_MORVO);
    EXPECT_STREQ(DovUtils::GetBodyPartName(kVOK_SLEEVES_MORVO), "Sleeves");
    // The earlier product's part gives the same name as this product's sleeves, so the name
    // look-up translates old numbers too.
    EXPECT_STREQ(DovUtils::GetBodyPartName(kVOK_INNER_LAYER_TORSO_SLEEVE_LUSK), "Sleeves");
}

TEST_F(DovUtilsTest, ClothingSetsAreReadBySexAndTableAndEndAtTheListLength)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    // The man's torso list holds two sets, so index 1 is its last, while the woman's holds one.
    // The sex picks the row and the part picks the list within it.
    EXPECT_STREQ(DovUtils::GetClothingSetData(true, kVOK_TORSO_MORVO, 1).setName(), "Tunic");
    EXPECT_STREQ(DovUtils::GetClothingSetData(true, kVOK_SLEEVES_MORVO, 1).setName(), "Tunic") << "the torso's list";
    EXPECT_STREQ(DovUtils::GetClothingSetData(false, kVOK_TORSO_MORVO, 0).setName(), "dress");
    // A miss comes back as an accessor that tests false, so callers check the result before
    // reading a name from it.
    EXPECT_FALSE(DovUtils::GetClothingSetData(true, kVOK_TORSO_MORVO, 2)) << "the list's length";
    EXPECT_FALSE(DovUtils::GetClothingSetData(false, kVOK_TORSO_MORVO, 1));
    EXPECT_FALSE(DovUtils::GetClothingSetData(true, kVOK_UNUSED_BODY_PART_MORVO, 0)) << "no table";
    EXPECT_FALSE(DovUtils::GetClothingSetData(true, kVOK_HAT_MORVO, 0)) << "an empty list";
    // The counts belong to one sex and one location, and they bound the index that the icon name
    // look-up below accepts.
    EXPECT_EQ(DovUtils::GetNumTattooTextures(true, kTATTOO_ARM), 2u);
    EXPECT_EQ(DovUtils::GetNumTattooTextures(false, kTATTOO_ARM), 1u);
    EXPECT_EQ(DovUtils::GetNumTattooTextures(true, kTATTOO_NONE), 0u);
}

// The first set is index 0, so a lookup that answers 0 for no match cannot
// tell the two apart; the finder answers -1.
TEST_F(DovUtilsTest, ASetNameIsFoundFromTheFirstSetOnAndNoMatchIsMinusOne)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    // The two finders differ only on a miss: "gown" gives -1 from one and 0 from the other, while
    // "plain" gives 0 from both. The search stays within one sex, so the man's "Tunic" is not
    // found for a woman, and part 40 has no table to search, so even "plain" misses there.
    const struct {
        bool male;
        int32_t part;
        const char* name;
        int32_t found;
        uint8_t index;
    } cases[] = {
        {true, 30, "plain", 0, 0},  {true, 30, "TUNIC", 1, 1},  {true, 39, "tunic", 1, 1},
        {true, 30, "gown", -1, 0},  {false, 30, "Tunic", -1, 0}, {true, 40, "plain", -1, 0},
        {true, 8, "tunic", 1, 1},  // the earlier product's sleeve reads the torso's sets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DovUtils::FindClothingSetIndexByName(c.male, eBodyPart(c.part), c.name), c.found);
        EXPECT_EQ(DovUtils::GetClothingSetIndexByName(c.male, eBodyPart(c.part), c.name), c.index);
    }
    EXPECT_EQ(DovUtils::FindClothingSetIndexByName(true, kVOK_TORSO_MORVO, nullptr), -1);
}

TEST_F(DovUtilsTest, ATattoosIconNameJoinsTypeCodeSetAndLocationStyle)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    // The name starts with "am" for a man and "af" for a woman. The location's own wording follows
    // the tattoo's, so a face tattoo reads "cheek_1" and not "face".
    EXPECT_STREQ(DovUtils::GetTattooIconTextureName(true, kTATTOO_ARM, 0).c_str(), "am_tt_anchor_arm_1_ICON");
    EXPECT_STREQ(DovUtils::GetTattooIconTextureName(true, kTATTOO_FACE, 0).c_str(), "am_tt_star_cheek_1_ICON");
    EXPECT_STREQ(DovUtils::GetTattooIconTextureName(false, kTATTOO_ARM, 0).c_str(), "af_tt_heart_arm_1_ICON");
    // Index 2 is the first past the man's two arm tattoos. A miss gives an empty name, not a bare
    // "_ICON" suffix that would still be hashed into a texture id.
    EXPECT_STREQ(DovUtils::GetTattooIconTextureName(true, kTATTOO_ARM, 2).c_str(), "") << "past the list";
    EXPECT_STREQ(DovUtils::GetTattooIconTextureName(true, kTATTOO_TORSO, 0).c_str(), "");
}

TEST_F(DovUtilsTest, TextureIdsTakeTheGameFormInGameOrWithTheTweakable)
{
    // An id is a running checksum of the name, so it can serve as the seed for hashing a suffix.
    // That is how a look-up given only an id, without its string, can still reach the "_GAME"
    // form.
    const uint32_t id = EResourceManager::CalcId("skin_a");
    const uint32_t game = EResourceManager::CalcId("skin_a_GAME");
    EXPECT_EQ(EChecksum::ComputeSymbol("_GAME", id), game) << "both forms name the same texture";
    // Zero stands for no texture and stays zero in game. Hashing the suffix onto it would turn it
    // into a nonzero id.
    EXPECT_EQ(DovUtils::GetGameStateTextureID(0u, true), 0u);
    EXPECT_EQ(DovUtils::GetGameStateTextureID(id, true), game);
    EXPECT_EQ(DovUtils::GetGameStateTextureID(id, false), id);
    EXPECT_EQ(DovUtils::GetGameStateTextureID("skin_a", true), game);
    EXPECT_EQ(DovUtils::GetGameStateTextureID("skin_a", false), id);
    // The tweakable overrides a false second argument, for ids and for names alike.
    Hub().Cheats.m_display_game_assets_in_dov = true;
    EXPECT_EQ(DovUtils::GetGameStateTextureID(id, false), game);
    EXPECT_EQ(DovUtils::GetGameStateTextureID("skin_a", false), game);
    EXPECT_EQ(DovUtils::GetNoneIconTextureID(), EResourceManager::CalcId("none_ICON"));
}

TEST_F(DovUtilsTest, ArchetypesAreChosenOnlyOnACreationScreenInTheirModes)
{
    EXPECT_FALSE(DovUtils::UseArchetype()) << "no screen";
    EXPECT_EQ(DovUtils::GetDOVNeighborID(), 0);
    DOVTargetMorvo editor(true);
    GetGameData()->m_pCharacterTarget = &editor;
    // The range runs one past the last accepted mode, so both edges of 6 to 9 are checked, by 5
    // and by 10.
    for (int32_t mode = 0; mode <= 10; ++mode) {
        ASSERT_TRUE(UIDB::UIDBSetInt("DOV_mode", mode));
        EXPECT_EQ(DovUtils::UseArchetype(), mode == 0 || (mode >= 6 && mode <= 9)) << mode;
    }
    // 0x10007 does not fit in 16 bits. Only the low half, 0x0007, is kept.
    ASSERT_TRUE(UIDB::UIDBSetInt("DOV_neighborID", 0x10007));
    EXPECT_EQ(DovUtils::GetDOVNeighborID(), 7) << "a 16-bit id";
    // With the character screen cleared, a true answer below can come only from the family
    // editor's screen. Both targets live on this test's stack, so the game data must let go of
    // each before the test returns.
    GetGameData()->m_pCharacterTarget = nullptr;
    CAFTarget family(true);
    GetGameData()->m_pCAFTarget = &family;
    ASSERT_TRUE(UIDB::UIDBSetInt("DOV_mode", 8));
    EXPECT_TRUE(DovUtils::UseArchetype()) << "the family editor's screen counts too";
    GetGameData()->m_pCAFTarget = nullptr;
}

TEST_F(DovUtilsTest, ArchetypesWearTheirCostumes)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    EXPECT_STREQ(DovUtils::GetArchetypeCostumeName(kARCHETYPE_RANGER), "ranger");
    EXPECT_STREQ(DovUtils::GetArchetypeCostumeName(kARCHETYPE_EXECUTIVE), "exec");
    EXPECT_STREQ(DovUtils::GetArchetypeCostumeName(kARCHETYPE_DOCTOR), "doctor");
    // Values on either side of the known archetypes give an empty name, so the number is checked
    // at both ends.
    EXPECT_STREQ(DovUtils::GetArchetypeCostumeName(eArchetype(7)), "");
    EXPECT_STREQ(DovUtils::GetArchetypeCostumeName(eArchetype(-1)), "");
    const Vok::CostumesMorvo exec = DovUtils::GetCostumeData(DovUtils::GetArchetypeCostumeName(kARCHETYPE_EXECUTIVE));
    ASSERT_TRUE(exec);
    // Costume sets are ordered by table number, so entry 4 is the torso's. An empty entry, such as
    // the head's at 0, names no set for that part.
    EXPECT_STREQ(exec.maleClothingSets()[4], "Tunic");
    EXPECT_STREQ(exec.maleClothingSets()[0], "");
    // An archetype can name a costume for which the tables have no row, so the costume itself has
    // to be tested even when the name came from GetArchetypeCostumeName.
    EXPECT_FALSE(DovUtils::GetCostumeData("ranger"));
    EXPECT_FALSE(DovUtils::GetCostumeData(nullptr));
}

TEST_F(DovUtilsTest, OnlyTheFacePartsAndMarkedSetsOfAnItemFlagTheirEntries)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    const ClothingItem item;
    // Parts 26 and 28 are flagged whatever the set and without an item. The torso and sleeves need
    // both an item and a marked set: set 0 is marked and set 1 is not. Set 9 is past the list and
    // part 40 has no table, and both give 0 instead of failing.
    const struct {
        int32_t part;
        uint8_t set;
        const ClothingItem* item;
        uint32_t flags;
    } cases[] = {
        {26, 0, nullptr, 1}, {28, 5, nullptr, 1}, {30, 0, &item, 1}, {39, 0, &item, 1},
        {30, 1, &item, 0},   {30, 0, nullptr, 0}, {30, 9, &item, 0}, {40, 0, &item, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DovUtils::CalculateClothingSetIndexInfoFlags(eBodyPart(c.part), true, c.set, c.item), c.flags)
            << c.part << " set " << int(c.set);
    }
}

TEST_F(DovUtilsTest, TheHubsImageComesFirstAndOneReferenceIsHeldForTheRun)
{
    AppearanceTablesData other = Tables();
    // The renamed head shows which image answered: "noggin" can be found only in the hub's.
    other.typeInfo->bodyPartTypeInfo[0].name = "Noggin";
    ERQuickdata* const managers = EnterAppearance(Tables());
    ERQuickdata* const hubs = EnterAppearance(other, 0x1234);
    ASSERT_NE(managers, nullptr);
    ASSERT_NE(hubs, nullptr);
    // Counted before the hub points at the image, so the check after the loop measures only what
    // the look-ups add.
    const int32_t before = hubs->GetNumRefs();
    Hub().m_pDOVQuickdata = hubs;
    // Five look-ups raise the count by one, not five, because the image is kept after the first.
    // The manager's image stays at 1, since the hub's was chosen ahead of it.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(DovUtils::GetBodyPartByName("noggin"), kVOK_HEAD_MORVO);
    EXPECT_EQ(hubs->GetNumRefs(), before + 1);
    EXPECT_EQ(managers->GetNumRefs(), 1);

    // The generation changes when the image is released, so anything derived from the old image
    // can be recognised as stale by comparing the two numbers.
    const uint32_t generation = DovUtils::GetQuickdataGeneration();
    DovUtils::ReleaseQuickdata();
    EXPECT_EQ(hubs->GetNumRefs(), before);
    EXPECT_NE(DovUtils::GetQuickdataGeneration(), generation);
    // The held image was released first, so the next look-up chooses again. It takes its one
    // reference on the manager's image, which goes from 1 to 2.
    Hub().m_pDOVQuickdata = nullptr;
    EXPECT_EQ(DovUtils::GetBodyPartByName("head"), kVOK_HEAD_MORVO) << "the manager's, once the hub has none";
    EXPECT_EQ(managers->GetNumRefs(), 2);
}

TEST_F(DovUtilsTest, ALookUpBeforeTheImageLoadsFindsItOnceItHas)
{
    EnterTileData();  // the manager runs, without the appearance image
    // The failed look-up must not be remembered. If it were, the same query after loading would
    // still answer with the unused part.
    EXPECT_EQ(DovUtils::GetBodyPartByName("head"), kVOK_UNUSED_BODY_PART_MORVO);
    EXPECT_EQ(DovUtils::GetQuickdata(), nullptr);
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    EXPECT_EQ(DovUtils::GetBodyPartByName("head"), kVOK_HEAD_MORVO);
}

// A list slot that addresses nothing inside the image reads as empty.
TEST_F(DovUtilsTest, ListsWhoseSlotsDoNotResolveReadEmpty)
{
    QuickdataImageBuilder b;
    b.SetImageName("createvokdata");
    const uint32_t table = b.AddTable<VokPartsMorvoLayout>("Vok::VokPartsMorvo");
    const QuickdataRef row = b.AddRow(table, "male", TStoredRecord<VokPartsMorvoLayout>());
    // List 4 is the torso's. Its slot gets an address far from the image, while the tattoo slot
    // below gets one only two bytes past the load address, so being close to the image is not
    // enough to resolve.
    b.SetPointer(row.At(VokPartsMorvoLayout::kFields[VokPartsMorvoLayout::bodyparts + 4].offset),
                 QuickdataImageBuilder::Absolute(0x7FFFFFF0));
    b.SetPointer(row.At(VokPartsMorvoLayout::kFields[VokPartsMorvoLayout::tattoos].offset),
                 QuickdataImageBuilder::Absolute(QuickdataImageBuilder::kDefaultLoadAddress + 2));
    std::vector<uint8_t> entry;
    ASSERT_TRUE(b.Build(entry).Ok());
    ASSERT_NE(EnterEntry(EGlobal::kDOVQuickdataID, entry), nullptr);
    const Vok::VokPartsMorvo male = DovUtils::GetBodyData(true);
    // The row itself is valid, so the empty lists that follow come from their slots and not from a
    // missing row.
    ASSERT_TRUE(male);
    EXPECT_TRUE(male.bodyparts(4).empty());
    EXPECT_TRUE(male.tattoos(kTATTOO_ARM).empty());
    EXPECT_TRUE(male.bodyparts(13).empty()) << "past the thirteen lists";
    // The set look-up goes through the same list 4, so an unresolved slot ends as an ordinary
    // miss.
    EXPECT_FALSE(DovUtils::GetClothingSetData(true, kVOK_TORSO_MORVO, 0));
    EXPECT_FALSE(DovUtils::GetBodyData(false)) << "no row";
}

TEST_F(DovUtilsTest, TheResetPutsTheTweakToolBackToItsDefaults)
{
    // The tool is a global, so values set by one test would carry over into the next. Reading the
    // camera back before the reset proves that the zero found afterwards comes from the reset.
    _gDovTweakTool.SetCamera(EVec3(1.0f, 2.0f, 3.0f), EVec3(4.0f, 5.0f, 6.0f));
    _gDovTweakTool.m_ssFadeInDuration = 9.0f;
    EVec3 pos(0.0f);
    EVec3 target(0.0f);
    _gDovTweakTool.GetCamera(pos, target);
    EXPECT_EQ(pos, EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(target, EVec3(4.0f, 5.0f, 6.0f));
    DovUtils::ResetForTest();
    _gDovTweakTool.GetCamera(pos, target);
    EXPECT_EQ(pos, EVec3(0.0f));
    EXPECT_EQ(_gDovTweakTool.m_ssFadeInDuration, 0.75f);
    EXPECT_EQ(_gDovTweakTool.m_ssFadeOutDuration, 2.0f);
    EXPECT_EQ(_gDovTweakTool.m_ssClosingDuration, 0.0f);
    EXPECT_EQ(_gDovTweakTool.m_ssCapsizingDuration, 5.0f);
}

}  // namespace
