// The tree machine that every simulated object is. TreeZad runs behaviour
// trees node by node on a stack of frames (TreeStack): a primitive node goes
// to the object's dispatcher (TryElement), a tree-call node pushes a frame,
// and the node's result picks the next node. Simulate runs one tick, until a
// primitive waits or the run stops; RunCheckTree runs a tree to completion on
// top of the current stack. A tree error is raised by storing its number in
// fError, setting g_bTreeAssert and calling the object's Error.
//
// Frames lie back to back in one buffer from the main heap that grows by
// doubling and never shrinks. A frame is a 20-byte header (the behaviour kept
// as its 32-bit handle) and its parameters then locals, 16-bit each, rounded
// up to 8 bytes. The stack saves through the save stream, each frame's
// behaviour through a BehaviorFinder; a bad stream fails and leaves the
// stack empty.
#pragma once

#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/qdata/OrvelBehaviorTree.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include "common/base/core/Array.h"

#include <cstdint>

class Behavior;
class BehaviorFinder;
class ReconBuffer;
class TreeZad;
class cXObject;
class cXPerson;
class cXMTObject;
class cXPortal;
class IBaseVokInstance;
class IVokInstance;
class EVok;

// Arguments handed to a called tree: count values, of which the callee takes
// as many as it has parameters; parameters beyond them are 0.
struct TreeArgs {
    const int16_t* values = nullptr;
    int32_t count = 0;
};

class StackElem {
public:
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr int16_t kSentinelTreeID = -1;
    static constexpr uint16_t kBreakBit = 0x8000;

    // 20 bytes plus the variable bytes rounded up to a multiple of 8.
    static constexpr uint32_t SizeFor(uint32_t numLocals, uint32_t numParams)
    {
        return kHeaderSize + (((numLocals + numParams + 3) * 2) & ~7u);
    }

    // Frames are working memory in host order, never stored bytes: the save
    // stream writes and reads each value itself.
    int16_t* GetParams() { return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(this) + kHeaderSize); }
    const int16_t* GetParams() const
    {
        return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(this) + kHeaderSize);
    }
    int16_t* GetLocals() { return GetParams() + fNumParams; }
    const int16_t* GetLocals() const { return GetParams() + fNumParams; }
    uint32_t GetSize() const { return SizeFor(fNumLocalVars, fNumParams); }
    StackElem* NextFrame() { return reinterpret_cast<StackElem*>(reinterpret_cast<uint8_t*>(this) + GetSize()); }

    // Copies the header of other (the tree id without its breakpoint bit) and
    // the parameters from args, 0 past them; the locals are cleared.
    void Setup(const StackElem& other, TreeArgs args);

    int16_t GetTreeID() const { return fTreeID == kSentinelTreeID ? kSentinelTreeID : int16_t(fTreeID & 0x7FFF); }
    void SetTreeID(int16_t id);
    bool GetBreak() const { return fTreeID != kSentinelTreeID && (uint16_t(fTreeID) & kBreakBit) != 0; }
    void SetBreak(bool b);
    bool IsSentinel() const { return fTreeID == kSentinelTreeID; }

    // The frame's behaviour; null for a sentinel and for a handle whose
    // behaviour is gone.
    Behavior* GetBehavior() const;
    void SetBehavior(const Behavior* behavior);

    int16_t fTreeID = 0;
    int16_t fNodeNum = 0;
    int16_t fObjectID = 0;
    uint8_t fNumLocalVars = 0;
    uint8_t fNumParams = 0;
    int32_t fPrimState = 0;
    uint8_t mIgnoreDataBreakPoint = 0;
    uint8_t fPad[3] = {};
    uint32_t fBehavior = 0;
};
static_assert(sizeof(StackElem) == StackElem::kHeaderSize, "the frame header keeps its 20 bytes");

class TreeStack {
public:
    explicit TreeStack(TreeZad& owner) : fTreeZad(owner) {}
    ~TreeStack();
    TreeStack(const TreeStack&) = delete;
    TreeStack& operator=(const TreeStack&) = delete;

    void Initialize(int32_t n);
    // Places a frame with newFrame's header and args; false (nothing pushed)
    // when the buffer cannot grow.
    bool Push(const StackElem& newFrame, TreeArgs args);
    // Removes the top frame; with none, raises 1001 on the owner.
    void Pop();
    void Reset() { fFrames.SetSize(0, fFrames.GetAllocSize()); }
    StackElem* GetNthFrame(int32_t n) const { return n < 0 || n >= fFrames.GetSize() ? nullptr : fFrames[n]; }
    int32_t GetStackSize() const { return fFrames.GetSize(); }
    StackElem* GetTop() const { return fFrames.GetSize() ? fFrames[fFrames.GetSize() - 1] : nullptr; }
    uint8_t* GetNewFrame() const;
    uint32_t GetMemUsed() const;
    uint32_t GetMemReserved() const { return uint32_t(fFinish - fStart); }
    // Room for a frame of the size after the used bytes, the buffer doubled
    // until it fits; null when the heap refuses.
    uint8_t* MakeNewFrame(uint32_t newFrameSize);
    // Rebuilds count frame pointers by walking the frames from the start.
    void AssignFrames(int32_t count);
    // Streams the frames; a read that fails leaves the stack empty.
    void ReconStream(ReconBuffer* r, int32_t version, BehaviorFinder* bLoader);

private:
    void ReleaseBuffer();
    bool ReadStream(ReconBuffer* r, int32_t version, BehaviorFinder* bLoader);

    uint8_t* fStart = nullptr;
    uint8_t* fFinish = nullptr;
    TArray<StackElem*> fFrames;
    TreeZad& fTreeZad;
};

class TreeZad {
public:
    static int16_t sMaxIterations;
    static bool sInMainZad;
    static bool sBreakOnCallTreeStringFailure;
    static bool sTestingTooLongInPrim;
    static float sTooLongInPrimTime;
    static float sTooLongInTickTime;
    static bool sTraceOnlyOnPrimBreak;

    TreeZad();
    virtual ~TreeZad() = default;
    TreeZad(const TreeZad&) = delete;
    TreeZad& operator=(const TreeZad&) = delete;

    virtual cXPortal* GetPortal() { return m_pPortal; }
    virtual cXPerson* GetPerson() { return m_pPerson; }
    virtual cXMTObject* GetMTObject() { return m_pMTObject; }
    virtual cXObject* GetObject() { return m_pObject; }
    // The object's dispatcher: runs the primitive opcode on elem with the
    // node's operands.
    virtual TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) = 0;
    // The object's error entry: marks the object as failed.
    virtual void Error(int16_t code) = 0;
    virtual void StackJustPopped() {}
    virtual NodeAction HandleBreakpoint(StackElem* frame, int16_t node);
    virtual bool RunCheckTree(Behavior* beh, int16_t stackObjectID, int16_t treeID, TreeArgs locals);
    // autoStackArea holds count values (the object's eight temps), the
    // arguments of a call that brings none of its own.
    virtual void Initialize(int32_t n, int16_t* autoStackArea, int32_t count = 8);
    virtual bool Simulate(int32_t);
    virtual StackElem* GetHighLevelAction();
    virtual StackElem* GetCurElem() { return fStack.GetTop(); }
    virtual StackElem* GetMainZadElem();
    virtual StackElem* GetNthElem(int32_t n) { return fStack.GetNthFrame(n); }
    virtual int32_t GetStackSize() { return fStack.GetStackSize(); }
    virtual int16_t GetCurrentPrimitive();
    virtual int32_t GetIterations() { return fIterations; }
    virtual bool GetLastTransition() { return fLastTrans == kBehaviorReturnTrue; }
    virtual uint8_t GetLastResult() { return fLastResult; }
    // The drawable behind the attached interface; null when none is attached.
    virtual IVokInstance* GetIVokInstance();
    virtual bool HasMainTreeZad() { return !fNoMainTreeZad; }
    virtual void SetNoMainTreeZad(bool b) { fNoMainTreeZad = b; }

    // The owning object's own error state, which check trees consult: whether
    // it holds an error code, clearing it, and handling it now (which resets
    // the stack with the main tree). The object overrides them; a bare
    // machine has none.
    virtual bool ObjectHasError() { return false; }
    virtual void ClearObjectError() {}
    virtual void HandleError() {}

    void Reset(Behavior* startBehavior, int16_t startTreeID);
    bool Gosub(Behavior* pTransfer, TreeArgs inStack, int16_t treeID);
    bool RunOneTickTree(Behavior* beh, int16_t stackObjectID, int16_t treeID, TreeArgs locals)
    {
        return RunCheckTree(beh, stackObjectID, treeID, locals);
    }
    NodeAction DoNodeAction(StackElem* elem);

    // Stores code in fError, sets g_bTreeAssert and calls Error; kError for
    // the raiser to answer.
    TreeReturnCode RaiseError(int16_t code);

    int16_t GetError() const { return fError; }
    void SetError(int16_t code) { fError = code; }
    void ClearError() { fError = 0; }
    static bool IsExecutingInMainZad() { return sInMainZad; }
    static bool BreakOnCallTreeStringFailure() { return sBreakOnCallTreeStringFailure; }

    void setObject(cXObject* p) { m_pObject = p; }
    void setPerson(cXPerson* p) { m_pPerson = p; }
    void setMTObject(cXMTObject* p) { m_pMTObject = p; }
    void setPortal(cXPortal* p) { m_pPortal = p; }
    void SetIVokInstance(IBaseVokInstance* p) { m_pUlmInstance = p; }
    void SetEVokPerson(EVok* p) { m_pUlmPerson = p; }
    IBaseVokInstance* GetBaseIVokInstance() const { return m_pUlmInstance; }
    EVok* GetEVokPerson() const { return m_pUlmPerson; }
    EVok* GetEZadPerson() const { return GetEVokPerson(); }

    TreeStack& GetStack() { return fStack; }
    const int16_t* GetAutoStackArea() const { return fAutoStackArea; }
    // Time the primitives of the current run account for; 0 at its start.
    float fTickDuration = 0.0f;

protected:
    cXObject* m_pObject = nullptr;
    cXPerson* m_pPerson = nullptr;
    cXMTObject* m_pMTObject = nullptr;
    cXPortal* m_pPortal = nullptr;
    IBaseVokInstance* m_pUlmInstance = nullptr;
    EVok* m_pUlmPerson = nullptr;
    int32_t fIterations = 0;
    TreeStack fStack;
    int32_t fLastTrans = kBehaviorErrorTarget;
    uint8_t fLastResult = 0;
    int16_t* fAutoStackArea = nullptr;
    int32_t fAutoStackCount = 0;
    int16_t fError = 0;
    uint8_t fNoMainTreeZad = 0;

private:
    NodeAction Stop(int16_t code);
    NodeAction ResolveTarget(StackElem* elem);
    NodeAction RunPrimitive(StackElem* elem, const BehaviorNode& node);
    NodeAction CallTree(StackElem* elem, const BehaviorNode& node);
    bool PushSentinel();
};
