// The social-mode tool over a scripted controller and the object tests'
// world: its two filters live exactly from start to stop, the stop closes
// the display's menu and the player's input session, a menu's pick is
// recorded, and the tool stays on the selected person.
#include "target/game/interactor/SocialModeInteractor.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/simulator/object/Interaction.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <optional>

namespace social_mode_test {

using InteractorModule::InteractorManager;
using InteractorModule::SocialModeInteractor;

constexpr uint32_t kXamBit = 0x1;
// The second enumerator follows the first, so the person's id is 0x5B11 and the two definitions
// never collide.
enum : int32_t { kThingGUID = 0x5B10, kPersonGUID };

// Builds the world, input manager, pad, display and tool in that order, and takes them down from
// the tool backwards, so the tool is created and destroyed while the pad and display it works with
// are in place.
class SocialModeInteractorTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(191, kPersonGUID);
        // Only this row has its type overridden; the last test makes a cXPerson from it.
        person.Set<DL::type>(2);
        Load({TypeRow(190, kThingGUID), person});
        InteractorManager::ResetForTest();
        InteractorManager::GetSingleton()->Initialize({1, 2});
        m_pad.SetCommandMap(m_map, int32_t(std::size(m_map)));
        m_savedPad = EControllerManager::_ctrlPads[0];
        // The global slots now point into this fixture, so the old pointers are kept and TearDown
        // must put them back before the members die.
        EControllerManager::_ctrlPads[0] = &m_pad;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_padMan;
        m_padMan.Init();
        m_display.emplace();
        m_tool.OnCreate();
    }
    void TearDown() override
    {
        m_tool.OnDestroy();
        m_display.reset();
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        InteractorManager::ResetForTest();
        // The last test leaves its person selected; cleared here, the pointer does not outlast the
        // world that made the person.
        GetULMGlobals()->_pSelectedVok = nullptr;
        ObjectWorld::TearDown();
    }
    void Start()
    {
        InteractorModule::Interactor::InteractorParams params;
        params.type = InteractorModule::SOCIALMODE_INTERACTOR;
        m_tool.OnStart(&params);
    }

    EBtnToCmdAssoc m_map[2] = {{ECTRL_CMD_OPEN_XAM_BASE, kXamBit}, {0x7FFFFFFF, 0}};
    EController m_pad;
    EControllerManager m_padMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    // Optional, so the display is built only after the world is set up and can be dropped before
    // the world goes.
    std::optional<LiveDisplay> m_display;
    SocialModeInteractor m_tool;
};

TEST_F(SocialModeInteractorTest, BothFiltersLiveExactlyFromStartToStop)
{
    // Depths are compared with this starting value, so the test does not depend on what the stack
    // already held.
    const int32_t before = m_pad.GetFilterStackTop();
    Start();
    const int32_t external = m_pad.GetFilterIndex(m_tool.GetExternalFilterId());
    const int32_t internal = m_pad.GetFilterIndex(m_tool.GetInternalFilterId());
    // An id that is not on the stack gives -1, which must not be used as an entry index below.
    ASSERT_GE(external, 0);
    ASSERT_GE(internal, 0);
    EXPECT_EQ(m_pad.GetFilterStackTop(), before + 2);
    // The right stick, the pad's left and right, button 0x800 and the
    // command-9 button stay with the readers below.
    EXPECT_EQ(m_pad.GetFilterEntry(external).m_filterMask, 0xFF0F5FF3u & ~0x800u & ~kXamBit);
    EXPECT_EQ(m_pad.GetFilterEntry(external).m_filterPriority, 100u);
    EXPECT_EQ(m_pad.GetFilterEntry(internal).m_filterMask, 0u);
    EXPECT_EQ(m_pad.GetFilterEntry(internal).m_filterPriority, 100u);

    // A session the player had open goes with the stop.
    InteractorModule::InteractorInputManager* const input = InteractorManager::GetInputManager();
    // The session belongs to another interactor, so its end shows that the stop closes sessions
    // the tool did not open itself.
    InteractorModule::InertInteractor other;
    ASSERT_TRUE(input->OpenSession(0, &other, 0, nullptr, 0, nullptr, "other", 90));
    const ActionMenu& menu = m_display->ShowMenuOn(Make(kThingGUID));
    // The menu has to be open first, or the closed check after the stop would prove nothing.
    ASSERT_FALSE(LiveDisplay::IsMenuClosed(menu));
    m_tool.OnStop();
    EXPECT_EQ(m_pad.GetFilterIndex(m_tool.GetExternalFilterId()), -1);
    EXPECT_EQ(m_pad.GetFilterIndex(m_tool.GetInternalFilterId()), -1);
    EXPECT_EQ(m_pad.GetFilterStackTop(), before);
    EXPECT_TRUE(LiveDisplay::IsMenuClosed(menu)) << "the stop closes the menu";
    EXPECT_EQ(input->GetSessionData(0)->GetInteractor(), nullptr);

    // Without a display the stop still lets its filters go.
    Start();
    // The display is taken away only after the start, so the stop alone has to cope with null; a
    // stop that gave up early would leave the depth at before + 2.
    GetGameData()->m_pHUDTarget = nullptr;
    m_tool.OnStop();
    EXPECT_EQ(m_pad.GetFilterStackTop(), before);
}

TEST_F(SocialModeInteractorTest, APickRecordsItsTreeTableIndexAndNoInteractionRecordsMinusTwo)
{
    EXPECT_EQ(m_tool.GetChosenActionID(), -1) << "nothing chosen after creation";
    cXObject* const thing = Make(kThingGUID);
    // The third argument is the index the pick should record.
    Interaction seventh(nullptr, thing, 7, 0);
    Interaction first(nullptr, thing, 0, 0);
    const struct {
        const char* what;
        Interaction* pick;
        int32_t recorded;
    } cases[] = {{"an interaction", &seventh, 7}, {"index 0", &first, 0}, {"no interaction", nullptr, -2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(m_tool.ChooseAction(c.pick)) << c.what;
        EXPECT_EQ(m_tool.GetChosenActionID(), c.recorded) << c.what;
    }
    Start();
    // The loop left -2 behind, so -1 here can only come from the start.
    EXPECT_EQ(m_tool.GetChosenActionID(), -1) << "a start forgets the last pick";
    m_tool.OnStop();
}

TEST_F(SocialModeInteractorTest, TheToolStaysOnTheSelectedPersonAndWithoutOneWhereItWas)
{
    Start();
    // GetPos gives a reference that can be written, which lets the test place the tool at a spot
    // no update would produce by chance.
    m_tool.GetPos() = EVec3(9.0f, 8.0f, 7.0f);
    m_tool.Update(0.1f);
    EXPECT_EQ(m_tool.GetPos(), EVec3(9.0f, 8.0f, 7.0f)) << "no selected person";

    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    person->GetSAnimator()->m_Pos = EVec3(2.0f, 0.5f, 3.0f);
    GetULMGlobals()->_pSelectedVok = person;
    m_tool.Update(0.1f);
    // The expected place goes through the animator's own conversion, so the test does not fix how
    // its axes map to the engine's.
    EXPECT_EQ(m_tool.GetPos(), person->GetSAnimator()->GetEngineFormatPos());
    // Rules out a match that would hold even if the tool had never moved.
    EXPECT_NE(m_tool.GetPos(), EVec3(9.0f, 8.0f, 7.0f));
    m_tool.OnStop();
}

}  // namespace social_mode_test
