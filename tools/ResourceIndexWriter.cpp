/*
 * Serialises kind blocks into one big-endian buffer in a single forward pass. The directory is
 * reserved as zeros first, because the offsets of names and blocks are known only as those are
 * written; each pair is patched as its kind goes out, and the total size last. Kinds are checked
 * before any output, a block's ids just before that block, and the caller's vector is assigned
 * only after everything has succeeded.
 */
#include "tools/ResourceIndexWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/ResourceIndexLayout.h"

#include <algorithm>
#include <limits>

namespace {

namespace L = ResourceIndexLayout;

WriteStatus CheckKinds(const std::vector<IndexKindBlock>& blocks)
{
    if (blocks.size() > L::kMaxKinds) {
        return WriteStatus::Failure("an index file lists at most " + std::to_string(L::kMaxKinds) + " kinds, not " +
                                    std::to_string(blocks.size()));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string& kind = blocks[i].kind;
        if (kind.empty()) return WriteStatus::Failure("an index kind has an empty name");
        // Names are stored NUL-terminated, so a NUL inside one would end it early for a reader.
        // The message shows the part before it.
        if (kind.find('\0') != std::string::npos) {
            return WriteStatus::Failure("index kind " + QuotedText(kind.c_str()) + " holds a NUL byte");
        }
        for (size_t j = 0; j < i; ++j) {
            if (SameResourceKind(blocks[j].kind, kind)) {
                return WriteStatus::Failure("index kinds " + QuotedText(blocks[j].kind) + " and " + QuotedText(kind) +
                                            " are one kind to the reader");
            }
        }
    }
    return WriteStatus::Success();
}

// The block's entries ascending by id, or the reason they cannot be listed.
WriteStatus SortedEntries(const IndexKindBlock& block, std::vector<IndexedEntry>& sorted)
{
    // Sorting works on a copy, so the caller's order stays, and the assignment drops what the
    // previous block left in the reused vector.
    sorted = block.entries;
    std::sort(sorted.begin(), sorted.end(), [](const IndexedEntry& a, const IndexedEntry& b) { return a.id < b.id; });
    // After the sort an id 0 comes first and equal ids are neighbours, so one pass finds both: 7,
    // 3, 7 becomes 3, 7, 7 and the last two collide.
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].id == 0) return WriteStatus::Failure("kind " + QuotedText(block.kind) + " lists id 0");
        if (i > 0 && sorted[i - 1].id == sorted[i].id) {
            return WriteStatus::Failure("kind " + QuotedText(block.kind) + " lists id " + ResourceIdText(sorted[i].id) +
                                        " twice");
        }
    }
    return WriteStatus::Success();
}

void WriteName(EByteWriter& out, const std::string& kind)
{
    // The extra byte is the terminating NUL that c_str() guarantees, so a four-letter name takes 5
    // bytes before padding.
    out.PutBytes(kind.c_str(), kind.size() + 1);
    out.AlignTo(L::kWordSize);
}

void WriteBlock(EByteWriter& out, IndexBlockForm form, const std::vector<IndexedEntry>& entries)
{
    const auto count = static_cast<uint32_t>(entries.size());
    if (form == IndexBlockForm::Long || count == 0) {
        out.PutBE32(L::kLongFormMarker);
        out.PutBE32(count);
        out.PutZeros(L::kWordSize * (L::kLongFormHeaderWords - 2));
    } else {
        out.PutBE32(count);
    }
    // The ids come first as one run, then the position and length pairs in the same order, so the
    // n-th pair belongs to the n-th id: 3, 7, pos of 3, len of 3, pos of 7, len of 7.
    for (const IndexedEntry& entry : entries) out.PutBE32(entry.id);
    for (const IndexedEntry& entry : entries) {
        out.PutBE32(entry.pos);
        out.PutBE32(entry.len);
    }
}

}  // namespace

WriteStatus BuildResourceIndex(const std::vector<IndexKindBlock>& blocks, std::vector<uint8_t>& file)
{
    WriteStatus status = CheckKinds(blocks);
    if (!status.Ok()) return status;

    const auto directoryWords = static_cast<uint32_t>(blocks.size() * L::kWordsPerKind);
    EByteWriter out;
    out.PutBE32(directoryWords);
    out.PutZeros(L::kWordSize * directoryWords);
    out.PutBE32(0);  // the total size, known at the end

    std::vector<IndexedEntry> sorted;
    for (size_t i = 0; i < blocks.size(); ++i) {
        status = SortedEntries(blocks[i], sorted);
        if (!status.Ok()) return status;
        const size_t pair = L::kDirectoryOffset + L::kWordSize * L::kWordsPerKind * i;
        // The casts here may cut an offset beyond 32 bits, but the total size is at least as large
        // as any offset, so the check behind the loop then refuses the file.
        out.PatchBE32(pair, static_cast<uint32_t>(out.Tell()));
        WriteName(out, blocks[i].kind);
        out.PatchBE32(pair + L::kWordSize, static_cast<uint32_t>(out.Tell()));
        WriteBlock(out, blocks[i].form, sorted);
    }
    if (out.Tell() > std::numeric_limits<uint32_t>::max()) {
        return WriteStatus::Failure("index file is larger than its 32-bit size word");
    }
    out.PatchBE32(L::TotalSizeOffset(directoryWords), static_cast<uint32_t>(out.Tell()));
    file = out.Take();
    return WriteStatus::Success();
}
