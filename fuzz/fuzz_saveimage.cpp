// Reads arbitrary bytes as packed sub-sections of the neighbourhood save
// image, as they come back from internal memory and from the default
// neighbourhood's files. Byte 0 picks the sub-section (0 host, 1 both, 2 a
// thumbnail, 3 a house slot, 4 a house slot cached as from a file and read
// back through the cache); bit 0 of byte 1 is the native flag and bit 1
// makes the target set a valid checksum first, so the input reaches the
// unpacking and the table walk. The rest is the sub-section, zero-padded or
// cut to its size.
//
// Nothing may be read or written outside a buffer; a read that fails leaves
// its section unloaded.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (sub-sections
// made by the save-image writer in tools/) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/engine/core/EMemoryCard.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tools/SaveImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Header = NghResFileSectionHeader;

enum Mode : uint8_t { kHost, kBoth, kThumb, kHouse, kHouseFromFile, kModes };

uint32_t SizeOf(uint8_t mode)
{
    const NghLayout& layout = NghLayoutV11();
    switch (mode) {
    case kHost: return layout.GetSubSectionSize(NghLayout::kHostSection);
    case kBoth: return layout.GetSubSectionSize(NghLayout::kBothSection);
    case kThumb: return layout.GetSubSectionSize(NghLayout::kThumbSection);
    default: return layout.GetSubSectionSize(NghLayout::kHouseSection);
    }
}

void SetChecksum(Bytes& sub, bool native)
{
    const uint64_t inUse = Header::GetSize(sub.data(), native);
    if (inUse <= sub.size()) EMemoryCard::SetChecksum<Header>(sub.data(), uint32_t(inUse), native);
}

void ReadOne(uint8_t mode, bool native, Bytes& sub)
{
    NghResFile file;
    const uint32_t houseOffset = NghLayoutV11().GetSectionOffset(NghLayout::kHouseSection);
    switch (mode) {
    case kHost:
        if (file.ReadHostSection(sub.data(), native) != EMC_SUCCESS) {
            FuzzCheck(!file.IsSectionLoaded(NghResFile::kRoleHost), "a failed host read left resources");
        }
        break;
    case kBoth:
        if (file.ReadBothSection(sub.data(), native) != EMC_SUCCESS) {
            FuzzCheck(!file.IsSectionLoaded(NghResFile::kRoleBoth), "a failed both read left resources");
        }
        break;
    case kThumb: {
        uint8_t person[4] = {1, 2, 3, 4};
        Memory::HandleNode* const h = Memory::HAlloc_nodbg(4);
        std::memcpy(Memory::HLock(h), person, 4);
        char none[1] = {};
        file.Add(h, int32_t(NghFourCC("NGBH")), 1, StringBuffer(none, 1), false);
        file.ReadThumbSubSection(sub.data(), 0, native);
        break;
    }
    case kHouse:
        if (file.LoadHouseContents(9, sub.data(), native) != EMC_SUCCESS) {
            FuzzCheck(!file.AreHouseContentsLoaded(9), "a failed house read left resources");
        }
        break;
    default: {
        MemoryCardCache* const cache = file.GetMemoryCardCache();
        cache->SetSourceIsFile();
        if (!cache->CacheNghSection(NghLayoutV11(), sub.data(), houseOffset, uint32_t(sub.size()), native)) break;
        Bytes back(sub.size(), 0);
        FuzzCheck(cache->GetSection(NghLayoutV11(), back.data(), houseOffset, uint32_t(back.size())),
                  "a cached sub-section does not come back");
        file.SetSourceToCache();
        file.LoadHouseContents(1, nullptr, true);
        break;
    }
    }
}

// The target pads every input with zeros to its sub-section's size: seeds
// need not carry them.
void WriteSeed(const std::string& dir, const std::string& name, uint8_t mode, Bytes bytes)
{
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    WriteFuzzSeed(dir, name, mode, bytes);
}

void WriteSeeds(const std::string& dir)
{
    SaveImageInput in;
    in.host.push_back({NghFourCC("TATT"), 1, Bytes(12, 7)});
    for (uint16_t house = 1; house <= 28; ++house) {
        in.host.push_back({NghFourCC("SIMI"), 1, Bytes(house, uint8_t(house))});
        in.host.push_back({NghFourCC("HOUS"), 1, Bytes(3, uint8_t(house + 1))});
    }
    const std::vector<SaveImageResource> both = {{NghFourCC("NGBH"), 1, Bytes(40, 1)},
                                                 {NghFourCC("FAMI"), 2, Bytes(9, 2)}};
    const std::vector<SaveImageResource> slot = {{NghFourCC("Arry"), 1, Bytes(30, 3)},
                                                 {NghFourCC("ObjM"), 1, Bytes(5, 4)}};
    for (const bool littleEndian : {false, true}) {
        const uint8_t flags = littleEndian ? 0 : 1;
        const std::string order = littleEndian ? "-le" : "-be";
        Bytes sub;
        if (BuildSaveImageSubSection(Header::kHost, 11, littleEndian, in.host, SizeOf(kHost), sub).Ok()) {
            sub.insert(sub.begin(), flags);
            WriteSeed(dir, "host" + order, kHost, sub);
        }
        if (BuildSaveImageSubSection(Header::kBoth, 11, littleEndian, both, SizeOf(kBoth), sub).Ok()) {
            sub.insert(sub.begin(), flags);
            WriteSeed(dir, "both" + order, kBoth, sub);
        }
        if (BuildSaveImageSubSection(Header::kHouseSlot, 10, littleEndian, slot, SizeOf(kHouse), sub).Ok()) {
            sub.insert(sub.begin(), flags);
            WriteSeed(dir, "house" + order, kHouse, sub);
            sub[0] = flags | 2;
            WriteSeed(dir, "house-from-file" + order, kHouseFromFile, sub);
        }
        SaveImageInput thumbs;
        thumbs.littleEndian = littleEndian;
        thumbs.host = in.host;
        thumbs.both = both;
        thumbs.thumbnails = {{0x55, Bytes(2060, 9)}};
        Bytes image;
        if (BuildSaveImage(thumbs, image).Ok()) {
            const uint32_t at = NghLayoutV11().GetSectionOffset(NghLayout::kThumbSection);
            Bytes thumb(image.begin() + at, image.begin() + at + SizeOf(kThumb));
            thumb.insert(thumb.begin(), flags);
            WriteSeed(dir, "thumbnail" + order, kThumb, thumb);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 2 || size > 1 << 17) return 0;
    const uint8_t mode = data[0] % kModes;
    const bool native = (data[1] & 1) != 0;
    Bytes sub(data + 2, data + size);
    sub.resize(SizeOf(mode), 0);
    if (data[1] & 2) SetChecksum(sub, native);
    ReadOne(mode, native, sub);
    return 0;
}
