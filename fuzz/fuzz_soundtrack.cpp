// Loads arbitrary bytes as a track-program archive entry ('STRD') through a
// memory file. Nothing may be read past the entry; a loaded program must
// be its payload's bytes, whole instructions of them, and a refused one
// must hold none.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the sound writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/DataHeaderLayout.h"
#include "common/engine/resource/SoundTrackData.h"
#include "tools/SoundEventWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void CheckProgram(const ERSoundTrackData& program, const uint8_t* entry, uint32_t length)
{
    const uint32_t nameLength = LoadBE32(entry + DataHeaderLayout::kNameLengthOffset);
    const size_t payloadAt = DataHeaderLayout::DataOffset(nameLength);
    const uint32_t size = LoadBE32(entry + DataHeaderLayout::SizeOffset(nameLength));
    FuzzCheck(uint64_t(payloadAt) + size <= length, "a program ran past its entry");
    FuzzCheck(uint32_t(program.GetProgramSize()) * kSndInstructionSize == size, "the program is not its payload");
    for (int32_t i = 0; i < program.GetProgramSize(); ++i) {
        if (std::memcmp(program.GetInstruction(i).m_bytes, entry + payloadAt + 4 * uint32_t(i), 4) != 0) {
            FuzzFail("an instruction is not its stored bytes");
        }
    }
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    if (!BuildSoundTrackDataEntry("melody",
                                  {SoundRegInstruction(1, 2, 3, 4), SoundRegValInstruction(5, -1, 0xBEEF),
                                   SoundRegInstruction(-128, 127, 0, 0)},
                                  entry)
             .Ok()) {
        FuzzFail("the sound writer refused");
    }
    WriteFuzzSeed(dir, "program", 0, entry);
    WriteFuzzSeed(dir, "program-cut", 3, entry);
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
    if (size > 1u << 20) return 0;
    FuzzEntryFile file(data, size);
    ERSoundTrackData program;
    if (program.Load(&file, file.Length())) CheckProgram(program, data + 1, file.Length());
    else FuzzCheck(program.GetProgramSize() == 0, "a refused program kept instructions");
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    return 0;
}
