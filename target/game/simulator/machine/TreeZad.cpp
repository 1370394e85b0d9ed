/*
 * Runs behaviour trees on a stack of variable-sized frames packed into one growing buffer.
 * Simulate repeats DoNodeAction on the top frame; each step runs a primitive, calls a subtree
 * through Gosub, or returns from a finished tree through ResolveTarget, until the tick ends or an
 * error stops it. A push may move the buffer, so frame pointers must be fetched again after
 * anything that can push. RunCheckTree runs a nested tree above a sentinel frame, and ReconStream
 * saves and restores the stack in an old and a newer layout.
 */
#include "target/game/simulator/machine/TreeZad.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/BehaviorFinder.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"

#include <cstring>
#include <new>

bool g_bTreeAssert = false;

// Limit on node steps within one run. The counter is raised before the comparison, so 24999 nodes
// run and the 25000th raises the error. It ends trees that loop without ever yielding.
int16_t TreeZad::sMaxIterations = 25000;
// False only while RunCheckTree is running a nested tree. It is static, so all machines share it,
// and each exit must put the old value back.
bool TreeZad::sInMainZad = true;
bool TreeZad::sBreakOnCallTreeStringFailure = true;
bool TreeZad::sTestingTooLongInPrim = false;
float TreeZad::sTooLongInPrimTime = 20.0f;
float TreeZad::sTooLongInTickTime = 50.0f;
bool TreeZad::sTraceOnlyOnPrimBreak = true;

namespace {

// Up to 255 locals and 255 parameters, since the stream keeps each count in one byte. Push uses
// half of this plus one, 256 slots, for its argument copy.
constexpr int32_t kMaxFrameVars = 2 * 255;
constexpr uint32_t kFirstReserve = 512;
// Past this the doubled capacity would no longer fit the 32-bit sizes the
// stack saves.
constexpr uint64_t kMaxReserve = 0x40000000;
// Streams older than this hold no tree stack, so ReconStream leaves both the buffer and the stack
// alone.
constexpr int32_t kFirstStreamVersion = 11;
// From here on a stream records each frame's local and parameter counts. The object id joins only
// in later versions, so 25 itself is a special case.
constexpr int32_t kFrameSizedVersion = 25;
constexpr int32_t kOldFormatParams = 4;

// A tree looked up for one call and released with it.
struct LoadedTree {
    ObjectDataBehaviorTree* p = nullptr;
    LoadedTree() = default;
    // A copy would release the same tree twice.
    LoadedTree(const LoadedTree&) = delete;
    LoadedTree& operator=(const LoadedTree&) = delete;
    ~LoadedTree()
    {
        if (p) p->Release();
    }
};

}  // namespace

// ---------------------------------------------------------------- StackElem

void StackElem::Setup(const StackElem& other, TreeArgs args)
{
    // Takes only the header from other; its parameter and local values are not copied. The two
    // counts are set before the loops below, which run up to them.
    fTreeID = other.GetTreeID();
    fNodeNum = other.fNodeNum;
    fObjectID = other.fObjectID;
    fNumLocalVars = other.fNumLocalVars;
    fNumParams = other.fNumParams;
    fPrimState = other.fPrimState;
    mIgnoreDataBreakPoint = 0;
    fPad[0] = fPad[1] = fPad[2] = 0;
    fBehavior = other.fBehavior;
    int16_t* const params = GetParams();
    const int32_t given = args.values ? args.count : 0;
    // Missing arguments become zero and surplus ones are ignored: with four parameters and the
    // arguments 7 and 9 the result is 7, 9, 0, 0.
    for (int32_t i = 0; i < fNumParams; ++i) params[i] = i < given ? args.values[i] : int16_t(0);
    int16_t* const locals = GetLocals();
    for (int32_t i = 0; i < fNumLocalVars; ++i) locals[i] = 0;
}

// Replaces the low 15 bits and keeps the frame's break bit, so a breakpoint survives a change of
// tree.
void StackElem::SetTreeID(int16_t id)
{
    // Stored whole, since the masking below would drop the top bit of the value.
    if (id == kSentinelTreeID) {
        fTreeID = kSentinelTreeID;
        return;
    }
    fTreeID = int16_t((uint16_t(fTreeID) & kBreakBit) | (uint16_t(id) & 0x7FFF));
}

void StackElem::SetBreak(bool b)
{
    // A sentinel is recognised by its tree id, and changing one bit of it would hide it from
    // RunCheckTree.
    if (IsSentinel()) return;
    fTreeID = int16_t(b ? (uint16_t(fTreeID) | kBreakBit) : (uint16_t(fTreeID) & ~kBreakBit));
}

// The frame stores a handle and resolves it on each call, so the answer can differ between steps;
// DoNodeAction and ResolveTarget test it for null.
Behavior* StackElem::GetBehavior() const { return Behavior::FromHandle(fBehavior); }

void StackElem::SetBehavior(const Behavior* behavior) { fBehavior = behavior ? behavior->GetHandle() : 0; }

// ---------------------------------------------------------------- TreeStack

TreeStack::~TreeStack() { ReleaseBuffer(); }

// The frame list points into the buffer, so it is reset together with it.
void TreeStack::ReleaseBuffer()
{
    if (fStart) MainHeap()->Free(fStart);
    fStart = fFinish = nullptr;
    Reset();
}

// Reserves room in the list of frame pointers only; the frame buffer is allocated by the first
// push. It never shrinks the list.
void TreeStack::Initialize(int32_t n)
{
    if (n > fFrames.GetAllocSize()) fFrames.SetSize(fFrames.GetSize(), n);
}

// The first byte after the top frame, or the buffer's start when the stack is empty, which is null
// before the first allocation. It does not check that anything fits there.
uint8_t* TreeStack::GetNewFrame() const
{
    StackElem* const top = GetTop();
    return top ? reinterpret_cast<uint8_t*>(top->NextFrame()) : fStart;
}

uint32_t TreeStack::GetMemUsed() const
{
    const uint8_t* const next = GetNewFrame();
    return GetTop() ? uint32_t(next - fStart) : 0;
}

// Finds room for one more frame, growing the buffer if needed, but does not add the frame to the
// list. Null means failure, and the old buffer and frames are then still intact. After success,
// earlier frame pointers may be stale.
uint8_t* TreeStack::MakeNewFrame(uint32_t newFrameSize)
{
    const uint32_t used = GetMemUsed();
    const uint32_t reserved = GetMemReserved();
    if (reserved - used >= newFrameSize) return GetNewFrame();

    // A first frame of 300 bytes gives 600, because twice its size exceeds 512. Later growth
    // doubles: with 512 reserved, 500 used and 60 wanted, 1024 is enough for the 560 needed.
    uint64_t capacity = reserved ? uint64_t(reserved) * 2 : kFirstReserve;
    if (!reserved && capacity < uint64_t(newFrameSize) * 2) capacity = uint64_t(newFrameSize) * 2;
    while (capacity < uint64_t(used) + newFrameSize) capacity *= 2;
    capacity = (capacity + 7) & ~uint64_t(7);
    if (capacity > kMaxReserve) return nullptr;

    auto* const buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(size_t(capacity), 0));
    if (!buffer) return nullptr;
    std::memset(buffer, 0, size_t(capacity));
    if (fStart) {
        // The old contents are copied before the old block is freed, and only then are the frame
        // pointers rebuilt from the new start.
        std::memcpy(buffer, fStart, reserved);
        MainHeap()->Free(fStart);
    }
    fStart = buffer;
    fFinish = buffer + capacity;
    AssignFrames(fFrames.GetSize());
    return GetNewFrame();
}

// Frames lie back to back, so each address follows from the size of the one before. The frame
// headers must already be in the buffer.
void TreeStack::AssignFrames(int32_t count)
{
    auto* frame = reinterpret_cast<StackElem*>(fStart);
    for (int32_t i = 0; i < count && i < fFrames.GetSize(); ++i) {
        fFrames[i] = frame;
        frame = frame->NextFrame();
    }
}

// Returns false without adding a frame when memory runs out. newFrame must not lie in this stack's
// own buffer, because it is read after the buffer may have moved; the callers here pass a local.
bool TreeStack::Push(const StackElem& newFrame, TreeArgs args)
{
    // The arguments may lie in a frame of this stack, which a growing buffer
    // moves: take them before it can.
    int16_t held[kMaxFrameVars / 2 + 1];
    const int32_t taken = args.values ? (args.count < newFrame.fNumParams ? args.count : newFrame.fNumParams) : 0;
    for (int32_t i = 0; i < taken; ++i) held[i] = args.values[i];

    uint8_t* const place = MakeNewFrame(StackElem::SizeFor(newFrame.fNumLocalVars, newFrame.fNumParams));
    if (!place) return false;
    const int32_t before = fFrames.GetSize();
    auto* const frame = new (place) StackElem;
    frame->Setup(newFrame, TreeArgs{held, taken});
    fFrames.Add(frame);
    // The list's growth is the test for success, so a failed Add is reported and not overlooked.
    return fFrames.GetSize() == before + 1;
}

void TreeStack::Pop()
{
    const int32_t n = fFrames.GetSize();
    if (n == 0) {
        fTreeZad.RaiseError(kTreeErrUnderflow);
        return;
    }
    // Shrinks the list but keeps its capacity and the buffer. The popped bytes stay until the next
    // push overwrites them.
    fFrames.SetSize(n - 1, fFrames.GetAllocSize());
}

// Serves both directions: reading rebuilds the stack, writing leaves it unchanged. Failures are
// marked on the buffer, since there is no return value.
void TreeStack::ReconStream(ReconBuffer* r, int32_t version, BehaviorFinder* bLoader)
{
    if (!r || version < kFirstStreamVersion) return;
    if (!bLoader) {
        r->SetFailed();
        return;
    }
    if (r->IsReading()) {
        if (!ReadStream(r, version, bLoader) || r->Failed()) {
            // A partly read stack is thrown away whole, so no half-filled frames are left to run.
            ReleaseBuffer();
            r->SetFailed();
        }
        return;
    }

    const int32_t count = fFrames.GetSize();
    if (version < kFrameSizedVersion) {
        int16_t count16 = int16_t(count);
        r->Recon16(&count16, 1);
        for (int32_t i = 0; i < count; ++i) {
            StackElem* const f = fFrames[i];
            int16_t header[3] = {f->GetTreeID(), f->fNodeNum, f->fObjectID};
            r->Recon16(header, 3);
            int32_t state = f->fPrimState;
            r->Recon32(&state, 1);
            int16_t ignored = 0;
            r->Recon16(&ignored, 1);
            int16_t params[kOldFormatParams] = {};
            // The old layout has exactly four parameter slots: fewer are padded with zeros, more
            // are cut off, and locals are not saved at all.
            for (int32_t k = 0; k < kOldFormatParams && k < f->fNumParams; ++k) params[k] = f->GetParams()[k];
            r->Recon16(params, kOldFormatParams);
            Behavior* beh = f->GetBehavior();
            bLoader->ReconBehavior(&beh, r, version);
        }
        return;
    }

    // The buffer size goes first so that the reader can allocate once and place all frames without
    // moving them.
    int32_t words[2] = {count, int32_t(GetMemReserved())};
    r->Recon32(words, 2);
    for (int32_t i = 0; i < count; ++i) {
        StackElem* const f = fFrames[i];
        if (version > kFrameSizedVersion) r->Recon16(&f->fObjectID, 1);
        int16_t ids[2] = {f->GetTreeID(), f->fNodeNum};
        r->Recon16(ids, 2);
        // Counts come before the values they measure. A count of 200 is written as -56 and becomes
        // 200 again through the unsigned cast on reading.
        int8_t counts[2] = {int8_t(f->fNumLocalVars), int8_t(f->fNumParams)};
        r->Recon8(counts, 2);
        r->Recon16(f->GetParams(), f->fNumParams);
        r->Recon16(f->GetLocals(), f->fNumLocalVars);
        r->Recon32(&f->fPrimState, 1);
        Behavior* beh = f->GetBehavior();
        bLoader->ReconBehavior(&beh, r, version);
    }
}

// False may leave a partial stack behind; ReconStream does the cleaning up.
bool TreeStack::ReadStream(ReconBuffer* r, int32_t version, BehaviorFinder* bLoader)
{
    if (version < kFrameSizedVersion) {
        int16_t count = 0;
        r->Recon16(&count, 1);
        if (count < 0 || r->Failed()) return false;
        Reset();
        for (int32_t i = 0; i < count; ++i) {
            int16_t header[3] = {};
            r->Recon16(header, 3);
            int32_t state = 0;
            r->Recon32(&state, 1);
            int16_t ignored = 0;
            r->Recon16(&ignored, 1);
            int16_t params[kOldFormatParams] = {};
            r->Recon16(params, kOldFormatParams);
            Behavior* beh = nullptr;
            bLoader->ReconBehavior(&beh, r, version);
            if (r->Failed()) return false;
            StackElem frame;
            frame.fTreeID = header[0];
            frame.fNodeNum = header[1];
            frame.fObjectID = header[2];
            frame.fPrimState = state;
            frame.fNumParams = kOldFormatParams;
            frame.SetBehavior(beh);
            if (!Push(frame, TreeArgs{params, kOldFormatParams})) return false;
        }
        return true;
    }

    int32_t words[2] = {};
    r->Recon32(words, 2);
    const int32_t count = words[0];
    const int32_t reserved = words[1];
    // The failure test comes before the allocation, so sizes from a broken read are never used.
    if (count < 0 || reserved < 0 || r->Failed()) return false;
    ReleaseBuffer();
    if (reserved > 0) {
        fStart = static_cast<uint8_t*>(MainHeap()->MallocWrapper(size_t(reserved), 0));
        if (!fStart) return false;
        std::memset(fStart, 0, size_t(reserved));
        fFinish = fStart + reserved;
    }
    for (int32_t i = 0; i < count; ++i) {
        int16_t objectID = 0;
        if (version > kFrameSizedVersion) r->Recon16(&objectID, 1);
        int16_t ids[2] = {};
        r->Recon16(ids, 2);
        int8_t counts[2] = {};
        r->Recon8(counts, 2);
        if (r->Failed()) return false;
        const uint32_t size = StackElem::SizeFor(uint8_t(counts[0]), uint8_t(counts[1]));
        uint8_t* const place = GetNewFrame();
        // Rejects a stream whose frames need more room than the size it declared, before anything
        // is written there.
        if (!place || uint64_t(fFinish - place) < size) return false;
        auto* const f = new (place) StackElem;
        f->fObjectID = objectID;
        f->SetTreeID(ids[0]);
        f->fNodeNum = ids[1];
        f->fNumLocalVars = uint8_t(counts[0]);
        f->fNumParams = uint8_t(counts[1]);
        r->Recon16(f->GetParams(), f->fNumParams);
        r->Recon16(f->GetLocals(), f->fNumLocalVars);
        r->Recon32(&f->fPrimState, 1);
        Behavior* beh = nullptr;
        bLoader->ReconBehavior(&beh, r, version);
        f->SetBehavior(beh);
        if (r->Failed()) return false;
        const int32_t before = fFrames.GetSize();
        // Added once its counts are set: the next turn finds its place from the size of this top
        // frame.
        fFrames.Add(f);
        if (fFrames.GetSize() != before + 1) return false;
    }
    return true;
}

// ---------------------------------------------------------------- TreeZad

TreeZad::TreeZad() : fStack(*this) {}

// The argument area is borrowed, not copied, and is read at each call that gives no arguments. A
// null area or a count of zero or less means none.
void TreeZad::Initialize(int32_t n, int16_t* autoStackArea, int32_t count)
{
    fStack.Initialize(n);
    fAutoStackArea = autoStackArea;
    fAutoStackCount = autoStackArea && count > 0 ? count : 0;
}

// The state is set before Error is called, so that call can already read the code. Returning
// kError lets callers raise and return in one statement.
TreeReturnCode TreeZad::RaiseError(int16_t code)
{
    g_bTreeAssert = true;
    fError = code;
    Error(code);
    return kError;
}

NodeAction TreeZad::Stop(int16_t code)
{
    RaiseError(code);
    return kNA_StopVok;
}

// Tree id 0 only empties the stack and leaves fError as it was. Otherwise the new tree starts with
// four zero arguments, which also keeps Gosub from using the automatic argument area, and the
// error is cleared last.
void TreeZad::Reset(Behavior* startBehavior, int16_t startTreeID)
{
    fStack.Reset();
    if (startTreeID == 0) return;
    const int16_t zeros[4] = {};
    Gosub(startBehavior, TreeArgs{zeros, 4}, startTreeID);
    fError = 0;
}

// Pushes a frame for a tree; a null behaviour means the caller's own. Every check comes before the
// push, so false leaves the caller's frame on top. It raises no error itself: the caller chooses
// the code.
bool TreeZad::Gosub(Behavior* pTransfer, TreeArgs inStack, int16_t treeID)
{
    const StackElem* const caller = fStack.GetTop();
    if (!pTransfer && caller) pTransfer = caller->GetBehavior();
    if (!pTransfer) return false;

    LoadedTree tree;
    if (!pTransfer->GetTree(treeID, &tree.p, false)) return false;

    StackElem frame;
    frame.SetBehavior(pTransfer);
    frame.fPrimState = 0;
    frame.fTreeID = int16_t(treeID & 0x7FFF);
    frame.fObjectID = caller ? caller->fObjectID : int16_t(0);
    if (!inStack.values) inStack = TreeArgs{fAutoStackArea, fAutoStackCount};

    const int32_t numNodes = tree.p->GetNumNodes();
    int32_t entry = 0;
    if (tree.p->GetType() == OrvelBehaviorTree::kTypeCallerEntry) {
        entry = inStack.values && inStack.count > 0 ? inStack.values[0] : 0;
        // The first argument picks the entry node, and one that is too large is cut to the last: 9
        // in a tree of five nodes gives 4. Negative values and empty trees fail the check below.
        // The argument is still passed on as the first parameter.
        if (entry >= numNodes) entry = numNodes - 1;
    }
    if (entry < 0 || entry >= numNodes) return false;
    frame.fNodeNum = int16_t(entry);
    frame.fNumLocalVars = tree.p->GetNumLocals();
    frame.fNumParams = tree.p->GetNumParams();
    return fStack.Push(frame, inStack);
}

// Performs one step for the given frame, which should be the top one. Continue means another step
// in this tick.
NodeAction TreeZad::DoNodeAction(StackElem* elem)
{
    if (!elem) {
        if (HasMainTreeZad()) return Stop(kTreeErrNotFound);
        return kNA_TickFinished;
    }
    Behavior* const behavior = elem->GetBehavior();
    // A frame whose behaviour cannot be found is dropped, provided another lies beneath. No result
    // is applied, so the caller's node is not advanced here as it is in ResolveTarget.
    if (!behavior) {
        if (fStack.GetStackSize() < 2) return Stop(kTreeErrUnderflow);
        fStack.Pop();
        StackJustPopped();
        return kNA_Continue;
    }
    // Transitions are stored as node numbers even when they mean a return, so such values are
    // sorted out here, one step later. These steps do not count as iterations.
    if (elem->fNodeNum < 0 || elem->fNodeNum > kBehaviorLastNode) return ResolveTarget(elem);

    BehaviorNode node;
    if (!behavior->GetNodeRef(elem->GetTreeID(), elem->fNodeNum, &node)) return Stop(kTreeErrNotFound);
    if (++fIterations >= sMaxIterations) return Stop(kTreeErrTooManyIterations);
    if (node.IsPrimitive()) return RunPrimitive(elem, node);
    return CallTree(elem, node);
}

NodeAction TreeZad::RunPrimitive(StackElem* elem, const BehaviorNode& node)
{
    const uint8_t trueTrans = node.GetTrueTrans();
    const uint8_t falseTrans = node.GetFalseTrans();
    // A primitive that pushes a frame may move the buffer: the frame is found
    // again by its place in the stack.
    const int32_t index = fStack.GetStackSize() - 1;
    const TreeReturnCode result = TryElement(elem, node.GetPrimCode(), XPrimParam(node.GetOperandBytes()));
    switch (result) {
    case kTrueComplete:
    case kFalseComplete: {
        const uint8_t target = result == kTrueComplete ? trueTrans : falseTrans;
        if (target == kBehaviorErrorTarget) return Stop(kTreeErrBadTarget);
        StackElem* const frame = fStack.GetNthFrame(index);
        if (!frame) return Stop(kTreeErrUnderflow);
        frame->fNodeNum = target;
        // Cleared so that the next node starts fresh and ResolveTarget does not take this frame
        // for a waiting primitive.
        frame->fPrimState = 0;
        fLastTrans = target;
        fLastResult = result == kTrueComplete ? 1 : 0;
        return kNA_Continue;
    }
    // Node and state stay as they are, so the same primitive is called again next tick.
    case kEngaged: return kNA_TickFinished;
    // The primitive pushed a frame, and that one runs next within this tick.
    case kStackLoaded: return kNA_Continue;
    // Covers kError and any other code. Nothing is raised here, so the error recorded by the
    // handler stands.
    default: return kNA_StopVok;
    }
}

NodeAction TreeZad::CallTree(StackElem* elem, const BehaviorNode& node)
{
    int16_t args[BehaviorNodeLayout::kParamCount];
    for (uint32_t i = 0; i < BehaviorNodeLayout::kParamCount; ++i) args[i] = node.GetParam(i);
    // Empty arguments make Gosub use the automatic area set in Initialize.
    const TreeArgs given = node.IsDefaultParam() ? TreeArgs{} : TreeArgs{args, int32_t(BehaviorNodeLayout::kParamCount)};
    const int16_t treeID = node.GetTreeID();
    Behavior* const behavior = elem->GetBehavior();
    // The caller's node still points at this call; ResolveTarget needs it there to pick the
    // transition on return.
    if (Gosub(nullptr, given, treeID)) return kNA_Continue;
    LoadedTree tree;
    // Looks the tree up again to choose the error: present but not entered, or absent. A push that
    // failed for lack of memory also reports a bad entry node.
    const bool exists = behavior && behavior->GetTree(treeID, &tree.p, true);
    return Stop(exists ? kTreeErrBadEntryNode : kTreeErrNotFound);
}

// Ends the top tree and hands its true or false result to the frame below. The target is copied
// first, because the frame holding it is popped. The bottom frame has nobody to return to, so it
// raises underflow and stays.
NodeAction TreeZad::ResolveTarget(StackElem* elem)
{
    const int16_t target = elem->fNodeNum;
    if (target != kBehaviorReturnTrue && target != kBehaviorReturnFalse) return Stop(kTreeErrBadTarget);
    if (fStack.GetStackSize() < 2) return Stop(kTreeErrUnderflow);
    fStack.Pop();
    StackJustPopped();
    StackElem* const caller = fStack.GetTop();
    const bool returnedTrue = target == kBehaviorReturnTrue;
    fLastResult = returnedTrue ? 1 : 0;
    if (!caller) return Stop(kTreeErrUnderflow);
    // A nonzero state means a primitive of the caller is still under way; its node stays put and
    // it runs again. A sentinel has state 1 for the same effect, having no node to advance.
    if (caller->fPrimState != 0) return kNA_Continue;

    Behavior* const behavior = caller->GetBehavior();
    BehaviorNode node;
    if (!behavior || !behavior->GetNodeRef(caller->GetTreeID(), caller->fNodeNum, &node)) {
        return Stop(kTreeErrNotFound);
    }
    const uint8_t next = returnedTrue ? node.GetTrueTrans() : node.GetFalseTrans();
    if (next == kBehaviorErrorTarget) return Stop(kTreeErrBadTarget);
    caller->fNodeNum = next;
    fLastTrans = next;
    return kNA_Continue;
}

IVokInstance* TreeZad::GetIVokInstance() { return m_pUlmInstance ? m_pUlmInstance->GetVokInstance() : nullptr; }

// Runs one tick: true when the tree yields, false when it stops. The top frame is fetched on every
// turn because steps push and pop.
bool TreeZad::Simulate(int32_t)
{
    fIterations = 0;
    fTickDuration = 0.0f;
    for (;;) {
        const NodeAction action = DoNodeAction(GetCurElem());
        if (action == kNA_TickFinished) return true;
        if (action == kNA_StopVok) return false;
    }
}

bool TreeZad::PushSentinel()
{
    StackElem sentinel;
    sentinel.fTreeID = StackElem::kSentinelTreeID;
    sentinel.fPrimState = 1;
    return fStack.Push(sentinel, TreeArgs{});
}

// Runs a tree to its end inside the current tick and returns its answer. It must not wait:
// yielding counts as an error and gives false. Tick counters are saved and restored, so the nested
// run has its own iteration budget.
bool TreeZad::RunCheckTree(Behavior* beh, int16_t stackObjectID, int16_t treeID, TreeArgs locals)
{
    if (fError != 0) return false;
    if (!PushSentinel()) return false;
    if (!Gosub(beh, locals, treeID)) {
        // The tree did not start, so the sentinel is removed and the stack is as before.
        fStack.Pop();
        StackJustPopped();
        return false;
    }
    // Gosub copied the object id from the sentinel below, so the wanted one is set afterwards.
    fStack.GetTop()->fObjectID = stackObjectID;
    const bool savedInMain = sInMainZad;
    const int32_t savedIterations = fIterations;
    const float savedDuration = fTickDuration;
    sInMainZad = false;
    if (ObjectHasError()) ClearObjectError();
    fIterations = 0;
    fTickDuration = 0.0f;

    for (;;) {
        StackElem* const top = GetCurElem();
        // The sentinel on top means the tree has returned. This test must precede DoNodeAction,
        // which would handle the sentinel as an ordinary frame.
        if (top && top->IsSentinel()) {
            fStack.Pop();
            StackJustPopped();
            sInMainZad = savedInMain;
            fIterations = savedIterations;
            fTickDuration = savedDuration;
            return GetLastTransition();
        }
        const NodeAction action = DoNodeAction(top);
        if (action != kNA_TickFinished && action != kNA_StopVok) continue;
        if (!ObjectHasError()) RaiseError(kTreeErrCheckTreeYielded);
        else HandleError();
        sInMainZad = savedInMain;
        fIterations = savedIterations;
        fTickDuration = savedDuration;
        return false;
    }
}

NodeAction TreeZad::HandleBreakpoint(StackElem* frame, int16_t)
{
    // Cleared before the step, so the frame goes on instead of breaking at the same place again.
    if (frame) frame->SetBreak(false);
    return DoNodeAction(frame);
}

// The frame the main run stands on, even during a check tree: the one just below the lowest
// sentinel. Frames A, B, sentinel, C give B; a sentinel at the bottom gives null.
StackElem* TreeZad::GetMainZadElem()
{
    const int32_t n = fStack.GetStackSize();
    for (int32_t i = 0; i < n; ++i) {
        if (fStack.GetNthFrame(i)->IsSentinel()) return i == 0 ? nullptr : fStack.GetNthFrame(i - 1);
    }
    return fStack.GetTop();
}

// Walks down from the top while the behaviour stays the same and returns the lowest frame of that
// run. Behaviours 5, 8, 8 give the second frame; 5, 5 give the first.
StackElem* TreeZad::GetHighLevelAction()
{
    const int32_t n = fStack.GetStackSize();
    if (n == 0) return nullptr;
    const uint32_t behavior = fStack.GetNthFrame(n - 1)->fBehavior;
    for (int32_t i = n - 2; i >= 0; --i) {
        if (fStack.GetNthFrame(i)->fBehavior != behavior) return fStack.GetNthFrame(i + 1);
    }
    return fStack.GetNthFrame(0);
}

// Gives -1 when the stack is empty or the node cannot be looked up. It does not test whether the
// node is a primitive or a tree call.
int16_t TreeZad::GetCurrentPrimitive()
{
    const StackElem* const top = fStack.GetTop();
    Behavior* const behavior = top ? top->GetBehavior() : nullptr;
    BehaviorNode node;
    if (!behavior || !behavior->GetNodeRef(top->GetTreeID(), top->fNodeNum, &node)) return -1;
    return node.GetPrimCode();
}
