// Script values: the header, reference counting with its immortal cap, the
// deferred-release vector and the recycling of numbers and booleans.
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <vector>

namespace {

// Values that record their deaths, and may hold one other value.
template <class Base>
class TracedValue final : public Base {
public:
    // Takes its own reference on the held value, which DestroyGCPointers gives back.
    explicit TracedValue(KelVirtualFunctionTable_Indices kind, KelValue* held = nullptr) : Base(kind), mpHeld(held)
    {
        if (mpHeld) mpHeld->AddRef();
    }
    // Only the address is kept, for comparison; the object behind it is gone and must not be read.
    ~TracedValue() override { sDeaths.push_back(this); }
    void DestroyGCPointers() override
    {
        // Clearing the pointer after the release makes a second call harmless; without it the held
        // value would be released twice.
        if (mpHeld) mpHeld->Release();
        mpHeld = nullptr;
    }
    void RegisterReferences() const override {}

    // A static member of a template exists once per base class, so the two aliases keep separate
    // lists and both have to be cleared and searched.
    static inline std::vector<const void*> sDeaths;

private:
    KelValue* mpHeld;
};
using NoGCValue = TracedValue<KelValueNoGC>;
using GCValue = TracedValue<KelValueGC>;

class KelValueTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        // The lists are cleared only after the runtime has started, so each test begins with no
        // recorded deaths.
        KelRuntimeTest::SetUp();
        NoGCValue::sDeaths.clear();
        GCValue::sDeaths.clear();
    }
    // True if the address is in either list. It works for both kinds of value, so callers need not
    // know which base a value has.
    static bool Died(const void* value)
    {
        for (const auto* list : {&NoGCValue::sDeaths, &GCValue::sDeaths}) {
            for (const void* dead : *list) {
                if (dead == value) return true;
            }
        }
        return false;
    }
};

TEST_F(KelValueTest, NewValueHeader)
{
    // Read before the value is created: the new value takes this number and moves the counter on
    // by one.
    const uint32_t serial = KelValue::snCurrentAllocationNumber;
    auto* value = new NoGCValue(KelVFT_Lookup);
    EXPECT_EQ(value->getVtblIndex(), KelVFT_Lookup);
    EXPECT_EQ(value->getRefCount(), 0u);
    EXPECT_EQ(value->getGCRoot(), 0u);
    EXPECT_TRUE(value->getIsDefined());
    EXPECT_TRUE(value->GetAllowDelayedDeletion());
    EXPECT_TRUE(value->IsReleaseAtEnd());
    EXPECT_FALSE(value->GetMaxRefCountHit());
    EXPECT_FALSE(value->getGCMark());
    EXPECT_FALSE(value->getIsAllocated()) << "only collected values mark their block";
    EXPECT_FALSE(value->IsGarbageCollected());
    EXPECT_EQ(value->getID(), serial);
    EXPECT_EQ(KelValue::snCurrentAllocationNumber, serial + 1);
    // Kind 7, defined (bit 27), delayed deletion (bit 26), queued (bit 29).
    EXPECT_EQ(value->GetValueData(), (1u << 29) | (1u << 27) | (1u << 26) | KelVFT_Lookup);
    // A new value is appended at the end, which the last-in, first-out order of the drain relies
    // on.
    EXPECT_EQ(gpValuesToRelease->GetAt(gpValuesToRelease->GetNumValues() - 1), value);
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(value));
}

TEST_F(KelValueTest, DrainDeletesUnreferencedValuesAndKeepsReferencedOnes)
{
    auto* dropped = new NoGCValue(KelVFT_Lookup);
    auto* kept = new NoGCValue(KelVFT_Lookup);
    // One reference is enough to survive. The drain drops the value from the vector and clears its
    // queued flag, so that a later release can queue it again.
    kept->AddRef();
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(dropped));
    EXPECT_FALSE(Died(kept));
    EXPECT_FALSE(kept->IsReleaseAtEnd());
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);

    kept->Release();
    EXPECT_FALSE(Died(kept)) << "a release to zero waits for the next drain";
    EXPECT_TRUE(kept->IsReleaseAtEnd());
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(kept));
}

TEST_F(KelValueTest, DrainAlsoDeletesWhatTheDeletionsRelease)
{
    // Created first, so it lies below its parent in the vector. The parent's reference raises its
    // count to 1, and a drain that began with the child would have kept it.
    auto* child = new GCValue(KelVFT_Object);
    auto* parent = new GCValue(KelVFT_Object, child);
    // Deleting the parent brings the child's count back to 0, and the same call then deletes the
    // child instead of leaving it for the next drain.
    gpValuesToRelease->ReleaseValues();
    // Last in, first out: the parent goes first and takes its child with it.
    ASSERT_EQ(GCValue::sDeaths.size(), 2u);
    EXPECT_EQ(GCValue::sDeaths[0], parent);
    EXPECT_EQ(GCValue::sDeaths[1], child);
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);
}

TEST_F(KelValueTest, CountCapsAt4095AndTheValueBecomesImmortal)
{
    auto* value = new NoGCValue(KelVFT_Lookup);
    // The count stops at 4095, the largest value of 12 bits, and reaching beyond it sets the flag
    // that makes the value immortal.
    for (int i = 0; i < 4096; ++i) value->AddRef();
    EXPECT_EQ(value->getRefCount(), 4095u);
    EXPECT_TRUE(value->GetMaxRefCountHit());
    // If these releases still counted, they would bring the value down to exactly 0.
    for (int i = 0; i < 4095; ++i) value->Release();
    EXPECT_EQ(value->getRefCount(), 4095u);
    gpValuesToRelease->ReleaseValues();
    EXPECT_FALSE(Died(value));
    // Neither releases nor a drain can remove an immortal value, so the test deletes it itself.
    value->ForceDelete();
}

TEST_F(KelValueTest, ReleaseAtCountZeroMakesTheValueImmortal)
{
    auto* value = new NoGCValue(KelVFT_Lookup);
    // One release too many does not take the count below zero or delete the value. It jumps to
    // 4095 and the value is kept for good, so an unbalanced Release shows up as a value that never
    // dies.
    value->Release();
    EXPECT_EQ(value->getRefCount(), 4095u);
    EXPECT_TRUE(value->GetMaxRefCountHit());
    gpValuesToRelease->ReleaseValues();
    EXPECT_FALSE(Died(value));
    value->ForceDelete();
}

TEST_F(KelValueTest, ReleaseToZeroWhileQueuedIsNotQueuedTwice)
{
    auto* value = new NoGCValue(KelVFT_Lookup);
    value->AddRef();
    // The value is still queued from its birth, so the flag stops a second entry. With two entries
    // the drain would come back to a value it had already deleted.
    value->Release();
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 1);
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(value));
}

// Past its capacity the vector still keeps new values, which nothing else
// would delete; a value released to zero there is deleted during the call.
TEST_F(KelValueTest, AFullVectorKeepsNewValuesAndDeletesReleasedOnesAtOnce)
{
    KelInitParmsT parms;
    parms.iDeferedVectorSize = 1;
    Restart(parms);
    // The reference lets this value leave the vector alive in the drain below, which frees the
    // single place for the next one.
    auto* held = new NoGCValue(KelVFT_Lookup);
    held->AddRef();
    gpValuesToRelease->ReleaseValues();
    // This one takes the only place, and the next goes in beyond the capacity. The count then
    // reads 2 while GetCapacity still reports the configured 1.
    auto* first = new NoGCValue(KelVFT_Lookup);
    auto* second = new NoGCValue(KelVFT_Lookup);
    EXPECT_TRUE(first->IsReleaseAtEnd());
    EXPECT_TRUE(second->IsReleaseAtEnd()) << "the full vector grows for it";
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 2);
    EXPECT_EQ(gpValuesToRelease->GetCapacity(), 1);
    ASSERT_TRUE(gpValuesToRelease->IsVectorFull());
    // The count falls to 0 with no room to defer the value, so it is deleted inside this call. The
    // caller must not touch it afterwards.
    held->Release();
    EXPECT_TRUE(Died(held)) << "deleted during the release";
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(first));
    EXPECT_TRUE(Died(second)) << "unheld, it went with the drain";
}

TEST_F(KelValueTest, PrototypesAndScriptFunctionsAreNotQueuedAtBirth)
{
    // These kinds start outside the vector with a count of 0, so nothing would delete them if they
    // were never referenced. The loop does it by hand.
    for (auto kind : {KelVFT_Prototype, KelVFT_ScriptFunction1, KelVFT_ScriptFunction2}) {
        auto* value = new GCValue(kind);
        EXPECT_FALSE(value->IsReleaseAtEnd()) << kind;
        EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0) << kind;
        // Collected values mark their block as allocated, which the counted ones in NewValueHeader
        // do not.
        EXPECT_TRUE(value->getIsAllocated());
        value->ForceDelete();
    }
    // Not every function kind is exempt: this one is queued like an ordinary object.
    auto* object = new GCValue(KelVFT_ScriptFunctionByteCodeBlock);
    EXPECT_TRUE(object->IsReleaseAtEnd());
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelValueTest, CharacterHandlesAreNeverQueuedNorDeferred)
{
    struct Handle final : KelValueGC {
        // Passing CIH_ONLY selects the constructor for handles, which leaves out both the queueing
        // and the delayed deletion.
        explicit Handle(KelVirtualFunctionTable_Indices kind) : KelValueGC(kind, CIH_ONLY) {}
        void RegisterReferences() const override {}
    };
    // Handle records no deaths, so the pool's item count stands in for them: back to this number
    // means the block was returned.
    const uint32_t before = gpGCPoolManager->GetItemsAllocated();
    auto* handle = new Handle(KelVFT_CharacterSpriteInst);
    EXPECT_FALSE(handle->IsReleaseAtEnd());
    EXPECT_FALSE(handle->GetAllowDelayedDeletion());
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);
    EXPECT_TRUE(handle->isCIH(false));
    // Once the handle is marked undefined, isCIH(false) rejects it and isCIH(true) still accepts
    // it.
    handle->setIsDefined(false);
    EXPECT_FALSE(handle->isCIH(false));
    EXPECT_TRUE(handle->isCIH(true));
    // The reference has to come first, because a release at count 0 would make the handle immortal
    // instead of deleting it.
    handle->AddRef();
    handle->Release();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), before) << "a release to zero deletes at once";
}

TEST_F(KelValueTest, SuspendedDeletionsLeaveCollectedValuesToTheCollector)
{
    auto* collected = new GCValue(KelVFT_Object);
    auto* counted = new NoGCValue(KelVFT_Lookup);
    // Each gets one reference and is then drained, so both stand outside the vector and a queued
    // flag seen later can only come from the releases below.
    collected->AddRef();
    counted->AddRef();
    gpValuesToRelease->ReleaseValues();
    KelValue::sbSuspendRefcountDeletions = 1;
    collected->Release();
    counted->Release();
    // The switch is global, so it is turned off again before the drain and before other tests run.
    KelValue::sbSuspendRefcountDeletions = 0;
    // The collected value stays at count 0 without being queued, while the counted one, which no
    // collector would find, is queued as usual.
    EXPECT_FALSE(collected->IsReleaseAtEnd());
    EXPECT_TRUE(counted->IsReleaseAtEnd());
    gpValuesToRelease->ReleaseValues();
    EXPECT_FALSE(Died(collected));
    EXPECT_TRUE(Died(counted));
    // No collection runs in this test, so the value left behind is deleted by hand.
    collected->ForceDelete();
}

// The inline release of a last reference queues the value only where
// Release would: not while deletions are suspended for a collected value,
// and not into a full vector, where the value dies at once.
TEST_F(KelValueTest, TheFastLastReleaseQueuesOnlyWhereReleaseWould)
{
    auto* collected = new GCValue(KelVFT_Object);
    collected->AddRef();
    // Takes the value out of the vector first; otherwise it would still be queued from its birth
    // and the check below would prove nothing.
    gpValuesToRelease->ReleaseValues();
    KelValue::sbSuspendRefcountDeletions = 1;
    KelFastRelease(collected);
    KelValue::sbSuspendRefcountDeletions = 0;
    EXPECT_EQ(collected->getRefCount(), 0u);
    EXPECT_FALSE(collected->IsReleaseAtEnd()) << "left to the collector";
    EXPECT_FALSE(Died(collected));
    collected->ForceDelete();

    KelInitParmsT parms;
    parms.iDeferedVectorSize = 1;
    // A fresh runtime with room for a single deferred value, so that one new value is enough to
    // fill the vector.
    Restart(parms);
    auto* second = new NoGCValue(KelVFT_Lookup);
    // Survives the drain through this reference and stands outside the vector when the next value
    // fills it.
    second->AddRef();
    gpValuesToRelease->ReleaseValues();
    auto* first = new NoGCValue(KelVFT_Lookup);
    KelFastRelease(second);
    EXPECT_TRUE(Died(second)) << "the full vector cannot take it";
    gpValuesToRelease->ReleaseValues();
    EXPECT_TRUE(Died(first));
}

TEST_F(KelValueTest, RootCountSaturates)
{
    auto* value = new NoGCValue(KelVFT_Lookup);
    // Going down from 0 stays at 0 instead of wrapping round to the maximum.
    value->decGCRoot();
    EXPECT_EQ(value->getGCRoot(), 0u);
    // The root count has six bits, so 70 increments stop at 63. A carry past that would spill into
    // the neighbouring bits of the header, which the two checks on the reference count and the
    // kind would notice.
    for (int i = 0; i < 70; ++i) value->incGCRoot();
    EXPECT_EQ(value->getGCRoot(), 63u);
    EXPECT_EQ(value->getRefCount(), 0u) << "the root count stays in its own bits";
    EXPECT_EQ(value->getVtblIndex(), KelVFT_Lookup);
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelValueTest, RemoveAtClosesTheGap)
{
    // A vector of the test's own, apart from the global one in which the values were queued at
    // birth.
    KelValueVector vector(4);
    std::vector<NoGCValue*> values;
    for (int i = 0; i < 3; ++i) values.push_back(new NoGCValue(KelVFT_Lookup));
    for (auto* v : values) vector.PushValue(v);
    // The later entries move down by one and keep their order, so an index taken before the call
    // no longer names the same value.
    vector.RemoveAt(0);
    EXPECT_EQ(vector.GetNumValues(), 2);
    EXPECT_EQ(vector.GetAt(0), values[1]);
    EXPECT_EQ(vector.GetAt(1), values[2]);
    // An index past the last value gives null, not the pointer left over from before the shift.
    EXPECT_EQ(vector.GetAt(2), nullptr);
    // Removing the last entry leaves nothing to move and must not disturb the one before it.
    vector.RemoveAt(1);
    EXPECT_EQ(vector.GetAt(0), values[1]);
    EXPECT_EQ(vector.GetAt(1), nullptr);
    EXPECT_FALSE(vector.IsVectorFull());
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelValueTest, RecycledScalarsKeepTheirSerialNumber)
{
    KelInteger* first = KelInteger::Create(5);
    const uint32_t serial = first->getID();
    EXPECT_EQ(first->GetInt(), 5);
    // The drain puts the integer on its class's free list instead of returning the block to the
    // pool.
    gpValuesToRelease->ReleaseValues();
    EXPECT_EQ(KelInteger::GetFirstFree(), first);

    // Create takes the head of that list. The value, the count and the queued flag are set up
    // anew, but the serial number stays, so a serial does not identify one use of the object.
    KelInteger* again = KelInteger::Create(-7);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getID(), serial);
    EXPECT_EQ(again->GetInt(), -7);
    EXPECT_EQ(again->getRefCount(), 0u);
    EXPECT_TRUE(again->IsReleaseAtEnd());
    // The list held just this one, so it is empty again once it has been taken.
    EXPECT_EQ(KelInteger::GetFirstFree(), nullptr);
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelValueTest, BooleansAndFloatsHoldTheirValuesAndEachClassRecyclesAlone)
{
    KelBoolean* yes = KelBoolean::Create(true);
    KelFloat* half = KelFloat::Create(0.5f);
    EXPECT_TRUE(yes->GetBool());
    EXPECT_EQ(half->GetFloat(), 0.5f);
    EXPECT_EQ(yes->getVtblIndex(), KelVFT_Boolean);
    EXPECT_EQ(half->getVtblIndex(), KelVFT_Float);
    gpValuesToRelease->ReleaseValues();
    // Each class keeps its own free list, so a dead float is never handed out as a boolean, and
    // the integers' list stays empty.
    EXPECT_EQ(KelBoolean::GetFirstFree(), yes);
    EXPECT_EQ(KelFloat::GetFirstFree(), half);
    EXPECT_EQ(KelInteger::GetFirstFree(), nullptr);
    const uint32_t out = gpNonGCPoolManager->GetItemsAllocated();
    // Only now does the block go back to the pool, hence one item less. The boolean stays on its
    // own list and still counts as allocated.
    KelFloat::ClearPool();
    EXPECT_EQ(KelFloat::GetFirstFree(), nullptr);
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), out - 1);
}

TEST_F(KelValueTest, UndefinedAndExternCountNothing)
{
    auto* none = new KelNone();
    auto* external = new KelExtern();
    EXPECT_TRUE(none->isUndefined());
    EXPECT_EQ(none->getVtblIndex(), KelVFT_None);
    // The extern value starts with a root count of 1, unlike the other new values here.
    EXPECT_EQ(external->getGCRoot(), 1u);
    EXPECT_TRUE(external->getIsDefined());
    for (KelValue* value : {static_cast<KelValue*>(none), static_cast<KelValue*>(external)}) {
        value->AddRef();
        // Far more releases than references, yet the count stays at 4095. The limit flag remains
        // clear, so this comes from the classes ignoring the counting and not from the immortality
        // rule.
        for (int i = 0; i < 5000; ++i) value->Release();
        EXPECT_EQ(value->getRefCount(), 4095u);
        EXPECT_FALSE(value->GetMaxRefCountHit());
    }
    gpValuesToRelease->ReleaseValues();
    none->ForceDelete();
    external->ForceDelete();
}

TEST_F(KelValueTest, TheScalarsFastCountingMatchesTheVirtualOne)
{
    // Two integers brought to the same count, one counted through the
    // virtual calls and one through the fast path: the headers must agree,
    // across the immortality limit and down to the last reference.
    const struct {
        const char* what;
        int addRefs;
        // The drain runs between the two: the values are no longer queued.
        bool drained;
        // Made after the optional drain. One release at count 0 is a case of its own, as it turns
        // the value immortal.
        int releases;
    } cases[] = {
        {"up from 0", 1, false, 0},
        {"up to 4094", 4094, false, 0},
        {"up to 4095", 4095, false, 0},
        {"past 4095", 4097, false, 0},
        {"down to 1", 3, false, 2},
        {"down to the last", 2, false, 2},
        {"down to the last, unqueued", 1, true, 1},
        {"down past 0", 0, false, 1},
        {"immortal then down", 4097, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelValue* const slow = KelInteger::Create(1);
        KelValue* const fast = KelInteger::Create(1);
        // A recycled integer keeps the count it died with: an immortal pair
        // of an earlier case comes back with 4095.
        for (KelValue* const value : {slow, fast}) {
            // Without this the added references would start at the cap and the case would test
            // nothing but immortality.
            value->setRefCount(0);
            value->SetMaxRefCountHit(false);
        }
        for (int i = 0; i < c.addRefs; ++i) {
            slow->AddRef();
            KelFastAddRef(fast);
        }
        // With at least one reference held, the drain only removes the pair from the vector, so
        // the last release has to queue it again. The undrained cases find it still queued.
        if (c.drained) gpValuesToRelease->ReleaseValues();
        for (int i = 0; i < c.releases; ++i) {
            slow->Release();
            KelFastRelease(fast);
        }
        // The whole header is compared, so the count, the limit flag and the queued flag must all
        // agree.
        EXPECT_EQ(fast->GetValueData(), slow->GetValueData());
        // Both go: an immortal pair by hand once the drain has dropped it,
        // any other after its last references.
        if (slow->GetMaxRefCountHit()) {
            // The vector has to let go of the pair first, or it would be left with entries for
            // deleted values.
            gpValuesToRelease->ReleaseValues();
            slow->ForceDelete();
            fast->ForceDelete();
            continue;
        }
        // The count is read once before the loop, because each release changes it. Releasing
        // exactly that often reaches 0, and one more would make the pair immortal.
        for (uint32_t left = slow->getRefCount(); left > 0; --left) {
            slow->Release();
            KelFastRelease(fast);
        }
        // Deletes the pair, which puts both integers on the free list for the next case to take.
        gpValuesToRelease->ReleaseValues();
    }
}

}  // namespace
