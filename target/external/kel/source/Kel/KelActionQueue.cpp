/*
 * Implements a fixed-size ring whose start and end pointers move through one array and wrap at its
 * edges. The add methods claim a slot at either end, then fill it and take its references. Removal
 * and clearing first bring the ring into a consistent state and release afterwards, because a
 * release can re-enter the queue. Position lookups and the collector's marking count from the
 * start pointer, so wrapping stays hidden from callers.
 */
#include "target/external/kel/source/Kel/KelActionQueue.h"

#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"

#include <algorithm>
#include <utility>

namespace {

// The target timeline's frame stamp; 0 for a target without a timeline.
int32_t FrameStampOf(const KelCIH* target)
{
    const KelCharacterSpriteInstBase* const sprite = target->getSpritePart();
    return sprite != nullptr ? sprite->nGotoAnded : 0;
}

void FillAction(KelActionPool* entry, const KelActionBlock* block, KelCIH* target, uint32_t input)
{
    entry->eActionType = AAT_ACTION;
    entry->input = input;
    // The stamp is read at queueing time, so later timeline moves don't alter the entry.
    entry->action = KelAction{FrameStampOf(target), block, target};
    target->AddRef();
}

void FillFunction(KelActionPool* entry, KelValue* context, KelValue* function, int nParams, uint32_t input)
{
    entry->eActionType = AAT_FUNCTION;
    entry->input = input;
    entry->function = KelFunction{context, function, nParams};
    context->AddRef();
    function->AddRef();
}

}  // namespace

const unsigned char* KelActionBlockStream(const KelActionBlock* block, KelMovieImage* image)
{
    if (block == nullptr || !KelFindMovieImage(block, image)) return nullptr;
    const auto* const field = reinterpret_cast<const uint8_t*>(block);
    // The four offset bytes must lie wholly inside the image: in a 100-byte image a block at
    // offset 96 is accepted, one at 97 is not.
    if (field + 4 > image->block.pBytes + image->block.nSize) return nullptr;
    return image->block.Resolve(LoadBE32(field), 1);
}

// The pool is declared before the pointers and so is built before data() is taken. The pointers
// address its storage directly, so resizing it later would leave them dangling.
KelActionQueueC::KelActionQueueC(int size)
    : m_aActionPool(size),
      m_pStartDeque(m_aActionPool.data()),
      m_pEndDeque(m_aActionPool.data()),
      m_pCurDeque(nullptr)
{
}

KelActionQueueC::~KelActionQueueC()
{
    ClearActions();
}

KelActionPool* KelActionQueueC::Next(KelActionPool* entry)
{
    return IndexOf(entry) + 1 == Size() ? m_aActionPool.data() : entry + 1;
}

KelActionPool* KelActionQueueC::Prev(KelActionPool* entry)
{
    return IndexOf(entry) == 0 ? m_aActionPool.data() + (Size() - 1) : entry - 1;
}

bool KelActionQueueC::IsFull() const
{
    // Equal pointers mean empty, so one slot stays free to tell full apart. With 8 slots, start 2
    // and end 1, (1 + 1) % 8 is 2: full with 7 entries. The size test comes first to avoid a
    // modulo by zero.
    return Size() == 0 || (IndexOf(m_pEndDeque) + 1) % Size() == IndexOf(m_pStartDeque);
}

KelActionPool* KelActionQueueC::TakeBack()
{
    if (IsFull()) return nullptr;
    KelActionPool* const entry = m_pEndDeque;
    m_pEndDeque = Next(m_pEndDeque);
    return entry;
}

KelActionPool* KelActionQueueC::TakeFront()
{
    if (IsFull()) return nullptr;
    // The start pointer sits on an occupied slot, so it steps back before use, while the end
    // pointer already names a free one. Successive front additions therefore end up in reverse
    // order.
    m_pStartDeque = Prev(m_pStartDeque);
    return m_pStartDeque;
}

void KelActionQueueC::AddActionBack(const KelActionBlock* block, KelCIH* target, uint32_t input)
{
    // Tested before a slot is claimed, since a claimed slot counts as queued at once. A null block
    // is not rejected here.
    if (target == nullptr) return;
    if (KelActionPool* const entry = TakeBack()) FillAction(entry, block, target, input);
}

void KelActionQueueC::AddActionFront(const KelActionBlock* block, KelCIH* target, uint32_t input)
{
    if (target == nullptr) return;
    if (KelActionPool* const entry = TakeFront()) FillAction(entry, block, target, input);
}

void KelActionQueueC::AddFunctionBack(KelValue* context, KelValue* function, int nParams, uint32_t input)
{
    if (context == nullptr || function == nullptr) return;
    if (KelActionPool* const entry = TakeBack()) FillFunction(entry, context, function, nParams, input);
}

void KelActionQueueC::AddFunctionFront(KelValue* context, KelValue* function, int nParams, uint32_t input)
{
    if (context == nullptr || function == nullptr) return;
    if (KelActionPool* const entry = TakeFront()) FillFunction(entry, context, function, nParams, input);
}

void KelActionQueueC::RemoveActionFor(const KelCIH* target)
{
    KelActionPool* found = nullptr;
    for (KelActionPool* entry = m_pStartDeque; entry != m_pEndDeque; entry = Next(entry)) {
        // The type is tested first because the union holds a pCIH only in action entries.
        if (entry->eActionType == AAT_ACTION && entry->action.pCIH == target && entry != m_pCurDeque) {
            found = entry;
            break;
        }
    }
    if (found == nullptr) return;
    KelCIH* const released = found->action.pCIH;
    // The entries on the side that does not wrap close the gap. The running
    // entry moves with them, so the run goes on from the entry after it
    // instead of skipping one or running one twice.
    const bool running = m_pCurDeque != nullptr;
    // With 8 slots, start 6 and end 3, removing slot 1 moves slot 2 down and the end to 2.
    // Removing slot 7 instead moves slot 6 up and the start to 7. The range tests on the running
    // entry keep it still when it lies in the other part of a wrapped ring.
    if (found < m_pEndDeque) {
        if (running && m_pCurDeque > found && m_pCurDeque < m_pEndDeque) --m_pCurDeque;
        std::copy(found + 1, m_pEndDeque, found);
        m_pEndDeque = Prev(m_pEndDeque);
        *m_pEndDeque = KelActionPool();
    } else {
        if (running && m_pCurDeque >= m_pStartDeque && m_pCurDeque < found) ++m_pCurDeque;
        // Copying from the back keeps overlapping entries from being overwritten before they are
        // moved.
        std::copy_backward(m_pStartDeque, found, found + 1);
        *m_pStartDeque = KelActionPool();
        m_pStartDeque = Next(m_pStartDeque);
    }
    // Released once the ring is whole again: the release may destroy the
    // handle, whose removal comes back here.
    released->Release();
}

void KelActionQueueC::ReleaseEntry(const KelActionPool& entry)
{
    if (entry.eActionType == AAT_ACTION) {
        entry.action.pCIH->Release();
    } else if (entry.eActionType == AAT_FUNCTION) {
        entry.function.pContext->Release();
        entry.function.pFuncDef->Release();
    }
}

void KelActionQueueC::ClearActions()
{
    // Each entry leaves the ring before its references go, so a handle that
    // a release destroys finds the ring whole.
    while (m_pStartDeque != m_pEndDeque) {
        // A copy is needed because the slot is reset before the release.
        const KelActionPool entry = *m_pStartDeque;
        *m_pStartDeque = KelActionPool();
        m_pStartDeque = Next(m_pStartDeque);
        ReleaseEntry(entry);
    }
    m_pStartDeque = m_aActionPool.data();
    m_pEndDeque = m_aActionPool.data();
    m_pCurDeque = nullptr;
}

int KelActionQueueC::GetDequeSize() const
{
    const int32_t size = IndexOf(m_pEndDeque) - IndexOf(m_pStartDeque);
    // With 8 slots, start 6 and end 3, the difference of -3 becomes 5 entries.
    return size < 0 ? size + Size() : size;
}

int KelActionQueueC::GetDequePosition(const KelActionPool* entry) const
{
    const int32_t position = IndexOf(entry) - IndexOf(m_pStartDeque);
    return position < 0 ? position + Size() : position;
}

const KelActionPool* KelActionQueueC::GetDequeLocation(int i) const
{
    if (i < 0 || i >= GetDequeSize()) return nullptr;
    // The range check above also rules out an empty pool, so the modulo never divides by zero.
    // With start 6 of 8, position 3 is slot 1.
    return &m_aActionPool[(IndexOf(m_pStartDeque) + i) % Size()];
}

KelActionPool* KelActionQueueC::GetDequeLocation(int i)
{
    // Without as_const this overload would call itself endlessly.
    return const_cast<KelActionPool*>(std::as_const(*this).GetDequeLocation(i));
}

void KelActionQueueC::RegisterReferences() const
{
    for (int i = 0; i < GetDequeSize(); ++i) {
        const KelActionPool& entry = *GetDequeLocation(i);
        if (entry.eActionType == AAT_ACTION) {
            KelValue::sReferenceRegistrationCb(nullptr, entry.action.pCIH, "ActionTarget");
        } else if (entry.eActionType == AAT_FUNCTION) {
            KelValue::sReferenceRegistrationCb(nullptr, entry.function.pContext, "ActionContext");
            KelValue::sReferenceRegistrationCb(nullptr, entry.function.pFuncDef, "ActionFunction");
        }
    }
}
