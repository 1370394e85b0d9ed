/*
 * Turns an address stored in a loaded block into host-order text. TextAtSlot subtracts the default
 * load address to get an offset, CopyText decodes the text there once and keeps it, and Reload
 * sets old copies aside so that new bytes are decoded afresh.
 */
#include "common/base/core/ELocTextBlock.h"

#include "common/base/core/ByteOrder.h"

ELocTextBlock::ELocTextBlock(const uint8_t* bytes, uint32_t size, uint32_t defaultLoadAddress)
    : m_pBytes(bytes), m_size(bytes ? size : 0), m_defaultLoadAddress(defaultLoadAddress)
{
}

const char16_t* ELocTextBlock::TextAtSlot(uint32_t slotOffset)
{
    // Subtracting avoids the overflow of slotOffset + 4; with size 10, slot 6 passes and slot 7
    // does not.
    if (slotOffset > m_size || m_size - slotOffset < 4) return nullptr;
    const uint32_t address = LoadBE32(m_pBytes + slotOffset);
    if (address == 0 || address < m_defaultLoadAddress) return nullptr;
    const uint32_t textOffset = address - m_defaultLoadAddress;
    if (textOffset >= m_size) return nullptr;
    const std::u16string* copy = CopyText(textOffset);
    return copy ? copy->c_str() : nullptr;
}

const std::u16string* ELocTextBlock::CopyText(uint32_t textOffset)
{
    const auto found = m_copies.find(textOffset);
    if (found != m_copies.end()) return &found->second;
    std::u16string text;
    for (uint32_t at = textOffset;; at += 2) {
        // The subtraction cannot wrap: the offset starts below m_size, and each step of 2 follows
        // this check.
        if (m_size - at < 2) return nullptr;  // no terminator inside the block
        const uint16_t unit = LoadBE16(m_pBytes + at);
        if (unit == 0) break;
        text.push_back(static_cast<char16_t>(unit));
    }
    // Map elements keep their address when the table grows, so earlier results stay valid.
    return &m_copies.emplace(textOffset, std::move(text)).first->second;
}

void ELocTextBlock::Reload(const uint8_t* bytes, uint32_t size)
{
    // Moving the map keeps its elements where they are, and with them the pointers handed out.
    if (!m_copies.empty()) m_retired.push_back(std::make_unique<Copies>(std::move(m_copies)));
    m_copies = Copies();
    m_pBytes = bytes;
    m_size = bytes ? size : 0;
}
