// The screens' queries: price strings and their markup, which catalogue
// ratings are skill flags, a type's strongest ratings in order, selling
// from the hand, the family's inventory, pet points, goals, the selected
// person's end, and the grab menu.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/hub/GameData.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/ShaderForObject.h"
#include "target/game/ui/core/UICatalogItem.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/interactor/HoldInHand.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kSofaGUID = 0xE10;

UndoRedoCommand& Undo() { return InteractorModule::ObjectManipulator::m_UndoRedoCommand; }

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using UISimulatorSupportTest = UISimulatorSupportWorld;

TEST_F(UISimulatorSupportTest, ARedPriceHoldsTheRedMarkupBeforeTheLabelAndTheAmountAndNoSpaces)
{
    char16_t buffer[256];
    UISimulatorSupport::MakeCatalogPriceMoneyString(buffer, 1250, true);
    const std::string red = Narrow(buffer);
    EXPECT_EQ(red.rfind("<COLOR_FFD02C2C>Price:_<COLOR_FFD02C2C>", 0), 0u) << red;
    EXPECT_EQ(Count(red, "<COLOR_FFD02C2C>"), 2u) << red;
    EXPECT_EQ(red.find(' '), std::string::npos) << red;

    UISimulatorSupport::MakeCatalogPriceMoneyString(buffer, 1250, false);
    const std::string plain = Narrow(buffer);
    EXPECT_EQ(plain.rfind("Price:_", 0), 0u) << plain;
    // The colour tag is 16 characters long and the label with its underscore 7. The red string
    // runs tag, label, tag, so its amount starts at 16 + 7 + 16 = 39; the plain one's starts at 7.
    EXPECT_EQ(plain.substr(7), red.substr(39)) << "the same amount behind the markup";
}

// The table covers 0 to 17. An index outside it, such as 18 or -1, also answers true, so a caller
// that needs a real rating must check the range itself.
TEST_F(UISimulatorSupportTest, SkillRatingsAreSevenToThirteenAndEverythingOutsideTheTable)
{
    const std::pair<int32_t, bool> cases[] = {{0, false}, {6, false}, {7, true}, {13, true}, {14, false},
                                              {17, false}, {18, true}, {-1, true}};
    for (const auto& [index, skill] : cases) EXPECT_EQ(UISimulatorSupport::IsSkillCatalogRating(index), skill) << index;
}

// Flag 0x4 is bit 2, which gives rating 7 + 2 = 9 the value 99 and puts it first. Then come 5, 4
// and the two 3s, which tie and so follow their indices, 0 before 5. The sixth place has no rating
// above zero left and takes the lowest unused index, 2.
TEST_F(UISimulatorSupportTest, RatingsComeStrongestFirstWithSkillFlagsAsNinetyNineAndTiesInIndexOrder)
{
    ObjDefinitionRecord sofa = TypeRow(150, kSofaGUID);
    sofa.Set<DL::ratingHunger>(3);
    sofa.Set<DL::ratingComfort>(5);
    sofa.Set<DL::ratingFun>(3);
    sofa.Set<DL::ratingRoom>(4);
    sofa.Set<DL::ratingSkillFlags>(0x4);
    Load({sofa});
    ObjSelector* const type = m_folder.GetSelectorByGUID(kSofaGUID);
    ASSERT_NE(type, nullptr);

    int32_t values[6] = {}, indices[6] = {};
    ASSERT_TRUE(UISimulatorSupport::get_motives(type, 6, values, indices));
    EXPECT_EQ(std::vector<int32_t>(values, values + 6), (std::vector<int32_t>{99, 5, 4, 3, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 6), (std::vector<int32_t>{9, 1, 6, 0, 5, 2}))
        << "the room rating's second slot (16) counts nothing";
    EXPECT_FALSE(UISimulatorSupport::get_motives(nullptr, 3, values, indices));
}

}  // namespace

namespace {

// Both kinds of item can be set up with something they can't show. The getters then answer with
// fallback values: no item or selector, price 0, and a placeholder name in colour markup.
TEST_F(UISimulatorSupportTest, CatalogueItemsOfNoClothingOrNoTypeKeepNothingAndTheirFallbackIcon)
{
    std::unique_ptr<InventoryItem> notClothing(InventoryItem::CreateOfCategory(InventoryItem::kObject));
    ASSERT_NE(notClothing, nullptr);
    UICatalogItemClothing clothing;
    clothing.Initialize(notClothing.get());
    EXPECT_EQ(clothing.GetClothingItem(), nullptr);
    EXPECT_EQ(clothing.GetSmallShader(), 0u);
    // Preset to 1 so that the 0 below shows GetBigShader writing its output even when it returns
    // false.
    uint32_t big = 1;
    EXPECT_FALSE(clothing.GetBigShader(&big));
    EXPECT_EQ(big, 0u);
    char16_t name[64];
    clothing.GetName(name);
    EXPECT_EQ(Narrow(name), "<COLOR_FFFF0000>-missing-name-");

    UICatalogItemObject unknown;
    unknown.Initialize(0x7777);
    EXPECT_EQ(unknown.GetSelector(), nullptr);
    EXPECT_EQ(unknown.GetSmallShader(), UICatalogItemBase::kDefaultSmallShaderID);
    EXPECT_EQ(unknown.GetPrice(), 0);
}

}  // namespace

namespace {

// A sale from player 0's hand, with the object's value in its data.
class UISellTest : public UISimulatorSupportWorld {
protected:
    // The stall differs from the lamp in buildModeType and functionFlags, which is what halves its
    // price in the sale test. The audio log is cleared so that the sounds counted there come from
    // that test's sales alone.
    void SetUp() override
    {
        UISimulatorSupportWorld::SetUp();
        ObjDefinitionRecord lamp = TypeRow(150, kSofaGUID);
        ObjDefinitionRecord stall = TypeRow(151, kSofaGUID + 1);
        stall.Set<DL::buildModeType>(8);
        stall.Set<DL::functionFlags>(0x2);
        Load({lamp, stall});
        InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
            0, InteractorModule::GRAB_MANIPULATOR, &m_grab);
        SetSimulatorFunds(1000);
        UIAUDIO::Instance()->ResetForTest();
    }
    // The manager was given a pointer to m_grab, so it is reset while this fixture still exists.
    // The free-items switch is global and is turned off so that it doesn't reach other tests.
    void TearDown() override
    {
        InteractorModule::InteractorManager::ResetForTest();
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        UISimulatorSupportWorld::TearDown();
    }
    // Data slot 41 holds the value that a sale pays out, so it is written before the object can be
    // sold.
    cXObject* InHand(int32_t guid, int16_t value)
    {
        cXObject* const obj = Make(guid);
        obj->SetData(41, value);
        return Hold(m_grab, obj);
    }
    InteractorModule::GrabManipulator m_grab;
};

// From 1000, a value of 300 gives 1300; the plaza shop pays 300 / 2 = 150 and gives 1150; with
// free items the funds stay at 1000. The undo command records the price apart from the payment: it
// holds 300 in the free case too.
TEST_F(UISellTest, SellingPaysTheValueHalfAtAPlazaShopAndNothingWithFreeItems)
{
    struct Case {
        const char* what;
        int32_t guid;
        bool freeItems;
        int32_t funds;
    };
    const Case cases[] = {
        {"the value", kSofaGUID, false, 1300},
        {"half at a plaza shop", kSofaGUID + 1, false, 1150},
        {"nothing with free items", kSofaGUID, true, 1000},
    };
    for (const Case& c : cases) {
        SetSimulatorFunds(1000);
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        cXObject* const obj = InHand(c.guid, 300);
        UISimulatorSupport::SellObjectInHand();
        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        // The pointer serves here just as an address to look up; the sale has removed the object,
        // so it must not be read through.
        EXPECT_FALSE(m_module->IsValidObject(obj)) << c.what << ": gone from the hand and the lot";
        EXPECT_EQ(Undo().m_CommandID, kUndoObjectSold) << c.what;
        EXPECT_EQ(Undo().m_Price, c.guid == kSofaGUID ? 300 : 150) << c.what << ": the price a buy-back pays";
    }
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>(3, 0x590D3A50u));
    // Without this the check below would still find the last sale's command and say nothing about
    // the empty hand.
    Undo().Erase();
    UISimulatorSupport::SellObjectInHand();
    EXPECT_EQ(Undo().m_CommandID, kUndoNothing) << "an empty hand sells nothing";
}

}  // namespace

namespace {

// The selected person of family 1 (a player family), a chest of an ownable
// type and a lamp in player 0's hand, and the display's action menu.
class UIFamilyTest : public UISimulatorSupportWorld {
protected:
    static constexpr int32_t kPersonGUID = 0xE50, kChestGUID = 0xE51, kLampGUID = 0xE52;
    static constexpr int16_t kNeighborID = 2;

    // The order matters: the types are loaded before the neighbor takes the person's selector, and
    // the neighbor is in the neighborhood before the person is linked to it and selected.
    void SetUp() override
    {
        UISimulatorSupportWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(150, kPersonGUID);
        person.Set<DL::type>(2);
        ObjDefinitionRecord chest = TypeRow(151, kChestGUID);
        chest.Set<DL::isOwnable>(1);
        Load({person, chest, TypeRow(152, kLampGUID)});
        m_family = new PlayerFamilyImpl(1);
        m_hood->AddFamily(m_family);
        m_hood->AddNeighbor(Neighbor(kNeighborID, m_folder.GetSelectorByGUID(kPersonGUID)));
        m_family->AddMember(kPersonGUID);
        GameData::SetSelectedFamily(1);
        m_person = Make<cXPerson>(kPersonGUID);
        m_person->SetNeighbor(m_hood->FindNeighborByID(kNeighborID));
        EGlobal::SetSelectedPerson(m_person);
        InterManager()->SetPlayerInteractorForTest(0, InteractorModule::GRAB_MANIPULATOR, &m_grab);
    }
    // The selected person is global, so it is cleared before the base world goes. The inventory is
    // emptied before that too, while m_family can still be used.
    void TearDown() override
    {
        // The menu shown for the grab tool placed itself at the cursor.
        InterManager()->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, nullptr);
        EGlobal::SetSelectedPerson(nullptr);
        m_family->GetInventory()->Clear();
        UISimulatorSupportWorld::TearDown();
        // The menu shown for the grab tool placed itself at the cursor.
        CURTarget::Shutdown();
    }
    static InteractorModule::InteractorManager* InterManager()
    {
        return InteractorModule::InteractorManager::GetSingleton();
    }
    cXObject* InHand(int32_t guid)
    {
        return Hold(m_grab, Make(guid));
    }
    // Goes through m_family and not through the selected person, so it still works after a test
    // has cleared the selection.
    InventoryItems& Inventory() { return *m_family->GetInventory(); }

    PlayerFamilyImpl* m_family = nullptr;
    cXPerson* m_person = nullptr;
    InteractorModule::GrabManipulator m_grab;
};

// A successful move takes the object off the lot and leaves an item whose category follows the
// type: ownable for the chest, plain object for the lamp. The undo command holds one action, so
// after two moves it names the lamp. The refused moves leave the hand and the undo command as they
// were.
TEST_F(UIFamilyTest, TheObjectInHandGoesToTheFamilyInventoryOwnedWhenItsTypeIsOwnable)
{
    ASSERT_EQ(UISimulatorSupport::GetInventoryFromCurrentFamily(), &Inventory());
    cXObject* const chest = InHand(kChestGUID);
    EXPECT_TRUE(UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory());
    cXObject* const lamp = InHand(kLampGUID);
    EXPECT_TRUE(UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory());
    ASSERT_EQ(Inventory().CountItems(), 2);
    EXPECT_EQ(Inventory().GetItem(0)->GetCategory(), InventoryItem::kOwnable);
    EXPECT_EQ(Inventory().GetItem(1)->GetCategory(), InventoryItem::kObject);
    EXPECT_FALSE(m_module->IsValidObject(chest));
    EXPECT_FALSE(m_module->IsValidObject(lamp));
    EXPECT_EQ(Undo().m_CommandID, kUndoObjectToInventory);
    EXPECT_EQ(Undo().m_ObjectGUID, kLampGUID);
    Undo().Erase();

    EXPECT_FALSE(UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory()) << "an empty hand";
    while (Inventory().CanHoldMoreNonTokens()) Inventory().AddObjectItem(kLampGUID);
    cXObject* const kept = InHand(kLampGUID);
    EXPECT_FALSE(UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory()) << "a full inventory";
    EGlobal::SetSelectedPerson(nullptr);
    // Emptied so that the refusal below can't come from a full inventory and must come from the
    // missing person.
    Inventory().Clear();
    EXPECT_FALSE(UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory()) << "no family without a person";
    EXPECT_EQ(m_grab.GetObjectInHand(), kept);
    EXPECT_EQ(Undo().m_CommandID, kUndoNothing);
}

// The calls add to the statistic instead of replacing it: 40 + 15 = 55.
TEST_F(UIFamilyTest, PetPointsSpentAddUpInTheSelectedFamilysStatistic)
{
    UISimulatorSupport::RecordPetPointsSpent(40);
    UISimulatorSupport::RecordPetPointsSpent(15);
    EXPECT_EQ(m_family->GetStatValue(UISimulatorSupport::kPetPointsSpentStat), 55);
    EXPECT_FALSE(UISimulatorSupport::SelectedVokIsPet());
}

// The hunger limit lies between -98, which counts as the end, and -97.5, which doesn't. Without a
// person, author mode decides. The last rows have it off, so the loop leaves that global setting
// off.
TEST_F(UIFamilyTest, DeathIsImminentWithoutAPersonOutsideAuthorModeOrAtTheEndOfHunger)
{
    struct Case {
        const char* what;
        bool person;
        bool author;
        float hunger;
        bool imminent;
    };
    const Case cases[] = {
        {"no person", false, false, 0.0f, true},
        {"no person, author mode", false, true, 0.0f, false},
        {"starving", true, false, -98.0f, true},
        {"hungry", true, false, -97.5f, false},
    };
    for (const Case& c : cases) {
        EGlobal::SetSelectedPerson(c.person ? m_person : nullptr);
        GameData::SetAuthorMode(c.author);
        m_person->SetMotive(7, c.hunger);
        EXPECT_EQ(UISimulatorSupport::IsDeathImminentOrNoVok(), c.imminent) << c.what;
    }
}

// The arguments count from zero and the goals from 111: (0, 0, 0) is goal 111, and (0, 2, 3) is
// 111 + 2 * 10 + 3 = 134. The answer is -1 for a goal not in use, 0 for one in use and 1 once it
// is completed.
TEST_F(UIFamilyTest, AGoalNotInUseAnswersMinusOneAndOneInUseWhetherItIsCompleted)
{
    GoalUnlock& goals = m_hood->GetGoalAndUnlockData();
    goals.ClearGoalsAndUnlocks();
    EXPECT_EQ(UISimulatorSupport::GetGoalState(0, 2, 3), -1) << "goal 134 starts unused";
    EXPECT_EQ(UISimulatorSupport::GetGoalState(0, 0, 0), 0);
    goals.SetStatus(IGoalUnlock::kUnlockTypeGoal, 111, GoalUnlock::kCompleted);
    EXPECT_EQ(UISimulatorSupport::GetGoalState(0, 0, 0), 1);
    EXPECT_FALSE(UISimulatorSupport::IsBookUnlocked(0));
    // Books are shifted by one as well: unlock number 1 is the book that index 0 asks for.
    goals.GrantUnlock(IGoalUnlock::kUnlockTypeBook, 1);
    EXPECT_TRUE(UISimulatorSupport::IsBookUnlocked(0));
}

TEST_F(UIFamilyTest, TheGrabMenuOffersEachObjectByNameAndNeedsObjectsAndTheMenu)
{
    cXObject* const chest = Make(kChestGUID);
    cXObject* const lamp = Make(kLampGUID);
    TNodeList<cXObject*> objects(false);
    // An empty list makes no menu and leaves the display's menu hidden.
    EXPECT_FALSE(UISimulatorSupport::CreateGrabObjectMenu(objects));
    EXPECT_FALSE(m_display->Menu().IsVisible());
    // A menu up and taken in by its movie: the grab menu replaces it.
    m_display->Menu().AddMenuItem(chest, nullptr, u"Earlier", 0, nullptr, false);
    ASSERT_TRUE(m_display->Menu().ShowMenu(false));
    m_display->Menu().SetVariable("IMU_ShowCallback", "1");
    objects.AddTail(chest);
    objects.AddTail(lamp);
    ASSERT_TRUE(UISimulatorSupport::CreateGrabObjectMenu(objects));
    EXPECT_TRUE(m_display->Menu().IsVisible());
    const ActionMenu::MenuItem* const first = m_display->Menu().GetCurrentSubMenu();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetMenuItemCount(), 2u) << "the menu is closed before it is filled";
    EXPECT_EQ(first->GetObject(), chest);
    EXPECT_EQ(first->GetNext()->GetObject(), lamp);
    EXPECT_EQ(first->GetNext()->GetLabel(), GetObjectMenuName(lamp));
    EXPECT_FALSE(first->GetSubMenu());

    // The movie's answer to the new menu comes before the clear, as it did for the earlier menu
    // before it was replaced.
    m_display->Menu().SetVariable("IMU_ShowCallback", "1");
    EXPECT_TRUE(UISimulatorSupport::ClearActionMenu());
    EXPECT_EQ(m_display->Menu().GetCurrentSubMenu(), nullptr);
    // Taking the display away comes last, since the steps above need it. Both calls then answer
    // false, even with two objects in the list.
    GetGameData()->m_pH2DTarget = nullptr;
    EXPECT_FALSE(UISimulatorSupport::CreateGrabObjectMenu(objects)) << "no display, no menu";
    EXPECT_FALSE(UISimulatorSupport::ClearActionMenu());
}

}  // namespace
