// The save file "SaveGame" on the console's internal memory, as the game
// checks its validity marker, loads it into the save cache and unpacks it,
// reads its configuration block and writes it all back: the file made by the
// save-image writer, then cut, grown, replaced or patched, with the device
// at times busy or failing a call. Byte 0: bits 0-1 how the file changes
// (patched only; cut to a 24-bit length, then patched; grown by a length
// byte's worth of bytes, then patched; replaced by the rest of the input),
// bit 2 sets the checksums of the sub-sections the patches touch, bit 3
// writes the cache back after a good load, bit 4 makes one device call fail
// (its number and answer follow). The rest is a list of patches: a 24-bit
// little-endian offset (taken modulo the file's size), a length byte and
// that many bytes.
//
// Nothing may be read or written outside a buffer and nothing may hang. A
// load either succeeds with the cache valid and the image reading from it,
// or fails with neither; the untouched file always loads. A configuration
// block read is the file's bytes. A save reported written leaves a file
// whose marker holds and which loads again; a save that failed leaves the
// marker only over a file that still loads.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus into <dir> and
// stop; fuzz/corpus/ holds it.
#include "common/engine/core/EMemoryCard.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "tools/SaveImageWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Header = NghResFileSectionHeader;

constexpr const char* kName = NghResFile::s_saveFileName;
const MemoryDevicePort_t kPort(DEVICE_HDD, SAVENUM_1);

// Byte 0: how the file changes (bits 0-1), then the flags.
enum : uint8_t { kPatch = 0, kCut = 1, kGrow = 2, kReplace = 3, kFixChecksums = 4, kSaveBack = 8, kFailCall = 16 };

// Device answers a failing call gives.
constexpr int32_t kFailures[] = {NAND_RESULT_BUSY,    NAND_RESULT_CORRUPT, NAND_RESULT_ECC_CRIT, NAND_RESULT_MAXBLOCKS,
                                 NAND_RESULT_NOEXISTS, NAND_RESULT_ACCESS, NAND_RESULT_FATAL_ERROR};

const Bytes& Template()
{
    static const Bytes image = [] {
        SaveImageInput in;
        in.host.push_back({NghFourCC("TATT"), 1, Bytes(12, 7)});
        for (uint32_t house = 1; house <= 28; ++house) {
            in.host.push_back({NghFourCC("SIMI"), 1, Bytes(house, uint8_t(house))});
            in.host.push_back({NghFourCC("HOUS"), 1, Bytes(3, uint8_t(house + 1))});
            in.houses.push_back({{NghFourCC("Arry"), 1, Bytes(30, uint8_t(house))}, {NghFourCC("ObjM"), 1, Bytes(5, 4)}});
        }
        in.both = {{NghFourCC("NGBH"), 1, Bytes(40, 1)}, {NghFourCC("FAMI"), 2, Bytes(9, 2)}};
        in.thumbnails = {{0x55, Bytes(2060, 9)}};
        in.config.resize(MemoryCardCache::kConfigSize);
        for (size_t i = 0; i < in.config.size(); ++i) in.config[i] = uint8_t(i * 5 + 3);
        Bytes bytes;
        if (!BuildSaveImage(in, bytes).Ok()) FuzzFail("the save image was not built");
        return bytes;
    }();
    return image;
}

// A byte range [begin, end) of the file.
struct Range {
    uint32_t begin;
    uint32_t end;
};

// The device's folder, made for the run, whose save file starts each input
// as the template and is put back afterwards.
class Device {
public:
    Device()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-fuzz-nand-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
        NANDSetRootForHost(m_root.c_str());
        m_bytes = Template();
        Rewrite();
    }
    ~Device()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The file as it is now; only the harness changes it between calls.
    const Bytes& File() const { return m_bytes; }
    Bytes& Edit() { return m_bytes; }
    void Touch(uint32_t begin, uint32_t end) { m_dirty.push_back({begin, end}); }
    const std::vector<Range>& Touched() const { return m_dirty; }

    // Writes the changed ranges, or the whole file when its size changed or
    // it was replaced.
    void Commit(bool whole)
    {
        if (whole) {
            Rewrite();
            return;
        }
        std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
        for (const Range& r : m_dirty) {
            file.seekp(std::streamoff(r.begin));
            file.write(reinterpret_cast<const char*>(m_bytes.data() + r.begin), std::streamsize(r.end - r.begin));
        }
        if (!file) FuzzFail("the save file was not patched");
    }

    // Back to the template: the changed ranges alone when nothing else
    // touched the file.
    void Restore(bool whole)
    {
        const Bytes& original = Template();
        if (whole || m_bytes.size() != original.size()) {
            m_bytes = original;
            m_dirty.clear();
            Rewrite();
            return;
        }
        for (const Range& r : m_dirty) std::copy(original.begin() + r.begin, original.begin() + r.end, m_bytes.begin() + r.begin);
        Commit(false);
        m_dirty.clear();
    }

private:
    std::filesystem::path Path() const { return std::filesystem::path(m_root) / kName; }

    void Rewrite()
    {
        std::ofstream file(Path(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
        if (!file) FuzzFail("the save file was not written");
    }

    std::string m_root;
    Bytes m_bytes;
    std::vector<Range> m_dirty;
};

Device& TheDevice()
{
    static Device device;
    return device;
}

EWiiMemoryCard& Card()
{
    static EWiiMemoryCard* const card = [] {
        auto* const c = new EWiiMemoryCard;
        // A busy device gives up at once: each retry is another device call.
        c->SetBusyRetryLimit(2);
        _pMemoryCard = c;
        return c;
    }();
    return *card;
}

// Sets the checksum of every sub-section a touched range reaches.
void FixChecksums(Bytes& file, const std::vector<Range>& touched, Device& device)
{
    const NghLayout& layout = NghLayoutV11();
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0; it.Next()) {
        if (it.GetCurrSection() <= NghLayout::kValiditySection) continue;
        const uint32_t begin = it.GetCurrOffset();
        const uint32_t end = begin + it.GetCurrSubSectionSize();
        if (end > file.size()) continue;
        bool hit = false;
        for (const Range& r : touched) hit |= r.begin < end && begin < r.end;
        if (!hit) continue;
        const uint64_t inUse = Header::GetSize(file.data() + begin, true);
        if (inUse < Header::kStoredSize || inUse > it.GetCurrSubSectionSize()) continue;
        EMemoryCard::SetChecksum<Header>(file.data() + begin, uint32_t(inUse), true);
        device.Touch(begin, begin + Header::kStoredSize);
    }
}

// Changes the file as the input says; true when its size changed or it was
// replaced, so only a whole rewrite stands for it.
bool ChangeFile(FuzzReader& in, uint32_t flags, Device& device)
{
    Bytes& file = device.Edit();
    bool whole = false;
    switch (flags & 3) {
    case kCut: {
        const uint32_t low = in.Byte();
        const uint32_t middle = in.Byte();
        file.resize((low | middle << 8 | in.Byte() << 16) % (file.size() + 1));
        whole = true;
        break;
    }
    case kGrow:
        for (uint32_t n = in.Byte(); n > 0; --n) file.push_back(uint8_t(in.Byte()));
        whole = true;
        break;
    case kReplace:
        file.clear();
        while (!in.Empty()) file.push_back(uint8_t(in.Byte()));
        return true;
    default: break;
    }
    while (!in.Empty() && !file.empty()) {
        const uint32_t low = in.Byte();
        const uint32_t middle = in.Byte();
        const uint32_t offset = (low | middle << 8 | in.Byte() << 16) % uint32_t(file.size());
        const uint32_t length = in.Byte();
        uint32_t end = offset;
        for (; end - offset < length && end < file.size(); ++end) file[end] = uint8_t(in.Byte());
        if (end > offset) device.Touch(offset, end);
    }
    if (flags & kFixChecksums) FixChecksums(file, device.Touched(), device);
    return whole;
}

bool MarkerHolds()
{
    bool valid = false;
    return NghResFile::IsSaveGameValid(kName, kPort, valid) == EMC_SUCCESS && valid;
}

// Loads the file into a fresh image's cache and checks what the load left.
EMC_OpStatus Load(NghResFile& image)
{
    MemoryCardCache& cache = *image.GetMemoryCardCache();
    const EMC_OpStatus status = cache.LoadCacheFromMemoryCard(kPort, image);
    FuzzCheck(cache.IsCacheValid() == (status == EMC_SUCCESS), "the cache's validity is not the load's result");
    FuzzCheck((image.GetSourceType() == 0) == (status == EMC_SUCCESS), "the image's source is not the load's result");
    return status;
}

void Run(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t flags = in.Byte();
    uint32_t failAt = 0;
    int32_t failWith = 0;
    if (flags & kFailCall) {
        failAt = 1 + in.Byte();
        failWith = kFailures[in.Byte() % std::size(kFailures)];
    }
    Device& device = TheDevice();
    const bool changed = (flags & 3) != kPatch || !in.Empty();
    const bool whole = ChangeFile(in, flags, device);
    device.Commit(whole);
    const Bytes& onDevice = device.File();

    NANDResetForTest();
    if (failAt) NANDFailCallForTest(failAt, failWith);
    bool saved = false;
    {
        NghResFile image;
        MarkerHolds();
        const EMC_OpStatus loaded = Load(image);
        if (!changed && !failAt) FuzzCheck(loaded == EMC_SUCCESS, "the untouched save did not load");
        // The cached sections unpack as a game being loaded unpacks them.
        if (loaded == EMC_SUCCESS) image.LoadFromMemoryCardCache();
        MemoryCardCache& cache = *image.GetMemoryCardCache();
        const EMC_OpStatus config = cache.LoadConfigFromMemoryCard(kPort);
        if (config == EMC_SUCCESS) {
            uint8_t block[MemoryCardCache::kConfigSize];
            FuzzCheck(cache.GetConfig(block, sizeof block, kPort), "a configuration block read was not handed out");
            FuzzCheck(onDevice.size() >= MemoryCardCache::kConfigOffset + sizeof block &&
                          std::memcmp(block, onDevice.data() + MemoryCardCache::kConfigOffset, sizeof block) == 0,
                      "the configuration block is not the file's bytes");
        }
        if ((flags & kSaveBack) && loaded == EMC_SUCCESS && config == EMC_SUCCESS) {
            saved = true;
            const EMC_OpStatus written = cache.SaveAllToMemoryCard(kPort);
            // The device is whole again, as after the console restarts.
            NANDResetForTest();
            if (written == EMC_SUCCESS) {
                FuzzCheck(MarkerHolds(), "a save reported written left no marker");
                NghResFile again;
                FuzzCheck(Load(again) == EMC_SUCCESS, "a save reported written does not load");
            } else if (MarkerHolds()) {
                // Failing before it touched the file, a save leaves the last one.
                NghResFile again;
                FuzzCheck(Load(again) == EMC_SUCCESS, "a failed save left the marker over a file that does not load");
            }
        }
    }
    NANDResetForTest();
    device.Restore(whole || saved);
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "untouched", Bytes{0});
    WriteFuzzSeed(dir, "save-back", Bytes{kSaveBack});
    // Cut inside the houses, grown by a few bytes, and a short stranger.
    const uint32_t house = NghLayoutV11().GetSectionOffset(NghLayout::kHouseSection) + 100;
    WriteFuzzSeed(dir, "cut", Bytes{kCut, uint8_t(house), uint8_t(house >> 8), uint8_t(house >> 16)});
    WriteFuzzSeed(dir, "grown", Bytes{kGrow | kSaveBack, 4, 1, 2, 3, 4});
    WriteFuzzSeed(dir, "replaced", Bytes{kReplace, 'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    // The host section's entry count raised, its checksum kept.
    const uint32_t count =
        NghLayoutV11().GetSectionOffset(NghLayout::kHostSection) + Header::Offset(Header::m_uNumEntries);
    WriteFuzzSeed(dir, "host-count",
                  Bytes{kFixChecksums, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), 1, 0x40});
    // A save whose 121st device call fails with a flash error.
    WriteFuzzSeed(dir, "save-fails", Bytes{kSaveBack | kFailCall, 120, 4});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    Card();
    TheDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 12) return 0;
    Run(data, size);
    return 0;
}
