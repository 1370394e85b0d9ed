/*
 * Packs named blocks into a container, a file header followed by each block's header and data, and
 * wraps it as an archive entry in either of two forms. BuildTreeSetContainer checks each block
 * just before writing it, and both entry builders go through it. Output is collected in locals, so
 * a refused block leaves the caller's container as it was.
 */
#include "tools/TreeSetWriter.h"

#include "common/base/core/ByteStream.h"
#include "tools/DataHeaderWriter.h"

#include <cstring>
#include <limits>

namespace {

WriteStatus CheckBlock(const TreeSetBlock& block)
{
    // The name field keeps one byte for the terminating NUL, so 63 bytes pass and 64 are refused.
    if (block.name.size() >= IffBlockHeader::kNameSize) {
        return WriteStatus::Failure("block name longer than 63 bytes: " + QuotedText(block.name));
    }
    if (block.name.find('\0') != std::string::npos) {
        return WriteStatus::Failure("block name holds a NUL: " + QuotedText(block.name));
    }
    // Subtracting the header size from the limit avoids a sum that could itself overflow;
    // WriteTreeSetBlock relies on this when it narrows the size to 32 bits.
    if (block.data.size() > std::numeric_limits<uint32_t>::max() - IffBlockHeader::kStoredSize) {
        return WriteStatus::Failure("block data past 32 bits: " + QuotedText(block.name));
    }
    return WriteStatus::Success();
}

void WriteTreeSetBlock(EByteWriter& out, const TreeSetBlock& block)
{
    TStoredRecord<IffBlockHeader> header;
    header.Set<IffBlockHeader::fType>(block.type);
    // The stored size counts the block's header as well as its data.
    header.Set<IffBlockHeader::fSize>(uint32_t(IffBlockHeader::kStoredSize + block.data.size()));
    header.Set<IffBlockHeader::fID>(block.id);
    header.Set<IffBlockHeader::fFlags>(block.flags);
    // CheckBlock has limited the name to 63 bytes, so this copy stays inside the field and does
    // not touch its last byte.
    std::memcpy(header.Bytes() + IffBlockHeader::kNameOffset, block.name.data(), block.name.size());
    out.PutBytes(header.Bytes(), header.Size());
    out.PutBytes(block.data.data(), block.data.size());
}

}  // namespace

WriteStatus BuildTreeSetContainer(const std::vector<TreeSetBlock>& blocks, std::vector<uint8_t>& container,
                                  char minorDigit)
{
    // No map is written: the header's map offset stays 0.
    uint8_t header[IffFileHeader::kStoredSize];
    IffFileHeader::Build(header, minorDigit, 0);
    EByteWriter out;
    out.PutBytes(header, sizeof header);
    for (const TreeSetBlock& block : blocks) {
        WriteStatus status = CheckBlock(block);
        if (!status.Ok()) return status;
        WriteTreeSetBlock(out, block);
    }
    // Blocks that each fit can still exceed 32 bits together.
    if (out.Tell() > std::numeric_limits<uint32_t>::max()) return WriteStatus::Failure("container past 32 bits");
    container = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildTreeSetEntry(const std::string& name, const std::vector<TreeSetBlock>& blocks,
                              std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> container;
    WriteStatus status = BuildTreeSetContainer(blocks, container);
    if (!status.Ok()) return status;
    DataHeaderFields header;
    header.version = kOrvelTreeSetVersion;
    header.signature = kOrvelTreeSetSignature;
    header.name = name;
    return BuildDataEntry(header, container, entry);
}

WriteStatus BuildOlderTreeSetEntry(const std::string& name, const std::vector<TreeSetBlock>& blocks,
                                   std::vector<uint8_t>& entry)
{
    // The name is stored up to its NUL, so one inside it would end it early and shift where the
    // container seems to begin.
    if (name.find('\0') != std::string::npos) return WriteStatus::Failure("entry name holds a NUL: " + QuotedText(name));
    std::vector<uint8_t> container;
    WriteStatus status = BuildTreeSetContainer(blocks, container);
    if (!status.Ok()) return status;
    // Counts the name, its NUL and the container but not the preamble: a 3-byte name and a
    // 100-byte container give 104. The sum is made in 64 bits so that the check sees its true
    // value.
    const uint64_t length = uint64_t(name.size()) + 1 + container.size();
    if (length > std::numeric_limits<uint32_t>::max()) return WriteStatus::Failure("older entry past 32 bits");

    TStoredRecord<OrvelTreeSetPreamble> preamble;
    preamble.Set<OrvelTreeSetPreamble::uLength>(uint32_t(length));
    EByteWriter out;
    out.PutBytes(preamble.Bytes(), preamble.Size());
    // The extra byte is the terminator that c_str() provides.
    out.PutBytes(name.c_str(), name.size() + 1);
    out.PutBytes(container.data(), container.size());
    entry = out.Take();
    return WriteStatus::Success();
}
