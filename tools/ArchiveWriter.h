// Builds one kind's archive: its entries concatenated, each recorded with its
// position and exact length for the kind's index block. The resource-tree
// writer feeds it one kind at a time, already in id order.
//
// Each entry starts on a multiple of the entry alignment (32 bytes by default,
// the disc's transfer unit, so a reader may fetch any entry in whole transfers
// from its start); the gap before it is zero-filled and belongs to no entry.
// The archive ends with the last entry's last byte. An alignment of 0 or 1
// packs entries back to back.
#pragma once

#include "common/base/core/ByteStream.h"
#include "tools/ResourceIndexWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

// The disc holds files of at most 2^31 - 1 bytes.
constexpr uint32_t kLongestDiscFile = 0x7FFFFFFF;

struct ArchiveOptions {
    uint32_t entryAlignment = 32;
    uint32_t maxSize = kLongestDiscFile;
};

class ArchiveWriter {
public:
    explicit ArchiveWriter(const ArchiveOptions& options) : m_options(options) {}

    // Appends the entry of id. Refuses an empty payload (the index would
    // report the id as not valid) and an archive growing past the size limit;
    // the archive is unchanged then. label names the entry in messages.
    WriteStatus Add(uint32_t id, const std::vector<uint8_t>& payload, const std::string& label);

    const std::vector<IndexedEntry>& Records() const { return m_records; }
    const std::vector<uint8_t>& Bytes() const { return m_out.Bytes(); }
    std::vector<uint8_t> TakeBytes() { return m_out.Take(); }

private:
    ArchiveOptions m_options;
    EByteWriter m_out;
    std::vector<IndexedEntry> m_records;
};
