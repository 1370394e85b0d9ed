// Reads arbitrary bytes as a saved family, as families come back from the
// save image. The first byte picks the kind (plain or player) and the save
// version (before and after pet points and the inventory, family creation's
// finished flag and the inventory's later fields); the rest is the record,
// read into a family that already has members, money and items.
//
// A read never holds more members than the input had bits, money stays at
// or below its cap, a sound read saves and reads back to the same bytes, and
// nothing leaks (a name still marked after the read is shortened again by
// the next, so such a record is not read back).
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (families saved
// by their own DoStream at each version) into <dir> and stop; fuzz/corpus/
// holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {101, 102, 105, 114, 115, 122, 130};
constexpr int32_t kNumVersions = int32_t(sizeof kVersions / sizeof kVersions[0]);
constexpr int32_t kCurrent = 130;

Bytes Saved(FamilyImpl& family, int32_t version)
{
    ReconBuffer counter;
    family.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    family.DoStream(&writer, version);
    FuzzCheck(!writer.Failed(), "a family could not write what it counted");
    return bytes;
}

std::unique_ptr<FamilyImpl> Make(bool player)
{
    if (player) return std::make_unique<PlayerFamilyImpl>(3);
    return std::make_unique<FamilyImpl>(9);
}

void Fill(FamilyImpl& family)
{
    family.SetName(u"#Oak");
    family.SetHouseNumber(4);
    family.SetCreationOrder(2);
    family.SetFunds(1234);
    family.SetPetPoints(56);
    family.SetHasPhone(true);
    family.AddMember(0x11223344);
    family.AddMember(0x55);
    family.GetInventory()->AddTokenItem(7, 3);
    family.GetInventory()->AddObjectItem(0x1234);
}

void Check(const uint8_t* data, size_t size)
{
    const bool player = (data[0] & 0x80) != 0;
    const int32_t version = kVersions[(data[0] & 0x7F) % kNumVersions];
    Bytes stream(data + 1, data + size);
    std::unique_ptr<FamilyImpl> family = Make(player);
    Fill(*family);
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    family->DoStream(&reader, version);

    // The container stream bounds a count by the bits left, each member
    // costing at least one.
    FuzzCheck(int64_t(family->CountMembers()) <= int64_t(stream.size()) * 8, "more members than the input had bits");
    FuzzCheck(family->GetFunds() <= FamilyImpl::kMaxMoney && family->GetPetPoints() <= FamilyImpl::kMaxMoney,
              "money past its cap");
    FuzzCheck(family->GetInventory()->GetFamily() == family.get(), "the inventory lost its family");
    BString2 name;
    family->GetName(name);
    // A read drops one "#" marker, so a name that still starts with one
    // reads back shorter: only the rest must survive the round trip.
    if (reader.Failed() || name[0u] == u'#') return;
    const Bytes once = Saved(*family, kCurrent);
    std::unique_ptr<FamilyImpl> back = Make(player);
    ReconBuffer rereader(const_cast<uint8_t*>(once.data()), int32_t(once.size()), ReconBuffer::kReading, false);
    back->DoStream(&rereader, kCurrent);
    FuzzCheck(!rereader.Failed() && Saved(*back, kCurrent) == once, "a sound family did not read back as saved");
}

void WriteSeeds(const std::string& dir)
{
    for (const bool player : {false, true}) {
        std::unique_ptr<FamilyImpl> family = Make(player);
        Fill(*family);
        for (uint8_t pick = 0; pick < kNumVersions; ++pick)
            WriteFuzzSeed(dir, std::string(player ? "player-" : "family-") + std::to_string(kVersions[pick]),
                          uint8_t(pick | (player ? 0x80 : 0)), Saved(*family, kVersions[pick]));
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
    if (size < 1 || size > 1 << 16) return 0;
    Check(data, size);
    return 0;
}
