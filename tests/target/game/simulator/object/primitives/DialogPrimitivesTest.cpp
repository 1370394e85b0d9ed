// The primitives that talk to the player: dialogs (36) and custom screens
// (68) with the answer a screen stores, the job HUD (57, 58, 59) and input
// listeners (39).
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/camera/CameraDirector.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/ITBTarget.h"
#include "target/game/ui/targets/KBXTarget.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/ScriptedAnswerer.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/INGTarget.h"
#include "tests/target/game/PrimaryNeighbor.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tools/ProgressDataWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the player-facing primitives against working interface objects, with scripted replies in
// place of a player. The fixture builds an object m_me, a selected family member who is awake, a
// dialog service and a heads-up display, and publishes what the primitives need through global
// pointers. Helpers pack an operand record, run one opcode on a fresh frame and return its code.
// Modal primitives answer kGlobalEngaged until a reply is stored in one shared static; the next
// waiting node takes it and clears it, so tests go from asking to replying to asking again.
constexpr int32_t kDlgThing = 0x4700, kDlgPerson = 0x4701, kDlgListener = 0x4702;
constexpr int16_t kDialogTree = 300, kListenTree = 301;
// Two string numbers with a special meaning: 254 stands for no string, and 255 for the string
// numbered temp 0 plus 1. Ordinary numbers count from 1, so 5 is "five" in the fixture's set.
constexpr uint8_t kAbsent = 254, kFromTemp = 255;
// Operands pair a number with an owner. With 7 the number is the value itself; with 8 it is the
// index of the temp that holds the value.
constexpr uint8_t kOwnerConst = 7, kOwnerTemp = 8;
// A plan's needs: a station of a type; and a kind of craft that is neither
// clothing nor a station.
constexpr uint8_t kNeedsStation = 3;
constexpr int16_t kCraftedKind = 10;
constexpr int16_t kDlgSeedToken = 12;

// The defaults describe a plain message with string 1, no buttons and temp 0 for the answer, so a
// test names just the fields that matter. Type 3 has one button and 4 asks yes or no; 1, 2 and 5
// complete without waiting. Type 0 becomes a question once a yes and no pair or a cancel string is
// named.
struct DialogOperand {
    uint8_t cancelStr = kAbsent, messageStr = 1, yesStr = kAbsent, noStr = kAbsent, type = 0, titleStr = kAbsent;
    uint8_t resultTemp = 0;
};

TStoredRecord<DialogParamLayout> DialogRecord(const DialogOperand& o)
{
    using L = DialogParamLayout;
    TStoredRecord<L> r;
    r.Set<L::cancelStr>(o.cancelStr);
    r.Set<L::messageStr>(o.messageStr);
    r.Set<L::yesStr>(o.yesStr);
    r.Set<L::noStr>(o.noStr);
    // Type and result temp each sit in the high four bits of their byte, so temp 5 is stored as
    // 0x50. A value above 15 would lose its top bits in the cast.
    r.Set<L::typeAndPlayerIDType>(uint8_t(o.type << 4));
    r.Set<L::titleStr>(o.titleStr);
    r.Set<L::flags>(uint8_t(o.resultTemp << 4));
    return r;
}

// Copies a record into a block of the full operand size and leaves the bytes after it zero. The
// record's stored size must not exceed kPrimParamSize, since memcpy does not check.
template <class L>
std::array<uint8_t, kPrimParamSize> DialogPrimBytes(const TStoredRecord<L>& r)
{
    std::array<uint8_t, kPrimParamSize> bytes{};
    std::memcpy(bytes.data(), r.Bytes(), L::kStoredSize);
    return bytes;
}

class DialogPrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        TreeZad::sInMainZad = false;
        ObjDefinitionRecord person = TypeRow(131, kDlgPerson);
        person.Set<DL::type>(2);
        ObjectDataFunctionTable listens;
        listens.resID = 132;
        // Of the three types loaded here, this is the one with an input tree. The listening test
        // relies on that: naming m_me as the listener raises error 100.
        listens.fTreeID[kOEP_listenForInput] = kListenTree;
        m_locStringSets = {
            {OrvelDialogPrimitive::kDialogStrings, {u"one", u"two", u"three", u"four", u"five", u"six", u"seven"}}};
        // Both results of the question lead on to node 1, which idles. The tick test can therefore
        // tell from m_idles whether the tree has got past its question.
        AssembledTree dialogThenIdle =
            Tree({Prim(36, 1, 1, AssembleOperands(DialogRecord({.yesStr = 3, .noStr = 4, .resultTemp = 5}))),
                  Prim(0, kT, kT)});
        // Two unlocked plans of one kind of object, one made at the forge,
        // one at the rope bridge: the crafting screen opens for either.
        ProgressTables plans;
        // The plans name stations 2 and 8, while the screen test asks for them with 1 and 8 in
        // temp 0. The two numberings are not the same.
        for (const auto& [id, station] : {std::pair<int16_t, uint8_t>{1, 2}, {2, 8}}) {
            ProgressPlan plan;
            plan.id = id;
            plan.type = kCraftedKind;
            plan.tokenID = 1;
            plan.requirements = {{kNeedsStation, station, 0}};
            plan.unlocks = {{1, 0, 0, 0}};
            plans.plans.push_back(plan);
        }
        // The plans are captured by value because the writer is kept in a member, while the local
        // table ends with SetUp.
        m_tableWriters = {[plans](QuickdataImageBuilder& b) { AddProgressTables(b, plans); }};
        // The inventory screens' choices: a thing one may carry, and a
        // plantable food token.
        ObjDefinitionRecord thing = TypeRow(130, kDlgThing);
        thing.Set<DL::isCarryable>(1);
        InventoryTokenData seed;
        seed.id = kDlgSeedToken;
        seed.flags = kTokenFood | kTokenCanBePlanted;
        m_inventory.tokens = {seed};
        // The catalogue knows a type by its resource data.
        m_resData.push_back(ObjectDataResData{});
        Load({thing, person, TypeRow(132, kDlgListener)},
             {{391, Tree({Prim(0, kT, kT)})}, {kDialogTree, dialogThenIdle}, {kListenTree, Tree({Prim(0, kT, kT)})}},
             {listens});

        m_me = Make(kDlgThing);
        m_person = Make<cXPerson>(kDlgPerson);
        // The neighbour the person loaded its data from: one per person type.
        m_neighbor = m_hood->FindNeighborByType(m_person->GetSelector());
        // If this fails, SetUp returns with m_family still null. The test body is then skipped but
        // TearDown runs all the same, which is why it checks that pointer.
        ASSERT_NE(m_neighbor, nullptr);
        // The index written here and the number given to the new family are both 1, so that the
        // neighbour and the family agree.
        m_neighbor->SetNeighborPersonData(Neighbor::kFamilyIndex, 1);
        m_family = new FamilyImpl(1);
        m_hood->AddFamily(m_family);
        m_family->AddMember(kDlgPerson);
        m_person->SetNeighbor(m_neighbor);
        m_person->SetNeighborID(m_neighbor->GetID());
        m_person->Place(FTilePt(4, 4), 1, nullptr, -1);
        m_person->SetPersonData(cXPerson::kPD_Selectable, 1);
        EGlobal::SetSelectedPerson(m_person);
        // The dialog tests build on this: with nobody in the family awake, a question is answered
        // without being shown.
        ASSERT_TRUE(m_module->IsFamilyMemberAwakeAndVisible());

        // The service is made first and the display last, on the service's tables. The two
        // pointers set in between lead to members of this fixture, so TearDown has to clear them
        // before those members are gone.
        m_service.emplace();
        UIDB::ResetForTest();
        GetULMGlobals()->m_pOrvelDialogPrim = &m_dialogs;
        GetULMGlobals()->m_pCameraDirector = &m_director;
        m_display.emplace();
        m_display->MakePanels();
    }

    void TearDown() override
    {
        GetULMGlobals()->m_pOrvelDialogPrim = nullptr;
        GetULMGlobals()->m_pCameraDirector = nullptr;
        EGlobal::SetSelectedPerson(nullptr);
        // The display has to go before the service. Left to the destructors it would be the other
        // way round, since m_service is declared later and is therefore destroyed first.
        m_display.reset();
        UIDB::ResetForTest();
        SetPrimaryNeighbor(nullptr);
        StateMachineFlow::ResetForTest();
        // The family's inventory is emptied, but the family itself belongs to the neighbourhood,
        // so its pointer is dropped and not deleted.
        if (m_family) m_family->GetInventory()->Clear();
        m_family = nullptr;
        NV5Target::ResetStaticsForTest();
        KBXTarget::SetNeighborToBeNamed(nullptr);
        m_service.reset();
        cXObject::ResetStaticsForTest();
        ObjectWorld::TearDown();
    }

    // The frame carries m_me's behaviour whichever object runs the primitive. It sits in one
    // reused buffer, so it holds until the next call.
    StackElem* Frame(int16_t stackObject = 0)
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        return frame;
    }

    // Runs one primitive node directly, without a tree around it. The operand bytes are kept in a
    // member, so the pointer handed over still leads to them after the call, until the next Run
    // rewrites them. Clearing the error first makes GetError speak of this run alone.
    template <class L>
    TreeReturnCode Run(cXObject* self, int16_t opcode, const TStoredRecord<L>& r, int16_t stackObject = 0)
    {
        self->ClearError();
        m_ops = DialogPrimBytes(r);
        return self->TryElement(Frame(stackObject), opcode, XPrimParam(m_ops.data()));
    }
    TreeReturnCode Dialog(const DialogOperand& o) { return Run(m_me, 36, DialogRecord(o)); }
    TreeReturnCode Screen(int16_t screen)
    {
        TStoredRecord<CustomUIParamLayout> r;
        r.Set<CustomUIParamLayout::uiToDisplay>(screen);
        return Run(m_me, 68, r);
    }

    // The letter box that skips dialogs takes both parts, the lock state that gives the director
    // control and the bars. Reset comes first so that nothing lingers from an earlier call.
    void SetLetterBox(bool inControl, bool bars)
    {
        m_director.Reset();
        if (inControl) m_director.SetLockState();
        m_director.LetterBox(bars);
    }
    // The person is the one member added to the family, so -50 on this motive puts the whole
    // family to sleep and 0 wakes it.
    void SetAsleep(bool asleep) { m_person->SetMotive(Motives::kSleepState, asleep ? -50.0f : 0.0f); }
    // The dialogs spawned since the last call: the one the service shows,
    // the display's notices and its thought balloon; the service and the
    // display start again with nothing on show.
    size_t TakeSpawns()
    {
        H2DTarget& hub = m_display->Hub();
        // The service adds at most 1, because it shows one box at a time and keeps further
        // questions waiting; those are not counted.
        size_t n = size_t((*m_service)->GetDialogState() != eG2DState_None) + size_t(hub.CountModelessDialogs());
        if (ITBTarget* const balloon = hub.GetITBTarget(); balloon && balloon->IsDisplayed()) {
            ++n;
            balloon->HideIntroThoughtBalloon();
        }
        // A new service starts the interface's tables afresh: the display
        // is made again on them.
        m_display.reset();
        // The old service ends here, as the old display did just before. Whatever was fetched from
        // either, such as Hud() or a notice, must not be used after this point.
        m_service.emplace();
        m_display.emplace();
        m_display->MakePanels();
        return n;
    }
    HUDTarget* Hud() { return &m_display->Hud(); }
    // The crafting screen the display launched says it is done, and the
    // display's next update deletes it.
    void FinishCrafting()
    {
        // It takes both steps, the variable to mark the screen as done and the update to remove
        // it. A test that opens a second crafting screen calls this in between.
        m_display->Hub().SetVariable("KFTNotifyComplete", "0");
        m_display->Hub().Update();
    }

    TestObject* m_me = nullptr;
    cXPerson* m_person = nullptr;
    Neighbor* m_neighbor = nullptr;
    // The neighbourhood owns it.
    FamilyImpl* m_family = nullptr;
    OrvelDialogPrimitive m_dialogs;
    // Built from the address of m_dialogs and therefore declared after it, as members are
    // constructed in order of declaration.
    ScriptedAnswerer m_answerer{&m_dialogs};
    CameraDirector m_director;
    std::optional<LiveDisplay> m_display;
    std::optional<G2DServiceOnHub> m_service;
    std::array<uint8_t, kPrimParamSize> m_ops{};
    alignas(8) std::array<uint8_t, 128> m_frameBytes{};
};

TEST_F(DialogPrimitivesTest, QuestionsNobodyCanSeeAreAnsweredNoAndOtherDialogsAreSkipped)
{
    struct Case {
        const char* what;
        DialogOperand o;
        bool question;
        bool skippedWhenLetterBoxed;
    } const cases[] = {
        {"yes/no", {.type = 4}, true, true},
        {"message with a yes", {.yesStr = 3, .noStr = 4}, true, true},
        {"message with a cancel only", {.cancelStr = 5}, true, true},
        {"plain message", {}, false, true},
        {"one button", {.type = 3}, false, true},
        {"notice", {.type = 1}, false, false},
        {"thought balloon", {.type = 5}, false, false},
    };
    const struct {
        const char* what;
        bool inControl, bars, asleep;
    } worlds[] = {
        {"letter box", true, true, false},
        {"everybody asleep", false, false, true},
        {"bars without the camera", false, true, false},
    };
    for (const auto& w : worlds) {
        SCOPED_TRACE(w.what);
        SetLetterBox(w.inControl, w.bars);
        SetAsleep(w.asleep);
        const bool letterbox = w.inControl && w.bars;
        for (const Case& c : cases) {
            // 7 is a marker in temp 0, the default result temp. A skipped question overwrites it
            // with 0, while a skipped message leaves it alone.
            m_me->SetTemp(0, 7);
            const TreeReturnCode rc = Dialog(c.o);
            // Sleep skips all seven kinds, the letter box lets the notice and the thought balloon
            // through, and bars without the camera skip nothing. The return code is compared for
            // skipped dialogs alone, since a modal one that is shown would still be waiting.
            const bool skipped = w.asleep || (letterbox && c.skippedWhenLetterBoxed);
            EXPECT_EQ(TakeSpawns(), skipped ? 0u : 1u) << c.what;
            if (skipped) {
                EXPECT_EQ(rc, kTrueComplete) << c.what;
                EXPECT_EQ(m_me->GetTemp(0), c.question ? 0 : 7) << c.what;
            }
        }
    }
}

TEST_F(DialogPrimitivesTest, AModalDialogWaitsForItsAnswerAndTakesItOnce)
{
    const DialogOperand question{.yesStr = 3, .noStr = 4, .resultTemp = 5};
    EXPECT_EQ(Dialog(question), kGlobalEngaged);
    EXPECT_EQ(Dialog(question), kGlobalEngaged) << "no answer yet";

    // Each reply pairs the node's result with the number for its result temp: {kTrueComplete, 2}
    // ends the node true with 2 in temp 5, and {kFalseComplete, 1} ends it false with 1.
    m_answerer.Script({{kTrueComplete, 2}, {kFalseComplete, 1}, {kTrueComplete, 0}});
    ASSERT_TRUE(m_answerer.ReplyNext());
    EXPECT_EQ(Dialog(question), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(5), 2);
    // This static holds the stored reply, and kGlobalEngaged is its value for none, so taking the
    // reply must put that value back.
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kGlobalEngaged) << "nothing pending any more";
    TakeSpawns();
    EXPECT_EQ(Dialog(question), kGlobalEngaged) << "the answer was consumed: the next run asks again";
    EXPECT_EQ(TakeSpawns(), 1u);

    // The screen's code, not the button, is the node's result.
    ASSERT_TRUE(m_answerer.ReplyNext());
    EXPECT_EQ(Dialog(question), kFalseComplete);
    EXPECT_EQ(m_me->GetTemp(5), 1);

    // One answer, shared: the first waiting node that runs takes it.
    ASSERT_TRUE(m_answerer.ReplyNext());
    // The stored reply does not say who asked. A different primitive can use it up, and the
    // question then has to wait for another one.
    EXPECT_EQ(Screen(3), kTrueComplete);
    EXPECT_EQ(Dialog(question), kGlobalEngaged) << "the custom screen took the answer";
}

TEST_F(DialogPrimitivesTest, WhatADialogShowsAndWhenItShowsNothing)
{
    m_me->SetTemp(0, 6);
    EXPECT_EQ(Dialog({.messageStr = kFromTemp, .type = 3}), kGlobalEngaged);
    EXPECT_EQ(std::u16string((*m_service)->GetBody1().c_str()), u"seven") << "temp 0 + 1";
    EXPECT_EQ(TakeSpawns(), 1u);

    // Deprecated kinds take the operand as stored: 255 names no string.
    EXPECT_EQ(Dialog({.messageStr = kFromTemp, .type = 9}), kTrueComplete);
    // The pointer leads into the display's list, so it must be read before TakeSpawns rebuilds the
    // display. Temp 0 still holds 6 here, and an empty text shows that type 9 did not turn 255
    // into "seven".
    const MDITarget::ModelessDialog* const notice = m_display->Notices().GetHead();
    ASSERT_NE(notice, nullptr) << "a modeless notice";
    EXPECT_TRUE(notice->m_text.empty());
    EXPECT_EQ(TakeSpawns(), 1u);

    for (const uint8_t type : {1, 2, 5}) {
        EXPECT_EQ(Dialog({.type = type}), kTrueComplete) << int(type);
        EXPECT_EQ(TakeSpawns(), 1u) << int(type);
    }

    // A pending flow request, the debug switch and a null dialog object each end a yes or no
    // question true without showing it. The first two are undone before going on, so that one
    // cause is tested at a time.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(Dialog({.type = 4}), kTrueComplete);
    EXPECT_EQ(TakeSpawns(), 0u) << "a pending flow request";
    StateMachineFlow::AcceptFlowRequest();

    GetULMGlobals()->Cheats.m_debugDisableOrvelDialogs = 1;
    EXPECT_EQ(Dialog({.type = 4}), kTrueComplete);
    EXPECT_EQ(TakeSpawns(), 0u) << "the debug switch";
    GetULMGlobals()->Cheats.m_debugDisableOrvelDialogs = 0;

    GetULMGlobals()->m_pOrvelDialogPrim = nullptr;
    EXPECT_EQ(Dialog({.type = 4}), kTrueComplete) << "no dialog object: nothing to wait for";
}

TEST_F(DialogPrimitivesTest, AWaitingDialogHoldsTheWholeTickUntilAnswered)
{
    TestObject* const other = Make(kDlgThing);
    // m_me was made before the other object and runs ahead of it in the tick, so its open question
    // holds up the other as well.
    m_me->TreeZad::Reset(m_me->GetBehavior(), kDialogTree);
    other->TreeZad::Reset(other->GetBehavior(), cXObject::kGlobalMainTreeID);
    for (const cXObject* obj : {static_cast<cXObject*>(m_me), static_cast<cXObject*>(other)})
        m_module->SetZadFlag(obj->GetID(), ObjectModule::kSF_Enabled, true);
    m_module->SetZadFlag(m_person->GetID(), ObjectModule::kSF_Enabled, false);
    m_sim->Init();
    m_sim->Resume();
    const int32_t ticks = m_sim->GetTicks();

    // SimulateOneTick returns false while the question is open and the tick stays unfinished.
    // After the reply that same tick is completed, which is why the clock moves by one in total
    // and not by four.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m_sim->SimulateOneTick());
    EXPECT_EQ(other->m_idles, 0) << "no later object runs";
    EXPECT_EQ(m_sim->GetTicks(), ticks) << "the clock stands still";

    // The answer comes from the script, past the service: the service's box
    // closing would give back the pause its showing took.
    m_answerer.Script({{kTrueComplete, 1}});
    m_answerer.ReplyNext();
    H2DTarget::ReleasePause(false);
    EXPECT_TRUE(m_sim->SimulateOneTick());
    EXPECT_EQ(m_me->GetTemp(5), 1);
    EXPECT_EQ(m_me->m_idles, 1);
    EXPECT_EQ(other->m_idles, 1);
    EXPECT_EQ(m_sim->GetTicks(), ticks + 1);
}

// The service's time-out arrives as 3; a tree reads the options it offered.
TEST_F(DialogPrimitivesTest, AQuestionLeftAloneAnswersTheTreesOwnLastOption)
{
    // The answer counts the offered options from 0: a single button gives 0, yes or no gives 1,
    // and yes, no and cancel give 2. The raw 3 must not reach the temp, and the -7 put there first
    // shows that the node did write it.
    const struct {
        const char* what;
        DialogOperand o;
        int16_t expected;
    } cases[] = {
        {"one button", {.type = 3, .resultTemp = 5}, 0},
        {"yes or no", {.type = 4, .resultTemp = 5}, 1},
        {"three options", {.cancelStr = 5, .yesStr = 3, .noStr = 4, .resultTemp = 5}, 2},
    };
    for (const auto& c : cases) {
        m_me->SetTemp(5, -7);
        ASSERT_EQ(Dialog(c.o), kGlobalEngaged) << c.what;
        G2DMovie::TimeOut();
        EXPECT_EQ(Dialog(c.o), kTrueComplete) << c.what;
        EXPECT_EQ(m_me->GetTemp(5), c.expected) << c.what;
    }
}

TEST_F(DialogPrimitivesTest, TwoTreesAskingAtOnceAreAskedInTurnAndEachReadsItsOwnOptions)
{
    TestObject* const other = Make(kDlgThing);
    const DialogOperand yesNo{.type = 4, .resultTemp = 5};
    const DialogOperand threeWay{.cancelStr = 5, .messageStr = 2, .yesStr = 3, .noStr = 4, .resultTemp = 5};
    ASSERT_EQ(Run(m_me, 36, DialogRecord(yesNo)), kGlobalEngaged);
    // Both callers get the same code, but this question is queued behind the first, and the
    // service still shows "one".
    ASSERT_EQ(Run(other, 36, DialogRecord(threeWay)), kGlobalEngaged);
    G2DTarget& service = **m_service;
    EXPECT_EQ(std::u16string(service.GetBody1().c_str()), u"one");

    G2DMovie::TimeOut();
    // By now the service has moved on to the second box, yet m_me must read 1, the last of its own
    // two options, and not the 2 that belongs to the three-way question.
    EXPECT_EQ(Run(m_me, 36, DialogRecord(yesNo)), kTrueComplete) << "the first tree has its answer";
    EXPECT_EQ(m_me->GetTemp(5), 1) << "its own no";
    ASSERT_EQ(service.GetDialogState(), eG2DState_ShowTweenStart) << "the second question follows";
    EXPECT_EQ(std::u16string(service.GetBody1().c_str()), u"two");
    EXPECT_EQ(std::u16string(service.GetSelectionText(2).c_str()), u"five");
    EXPECT_EQ(Run(other, 36, DialogRecord(threeWay)), kGlobalEngaged) << "asking again while on show";
    EXPECT_EQ(service.GetWaitingRequest(), nullptr) << "is the same question";

    G2DMovie::TimeOut();
    EXPECT_EQ(Run(other, 36, DialogRecord(threeWay)), kTrueComplete);
    EXPECT_EQ(other->GetTemp(5), 2) << "its own cancel";
    EXPECT_EQ(service.GetDialogState(), eG2DState_None);
}

TEST_F(DialogPrimitivesTest, ACustomScreenOpensOnceAndItsAnswerFillsTheTemps)
{
    // Screen 4 reads temp 0 as the choice of plans. The value 9 names no choice and completes at
    // once; 1 and 8 open the screen in modes 26 and 33, in both cases the choice plus 25.
    m_me->SetTemp(0, 9);
    EXPECT_EQ(Screen(4), kTrueComplete) << "no such plan choice";
    EXPECT_EQ(m_display->Hub().GetKFTTarget(), nullptr);

    m_me->SetTemp(0, 1);
    EXPECT_EQ(Screen(4), kGlobalEngaged);
    ASSERT_NE(m_display->Hub().GetKFTTarget(), nullptr);
    EXPECT_EQ(m_display->Hub().GetKFTTarget()->GetMode(), 26) << "the forge's plans";
    EXPECT_EQ(Screen(2), kGlobalEngaged) << "any custom-screen node waits while one is open";
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());

    cXObject::SetOverrideDialogReturnCode(kTrueComplete);
    // The result follows m_planCrafted and not the stored code. Here kTrueComplete without a
    // crafted plan ends false with 0 in temp 0; further down kFalseComplete with plan 77 ends
    // true.
    EXPECT_EQ(Screen(4), kFalseComplete) << "nothing was made";
    EXPECT_EQ(m_me->GetTemp(0), 0);
    FinishCrafting();
    m_me->SetTemp(0, 8);
    ASSERT_EQ(Screen(4), kGlobalEngaged);
    ASSERT_NE(m_display->Hub().GetKFTTarget(), nullptr);
    EXPECT_EQ(m_display->Hub().GetKFTTarget()->GetMode(), 33) << "the rope bridge's plans";
    KFTTarget::m_planCrafted = 77;
    cXObject::SetOverrideDialogReturnCode(kFalseComplete);
    EXPECT_EQ(Screen(4), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 77);

    // The inventory choice makes an object of the chosen type, out of the
    // world: the player takes the fourth object of the give-social screen.
    InventoryItems* const inventory = m_family->GetInventory();
    // Positions count from 0, and the three listeners take 0 to 2 without being merged, so "3"
    // below picks the thing. That position also comes back in temp 1.
    for (const int32_t guid : {kDlgListener, kDlgListener, kDlgListener, kDlgThing})
        ASSERT_TRUE(inventory->AddObjectItem(guid));
    inventory->AddTokenItem(kDlgSeedToken, 1);
    ASSERT_EQ(Screen(2), kGlobalEngaged);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_GIVESOCIAL_INVENTORY);
    {
        // The screen lives just for this block. Accepting stores the choice outside it, so the
        // node can read the choice after the screen is gone.
        NV5Target screen(NV5_Mode_Give_Social);
        screen.SetVariable("CAT_Hi", "3");
        screen.SetVariable("CAT_Accept", nullptr);
    }
    EXPECT_EQ(Screen(2), kTrueComplete);
    const cXObject* const made = m_me->GetObjectFromID(m_me->GetTemp(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGUID(), kDlgThing);
    EXPECT_FALSE(made->IsInWorld());
    EXPECT_EQ(m_me->GetTemp(1), 3);

    ASSERT_EQ(Screen(5), kGlobalEngaged);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_CULTIVATABLE_INVENTORY);
    {
        NV5Target screen(NV5_Mode_Cultivatable);
        screen.SetVariable("CAT_Accept", nullptr);
    }
    EXPECT_EQ(Screen(5), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), kDlgSeedToken);

    // The naming screen finds its neighbour by the id in temp 0. It completes true although the
    // stored code is kFalseComplete, unlike screen 0 below, which passes the code on.
    m_me->SetTemp(0, m_neighbor->GetID());
    ASSERT_EQ(Screen(3), kGlobalEngaged);
    EXPECT_EQ(KBXTarget::GetNeighborToBeNamed(), m_neighbor);
    cXObject::SetOverrideDialogReturnCode(kFalseComplete);
    EXPECT_EQ(Screen(3), kTrueComplete);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_INGAME_KEYBOARD);

    // Screen 0 takes its mode from temp 1, and mode 13 also reads the food id from temp 2 and the
    // refrigerator level from temp 3. Mode 14 is past the range and raises error 20, while an
    // unknown screen number such as 6 completes without one.
    m_me->SetTemp(1, 13);
    m_me->SetTemp(2, 40);
    m_me->SetTemp(3, 41);
    ASSERT_EQ(Screen(0), kGlobalEngaged);
    cXObject::SetOverrideDialogReturnCode(kFalseComplete);
    EXPECT_EQ(Screen(0), kFalseComplete) << "a HUD mode answers the screen's code";
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_PAUSE_MENU_MIX_ING);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_Mode"), 2);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_FoodID"), 40);
    EXPECT_EQ(INGTarget::GetRefrigeratorLevel(), 41);

    m_me->SetTemp(1, 14);
    EXPECT_EQ(Screen(0), kError);
    EXPECT_EQ(m_me->GetError(), 20);
    EXPECT_EQ(Screen(6), kTrueComplete) << "an unknown screen";
}

// The game data opens every screen and heads-up mode in range; only the
// crafting screen can refuse.
TEST_F(DialogPrimitivesTest, AScreenThatCannotOpenLeavesNoWaitBehind)
{
    // Plans made at the rock bench: there are none.
    m_me->SetTemp(0, 2);
    m_me->SetTemp(1, 0);
    const struct {
        int16_t screen;
        TreeReturnCode rc;
    } cases[] = {{4, kFalseComplete}};
    // Choice 2 exists but has no plans, so it answers kFalseComplete. That differs from choice 9
    // in the test above, which names nothing and completes true.
    for (const auto& c : cases) {
        EXPECT_EQ(Screen(c.screen), c.rc) << c.screen;
        // If this flag stayed set, later nodes would go on waiting for a screen that did not open.
        EXPECT_FALSE(cXObject::sbModalDialogDisplayed) << c.screen;
    }
    GetGameData()->m_pH2DTarget = nullptr;
    EXPECT_EQ(Screen(4), kFalseComplete) << "no heads-up display to craft in";
}

TEST_F(DialogPrimitivesTest, CreatingTheJobHUD)
{
    using L = HUDCreateParamLayout;
    // With a temp as owner the new instance goes to temp 2 and the job level is read from temp 4.
    // The 9 put into temp 2 shows whether the node wrote it, since the one instance is 0.
    const auto create = [&](cXObject* self, uint8_t type, uint8_t instanceOwner) {
        TStoredRecord<L> r;
        r.Set<L::hudInstanceData>(2);
        r.Set<L::hudInstanceOwner>(instanceOwner);
        r.Set<L::hudType>(type);
        r.Set<L::hudJobLevel>(4);
        r.Set<L::hudJobLevelOwner>(kOwnerTemp);
        self->SetTemp(4, 6);
        self->SetTemp(2, 9);
        return Run(self, 57, r);
    };
    // m_me is no person either, so code 74 in place of 28 shows that the HUD type is checked
    // before the person. A person who is not the primary one is refused without an error.
    EXPECT_EQ(create(m_me, 0, kOwnerTemp), kError);
    EXPECT_EQ(m_me->GetError(), 74);
    EXPECT_EQ(create(m_person, 3, kOwnerConst), kError);
    EXPECT_EQ(m_person->GetError(), 19) << "the instance must be writable";
    EXPECT_EQ(create(m_me, 3, kOwnerTemp), kError);
    EXPECT_EQ(m_me->GetError(), 28);
    EXPECT_EQ(create(m_person, 3, kOwnerTemp), kFalseComplete) << "not the primary person";
    EXPECT_EQ(Hud()->GetHUDModeValue(), 0);

    SetPrimaryNeighbor(m_neighbor);
    EXPECT_EQ(create(m_person, 3, kOwnerTemp), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(2), 0) << "the one HUD instance";
    EXPECT_EQ(Hud()->GetHUDModeValue(), 3);
    EXPECT_EQ(Hud()->GetHUDJobLevel(), 6) << "the job level from temp 4";

    GetGameData()->m_pHUDTarget = nullptr;
    EXPECT_EQ(create(m_person, 0, kOwnerTemp), kFalseComplete) << "no HUD screen comes before everything";
}

TEST_F(DialogPrimitivesTest, AddingRemovingAndDrivingHUDControls)
{
    using L = HUDAddRemoveItemParamLayout;
    // HUD instance in temp 6, control in temp 7.
    const auto item = [&](uint8_t action, int16_t control, uint8_t controlOwner = kOwnerTemp, int16_t stack = 0) {
        TStoredRecord<L> r;
        r.Set<L::hudInstanceData>(6);
        r.Set<L::hudInstanceOwner>(kOwnerTemp);
        r.Set<L::controlType>(2);
        // For a temp the operand holds the index 7, for a constant the control itself. Temp 7 is
        // filled in both cases, so the table can check it after each run.
        r.Set<L::controlInstanceData>(controlOwner == kOwnerTemp ? int16_t(7) : control);
        r.Set<L::controlInstanceOwner>(controlOwner);
        r.Set<L::action>(action);
        m_me->SetTemp(6, 0);
        m_me->SetTemp(7, control);
        return Run(m_me, 58, r, stack);
    };
    m_me->SetTemp(0, 11);
    // A job level for the curves: two more curves than the level.
    ASSERT_TRUE(Hud()->RequestHUD(3, 4, 1));
    // Adding writes the control type, 2, over temp 7 and so needs an owner that can be written;
    // the other actions leave the temp alone. Action 3 wants control 5 and a stack object, and
    // raises 74 or 21 without them.
    const struct {
        const char* what;
        uint8_t action;
        int16_t control;
        uint8_t controlOwner;
        int16_t stack;
        TreeReturnCode rc;
        int16_t error;
        int16_t control7;
    } cases[] = {
        {"add: the control is the type", 0, 0, kOwnerTemp, 0, kTrueComplete, 0, 2},
        {"add to a constant", 0, 0, kOwnerConst, 0, kError, 19, 0},
        {"remove", 1, 4, kOwnerTemp, 0, kTrueComplete, 0, 4},
        {"motive curves", 3, 5, kOwnerTemp, m_me->GetID(), kTrueComplete, 0, 5},
        {"motive curves on another control", 3, 4, kOwnerTemp, m_me->GetID(), kError, 74, 4},
        {"motive curves without a stack object", 3, 5, kOwnerTemp, 0, kError, 21, 5},
        {"inert action", 7, 5, kOwnerTemp, 0, kTrueComplete, 0, 5},
        {"action 8", 8, 5, kOwnerTemp, 0, kError, 20, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(item(c.action, c.control, c.controlOwner, c.stack), c.rc) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
        EXPECT_EQ(m_me->GetTemp(7), c.control7) << c.what;
    }
    ASSERT_NE(Hud()->GetMotiveCurves(), nullptr);
    // Job level 4 was requested above, and 4 + 2 makes six curves.
    EXPECT_EQ(Hud()->GetMotiveCurves()->size(), 6);

    using M = HUDManageParamLayout;
    TStoredRecord<M> manage;
    manage.Set<M::hudInstanceData>(6);
    manage.Set<M::hudInstanceOwner>(kOwnerTemp);
    manage.Set<M::operation>(2);
    manage.Set<M::playerData>(1);
    manage.Set<M::playerOwner>(kOwnerConst);
    EXPECT_EQ(Run(m_me, 59, manage), kTrueComplete);
    EXPECT_EQ(Hud()->GetHUDModeValue(), 0) << "operation 2 ends the job display";
    EXPECT_EQ(Hud()->GetHUDJobLevel(), 0);
    // The same call worked in the table above. Operation 2 has since set the job level back to 0,
    // so it is refused now.
    EXPECT_EQ(item(3, 5, kOwnerTemp, m_me->GetID()), kFalseComplete) << "no curves without a job level";

    GetGameData()->m_pHUDTarget = nullptr;
    // With a HUD target, action 8 raised error 20. Without one the bad action is not even looked
    // at, and the call is just refused.
    EXPECT_EQ(item(8, 5), kFalseComplete) << "no HUD screen comes before everything";
    EXPECT_EQ(Run(m_me, 59, manage), kFalseComplete);
}

TEST_F(DialogPrimitivesTest, ListeningForAControllerCommand)
{
    TestObject* const listener = Make(kDlgListener);
    using L = ListenForInputParamLayout;
    // Listener in temp 0, person in temp 1.
    const auto listen = [&](uint8_t flags, uint8_t input, uint8_t vokOwner = kOwnerTemp) {
        TStoredRecord<L> r;
        r.Set<L::listenerData>(0);
        r.Set<L::listenerOwner>(kOwnerTemp);
        // For a constant owner the operand holds the id of an actual person. Error 28 in the last
        // row below is therefore about the owner and not about the id.
        r.Set<L::vokData>(vokOwner == kOwnerTemp ? int16_t(1) : m_person->GetID());
        r.Set<L::vokOwner>(vokOwner);
        r.Set<L::flags>(flags);
        r.Set<L::inputIndex>(input);
        return Run(m_me, 39, r);
    };
    m_me->SetTemp(0, listener->GetID());
    m_me->SetTemp(1, m_person->GetID());
    // Flags 0 starts listening, 1 stops one input and 2 stops them all. The input index chooses
    // the command, 1 for select and 2 for cancel, and is also kept as the callback parameter.
    EXPECT_EQ(listen(0, 2), kTrueComplete);
    // A reference to the simulator's own list, so the checks further down see later changes
    // without fetching it again.
    const std::vector<cSimulator::ListenPacket>& packets = m_sim->GetListenPackets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].listenerID, listener->GetID());
    EXPECT_EQ(packets[0].zadID, m_person->GetID());
    EXPECT_EQ(packets[0].command, ECTRL_CMD_CANCEL);
    EXPECT_EQ(packets[0].callbackParam, 2);
    EXPECT_EQ(listen(0, 2), kFalseComplete) << "already listening";
    EXPECT_EQ(listen(0, 1), kTrueComplete);
    EXPECT_EQ(m_sim->CountListeners(uint16_t(listener->GetID())), 2);

    EXPECT_EQ(listen(1, 2), kTrueComplete);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].command, ECTRL_CMD_SELECT);
    m_me->SetTemp(1, 0);
    EXPECT_EQ(listen(2, 0), kTrueComplete) << "turning everything off names no person";
    EXPECT_TRUE(packets.empty());

    const struct {
        const char* what;
        int16_t listenerID, personID;
        uint8_t vokOwner;
        int16_t error;
    } errors[] = {
        {"no listener", 0, m_person->GetID(), kOwnerTemp, 23},
        {"a listener without an input tree", m_me->GetID(), m_person->GetID(), kOwnerTemp, 100},
        {"not a person", listener->GetID(), m_me->GetID(), kOwnerTemp, 28},
        {"a person given as a constant", listener->GetID(), 0, kOwnerConst, 28},
    };
    for (const auto& e : errors) {
        m_me->SetTemp(0, e.listenerID);
        m_me->SetTemp(1, e.personID);
        EXPECT_EQ(listen(0, 2, e.vokOwner), kError) << e.what;
        EXPECT_EQ(m_me->GetError(), e.error) << e.what;
    }
    EXPECT_TRUE(packets.empty());
}

TEST(JobHUDControlNames, FiveBarsAndTheScore)
{
    // Asking for 5 straight after the reset shows that the names need not be asked for in order.
    // Indices 0 to 5 have a name, and the values just outside that range give null.
    ResetJobHUDControlNamesForTest();
    EXPECT_STREQ(GetJobHUDControlName(5), "mood/job score");
    EXPECT_STREQ(GetJobHUDControlName(0), "bar0");
    EXPECT_STREQ(GetJobHUDControlName(4), "bar4");
    EXPECT_EQ(GetJobHUDControlName(6), nullptr);
    EXPECT_EQ(GetJobHUDControlName(-1), nullptr);
}

}  // namespace
