// Loads a neighbourhood from a save image whose records are arbitrary bytes.
// The first byte picks the save version of the blobs and which of the three
// records ('NGBH', 'NBRS', one 'FAMI') the rest of the input is; the other
// two are those of a small sample neighbourhood saved at that version.
//
// A load never reads past a blob, and whatever it answers, the neighbourhood
// it leaves saves again and loads that save back without an error.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (the sample's own
// records at each version) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {100, 110, 123, 126, 130};
constexpr int32_t kNumVersions = int32_t(sizeof kVersions / sizeof kVersions[0]);
constexpr int32_t kTypes[] = {Neighborhood::kNghResType, Neighborhood::kNbrsResType, FamilyImpl::kResType};
constexpr int16_t kIDs[] = {1, 1, 0x4001};

// The sample: two records with a relationship, a player family holding one
// of them and a few variables.
std::unique_ptr<Neighborhood> Sample()
{
    auto hood = std::make_unique<Neighborhood>();
    Neighbor a;
    a.m_ID = 1;
    a.m_GUID = 0x1001;
    Neighbor b;
    b.m_ID = 2;
    b.m_GUID = 0x1002;
    a.SetNeighborPersonData(5, 77);
    a.GetRelations()->SetArraySize(2, 3);
    a.GetRelations()->SetValue(2, 0, 30);
    hood->AddNeighbor(a);
    hood->AddNeighbor(b);
    FamilyImpl* const family = hood->BaseMakeNewFamily(true, 1);
    family->AddMember(0x1001);
    family->GetInventory()->AddTokenItem(3, 2);
    hood->SetNeighborhoodVar(9, 99);
    hood->SetNeighborhoodName(u"Fuzz");
    return hood;
}

Bytes Resource(NghResFile& file, int32_t type, int16_t id)
{
    const Memory::HandleNode* const h = file.GetByID(type, id, nullptr);
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(h->ptr);
    return Bytes(p, p + Memory::HGetSize(h));
}

void Put(NghResFile& file, int32_t type, int16_t id, const Bytes& bytes)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    if (!h) return;
    if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1] = {};
    file.Add(h, type, id, StringBuffer(none, sizeof none), false);
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t pick = data[0] % (kNumVersions * 3);
    const int32_t version = kVersions[pick / 3];
    const int32_t which = pick % 3;

    NghResFile sample;
    {
        std::unique_ptr<Neighborhood> hood = Sample();
        Globs::pNeighborhood = hood.get();
        hood->Save(&sample, version);
        Globs::pNeighborhood = nullptr;
    }
    NghResFile file;
    for (int32_t r = 0; r < 3; ++r) {
        if (r != which) {
            Put(file, kTypes[r], kIDs[r], Resource(sample, kTypes[r], kIDs[r]));
            continue;
        }
        // The blob's header is the save's own, so the bytes are read at the
        // version picked.
        Bytes blob(ReconBuilder::kHeaderSize, 0);
        blob[4] = uint8_t(version);
        for (int32_t k = 0; k < 4; ++k) blob[size_t(8 + k)] = uint8_t(uint32_t(kTypes[r]) >> (8 * k));
        blob.insert(blob.end(), data + 1, data + size);
        Put(file, kTypes[r], kIDs[r], blob);
    }

    auto hood = std::make_unique<Neighborhood>();
    Globs::pNeighborhood = hood.get();
    hood->Load(&file);
    NghResFile again;
    FuzzCheck(hood->Save(&again, version) == 0, "a loaded neighbourhood could not be saved");
    auto reloaded = std::make_unique<Neighborhood>();
    Globs::pNeighborhood = reloaded.get();
    FuzzCheck(reloaded->Load(&again) == 0, "a neighbourhood's own save did not load");
    FuzzCheck(reloaded->GetNumFamilies() == hood->GetNumFamilies(), "a family was lost between save and load");
    Globs::pNeighborhood = nullptr;
    PlanManager::ResetForTest();
    LotManager::ResetForTest();
}

void WriteSeeds(const std::string& dir)
{
    for (int32_t pick = 0; pick < kNumVersions * 3; ++pick) {
        NghResFile file;
        std::unique_ptr<Neighborhood> hood = Sample();
        Globs::pNeighborhood = hood.get();
        hood->Save(&file, kVersions[pick / 3]);
        Globs::pNeighborhood = nullptr;
        Bytes blob = Resource(file, kTypes[pick % 3], kIDs[pick % 3]);
        if (blob.size() < size_t(ReconBuilder::kHeaderSize)) continue;
        blob.erase(blob.begin(), blob.begin() + ReconBuilder::kHeaderSize);
        WriteFuzzSeed(dir, "record-" + std::to_string(pick), uint8_t(pick), blob);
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
