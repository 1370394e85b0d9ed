/*
 * Assembles a save image in a zeroed buffer whose size comes from the version's layout. Each group
 * of resources becomes a table and an aligned payload, which are compressed behind a header,
 * checksummed and zero-padded to the sub-section's size; thumbnails take a shorter path with their
 * own packer and no table. BuildSaveImage builds these one after another in a shared scratch
 * vector and copies each to the offset the layout gives. The first failure ends the work, when
 * image may already be partly filled.
 */
#include "tools/SaveImageWriter.h"

#include "common/engine/core/EMemoryCard.h"
#include "common/engine/utility/LZSSCompressor.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/ThumbnailCompresser.h"

#include <cstring>
#include <string>

namespace {

using Header = NghResFileSectionHeader;
using Table = NghPayloadTable;

// Writes the header fields in the chosen byte order, native meaning big-endian. It needs the
// packed size, so it runs after the encoder, and it leaves the checksum 0, so the caller must call
// SetChecksum afterwards.
void StoreHeader(uint8_t* out, uint32_t type, uint32_t dataSize, uint32_t packed, uint32_t version,
                 uint32_t entries, bool native)
{
    Header::Store(out, Header::m_uSectionType, type, native);
    Header::Store(out, Header::m_uSize, Header::kStoredSize, native);
    Header::Store(out, Header::m_uDataSize, dataSize, native);
    Header::Store(out, Header::m_uCompressedDataSize, packed, native);
    Header::Store(out, Header::m_uChecksum, 0, native);
    Header::Store(out, Header::m_uVersion, version, native);
    Header::Store(out, Header::m_uNumEntries, entries, native);
}

WriteStatus BuildThumbnail(uint32_t version, bool native, const SaveImageThumbnail& thumb, uint32_t size,
                           std::vector<uint8_t>& out)
{
    out.assign(size, 0);
    uint32_t dataSize = 0;
    int32_t packed = 0;
    // A slot counts as filled only with both a guid and bytes. Otherwise nothing is packed and the
    // slot is a header with sizes and entry count 0, followed by zeros.
    if (thumb.guid != 0 && !thumb.bytes.empty()) {
        dataSize = uint32_t(thumb.bytes.size());
        packed = ThumbnailCompresser::Encode(thumb.bytes.data(), int32_t(dataSize), out.data() + Header::kStoredSize,
                                             int32_t(size - Header::kStoredSize));
        if (packed <= 0) return WriteStatus::Failure("a thumbnail of " + std::to_string(dataSize) + " bytes does not pack");
    }
    // A thumbnail has no table, so the entry count field carries its guid instead.
    StoreHeader(out.data(), Header::kThumbnail, dataSize, uint32_t(packed), version, packed > 0 ? thumb.guid : 0,
                native);
    // The range is the header and the packed bytes, without the zero padding; for an empty slot it
    // is the header alone.
    EMemoryCard::SetChecksum<Header>(out.data(), Header::kStoredSize + uint32_t(packed), native);
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildSaveImageSubSection(uint32_t sectionType, uint32_t version, bool littleEndian,
                                     const std::vector<SaveImageResource>& resources, uint32_t size,
                                     std::vector<uint8_t>& out)
{
    const bool native = !littleEndian;
    const uint32_t n = uint32_t(resources.size());
    // The buffer starts with room for a header although the encoder skips it, because the table's
    // offsets count from the start of the sub-section, header included.
    std::vector<uint8_t> unpacked(Header::kStoredSize + Table::TableSize(n), 0);
    for (uint32_t i = 0; i < n; ++i) {
        const SaveImageResource& r = resources[i];
        // Each resource starts on a multiple of 4: if one starts at 64 and has 5 bytes, it ends at
        // 69 and the next starts at 72, with zeros between.
        const uint32_t start = Table::Align4(uint32_t(unpacked.size()));
        unpacked.resize(start + r.bytes.size(), 0);
        // An empty resource has nothing to copy but still gets its table entry, with length 0 and
        // the same start as the resource after it.
        if (!r.bytes.empty()) std::memcpy(unpacked.data() + start, r.bytes.data(), r.bytes.size());
        // The table is written after the resize and through a fresh data() call, since growing the
        // vector may move its storage.
        Table::Store32(unpacked.data() + Table::TypeOffset(n, i), r.type, native);
        Table::Store32(unpacked.data() + Table::StartOffset(n, i), start, native);
        Table::Store32(unpacked.data() + Table::LengthOffset(n, i), uint32_t(r.bytes.size()), native);
        Table::Store16(unpacked.data() + Table::IdOffset(n, i), r.id, native);
    }
    unpacked.resize(Table::Align4(uint32_t(unpacked.size())), 0);
    // The unpacked size covers the table, the payload and its padding, but not the header.
    const uint32_t dataSize = uint32_t(unpacked.size()) - Header::kStoredSize;
    // Zeroing the whole sub-section first provides the padding behind the packed bytes. The
    // encoder gets only the room left after the header.
    out.assign(size, 0);
    const int32_t packed = LZSSCompressor::Encode(unpacked.data() + Header::kStoredSize, int32_t(dataSize),
                                                  out.data() + Header::kStoredSize,
                                                  int32_t(size - Header::kStoredSize));
    if (packed <= 0) {
        return WriteStatus::Failure("a payload of " + std::to_string(dataSize) + " bytes does not pack into " +
                                    std::to_string(size) + " bytes");
    }
    StoreHeader(out.data(), sectionType, dataSize, uint32_t(packed), version, n, native);
    EMemoryCard::SetChecksum<Header>(out.data(), Header::kStoredSize + uint32_t(packed), native);
    return WriteStatus::Success();
}

WriteStatus BuildSaveImage(const SaveImageInput& input, std::vector<uint8_t>& image)
{
    if (input.version != 10 && input.version != 11) return WriteStatus::Failure("a save image is version 10 or 11");
    // The check above leaves 10 as the only other version here.
    const NghLayout& layout = input.version == 11 ? NghLayoutV11() : NghLayoutV10();
    if (input.config.size() > 8192) return WriteStatus::Failure("the configuration block holds 8,192 bytes");
    if (input.thumbnails.size() > layout.GetNumThumbnails() || input.houses.size() > layout.GetNumHouses()) {
        return WriteStatus::Failure("more thumbnails or houses than the layout has");
    }
    image.assign(layout.GetTotalSize(), 0);
    // The size check above makes the block end at 16,384 at the latest; a shorter one leaves zeros
    // behind it.
    std::copy(input.config.begin(), input.config.end(), image.begin() + 8192);
    // Without the marker the validity section stays zero.
    if (input.marker) {
        std::memcpy(image.data() + layout.GetSectionOffset(NghLayout::kValiditySection), NghResFile::s_ValidationValue,
                    sizeof NghResFile::s_ValidationValue);
    }
    // Copies all of bytes to a slot; slot 2 starts two sub-section sizes behind the section's
    // offset. Each caller builds bytes with that same size, so a copy fills its slot exactly and
    // does not reach the next.
    auto place = [&](uint32_t section, uint32_t index, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(),
                  image.begin() + layout.GetSectionOffset(section) + index * layout.GetSubSectionSize(section));
    };
    std::vector<uint8_t> sub;
    WriteStatus status = BuildSaveImageSubSection(Header::kHost, input.version, input.littleEndian, input.host,
                                                  layout.GetSubSectionSize(NghLayout::kHostSection), sub);
    if (!status.Ok()) return WriteStatus::Failure("host section: " + status.Message());
    place(NghLayout::kHostSection, 0, sub);
    status = BuildSaveImageSubSection(Header::kBoth, input.version, input.littleEndian, input.both,
                                      layout.GetSubSectionSize(NghLayout::kBothSection), sub);
    if (!status.Ok()) return WriteStatus::Failure("both section: " + status.Message());
    place(NghLayout::kBothSection, 0, sub);
    // Runs over the layout's slots, not the input's, so a slot without a thumbnail still gets a
    // header and checksum. House slots differ: those not given stay all zero.
    for (uint32_t slot = 0; slot < layout.GetNumThumbnails(); ++slot) {
        const SaveImageThumbnail empty;
        status = BuildThumbnail(input.version, !input.littleEndian,
                                slot < input.thumbnails.size() ? input.thumbnails[slot] : empty,
                                layout.GetSubSectionSize(NghLayout::kThumbSection), sub);
        if (!status.Ok()) return WriteStatus::Failure("thumbnail " + std::to_string(slot) + ": " + status.Message());
        place(NghLayout::kThumbSection, slot, sub);
    }
    for (uint32_t slot = 0; slot < input.houses.size(); ++slot) {
        if (input.houses[slot].empty()) continue;
        status = BuildSaveImageSubSection(Header::kHouseSlot, input.version, input.littleEndian, input.houses[slot],
                                          layout.GetSubSectionSize(NghLayout::kHouseSection), sub);
        // Houses are numbered from 1 in messages, so slot 0 is reported as house 1, while
        // thumbnails are reported by their slot from 0.
        if (!status.Ok()) return WriteStatus::Failure("house " + std::to_string(slot + 1) + ": " + status.Message());
        place(NghLayout::kHouseSection, slot, sub);
    }
    return WriteStatus::Success();
}
