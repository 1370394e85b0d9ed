// The resource index in memory: views over the bytes of an index file
// ("DATA/INDEX.IND", "DATA/INDEX1.IND"; layout in ResourceIndexLayout.h).
// EResourceIndexFile checks a whole file once, when the loader reads it, and
// keeps one EResourceIndexBlock per kind; a manager holds its kind's block and
// looks ids up in it by bisection. The bytes belong to the loader, which
// outlives every view handed out.
#pragma once

#include "common/base/core/ResourceIndexLayout.h"

#include <cstddef>
#include <cstdint>

// One resource of a kind block as the whole-kind operations list them.
struct ResourceIndexRecord {
    uint32_t m_id;
    uint32_t m_pos;
    uint32_t m_len;
};

// Orders records by position in the archive (unsigned).
inline bool CheckPos(const ResourceIndexRecord& a, const ResourceIndexRecord& b) { return a.m_pos < b.m_pos; }

class EResourceIndexBlock {
public:
    EResourceIndexBlock() = default;
    // ids points at count ids followed by count {position, length} pairs, all
    // of which the caller has checked lie in the file.
    EResourceIndexBlock(const uint8_t* ids, uint32_t count) : m_ids(ids), m_count(count) {}

    uint32_t GetCount() const { return m_count; }
    // The entry of id, found by bisection for the first id not below it; an
    // empty block finds nothing.
    bool LookupId(uint32_t id, uint32_t& pos, uint32_t& len) const;
    // The i-th record, i below GetCount.
    ResourceIndexRecord GetRecord(uint32_t i) const;

private:
    uint32_t IdAt(uint32_t i) const;

    const uint8_t* m_ids = nullptr;
    uint32_t m_count = 0;
};

class EResourceIndexFile {
public:
    // Checks the whole file and keeps views over data (not copied). False,
    // keeping nothing, when the directory count is above 72 or odd, the total
    // size is below the header or past the bytes given, a name has no
    // terminator before the total size, or a block's words run past it.
    bool Parse(const uint8_t* data, size_t size);
    void Clear();

    // The block of the first kind whose name equals kind in any case, or null.
    const EResourceIndexBlock* FindBlock(const char* kind) const;
    uint32_t GetKindCount() const { return m_numKinds; }
    const char* GetKindName(uint32_t i) const;

private:
    struct Kind {
        uint32_t nameOffset;
        EResourceIndexBlock block;
    };

    bool ParseKind(uint32_t nameOffset, uint32_t blockOffset, Kind& kind) const;

    const uint8_t* m_data = nullptr;
    uint32_t m_total = 0;
    Kind m_kinds[ResourceIndexLayout::kMaxKinds] = {};
    uint32_t m_numKinds = 0;
};
