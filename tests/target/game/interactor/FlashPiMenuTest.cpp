// The pie menu's builder over the object world: the entries and headers it
// hands the display for named and coloured interactions, the floor's
// automatic go-here choice, the direct-control focus lock, the short menu
// and a pick whose person has gone. The display and player 0's tool are the
// recording stand-ins.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/ui/core/ShaderForObject.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using InteractorModule::InteractorManager;

// These ids tie the type records in SetUp to their menu tables: the thing offers three entries,
// the go-here object one.
constexpr int16_t kThingTable = 10, kGoHereTable = 11;
constexpr int32_t kPersonGUID = 0xE00, kThingGUID = 0xE01;
constexpr uint32_t kErrorSound = 0x6E2778B7;

// Sets up a person, a thing with three interactions, the go-here type and a live display, with a
// recording tool registered as player 0's. Tests hand FlashPiMenu a list of interactions or
// drawables, then read the result from the display's menu and from what the tool recorded.
class FlashPiMenuTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_treeTables = {MenuTreeTable(kThingTable, {u"Alpha", u"Beta", u"Gamma"}, 500),
                        MenuTreeTable(kGoHereTable, {u"Go Here"}, 500)};
        std::vector<ObjDefinitionRecord> rows;
        ObjDefinitionRecord thing = TypeRow(150, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        rows.push_back(thing);
        ObjDefinitionRecord goHere = TypeRow(151, FlashPiMenu::kGoHereGUID);
        goHere.Set<DL::treeTableID>(kGoHereTable);
        rows.push_back(goHere);
        ObjDefinitionRecord person = TypeRow(152, kPersonGUID);
        person.Set<DL::type>(2);
        rows.push_back(person);
        // The go-here object's init tree lets it stand on any floor, on the
        // ground.
        ObjectDataFunctionTable goHereFunctions;
        // The function table carries the same id as the go-here record, 151, and names tree 501 as
        // its init tree.
        goHereFunctions.resID = 151;
        goHereFunctions.fTreeID[kOEP_init] = 501;
        // Types, trees and function tables are loaded together before any object is made, because
        // Make needs the type records. Tree 500 serves the entries of both menu tables.
        Load(rows, {{500, Tree({Prim(0, 0, 0)})}, {501, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 3)), Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})}},
             {goHereFunctions});
        m_person = Make<cXPerson>(kPersonGUID);
        m_thing = Make(kThingGUID);
        GetULMGlobals()->_pSelectedVok = m_person;

        m_display.emplace();
        m_tool.SetPos(EVec3(10.0f, 12.0f, 0.0f));
        // Player 0's tool is registered as the direct one. The manager holds a plain pointer to a
        // fixture member, which the reset in TearDown drops.
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, &m_tool);
    }
    void TearDown() override
    {
        InteractorModule::InteractorManager::ResetForTest();
        m_display.reset();
        GetULMGlobals()->_pSelectedVok = nullptr;
        ObjectWorld::TearDown();
    }

    // What the display's menu holds, one line an entry (MenuTreeLines), and
    // "show" once it is shown.
    std::vector<std::string> MenuLines()
    {
        std::vector<std::string> out = MenuTreeLines(Menu());
        // The closing "show" tells a menu that was only built from one that was also put on
        // screen, so a test can check both with one comparison.
        if (Menu().IsVisible()) out.push_back("show");
        return out;
    }
    ActionMenu& Menu() { return m_display->Menu(); }

    cXPerson* m_person = nullptr;
    cXObject* m_thing = nullptr;
    std::optional<LiveDisplay> m_display;
    RecordingTool<> m_tool;
    FlashPiMenu m_menu;
};

TEST_F(FlashPiMenuTest, EntriesNestUnderColouredHeadersInTheOrderOfTheirFirstInteraction)
{
    // Short names keep the case table readable.
    constexpr int32_t N = Interaction::kColorNormal, G = Interaction::kColorGreen, Y = Interaction::kColorYellow,
                      R = Interaction::kColorRed;
    struct Entry {
        const char16_t* name;
        int32_t color;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> lines;
    };
    // A name is split at its slashes, and each part but the last becomes a header. In the first
    // case green outranks red, so the header Cat takes green although its first item is red, while
    // each item keeps its own colour. Entries sharing a header are gathered at the place of the
    // first, so "B" moves up beside "A" ahead of the menu Cat.
    const Case cases[] = {
        {"a green item raises its red category's header",
         {{u"Cat/a", R}, {u"Cat/b", G}},
         {"menu <COLOR_FF1AAF2B>Cat", "item <COLOR_FF911A12>a", "item <COLOR_FF1AAF2B>b", "end"}},
        {"a sub-menu stands where its first interaction does",
         {{u"Cat/y", N}, {u"Cat/Sub/x", N}, {u"Cat/Sub/z", N}},
         {"menu Cat", "item y", "menu Sub", "item x", "item z", "end", "end"}},
        {"a sub-menu first, then the category's direct item",
         {{u"Cat/Sub/x", N}, {u"Cat/y", N}, {u"Cat/Sub/z", N}},
         {"menu Cat", "menu Sub", "item x", "item z", "end", "item y", "end"}},
        {"a coloured label's spaces become underscores, a normal one's stay",
         {{u"My Cat/a b", Y}, {u"Two words", N}},
         {"menu <COLOR_FFF5F500>My_Cat", "item <COLOR_FFF5F500>a_b", "end", "item Two words"}},
        {"uncategorised items gather at the first of them",
         {{u"A", N}, {u"Cat/x", N}, {u"B", N}},
         {"item A", "item B", "menu Cat", "item x", "end"}},
        {"the first character never separates",
         {{u"/odd", N}},
         {"item /odd"}},
    };
    for (const Case& c : cases) {
        // Each menu built in a display of its own.
        m_display.reset();
        // A fresh display keeps the entries of one case from showing up in the lines of the next.
        m_display.emplace();
        InteractionList list;
        for (const Entry& e : c.entries) {
            // The interactions are allocated here and never deleted by the test. The menu takes
            // them over, which is why the list must come back empty.
            Interaction* const ia = new Interaction(m_person, m_thing, 0, 50);
            ia->SetName(e.name);
            ia->SetTextColor(e.color);
            list.push_back(ia);
        }
        EXPECT_TRUE(m_menu.CreateInteractionMenu(m_thing, list));
        EXPECT_TRUE(list.empty()) << c.what;
        EXPECT_EQ(MenuLines(), c.lines) << c.what;
    }
}

TEST_F(FlashPiMenuTest, TheBareFloorQueuesTheFirstGoHereInteractionAtOnceAndShowsNoMenu)
{
    // The pointer at the screen's centre of a camera looking straight down
    // on (10, 12): the ray meets the ground there.
    EVoksCam cam;
    cam.GetWin()->SetProjection(45.0f, 4.0f / 3.0f, 1.0f, 50000.0f);
    // The camera looks straight down from height 20, along the z axis, so the up vector has to be
    // another axis; x is used.
    cam.SetPos(EVec3(10.0f, 12.0f, 20.0f), EVec3(10.0f, 12.0f, 0.0f), _X_AXIS);
    GetULMGlobals()->SetCam(&cam);
    RecordingTool<InteractorModule::RayInteractor> ray;
    // The middle of a 640 x 448 screen, so the ray runs along the camera's view direction.
    ray.SetNewArrowPosition(EVec2(320.0f, 224.0f));
    ray.CastRay();
    // The camera is a local needed only while the ray is cast, so the global pointer is cleared
    // straight after.
    GetULMGlobals()->SetCam(nullptr);
    // Stops the test early if the ray missed, since the go-here object depends on the point that
    // was hit.
    ASSERT_NEAR(ray.GetCurrentIntersectPos().x, 10.0f, 1e-3f);
    ASSERT_NEAR(ray.GetCurrentIntersectPos().y, 12.0f, 1e-3f);
    InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, &ray);
    const TNodeList<IVokInstance*> none(false);
    // False means that no menu was made, not that nothing happened: the go-here action has been
    // queued by the time the call returns.
    EXPECT_FALSE(m_menu.CreateObjectMenuFromObjList(none));
    EXPECT_TRUE(MenuLines().empty());
    ASSERT_EQ(ray.m_Chosen.size(), 1u);
    EXPECT_EQ(m_person->CountActions(true), 1);
    Interaction* const queued = m_person->GetIndAction(0, true);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(NarrowMenuText(queued->GetName()), "Go Here");
    cXObject* const goHere = queued->GetStackObject();
    ASSERT_NE(goHere, nullptr);
    EXPECT_EQ(goHere->GetGUID(), FlashPiMenu::kGoHereGUID);
    EXPECT_TRUE(m_module->IsValidObject(goHere)) << "the queued action owns it now";
    // The menu lets go of the object once the action is queued; had it kept it, two owners would
    // hold the same object.
    EXPECT_EQ(m_menu.GetGoHereObject(), nullptr);
}

TEST_F(FlashPiMenuTest, ALockedExpandedMenuIsKeptWhenSeveralObjectsAreUnderThePointer)
{
    cXObject* const other = Make(kThingGUID);
    IVokInstance first, second;
    first.SetXOb(m_thing);
    second.SetXOb(other);
    TNodeList<IVokInstance*> one(false);
    one.AddTail(&first);
    // The second argument is false here, which asks for the full menu, and building it for a
    // single object sets the lock checked next.
    ASSERT_TRUE(m_menu.DirectControlCreateObjectMenuFromObjList(one, false, false, true));
    EXPECT_TRUE(m_menu.IsExpandedMenuLocked());
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"item Alpha", "item Beta", "item Gamma", "show"}))
        << "one object: no object header";

    TNodeList<IVokInstance*> several(false);
    // The new object is placed ahead of the locked one, so a builder that ignored the lock would
    // start with the wrong focus.
    several.AddTail(&second);
    several.AddTail(&first);
    ASSERT_TRUE(m_menu.DirectControlCreateObjectMenuFromObjList(several, false, false, true));
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"item Alpha", "item Beta", "item Gamma", "show"}))
        << "nothing built for the second object: the first one's menu is shown again";
    EXPECT_EQ(m_menu.GetDirectControlData().pFocusObject, m_thing);

    // Moving on builds nothing here. The menu passes the focused object's id to the tool, which
    // keeps it as the point to advance from.
    m_menu.SwitchToNextObject();
    EXPECT_EQ(m_tool.GetAdvanceRightId(), m_thing->GetID());
    m_menu.BackedOutOfMenu();
    EXPECT_EQ(m_menu.GetDirectControlData().pFocusObject, nullptr);
    // Backing out is reported to the tool as a choice of null, exactly once, so the tool learns
    // that the menu ended without a pick.
    EXPECT_EQ(m_tool.m_Chosen, std::vector<const Interaction*>{nullptr});
}

TEST_F(FlashPiMenuTest, TheShortMenuHoldsTheFirstInteractionAndTurnsOnTheEntryThatOffersMore)
{
    IVokInstance drawable;
    drawable.SetXOb(m_thing);
    TNodeList<IVokInstance*> one(false);
    one.AddTail(&drawable);
    // The second argument, true here, is what asks for the short menu; the other flags match the
    // expanded case above.
    ASSERT_TRUE(m_menu.DirectControlCreateObjectMenuFromObjList(one, true, false, true));
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"item Alpha", "show"}));
    // Alpha is the only one of the three interactions listed, so the extra entry is the player's
    // way to Beta and Gamma.
    EXPECT_TRUE(Menu().Is2LineMoreEnabled());
    EXPECT_TRUE(m_menu.GetDirectControlData().bShortMenuEnable);
    // A short menu must not set the lock, or a later request with several objects would be
    // answered with the old menu.
    EXPECT_FALSE(m_menu.IsExpandedMenuLocked());
}

TEST_F(FlashPiMenuTest, APickWhosePersonIsGoneFailsWithTheErrorSoundAndQueuesNothing)
{
    // The interaction is made while the person is alive, and the person is killed only afterwards,
    // as when someone dies with a menu open.
    Interaction ia(m_person, m_thing, 0, 50);
    m_module->KillObject(m_person->GetID());
    // The selection still points at the killed person, so it is cleared before the pick.
    GetULMGlobals()->_pSelectedVok = nullptr;
    // Clears sounds recorded earlier, so the comparison at the end sees those of this pick alone.
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_FALSE(m_menu.ChooseAction(m_thing, &ia, false));
    EXPECT_TRUE(m_tool.m_Chosen.empty());
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{kErrorSound});
}

TEST_F(FlashPiMenuTest, ColourRankAndIconsOfTheGoHereTypeAndOfNothing)
{
    using I = Interaction;
    // The ranking is strict: a colour does not outrank itself, and normal ranks below gray. A tie
    // therefore leaves the header's colour as it was.
    EXPECT_TRUE(FlashPiMenu::ColorIsHigherPriority(I::kColorRed, I::kColorYellow));
    EXPECT_TRUE(FlashPiMenu::ColorIsHigherPriority(I::kColorGray, I::kColorNormal));
    EXPECT_FALSE(FlashPiMenu::ColorIsHigherPriority(I::kColorGreen, I::kColorGreen));
    EXPECT_FALSE(FlashPiMenu::ColorIsHigherPriority(I::kColorNormal, I::kColorGray));

    // Starts as a non-null value that is never dereferenced, so the null found afterwards must
    // have been written by the call.
    ERShader* shader = reinterpret_cast<ERShader*>(this);
    EXPECT_EQ(GetShaderForObject(nullptr, &shader), 0u);
    EXPECT_EQ(shader, nullptr);
    // The second argument may be null when only the returned id is wanted.
    EXPECT_EQ(GetShaderForObject(Make(FlashPiMenu::kGoHereGUID), nullptr), 0xFE47C11Au);
}

}  // namespace
