// Reads arbitrary bytes as the configuration block the memory-card cache
// keeps beside the save, as the options record takes it back at start-up.
// Byte 0: bit 0 seals the block (its CRC and this build's word) after the
// bytes are in, so they reach the record's stream; bit 1 sets the cheat that
// skips the build check. The rest is the block, zero-filled to its size.
//
// Nothing may be read outside the block, a block that fails its checks or
// its load leaves the record as it was, and a record that loaded holds only
// values the options screen could have stored.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (blocks made by
// the block writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/app/ConfigBlock.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tools/ConfigBlockWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

enum Flags : uint8_t { kSeal = 1, kSkipBuildCheck = 2 };

const MemoryDevicePort_t kPort(DEVICE_HDD, SAVENUM_1);

// A record whose stored fields are all off their defaults, some beyond
// what the options screen allows.
OptionsRecon Unusual()
{
    OptionsRecon o;
    o.m_bFreeWill = false;
    o.m_bRumble = false;
    o.m_bFreeplayUnlocked = true;
    o.m_nSFXVolume = 12;
    o.m_nMusicVolume = -3;
    o.m_nScreenAdjustX = -20;
    o.m_nScreenAdjustY = 17;
    o.m_nGbaId = 0x12345678;
    o.m_nLastLot = 0;
    o.m_nDelayInitiateFreeWill = 40;
    o.m_MusicEnabled[2] = 0xFFFFFFFFu;
    return o;
}

void WriteSeeds(const std::string& dir)
{
    for (int32_t version = kConfigBlockOldestVersion; version <= OptionsRecon::kSaveVersion; ++version) {
        Bytes block;
        if (!BuildConfigBlock(OptionsRecon(), version, block).Ok()) FuzzFail("the writer refused a version");
        WriteFuzzSeed(dir, "defaults-v" + std::to_string(version), 0, block);
    }
    Bytes block;
    if (!BuildConfigBlock(Unusual(), OptionsRecon::kSaveVersion, block).Ok()) FuzzFail("the writer refused");
    // Trailing zeros cost the fuzzer nothing to add back.
    const auto last = std::find_if(block.rbegin(), block.rend(), [](uint8_t b) { return b != 0; });
    block.erase(last.base(), block.end());
    WriteFuzzSeed(dir, "unusual-sealed", kSeal, block);
    WriteFuzzSeed(dir, "unusual-any-build", kSeal | kSkipBuildCheck, block);
}

bool WithinScreenLimits(const OptionsRecon& o)
{
    const int8_t volumes[] = {o.m_nSFXVolume, o.m_nMusicVolume, o.m_nHeadsetVolume, o.m_nVOXVolume, o.m_nAmbientVolume};
    for (const int8_t v : volumes)
        if (v < 0 || v > 10) return false;
    return o.m_nLastLot >= 1 && o.m_nLastLot <= 10 && o.m_nDelayInitiateFreeWill >= 1 &&
           o.m_nDelayInitiateFreeWill <= 10;
}

NghResFile& Image()
{
    static NghResFile* const image = [] {
        _pMemoryCard = nullptr;
        auto* const file = new NghResFile;
        SetNghResFile(file);
        return file;
    }();
    return *image;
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
    if (size < 1 || size > 1 + ConfigBlockLayout::kStoredSize) return 0;
    Bytes block(ConfigBlockLayout::kStoredSize, 0);
    std::copy(data + 1, data + size, block.begin());
    if (data[0] & kSeal) ConfigBlockSeal(block.data());
    GetULMGlobals()->Cheats.m_debugDontCheckSavegameVersion = (data[0] & kSkipBuildCheck) != 0;
    FuzzCheck(Image().GetMemoryCardCache()->PutConfig(block.data(), uint32_t(block.size())), "the cache refused");

    OptionsRecon options;
    options.m_nLanguageIndex = 3;
    const OptionsRecon before(options);
    const EMC_OpStatus result = options.ReadIn(kPort);
    if (result == EMC_SUCCESS) {
        FuzzCheck(WithinScreenLimits(options), "a loaded value the options screen could not store");
        FuzzCheck(options.m_nLanguageIndex == 3, "a load changed the language");
    } else {
        FuzzCheck(result == EMC_DATACORRUPTED, "a cached block read as anything but corrupted");
        FuzzCheck(options == before, "a refused block changed the record");
    }
    return 0;
}
