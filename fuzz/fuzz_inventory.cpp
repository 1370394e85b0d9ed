// Reads arbitrary bytes as a saved family inventory, as inventories come back
// with their families. The first byte picks the save version (before and
// after the object count, the object items' value, repair and dirt fields,
// the collected bits and the clothing's damage flag); the rest is the stream,
// read into an inventory that already holds items, which reading appends to.
//
// A read never holds more items than the input had bytes; a sound read saves
// and reads back to the same bytes; the items can all be removed again;
// nothing leaks.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (inventories
// saved by their own DoStream at each version) into <dir> and stop;
// fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItems.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {104, 105, 108, 109, 112, 113, 121, 122, 123};
constexpr int32_t kCurrent = 123;

Bytes Saved(InventoryItems& items, int32_t version)
{
    ReconBuffer counter;
    items.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    items.DoStream(&writer, version);
    FuzzCheck(!writer.Failed(), "an inventory could not write what it counted");
    return bytes;
}

// Something of every kind, so reading appends to a mixed list.
void Fill(InventoryItems& items)
{
    items.AddTokenItem(7, 3);
    items.AddTokenItem(33, 1);
    items.AddObjectItem(0x1234);
    auto* const owned = new OwnableItem(uint32_t(0x5678));
    owned->AddOwner({2, 40});
    owned->AddOwner({5, 10});
    owned->AddAtribute(-3);
    items.AddItem(owned);
    auto* const clothing = new ClothingItem(144, true);
    clothing->SetNeighborID(2);
    clothing->SetIsDamaged(true);
    items.AddItem(clothing);
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Bytes stream(data + 1, data + size);
    InventoryItems items;
    items.AddTokenItem(3, 2);
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    items.DoStream(&reader, version);

    FuzzCheck(items.CountItems() <= int32_t(stream.size()) + 1, "more items than the input had bytes");
    if (!reader.Failed()) {
        const Bytes once = Saved(items, kCurrent);
        InventoryItems back;
        back.Clear();
        ReconBuffer rereader(const_cast<uint8_t*>(once.data()), int32_t(once.size()), ReconBuffer::kReading, false);
        back.DoStream(&rereader, kCurrent);
        FuzzCheck(!rereader.Failed() && Saved(back, kCurrent) == once, "a sound inventory did not read back as saved");
    }
    for (int32_t guard = items.CountItems(); items.CountItems() > 0 && guard >= 0; --guard)
        items.RemoveItem(0, INT16_MAX);
    FuzzCheck(items.CountItems() == 0, "an item read could not be removed");
}

void WriteSeeds(const std::string& dir)
{
    InventoryItems items;
    Fill(items);
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick)
        WriteFuzzSeed(dir, "inventory-" + std::to_string(kVersions[pick]), pick, Saved(items, kVersions[pick]));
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
