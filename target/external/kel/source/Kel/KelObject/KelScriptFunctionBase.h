// A script function: a collected object binding a body in a movie image to
// the clip it was defined in and to the frame stack of the call that made
// it (its closure). The class-wide frame stack is the running call's
// locals, made on first use. The class also owns the register block that
// all script code shares: one array of value slots with a sliding frame. A
// host entry into the interpreter and every script call open a frame right
// above the registers the interrupted frame uses, and closing it releases
// its registers. Register i of the running code is slot i of the current
// frame; each slot holds a number, a boolean or the undefined value in
// place, or one reference to a value.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelValue/KelOperandStack.h"
#include "target/external/kel/source/Kel/KelValue/KelTaggedValue.h"

#include <cstdint>

class KelCIH;
class KelFrameStack;
class KelItemTable;
struct ELoadedBlock;
class KelValue;
class OvStringC;
struct KelConstantPoolRef;

// Whether value is one of the script function classes, defined or not.
inline bool KelIsScriptFunctionKind(const KelValue* value)
{
    const KelVirtualFunctionTable_Indices kind = value->getVtblIndex();
    return kind == KelVFT_ScriptFunction1 || kind == KelVFT_ScriptFunction2 ||
           kind == KelVFT_ScriptFunctionByteCodeBlock;
}

// What a call saves in SetupBeforeExecution and restores in CleanupAfterExecution.
struct _KelScriptFunctionState {
    KelFrameStack* mpFrameStack = nullptr;
    void* mpRegBlockPreviousFrameBase = nullptr;
};

class KelScriptFunctionBase : public KelObject {
public:
    ~KelScriptFunctionBase() override;

    // A copy bound to another clip; null where the class cannot be copied.
    virtual KelScriptFunctionBase* Duplicate(KelValue* clip) const = 0;
    virtual const char* GetName() const = 0;
    virtual int GetNumArguments() const = 0;
    // Null when the body does not lie in its image.
    virtual const unsigned char* GetByteCodeBase() const = 0;
    virtual int GetByteCodeSize() const = 0;
    virtual KelConstantPoolRef GetConstantPool() const = 0;
    // The movie image the body lies in and its item table, when the function
    // holds them; a call then runs the body without looking the image up.
    virtual bool GetHeldImage(ELoadedBlock*, const KelItemTable**) const { return false; }
    virtual void SetupBeforeExecution(_KelScriptFunctionState* state, KelValue* thisValue);
    // Argument index of a call, as the operand stack holds it.
    virtual void SetArgument(KelTaggedValue value, int index) = 0;
    // Every parameter, in order, from a call that passed `given` arguments
    // (argument i is stack.at(i), given at most the stack's size); the
    // undefined value past them.
    virtual void SetArguments(const KelOperandStack& stack, int given);
    virtual void CleanupAfterExecution(_KelScriptFunctionState* state);
    void CreatingNestedFunction();
    void CreateFrameStack();

    void PreDestroy() override {}
    void DestroyGCPointers() override;
    void RegisterReferences() const override;

    // The clip the body runs in; the undefined value once it was removed.
    KelValue* mpCIH = nullptr;
    KelFrameStack* mpCreatorScope = nullptr;
    uint16_t mnFrameStackReserve = 0;
    // The running call's locals, or null until it needs one.
    static KelFrameStack* spFrameStack;

    // Allocates the block (size from the start-up parameters), every slot
    // the undefined value, the frame at its start with no registers used.
    static void InitializeStaticData(int32_t blockSize);
    // Frees the block; values still held are not released.
    static void ShutdownStaticData();

    // Register i of the current frame as it is held. A register outside the
    // block ends the execution as an uncaught throw does and reads as undefined.
    [[gnu::always_inline]] static KelTaggedValue GetRegisterTagged(int i)
    {
        if (!IsInBlock(i)) {
            RegisterOutsideBlock();
            return KelTaggedValue::Undefined();
        }
        return spRegBlockCurrentFrameBase[i];
    }
    // Register i's word, or null outside the block, with nothing ended.
    [[gnu::always_inline]] static const KelTaggedValue* RegisterSlot(int i)
    {
        return IsInBlock(i) ? &spRegBlockCurrentFrameBase[i] : nullptr;
    }
    // Register i as an object: a number or boolean held in place gets its
    // object here, which the register then refers to, so asking twice gives
    // the same value.
    static KelValue* GetRegisterValue(int i)
    {
        if (!IsInBlock(i)) return RegisterOutsideBlock();
        return KelBoxInPlace(spRegBlockCurrentFrameBase[i]);
    }
    // Stores value in register i, holding a reference when it is not held
    // in place, and raises the frame's count to i + 1 if it is lower. A
    // register outside the block ends the execution as an uncaught throw
    // does and stores nothing.
    [[gnu::always_inline]] static void SetRegisterTagged(int i, KelTaggedValue value)
    {
        if (!IsInBlock(i)) {
            RegisterOutsideBlock();
            return;
        }
        if (snRegBlockCurrentFrameCount <= i) snRegBlockCurrentFrameCount = i + 1;
        KelTaggedValue& slot = spRegBlockCurrentFrameBase[i];
        KelTaggedAddRef(value);
        const KelTaggedValue old = slot;
        slot = value;
        KelTaggedRelease(old);
    }
    static void SetRegisterValue(int i, KelValue* value) { SetRegisterTagged(i, KelTaggedValue::Of(value)); }
    // Opens a frame after the current frame's registers; returns the old
    // frame's base, for PopStaticData.
    static void* PushStaticData();
    // Releases the current frame's registers (they become undefined) and
    // returns to the frame that PushStaticData returned.
    static void PopStaticData(void* oldBase);

    // The scope chain of a running function, as the variable lookup uses it:
    // the running call's frame stack when it has one, else the creator's.
    KelValue* GetInScopeChain(const OvStringC* name) const;
    bool SetWhereExistsInScopeChain(const OvStringC* name, KelValue* value);
    void SetInLocalScope(const OvStringC* name, KelValue* value);
    bool ExistsInLocalScope(const OvStringC* name) const;

    // The root animation of the clip the function was defined in (kept
    // alive and its zombie count raised while held); its members are the
    // movie's own variables.
    KelCIH* mpParentAnim = nullptr;

    static int32_t snRegisterBlockSize;
    static KelTaggedValue* spRegBlockBase;
    static KelTaggedValue* spRegBlockCurrentFrameBase;
    // One above the highest register stored since the frame began.
    static int32_t snRegBlockCurrentFrameCount;
    // The registers from the current frame's base to the block's end, kept
    // with the frame base so that a register's test is one comparison.
    static int32_t snRegistersInFrame;

protected:
    // creator: the running function, whose call gets a frame stack for the
    // closure; withPrototype gives the function a fresh prototype.
    KelScriptFunctionBase(KelVirtualFunctionTable_Indices kind, KelScriptFunctionBase* creator, KelValue* clip,
                          bool withPrototype);
    // A copy of original bound to clip: same closure and prototype.
    KelScriptFunctionBase(const KelScriptFunctionBase& original, KelValue* clip);

private:
    void BindClip(KelValue* clip);
    KelFrameStack* Scope() const;
    // Registers are read and written by most instructions: the test is inline.
    [[gnu::always_inline]] static bool IsInBlock(int i)
    {
        return i >= 0 && i < snRegistersInFrame;
    }
    // Ends the execution; the undefined value.
    static KelValue* RegisterOutsideBlock();
};

// The locals of one call, chained to the frame stack of the enclosing call.
class KelFrameStack : public KelValueWithHash {
public:
    explicit KelFrameStack(KelFrameStack* parentScope, int hashSize = 4);

    KelNativeHash& Members() { return mNativeHash; }
    const KelNativeHash& Members() const { return mNativeHash; }
    void DestroyGCPointers() override;
    void RegisterReferences() const override;

    KelFrameStack* mpParentScope;
};
