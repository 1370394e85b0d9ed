// The localised 16-bit texts of one loaded block, read in host order. The
// block's bytes stay as loaded (big-endian text, 32-bit pointer slots laid
// out for the block's default load address); the first read of a text copies
// it into host order and the copy lives as long as this object, so a pointer
// handed out stays valid across a reload of the bytes until the resource is
// released. Owned by whoever owns the loaded block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ELocTextBlock {
public:
    ELocTextBlock(const uint8_t* bytes, uint32_t size, uint32_t defaultLoadAddress);

    // The text that the 32-bit pointer slot at slotOffset points at, or null
    // when the slot or the whole text (terminator included) is not inside
    // the block, or the slot is 0.
    const char16_t* TextAtSlot(uint32_t slotOffset);

    // The block now holds other bytes (another language). Copies already
    // handed out stay valid; later reads see the new text.
    void Reload(const uint8_t* bytes, uint32_t size);

private:
    using Copies = std::unordered_map<uint32_t, std::u16string>;

    const std::u16string* CopyText(uint32_t textOffset);

    const uint8_t* m_pBytes;
    uint32_t m_size;
    uint32_t m_defaultLoadAddress;
    Copies m_copies;                       // by text offset, for the current bytes
    std::vector<std::unique_ptr<Copies>> m_retired;  // copies from before a reload
};
