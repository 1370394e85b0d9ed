/*
 * Packs members, each with its own finished entry, into one dataset payload and wraps that in a
 * data header. BuildDatasetPayload checks and appends the members one at a time. Its bytes reach
 * the caller's vector only after the last member passes, so a bad member leaves that vector
 * untouched.
 */
#include "tools/DatasetWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/ResourceId.h"
#include "common/engine/resource/DatasetLayout.h"
#include "tools/DataHeaderWriter.h"

#include <cstring>
#include <limits>

namespace {

constexpr size_t kLargestDatasetCount = std::numeric_limits<uint32_t>::max();

WriteStatus CheckMember(const DatasetMember& member)
{
    // The size test keeps one byte of the field free for a terminator: 31 bytes pass, 32 are
    // refused.
    if (member.kind.empty() || member.kind.size() >= DatasetMemberLayout::kKindNameSize ||
        member.kind.find('\0') != std::string::npos) {
        return WriteStatus::Failure("dataset member kind " + QuotedText(member.kind) +
                                    " is empty, holds a NUL or is longer than 31 bytes");
    }
    if (member.entry.size() > kLargestDatasetCount || member.extra.size() > kLargestDatasetCount) {
        return WriteStatus::Failure("dataset member " + QuotedText(member.name) + " is past 32 bits");
    }
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildDatasetPayload(const std::vector<DatasetMember>& members, std::vector<uint8_t>& payload)
{
    if (members.size() > kLargestDatasetCount) return WriteStatus::Failure("more than 32 bits of dataset members");
    EByteWriter out;
    out.PutZeros(kDatasetSkippedSize);
    out.PutBE32(uint32_t(members.size()));
    for (const DatasetMember& member : members) {
        if (WriteStatus s = CheckMember(member); !s.Ok()) return s;
        using M = DatasetMemberLayout;
        TStoredRecord<M> record;
        // CheckMember has to run first, as its length limit keeps this copy inside the name field.
        std::memcpy(record.Bytes() + M::kKindNameOffset, member.kind.data(), member.kind.size());
        // A fixedId of 0 means none was given, so an id of 0 cannot be forced this way.
        record.Set<M::resId>(member.fixedId != 0 ? member.fixedId : CalcResourceId(member.name.c_str()));
        record.Set<M::dataSize>(uint32_t(member.entry.size()));
        record.Set<M::extraSize>(uint32_t(member.extra.size()));
        out.PutBytes(record.Bytes(), record.Size());
        // The extra bytes go before the entry, although the record is given the entry's size
        // first. Swapping these two calls would make a reader skip the wrong bytes.
        out.PutBytes(member.extra.data(), member.extra.size());
        out.PutBytes(member.entry.data(), member.entry.size());
    }
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildDatasetEntry(const std::string& name, const std::vector<DatasetMember>& members,
                              std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildDatasetPayload(members, payload); !s.Ok()) return s;
    return BuildDataEntry({kDatasetVersion, kDatasetSignature, 0, name}, payload, entry);
}
