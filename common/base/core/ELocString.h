// ELocString: a handle through which localised 16-bit text is reached. It
// holds a slot, not the text: a host slot (a pointer to a text pointer owned
// by a table of localised strings) or a pointer slot inside a loaded block.
// It reads the slot at every access, so when the slot is given other text
// (another language) every handle sees it untouched. Copying copies the slot.
#pragma once

#include <cstdint>

class ELocTextBlock;

class ELocString {
public:
    // A host slot holding a pointer to host-order text.
    void SetPtr(const char16_t* const* slot);
    // The 32-bit pointer slot at slotOffset inside a loaded block.
    void SetPtr(ELocTextBlock* block, uint32_t slotOffset);

    bool IsValid() const { return ptr != nullptr || m_pBlock != nullptr; }
    // The slot's text in host order, or null when the handle is unset.
    const char16_t* c_str() const;
    operator const char16_t*() const { return c_str(); }

private:
    const char16_t* const* ptr = nullptr;
    ELocTextBlock* m_pBlock = nullptr;
    uint32_t m_slotOffset = 0;
};
