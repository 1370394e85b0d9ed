/*
 * Appends entries to one buffer and records where each one landed, testing the limits before the
 * first write.
 */
#include "tools/ArchiveWriter.h"

WriteStatus ArchiveWriter::Add(uint32_t id, const std::vector<uint8_t>& payload, const std::string& label)
{
    if (payload.empty()) return WriteStatus::Failure("entry " + label + " is empty");

    const size_t alignment = m_options.entryAlignment > 1 ? m_options.entryAlignment : 1;
    // Rounds the end up to the alignment: at 70 bytes with 32, (70 + 31) / 32 * 32 is 96.
    const size_t pos = (m_out.Tell() + alignment - 1) / alignment * alignment;
    // The first test keeps the subtraction in the second from wrapping.
    if (pos > m_options.maxSize || payload.size() > m_options.maxSize - pos) {
        return WriteStatus::Failure("entry " + label + " would take the archive past " +
                                    std::to_string(m_options.maxSize) + " bytes");
    }
    m_out.AlignTo(alignment);
    m_out.PutBytes(payload.data(), payload.size());
    m_records.push_back({id, static_cast<uint32_t>(pos), static_cast<uint32_t>(payload.size())});
    return WriteStatus::Success();
}
