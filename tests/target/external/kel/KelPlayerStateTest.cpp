// The player's state: its sizes from the start-up parameters, the action
// ring (capacity, order, removal on either side of a wrapped ring), the
// drawn-button list, the input mask, the timers a cleared clip takes with
// it, and the references the player holds, marks and gives back.
#include "target/external/kel/source/Kel/KelActionQueue.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the player's bookkeeping by calling gpPool and separately built action rings directly,
// without playing frames. Reference counts are the main evidence: a test notes a handle's count,
// lets a list or queue take and drop it, and expects the count to return, which shows both a
// missed release and an extra one. Queue order is compared as a short text of entry kinds and
// handle indices. This entry does nothing because the functions made from it are queued or given
// to timers but not called.
KelValue* PlayerNothingEntry(KelValue*, int)
{
    return gpUndefinedValue;
}

// A handle that tells when it is deleted.
class DyingHandle final : public KelCIH {
public:
    explicit DyingHandle(KelCIH* parent)
        : KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), parent)
    {
    }
    ~DyingHandle() override { sDied.push_back(this); }
    // By address alone: the handle may be gone.
    static bool Died(const void* handle) { return std::find(sDied.begin(), sDied.end(), handle) != sDied.end(); }
    // Addresses of deleted handles, compared but not dereferenced. A later allocation may reuse an
    // address, so set-up clears the list, and a test should create its handles before the first of
    // them can die.
    static inline std::vector<const void*> sDied;
};

class KelPlayerStateTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        KelScriptRunTest::SetUp();
        DyingHandle::sDied.clear();
    }

    // A fresh sprite handle directly under root, so outside clip. The test's hold is its one
    // reference, which is why tests expect a count of 1 once the queue has let go.
    KelCIH* Handle()
    {
        return Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root));
    }

    // Distinct action blocks; the ring only keeps their addresses.
    const KelActionBlock* Block(int n) const { return reinterpret_cast<const KelActionBlock*>(&m_blocks[n]); }

    // The queued entries from the first: "A:<target index>" or "F:<context index>".
    static std::string Entries(const KelActionQueueC& queue, const std::vector<KelCIH*>& handles)
    {
        std::string text;
        // GetDequeLocation counts from the front of the queue, not from slot 0, so a wrapped ring
        // still reads in running order.
        for (int i = 0; i < queue.GetDequeSize(); ++i) {
            const KelActionPool* const entry = queue.GetDequeLocation(i);
            const bool action = entry->eActionType == AAT_ACTION;
            const KelValue* const handle = action ? entry->action.pCIH : entry->function.pContext;
            // A handle missing from the list prints as the list's size, which makes a stray entry
            // visible in the text.
            const auto at = std::find(handles.begin(), handles.end(), handle) - handles.begin();
            text += std::string(text.empty() ? "" : " ") + (action ? "A:" : "F:") + std::to_string(at);
        }
        return text;
    }

private:
    // Room for Block(0) to Block(3); a larger index would point outside the array.
    uint32_t m_blocks[4] = {};
};

// A player started with small sizes, some of them negative.
class KelSmallPlayerTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        KelInitParmsT parms;
        parms.iButtonSetSize = 3;
        parms.iInputSetSize = -1;
        parms.iMaxButtonInstances = 3;
        parms.iMaxNewMovieClipsPerFrame = 5;
        parms.iMaxQueuedInputs = 7;
        parms.iMaxIntervalFunctions = -4;
        parms.iActionPoolSize = 4;
        // The runtime is started here with these sizes, not through the base class's SetUp.
        KelTestStartUp(parms, false);
    }
};

TEST_F(KelSmallPlayerTest, SizesComeFromTheStartUpParametersAndNegativeOnesAreZero)
{
    EXPECT_EQ(gpPool->buttonSet.capacity(), 3);
    EXPECT_EQ(gpPool->inputSet.capacity(), 0);
    EXPECT_EQ(gpPool->aButtonInstanceList.size(), 3);
    EXPECT_EQ(gpPool->apNewInsts.size(), 5);
    EXPECT_EQ(gpPool->aQueuedInputs.size(), 7);
    EXPECT_EQ(gpPool->GetMaxIntervalTimers(), 0);
    // These four rest on the undefined value while the focus button and input mask below rest on
    // null, so a test for "none" differs between them.
    for (KelValue* value : {gpPool->pDragMC, gpPool->pOnPress, gpPool->pOnRollOver, gpPool->pTopMostSprite}) {
        EXPECT_EQ(value, gpUndefinedValue);
    }
    EXPECT_EQ(gpPool->pFocusButton, nullptr);
    EXPECT_EQ(gpPool->pInputMask, nullptr);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 0);
}

TEST_F(KelSmallPlayerTest, TheDrawnButtonListHoldsItsButtonsUpToItsRoom)
{
    KelCIH* const a = new KelCIH(KelVFT_CharacterButtonInst, KelNewCharacterInst(KelVFT_CharacterButtonInst), nullptr);
    KelCIH* const b = new KelCIH(KelVFT_CharacterButtonInst, KelNewCharacterInst(KelVFT_CharacterButtonInst), nullptr);
    // The test's own reference keeps both buttons alive when the list drops its last entry for
    // them.
    a->AddRef();
    b->AddRef();
    const KelMatrix at{2.0f, 0.0f, 0.0f, 2.0f, 10.0f, 20.0f};
    // The same button may be listed twice, with a reference per entry. The fourth append finds
    // three entries and is refused, so a has 1 + 2 references and b has 1 + 1.
    for (KelCIH* button : {a, b, a, b}) gpPool->appendButtonToBIL(button, &at);
    ASSERT_EQ(gpPool->mBILCount, 3) << "a full list takes no more";
    EXPECT_EQ(a->getRefCount(), 3u);
    EXPECT_EQ(b->getRefCount(), 2u);
    EXPECT_EQ(gpPool->aButtonInstanceList[2].matrix.ty, 20.0f);

    // Takes out entries 0 and 2 and moves b from 1 to 0, so the next append lands at 1.
    gpPool->removeFromBIL(a);
    ASSERT_EQ(gpPool->mBILCount, 1);
    EXPECT_EQ(gpPool->aButtonInstanceList[0].pCIH, b);
    EXPECT_EQ(a->getRefCount(), 1u) << "every entry of a given back";
    gpPool->appendButtonToBIL(a, &at);
    EXPECT_EQ(gpPool->aButtonInstanceList[1].pCIH, a);

    gpPool->clearBIL();
    EXPECT_EQ(gpPool->mBILCount, 0);
    EXPECT_EQ(a->getRefCount(), 1u);
    EXPECT_EQ(b->getRefCount(), 1u);
    a->Release();
    b->Release();
}

TEST_F(KelPlayerStateTest, ARingOfNEntriesTakesNMinusOneAndDropsTheRest)
{
    ASSERT_EQ(KelInitParmsT().iActionPoolSize, 256);
    KelCIH* const target = Handle();
    const uint32_t references = target->getRefCount();
    for (int i = 0; i < 256; ++i) gpPool->addActionBack(Block(0), target, gNullInput);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 255);
    EXPECT_EQ(target->getRefCount(), references + 255) << "the dropped 256th took no reference";
    // A full ring refuses front entries and function calls as well, and does not overwrite its
    // first entry.
    gpPool->addActionFront(Block(1), target, gNullInput);
    gpPool->addFunctionBack(target, gpCBisNaN, 0, gNullInput);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 255);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(0)->action.pBlock, Block(0));

    gpPool->GetActionPool()->ClearActions();
    EXPECT_EQ(target->getRefCount(), references);
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 0);

    const struct {
        int size;
        int takes;
    } rings[] = {{1, 0}, {0, 0}, {-2, 0}, {2, 1}};
    for (const auto& ring : rings) {
        // The ring lives for one pass of the loop, so its destructor has to release what it took;
        // the ring of size 2 does hold one reference to target.
        KelActionQueueC queue(ring.size);
        for (int i = 0; i < 3; ++i) queue.AddActionFront(Block(0), target, gNullInput);
        EXPECT_EQ(queue.GetDequeSize(), ring.takes) << ring.size;
        // The position just past the last entry gives null, even in a ring with no room at all.
        EXPECT_EQ(queue.GetDequeLocation(ring.takes), nullptr) << ring.size;
    }
    EXPECT_EQ(target->getRefCount(), references) << "a ring gives back its entries when it goes";
}

TEST_F(KelPlayerStateTest, EntriesKeepTheirKindInputAndReferencesInQueueOrder)
{
    const std::vector<KelCIH*> h = {Handle(), Handle(), Handle()};
    auto* const function = Held(new KelNativeFunction(PlayerNothingEntry));
    const uint32_t functionReferences = function->getRefCount();
    KelActionQueueC queue(8);
    // Back, front, front, back: the last entry put at the front is read first, so the order
    // becomes h[2], h[1], h[0], h[1].
    queue.AddActionBack(Block(0), h[0], 0x11);
    queue.AddFunctionFront(h[1], function, 2, 0x22);
    queue.AddActionFront(Block(1), h[2], gNullInput);
    queue.AddFunctionBack(h[1], function, 1, 0x33);
    // These three lack a handle or a function and must be refused without taking a reference to
    // the part that was given; the counts below would show it.
    queue.AddActionBack(Block(0), nullptr, gNullInput);
    queue.AddFunctionBack(h[1], nullptr, 0, gNullInput);
    queue.AddFunctionBack(nullptr, function, 0, gNullInput);
    EXPECT_EQ(Entries(queue, h), "A:2 F:1 A:0 F:1") << "an entry without its handle or function is not queued";

    const KelActionPool& call = *queue.GetDequeLocation(1);
    EXPECT_EQ(call.input, 0x22u);
    EXPECT_EQ(call.function.pFuncDef, function);
    EXPECT_EQ(call.function.nParams, 2);
    const KelActionPool& action = *queue.GetDequeLocation(2);
    EXPECT_EQ(action.input, 0x11u);
    EXPECT_EQ(action.action.pBlock, Block(0));
    EXPECT_EQ(function->getRefCount(), functionReferences + 2);
    EXPECT_EQ(h[1]->getRefCount(), 3u) << "the test's and one per call";

    queue.ClearActions();
    EXPECT_EQ(function->getRefCount(), functionReferences);
    for (KelCIH* handle : h) EXPECT_EQ(handle->getRefCount(), 1u);
    queue.AddActionBack(Block(0), h[0], gNullInput);
    EXPECT_EQ(Entries(queue, h), "A:0") << "a cleared ring starts again";
}

// Two entries at the back (slots 0 and 1) and two at the front (slots 7 and
// 6, wrapping): the queue reads D C A B, and its end lies before its start.
class KelWrappedRingTest : public KelPlayerStateTest {
protected:
    void SetUp() override
    {
        KelPlayerStateTest::SetUp();
        for (int i = 0; i < 5; ++i) h.push_back(Handle());
        ring = new KelActionQueueC(8);
        ring->AddActionBack(Block(0), h[kA], gNullInput);
        ring->AddActionBack(Block(0), h[kB], gNullInput);
        ring->AddActionFront(Block(0), h[kC], gNullInput);
        ring->AddActionFront(Block(0), h[kD], gNullInput);
        ASSERT_EQ(Queued(), "A:3 A:2 A:0 A:1");
    }
    void TearDown() override
    {
        // The ring holds references to the handles, so it goes before the base class tears the
        // runtime down.
        delete ring;
        KelPlayerStateTest::TearDown();
    }

    std::string Queued() const { return Entries(*ring, h); }

    // Indices into h, and so also the numbers printed by Queued. kOther starts without an entry.
    static constexpr int kA = 0, kB = 1, kC = 2, kD = 3, kOther = 4;
    std::vector<KelCIH*> h;
    KelActionQueueC* ring = nullptr;
};

TEST_F(KelWrappedRingTest, RemovingOnEitherSideClosesTheGapAndReleasesTheTarget)
{
    // D, C, A and B lie in slots 6, 7, 0 and 1. Removing A shifts B from slot 1 to 0; removing C
    // then shifts D from slot 6 to 7. Either way the part on the far side of the wrap stays put.
    ring->RemoveActionFor(h[kA]);
    EXPECT_EQ(Queued(), "A:3 A:2 A:1") << "after the wrap: the later entries move down";
    EXPECT_EQ(h[kA]->getRefCount(), 1u);
    ring->RemoveActionFor(h[kC]);
    EXPECT_EQ(Queued(), "A:3 A:1") << "before the wrap: the earlier entries move up";
    EXPECT_EQ(h[kC]->getRefCount(), 1u);
    ring->RemoveActionFor(h[kOther]);
    EXPECT_EQ(Queued(), "A:3 A:1");

    ring->AddActionBack(Block(0), h[kOther], gNullInput);
    ring->AddActionBack(Block(0), h[kOther], gNullInput);
    ring->AddFunctionFront(h[kOther], gpCBisNaN, 0, gNullInput);
    // Of the two action entries one goes and one stays. With the function call and the test's own
    // hold that leaves three references.
    ring->RemoveActionFor(h[kOther]);
    EXPECT_EQ(Queued(), "F:4 A:3 A:1 A:4") << "one action entry a call; calls stay";
    EXPECT_EQ(h[kOther]->getRefCount(), 3u);
}

TEST_F(KelWrappedRingTest, TheEntryBeingRunStaysAndKeepsItsPlaceAsOthersMove)
{
    // A running, D removed from the front side: C moves up under it.
    ring->SetCurDeque(ring->GetDequeLocation(1));
    // In D C A B position 1 is C, so C is the entry marked as running. With D gone it becomes
    // position 0, and the current pointer must still name it.
    ring->RemoveActionFor(h[kD]);
    EXPECT_EQ(Queued(), "A:2 A:0 A:1");
    EXPECT_EQ(ring->GetCurDeque(), ring->GetDequeLocation(0));

    // B running, A removed from the back side: B moves down.
    ring->SetCurDeque(ring->GetDequeLocation(2));
    // The queue is now C A B with B running at position 2. Closing the gap moves B to another
    // slot, so the current pointer has to be moved with it or it would name a vacated slot.
    ring->RemoveActionFor(h[kA]);
    EXPECT_EQ(Queued(), "A:2 A:1");
    EXPECT_EQ(ring->GetCurDeque(), ring->GetDequeLocation(1));

    ring->RemoveActionFor(h[kB]);
    EXPECT_EQ(Queued(), "A:2 A:1") << "the running entry is not removed";
    // Queues B a second time behind the running one: the search must pass over the running entry
    // and go on, not stop there.
    ring->AddActionBack(Block(0), h[kB], gNullInput);
    ring->RemoveActionFor(h[kB]);
    EXPECT_EQ(Queued(), "A:2 A:1") << "the next one for the same target is";
    EXPECT_EQ(ring->GetCurDeque(), ring->GetDequeLocation(1));
}

TEST_F(KelPlayerStateTest, AnInputMaskAdmitsOnlyItselfAndWhatLiesInside)
{
    KelCIH* const inside =
        Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), clip));
    KelCIH* const outside = Handle();
    EXPECT_FALSE(gpPool->isInputMasked(outside)) << "no mask";
    // Assigned without taking a reference, so it is set back to null before tear-down.
    gpPool->pInputMask = clip;
    const struct {
        const KelCIH* handle;
        bool masked;
    } cases[] = {{clip, false}, {inside, false}, {outside, true}, {root, true}};
    // Root is masked although it contains the mask: a handle is admitted for being the mask or
    // lying below it, not above it.
    for (const auto& c : cases) EXPECT_EQ(gpPool->isInputMasked(c.handle), c.masked);
    gpPool->pInputMask = nullptr;
}

TEST_F(KelPlayerStateTest, AClearedClipTakesTheTimersOfFunctionsDefinedInItOrInAClipThatIsGone)
{
    KelCIH* const sibling = Handle();
    KelCIH* const gone = Handle();
    // Leaves the handle in existence but without its instance data, as the test's stand for a
    // removed clip.
    gone->ClearCIH(false);
    const auto definedIn = [](KelCIH* where) {
        return new KelScriptFunctionByteCodeBlock(nullptr, -1, KelConstantPoolRef(), "f", where, nullptr);
    };
    Put(clip, "inClip", definedIn(clip));
    Put(clip, "inSibling", definedIn(sibling));
    Put(clip, "inGone", definedIn(gone));
    Put(clip, "native", new KelNativeFunction(PlayerNothingEntry));
    // The calls fill timer slots 0 to 3 in this order, which the table of valid slots below relies
    // on.
    for (const char* name : {"inClip", "inSibling", "inGone", "native"}) {
        Run(CallLines("setInterval", {std::string("var:") + name, "i:10"}));
    }
    ASSERT_EQ(gpPool->nIntervalTimers, 4);

    gpPool->removeTimerFunctions(gone);
    EXPECT_EQ(gpPool->nIntervalTimers, 4) << "a clip without instance data clears nothing";
    // Clearing clip also sweeps up inGone, whose defining clip has lost its data. The sibling's
    // timer and the native one, which has no defining clip, stay in slots 1 and 3: removal does
    // not close gaps.
    gpPool->removeTimerFunctions(clip);
    EXPECT_EQ(gpPool->nIntervalTimers, 2);
    const bool valid[] = {false, true, false, true};
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(gpPool->Timer(slot).bValid != 0, valid[slot]) << slot;
}

// Every kind of hold on a handle that nothing else reaches: the player must
// mark it through a collection and give it up at shut-down.
TEST_F(KelPlayerStateTest, WhatThePlayerHoldsSurvivesACollectionAndGoesAtPreDestroy)
{
    std::vector<DyingHandle*> held;
    const auto probe = [&] {
        auto* const handle = new DyingHandle(root);
        // Takes the handle out of the collection's roots, so that it survives only if something
        // marks it.
        handle->setGCRoot(0);
        held.push_back(handle);
        return handle;
    };
    gpPool->buttonSet.add(probe());
    gpPool->inputSet.add(probe());
    gpPool->listenerSet.add(probe());
    const KelMatrix identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    gpPool->appendButtonToBIL(probe(), &identity);
    // Writing the field directly takes no reference, so the AddRef below supplies the one the
    // player will give back. It uses index 0 and so needs the list to be empty here.
    gpPool->apNewInsts[gpPool->nNewInsts++] = probe();
    gpPool->apNewInsts[0]->AddRef();
    gpPool->pFocusButton = probe();
    gpPool->pFocusButton->AddRef();
    gpPool->addActionBack(Block(0), probe(), gNullInput);
    DyingHandle* const context = probe();
    DyingHandle* const function = probe();
    gpPool->addFunctionBack(context, function, 0, gNullInput);
    DyingHandle* const unheld = probe();
    // A reference alone does not protect a handle from the collection; this one has a count but no
    // holder that marks it.
    unheld->AddRef();

    KelGC::CleanUnreachable();
    EXPECT_TRUE(DyingHandle::Died(unheld)) << "the collection frees what nothing marks";
    // Drops unheld, which must be the last probe made, so the indices left match the order of the
    // holds above.
    held.pop_back();
    for (size_t i = 0; i < held.size(); ++i) EXPECT_FALSE(DyingHandle::Died(held[i])) << "hold " << i;

    gpPool->PreDestroy();
    // Deaths are checked after this list is emptied, since a value given up may wait there for its
    // deletion.
    gpValuesToRelease->ReleaseValues();
    for (size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(DyingHandle::Died(held[i])) << "hold " << i;
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 0);
    EXPECT_EQ(gpPool->pFocusButton, nullptr);
}

}  // namespace
