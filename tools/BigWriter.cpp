/*
 * Builds a BIG archive: a fixed part, a directory of offsets, sizes and names, an optional
 * trailer, then the members' bytes. The header's kind decides how wide the offset and size fields
 * are. BuildBigHeader writes the directory first, because the fixed part in front of it states the
 * total length. BuildBigArchive calls it twice, once to learn that length and again with the real
 * offsets.
 */
#include "tools/BigWriter.h"

#include "common/base/core/ByteStream.h"

#include <algorithm>

namespace {

// Writes value with its high byte first, so 0x1234 at width 3 gives 00 12 34. At width 1 it is
// refused instead of cut, and a field without bytes accepts nothing but 0.
WriteStatus PutField(EByteWriter& out, uint32_t value, int32_t width, const char* what, const std::string& name)
{
    if (width < 1) {
        if (value != 0) return WriteStatus::Failure(std::string(what) + " of " + QuotedText(name) + " has no bytes");
        return WriteStatus::Success();
    }
    // The width is tested first because shifting a 32-bit value by 32 or more is undefined; from
    // width 4 on every value fits.
    if (width < 4 && value >> (8 * width) != 0) {
        return WriteStatus::Failure(std::string(what) + " of " + QuotedText(name) + " does not fit its field");
    }
    // Bytes above the fourth are written as 0 without a shift: width 6 gives two zeros and then
    // the four bytes of value.
    for (int32_t i = width - 1; i >= 0; --i) out.PutU8(i >= 4 ? 0 : uint8_t(value >> (8 * i)));
    return WriteStatus::Success();
}

uint32_t FixedPartSize(EBigKind kind) { return kind == EBigKind::Short ? kBigShortDirectoryAt : kBigDirectoryAt; }

}  // namespace

// A sized header carries its width in the fourth byte, raised by a base. A byte at or below the
// base gives zero or less, which PutField takes as a field without bytes.
int32_t BigOffsetWidth(const BigHeaderFields& fields)
{
    switch (fields.kind) {
        case EBigKind::Short: return kBigShortFieldWidth;
        case EBigKind::Fixed: return kBigFixedFieldWidth;
        case EBigKind::Sized: return int32_t(fields.sizedFourth) - kBigSizedWidthBase;
        default: return 0;
    }
}

// Sizes are capped where offsets are not, so the two columns can differ in width.
int32_t BigSizeWidth(const BigHeaderFields& fields)
{
    return std::min<int32_t>(BigOffsetWidth(fields), kBigFieldValueBytes);
}

WriteStatus BuildBigHeader(const BigHeaderFields& fields, const std::vector<BigDirectoryEntry>& entries,
                           std::vector<uint8_t>& out)
{
    if (fields.kind == EBigKind::None) return WriteStatus::Failure("a BIG archive needs a kind");
    // Both long kinds share the three magic bytes and are told apart by the fourth, so this value
    // would turn one into the other.
    if (fields.kind == EBigKind::Sized && fields.sizedFourth == kBigFixedFourth) {
        return WriteStatus::Failure("a fourth byte 'F' makes kind 2");
    }
    EByteWriter dir;
    for (const BigDirectoryEntry& e : entries) {
        if (e.name.find('\0') != std::string::npos) return WriteStatus::Failure("name " + QuotedText(e.name) + " holds a NUL");
        WriteStatus status = PutField(dir, e.offset, BigOffsetWidth(fields), "the offset", e.name);
        if (status.Ok()) status = PutField(dir, e.size, BigSizeWidth(fields), "the size", e.name);
        if (!status.Ok()) return status;
        dir.PutBytes(e.name.c_str(), e.name.size() + 1);
    }
    if (fields.trailer) {
        const BigTrailerFields& t = *fields.trailer;
        if (t.version > 999) return WriteStatus::Failure("a trailer version has three digits");
        dir.PutU8(uint8_t(t.letter));
        // Version 47 is stored as the characters 047: 47 / 100 is 0, 47 / 10 % 10 is 4 and 47 % 10
        // is 7.
        dir.PutU8(uint8_t('0' + t.version / 100));
        dir.PutU8(uint8_t('0' + t.version / 10 % 10));
        dir.PutU8(uint8_t('0' + t.version % 10));
        dir.PutBE32(t.value);
    }
    const uint64_t computed = uint64_t(FixedPartSize(fields.kind)) + dir.Tell();
    // Without an override, the clamp keeps an oversized length from wrapping to a small one, and
    // the checks below then refuse it.
    const uint64_t headerSize = fields.headerSize.value_or(uint32_t(std::min<uint64_t>(computed, UINT32_MAX)));
    const uint32_t count = fields.count.value_or(uint32_t(entries.size()));
    EByteWriter head;
    if (fields.kind == EBigKind::Short) {
        // The lower bound comes first, as the unsigned subtraction after it would wrap.
        if (headerSize < kBigShortHeaderSizeBias || headerSize - kBigShortHeaderSizeBias > UINT16_MAX || count > UINT16_MAX) {
            return WriteStatus::Failure("the header size or count does not fit a kind-1 header");
        }
        head.PutU8(kBigShortMagic0);
        head.PutU8(kBigShortMagic1);
        head.PutBE16(uint16_t(headerSize - kBigShortHeaderSizeBias));
        head.PutBE16(uint16_t(count));
    } else {
        if (computed > UINT32_MAX) return WriteStatus::Failure("the header does not fit 32 bits");
        head.PutBytes(kBigMagic, 3);
        head.PutU8(fields.kind == EBigKind::Fixed ? kBigFixedFourth : fields.sizedFourth);
        head.PutBE32(0);  // not read
        head.PutBE32(count);
        head.PutBE32(uint32_t(headerSize));
    }
    head.PutBytes(dir.Bytes().data(), dir.Tell());
    out = head.Take();
    return WriteStatus::Success();
}

WriteStatus BuildBigArchive(const BigHeaderFields& fields, const std::vector<BigMemberFile>& files,
                            std::vector<uint8_t>& out, uint32_t alignment)
{
    std::vector<BigDirectoryEntry> entries;
    for (const BigMemberFile& f : files) entries.push_back({f.name, 0, uint32_t(f.bytes.size())});
    // A first pass with offsets 0 gives the header's length, which the widths
    // make independent of the offsets' values.
    std::vector<uint8_t> header;
    WriteStatus status = BuildBigHeader(fields, entries, header);
    if (!status.Ok()) return status;
    // An alignment of 0 would divide by zero below, so it counts as 1 and packs the members back
    // to back.
    const uint64_t align = std::max<uint32_t>(alignment, 1);
    uint64_t at = header.size();
    for (BigDirectoryEntry& e : entries) {
        at = (at + align - 1) / align * align;
        if (at > UINT32_MAX) return WriteStatus::Failure("the archive does not fit 32-bit offsets");
        e.offset = uint32_t(at);
        at += e.size;
    }
    // The widths are unchanged, so the header keeps the length the offsets were computed from.
    // This pass can still fail where the first did not, when a real offset is too large for a
    // narrow field.
    status = BuildBigHeader(fields, entries, header);
    if (!status.Ok()) return status;
    EByteWriter archive;
    archive.PutBytes(header.data(), header.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // Fills the gap up to the offset the directory states: after a 45-byte header with
        // alignment 16 the first member starts at 48, so 3 zeros are written.
        archive.PutZeros(entries[i].offset - archive.Tell());
        archive.PutBytes(files[i].bytes.data(), files[i].bytes.size());
    }
    out = archive.Take();
    return WriteStatus::Success();
}
