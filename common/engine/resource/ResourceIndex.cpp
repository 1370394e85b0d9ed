/*
 * Reads a big-endian index file in place, copying only offsets and counts. Parse checks the header
 * and then has ParseKind check each kind's name and block, so later lookups read without bounds
 * tests. A kind is found by name with FindBlock, and a resource's position and length by id with
 * LookupId. The caller's bytes must outlive the views.
 */
#include "common/engine/resource/ResourceIndex.h"

#include "common/base/core/ByteOrder.h"

#include <cstring>
#include <string_view>

namespace RIL = ResourceIndexLayout;

uint32_t EResourceIndexBlock::IdAt(uint32_t i) const { return LoadBE32(m_ids + RIL::kWordSize * i); }

bool EResourceIndexBlock::LookupId(uint32_t id, uint32_t& pos, uint32_t& len) const
{
    if (m_count == 0) return false;
    // The range halves without a branch on the comparison: loads by
    // scattered ids would mispredict half of them. low ends at the first id
    // not below the one sought, or at the last.
    uint32_t low = 0;
    // Relies on ids in ascending order. Seeking 30 in {10, 20, 30, 40, 50}: n goes 5, 3, 2, 1
    // while low goes 0, 0, 1, 1, and the step after the loop moves low to 2, the match.
    for (uint32_t n = m_count; n > 1;) {
        const uint32_t half = n / 2;
        low = IdAt(low + half) < id ? low + half : low;
        n -= half;
    }
    low += IdAt(low) < id && low + 1 < m_count ? 1 : 0;
    if (IdAt(low) != id) return false;
    const ResourceIndexRecord record = GetRecord(low);
    pos = record.m_pos;
    len = record.m_len;
    return true;
}

ResourceIndexRecord EResourceIndexBlock::GetRecord(uint32_t i) const
{
    // The pairs start after all the ids: with 4 ids, record 2 has its position in word 8 and its
    // length in word 9.
    const uint8_t* const pair = m_ids + RIL::kWordSize * (size_t{m_count} + size_t{RIL::kWordsPerRecord} * i);
    return ResourceIndexRecord{IdAt(i), LoadBE32(pair), LoadBE32(pair + RIL::kWordSize)};
}

bool EResourceIndexFile::Parse(const uint8_t* data, size_t size)
{
    Clear();
    if (!data || size < RIL::kDirectoryOffset) return false;
    const uint32_t n = LoadBE32(data + RIL::kCountOffset);
    if (n > RIL::kMaxDirectoryWords || n % RIL::kWordsPerKind != 0) return false;
    if (size < RIL::HeaderSize(n)) return false;
    const uint32_t total = LoadBE32(data + RIL::TotalSizeOffset(n));
    if (total < RIL::HeaderSize(n) || total > size) return false;

    // Set before the loop because ParseKind reads both. m_numKinds stays 0 until every kind has
    // passed, so a failed parse exposes none.
    m_data = data;
    m_total = total;
    const uint32_t kinds = n / RIL::kWordsPerKind;
    for (uint32_t k = 0; k < kinds; ++k) {
        const uint8_t* const pair = data + RIL::kDirectoryOffset + RIL::kWordSize * RIL::kWordsPerKind * k;
        if (!ParseKind(LoadBE32(pair), LoadBE32(pair + RIL::kWordSize), m_kinds[k])) {
            Clear();
            return false;
        }
    }
    m_numKinds = kinds;
    return true;
}

bool EResourceIndexFile::ParseKind(uint32_t nameOffset, uint32_t blockOffset, Kind& kind) const
{
    // The terminator must lie before m_total, since GetKindName hands the name out as a C string.
    if (nameOffset >= m_total || !std::memchr(m_data + nameOffset, 0, m_total - nameOffset)) return false;
    // The first test keeps the subtraction from wrapping; the second makes sure that the first
    // word can be read.
    if (blockOffset >= m_total || m_total - blockOffset < RIL::kWordSize) return false;
    const uint8_t* const block = m_data + blockOffset;
    const uint32_t first = LoadBE32(block);
    const bool longForm = first == RIL::kLongFormMarker;
    const size_t headerWords = longForm ? RIL::kLongFormHeaderWords : RIL::kShortFormHeaderWords;
    const size_t headerBytes = RIL::kWordSize * headerWords;
    if (m_total - blockOffset < headerBytes) return false;
    const uint32_t count = longForm ? LoadBE32(block + RIL::kWordSize) : first;
    // Compared in 64 bits: a count near 2^32 must not wrap into a small size.
    const uint64_t needed = uint64_t{RIL::kWordSize} * (1 + RIL::kWordsPerRecord) * count;
    // Each resource takes three words, one id and a pair, so a count of 100 needs 1200 bytes after
    // the header.
    if (needed > m_total - blockOffset - headerBytes) return false;
    kind.nameOffset = nameOffset;
    kind.block = EResourceIndexBlock(block + headerBytes, count);
    return true;
}

void EResourceIndexFile::Clear()
{
    m_data = nullptr;
    m_total = 0;
    // Old entries remain in m_kinds, but a count of 0 hides them from FindBlock and GetKindName.
    m_numKinds = 0;
}

const EResourceIndexBlock* EResourceIndexFile::FindBlock(const char* kind) const
{
    if (!kind) return nullptr;
    for (uint32_t k = 0; k < m_numKinds; ++k) {
        if (SameResourceKind(GetKindName(k), kind)) return &m_kinds[k].block;
    }
    return nullptr;
}

const char* EResourceIndexFile::GetKindName(uint32_t i) const
{
    return i < m_numKinds ? reinterpret_cast<const char*>(m_data + m_kinds[i].nameOffset) : nullptr;
}
