// The person editor shaping and dressing its person: the sliders' morphs
// and start positions, the head-shape highlight, the arrows, the design
// counters, and, over family 1's inventory with dyes and clothing rows of
// the object database, the grid's choice, the dye hint, the design's
// cancel, deletion, the dye counts and the bonus clothing.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace dov_target_morvo_dress_test {

using M = DOVTargetMorvo;
using Change = DovEventChangeCharacter;
using Morph = DovEventMorphCharacter;

// This names the torso as a body part, for the clothing set and texture calls on the person.
// kTorsoFocus names the same torso as a UI focus, which is what the counter takes, so the two
// numbers are not interchangeable.
constexpr eBodyPart kTorso = Character::kVOK_TORSO_MORVO;
constexpr int32_t kTorsoFocus = 35;
// These ids key the clothing rows that SetUp enters into the object database, and Item looks
// clothing up by them. The two jumpsuit ids share one set name, once under Torso and once under
// Legs, so a single bonus can yield two items.
constexpr int16_t kBlouse = 200;
constexpr int16_t kJumpsuitTop = 201;
constexpr int16_t kJumpsuitBottom = 202;
// SetUp writes this id to DOV_neighborID. The deletion test also gives it to the blouse as its
// wearer, which makes the blouse count as worn until its neighbour id goes back to 0.
constexpr int16_t kNeighbour = 7;
// The colour numbers count from 1 and fix the place in the comma list of DOV_GetDyeCount: red,
// colour 1, is the first number and green, colour 3, the third. Three red and two green dyes
// therefore read 3,0,2,0,0,0,0,0.
constexpr int16_t kRedDye = 113;    // colour 1
constexpr int16_t kGreenDye = 114;  // colour 3
constexpr uint32_t kObjectsID = 0x0B1EC7DAu;

// A change event flattened to plain numbers, so that whole vectors of them can be compared in one
// EXPECT_EQ. The defaulted operator compares part, type and index together, and the index means a
// set number, an instance id or nothing much, depending on the type.
struct Changed {
    int32_t part, type;
    uint32_t index;
    bool operator==(const Changed&) const = default;
};

// Hears what the editor posts.
class Posted : public DovListener {
public:
    void HandleEventMorphCharacter(const Morph& e) override
    {
        morphs.emplace_back(int32_t(e.GetMorphRegion()), e.GetMorphValue());
    }
    void HandleEventSetMorphRegion(const DovEventSetMorphRegion& e) override
    {
        regions.push_back(int32_t(e.GetMorphRegion()));
    }
    void HandleEventChangeCharacter(const Change& e) override
    {
        // SET events are kept here beside the steps. Steps filters them out again for tests that
        // care about the arrows alone, while the grid tests compare the full list.
        changes.push_back({int32_t(e.GetPart()), int32_t(e.GetChangeType()), e.GetNewIndex()});
    }
    void HandleEventStoreCharacter(const DovEventStoreCharacter&) override { ++stores; }
    void HandleEventResetCharacter(const DovEventResetCharacter&) override { ++resets; }
    // Editor and TopsGrid call this as their last step on the recorder, so that events posted
    // while an editor is being set up do not count in a test's expectations.
    void Clear()
    {
        morphs.clear();
        regions.clear();
        changes.clear();
        stores = resets = 0;
    }

    std::vector<std::pair<int32_t, float>> morphs;
    std::vector<int32_t> regions;
    std::vector<Changed> changes;
    int32_t stores = 0;
    int32_t resets = 0;
};

class DOVTargetMorvoDressTest : public DovScreenWorld {
protected:
    void MoreScreenTables(AppearanceTablesData& t) override
    {
        // A woman's torso: the dress, a blouse in three colours that takes
        // dyes (set flag 0x80) and is offered to archetypes, and the
        // jumpsuit's top; its bottom.
        t.female->bodyparts[4].push_back(
            AppearanceImage::Set("blouse", 0, 3, 0x80 | Vok::BodyPartGeometryMorvo::kFlagArchetype));
        // The order of the rows is their set index. The blouse was appended right after the dress
        // and so is set 1, the number the tests pass to SetClothingSetIndex and expect in a SET
        // change; a row put in before it would break them.
        t.female->bodyparts[4].push_back(AppearanceImage::Set("bonusjumpsuit"));
        // The legs' row is assigned, not appended to, so nothing that was in it stays. Its
        // bonusjumpsuit entry is the set that the Legs clothing row in SetUp names.
        t.female->bodyparts[5] = {AppearanceImage::Set("shorts"), AppearanceImage::Set("bonusjumpsuit")};
    }
    void MoreNewUIKeys(std::vector<std::string>& keys) override
    {
        // The dialog tests compare the body text with these key names themselves, so a key a test
        // expects has to be listed here.
        keys.insert(keys.end(), {"dov_dye_tutorial", "dov_delete_clothing_item_prompt", "unlock_retailer4"});
    }
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function alone, so the fatal
        // failure has to be looked for here before anything is built on a half-made world.
        if (HasFatalFailure()) return;
        StandWorldEditorAside();
        ObjectDataImage objects;
        objects.inventory.clothing = {{kBlouse, "Torso", "blouse", {}},
                                      {kJumpsuitTop, "Torso", "bonusjumpsuit", {}},
                                      {kJumpsuitBottom, "Legs", "bonusjumpsuit", {}}};
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildObjectDataImage(objects, entry).Ok());
        ERQuickdata* const database = EnterEntry(kObjectsID, entry);
        ASSERT_NE(database, nullptr);
        m_folder.emplace();
        ASSERT_TRUE(m_folder->LoadDatabase(database, nullptr));
        // The global points into the optional's own storage and owns nothing. TearDown therefore
        // clears it before it resets m_folder.
        Globs::pObjectFolder = &*m_folder;
        InventoryItems::ResetForTest();
        m_hood.emplace();
        Globs::pNeighborhood = &*m_hood;
        auto* const family = new FamilyImpl(1);
        m_hood->AddFamily(family);
        // The inventory belongs to the family, and the fixture merely borrows it. TearDown empties
        // it and drops the pointer before the neighbourhood goes.
        m_items = family->GetInventory();
        ASSERT_NE(m_items, nullptr);
        UIDB::UIDBSetInt("DOV_neighborID", kNeighbour);
    }
    void TearDown() override
    {
        GetGameData()->m_pCharacterTarget = nullptr;
        // The recorder is taken off while the editor's mediator still exists. It is a member
        // declared after m_made and so would be destroyed first, leaving the mediator with a
        // dangling listener if the editor were left to the fixture's destructor.
        if (m_made && m_made->GetMediator()) m_made->GetMediator()->RemoveListener(&m_heard);
        m_made.reset();
        if (m_items) m_items->Clear();
        m_items = nullptr;
        m_hood.reset();
        Globs::pNeighborhood = nullptr;
        Globs::pObjectFolder = nullptr;
        m_folder.reset();
        UIDB::UIDBSetInt("DOV_neighborID", 0);
        DovScreenWorld::TearDown();
    }

    // The editor of mode over a woman (or nobody), heard, the game's
    // editor (so the wardrobe's inventory and the archetype mode are its),
    // showing screen over its first one.
    M& Editor(int32_t mode, M::eScreenName screen, bool person = true)
    {
        UIDB::UIDBSetInt("DOV_mode", mode);
        // The old editor takes its names with it: it goes first.
        GetGameData()->m_pCharacterTarget = nullptr;
        // Assigning a new editor to m_made would not be enough: make_unique would build the new
        // one while the old one was still alive, and the old one's destructor would then run last
        // and undo what the new one had set up.
        m_made.reset();
        m_made = std::make_unique<M>(true);
        M& e = *m_made;
        GetGameData()->m_pCharacterTarget = &e;
        e.GetMediator()->AddListener(&m_heard);
        // An editor made without its interface posts no init event for its person, so the woman is
        // handed to slot 0 directly. The call goes to the slot's state and not through the
        // mediator.
        if (person)
            e.GetCharacterSlot(0)->HandleEventInitCharacter(
                DovEventInitCharacter(DovVokDescription(false), false, 0, false));
        // The screen is laid over the first one only when it differs from it. Wardrobe mode, for
        // example, starts on the fashion screen, so asking for the tops there leaves the fashion
        // screen beneath to go back to.
        if (e.GetCurrentScreenState().screenName != screen) e.OverlayNewFlashScreen(screen, 0);
        m_heard.Clear();
        return e;
    }
    DovVokDescription& Person() const { return *m_made->GetCharacterSlot(0)->GetVokDescription(); }
    // The wardrobe's grid of tops, opened from the fashion-top screen over
    // the fashion screen, with its entry at highlighted.
    DOVGridTarget& TopsGrid(int32_t highlighted)
    {
        M& e = Editor(1, M::DOV_FASHION_TOP_SCREEN);
        // Choosing button 0 on the tops screen opens the grid, and the highlight is then set on
        // the grid target itself. Entry 0 is the none entry and entry 1 the first owned top; a
        // number past the entries, such as 9, leaves nothing highlighted.
        e.SetVariable("CMU_Choice", "0");
        EXPECT_NE(e.GetGridTarget(), nullptr);
        e.GetGridTarget()->SetVariable("CGR_Hi", std::to_string(highlighted).c_str());
        m_heard.Clear();
        return *e.GetGridTarget();
    }
    // Finds the first item with this object id, which is not the instance id that the change
    // events carry. The result is the inventory's own pointer, and null says that no such item is
    // left, which is how the tests prove a deletion.
    ClothingItem* Item(int16_t id) const
    {
        std::vector<ClothingItem*> all;
        m_items->GetAllClothingItems(all);
        for (ClothingItem* item : all)
            if (item->GetID() == id) return item;
        return nullptr;
    }
    std::string Counter(M& e, int32_t focus, int32_t option)
    {
        char text[33] = {};
        e.PrintCurrentAndMaxOptionString(text, focus, option);
        return text;
    }
    // The steps posted; the state answers each with the index it set.
    std::vector<Changed> Steps() const
    {
        std::vector<Changed> steps;
        for (const Changed& c : m_heard.changes)
            if (c.type != Change::SET) steps.push_back(c);
        return steps;
    }
    std::u16string Body() const { return std::u16string(m_made->GetDialog().body.c_str()); }

    std::optional<ObjectFolder> m_folder;
    std::optional<Neighborhood> m_hood;
    InventoryItems* m_items = nullptr;
    std::unique_ptr<M> m_made;
    Posted m_heard;
};

// ---- Sliders, highlight and arrows

TEST_F(DOVTargetMorvoDressTest, ASliderSendsItsClampedMorphOnceAndAnIndexPastTheRowsSendsNone)
{
    // The torso lattice spans -1..1, the nose's morph targets -1..2.
    M& e = Editor(0, M::DOV_BODY_MORPH_BODY_SCREEN);
    // The slider's 0 to 100 is clamped and then spread over the region's range. 150 becomes 100
    // and gives 1.0, the same value again posts nothing, -20 becomes 0 and gives -1.0, and 50 on
    // the legs is the middle, 0.0. Four writes thus make three events.
    Set("CMU_morphVal_00", "150");
    Set("CMU_morphVal_00", "150");
    Set("CMU_morphVal_00", "-20");
    Set("CMU_morphVal_02", "50");
    EXPECT_EQ(m_heard.morphs, (std::vector<std::pair<int32_t, float>>{
                                  {Morph::VOK_TORSO, 1.0f}, {Morph::VOK_TORSO, -1.0f}, {Morph::VOK_LEGS, 0.0f}}));

    e.OverlayNewFlashScreen(M::DOV_BODY_MORPH_HEAD_SCREEN, 0);
    m_heard.Clear();
    Set("CMU_morphVal_02", "100");
    // Index 7 is past the face sliders, so both writes come out as region none with value 0. The
    // second is then a repeat like any other and adds no event, although 60 and 90 differ.
    e.SetVariable("CMU_morphVal_07", "60");
    e.SetVariable("CMU_morphVal_07", "90");
    EXPECT_EQ(m_heard.morphs,
              (std::vector<std::pair<int32_t, float>>{{Morph::VOK_NOSE, 2.0f}, {Morph::VOK_NONE, 0.0f}}));

    e.SetHandleInput(false);
    Set("CMU_morphVal_02", "0");
    EXPECT_EQ(m_heard.morphs.size(), 2u) << "input off";

    const std::pair<M::eScreenName, int32_t> regions[] = {
        {M::DOV_BODY_MORPH_BODY_SCREEN, 1}, {M::DOV_BODY_MORPH_BODY_SCREEN, 3}, {M::DOV_BODY_MORPH_HEAD_SCREEN, 0},
        {M::DOV_BODY_MORPH_HEAD_SCREEN, 4}, {M::DOV_BODY_MORPH_HEAD_SCREEN, -1}, {M::DOV_BODY_SCREEN, 0}};
    // This list runs parallel to the regions above, entry by entry, and the loop takes its length
    // from regions alone. A case added to one has to be added to the other at the same place.
    const Morph::eMorphRegion expected[] = {Morph::VOK_ARMS, Morph::VOK_NONE, Morph::VOK_HEAD,
                                            Morph::VOK_CHIN, Morph::VOK_NONE, Morph::VOK_NONE};
    for (size_t i = 0; i < std::size(regions); ++i)
        EXPECT_EQ(M::ConvertIndexToMorphRegion(regions[i].first, regions[i].second), expected[i]) << i;
}

TEST_F(DOVTargetMorvoDressTest, ASlidersStartIsItsScaleTimesAHundredAndNoneWithoutAPerson)
{
    M& e = Editor(0, M::DOV_BODY_MORPH_BODY_SCREEN);
    // The start position is the slider's mapping turned round. On the torso's range of -1 to 1,
    // 0.5 lies at (0.5 + 1) / 2, or 75; on the nose's range of -1 to 2 the same 0.5 lies at 1.5 /
    // 3, or 50.
    Person().LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO) = 0.5f;
    EXPECT_EQ(Get("CMU_iniMorph_00"), "75.000000");
    EXPECT_EQ(Get("CMU_iniMorph_03"), "0.000000") << "no slider";
    e.OverlayNewFlashScreen(M::DOV_BODY_MORPH_HEAD_SCREEN, 0);
    Person().MorphTargetValue(kMORPH_TARGET_REGION_VOK_NOSE) = 0.5f;
    EXPECT_EQ(Get("CMU_iniMorph_02"), "50.000000");
    DovVokState* const state = e.GetMediator()->GetVokState();
    e.GetMediator()->SetVokState(nullptr);
    EXPECT_EQ(Get("CMU_iniMorph_02"), "0.000000");
    // The state was taken away just to show the answer without a person. It is put back so that
    // the editor is torn down with the state it had.
    e.GetMediator()->SetVokState(state);
}

TEST_F(DOVTargetMorvoDressTest, TheHeadShapeHighlightPicksTheFaceRegionButNotWhileTheGridIsOpen)
{
    M& e = Editor(0, M::DOV_BODY_MORPH_HEAD_SCREEN);
    // Buttons 0, 2 and 4 are sliders with a region. Button 5 is past the five sliders and -1 is no
    // button, so neither posts one, yet -1 is still stored and reads as the largest unsigned
    // number.
    for (const char* h : {"0", "2", "4", "5", "-1"}) Set("CMU_Highlight", h);
    EXPECT_EQ(m_heard.regions, (std::vector<int32_t>{Morph::VOK_HEAD, Morph::VOK_NOSE, Morph::VOK_CHIN}));
    EXPECT_EQ(e.GetCurrentScreenState().highlightedButton, uint32_t(-1));

    e.OverlayNewFlashScreen(M::DOV_FASHION_HEAD_SCREEN, 0);
    e.SetVariable("CMU_Choice", "0");
    ASSERT_TRUE(e.TestFlag(M::kFlagGridOverlaid));
    Set("CMU_Highlight", "2");
    EXPECT_EQ(e.GetCurrentScreenState().highlightedButton, 0u);
}

TEST_F(DOVTargetMorvoDressTest, TheBodyArrowsStepSkinAndBodyTypeThenStoreAndTheDesignArrowsStepTheOption)
{
    // The highlighted button decides what an arrow steps: 0 the skin, 1 the body type. Button 2
    // has nothing to step, yet its arrow still posts a store, hence three stores against two
    // steps.
    M& e = Editor(0, M::DOV_BODY_SCREEN);
    Set("CMU_ArrowOption", "1");
    EXPECT_EQ(e.GetArrowDirection(), 1);
    Set("CMU_Highlight", "1");
    Set("CMU_ArrowOption", "0");
    EXPECT_EQ(e.GetArrowDirection(), -1);
    Set("CMU_Highlight", "2");
    Set("CMU_ArrowOption", "1");
    EXPECT_EQ(Steps(), (std::vector<Changed>{{Change::SKIN_COLOR, Change::NEXT, 0},
                                             {Change::BODY_TYPE, Change::PREVIOUS, 0}}));
    EXPECT_EQ(m_heard.stores, 3);

    // The blouse's design screen over the tops: material, the dyes, done.
    Person().SetClothingSetIndex(kTorso, 1);
    // The tops screen goes underneath first, because the design screen is laid out for the part
    // that has the focus when it is built, here the torso with its blouse.
    e.OverlayNewFlashScreen(M::DOV_FASHION_TOP_SCREEN, 0);
    e.OverlayNewFlashScreen(M::DOV_FASHION_DESIGN_SCREEN, 0);
    ASSERT_EQ(M::GetFashionDesignOption(e.GetCurrentScreenState(), 0), M::DOV_DESIGN_MATERIAL);
    m_heard.Clear();
    Set("CMU_ArrowOption", "-1");
    EXPECT_EQ(Steps(), (std::vector<Changed>{{Change::INNER_LAYER_TORSO_TEXTURE, Change::NEXT, 0}}))
        << "any number but 0 steps forward";
    // Unlike the body arrows, a design arrow stores nothing by itself. The change is kept when the
    // design is left with done and dropped when it is cancelled, so a store here would defeat the
    // cancel.
    EXPECT_EQ(m_heard.stores, 0);

    // A highlight past the design table reads no option: no change, and
    // the counter keeps no choice for it.
    m_heard.Clear();
    Set("CMU_Highlight", "12");
    Set("CMU_ArrowOption", "1");
    EXPECT_TRUE(m_heard.changes.empty());
    // Textures count from 0 and the counter from 1, so texture 0 of the blouse's three colours
    // shows as 1/3.
    Person().TextureIndex(kTorso) = 0;
    EXPECT_EQ(Counter(e, kTorsoFocus, M::DOV_DESIGN_MATERIAL), "1/3");
    for (int32_t i = 0; i < M::kNumFashionChoices; ++i) EXPECT_EQ(e.GetCurrentFashionChoice(i), 1) << i;
    EXPECT_EQ(M::GetFashionDesignOption(e.GetCurrentScreenState(), 12), M::DOV_BUTTON_BACK);
}

TEST_F(DOVTargetMorvoDressTest, TheDesignCounterShowsTheOptionAndWrapsPastTheLast)
{
    M& e = Editor(0, M::DOV_FASHION_DESIGN_SCREEN);
    Person().SetClothingSetIndex(kTorso, 1);
    struct Case {
        int32_t focus, option, texture;
        uint32_t highlighted;
        const char* text;
    } const cases[] = {
        {kTorsoFocus, M::DOV_DESIGN_MATERIAL, 1, 2, "2/3"},
        {kTorsoFocus, M::DOV_DESIGN_COLOUR, 3, 0, "1/3"},  // one past the last
        {kTorsoFocus, M::DOV_DESIGN_STYLE, 1, 1, "1/0"},   // the torso has no style counter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.highlighted));
        // The counter is the texture index plus one: texture 1 shows 2, while texture 3, one past
        // the last of three, wraps to 1 and not to 4.
        Person().TextureIndex(kTorso) = uint8_t(c.texture);
        e.CurrentScreenState().highlightedButton = c.highlighted;
        // The arrow is set so that a direction is pending. Printing the counter must bring it back
        // to 0, and must file the number it showed under the highlighted button.
        Set("CMU_ArrowOption", "1");
        EXPECT_EQ(Counter(e, c.focus, c.option), c.text);
        EXPECT_EQ(e.GetArrowDirection(), 0);
        EXPECT_EQ(e.GetCurrentFashionChoice(int32_t(c.highlighted)), c.text[0] - '0');
    }
}

// ---- The grid, the design screen and the dyes

TEST_F(DOVTargetMorvoDressTest, AChosenInventoryItemIsWornTheDesignScreenOpensAndTheDyeHintShowsOnce)
{
    m_items->AddClothingItem(kBlouse);
    const ClothingItem* const blouse = Item(kBlouse);
    ASSERT_NE(blouse, nullptr);
    // The first pass shows the hint and sets the neighbourhood's event flag 0; the second finds
    // the flag set and opens no dialog. TopsGrid builds a new editor for each pass, so the input
    // held by the first hint does not carry over.
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DOVGridTarget& grid = TopsGrid(1);
        M& e = *m_made;
        Person().SetClothingSetIndex(kTorso, 1);
        ASSERT_EQ(grid.GetHighlightedClothingItemInstanceID(), blouse->GetInstanceID());
        Set("CGR_Hit", "1");
        // In the wardrobe the event carries the instance id of the owned item. The archetype
        // editor has no owned items and posts a SET with the set index instead.
        EXPECT_EQ(m_heard.changes, (std::vector<Changed>{{Change::INNER_LAYER_TORSO, Change::WEAR_CLOTHING_INSTANCE,
                                                          uint32_t(blouse->GetInstanceID())}}));
        EXPECT_EQ(e.GetGridTarget(), nullptr);
        EXPECT_FALSE(e.TestFlag(M::kFlagGridOverlaid));
        EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_FASHION_DESIGN_SCREEN);
        EXPECT_EQ(e.GetLastClothingItemInstanceID(), blouse->GetInstanceID());
        EXPECT_TRUE(m_hood->GetEventFlag(0));
        EXPECT_EQ(!e.GetHandleInput(), pass == 0) << "the hint's dialog holds the input";
        EXPECT_EQ(Body(), pass == 0 ? u"dov_dye_tutorial" : u"");
    }
}

TEST_F(DOVTargetMorvoDressTest, AChosenSetIsSetInArchetypeModeAndACancelledGridGoesBack)
{
    // The archetype editor's tops: the dress (none) and the blouse.
    DOVGridTarget* grid = nullptr;
    {
        M& e = Editor(0, M::DOV_FASHION_SCREEN);
        e.OverlayNewFlashScreen(M::DOV_FASHION_TOP_SCREEN, 0);
        e.SetVariable("CMU_Choice", "0");
        grid = e.GetGridTarget();
        ASSERT_NE(grid, nullptr);
        // The none entry is 0, so the blouse is 1, which is also its set index. The jumpsuit's top
        // was entered without the archetype flag and is therefore not among the entries.
        grid->SetVariable("CGR_Hi", "1");
        m_heard.Clear();
        Set("CGR_Hit", "1");
        EXPECT_EQ(m_heard.changes, (std::vector<Changed>{{Change::INNER_LAYER_TORSO, Change::SET, 1}}));
        EXPECT_FALSE(m_hood->GetEventFlag(0)) << "no hint without an inventory item";
    }
    // The grid's nothing highlighted: the choice waits.
    TopsGrid(9);
    Set("CGR_Hit", "1");
    EXPECT_NE(m_made->GetGridTarget(), nullptr);
    EXPECT_TRUE(m_heard.changes.empty());
    // Cancelled on the tops: back to the fashion screen; elsewhere the
    // screen stays and is shown again.
    Set("CGR_Hit", "0");
    EXPECT_EQ(m_made->GetGridTarget(), nullptr);
    EXPECT_EQ(m_made->GetCurrentScreenState().screenName, M::DOV_FASHION_SCREEN);
    M& e = Editor(1, M::DOV_FASHION_BOTTOM_SCREEN);
    e.SetVariable("CMU_Choice", "0");
    // The calls made while the grid opened are thrown away here, so that the list below holds just
    // what cancelling does: one refresh with the bottom screen's buttons and highlight 0.
    TakeCalls();
    Set("CGR_Hit", "0");
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_FASHION_BOTTOM_SCREEN);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"cmuRefresh 220 0"}));
}

TEST_F(DOVTargetMorvoDressTest, CancellingTheDesignGivesBackTheDyesUsedAndOpensTheGridAgain)
{
    m_items->AddClothingItem(kBlouse);
    m_items->AddTokenItem(kRedDye, 5);
    m_items->AddTokenItem(kGreenDye, 1);
    // With the flag set beforehand the dye hint does not open. Its dialog would hold the input,
    // and the commands that follow would be dropped.
    m_hood->SetEventFlag(0, true);
    TopsGrid(1);
    Set("CGR_Hit", "1");
    ASSERT_EQ(m_made->GetCurrentScreenState().screenName, M::DOV_FASHION_DESIGN_SCREEN);
    // Two red dyes used, a green one found meanwhile.
    m_items->RemoveTokenItem(kRedDye, 2);
    m_items->AddTokenItem(kGreenDye, 1);
    EXPECT_EQ(Get("DOV_GetDyeCount"), "3,0,2,0,0,0,0,0");
    m_heard.Clear();
    Set("CMU_Choice", "-1");
    // Cancelling puts the counts back to what they were when the design screen opened, 5 red and 1
    // green. The two used red dyes return, and the green one found in between goes as well.
    EXPECT_EQ(Get("DOV_GetDyeCount"), "5,0,1,0,0,0,0,0");
    EXPECT_EQ(m_heard.resets, 1);
    EXPECT_EQ(m_made->GetCurrentScreenState().screenName, M::DOV_FASHION_TOP_SCREEN);
    EXPECT_NE(m_made->GetGridTarget(), nullptr);

    // Done stores and leaves the tops as well.
    Set("CGR_Hit", "1");
    const M::DOVUIScreenState& design = m_made->GetCurrentScreenState();
    // The done button's place depends on which options the piece has, so it is looked up among the
    // first numButtons entries. Its index is the number the movie would send as the choice;
    // entries after numButtons are not part of the layout.
    const auto done = std::find(std::begin(design.fashionDesignButtons),
                                std::begin(design.fashionDesignButtons) + design.numButtons, M::DOV_DESIGN_DONE);
    m_heard.Clear();
    Set("CMU_Choice", std::to_string(done - std::begin(design.fashionDesignButtons)).c_str());
    EXPECT_EQ(m_heard.stores, 1);
    EXPECT_EQ(m_made->GetCurrentScreenState().screenName, M::DOV_FASHION_SCREEN);

    Globs::pNeighborhood = nullptr;
    EXPECT_EQ(Get("DOV_GetDyeCount"), "?,?,?,?,?,?,?,?");
    Globs::pNeighborhood = &*m_hood;
}

TEST_F(DOVTargetMorvoDressTest, OnlyAFreeClothingItemIsOfferedForDeletionAndYesDeletesIt)
{
    m_items->AddClothingItem(kBlouse);
    ClothingItem* const blouse = Item(kBlouse);
    ASSERT_NE(blouse, nullptr);
    // Being worn is told by the item's neighbour id: with 7 the grid offers no deletion and
    // ignores the command, with 0 the item is free.
    blouse->SetNeighborID(kNeighbour);
    TopsGrid(1);
    EXPECT_EQ(Get("CGR_deleteEnabled"), "0") << "worn";
    Set("CGR_Delete", "1");
    EXPECT_TRUE(m_made->GetHandleInput()) << "no dialog";

    blouse->SetNeighborID(0);
    EXPECT_EQ(Get("CGR_deleteEnabled"), "1");
    Set("CGR_Delete", "1");
    EXPECT_EQ(Body(), u"dov_delete_clothing_item_prompt");
    EXPECT_EQ(m_made->GetDialogNavOption(), M::DOV_NAV_DELETE_CLOTHING_ITEM);
    // Selection 0 is yes. The deletion frees the item, so the blouse pointer must not be used
    // after this call, and the check looks the id up afresh.
    m_made->DialogYesNoSelectionCallback(0);
    EXPECT_EQ(Item(kBlouse), nullptr);
    EXPECT_EQ(m_made->GetGridTarget(), nullptr);

    // The none entry has no item; value 0 closes the grid.
    TopsGrid(0);
    EXPECT_EQ(Get("CGR_deleteEnabled"), "0");
    Set("CGR_Delete", "0");
    EXPECT_EQ(m_made->GetGridTarget(), nullptr);
    EXPECT_EQ(m_made->GetCurrentScreenState().screenName, M::DOV_FASHION_TOP_SCREEN);
}

TEST_F(DOVTargetMorvoDressTest, BonusClothingFillsTheWardrobeRebuildsItsGridAndSaysSo)
{
    TopsGrid(0);
    const int32_t offered = m_made->GetGridTarget()->GetTotalOptions();
    TakeCalls();
    m_made->AddBonusClothingItem(7);
    EXPECT_NE(Item(kJumpsuitTop), nullptr);
    EXPECT_NE(Item(kJumpsuitBottom), nullptr);
    // Kind 7 adds both jumpsuit halves to the inventory, but the open grid lists tops, so its
    // count grows by one and not by two.
    EXPECT_EQ(m_made->GetGridTarget()->GetTotalOptions(), offered + 1);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "cgrRefresh"), calls.end());
    EXPECT_EQ(Body(), u"unlock_retailer4");
    // Closing the message turns the input on again. The later check that input is on would
    // otherwise say nothing about whether the next kinds opened a dialog.
    m_made->DialogOKSelectionCallback(0);

    // No row for the kind's set, or a kind of none: nothing, no message.
    const int32_t items = m_items->CountItems();
    for (const int32_t kind : {8, 9}) m_made->AddBonusClothingItem(kind);
    EXPECT_EQ(m_items->CountItems(), items);
    EXPECT_TRUE(m_made->GetHandleInput());

    // The archetype editor has no wardrobe.
    Editor(0, M::DOV_FASHION_SCREEN).AddBonusClothingItem(7);
    EXPECT_EQ(m_items->CountItems(), items);
}

}  // namespace dov_target_morvo_dress_test
