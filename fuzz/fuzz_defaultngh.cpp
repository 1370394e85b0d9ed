// Reads arbitrary default neighbourhood files from the disc, as a new game
// imports them into the save cache and as the non-player editor reads image
// files. Byte 0: bit 0 picks the version-11 template over the version-10
// one, bit 1 reads the file with LoadFromFile as well, bit 2 sets every
// sub-section's little-endian checksum after patching, so patches reach the
// unpacking. The rest is a list of patches over the template: a 24-bit
// offset (little-endian, taken modulo the file's size), a length byte and
// that many bytes.
//
// Nothing may be read or written outside a buffer, nothing may hang, and an
// import that fails must not leave the image reading from the cache.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus into <dir> and
// stop; fuzz/corpus/ holds it.
#include "common/engine/core/EMemoryCard.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "tools/SaveImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Header = NghResFileSectionHeader;

constexpr const char* kName = "Default.ngh";

enum Flags : uint8_t { kVersion11 = 1, kLoadFromFile = 2, kFixChecksums = 4 };

const Bytes& Template(uint32_t version)
{
    static Bytes images[2];
    Bytes& image = images[version == 11 ? 1 : 0];
    if (!image.empty()) return image;
    const uint32_t houses = version == 11 ? 28 : 27;
    SaveImageInput in;
    in.version = version;
    in.littleEndian = true;
    in.host.push_back({NghFourCC("TATT"), 1, Bytes(12, 7)});
    for (uint32_t house = 1; house <= houses; ++house) {
        in.host.push_back({NghFourCC("SIMI"), 1, Bytes(house, uint8_t(house))});
        in.host.push_back({NghFourCC("HOUS"), 1, Bytes(3, uint8_t(house + 1))});
        in.houses.push_back({{NghFourCC("Arry"), 1, Bytes(30, uint8_t(house))}, {NghFourCC("ObjM"), 1, Bytes(5, 4)}});
    }
    in.both = {{NghFourCC("NGBH"), 1, Bytes(40, 1)}, {NghFourCC("FAMI"), 2, Bytes(9, 2)}};
    in.thumbnails = {{0x55, Bytes(2060, 9)}};
    if (!BuildSaveImage(in, image).Ok()) FuzzFail("the template was not built");
    return image;
}

void FixChecksums(Bytes& file, uint32_t version)
{
    const NghLayout& layout = version == 11 ? NghLayoutV11() : NghLayoutV10();
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0; it.Next()) {
        if (it.GetCurrSection() <= NghLayout::kValiditySection) continue;
        uint8_t* const sub = file.data() + it.GetCurrOffset();
        const uint64_t inUse = Header::GetSize(sub, false);
        if (inUse >= Header::kStoredSize && inUse <= it.GetCurrSubSectionSize()) {
            EMemoryCard::SetChecksum<Header>(sub, uint32_t(inUse), false);
        }
    }
}

void Run(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t flags = in.Byte();
    const uint32_t version = (flags & kVersion11) ? 11 : 10;
    Bytes file = Template(version);
    while (!in.Empty()) {
        const uint32_t low = in.Byte();
        const uint32_t middle = in.Byte();
        const uint32_t offset = (low | middle << 8 | in.Byte() << 16) % uint32_t(file.size());
        const uint32_t length = in.Byte();
        for (uint32_t i = 0; i < length && offset + i < file.size(); ++i) file[offset + i] = uint8_t(in.Byte());
    }
    if (flags & kFixChecksums) FixChecksums(file, version);
    if (!TheFuzzDisc().Mount({{kName, file}})) FuzzFail("the disc did not mount");

    NghResFile image;
    if (image.CopyDefaultNghToCache(kName) != EMC_SUCCESS) {
        FuzzCheck(image.GetSourceType() != 0, "a failed import reads from the cache");
    }
    if (flags & kLoadFromFile) {
        NghResFile reader;
        if (reader.LoadFromFile(kName) == 0) reader.LoadHouseContents(1, nullptr, false);
    }
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "version10", Bytes{0});
    WriteFuzzSeed(dir, "version11", Bytes{kVersion11});
    WriteFuzzSeed(dir, "version11-load", Bytes{kVersion11 | kLoadFromFile});
    // The host section's table entry count, raised, with checksums kept valid.
    const uint32_t count =
        NghLayoutV11().GetSectionOffset(NghLayout::kHostSection) + Header::Offset(Header::m_uNumEntries);
    WriteFuzzSeed(
        dir, "host-count",
        Bytes{kVersion11 | kFixChecksums, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), 1, 0x40});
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
    if (size < 1 || size > 1 << 12) return 0;
    Run(data, size);
    return 0;
}
