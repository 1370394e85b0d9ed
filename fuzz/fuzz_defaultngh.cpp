// Reads arbitrary default neighbourhood files from the disc, as a new game
// imports them into the save cache and as the non-player editor reads image
// files. Byte 0: bit 0 picks the version-11 template over the version-10
// one, bit 1 reads the file with LoadFromFile as well, bit 2 sets every
// sub-section's little-endian checksum after patching, so patches reach the
// unpacking. The rest is a list of patches over the template: a 24-bit
// offset (little-endian, taken modulo the file's size), a length byte and
// that many bytes. Both templates are files of one disc mounted for the
// whole run; the patches are written into them in place and taken out again
// after each input. The seeds restate the bytes in use of every sub-section
// of the file as patches, so the fuzzer's edits reach every section from the
// start rather than the few bytes a short seed would let it grow.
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
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Header = NghResFileSectionHeader;

enum Flags : uint8_t { kVersion11 = 1, kLoadFromFile = 2, kFixChecksums = 4 };

// As fuzz_defaultngh.options sets max_len: room for the whole-file seeds and
// as much again of the fuzzer's own patches.
constexpr size_t kMaxInput = 1 << 16;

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

// A byte range [begin, end) of a file.
struct Range {
    uint32_t begin;
    uint32_t end;
};

// Sets the checksum of every sub-section that one of the ranges touches;
// returns where the headers it rewrote lie.
std::vector<Range> FixChecksums(Bytes& file, uint32_t version, const std::vector<Range>& touched)
{
    std::vector<Range> headers;
    const NghLayout& layout = version == 11 ? NghLayoutV11() : NghLayoutV10();
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0; it.Next()) {
        if (it.GetCurrSection() <= NghLayout::kValiditySection) continue;
        const uint32_t begin = it.GetCurrOffset();
        const uint32_t end = begin + it.GetCurrSubSectionSize();
        bool hit = false;
        for (const Range& range : touched) hit |= range.begin < end && begin < range.end;
        if (!hit) continue;
        uint8_t* const sub = file.data() + begin;
        const uint64_t inUse = Header::GetSize(sub, false);
        if (inUse >= Header::kStoredSize && inUse <= it.GetCurrSubSectionSize()) {
            EMemoryCard::SetChecksum<Header>(sub, uint32_t(inUse), false);
            headers.push_back({begin, begin + Header::kStoredSize});
        }
    }
    return headers;
}

// The two templates, mounted once as files of their own. An input's patches
// go into the host file in place, and come out again once it has run, so
// each input costs its own bytes rather than a copy of the whole image.
class PatchedDisc {
public:
    PatchedDisc()
    {
        for (const uint32_t version : {10u, 11u}) {
            Bytes fixed = Template(version);
            FixChecksums(fixed, version, {{0, uint32_t(fixed.size())}});
            if (fixed != Template(version)) FuzzFail("the template's checksums do not hold");
        }
        if (!TheFuzzDisc().Mount({{Name(10), Template(10)}, {Name(11), Template(11)}})) FuzzFail("the disc did not mount");
        for (const uint32_t version : {10u, 11u}) {
            Image& image = At(version);
            image.bytes = Template(version);
            image.host.open(TheFuzzDisc().Root() / Name(version), std::ios::in | std::ios::out | std::ios::binary);
            if (!image.host) FuzzFail("the disc file did not open");
        }
    }

    static const char* Name(uint32_t version) { return version == 11 ? "Default11.ngh" : "Default10.ngh"; }
    uint32_t Size(uint32_t version) { return uint32_t(At(version).bytes.size()); }

    // Stages a byte; nothing reaches the disc before Commit.
    void Set(uint32_t version, uint32_t offset, uint8_t value)
    {
        Image& image = At(version);
        image.bytes[offset] = value;
        if (!image.dirty.empty() && image.dirty.back().end == offset) {
            ++image.dirty.back().end;
        } else {
            image.dirty.push_back({offset, offset + 1});
        }
    }

    // Writes the staged bytes (and, when asked, the checksums of the
    // sub-sections they touch) to the disc file.
    void Commit(uint32_t version, bool fixChecksums)
    {
        Image& image = At(version);
        if (fixChecksums) {
            for (const Range& header : FixChecksums(image.bytes, version, image.dirty)) image.dirty.push_back(header);
        }
        for (const Range& range : image.dirty) Write(image, range);
        image.host.flush();
        if (!image.host) FuzzFail("the disc file was not written");
    }

    // Puts the template's bytes back wherever this input changed them.
    void Restore(uint32_t version)
    {
        Image& image = At(version);
        const Bytes& original = Template(version);
        for (const Range& range : image.dirty) {
            std::copy(original.begin() + range.begin, original.begin() + range.end, image.bytes.begin() + range.begin);
            Write(image, range);
        }
        image.dirty.clear();
        image.host.flush();
        if (!image.host) FuzzFail("the disc file was not restored");
    }

private:
    struct Image {
        Bytes bytes;
        std::fstream host;
        std::vector<Range> dirty;
    };

    Image& At(uint32_t version) { return m_images[version == 11 ? 1 : 0]; }

    static void Write(Image& image, const Range& range)
    {
        image.host.seekp(std::streamoff(range.begin));
        image.host.write(reinterpret_cast<const char*>(image.bytes.data() + range.begin),
                         std::streamsize(range.end - range.begin));
    }

    Image m_images[2];
};

PatchedDisc& Disc()
{
    static PatchedDisc disc;
    return disc;
}

void Run(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t flags = in.Byte();
    const uint32_t version = (flags & kVersion11) ? 11 : 10;
    PatchedDisc& disc = Disc();
    const uint32_t fileSize = disc.Size(version);
    while (!in.Empty()) {
        const uint32_t low = in.Byte();
        const uint32_t middle = in.Byte();
        const uint32_t offset = (low | middle << 8 | in.Byte() << 16) % fileSize;
        const uint32_t length = in.Byte();
        for (uint32_t i = 0; i < length && offset + i < fileSize; ++i) disc.Set(version, offset + i, uint8_t(in.Byte()));
    }
    disc.Commit(version, flags & kFixChecksums);

    const char* const name = PatchedDisc::Name(version);
    NghResFile image;
    if (image.CopyDefaultNghToCache(name) != EMC_SUCCESS) {
        FuzzCheck(image.GetSourceType() != 0, "a failed import reads from the cache");
    }
    if (flags & kLoadFromFile) {
        NghResFile reader;
        if (reader.LoadFromFile(name) == 0) reader.LoadHouseContents(1, nullptr, false);
    }
    disc.Restore(version);
}

// The patches that write the template's own bytes over every sub-section's
// headers and the bytes its header says are in use: an input that changes
// nothing, but whose every byte lands somewhere in the file.
Bytes WholeFilePatches(uint32_t version)
{
    const Bytes& file = Template(version);
    const NghLayout& layout = version == 11 ? NghLayoutV11() : NghLayoutV10();
    Bytes patches;
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0; it.Next()) {
        const uint32_t begin = it.GetCurrOffset();
        const uint32_t size = it.GetCurrSubSectionSize();
        const uint64_t inUse = Header::GetSize(file.data() + begin, false);
        const uint32_t length = inUse >= Header::kStoredSize && inUse <= size ? uint32_t(inUse) : Header::kStoredSize;
        for (uint32_t at = begin; at < begin + length;) {
            const uint32_t n = std::min<uint32_t>(255, begin + length - at);
            patches.insert(patches.end(), {uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16), uint8_t(n)});
            patches.insert(patches.end(), file.begin() + at, file.begin() + at + n);
            at += n;
        }
    }
    return patches;
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "version10", Bytes{0});
    WriteFuzzSeed(dir, "version11", Bytes{kVersion11});
    WriteFuzzSeed(dir, "version11-load", Bytes{kVersion11 | kLoadFromFile});
    WriteFuzzSeed(dir, "whole-version10", kFixChecksums, WholeFilePatches(10));
    WriteFuzzSeed(dir, "whole-version11-load", kVersion11 | kLoadFromFile | kFixChecksums, WholeFilePatches(11));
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
    if (size < 1 || size > kMaxInput) return 0;
    Run(data, size);
    return 0;
}
