/*
 * Takes a whole save image apart, checks each packed sub-section, and packs the result again as a
 * default neighbourhood. ReadSaveImage finds each section through the version-11 layout and hands
 * it to ReadResources, or for thumbnails straight to Unpack, which verifies and decompresses one
 * sub-section. BuildDefaultNeighborhood reads the native image that way, sets version and byte
 * order, cuts the last house for version 10, lays the thumbnails out linearly and passes
 * everything to BuildSaveImage. The first failure ends the work and travels up as a WriteStatus.
 */
#include "tools/DefaultNghWriter.h"

#include "common/engine/core/EMemoryCard.h"
#include "common/engine/ngc/ENgcTextureUtil.h"
#include "common/engine/utility/LZSSCompressor.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/ThumbnailCompresser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

using Header = NghResFileSectionHeader;
using Table = NghPayloadTable;
using Thumb = ThumbNailImageFormat;
using Bytes = std::vector<uint8_t>;

// The unpacked size comes from the image itself, so this bounds the allocation made for it: 16 MiB
// at most.
constexpr uint32_t kMaxUnpacked = 1u << 24;

// The header and payload of one packed sub-section, checked; empty when the
// sub-section is all zero and that is allowed.
WriteStatus Unpack(const uint8_t* sub, uint32_t size, bool native, bool allowEmpty, Bytes& header, Bytes& payload)
{
    // Needs at least kStoredSize bytes at sub; the length is not tested here.
    header.assign(sub, sub + Header::kStoredSize);
    payload.clear();
    if (allowEmpty && std::all_of(sub, sub + size, [](uint8_t b) { return b == 0; })) {
        // An empty header is how callers tell an unused slot from a used one, since the status is
        // Success for both.
        header.clear();
        return WriteStatus::Success();
    }
    if (Header::Load(sub, Header::m_uSize, native) != Header::kStoredSize) {
        return WriteStatus::Failure("a sub-section whose header is not 28 bytes");
    }
    // Must be compared with size before the checksum runs, because the checksum covers this many
    // bytes of the copy.
    const uint64_t inUse = Header::GetSize(sub, native);
    if (inUse > size) return WriteStatus::Failure("a sub-section longer than its place");
    Bytes copy(sub, sub + size);
    if (EMemoryCard::VerifyChecksum<Header>(copy.data(), uint32_t(inUse), native) != EMC_SUCCESS) {
        return WriteStatus::Failure("a sub-section whose checksum does not match");
    }
    const uint32_t type = Header::Load(sub, Header::m_uSectionType, native);
    const uint32_t dataSize = Header::Load(sub, Header::m_uDataSize, native);
    const uint32_t packed = Header::Load(sub, Header::m_uCompressedDataSize, native);
    if (dataSize > kMaxUnpacked) return WriteStatus::Failure("a sub-section that unpacks too large");
    payload.assign(dataSize, 0);
    // With no packed bytes the payload stays dataSize zero bytes, and nothing is decoded.
    if (packed == 0 || dataSize == 0) return WriteStatus::Success();
    const int32_t produced =
        type == Header::kThumbnail
            ? ThumbnailCompresser::Decode(sub + Header::kStoredSize, int32_t(packed), payload.data(), int32_t(dataSize))
            : LZSSCompressor::Decode(sub + Header::kStoredSize, int32_t(packed), payload.data(), int32_t(dataSize));
    // The sign is tested first, since a negative error code would turn into a large count in the
    // cast.
    if (produced < 0 || uint32_t(produced) != dataSize)
        return WriteStatus::Failure("a sub-section that does not unpack");
    return WriteStatus::Success();
}

WriteStatus ReadResources(const uint8_t* sub, uint32_t size, bool native, bool allowEmpty,
                          std::vector<SaveImageResource>& out)
{
    out.clear();
    Bytes header;
    Bytes payload;
    WriteStatus status = Unpack(sub, size, native, allowEmpty, header, payload);
    if (!status.Ok() || header.empty()) return status;
    const uint32_t n = Header::Load(header.data(), Header::m_uNumEntries, native);
    // Table offsets count from the start of the header.
    Bytes whole = header;
    whole.insert(whole.end(), payload.begin(), payload.end());
    // The row count n comes from the image, so the whole table must lie inside the bytes before
    // the loop reads a row.
    if (uint64_t(Header::kStoredSize) + Table::TableSize(n) > whole.size()) {
        return WriteStatus::Failure("a table longer than its payload");
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Held in 64 bits so the sum cannot wrap: start 0xFFFFFFFF with length 1 gives 0x100000000
        // and is refused, where 32 bits would give 0 and pass.
        const uint64_t start = Table::Load32(whole.data() + Table::StartOffset(n, i), native);
        const uint64_t length = Table::Load32(whole.data() + Table::LengthOffset(n, i), native);
        if (start + length > whole.size()) return WriteStatus::Failure("a resource outside its payload");
        out.push_back({Table::Load32(whole.data() + Table::TypeOffset(n, i), native),
                       Table::Load16(whole.data() + Table::IdOffset(n, i), native),
                       Bytes(whole.begin() + std::ptrdiff_t(start), whole.begin() + std::ptrdiff_t(start + length))});
    }
    return WriteStatus::Success();
}

// Exchanges bytes 0 and 2 of every palette entry. It is its own inverse, so reading and building
// share it. The thumbnail must hold the whole palette, which both callers ensure by testing its
// size first.
void SwapColours(Bytes& thumb)
{
    for (uint32_t k = 0; k < Thumb::kPaletteEntries; ++k) {
        std::swap(thumb[Thumb::kPaletteOffset + k * Thumb::kEntrySize],
                  thumb[Thumb::kPaletteOffset + k * Thumb::kEntrySize + 2]);
    }
}

}  // namespace

WriteStatus ReadSaveImage(const Bytes& image, bool littleEndian, SaveImageInput& out)
{
    const NghLayout& layout = NghLayoutV11();
    const bool native = !littleEndian;
    if (image.size() != layout.GetTotalSize()) {
        return WriteStatus::Failure("a save image of " + std::to_string(image.size()) + " bytes, not " +
                                    std::to_string(layout.GetTotalSize()));
    }
    // Cleared after the size check, so an image of the wrong size leaves out untouched, while a
    // later failure leaves it partly filled.
    out = SaveImageInput{};
    out.version = 11;
    out.littleEndian = littleEndian;
    out.config.assign(image.begin() + 8192, image.begin() + 16384);
    out.marker = std::memcmp(image.data() + layout.GetSectionOffset(NghLayout::kValiditySection),
                             NghResFile::s_ValidationValue, 15) == 0;
    // Sub-sections of a section lie end to end at equal size, so number k starts k sizes after the
    // section's offset.
    auto at = [&](uint32_t section, uint32_t index) {
        return image.data() + layout.GetSectionOffset(section) + index * layout.GetSubSectionSize(section);
    };
    // Host and both sections may not be empty: an all-zero one fails in Unpack, as its header size
    // reads 0.
    WriteStatus status = ReadResources(at(NghLayout::kHostSection, 0),
                                       layout.GetSubSectionSize(NghLayout::kHostSection), native, false, out.host);
    if (!status.Ok()) return WriteStatus::Failure("host section: " + status.Message());
    status = ReadResources(at(NghLayout::kBothSection, 0), layout.GetSubSectionSize(NghLayout::kBothSection), native,
                           false, out.both);
    if (!status.Ok()) return WriteStatus::Failure("both section: " + status.Message());
    for (uint32_t slot = 0; slot < layout.GetNumThumbnails(); ++slot) {
        Bytes header;
        SaveImageThumbnail thumb;
        status = Unpack(at(NghLayout::kThumbSection, slot), layout.GetSubSectionSize(NghLayout::kThumbSection), native,
                        true, header, thumb.bytes);
        if (!status.Ok()) return WriteStatus::Failure("thumbnail " + std::to_string(slot) + ": " + status.Message());
        // For a thumbnail the header's entry-count field holds the guid instead of a number of
        // table rows.
        if (!header.empty() && !thumb.bytes.empty())
            thumb.guid = Header::Load(header.data(), Header::m_uNumEntries, native);
        // A slot with guid 0 loses its pixels but is still pushed, so a thumbnail's index stays
        // its slot number.
        if (thumb.guid == 0) thumb.bytes.clear();
        if (littleEndian && thumb.bytes.size() >= Thumb::kStoredSize) {
            // Starts as a full copy, so bytes outside image and palette carry over, and the tiling
            // reads from one buffer while writing another.
            Bytes tiled = thumb.bytes;
            ENgcTextureUtil::SwizzleToC8(thumb.bytes.data() + Thumb::kImageOffset, Thumb::kImageSide, Thumb::kImageSide,
                                         tiled.data() + Thumb::kImageOffset);
            SwapColours(tiled);
            thumb.bytes = std::move(tiled);
        }
        out.thumbnails.push_back(std::move(thumb));
    }
    for (uint32_t slot = 0; slot < layout.GetNumHouses(); ++slot) {
        std::vector<SaveImageResource> house;
        status = ReadResources(at(NghLayout::kHouseSection, slot), layout.GetSubSectionSize(NghLayout::kHouseSection),
                               native, true, house);
        if (!status.Ok()) return WriteStatus::Failure("house " + std::to_string(slot + 1) + ": " + status.Message());
        out.houses.push_back(std::move(house));
    }
    return WriteStatus::Success();
}

WriteStatus BuildDefaultNeighborhood(const Bytes& nativeImage, uint32_t version, Bytes& out)
{
    if (version != 10 && version != 11) return WriteStatus::Failure("a default neighbourhood is version 10 or 11");
    SaveImageInput input;
    // Read as big-endian, so ReadSaveImage leaves the thumbnails tiled and the loop below undoes
    // the tiling just once.
    WriteStatus status = ReadSaveImage(nativeImage, false, input);
    if (!status.Ok()) return status;
    input.version = version;
    input.littleEndian = true;
    if (version == 10) {
        const uint32_t houses = NghLayoutV10().GetNumHouses();
        // Checked before the cut, which relies on one leading record and then a pair per house.
        // With 27 houses kept, 57 records are expected and 55 remain, the last pair going with the
        // last house.
        if (input.host.size() != 1 + 2 * (houses + 1)) {
            return WriteStatus::Failure("a host section without one pair of records per house");
        }
        input.host.resize(1 + 2 * houses);
        input.houses.resize(houses);
    }
    // The game re-tiles a little-endian thumbnail and turns its colours
    // around as it reads it; the file holds the form that undoes.
    for (SaveImageThumbnail& thumb : input.thumbnails) {
        // Unused slots have no bytes, and the fixed palette and image offsets need a full
        // thumbnail.
        if (thumb.bytes.size() < Thumb::kStoredSize) continue;
        Bytes linear = thumb.bytes;
        ENgcTextureUtil::SwizzleFromC8(thumb.bytes.data() + Thumb::kImageOffset, Thumb::kImageSide, Thumb::kImageSide,
                                         linear.data() + Thumb::kImageOffset);
        SwapColours(linear);
        thumb.bytes = std::move(linear);
    }
    return BuildSaveImage(input, out);
}
