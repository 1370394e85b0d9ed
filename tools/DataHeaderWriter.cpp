/*
 * Appends a data header to a writer and, in BuildDataEntry, the payload behind it. All checks
 * precede the first write, so a refused header leaves the writer unchanged.
 */
#include "tools/DataHeaderWriter.h"

#include "common/base/core/DataHeaderLayout.h"

#include <limits>

namespace {

constexpr size_t kLargestWord = std::numeric_limits<uint32_t>::max();

}  // namespace

WriteStatus WriteDataHeader(EByteWriter& out, const DataHeaderFields& header, size_t dataSize)
{
    if (header.name.find('\0') != std::string::npos) {
        return WriteStatus::Failure("data header name " + QuotedText(header.name.c_str()) + " holds a NUL byte");
    }
    // The length counts the terminator: "arm" gives 4, while an empty name gives 0 and not 1.
    const size_t nameLength = header.name.empty() ? 0 : header.name.size() + 1;
    // Subtracting from the limit avoids a sum that could wrap where size_t has 32 bits.
    if (nameLength > kLargestWord - DataHeaderLayout::kFixedSize) {
        return WriteStatus::Failure("data header name is longer than a 32-bit length");
    }
    if (dataSize > kLargestWord) return WriteStatus::Failure("data header payload is larger than a 32-bit size");

    // The writer may already hold bytes, so the field offsets are counted from here.
    const size_t at = out.Tell();
    out.PutZeros(DataHeaderLayout::kNameOffset);
    out.PatchBE32(at + DataHeaderLayout::kVersionOffset, header.version);
    out.PatchBE32(at + DataHeaderLayout::kSignatureOffset, header.signature);
    out.PatchBE32(at + DataHeaderLayout::kReservedOffset, header.reserved);
    out.PatchBE32(at + DataHeaderLayout::kNameLengthOffset, static_cast<uint32_t>(nameLength));
    if (nameLength != 0) out.PutBytes(header.name.c_str(), nameLength);
    // Follows the name, so its position varies with the name's length.
    out.PutBE32(static_cast<uint32_t>(dataSize));
    return WriteStatus::Success();
}

WriteStatus BuildDataEntry(const DataHeaderFields& header, const std::vector<uint8_t>& payload,
                           std::vector<uint8_t>& entry)
{
    EByteWriter out;
    WriteStatus status = WriteDataHeader(out, header, payload.size());
    if (!status.Ok()) return status;
    out.PutBytes(payload.data(), payload.size());
    entry = out.Take();
    return WriteStatus::Success();
}
