// Controller listeners: registrations, the input filter that follows the
// selected person and the pause, the listener trees run when a command is
// pressed, and registrations dropped during and after a poll.
#include "tests/target/game/simulator/core/SimulatorWorld.h"

#include <gtest/gtest.h>

namespace {

// Registers objects as listeners for a controller command on behalf of a person, then polls frames
// with chosen buttons pressed and checks which trees ran and what the controller's input filter
// lets through. A registration is a packet that becomes active when a poll finds its person
// selected, and the filter is built from the active packets. The poll that makes this switch runs
// no command, so most tests poll once before the press they care about. The selected person and
// the viewer are globals that the simulator reads at the poll.
constexpr int32_t kListenerGUID = 0x400;
constexpr int32_t kSelfRemoverGUID = 0x401;
constexpr int32_t kPersonGUID = 0x300;

// A listener whose tree is the listen-for-input primitive, which here drops
// the registration that ran it.
class SelfRemover : public TestObject {
public:
    using TestObject::TestObject;

    // Removes its own registration while the simulator is still going through the packets, and
    // records how many the listener has at that moment. The key passed must match the one used in
    // AddListener, so m_zadID has to be set before the press.
    TreeReturnCode TryListenForInput(StackElem*, XPrimParam) override
    {
        cSimulator* const sim = GetSimulator();
        sim->RemoveListener(uint16_t(GetID()), m_zadID, ECTRL_CMD_SELECT, 0);
        m_countDuringCallback = sim->CountListeners(uint16_t(GetID()));
        return kTrueComplete;
    }

    uint16_t m_zadID = 0;
    // Stays -1 if the tree did not run, which differs from both a count of 0 and the expected 1.
    int32_t m_countDuringCallback = -1;
};

class SimulatorListenerTest : public SimulatorWorld {
protected:
    void SetUp() override
    {
        SimulatorWorld::SetUp();
        // 300 copies its parameter into attribute 0 and counts its runs in
        // attribute 1; 301 is the listen-for-input primitive.
        AssembledTree listen = Tree({Prim(2, 1, 1, Expr(0, 1, 3, 7, 1)), Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
        // The tree has to declare its one parameter, since its second primitive copies that
        // parameter into attribute 0, where the tests look for it.
        listen.numParams = 1;
        ObjectDataFunctionTable listenerTable;
        listenerTable.resID = 128;
        listenerTable.fTreeID[kOEP_listenForInput] = 300;
        ObjectDataFunctionTable removerTable;
        removerTable.resID = 129;
        removerTable.fTreeID[kOEP_listenForInput] = 301;
        ObjDefinitionRecord person = TypeRow(130, kPersonGUID);
        person.Set<DL::type>(2);
        Load({TypeRow(128, kListenerGUID), TypeRow(129, kSelfRemoverGUID), person},
             {{300, listen}, {301, Tree({Prim(39, kT, kT)})}}, {listenerTable, removerTable});
        m_sim->Resume();

        // The simulator reaches the controller through the global viewer, so the map and the
        // controller are put in place before a listener is registered.
        m_controller.SetCommandMap(m_map, 3);
        m_viewer.SetPlayersControllerForTest(&m_controller);
        _gpKelViewer = &m_viewer;
        m_listener = Make(kListenerGUID);
        m_personA = Make<cXPerson>(kPersonGUID);
        m_personB = Make<cXPerson>(kPersonGUID);
    }

    uint16_t Id(const cXObject* obj) const { return uint16_t(obj->GetID()); }

    // One frame in which the commands' buttons are pressed.
    void Poll(std::initializer_list<ECTRL_CMD> pressed = {})
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : pressed) bits |= m_controller.GetCmdButtonMask(cmd);
        m_controller.ResetControllerData(true);
        // An update with no buttons comes before the one with the pressed buttons, so the press is
        // a change from released. Two polls in a row with the same command therefore count as two
        // presses.
        m_controller.UpdateButtonData(0);
        m_controller.UpdateButtonData(bits);
        m_controller.Update();
        // A frame of zero length polls the input without adding time for ticks.
        Frame(0.0f);
    }

    // The stack's top is an index, so it is -1 when empty and this gives 0.
    int32_t NumFilters() const { return m_controller.GetFilterStackTop() + 1; }
    bool FilterHas(ECTRL_CMD cmd) const
    {
        const int32_t at = m_controller.GetFilterIndex(m_sim->GetListenerFilterID());
        // A command without a button has an empty mask, which would match any filter; the test for
        // non-zero bits keeps that from counting as present.
        const uint32_t bits = m_controller.GetCmdButtonMask(cmd);
        return at >= 0 && bits != 0 && (m_controller.GetFilterEntry(at).m_filterMask & bits) == bits;
    }

    EBtnToCmdAssoc m_map[3] = {{ECTRL_CMD_CANCEL, 0x10}, {ECTRL_CMD_SELECT, 0x40}, {0x7FFFFFFF, 0}};
    EController m_controller;
    KelViewer m_viewer;
    TestObject* m_listener = nullptr;
    cXPerson* m_personA = nullptr;
    cXPerson* m_personB = nullptr;
};

TEST_F(SimulatorListenerTest, RegisteringTwiceKeepsOnePacketWithTheFirstParameter)
{
    EXPECT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 5));
    // Listener, person and command together identify a packet, and the parameter is not part of
    // that. The repeat succeeds but stores nothing, so 5 stays. Changing the command or the person
    // below makes a new packet, which brings the count to 3.
    EXPECT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 9));
    ASSERT_EQ(m_sim->GetListenPackets().size(), 1u);
    EXPECT_EQ(m_sim->GetListenPackets()[0].callbackParam, 5);
    EXPECT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_CANCEL, 9));
    EXPECT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personB), ECTRL_CMD_SELECT, 9));
    EXPECT_EQ(m_sim->CountListeners(Id(m_listener)), 3);
}

TEST_F(SimulatorListenerTest, APacketTurnsOnAtThePollAfterItsPersonIsSelected)
{
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 5));
    EXPECT_FALSE(m_sim->GetListenPackets()[0].bActive);
    Poll({ECTRL_CMD_SELECT});
    EXPECT_EQ(NumFilters(), 0) << "nobody selected, nothing listened for";

    GetULMGlobals()->_pSelectedVok = m_personA;
    // This poll sees the new selection, activates the packet and builds the filter. The press in
    // the same frame is not acted on, and the next one is the first to run the tree.
    Poll({ECTRL_CMD_SELECT});
    EXPECT_TRUE(m_sim->GetListenPackets()[0].bActive);
    EXPECT_TRUE(FilterHas(ECTRL_CMD_SELECT));
    EXPECT_EQ(m_listener->GetAttr(1), 0) << "no command in the frame of the switch";

    Poll({ECTRL_CMD_SELECT});
    EXPECT_EQ(m_listener->GetAttr(1), 1);
    EXPECT_EQ(m_listener->GetAttr(0), 5) << "the parameter reaches the tree";
    Poll({ECTRL_CMD_CANCEL});
    EXPECT_EQ(m_listener->GetAttr(1), 1);

    GetULMGlobals()->_pSelectedVok = m_personB;
    Poll();
    EXPECT_FALSE(m_sim->GetListenPackets()[0].bActive);
    EXPECT_EQ(NumFilters(), 0) << "no active packet, no filter";
}

TEST_F(SimulatorListenerTest, APauseDropsTheFilterAndTheFirstPollAfterRebuildsItForTheSelectedPerson)
{
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 1));
    // This packet belongs to the person who is not selected, so it must stay out of both the
    // filter and the active count throughout.
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personB), ECTRL_CMD_CANCEL, 2));
    GetULMGlobals()->_pSelectedVok = m_personA;
    Poll();
    ASSERT_TRUE(FilterHas(ECTRL_CMD_SELECT));

    m_sim->Pause();
    Poll({ECTRL_CMD_SELECT});
    EXPECT_EQ(NumFilters(), 0);
    EXPECT_EQ(m_sim->GetListenerFilterID(), 0u);
    EXPECT_EQ(m_listener->GetAttr(1), 0);

    m_sim->Resume();
    Poll();
    EXPECT_EQ(NumFilters(), 1);
    EXPECT_TRUE(FilterHas(ECTRL_CMD_SELECT));
    EXPECT_FALSE(FilterHas(ECTRL_CMD_CANCEL));
    // The count has to restart when the filter is rebuilt. If the packet active before the pause
    // were counted again it would be 2, and the removal below would leave 1 and keep the filter.
    EXPECT_EQ(m_sim->GetListenerActiveEventCount(), 1);

    m_sim->RemoveListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 0);
    Poll();
    EXPECT_EQ(NumFilters(), 0) << "the count of active packets came back to 0";
}

TEST_F(SimulatorListenerTest, RemovingTheLastRegistrationDropsTheFilterAndForgetsTheSelection)
{
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 3));
    GetULMGlobals()->_pSelectedVok = m_personA;
    Poll();
    ASSERT_EQ(NumFilters(), 1);

    // The filter goes at once, without a poll, when no packet is left. The remembered selection is
    // cleared too, so registering again for the same person starts inactive and needs a poll to
    // turn on, just as the first time.
    m_sim->RemoveListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 0);
    EXPECT_TRUE(m_sim->GetListenPackets().empty());
    EXPECT_EQ(NumFilters(), 0);
    EXPECT_EQ(m_sim->GetListenerSelectedVokID(), 0);

    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 3));
    EXPECT_FALSE(m_sim->GetListenPackets()[0].bActive);
    Poll({ECTRL_CMD_SELECT});
    EXPECT_TRUE(m_sim->GetListenPackets()[0].bActive);
    EXPECT_EQ(m_listener->GetAttr(1), 0) << "the selection counts as new";
}

TEST_F(SimulatorListenerTest, AListenerRemovingItselfInItsTreeIsErasedAtTheEndOfThatPoll)
{
    SelfRemover* const remover = Make<SelfRemover>(kSelfRemoverGUID);
    remover->m_zadID = Id(m_personA);
    ASSERT_TRUE(m_sim->AddListener(Id(remover), Id(m_personA), ECTRL_CMD_SELECT, 0));
    // A second active packet keeps the filter needed after the first one goes, so the test can see
    // it rebuilt with cancel alone instead of dropped.
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_CANCEL, 0));
    GetULMGlobals()->_pSelectedVok = m_personA;
    Poll();

    Poll({ECTRL_CMD_SELECT});
    // The packet is still counted inside the callback, because removal during a poll marks it and
    // leaves the erasing to the end. Erasing it there would change the list while it is being
    // walked.
    EXPECT_EQ(remover->m_countDuringCallback, 1) << "only marked while its tree runs";
    EXPECT_EQ(m_sim->CountListeners(Id(remover)), 0);
    EXPECT_FALSE(FilterHas(ECTRL_CMD_SELECT));
    EXPECT_TRUE(FilterHas(ECTRL_CMD_CANCEL));
    EXPECT_EQ(m_sim->GetListenerActiveEventCount(), 1);
}

TEST_F(SimulatorListenerTest, AListenerWhoseObjectIsGoneIsDroppedWhenItsCommandIsPressed)
{
    TestObject* const gone = Make(kListenerGUID);
    ASSERT_TRUE(m_sim->AddListener(Id(gone), Id(m_personA), ECTRL_CMD_SELECT, 0));
    GetULMGlobals()->_pSelectedVok = m_personA;
    Poll();
    // The object leaves the module but its memory stays, and the test deletes it at the end. A
    // poll without a press does not look the object up, so the packet remains until the command is
    // pressed.
    m_module->RemoveObject(gone);
    Poll();
    EXPECT_EQ(m_sim->GetListenPackets().size(), 1u);
    Poll({ECTRL_CMD_SELECT});
    EXPECT_TRUE(m_sim->GetListenPackets().empty());
    EXPECT_EQ(NumFilters(), 0);
    delete gone;
}

TEST_F(SimulatorListenerTest, WithoutAControllerOnlyUnselectedPeopleCanBeListenedFor)
{
    _gpKelViewer = nullptr;
    GetULMGlobals()->_pSelectedVok = m_personA;
    ASSERT_TRUE(m_sim->AddListener(Id(m_listener), Id(m_personB), ECTRL_CMD_SELECT, 0));
    // The poll lets the simulator take note of the selected person. A registration for someone
    // else needs no filter and succeeds without a controller; one for the selected person needs
    // the filter at once, so it fails.
    Poll();
    EXPECT_FALSE(m_sim->AddListener(Id(m_listener), Id(m_personA), ECTRL_CMD_SELECT, 0));
    EXPECT_EQ(m_sim->GetListenPackets().size(), 1u) << "nothing stored for the failure";
}

}  // namespace
