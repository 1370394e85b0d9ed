/*
 * Turns a table of section sizes into the map of a save image. The constructor lays the sections
 * end to end and keeps running totals; the lookups then search those rows for a byte offset, and
 * the iterator steps through the same rows one sub-section at a time. A zeroed row after the last
 * one stands for the end, so lookups and walks stop there without a bounds check of their own.
 */
#include "target/game/simulator/core/NghLayout.h"

namespace {

// Offset and size stay 0 here because the constructor works them out.
constexpr NghSection Row(uint32_t count, uint32_t size)
{
    return {count, size, 0, 0, RegistryNullId, SectionNullId};
}

constexpr NghSection kTableV11[] = {Row(1, 16384), Row(1, 8192), Row(1, 8192), Row(1, 40960),
                                    Row(6, 2048),  Row(28, 32768), Row(0, 0)};
constexpr NghSection kTableV10[] = {Row(1, 16384), Row(1, 8192), Row(1, 8192), Row(1, 40960),
                                    Row(6, 2048),  Row(27, 32768), Row(0, 0)};

}  // namespace

NghLayout::NghLayout(uint32_t version, const NghSection* table, uint32_t houses, uint32_t thumbnails,
                     uint32_t modifiableFamilies, uint32_t voksPerFamily)
    : m_version(version), m_section{}, m_numHouses(houses), m_numThumbnails(thumbnails),
      m_numModifiableFamilies(modifiableFamilies), m_numVoksPerFamily(voksPerFamily)
{
    for (uint32_t i = 0; i < kMaxSections && table[i].m_subSectionCnt != 0; ++i) {
        NghSection row = table[i];
        // The total before this row is added is its offset: in version 11 the fifth row starts at
        // 16384 + 8192 + 8192 + 40960 = 73728.
        row.m_sectionOffset = m_size;
        row.m_sectionSize = row.m_subSectionCnt * row.m_subSectionSize;
        m_section[i] = row;
        m_size += row.m_sectionSize;
        m_subSectionCnt += row.m_subSectionCnt;
        if (row.m_subSectionSize > m_sectionMaxSize) m_sectionMaxSize = row.m_subSectionSize;
        m_sectionCnt = i + 1;
    }
}

const NghSection& NghLayout::GetSection(uint32_t i) const
{
    // The array has one element more than kMaxSections, so this index is valid even for a full
    // table.
    return m_section[i < m_sectionCnt ? i : m_sectionCnt];
}

uint32_t NghLayout::GetSectionNumberForOffset(uint32_t offset) const
{
    for (uint32_t i = 0; i < m_sectionCnt; ++i) {
        // Unsigned subtraction wraps for an offset before the section, so one comparison checks
        // both ends.
        if (offset - m_section[i].m_sectionOffset < m_section[i].m_sectionSize) return i;
    }
    return m_sectionCnt;
}

uint32_t NghLayout::GetSubSectionNumberForOffset(uint32_t offset) const
{
    uint32_t first = 0;
    for (uint32_t i = 0; i < m_sectionCnt; ++i) {
        const NghSection& row = m_section[i];
        if (offset - row.m_sectionOffset < row.m_sectionSize) {
            // For offset 80000 in version 11, 4 sub-sections come before and 6272 / 2048 gives 3,
            // so the answer is 7.
            return first + (offset - row.m_sectionOffset) / row.m_subSectionSize;
        }
        first += row.m_subSectionCnt;
    }
    return m_subSectionCnt;
}

bool NghLayout::IsOffsetARegistrySubSection(uint32_t offset, RegistryID& registry, SectionID& section) const
{
    // Only an exact start matches; an offset inside a sub-section runs to the terminating row,
    // whose null registry gives false.
    NghSubSectionIterator it(*this);
    while (it.GetCurrSubSectionSize() != 0 && it.GetCurrOffset() != offset) it.Next();
    const NghSection& row = GetSection(it.GetCurrSection());
    registry = row.m_registeryId;
    section = SectionNullId;
    if (registry == RegistryNullId) return false;
    const uint32_t index = it.GetCurrSubSection();
    if (row.m_firstSubSectionId == UIDBSection1ID || row.m_firstSubSectionId == UIxxSection1ID) {
        // The registry is already set when this answers false, but the section stays null.
        if (index >= 4) return false;
        // The four ids of a registry differ only in their last character.
        section = row.m_firstSubSectionId + index;
    }
    return true;
}

const NghLayout& NghLayoutV11()
{
    static const NghLayout layout(11, kTableV11, 28, 6, 6, 6);
    return layout;
}

const NghLayout& NghLayoutV10()
{
    static const NghLayout layout(10, kTableV10, 27, 6, 1, 6);
    return layout;
}

void NghSubSectionIterator::Next()
{
    const NghSection& row = m_pLayout->GetSection(m_currSection);
    // The offset then stays at the image's total size.
    if (row.m_subSectionCnt == 0) return;
    m_currOffset += row.m_subSectionSize;
    if (++m_currSubSection >= row.m_subSectionCnt) {
        m_currSubSection = 0;
        ++m_currSection;
    }
}
