// The save image's packing side: lists to packed sub-sections and back, the
// thumbnails, the complete save into the cache and the load from it, and the
// validity marker.
#include "target/game/simulator/core/NghResFile.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/ENgcTextureUtil.h"
#include "common/engine/utility/LZSSCompressor.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/ThumbnailCompresser.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstring>

namespace {

using Header = NghResFileSectionHeader;
using Table = NghPayloadTable;
using Thumb = ThumbNailImageFormat;

// These codes name the resource types the image is packed by. The host section holds one TATT,
// then a SIMI and a HOUS for each house, while thmb marks the thumbnails, which have sub-sections
// of their own.
constexpr uint32_t kTATTCode = NghFourCC("TATT");
constexpr uint32_t kSIMICode = NghFourCC("SIMI");
constexpr uint32_t kHOUSCode = NghFourCC("HOUS");
constexpr uint32_t kthmbCode = NghFourCC("thmb");
// ReadPacked files these entries by the type stored beside each one, so the order here decides
// where they land in the table but is not needed to read them back. The host section differs:
// there an entry's position tells which house it belongs to.
constexpr uint32_t kBothCodes[] = {NghFourCC("NGBH"), NghFourCC("NBRS"), NghFourCC("FAMI"), NghFourCC("User")};
// The four kinds of resource that make up one house's contents. Their lists are looked up after
// the house has been made current, as SaveHouseContents does.
constexpr uint32_t kSlotCodes[] = {NghFourCC("Arry"), NghFourCC("objt"), NghFourCC("ObjM"), NghFourCC("DUMP")};
// One TATT list plus a SIMI and a HOUS list for each house; WriteHostSection sizes its stack
// arrays with this.
constexpr uint32_t kMaxPackedLists = 1 + 2 * NghResFile::kMaxHouses;
// LZSS turns at most 17 stored bytes into 144: an unpacked length beyond
// nine times the packed one cannot be right, and is not allocated.
constexpr uint64_t kMaxExpansion = 9;

// Restores the current house on every way out.
class CurrentHouseScope {
public:
    // The house is noted at construction, so the scope must be opened before the first
    // SetCurrentHouse call. It holds a reference, so the image must outlive it.
    explicit CurrentHouseScope(NghResFile& image) : m_image(image), m_house(image.GetCurrentHouse()) {}
    ~CurrentHouseScope() { m_image.SetCurrentHouse(m_house); }
    // A copy would restore the house a second time, at a moment nobody chose.
    CurrentHouseScope(const CurrentHouseScope&) = delete;
    CurrentHouseScope& operator=(const CurrentHouseScope&) = delete;

private:
    NghResFile& m_image;
    uint32_t m_house;
};

}  // namespace

// ---- packing

EMC_OpStatus NghResFile::PackLists(NghResFileWriteInfo** const* lists, const uint32_t* types, uint32_t listCount,
                                   uint32_t sectionType, uint32_t subSectionSize, uint32_t offset, uint8_t* buffer)
{
    // A first pass measures table and data, a second fills them; both must round alike or the
    // copies would overrun the allocation. Each resource starts on a 4-byte boundary and each list
    // ends on one: resources of 5 and 6 bytes in one list count as 5, then 8 + 6 = 14, rounded to
    // 16.
    uint64_t entries = 0;
    uint64_t dataSize = 0;
    for (uint32_t l = 0; l < listCount; ++l) {
        uint64_t listSize = 0;
        for (const NghResFileWriteInfo* node = *lists[l]; node; node = node->pNext) {
            listSize = Table::Align4(uint32_t(listSize)) + Memory::HGetSize(node->handle);
            ++entries;
        }
        dataSize += (listSize + 3) & ~uint64_t(3);
    }
    const uint32_t n = uint32_t(entries);
    const uint64_t payload = uint64_t(Table::TableSize(n)) + dataSize;
    // Far more than any sub-section can take packed; refused before it is allocated.
    if (entries > 0xFFFF || payload > kMaxExpansion * subSectionSize) return EMC_DATACORRUPTED;

    // Header, table and data share one block. Only what follows the header is compressed; the
    // header itself is copied over plain, so a reader can learn both sizes before it unpacks.
    uint8_t* const unpacked = SaveImageAlloc(Header::kStoredSize + uint32_t(payload));
    if (!unpacked) return EMC_FAILURE;
    Header::Store(unpacked, Header::m_uSectionType, sectionType, true);
    Header::Store(unpacked, Header::m_uSize, Header::kStoredSize, true);
    Header::Store(unpacked, Header::m_uDataSize, uint32_t(payload), true);
    Header::Store(unpacked, Header::m_uVersion, m_pLayout->GetVersion(), true);
    Header::Store(unpacked, Header::m_uNumEntries, n, true);
    uint32_t entry = 0;
    // Positions count from the first byte of the header, not from the payload. TableFits and
    // AddEntries rely on the same origin, so the header size must stay part of this sum.
    uint32_t position = Header::kStoredSize + Table::TableSize(n);
    for (uint32_t l = 0; l < listCount; ++l) {
        // The entry number runs on across lists instead of restarting, since all lists share one
        // table. This gives the fixed entry order that reading the host section depends on.
        for (const NghResFileWriteInfo* node = *lists[l]; node; node = node->pNext, ++entry) {
            const uint32_t length = Memory::HGetSize(node->handle);
            position = Table::Align4(position);
            Table::Store32(unpacked + Table::TypeOffset(n, entry), types[l], true);
            Table::Store32(unpacked + Table::StartOffset(n, entry), position, true);
            Table::Store32(unpacked + Table::LengthOffset(n, entry), length, true);
            Table::Store16(unpacked + Table::IdOffset(n, entry), node->resIndex, true);
            // An empty resource still gets its table entry, with length 0 and a valid position,
            // but there is nothing to lock or copy.
            if (length > 0) std::memcpy(unpacked + position, Memory::HLock(node->handle), length);
            position += length;
        }
        position = Table::Align4(position);
    }

    // The block has the full sub-section size rather than the packed size, because the whole of it
    // is copied out when the caller passes a buffer. The encoder gets the room left after the
    // header as its limit.
    uint8_t* const packed = SaveImageAlloc(subSectionSize);
    if (!packed) {
        SaveImageFree(unpacked);
        return EMC_FAILURE;
    }
    const int32_t packedLength =
        LZSSCompressor::Encode(unpacked + Header::kStoredSize, int32_t(payload), packed + Header::kStoredSize,
                               int32_t(subSectionSize - Header::kStoredSize));
    // Zero counts as failure too, so a sub-section that the encoder could not fill is not stored.
    if (packedLength <= 0) {
        SaveImageFree(unpacked);
        SaveImageFree(packed);
        return EMC_DATACORRUPTED;
    }
    // The packed length is known only now, so it is added to the header just before that is copied
    // in front of the packed bytes. The checksum comes last because it is taken over the finished
    // sub-section, header included.
    Header::Store(unpacked, Header::m_uCompressedDataSize, uint32_t(packedLength), true);
    std::memcpy(packed, unpacked, Header::kStoredSize);
    SaveImageFree(unpacked);
    const uint32_t inUse = Header::kStoredSize + uint32_t(packedLength);
    EMemoryCard::SetChecksum<Header>(packed, inUse);
    // Only the both section has its checksum remembered, and only while m_bStoreChecksum is set;
    // ReadPacked does the matching step on loading.
    const bool recordChecksum = sectionType == Header::kBoth && m_bStoreChecksum;
    if (recordChecksum) {
        // The previous value is kept here until the cache has taken the section. After a failed
        // PutSection, or when writing to a caller's buffer, the two members therefore hold the old
        // and the new checksum; after a successful PutSection both hold the new one.
        m_uLastBothSectionChecksum = m_uBothSectionChecksum;
        m_uBothSectionChecksum = Header::Load(packed, Header::m_uChecksum, true);
    }

    EMC_OpStatus status = EMC_SUCCESS;
    if (buffer) {
        // The caller's buffer must have room for the whole sub-section, not just for the part in
        // use.
        std::memcpy(buffer, packed, subSectionSize);
    } else if (!GetMemoryCardCache()->PutSection(*m_pLayout, packed, offset, inUse)) {
        status = EMC_FAILURE;
    } else if (recordChecksum) {
        m_uLastBothSectionChecksum = m_uBothSectionChecksum;
    }
    SaveImageFree(packed);
    return status;
}

// Gathers the lists in the order TATT, SIMI 1, HOUS 1, SIMI 2, HOUS 2 and so on, and hands them to
// PackLists. House h thus owns entries 2h - 1 and 2h: house 3 has entries 5 and 6, which is how
// ReadPacked finds them.
EMC_OpStatus NghResFile::WriteHostSection(uint8_t* buffer)
{
    NghResFileWriteInfo** lists[kMaxPackedLists];
    uint32_t types[kMaxPackedLists];
    uint32_t count = 0;
    lists[count] = &m_ppNghWriteInfo[GetNghIndex(kTATTCode)];
    types[count++] = kTATTCode;
    for (uint32_t house = 1; house <= m_pLayout->GetNumHouses(); ++house) {
        lists[count] = &m_ppHouseWriteInfo[house - 1].list[GetHouseIndex(kSIMICode)];
        types[count++] = kSIMICode;
        lists[count] = &m_ppHouseWriteInfo[house - 1].list[GetHouseIndex(kHOUSCode)];
        types[count++] = kHOUSCode;
    }
    // The reader takes exactly one resource from each of these lists, in
    // this order: any other count would shift every later house.
    for (uint32_t l = 0; l < count; ++l) {
        // An empty list is refused as well as one with several resources, before anything is
        // packed or stored.
        if (CountList(*lists[l]) != 1) return EMC_DATACORRUPTED;
    }
    return PackLists(lists, types, count, Header::kHost, m_pLayout->GetSubSectionSize(NghLayout::kHostSection),
                     m_pLayout->GetSectionOffset(NghLayout::kHostSection), buffer);
}

// Unlike the host section, these lists may hold any number of resources, including none, since
// each entry carries its own type and id.
EMC_OpStatus NghResFile::WriteBothSection(uint8_t* buffer)
{
    NghResFileWriteInfo** lists[4];
    for (uint32_t l = 0; l < 4; ++l) lists[l] = FindListByResType(kBothCodes[l]);
    return PackLists(lists, kBothCodes, 4, Header::kBoth, m_pLayout->GetSubSectionSize(NghLayout::kBothSection),
                     m_pLayout->GetSectionOffset(NghLayout::kBothSection), buffer);
}

EMC_OpStatus NghResFile::SaveHouseContents(uint32_t house, uint8_t* buffer)
{
    // Packing a house that is not loaded would replace its stored contents with empty lists.
    if (!AreHouseContentsLoaded(house)) return EMC_FAILURE;
    CurrentHouseScope keep(*this);
    SetCurrentHouse(house);
    NghResFileWriteInfo** lists[4];
    for (uint32_t l = 0; l < 4; ++l) lists[l] = FindListByResType(kSlotCodes[l]);
    const uint32_t size = m_pLayout->GetSubSectionSize(NghLayout::kHouseSection);
    // Houses count from 1 but their sub-sections from 0, so house 1 lies at the start of the
    // section and house 3 two sub-section sizes further on.
    const uint32_t offset = m_pLayout->GetSectionOffset(NghLayout::kHouseSection) + (house - 1) * size;
    return PackLists(lists, kSlotCodes, 4, Header::kHouseSlot, size, offset, buffer);
}

EMC_OpStatus NghResFile::WriteThumbSubSection(uint8_t* buffer, uint32_t slot, uint32_t& dataSize,
                                              uint32_t& packedSize)
{
    dataSize = 0;
    packedSize = 0;
    // Both limits matter: the layout decides how many slots are stored, kMaxThumbnails how many
    // this class can handle.
    if (slot >= m_pLayout->GetNumThumbnails() || slot >= kMaxThumbnails) return EMC_FAILURE;
    const uint32_t size = m_pLayout->GetSubSectionSize(NghLayout::kThumbSection);
    uint8_t* const sub = SaveImageAlloc(size);
    if (!sub) return EMC_FAILURE;
    Header::Store(sub, Header::m_uSectionType, Header::kThumbnail, true);
    Header::Store(sub, Header::m_uSize, Header::kStoredSize, true);
    Header::Store(sub, Header::m_uVersion, m_pLayout->GetVersion(), true);
    Memory::HandleNode* const thumb = GetByID(int32_t(kthmbCode), int16_t(GetResIDFromThumbID(slot)), nullptr);
    // A slot needs both a GUID and a resource to be written with an image. Otherwise a bare header
    // is still stored, both output sizes stay 0 and the call succeeds, so an unused slot is no
    // error.
    if (m_pThumbGUID[slot] != 0 && thumb) {
        const int32_t length = int32_t(Memory::HGetSize(thumb));
        const int32_t packed = ThumbnailCompresser::Encode(static_cast<const uint8_t*>(Memory::HLock(thumb)), length,
                                                           sub + Header::kStoredSize,
                                                           int32_t(size - Header::kStoredSize));
        if (packed <= 0) {
            SaveImageFree(sub);
            return EMC_DATACORRUPTED;
        }
        Header::Store(sub, Header::m_uDataSize, uint32_t(length), true);
        Header::Store(sub, Header::m_uCompressedDataSize, uint32_t(packed), true);
        // A thumbnail has no table of entries, so the entry count field carries its GUID instead.
        // ReadThumbSubSection takes it from there, and code that walks tables must not be given
        // such a section.
        Header::Store(sub, Header::m_uNumEntries, m_pThumbGUID[slot], true);
        dataSize = uint32_t(length);
        packedSize = uint32_t(packed);
    }
    const uint32_t inUse = uint32_t(Header::GetSize(sub, true));
    EMemoryCard::SetChecksum<Header>(sub, inUse);
    EMC_OpStatus status = EMC_SUCCESS;
    if (buffer) {
        std::memcpy(buffer, sub, size);
    } else if (!GetMemoryCardCache()->PutSection(
                   *m_pLayout, sub, m_pLayout->GetSectionOffset(NghLayout::kThumbSection) + slot * size, inUse)) {
        status = EMC_FAILURE;
    }
    SaveImageFree(sub);
    return status;
}

EMC_OpStatus NghResFile::WriteThumbSection(uint8_t* buffer)
{
    const uint32_t size = m_pLayout->GetSubSectionSize(NghLayout::kThumbSection);
    // A null buffer must be passed on as null, since that is what selects the cache; adding the
    // slot offset to it would look like a real destination. The first slot that fails ends the
    // loop.
    for (uint32_t slot = 0; slot < m_pLayout->GetNumThumbnails(); ++slot) {
        uint32_t dataSize = 0;
        uint32_t packedSize = 0;
        const EMC_OpStatus status = WriteThumbSubSection(buffer ? buffer + slot * size : nullptr, slot, dataSize,
                                                         packedSize);
        if (status != EMC_SUCCESS) return status;
    }
    return EMC_SUCCESS;
}

// ---- unpacking

uint8_t* NghResFile::DecompressSection(uint8_t* header, uint32_t capacity, bool native)
{
    // Checks run from the cheapest to the dearest, and each protects the next: the header must fit
    // before its sizes are read, and the length in use must fit the capacity before the checksum
    // is taken over it. The caller owns the returned block and releases it with SaveImageFree.
    if (!header || capacity < Header::kStoredSize) return nullptr;
    if (Header::Load(header, Header::m_uSize, native) != Header::kStoredSize) return nullptr;
    const uint64_t inUse = Header::GetSize(header, native);
    if (inUse > capacity) return nullptr;
    if (EMemoryCard::VerifyChecksum<Header>(header, uint32_t(inUse), native) != EMC_SUCCESS) return nullptr;
    // This rewrites the header in the caller's own buffer, after the checksum has been checked
    // against the bytes as stored. From here on header fields are read as native, also by callers,
    // while the table behind the header keeps the file's byte order.
    if (!native) Header::MakeNative(header);

    const uint32_t type = Header::Load(header, Header::m_uSectionType, true);
    const uint32_t dataSize = Header::Load(header, Header::m_uDataSize, true);
    const uint32_t packedSize = Header::Load(header, Header::m_uCompressedDataSize, true);
    const uint32_t version = Header::Load(header, Header::m_uVersion, true);
    if (version != 10 && version != 11) return nullptr;
    // The product is worked out in 64 bits, so a large packed size cannot wrap. The extra
    // thumbnail size leaves room beyond the LZSS ratio, as thumbnails go through another codec.
    if (dataSize > kMaxExpansion * packedSize + Thumb::kStoredSize) return nullptr;
    uint8_t* const out = SaveImageAlloc(Header::kStoredSize + dataSize);
    if (!out) return nullptr;
    std::memcpy(out, header, Header::kStoredSize);
    const uint8_t* const stored = header + Header::kStoredSize;
    uint8_t* const payload = out + Header::kStoredSize;
    // An LZSS section with no packed bytes yields 0 without calling the decoder, and so passes the
    // next check only if its unpacked size is 0 too.
    const int32_t produced =
        type == Header::kThumbnail
            ? ThumbnailCompresser::Decode(stored, int32_t(packedSize), payload, int32_t(dataSize))
            : (packedSize == 0 ? 0 : LZSSCompressor::Decode(stored, int32_t(packedSize), payload, int32_t(dataSize)));
    // The output must fill the announced size exactly. A shorter result would leave table or data
    // bytes that were never decoded.
    if (produced < 0 || uint32_t(produced) != dataSize) {
        SaveImageFree(out);
        return nullptr;
    }
    // A thumbnail from a little-endian file is laid out for the host it was
    // made on: tile its image and turn its palette's colours around. Only a
    // whole thumbnail has the image to tile.
    if (type == Header::kThumbnail && !native && dataSize >= Thumb::kStoredSize) {
        if (uint8_t* const copy = SaveImageAlloc(dataSize)) {
            // The tiling moves bytes to new places, so it reads from a copy and writes into the
            // payload.
            std::memcpy(copy, payload, dataSize);
            ENgcTextureUtil::SwizzleToC8(copy + Thumb::kImageOffset, Thumb::kImageSide, Thumb::kImageSide,
                                         payload + Thumb::kImageOffset);
            // Exchanging the first and third byte of each entry turns 1, 2, 3 into 3, 2, 1 and
            // leaves the rest of the entry as it was.
            for (uint32_t k = 0; k < Thumb::kPaletteEntries; ++k) {
                uint8_t* const entry = payload + Thumb::kPaletteOffset + k * Thumb::kEntrySize;
                const uint8_t first = entry[0];
                entry[0] = entry[2];
                entry[2] = first;
            }
            SaveImageFree(copy);
        }
    }
    return out;
}

bool NghResFile::TableFits(const uint8_t* unpacked, uint32_t unpackedSize, bool native)
{
    // The count is read as native because DecompressSection has already turned the header; only
    // the table fields below follow the native flag.
    const uint32_t n = Header::Load(unpacked, Header::m_uNumEntries, true);
    // Each entry takes 14 bytes: type, start and length at 4 each and an id of 2. Three entries
    // make 42, rounded up to 44, and data may begin right after that. In 64 bits a huge count
    // cannot wrap to a small table.
    const uint64_t dataStart = uint64_t(Header::kStoredSize) + ((14 * uint64_t(n) + 3) & ~uint64_t(3));
    if (dataStart > unpackedSize) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t start = Table::Load32(unpacked + Table::StartOffset(n, i), native);
        const uint64_t length = Table::Load32(unpacked + Table::LengthOffset(n, i), native);
        // A start inside the header or table is refused, and so is an end past the block; the sum
        // is 64-bit and cannot wrap. Lengths above INT32_MAX are refused because AddEntries passes
        // them on as signed.
        if (start < dataStart || start + length > unpackedSize || length > INT32_MAX) return false;
    }
    return true;
}

bool NghResFile::AddEntries(const uint8_t* unpacked, uint32_t first, uint32_t count, bool native)
{
    // Expects a block that TableFits has accepted and a range within its entries, as neither is
    // checked again here.
    const uint32_t n = Header::Load(unpacked, Header::m_uNumEntries, true);
    char none[1] = {};
    for (uint32_t i = first; i < first + count; ++i) {
        const uint32_t type = Table::Load32(unpacked + Table::TypeOffset(n, i), native);
        const uint32_t start = Table::Load32(unpacked + Table::StartOffset(n, i), native);
        const uint32_t length = Table::Load32(unpacked + Table::LengthOffset(n, i), native);
        const uint16_t id = Table::Load16(unpacked + Table::IdOffset(n, i), native);
        // Each resource gets a handle of its own, so the unpacked block can be freed as soon as
        // the entries are added.
        Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(length));
        if (!h) return false;
        if (length > 0) std::memcpy(Memory::HLock(h), unpacked + start, length);
        // Once Add succeeds the image holds the handle; if it fails, the handle is still ours to
        // free. Entries added earlier in the loop stay in the image, so a caller that gets false
        // has to flush the section or house.
        if (Add(h, int32_t(type), int16_t(id), StringBuffer(none, sizeof none), true) != 0) {
            Memory::HFree(h);
            return false;
        }
    }
    return true;
}

uint8_t* NghResFile::ReadSection(uint32_t offset, uint32_t size, bool& native, EMC_OpStatus& status)
{
    uint8_t* buffer = SaveImageAlloc(size);
    if (!buffer) {
        status = EMC_FAILURE;
        return nullptr;
    }
    // Source type 0 is the memory card cache, whose contents are native. Any other type reads the
    // source file, whose byte order was noted in m_bSourceFileNative. Either way the caller's
    // native flag is overwritten.
    if (m_nSourceType == 0) {
        native = true;
        status = GetMemoryCardCache()->GetSection(*m_pLayout, buffer, offset, size) ? EMC_SUCCESS : EMC_FAILURE;
    } else {
        native = m_bSourceFileNative;
        status = EMC_FAILURE;
        EFile* file = nullptr;
        UlmFileSys().Create(file, m_sSourceFilePath, "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0);
        if (file) {
            // Seek takes a signed offset, so larger ones are refused before the cast. A read that
            // returns fewer bytes than asked counts as failure.
            if (offset <= uint32_t(INT32_MAX) && file->Seek(int32_t(offset), EFile::ST_SET) == int32_t(offset) &&
                file->Read(buffer, size) == size) {
                status = EMC_SUCCESS;
            }
            EFileSystem::Destroy(file);
        }
    }
    if (status != EMC_SUCCESS) {
        SaveImageFree(buffer);
        buffer = nullptr;
    }
    // Null goes together with a failure status; otherwise the caller must free the buffer.
    return buffer;
}

EMC_OpStatus NghResFile::ReadPacked(uint8_t* buffer, bool native, uint32_t offset, uint32_t size, bool hostPattern)
{
    // With a buffer, the caller's native flag applies; without one, ReadSection supplies both the
    // data and the flag. Comparing source with buffer later tells whether the block is ours to
    // free.
    uint8_t* source = buffer;
    if (!source) {
        EMC_OpStatus status = EMC_FAILURE;
        source = ReadSection(offset, size, native, status);
        if (!source) return status;
    }
    uint8_t* const unpacked = DecompressSection(source, size, native);
    // Must come after DecompressSection, which has made the header native, and before the source
    // is freed. If unpacking failed the value goes unused.
    const uint32_t storedChecksum = Header::Load(source, Header::m_uChecksum, true);
    if (source != buffer) SaveImageFree(source);
    if (!unpacked) return EMC_DATACORRUPTED;
    const uint32_t unpackedSize = Header::kStoredSize + Header::Load(unpacked, Header::m_uDataSize, true);
    const uint32_t n = Header::Load(unpacked, Header::m_uNumEntries, true);
    // While an old image is converted only the old layout's houses are read
    // from the table, which has their count, or the new layout's when the
    // converted section is read back from the cache.
    const uint32_t layoutHouses = m_pLayout->GetNumHouses();
    const uint32_t houses = m_bConvertingFromV10ToV11 ? NghLayoutV10().GetNumHouses() : layoutHouses;
    // The count must fit the pattern of one TATT plus two entries for each house: three houses
    // need exactly 7. This also keeps the entry ranges used below inside the table.
    const bool countMatches = n == 1 + 2 * houses || (m_bConvertingFromV10ToV11 && n == 1 + 2 * layoutHouses);
    EMC_OpStatus status = EMC_SUCCESS;
    // A table that does not match what the reader takes, or points outside
    // the payload, is refused before anything is added.
    if (!TableFits(unpacked, unpackedSize, native) || (hostPattern && !countMatches)) {
        status = EMC_DATACORRUPTED;
    } else if (hostPattern) {
        CurrentHouseScope keep(*this);
        // Entry 0 is the TATT, which belongs to no house, so it is added before the house is
        // switched.
        bool added = AddEntries(unpacked, 0, 1, native);
        for (uint32_t house = 1; added && house <= houses; ++house) {
            SetCurrentHouse(house);
            added = AddEntries(unpacked, 2 * house - 1, 2, native);
        }
        // A house the old layout lacks gets provisional records, the last old
        // house's own, so the section can be written and read back with every
        // house until that house is copied whole.
        for (uint32_t house = houses + 1; added && house <= layoutHouses; ++house) {
            SetCurrentHouse(house);
            // With three old houses and a fourth in the new layout, house 4 takes entries 5 and 6,
            // the pair of house 3.
            added = AddEntries(unpacked, 2 * houses - 1, 2, native);
        }
        if (!added) status = EMC_FAILURE;
    } else if (!AddEntries(unpacked, 0, n, native)) {
        status = EMC_FAILURE;
    }
    SaveImageFree(unpacked);
    if (status != EMC_SUCCESS) {
        // Some entries may already have been added, and the section would then pass for loaded;
        // flushing it lets a later read start afresh.
        FlushSection(hostPattern ? kRoleHost : kRoleBoth);
        return status;
    }
    // Remembered only for an image whose source is the cache, so a section read from another file
    // does not change the checksum kept for the save.
    if (!hostPattern && m_nSourceType == 0 && m_bStoreChecksum) m_uBothSectionChecksum = storedChecksum;
    return EMC_SUCCESS;
}

EMC_OpStatus NghResFile::ReadHostSection(uint8_t* buffer, bool native)
{
    // A loaded section is left as it is and the buffer is not looked at. To read it anew, flush it
    // first, as LoadFromMemoryCardCache does.
    if (IsSectionLoaded(kRoleHost)) return EMC_SUCCESS;
    return ReadPacked(buffer, native, m_pLayout->GetSectionOffset(NghLayout::kHostSection),
                      m_pLayout->GetSubSectionSize(NghLayout::kHostSection), true);
}

EMC_OpStatus NghResFile::ReadBothSection(uint8_t* buffer, bool native)
{
    if (IsSectionLoaded(kRoleBoth)) return EMC_SUCCESS;
    return ReadPacked(buffer, native, m_pLayout->GetSectionOffset(NghLayout::kBothSection),
                      m_pLayout->GetSubSectionSize(NghLayout::kBothSection), false);
}

EMC_OpStatus NghResFile::LoadHouseContents(uint32_t house, uint8_t* buffer, bool native)
{
    // The range check comes first because house - 1 is used to compute the offset, and house 0
    // would wrap around.
    if (house < 1 || house > m_pLayout->GetNumHouses()) return EMC_FAILURE;
    if (AreHouseContentsLoaded(house)) return EMC_SUCCESS;
    const uint32_t size = m_pLayout->GetSubSectionSize(NghLayout::kHouseSection);
    uint8_t* source = buffer;
    if (!source) {
        EMC_OpStatus status = EMC_FAILURE;
        source = ReadSection(m_pLayout->GetSectionOffset(NghLayout::kHouseSection) + (house - 1) * size, size, native,
                             status);
        if (!source) return status;
    }
    uint8_t* const unpacked = DecompressSection(source, size, native);
    if (source != buffer) SaveImageFree(source);
    if (!unpacked) return EMC_DATACORRUPTED;
    const uint32_t unpackedSize = Header::kStoredSize + Header::Load(unpacked, Header::m_uDataSize, true);
    EMC_OpStatus status = EMC_SUCCESS;
    if (!TableFits(unpacked, unpackedSize, native)) {
        status = EMC_DATACORRUPTED;
    } else {
        // The scope ends with this block, so the former house is current again before a failure is
        // dealt with. FlushHouseContents is told which house to clear.
        CurrentHouseScope keep(*this);
        SetCurrentHouse(house);
        if (!AddEntries(unpacked, 0, Header::Load(unpacked, Header::m_uNumEntries, true), native)) {
            status = EMC_FAILURE;
        }
    }
    SaveImageFree(unpacked);
    if (status != EMC_SUCCESS) FlushHouseContents(house);
    return status;
}

EMC_OpStatus NghResFile::ReadThumbSubSection(uint8_t* buffer, uint32_t slot, bool native)
{
    // The buffer has to be writable and hold a whole sub-section, since DecompressSection may turn
    // its header in place. The both section must be loaded first.
    if (!buffer || !IsSectionLoaded(kRoleBoth)) return EMC_FAILURE;
    if (slot >= m_pLayout->GetNumThumbnails() || slot >= kMaxThumbnails) return EMC_FAILURE;
    uint8_t* const unpacked = DecompressSection(buffer, m_pLayout->GetSubSectionSize(NghLayout::kThumbSection), native);
    if (!unpacked) return EMC_DATACORRUPTED;
    EMC_OpStatus status = EMC_SUCCESS;
    const uint32_t guid = Header::Load(unpacked, Header::m_uNumEntries, true);
    const uint32_t dataSize = Header::Load(unpacked, Header::m_uDataSize, true);
    // A thumbnail of no person is dropped: nothing would ever find it.
    if (Header::Load(unpacked, Header::m_uCompressedDataSize, true) != 0 && guid != 0) {
        Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(dataSize));
        char none[1] = {};
        if (!h) {
            status = EMC_FAILURE;
        } else {
            if (dataSize > 0) std::memcpy(Memory::HLock(h), unpacked + Header::kStoredSize, dataSize);
            StoreThumbGUID(slot, guid);
            if (Add(h, int32_t(kthmbCode), int16_t(GetResIDFromThumbID(slot)), StringBuffer(none, sizeof none), true) !=
                0) {
                Memory::HFree(h);
                status = EMC_FAILURE;
            }
        }
    }
    SaveImageFree(unpacked);
    return status;
}

EMC_OpStatus NghResFile::ReadThumbSection(uint8_t* buffer, bool native)
{
    if (IsSectionLoaded(kRoleThumbs)) return EMC_SUCCESS;
    if (!IsSectionLoaded(kRoleBoth)) return EMC_FAILURE;
    const uint32_t size = m_pLayout->GetSubSectionSize(NghLayout::kThumbSection);
    EMC_OpStatus status = EMC_SUCCESS;
    for (uint32_t slot = 0; status == EMC_SUCCESS && slot < m_pLayout->GetNumThumbnails(); ++slot) {
        if (buffer) {
            status = ReadThumbSubSection(buffer + slot * size, slot, native);
            continue;
        }
        // A fresh copy for each slot, because ReadSection overwrites the flag it is given.
        bool fromNative = native;
        uint8_t* const sub =
            ReadSection(m_pLayout->GetSectionOffset(NghLayout::kThumbSection) + slot * size, size, fromNative, status);
        // ReadSection has already set the failure status, so leaving the loop leads straight to
        // the cleanup below.
        if (!sub) break;
        status = ReadThumbSubSection(sub, slot, fromNative);
        SaveImageFree(sub);
    }
    if (status != EMC_SUCCESS) {
        // A failed read leaves the section unloaded, not half there.
        DeleteList(m_ppUserWriteInfo[GetUserIndex(kthmbCode)]);
        // The remembered node may belong to the list just deleted, so it must not be followed
        // again.
        m_pLastGetByIndexNode = nullptr;
        // Slots read before the failure have already stored their GUIDs; without this they would
        // name thumbnails that are gone.
        std::memset(m_pThumbGUID, 0, sizeof m_pThumbGUID);
    }
    return status;
}

// ---- the complete save and load

EMC_OpStatus NghResFile::SaveToMemoryCardCache()
{
    // Paired with EndSaveGame below, so failures travel in status instead of returning early.
    EGlobal::BeginSaveGame();
    char keptPath[kPathCapacity];
    std::memcpy(keptPath, m_sSourceFilePath, kPathCapacity);
    const uint32_t keptHouse = GetCurrentHouse();
    std::strncpy(m_sSourceFilePath, s_saveFileName, kPathCapacity - 1);

    EMC_OpStatus status = WriteHostSection(nullptr);
    if (status == EMC_SUCCESS) status = WriteBothSection(nullptr);
    if (status == EMC_SUCCESS) status = WriteThumbSection(nullptr);
    for (uint32_t house = 1; status == EMC_SUCCESS && house <= m_pLayout->GetNumHouses(); ++house) {
        // A house that is not loaded is passed over, and whatever the cache holds for it stays as
        // it is.
        if (!AreHouseContentsLoaded(house)) continue;
        status = SaveHouseContents(house, nullptr);
        // Houses other than the current one are dropped from memory once stored. LoadHouseContents
        // can bring them back from the cache when they are needed.
        if (status == EMC_SUCCESS && house != keptHouse) FlushHouseContents(house);
    }
    // Reads switch to the cache only after every write has succeeded. On failure the source type
    // is unchanged and the old path is put back, though sections already stored stay in the cache.
    if (status == EMC_SUCCESS) m_nSourceType = 0;
    EGlobal::EndSaveGame();
    if (status != EMC_SUCCESS) std::memcpy(m_sSourceFilePath, keptPath, kPathCapacity);
    return status;
}

EMC_OpStatus NghResFile::LoadFromMemoryCardCache()
{
    EGlobal::BeginSaveGame();
    // Must come before the reads, because ReadSection chooses between cache and file by the source
    // type.
    SetSourceToCache();
    // Each section is flushed just before it is read; otherwise the read would find it loaded and
    // return the old contents. The both section goes before the thumbnails, which refuse to load
    // without it.
    FlushSection(kRoleHost);
    EMC_OpStatus status = ReadHostSection(nullptr, true);
    if (status == EMC_SUCCESS) {
        FlushSection(kRoleBoth);
        status = ReadBothSection(nullptr, true);
    }
    if (status == EMC_SUCCESS) {
        FlushSection(kRoleThumbs);
        status = ReadThumbSection(nullptr, true);
    }
    // Contents of the former image must not be taken for the new one's. Houses are not read here
    // but one at a time through LoadHouseContents.
    if (status == EMC_SUCCESS) FlushAllHouseContents();
    EGlobal::EndSaveGame();
    if (_pCtrlMan) _pCtrlMan->Flush();
    return status;
}

// ---- the validity marker

EMC_OpStatus NghResFile::ValidateSaveGame(const char* name, MemoryDevicePort_t port, bool valid)
{
    // The marker's place comes from the V11 layout, not from the layout of a loaded image.
    const NghLayout& layout = NghLayoutV11();
    const uint32_t size = layout.GetSubSectionSize(NghLayout::kValiditySection);
    if (!_pMemoryCard) return EMC_NOCARD;
    uint8_t* const buffer = SaveImageAlloc(size);
    if (!buffer) return EMC_FAILURE;
    // When valid is false the marker is left out, and the section is written over with the buffer
    // as it was allocated.
    if (valid) std::memcpy(buffer, s_ValidationValue, sizeof s_ValidationValue);
    EMC_OpStatus status = _pMemoryCard->OpenForIO(name, port);
    if (status == EMC_SUCCESS) {
        status = _pMemoryCard->SaveDataChunkS(name, port, size, layout.GetSectionOffset(NghLayout::kValiditySection),
                                              buffer);
        // Closed after a failed write too, but not when opening failed. The result of the write is
        // what the caller gets.
        _pMemoryCard->CloseForIO(name, port);
    }
    SaveImageFree(buffer);
    return status;
}

EMC_OpStatus NghResFile::IsSaveGameValid(const char* name, MemoryDevicePort_t port, bool& valid)
{
    const NghLayout& layout = NghLayoutV11();
    const uint32_t size = layout.GetSubSectionSize(NghLayout::kValiditySection);
    // The flag starts as true and stays so when there is no card or the file cannot be opened, so
    // callers must check the status before they trust it. Once the file is open the status is
    // success, even for a save found invalid.
    valid = true;
    if (!_pMemoryCard) return EMC_NOCARD;
    const EMC_OpStatus opened = _pMemoryCard->OpenForIO(name, port);
    if (opened != EMC_SUCCESS) return opened;
    uint8_t* const buffer = SaveImageAlloc(size);
    if (!buffer || _pMemoryCard->LoadDataChunkS(name, port, size, layout.GetSectionOffset(NghLayout::kValiditySection),
                                                buffer) != EMC_SUCCESS) {
        valid = false;
    } else {
        valid = std::memcmp(buffer, s_ValidationValue, 15) == 0;
    }
    // The marker sits near the start: a save cut short after it would pass
    // on the marker alone. Its last byte must be there too.
    uint8_t last = 0;
    // Offsets start at 0, so the last byte of a 1000-byte save is at 999. Its value does not
    // matter, only that it can be read.
    if (valid && _pMemoryCard->LoadDataChunkS(name, port, 1, layout.GetTotalSize() - 1, &last) != EMC_SUCCESS) {
        valid = false;
    }
    SaveImageFree(buffer);
    _pMemoryCard->CloseForIO(name, port);
    return EMC_SUCCESS;
}
