// The action interpreter: the one object (gKelActionInterpreter) that
// prepares a movie's action streams once and runs them. It owns the operand
// stack that every handler and native function works on, the this-, with-
// and tell-target stacks, the current dictionary, the pending thrown value,
// and the dispatch table of one handler per opcode. Registers live in the
// shared register block (KelScriptFunctionBase). A stream runs in place in
// its movie image, which stays as read: handlers resolve its offsets.
//
// Capacities hold: a push past a stack's capacity, a register outside the
// block, or a run nested deeper than kRunsPerCall runs per call of the call
// depth (a call's body, a try, catch or finally block: each a few host stack
// frames) ends the current execution as an uncaught throw does (nothing is
// written, no try statement catches it, CleanupAfterExecution clears it).
// Opcodes whose handlers belong to later layers, like codes outside the
// set, have empty entries and end their stream as End does.
#pragma once

#include "common/base/core/LoadedBlock.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/source/Kel/KelActions.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelOperandStack.h"
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/StringCode.h"

#include <array>
#include <cstdint>

class KelCharacterInst;
class KelCIH;
class KelConstFile;
class KelDecodedCode;
class KelItemTable;
struct KelDecodedOp;
enum class KelDecodedKind : uint8_t;
class KelPushItem;
class KelScriptFunctionBase;

// The current dictionary: the item slots that the DefineDictionary which set
// it points to, in its image, and that image's item table.
struct KelConstantPoolRef {
    int32_t nItems = 0;
    const uint8_t* apItems = nullptr;
    const KelItemTable* pItemTable = nullptr;

    // Entry index, or null for an index outside the dictionary.
    KelValue* At(int32_t index) const;
    // Whether the item slots lie in image.
    bool LiesIn(const ELoadedBlock& image) const;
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
    // The image's decoded instructions, which the run holds while it lasts.
    KelDecodedCode* pCode;
    // The first byte the run may not take as an opcode: the image's end, or
    // a bounded range's end when that comes first.
    const unsigned char* pRunEnd;
    // Below this the run loop has nothing to do but dispatch: the earlier of
    // pRunEnd and pRemoveWithAt, or null once a Return was met. Whoever
    // changes one of those three calls noteStop.
    const unsigned char* pStopAt;

    void noteStop()
    {
        const bool withFirst = pRemoveWithAt != nullptr && pRemoveWithAt < pRunEnd;
        pStopAt = bEncounteredReturn ? nullptr : withFirst ? pRemoveWithAt : pRunEnd;
    }
};

class KelActionInterpreter {
public:
    using Handler = void (*)(KelActionInterpreter*, LocalContextT*);

    // Sizes the stacks and the register block; runs after the value system starts.
    void initialize(const KelInitParmsT& parms);
    // Frees the stacks, the register block and the scratch string; values
    // still held are not released.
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
    // A pending throw or an abort: one flag, which the run loop tests before
    // every instruction.
    bool doUnwindStack() const { return mbUnwind; }
    // Whether the run loop would take opcode next, with nothing of its own
    // to do first: a handler may then do that instruction's work itself and
    // step over its opcode byte, as the loop would have dispatched it.
    bool nextRunsAs(const LocalContextT* ctx, uint8_t opcode) const
    {
        // Below pStopAt no Return was met, the run goes on and no with-object
        // ends here. (Past a with-object's end that was jumped over the
        // loop itself still dispatches the instruction, as it would anyway.)
        return ctx->pInstruction < ctx->pStopAt && *ctx->pInstruction == opcode && !doUnwindStack();
    }
    // Drops the current dictionary when it lies in image, which is leaving
    // the registry: nothing may read a released movie's slots.
    void forgetImage(const ELoadedBlock& image);

    // Ends the current execution: a capacity would be exceeded.
    void abortExecution()
    {
        mbAbortExecution = true;
        mbUnwind = true;
    }
    bool isAborting() const { return mbAbortExecution; }

    // The operand stack. An entry holds a number, a boolean or the undefined
    // value in place, or one reference to a value.
    void stackPush(KelValue* value);
    void stackPushTagged(KelTaggedValue value);
    void stackPop();
    // The top n entries, when there are at least n.
    void stackPop(int n);
    void stackSafePop(int n);
    // Entry i from the top; undefined past the entries (an argument the
    // caller did not pass). An entry held in place gets its object here,
    // which the entry then refers to, so asking twice gives the same value.
    KelValue* stackAt(int i) const;
    // Entry i from the top as it is held: no object is made for it.
    KelTaggedValue taggedAt(int i) const
    {
        return i >= 0 && i < stack.size() ? stack.at(i) : KelTaggedValue::Undefined();
    }
    // Argument i of a call that passed nArgs; undefined past them, since what
    // lies below a call's arguments belongs to its caller.
    KelValue* argumentAt(int i, int nArgs) const { return i < nArgs ? stackAt(i) : gpUndefinedValue; }
    void stackPopAndPush(int n, KelValue* value);
    void stackPopAndPushTagged(int n, KelTaggedValue value);
    // The caller takes over the top entry's reference; null when empty.
    KelValue* stackPopNoDec();
    // The stack takes over the caller's reference.
    void stackPushNoInc(KelValue* value);
    // A lookup item pushes its dictionary entry, a register item its register's content.
    void stackPushIndirect(KelValue* value);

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

    // Arithmetic, logic and comparison (KelActionOperators.cpp).
    static void _FunctionKelActionAdd(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSubtract(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionMultiply(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDivide(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionModulo(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionAnd(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionOr(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionNot(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionEquals(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionLessThan(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitAnd(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitOr(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitXor(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitLShift(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitRShift(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionBitURShift(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionIncrement(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDecrement(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionAdd2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionLessThan2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGreater(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionEquals2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStrictEquals(KelActionInterpreter*, LocalContextT*);

    // Strings, conversions and types (KelActionStrings.cpp).
    static void _FunctionKelActionStringEquals(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStringLength(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSubString(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStringAdd(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionToInteger(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionToNumber(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionToString(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionTypeOf(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionAsciiToChar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionRandom(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGetTimer(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStringLessThan(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionMBLength(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCharToAscii(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionMBSubString(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionMBCharToAscii(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionMBAsciiToChar(KelActionInterpreter*, LocalContextT*);

    // Variables, members, target paths and properties (KelActionVariables.cpp).
    static void _FunctionKelActionGetVariable(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSetVariable(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDefineLocal(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDefineLocal2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDelete(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDelete2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGetMember(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSetMember(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGetProperty(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSetProperty(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSetTarget(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionSetTarget2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionWith(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionTargetPath(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionEnumerate(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionEnumerate2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushThis(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushGlobal(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushThisVariable(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushGlobalVariable(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushZeroSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringGetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringGetMember(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPushStringSetMember(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStringDictByteGetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStringDictByteGetMember(KelActionInterpreter*, LocalContextT*);

    // Calls, definitions and objects (KelActionCalls.cpp).
    static void _FunctionKelActionCallFunction(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallFuncAndPop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallFuncSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDictCallFuncPop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDictCallFuncSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDefineFunction(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDefineFunction2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallMethod(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallMethodPop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallMethodSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDictCallMethodPop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionDictCallMethodSetVar(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionNewObject(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionNewMethod(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionInitArray(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionInitObject(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionExtends(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionInstanceOf(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCastOp(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionImplementsOp(KelActionInterpreter*, LocalContextT*);

    // Frames, clips, dragging, loading and the host (KelActionClips.cpp).
    static void _FunctionKelActionNextFrame(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPrevFrame(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionPlay(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStop(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionNothing(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGotoFrame(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGotoLabel(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGotoFrame2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCallFrame(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionCloneSprite(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionRemoveSprite(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStartDragMovie(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionStopDragMovie(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGetUrl(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionGetUrl2(KelActionInterpreter*, LocalContextT*);
    static void _FunctionKelActionTrace(KelActionInterpreter*, LocalContextT*);

    // The object that "new name" makes, with one reference for the caller,
    // or null when name finds no constructor (the nParams arguments on the
    // stack are consumed either way). An instance of the constructor's
    // prototype, with its interfaces; bRunConstructor runs the constructor on it.
    KelValue* _createObject(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* szObject, int nParams,
                            bool bRunConstructor);
    // A copy of the clip that source names, placed in the display list of
    // its parent at nDepthInt under newName's text with the source's
    // character, transforms, clip actions and ratio; the undefined value
    // when source names no clip with a parent, or placement gave none.
    KelValue* _doCloneSprite(KelCIH* context, KelValue* pWith, KelValue* source, KelValue* newName, int nDepthInt,
                             KelValue* pInitObject);
    // Asks the host for a variable text (for url, or with none when url is
    // null) and assigns its pairs as strings in pContext.
    void loadVariables(KelValue* pContext, KelValue* pWith, const OvStringC* url);
    // Decodes the pair at text ("key=value", up to the next '&') into its
    // unescaped key and value, split at the pair's last '='. The position
    // after the pair's '&' (or the text's end), or null when the pair has
    // no '='.
    static const char* urlDecode(const char* text, OvStringC& sKey, OvStringC& sValue);
    // Whether text begins with "FSCommand:", in that case.
    static bool isFSCommand(const char* text);
    // Hands the command after the prefix and its argument to the host; 1.
    static int doFSCommand(const char* command, const char* argument);

    // Whether pObject is an instance of pInterface (its class or an interface it implements).
    static bool isObjectOfType(KelValue* pObject, KelValue* pInterface);

    // Calls pFuncDef with this pContext and the top nStackParams entries as
    // its arguments (argument 0 on top), which its one result replaces.
    // Something that is not a function gives undefined; a throw inside
    // leaves the stack at its size before the arguments.
    void callFunction(KelValue* pContext, KelValue* pFuncDef, int nStackParams);

    // Splits a path into the context it names (null when a step finds
    // nothing) and the final name; 1 when the path began with '/'. A path of
    // any length splits whole.
    static int getContext(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName, KelValue** ppContext,
                          OvStringC& sName);
    // Never null: the undefined value when nothing answers, after telling
    // the host through pfnUninitializedVarAccess (when it set that slot).
    KelValue* getVariable(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName, int bGlobal,
                          int bLookInFunctionScope, int bIsMember);
    // 1 when handled (stored or deliberately dropped); 0 when the path named
    // no usable context. A null value removes the member.
    int setVariable(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName, KelValue* pValue,
                    int bGlobal, int bLookInFunctionScope, int bIsMember);
    // The value with members that a target path names, or null.
    KelValue* getObject(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pPathName);
    // The object a target value names (an instance, a value with members,
    // or the path a string holds); *ppInst is null when it names none.
    void valueToObject(KelValue* pCurrentContext, KelValue* pWith, KelValue* pVal, KelValue** ppInst);
    // The dotted path of a clip ("_level0.a.b") and its slash path ("/a/b",
    // "/" for the root of level 0). An unnamed clip on the way is named
    // "instance" and its depth, and stored under that name in its parent.
    static void getName(KelCIH* clip, OvStringC& sBuf);
    static void getName2(KelCIH* clip, OvStringC& sBuf);
    // Property number n's name; null outside 0..kNumProperties - 1.
    static const OvStringC* propertyName(int32_t n);

    static constexpr int32_t kNumProperties = 22;
    static const StringCode gaszPropertyNames[kNumProperties];
    // The scratch text of PushStringGetVar, reused from call to call.
    static OvStringC gstrTempString;

    // One handler per byte value, so the run loop indexes it with any byte;
    // null where none is (every byte from 0xB9 up).
    using HandlerTable = std::array<Handler, 256>;
    static const HandlerTable sGlobalTable;

    // Mutable: reading an entry held in place may give it its object.
    mutable KelOperandStack stack;
    KelValuePtrStack<KelValue> withStack;
    KelValuePtrStack<KelValue> setTargetStack;
    KelValuePtrStack<KelValue> thisStack;
    KelScriptFunctionBase* mpCurrentFunction = nullptr;
    KelConstantPoolRef constantPool;
    // Images that left the registry since start-up: a dictionary saved
    // across a call is looked up again only when this moved.
    uint32_t mnImagesGone = 0;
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
    // hasThrownValue() || mbAbortExecution, kept by whoever changes either.
    bool mbUnwind = false;
    // Backward jumps taken since start-up; every 4,096th lets other threads run.
    uint32_t mnBackwardBranches = 0;
    // Backward jumps, try statements and script calls one outside entry may
    // take before it ends as a capacity overflow does; 0 is no limit. Movies
    // ran without one on the console; a host that runs untrusted scripts sets it.
    uint32_t mnStepLimit = 0;
    // Steps taken since the last CleanupAfterExecution.
    uint32_t mnSteps = 0;
    // Runs nested on the host stack now, and how many may be: a branch back
    // to its own Try nests one more run per turn, with no call to bound it.
    static constexpr int32_t kRunsPerCall = 4;
    int32_t mnRunDepth = 0;
    int32_t mnMaxRunDepth = kRunsPerCall * KelInitParmsT().iCallStackDepth;
    void countStep()
    {
        if (mnStepLimit != 0 && ++mnSteps > mnStepLimit) abortExecution();
    }

private:
    // The op of the instruction at `at`, decoded on first asking;
    // gKelNoInstruction outside the image.
    KelDecodedOp* decodedOpAt(LocalContextT* ctx, const unsigned char* at);
    KelDecodedOp* decodeOp(LocalContextT* ctx, uint32_t offset);
    // The op at op's pNextAt, and at a branch's target.
    KelDecodedOp* nextOp(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* targetOp(LocalContextT* ctx, KelDecodedOp* branch);

    // Running a decoded op whose opcode byte the instruction pointer has
    // just passed (KelActionDecodedRuns.h): the common instructions run
    // from their decoded operands, each as its handler would, and leave
    // every case they do not cover to the handler. Each returns the op that
    // runs next when it is known, else gKelNoInstruction.
    KelDecodedOp* runDecoded(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* runHandler(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* runPush(LocalContextT* ctx, KelDecodedOp* op);
    // The start every fused push form shares: the items before its last
    // `held` pushed. Returns the op to go on with; goOn is false when the
    // form is to return it at once.
    KelDecodedOp* pushListHead(LocalContextT* ctx, KelDecodedOp* op, int32_t held, bool& goOn);
    KelDecodedOp* runPushGetMember(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* runPushCallFunction(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* runStoreRegister(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* runBranchIf(LocalContextT* ctx, KelDecodedOp* op);
    template <int32_t (*IntOp)(int32_t, int32_t)>
    KelDecodedOp* runIntegerOperator(LocalContextT* ctx, KelDecodedOp* op);
    template <int32_t Step>
    KelDecodedOp* runIntegerStep(LocalContextT* ctx, KelDecodedOp* op);
    template <bool (*Compare)(int32_t, int32_t)>
    KelDecodedOp* runIntegerComparison(LocalContextT* ctx, KelDecodedOp* op);
    KelDecodedOp* takeComparison(LocalContextT* ctx, KelDecodedOp* comparison, bool result, int onStack);
    bool heldIntegerOf(KelPushItem item, int32_t& value) const;
    KelDecodedOp* pushOperands(LocalContextT* ctx, KelDecodedOp* op, KelDecodedKind operatorKind, int32_t& lower,
                               int32_t& top, bool& taken);
    template <int32_t (*IntOp)(int32_t, int32_t), KelDecodedKind Operator>
    KelDecodedOp* runPushOperator(LocalContextT* ctx, KelDecodedOp* op);
    template <bool (*Compare)(int32_t, int32_t), KelDecodedKind Operator>
    KelDecodedOp* runPushComparison(LocalContextT* ctx, KelDecodedOp* op);
    // A decoded branch's jump when taken, from where the instruction pointer
    // stands after it; the op that runs next.
    KelDecodedOp* jumpDecoded(LocalContextT* ctx, KelDecodedOp* branch, bool taken);
    // Pushes what a push item pushes onto a stack known to have room; false
    // when reading its register ended the execution.
    bool pushFitting(KelPushItem item);
    // What Pop does: the top entry above the running stream's goes, and an
    // emptied stack lets the deferred values go.
    void popStatement();
    static bool _parseStream(unsigned char* stream, unsigned char* pBase, const KelConstFile* aConstantFile,
                             int* pnCurrentConstantIndex);
    const unsigned char* runStreamIn(const ELoadedBlock& image, const KelItemTable* pItems,
                                     const unsigned char* aActionStream, KelValue* pCurrentContext, int nMaxStreamBytes,
                                     KelCharacterInst* pParentCharacter);
    void runTry(LocalContextT* ctx);
    // The dictionary saved before a call, as it may be current again after
    // it: empty when its image left the registry meanwhile.
    KelConstantPoolRef restorablePool(const KelConstantPoolRef& saved, uint32_t goneBefore) const;
    // Stores the thrown value under the catch's name (a text in the image).
    void catchByName(LocalContextT* ctx, uint32_t namePointer);
    void branch(LocalContextT* ctx, const unsigned char* operand, bool taken);

public:
    // A conditional branch's work once its condition is known and popped:
    // the jump when taken, then the drain an idle stack allows.
    void branchOn(LocalContextT* ctx, const unsigned char* operand, bool taken)
    {
        branch(ctx, operand, taken);
        idleDrain();
    }

private:
    // Every jump back in a stream (a taken branch, a With skipping its block
    // to an earlier end) may close a loop: it is a step and a preemption point.
    void backwardJump();
    void idleDrain() const;
    void _doEnumerate(LocalContextT* ctx);
    void defineFunction(LocalContextT* ctx, bool second);
    // Pushes the dictionary item that the instruction's byte operand names.
    void pushDictionaryOperand(LocalContextT* ctx);
    // The with-object of ctx becomes target (one reference, none for null)
    // until changed; the previous one is released.
    static void setWith(LocalContextT* ctx, KelValue* target, const unsigned char* removeAt);
};

extern KelActionInterpreter gKelActionInterpreter;

// The operand stack's everyday operations are inline: every handler runs them.
inline void KelActionInterpreter::stackPush(KelValue* value)
{
    if (!stack.append(KelTaggedValue::Of(value))) {
        abortExecution();
        return;
    }
    KelFastAddRef(value);
}

[[gnu::always_inline]] inline void KelActionInterpreter::stackPushTagged(KelTaggedValue value)
{
    if (value.isReference()) return stackPush(value.reference());
    if (!stack.append(value)) abortExecution();
}

[[gnu::always_inline]] inline void KelActionInterpreter::stackPop()
{
    if (stack.size() > 0) KelTaggedRelease(stack.removeTop());
}

inline void KelActionInterpreter::stackPop(int n)
{
    if (stack.size() < n) return;
    for (int i = 0; i < n; ++i) KelTaggedRelease(stack.removeTop());
}

inline KelValue* KelActionInterpreter::stackAt(int i) const
{
    if (i < 0 || i >= stack.size()) return gpUndefinedValue;
    return KelBoxInPlace(stack.slotAt(i));
}

[[gnu::always_inline]] inline void KelActionInterpreter::stackPopAndPushTagged(int n, KelTaggedValue value)
{
    if (n < 0 || stack.size() < n) return;
    if (n == 0) {
        stackPushTagged(value);
        return;
    }
    KelTaggedAddRef(value);
    for (int i = 0; i < n - 1; ++i) KelTaggedRelease(stack.removeTop());
    KelTaggedValue& lowest = stack.slotAt(0);
    const KelTaggedValue old = lowest;
    lowest = value;
    KelTaggedRelease(old);
}

inline void KelActionInterpreter::stackPopAndPush(int n, KelValue* value)
{
    stackPopAndPushTagged(n, KelTaggedValue::Of(value));
}
