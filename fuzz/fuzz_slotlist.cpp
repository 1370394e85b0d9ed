// Reads arbitrary bytes as the stream of a 'SLOT' resource, as slot lists
// come from the object types' IFF files. The first byte picks the layout
// version (0 to 10); the rest is the list's stream, read into a list that
// already holds descriptors.
//
// No read gives more descriptors than the input had bits; a sound read saves
// in the newest layout and reads back byte for byte.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (lists saved in
// every layout by their own stream) into <dir> and stop; fuzz/corpus/ holds
// it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/objectdata/SlotDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kNewest = 10;

Bytes Saved(SlotDescriptorList& list, int32_t version)
{
    ReconBuffer counter;
    DoContainerStream(list, static_cast<SlotDescriptor*>(nullptr), &counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    DoContainerStream(list, static_cast<SlotDescriptor*>(nullptr), &writer, version);
    FuzzCheck(!writer.Failed(), "a list could not write what it counted");
    return bytes;
}

bool Read(SlotDescriptorList& list, Bytes stream, int32_t version)
{
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    DoContainerStream(list, static_cast<SlotDescriptor*>(nullptr), &reader, version);
    return !reader.Failed();
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = data[0] % (kNewest + 1);
    SlotDescriptorList list(3);
    const bool sound = Read(list, Bytes(data + 1, data + size), version);
    FuzzCheck(int64_t(list.size()) <= int64_t(size - 1) * 8, "more descriptors than the input had bits");
    if (!sound) return;
    SlotDescriptorList back;
    FuzzCheck(Read(back, Saved(list, kNewest), kNewest), "a sound list did not read back");
    FuzzCheck(back.size() == list.size(), "a sound list read back at another length");
    for (size_t i = 0; i < list.size(); ++i)
        FuzzCheck(std::memcmp(back[i].Bytes(), list[i].Bytes(), SlotDescriptorLayout::kStoredSize) == 0,
                  "a sound descriptor read back changed");
}

void WriteSeeds(const std::string& dir)
{
    SlotDescriptorList list(3);
    list[0].Set<SlotDescriptorLayout::type>(SlotDescriptor::kRoutingSlot);
    list[0].Set<SlotDescriptorLayout::rsFlags>(0x401);
    list[0].Set<SlotDescriptorLayout::altOffset>(1.75f);
    list[1].Set<SlotDescriptorLayout::type>(SlotDescriptor::kObjectSlot);
    list[1].Set<SlotDescriptorLayout::height>(3);
    list[2].Set<SlotDescriptorLayout::type>(SlotDescriptor::kSpriteSlot);
    for (int32_t version = 0; version <= kNewest; ++version)
        WriteFuzzSeed(dir, "slots-" + std::to_string(version), uint8_t(version), Saved(list, version));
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
    if (size < 1 || size > 1 << 16) return 0;
    Check(data, size);
    return 0;
}
