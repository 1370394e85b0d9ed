/*
 * Keeps the class-wide state that nested script calls share: the register frames, which slide
 * along one block, and the frame stack with the running call's named locals. A function made
 * during a call keeps that call's frame stack as its closure, and name lookups walk from the
 * running locals outward through the parents. Setup parks the caller's locals in the call's state
 * and cleanup puts them back, so calls must end in the reverse order of their start. References a
 * function takes when it is made are given back in DestroyGCPointers, not in the destructor.
 */
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

int32_t KelScriptFunctionBase::snRegisterBlockSize = 0;
KelTaggedValue* KelScriptFunctionBase::spRegBlockBase = nullptr;
KelTaggedValue* KelScriptFunctionBase::spRegBlockCurrentFrameBase = nullptr;
int32_t KelScriptFunctionBase::snRegBlockCurrentFrameCount = 0;
int32_t KelScriptFunctionBase::snRegistersInFrame = 0;

void KelScriptFunctionBase::InitializeStaticData(int32_t blockSize)
{
    // A negative size counts as 0, which leaves a block where each register access fails the range
    // test.
    snRegisterBlockSize = std::max(blockSize, 0);
    spRegBlockBase = new KelTaggedValue[size_t(snRegisterBlockSize)];
    spRegBlockCurrentFrameBase = spRegBlockBase;
    snRegBlockCurrentFrameCount = 0;
    snRegistersInFrame = snRegisterBlockSize;
}

void KelScriptFunctionBase::ShutdownStaticData()
{
    delete[] spRegBlockBase;
    spRegBlockBase = nullptr;
    spRegBlockCurrentFrameBase = nullptr;
    snRegisterBlockSize = 0;
    snRegBlockCurrentFrameCount = 0;
    // With no registers in the frame, a later register access fails its range test instead of
    // reaching the freed block.
    snRegistersInFrame = 0;
}

KelValue* KelScriptFunctionBase::RegisterOutsideBlock()
{
    // The console read and wrote past the block; here the execution ends instead.
    gKelActionInterpreter.abortExecution();
    return gpUndefinedValue;
}

void* KelScriptFunctionBase::PushStaticData()
{
    KelTaggedValue* const oldBase = spRegBlockCurrentFrameBase;
    // With a block of 256 slots and 4 registers used at its start, the base moves to slot 4, 252
    // registers remain and the count restarts at 0. The old count is not saved; PopStaticData
    // finds it again as the distance between the bases.
    spRegBlockCurrentFrameBase += snRegBlockCurrentFrameCount;
    snRegistersInFrame -= snRegBlockCurrentFrameCount;
    snRegBlockCurrentFrameCount = 0;
    return oldBase;
}

void KelScriptFunctionBase::PopStaticData(void* oldBase)
{
    for (int i = 0; i < snRegBlockCurrentFrameCount; ++i) {
        KelTaggedValue& slot = spRegBlockCurrentFrameBase[i];
        const KelTaggedValue old = slot;
        // The slot is emptied before the release, so nothing the release sets off can find the old
        // reference there. It also leaves the slots undefined for the next frame.
        slot = KelTaggedValue::Undefined();
        KelTaggedRelease(old);
    }
    auto* const base = static_cast<KelTaggedValue*>(oldBase);
    // Must run before the base is moved back. In the example of 4 registers, the distance gives
    // the count 4 and the remaining registers go from 252 to 256 again.
    snRegBlockCurrentFrameCount = int32_t(spRegBlockCurrentFrameBase - base);
    snRegistersInFrame += snRegBlockCurrentFrameCount;
    spRegBlockCurrentFrameBase = base;
}

// Right only for the function now running, because spFrameStack belongs to the running call. A
// frame made for that call has mpCreatorScope as its parent, so both starting points lead into the
// same chain.
KelFrameStack* KelScriptFunctionBase::Scope() const
{
    return spFrameStack != nullptr ? spFrameStack : mpCreatorScope;
}

// The innermost frame that has the name wins; null means that no frame of the chain has it.
KelValue* KelScriptFunctionBase::GetInScopeChain(const OvStringC* name) const
{
    for (KelFrameStack* scope = Scope(); scope != nullptr; scope = scope->mpParentScope) {
        if (KelValue* const found = scope->Members().Lookup(name)) return found;
    }
    return nullptr;
}

bool KelScriptFunctionBase::SetWhereExistsInScopeChain(const OvStringC* name, KelValue* value)
{
    for (KelFrameStack* scope = Scope(); scope != nullptr; scope = scope->mpParentScope) {
        if (scope->Members().Lookup(name) != nullptr) {
            // Written in the frame that already has the name, so other functions sharing this
            // closure see the change. When no frame has it, nothing is stored and the caller must
            // pick a place.
            scope->Members().Set(name, value);
            return true;
        }
    }
    return false;
}

// Looks at no outer frame: a variable of the same name further out keeps its value and is hidden
// from this call.
void KelScriptFunctionBase::SetInLocalScope(const OvStringC* name, KelValue* value)
{
    if (spFrameStack == nullptr) CreateFrameStack();
    spFrameStack->Members().Set(name, value);
}

// Tests a single frame without walking to the parents: the running call's, or the creator's while
// the call has none.
bool KelScriptFunctionBase::ExistsInLocalScope(const OvStringC* name) const
{
    const KelFrameStack* const scope = Scope();
    return scope != nullptr && scope->Members().Lookup(name) != nullptr;
}

KelFrameStack* KelScriptFunctionBase::spFrameStack = nullptr;

KelScriptFunctionBase::KelScriptFunctionBase(KelVirtualFunctionTable_Indices kind, KelScriptFunctionBase* creator,
                                             KelValue* clip, bool withPrototype)
    : KelObject(kind, 8)
{
    if (creator != nullptr) {
        // Makes sure the running call has a frame before it is taken as the closure. Without this
        // a call with no locals yet would hand over null, and variables it sets later would be
        // missing from the new function's scope.
        creator->CreatingNestedFunction();
        mpCreatorScope = spFrameStack;
        if (mpCreatorScope != nullptr) mpCreatorScope->AddRef();
    }
    BindClip(clip);
    if (withPrototype) {
        auto* const prototype = new KelPrototype();
        mNativeHash.SetPrototype(prototype);
        prototype->GetNativeHashVirtual()->Set__Proto__(gpObjectPrototype);
    }
}

KelScriptFunctionBase::KelScriptFunctionBase(const KelScriptFunctionBase& original, KelValue* clip)
    : KelObject(static_cast<KelVirtualFunctionTable_Indices>(original.getVtblIndex()), 8)
{
    // The closure comes from the original and not from spFrameStack, so a copy can be made while
    // some other function is running.
    mpCreatorScope = original.mpCreatorScope;
    if (mpCreatorScope != nullptr) mpCreatorScope->AddRef();
    BindClip(clip);
    mNativeHash.SetPrototype(original.mNativeHash.GetPrototype());
    Set__Proto__(original.mNativeHash.Get__Proto__());
}

KelScriptFunctionBase::~KelScriptFunctionBase() = default;

void KelScriptFunctionBase::BindClip(KelValue* clip)
{
    // A null clip is replaced by the undefined value, so from here until DestroyGCPointers mpCIH
    // can be used without a null test.
    mpCIH = clip != nullptr ? clip : gpUndefinedValue;
    mpCIH->AddRef();
    KelCIH* anim = nullptr;
    if (mpCIH->isCIH(false)) {
        anim = static_cast<KelCIH*>(mpCIH)->getRootAnimation();
    } else {
        // A function not bound to a clip takes the animation at level 0 as its parent, or none if
        // that level holds no clip.
        KelValue* const level0 = _KelGetAnimationAtLevel(0);
        if (level0 != nullptr && level0->isCIH(true)) anim = static_cast<KelCIH*>(level0);
    }
    mpParentAnim = anim;
    if (mpParentAnim != nullptr) {
        mpParentAnim->AddRef();
        mpParentAnim->incZombieCount();
    }
}

void KelScriptFunctionBase::CreatingNestedFunction()
{
    if (spFrameStack == nullptr) CreateFrameStack();
}

void KelScriptFunctionBase::CreateFrameStack()
{
    // The hash starts at the size the previous call of this function ended with, or at 4 when none
    // is recorded.
    spFrameStack = new KelFrameStack(mpCreatorScope, mnFrameStackReserve != 0 ? mnFrameStackReserve : 4);
    // This reference belongs to the running call and is dropped in CleanupAfterExecution. Closures
    // hold their own, so the frame can outlive the call.
    spFrameStack->AddRef();
}

void KelScriptFunctionBase::SetArguments(const KelOperandStack& stack, int given)
{
    const int params = GetNumArguments();
    const int bound = std::min(given, params);
    for (int i = 0; i < bound; ++i) SetArgument(stack.at(i), i);
    for (int i = bound; i < params; ++i) SetArgument(KelTaggedValue::Undefined(), i);
}

void KelScriptFunctionBase::SetupBeforeExecution(_KelScriptFunctionState* state, KelValue*)
{
    // The caller's reference moves into state without a new count. Clearing the static afterwards
    // makes the first named local create a frame for this call.
    state->mpFrameStack = spFrameStack;
    spFrameStack = nullptr;
}

void KelScriptFunctionBase::CleanupAfterExecution(_KelScriptFunctionState* state)
{
    if (spFrameStack != nullptr) {
        // Clamped because the field has 16 bits: a size of 70000 is remembered as 65535 and not as
        // the wrapped 4464.
        mnFrameStackReserve = uint16_t(std::clamp<int32_t>(spFrameStack->Members().GetHashSize(), 0, 0xFFFF));
        spFrameStack->Release();
    }
    spFrameStack = state->mpFrameStack;
}

// Each field is cleared before its release, so if a release leads back here, the same reference is
// not given up twice.
void KelScriptFunctionBase::DestroyGCPointers()
{
    if (mpCreatorScope != nullptr) {
        KelFrameStack* const scope = mpCreatorScope;
        mpCreatorScope = nullptr;
        scope->Release();
    }
    if (mpCIH != nullptr) {
        KelValue* const clip = mpCIH;
        mpCIH = nullptr;
        clip->Release();
    }
    if (mpParentAnim != nullptr) {
        KelCIH* const anim = mpParentAnim;
        mpParentAnim = nullptr;
        // The zombie count is lowered while the reference still keeps the animation alive; after
        // the release it may be gone.
        anim->decZombieCount();
        anim->Release();
    }
    KelObject::DestroyGCPointers();
}

// Reports the same three references that DestroyGCPointers gives up; a new counted field has to be
// added to both.
void KelScriptFunctionBase::RegisterReferences() const
{
    KelObject::RegisterReferences();
    if (mpCreatorScope != nullptr) sReferenceRegistrationCb(this, mpCreatorScope, "ParentScope");
    if (mpCIH != nullptr) sReferenceRegistrationCb(this, mpCIH, "CIH");
    if (mpParentAnim != nullptr) sReferenceRegistrationCb(this, mpParentAnim, "ParentAnim");
}

KelFrameStack::KelFrameStack(KelFrameStack* parentScope, int hashSize)
    : KelValueWithHash(KelVFT_FrameStack, hashSize), mpParentScope(parentScope)
{
    // Each frame keeps its parent alive, so a closure holds the whole chain of enclosing calls
    // after they have returned.
    if (mpParentScope != nullptr) mpParentScope->AddRef();
}

void KelFrameStack::DestroyGCPointers()
{
    if (mpParentScope != nullptr) {
        KelFrameStack* const parent = mpParentScope;
        mpParentScope = nullptr;
        parent->Release();
    }
    KelValueWithHash::DestroyGCPointers();
}

void KelFrameStack::RegisterReferences() const
{
    if (mpParentScope != nullptr) sReferenceRegistrationCb(this, mpParentScope, "ParentScope");
    KelValueWithHash::RegisterReferences();
}
