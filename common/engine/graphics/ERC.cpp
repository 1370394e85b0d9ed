// The render context's recording machinery: lists and segments, commands
// and their kinds, the queued model matrices, calls of other lists,
// termination with compaction, and the immediate context's Send.
#include "common/engine/graphics/ERC.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/EGraphics.h"

#include <cstring>

// Without a graphics manager or a list, m_pEntry stays null and NewEntry refuses every request.
// The queued matrices are not reset, so after a Send they remain queued, in memory that Send
// carries over.
void ERC::Init(RCMode mode)
{
    m_mode = mode;
    SetVertexMorphingOnOrOff(true);
    m_pdl = _pGfx ? _pGfx->AllocDL(mode) : nullptr;
    m_nSegs = 0;
    m_pEntry = nullptr;
    m_pRefusedAt = nullptr;
    m_nEntriesLeftInSeg = 0;
    if (m_pdl) {
        m_pEntry = static_cast<EDLEntry*>(AllocFlushable(kDLSegmentBytes, kDLSegmentAlign));
        if (m_pEntry) {
            ++m_nSegs;
            m_nEntriesLeftInSeg = kDLSegmentEntries;
        }
        m_pdl->m_pStart = m_pEntry;
    }
    m_anyCommands = false;
    m_closed = false;
    m_nOpen = 0;
    m_lastCommand = kRCState;
    m_highestReferencedMatrixIndex = -1;
}

EDLEntry* ERC::NewEntry(int n)
{
    if (!m_pEntry || m_closed || n < 1 || n >= kDLSegmentEntries) return nullptr;
    // The comparison is strict because one entry per segment stays reserved for the jump or the
    // end. With 5 left, a request for 4 fits, but one for 5 opens a new segment.
    if (m_nEntriesLeftInSeg > n) {
        EDLEntry* const entry = m_pEntry;
        m_pEntry += n;
        m_nEntriesLeftInSeg -= n;
        return entry;
    }
    auto* const segment = static_cast<EDLEntry*>(AllocFlushable(kDLSegmentBytes, kDLSegmentAlign));
    if (!segment) {
        // The null m_pEntry turns away all later requests, while the reserved entry is remembered
        // for Terminate.
        m_pRefusedAt = m_pEntry;
        m_pEntry = nullptr;
        return nullptr;
    }
    ++m_nSegs;
    // The jump goes into the old segment's reserved entry, and the request is then served whole
    // from the new segment, so its entries are consecutive.
    Connect(m_pEntry, segment);
    m_pEntry = segment + n;
    m_nEntriesLeftInSeg = kDLSegmentEntries - n;
    return segment;
}

void ERC::Connect(EDLEntry* from, EDLEntry* to)
{
    from->Clear();
    from->SetCommand(kDLGoto);
    from->SetPtr(to);
}

void ERC::BeginCommand(int kind, int)
{
    const int32_t previous = m_lastCommand;
    // Changed before any nested call: GeometrySetup comes back through here, and if it still saw
    // kRCMatrix it would flush again and lower the open count twice.
    m_lastCommand = kind;
    if (previous == kRCMatrix && kind != kRCMatrix) FlushQueuedMatrices();
    if (kind == kRCGeometry && previous != kRCGeometry) GeometrySetup();
    // A run of matrix commands counts as one open command, closed by the flush. Three in a row
    // followed by a state command take the count to 1, back to 0, then to 1.
    if (!(previous == kRCMatrix && kind == kRCMatrix)) ++m_nOpen;
}

void ERC::EndCommand()
{
    // Set only when a command completes, so matrices that are merely queued do not give Send
    // anything to execute.
    m_anyCommands = true;
    --m_nOpen;
}

void ERC::GeometrySetup()
{
    StateEntry(kDLGeometrySetup);
    EndCommand();
}

EDLEntry* ERC::CommandEntries(uint8_t op, int n)
{
    EDLEntry* const entries = NewEntry(n);
    if (!entries) return nullptr;
    for (int i = 0; i < n; ++i) entries[i].Clear();
    entries->SetCommand(op);
    return entries;
}

EDLEntry* ERC::StateEntry(uint8_t op)
{
    BeginCommand(kRCState, 0);
    return CommandEntries(op);
}

void ERC::AddVerts(int n)
{
    if (m_pdl) m_pdl->m_nVerts += n;
}

void ERC::Terminate()
{
    if (m_closed) return;
    // Beginning a state command also flushes queued matrices, which puts them ahead of the end
    // entry.
    BeginCommand(kRCState, 0);
    EDLEntry* end = CommandEntries(kDLEnd);
    // A refused segment left its last entry free: the list ends there.
    if (!end && m_pRefusedAt) {
        end = m_pRefusedAt;
        end->Clear();
        end->SetCommand(kDLEnd);
        m_pRefusedAt = nullptr;
    }
    // Closed only after the end is written, since NewEntry refuses a closed context.
    m_closed = true;
    if (m_pdl) {
        m_pdl->m_terminated = true;
        // An index counts from zero, so a highest index of 3 means 4 matrices, and -1 means none.
        // DisplayList compares this with what its caller has queued.
        m_pdl->m_matricesUsed = m_highestReferencedMatrixIndex + 1;
    }
    EndCommand();
    // Only a list within a single segment is moved, as its entries then hold no jumps between
    // segments.
    if (m_mode != RC_RETAINED || !m_pdl || m_nSegs != 1 || !m_pEntry || m_nEntriesLeftInSeg < 1) return;

    // One segment, partly used: keep a block of exactly its entries instead.
    EDLEntry* const segment = m_pdl->m_pStart;
    // m_pEntry is one past the end entry, so the end is part of the copy.
    const int32_t bytes = int32_t(m_pEntry - segment) * EDLEntry::kSize;
    void* const block = ContainerHeapAlloc(m_pdl->m_allocGroup.GetAllocHeap(), size_t(bytes), kDLSegmentAlign);
    if (!block) return;
    // The list must own the block before it replaces the segment. If either step fails, the list
    // simply keeps its full segment.
    if (!AllocFlushableExternal(block, kDLSegmentAlign)) {
        ContainerHeapFree(m_pdl->m_allocGroup.GetAllocHeap(), block);
        return;
    }
    std::memcpy(block, static_cast<const void*>(segment), size_t(bytes));
    // Taken out of the group before it is freed, or the group would free it a second time.
    m_pdl->m_flushableAllocGroup.RemoveAllocExternal(segment);
    ContainerHeapFree(m_pdl->m_flushableAllocGroup.GetAllocHeap(), segment);
    m_pdl->m_pStart = static_cast<EDLEntry*>(block);
    m_pEntry = m_pdl->m_pStart + (m_pEntry - segment);
}

void ERC::Send()
{
    if (!m_anyCommands || m_closed || !m_pdl) return;
    Terminate();
    EAllocGroup kept;
    // Moved out before the list is executed and freed, and into the new list afterwards, so
    // pointers handed out by Alloc stay valid across the Send.
    kept.MoveContents(m_pdl->m_allocGroup);
    EDL* const sent = DetachDL();
    if (_pGfx) _pGfx->Execute(sent, true);
    Init(RC_IMMEDIATE);
    if (m_pdl) m_pdl->m_allocGroup.MoveContents(kept);
}

void* ERC::Alloc(int32_t size, int32_t align)
{
    return m_pdl ? m_pdl->m_allocGroup.Alloc(size, align) : nullptr;
}

void* ERC::AllocFlushable(int32_t size, int32_t align)
{
    return m_pdl ? m_pdl->m_flushableAllocGroup.Alloc(size, align) : nullptr;
}

bool ERC::AllocFlushableExternal(void* block, int32_t)
{
    return m_pdl && m_pdl->m_flushableAllocGroup.AddAllocExternal(block);
}

void* ERC::AllocAndCopy(const void* source, int32_t size)
{
    if (!source || size <= 0) return nullptr;
    void* const copy = Alloc(size, 32);
    if (copy) std::memcpy(copy, source, size_t(size));
    return copy;
}

void ERC::ModelMatrixList(const EMat4* matrices, int n)
{
    BeginCommand(kRCMatrix, 0);
    // Copied at once, so the caller's array may change before the flush. With n of 0 or less, or a
    // failed copy, the list is null and no matrix entry is written.
    m_matrixList = n > 0 ? static_cast<EMat4*>(AllocAndCopy(matrices, n * int32_t(sizeof(EMat4)))) : nullptr;
    m_matrixListCount = n;
    // The old indices referred to the previous array, so slots have to be set again after each new
    // list.
    for (int32_t& index : m_matrixIndices) index = kNoMatrixIndex;
    m_matrixListChanged = true;
    m_matrixIndicesChanged = true;
}

void ERC::ModelMatrixIndex(int slot, int index)
{
    // Special indices need no matrix: index 3 makes the list require 4 matrices, while
    // kIdentityMatrixIndex adds nothing.
    if (index >= 0 && index < kFirstSpecialMatrixIndex && index > m_highestReferencedMatrixIndex) {
        m_highestReferencedMatrixIndex = index;
    }
    BeginCommand(kRCMatrix, 0);
    if (slot < 0 || slot >= kMatrixSlots) return;
    m_matrixIndices[slot] = index;
    m_matrixIndicesChanged = true;
}

void ERC::ModelMatrices(const EMat4* matrices, int n)
{
    ModelMatrixList(matrices, n);
    // With two matrices, slots 0 and 1 get indices 0 and 1 and the other slots keep
    // kNoMatrixIndex. Matrices past the fourth get no slot but still count as required.
    for (int i = 0; i < n && i < kMatrixSlots; ++i) m_matrixIndices[i] = i;
    if (n - 1 > m_highestReferencedMatrixIndex) m_highestReferencedMatrixIndex = n - 1;
    m_matrixIndicesChanged = true;
}

void ERC::FlushQueuedMatrices()
{
    // Only the latest queued values are written, however many calls set them, and the array goes
    // before the indices that refer to it.
    if (m_matrixListChanged) {
        m_matrixListChanged = false;
        if (m_matrixList) {
            if (EDLEntry* const entry = CommandEntries(kDLModelMatrices)) {
                // One byte holds the count: more than 255 matrices cannot be described.
                entry->SetDb(0, uint8_t(m_matrixListCount));
                entry->SetPtr(m_matrixList);
            }
        }
    }
    if (m_matrixIndicesChanged) {
        m_matrixIndicesChanged = false;
        if (EDLEntry* const entry = CommandEntries(kDLModelMatrixIndices)) {
            for (int i = 0; i < kMatrixSlots; ++i) entry->SetDb2(i, uint8_t(m_matrixIndices[i]));
        }
    }
    EndCommand();
}

void ERC::DisplayList(EDL* list)
{
    // A list that uses 4 matrices is dropped when 3 are queued.
    if (!list || list->m_matricesUsed > m_matrixListCount) return;
    // Flushes the queued matrices, so they are recorded before the call that relies on them.
    BeginCommand(kRCState, 0);
    AddVerts(list->m_nVerts);
    if (EDLEntry* const entry = CommandEntries(kDLDisplayList)) entry->SetPtr(list);
    if (m_pdl && (!list->m_textureRefs.IsEmpty() || !list->m_dlRefs.IsEmpty())) AddDisplayListReference(list);
    EndCommand();
}

void ERC::AddDisplayListReference(EDL* list)
{
    if (!m_pdl) return;
    m_pdl->m_dlRefs.AddTail(list);
    // The texture references gain a null for every list reference, so a walk over them has to
    // allow for null entries.
    m_pdl->m_textureRefs.AddTail(nullptr);
}
