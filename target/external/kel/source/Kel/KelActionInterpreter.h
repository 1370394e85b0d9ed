// The action interpreter: the one object (gKelActionInterpreter) that
// prepares a movie's action streams once and runs them. It owns the operand
// stack that every handler and native function works on, the this-, with-
// and tell-target stacks, the current dictionary, the pending thrown value,
// and the dispatch table of one handler per opcode. Registers live in the
// shared register block (KelScriptFunctionBase). A stream runs in place in
// its movie image, which stays as read: handlers resolve its offsets.
//
// Capacities hold: a push past a stack's capacity, or a register outside
// the block, ends the current execution as an uncaught throw does (nothing
// is written, no try statement catches it, CleanupAfterExecution clears it).
// Opcodes whose handlers belong to later layers, like codes outside the
// set, have empty entries and end their stream as End does.
#pragma once

#include "common/base/core/LoadedBlock.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/source/Kel/KelActions.h"
#include "target/external/kel/source/Kel/KelValue/KelBasePtrStack.h"
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"

#include <array>
#include <cstdint>

class KelCharacterInst;
class KelConstFile;
class KelItemTable;
class KelScriptFunctionBase;
class KelValue;

// The current dictionary: the item slots that the DefineDictionary which set
// it points to, in its image, and that image's item table.
struct KelConstantPoolRef {
    int32_t nItems = 0;
    const uint8_t* apItems = nullptr;
    const KelItemTable* pItemTable = nullptr;

    // Entry index, or null for an index outside the dictionary.
    KelValue* At(int32_t index) const;
};

// What the bracket of an outside entry is handed; it carries nothing.
struct KelActionSetup {};

// One running stream.
struct LocalContextT {
    const unsigned char* pInstruction;
    // The clip in whose context the stream runs.
    KelValue* pCurrentContext;
    // The with-object or tell-target, holding one reference, or null.
    KelValue* pCurWith;
    // Where pCurWith ends, or null when it stays until changed.
    const unsigned char* pRemoveWithAt;
    KelValue* pSuper;
    bool bEncounteredReturn;
    KelCharacterInst* pParentCharacter;
    // The image the stream lies in, found once when the stream starts.
    ELoadedBlock image;
    const KelItemTable* pItems;
};

class KelActionInterpreter {
public:
    using Handler = void (*)(KelActionInterpreter*, LocalContextT*);

    // Sizes the stacks and the register block; runs after the value system starts.
    void initialize(const KelInitParmsT& parms);
    // Frees the stacks and the register block; values still held are not released.
    void shutdown();

    // Prepares the stream at `stream` of the movie image starting at pBase
    // (entered with KelRegisterMovieImage) with the movie's ".const" file:
    // each push and dictionary item becomes a value in the image's item
    // table under the counter at that item, which the item's slot then
    // holds. False, with nothing changed, when the stream fails the check.
    static bool resolveStream(unsigned char* stream, unsigned char* pBase, const KelConstFile* aConstantFile,
                              int* pnCurrentConstantIndex);
    // Gives the items back and writes the counter at each item into its
    // slot, and the markers into every function record's dictionary slot.
    // False, with nothing changed, when the stream fails the check.
    static bool unresolveStream(unsigned char* stream, unsigned char* pBase, int* pnCurrentConstantIndex);

    // Runs a stream: nMaxStreamBytes -1 runs an action block to its End byte
    // with pCurrentContext as "this"; a length runs a bounded range (a body
    // or a try block) that leaves one result. Returns the address after the
    // last byte read. A stream outside every movie image runs nothing.
    const unsigned char* runStream(const unsigned char* aActionStream, KelValue* pCurrentContext, int nMaxStreamBytes,
                                   KelCharacterInst* pParentCharacter);
    // The bracket every entry from outside puts around its runs: a fresh
    // register frame, and afterwards a pending throw dropped and the frame closed.
    void* PrepareForExecution(KelActionSetup* setup);
    void CleanupAfterExecution(void* saved, KelActionSetup* setup);

    void throwValue(KelValue* value);
    bool hasThrownValue() const { return mpThrownValue != nullptr; }
    KelValue* getThrownValue() const { return mpThrownValue; }
    void clearThrownValue();
    // Every loop stops while this holds: a value is thrown, or the execution ends.
    bool doUnwindStack() const { return hasThrownValue() || mbAbortExecution; }
    // Ends the current execution: a capacity would be exceeded.
    void abortExecution() { mbAbortExecution = true; }
    bool isAborting() const { return mbAbortExecution; }

    // The operand stack. Each entry holds one reference.
    void stackPush(KelValue* value);
    void stackPop();
    // The top n entries, when there are at least n.
    void stackPop(int n);
    void stackSafePop(int n);
    // Entry i from the top; undefined past the entries (an argument the caller did not pass).
    KelValue* stackAt(int i) const;
    void stackPopAndPush(int n, KelValue* value);
    // The caller takes over the top entry's reference; null when empty.
    KelValue* stackPopNoDec();
    // The stack takes over the caller's reference.
    void stackPushNoInc(KelValue* value);
    // A lookup item pushes its dictionary entry, a register item its register's content.
    void stackPushIndirect(KelValue* value);

    static void _FunctionKelActionEnd(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushDuplicate(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStackSwap(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPush(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDefineDictionary(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStoreRegister(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBranchAlways(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBranchIfTrue(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBranchIfFalse(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionReturn(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionThrow(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionTry(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPush0(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPush1(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushTrue(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushFalse(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushNULL(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushUndefined(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushString(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringDictByte(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringDictWord(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushFloat(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushByte(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushWord(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushDWord(KelActionInterpreter*, LocalContextT*);

    // One handler per opcode 0x00 to 0xB8; null where none is.
    static const std::array<Handler, LastKelAction> sGlobalTable;

    KelBasePtrStack<KelValue> stack;
    KelValuePtrStack<KelValue> withStack;
    KelValuePtrStack<KelValue> setTargetStack;
    KelValuePtrStack<KelValue> thisStack;
    KelScriptFunctionBase* mpCurrentFunction = nullptr;
    KelConstantPoolRef constantPool;
    // The input word of the action block being run.
    uint32_t input = 0;
    // Cleared at value start-up; no opcode uses them.
    KelValue* apRegisters[4] = {};
    int32_t nThisCount = 0;
    KelValue* mpThrownValue = nullptr;
    // The operand-stack size at entry to the innermost running stream.
    int32_t mnStackFrameBase = 0;
    bool bShutDown = false;
    // Set when a capacity would be exceeded; cleared by CleanupAfterExecution.
    bool mbAbortExecution = false;
    // Backward branches taken since start-up; every 4,096th lets other threads run.
    uint32_t mnBackwardBranches = 0;

private:
    static bool _parseStream(unsigned char* stream, unsigned char* pBase, const KelConstFile* aConstantFile,
                             int* pnCurrentConstantIndex);
    const unsigned char* runStreamIn(const ELoadedBlock& image, const KelItemTable* pItems,
                                     const unsigned char* aActionStream, KelValue* pCurrentContext, int nMaxStreamBytes,
                                     KelCharacterInst* pParentCharacter);
    void runTry(LocalContextT* ctx);
    void branch(LocalContextT* ctx, const unsigned char* operand, bool taken);
    void idleDrain() const;
};

extern KelActionInterpreter gKelActionInterpreter;
