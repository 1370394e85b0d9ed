/*
 * Binds a handle to one of two kinds of slot; each SetPtr clears the other kind, so c_str follows
 * the latest binding.
 */
#include "common/base/core/ELocString.h"

#include "common/base/core/ELocTextBlock.h"

void ELocString::SetPtr(const char16_t* const* slot)
{
    ptr = slot;
    m_pBlock = nullptr;
    m_slotOffset = 0;
}

void ELocString::SetPtr(ELocTextBlock* block, uint32_t slotOffset)
{
    ptr = nullptr;
    m_pBlock = block;
    m_slotOffset = slotOffset;
}

const char16_t* ELocString::c_str() const
{
    if (m_pBlock != nullptr) return m_pBlock->TextAtSlot(m_slotOffset);
    return ptr != nullptr ? *ptr : nullptr;
}
