#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

#include <algorithm>

uint8_t KelValue::sbSuspendRefcountDeletions = 0;
uint32_t KelValue::snCurrentAllocationNumber = 0;
KelValue::ReferenceRegistrationCb KelValue::sReferenceRegistrationCb = nullptr;

namespace {

// Prototypes and script functions are kept by their creators from birth.
bool IsQueuedAtBirth(KelVirtualFunctionTable_Indices kind)
{
    return kind != KelVFT_Prototype && kind != KelVFT_ScriptFunction1 && kind != KelVFT_ScriptFunction2;
}

// Values released to zero while the deferred vector is full, waiting for the
// outermost such release to delete them one after another. Deleting each at
// once would nest one deletion per level of the data: an array holding an
// array 20,000 deep overflows a console thread's stack.
class KelOverflowList {
public:
    bool IsDraining() const { return mbDraining; }

    void Push(KelValue* value)
    {
        if (mnCount == mnCapacity) Grow();
        mpValues[mnCount++] = value;
    }

    // Deletes first, then whatever the deletions listed, last in first out,
    // as the vector's drain does; the block goes back to the pool at the end.
    void DeleteAndDrain(KelValue* first)
    {
        mbDraining = true;
        first->ForceDelete();
        while (mnCount > 0) {
            KelValue* const value = mpValues[--mnCount];
            if (value->getRefCount() != 0) {
                value->ClearReleaseAtEnd();
            } else {
                value->ForceDelete();
            }
        }
        FreeBlock();
        mbDraining = false;
    }

private:
    static uint32_t Bytes(uint32_t count) { return count * uint32_t(sizeof(KelValue*)); }

    void Grow()
    {
        const uint32_t capacity = std::max(2 * mnCapacity, 64u);
        auto** const values = static_cast<KelValue**>(gpNonGCPoolManager->Allocate(Bytes(capacity)));
        std::copy_n(mpValues, mnCount, values);
        FreeBlock();
        mpValues = values;
        mnCapacity = capacity;
    }

    void FreeBlock()
    {
        if (mpValues != nullptr) gpNonGCPoolManager->Deallocate(mpValues, Bytes(mnCapacity));
        mpValues = nullptr;
        mnCapacity = 0;
    }

    KelValue** mpValues = nullptr;
    uint32_t mnCount = 0;
    uint32_t mnCapacity = 0;
    bool mbDraining = false;
};

constinit KelOverflowList gOverflowList;

}  // namespace

KelValue::KelValue(KelVirtualFunctionTable_Indices kind) : mnValueData(0), mnID(snCurrentAllocationNumber++)
{
    Construct(kind, IsQueuedAtBirth(kind), true);
}

KelValue::KelValue(KelVirtualFunctionTable_Indices kind, CIHOnly) : mnValueData(0), mnID(snCurrentAllocationNumber++)
{
    Construct(kind, false, false);
}

void KelValue::Construct(KelVirtualFunctionTable_Indices kind, bool queued, bool allowsDelayedDeletion)
{
    setVtblIndex(kind);
    setIsDefined(true);
    SetAllowDelayedDeletion(allowsDelayedDeletion);
    if (queued) {
        SetReleaseAtEnd();
        gpValuesToRelease->PushValue(this);
    }
}

KelValue::~KelValue() = default;

void KelValue::AddRef(const char*, const char*, int)
{
    setRefCount(getRefCount() + 1);
}

void KelValue::Release(const char*, const char*, int)
{
    const uint32_t count = getRefCount();
    // A release at 0 asks for a count above 4095, which makes the value immortal.
    setRefCount(count - 1);
    if (count != 1) return;
    if (sbSuspendRefcountDeletions && IsGarbageCollected()) return;
    if (GetMaxRefCountHit()) {
        setRefCount(MAX_REFCOUNT);
        return;
    }
    if (!GetAllowDelayedDeletion()) {
        ForceDelete();
        return;
    }
    if (IsReleaseAtEnd()) return;
    if (!gpValuesToRelease->IsVectorFull()) {
        SetReleaseAtEnd();
        gpValuesToRelease->PushValue(this);
    } else if (gOverflowList.IsDraining()) {
        // Marked as queued, so that a value taken up and released again meanwhile is listed once.
        SetReleaseAtEnd();
        gOverflowList.Push(this);
    } else {
        gOverflowList.DeleteAndDrain(this);
    }
}

void KelValue::ForceDelete()
{
    PreDestroy();
    DestroyGCPointers();
    delete this;
}

KelNativeHash* KelValue::GetNativeHashVirtual()
{
    return nullptr;
}
bool KelValue::ContainsNativeHashVirtual() const
{
    return false;
}
int KelValue::getHasClass() const
{
    return 0;
}
void KelValue::setHasClass(int) {}
KelValue* KelValue::objectMemberLookup(KelValue*, const OvStringC*) const
{
    return nullptr;
}
int KelValue::objectMemberSet(KelValue*, const OvStringC*, KelValue*)
{
    return 0;
}
void KelValue::DeleteThis()
{
    delete this;
}
void KelValue::PreDestroy() {}
void KelValue::DestroyGCPointers() {}

void KelValue::setRefCount(uint32_t count)
{
    if (count > MAX_REFCOUNT) {
        SetMaxRefCountHit(true);
        count = MAX_REFCOUNT;
    }
    mnValueData = (mnValueData & ~kRefCountMask) | (count << kRefCountShift);
}

void KelValue::setGCRoot(uint32_t count)
{
    if (count > MAX_GCROOT) count = MAX_GCROOT;
    mnValueData = (mnValueData & ~kGCRootMask) | (count << kGCRootShift);
}

void KelValue::incGCRoot()
{
    if (getGCRoot() < MAX_GCROOT) setGCRoot(getGCRoot() + 1);
}

void KelValue::decGCRoot()
{
    if (getGCRoot() > 0) setGCRoot(getGCRoot() - 1);
}

void KelValue::setVtblIndex(KelVirtualFunctionTable_Indices kind)
{
    mnValueData = (mnValueData & ~kValueTypeMask) | (static_cast<uint32_t>(kind) & kValueTypeMask);
}

bool KelValue::isCIH(bool admitUndefined) const
{
    const KelVirtualFunctionTable_Indices kind = getVtblIndex();
    return kind >= KelVFT_CharacterShapeInst && kind <= KelVFT_CharacterLevelInst && (getIsDefined() || admitUndefined);
}

void KelValue::ResetForTest()
{
    sbSuspendRefcountDeletions = 0;
    snCurrentAllocationNumber = 0;
    sReferenceRegistrationCb = nullptr;
}

// The collected pool hands out plain memory; the header word that carries
// the allocated flag is written here, by the first code that owns it.
KelValueGC::KelValueGC(KelVirtualFunctionTable_Indices kind) : KelValue(kind)
{
    setIsAllocated(true);
}

KelValueGC::KelValueGC(KelVirtualFunctionTable_Indices kind, CIHOnly) : KelValue(kind, CIH_ONLY)
{
    setIsAllocated(true);
}

void* KelValueGC::operator new(size_t size)
{
    return gpGCPoolManager->AllocateKelValueGC(static_cast<uint32_t>(size));
}

void KelValueGC::operator delete(void* block, size_t size)
{
    gpGCPoolManager->DeallocateKelValueGC(block, static_cast<uint32_t>(size));
}

void KelReleaseLastOrSpecial(KelValue* value)
{
    // The last reference of a value that waits for the next drain, as
    // Release queues it: a register's old number at every assignment.
    if (KelHasPlainCounting(value) && value->getRefCount() == 1 && value->IsUnqueuedTemporary() &&
        KelValue::sbSuspendRefcountDeletions == 0 && !gpValuesToRelease->IsVectorFull()) {
        value->DecRefCountInRange();
        value->SetReleaseAtEnd();
        gpValuesToRelease->PushValue(value);
        return;
    }
    value->Release();
}
