// Reads arbitrary bytes as the tables of a house that is not loaded, as the
// neighbourhood manager reads them before a move-in, an eviction or the
// reset: the object-type table ('objt' 0), the object map ('ObjM' 1) and
// the discard list ('DUMP' 1), from a resource file in memory. Byte 0: bit n
// puts table n in the file. Then, for each table present, a 16-bit
// little-endian length and that many bytes (fewer at the input's end).
//
// Nothing may be read outside a table, the tables never hold more entries
// than the house can, and every object's type is one of the table's.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (tables written
// through the house's and the object module's own streams) into <dir> and
// stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconObject.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tools/TreeSetWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kFuzzPath = "house.iff";

struct Table {
    uint32_t type;
    uint16_t id;
};
constexpr Table kTables[] = {
    {uint32_t(ObjectFolder::kSaveTypeResType), uint16_t(HouseRecon::kTypeTableID)},
    {uint32_t(ObjectModule::kObjMResType), uint16_t(HouseRecon::kObjectMapID)},
    {uint32_t(ObjectModule::kDumpResType), uint16_t(HouseRecon::kDiscardListID)},
};
constexpr size_t kTableCount = sizeof kTables / sizeof kTables[0];

// The object map as the loaded lot's module lays it out: its head, then
// each object's id and save type, then a zero id.
class ObjectMapWriter : public ReconObject {
public:
    explicit ObjectMapWriter(std::vector<std::pair<int16_t, int16_t>> objects) : m_objects(std::move(objects)) {}
    void DoStream(ReconBuffer* r, int32_t) override
    {
        ObjectModule::ReconDirectoryHead(r);
        for (auto [id, type] : m_objects) {
            r->Recon16(&id, 1);
            r->Recon16(&type, 1);
        }
        int16_t end = 0;
        r->Recon16(&end, 1);
    }
    int32_t GetType() override { return ObjectModule::kObjMResType; }

private:
    std::vector<std::pair<int16_t, int16_t>> m_objects;
};

Bytes Compacted(ReconObject& object, int32_t version)
{
    Memory::HandleNode* const blob = ReconBuilder::Compact(&object, version);
    if (!blob) FuzzFail("a table did not compact");
    const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(blob));
    Bytes out(bytes, bytes + Memory::HGetSize(blob));
    Memory::HFree(blob);
    return out;
}

// A seed: byte 0 says which tables follow, each with its length.
Bytes Seed(const Bytes* tables[kTableCount])
{
    Bytes seed{0};
    for (size_t i = 0; i < kTableCount; ++i) {
        if (!tables[i]) continue;
        seed[0] |= uint8_t(1u << i);
        seed.push_back(uint8_t(tables[i]->size()));
        seed.push_back(uint8_t(tables[i]->size() >> 8));
        seed.insert(seed.end(), tables[i]->begin(), tables[i]->end());
    }
    return seed;
}

void WriteSeeds(const std::string& dir)
{
    auto house = std::make_unique<HouseRecon>();
    const int32_t guids[] = {0x11, 0x22, 0x3FD182D0, 0x24C95F99};
    for (int32_t guid : guids) {
        HRSelector& s = house->m_selectors[house->m_iNumSelectors++];
        s.guid = guid;
        s.initTreeVersion = 3;
        s.mainTreeVersion = 4;
        s.type = int16_t(house->m_iNumSelectors);
        s.objectType = int16_t(house->m_iNumSelectors % 3);
    }
    house->m_selectors[1].tempStr = "chair";
    ObjectSaveTypeTable3 types(house.get());
    ObjectMapWriter objects({{1, 1}, {2, 2}, {3, 2}, {7, 4}, {8, 9}});
    Bytes discard(8);
    StoreBE32(discard.data(), 0x22);
    StoreBE32(discard.data() + 4, 0x55);
    for (int32_t version = 0; version <= ObjectFolder::kSaveTypeTableVersion; ++version) {
        SimpleReconObject<ObjectSaveTypeTable3> typeRecon(&types, ObjectFolder::kSaveTypeResType);
        const Bytes typeTable = Compacted(typeRecon, version);
        const Bytes objectMap = Compacted(objects, version);
        const Bytes* all[kTableCount] = {&typeTable, &objectMap, &discard};
        WriteFuzzSeed(dir, "all-v" + std::to_string(version), Seed(all));
        if (version == ObjectFolder::kSaveTypeTableVersion) {
            const Bytes* typesOnly[kTableCount] = {&typeTable, nullptr, nullptr};
            WriteFuzzSeed(dir, "types-only", Seed(typesOnly));
            const Bytes* noTypes[kTableCount] = {nullptr, &objectMap, &discard};
            WriteFuzzSeed(dir, "no-types", Seed(noTypes));
        }
    }
}

// The tables as blocks of a resource file, in the store the file reads.
bool PutFile(const uint8_t* data, size_t size, WexFileStore& store)
{
    FuzzReader in(data, size);
    const uint32_t present = in.Byte();
    std::vector<TreeSetBlock> blocks;
    for (size_t i = 0; i < kTableCount; ++i) {
        if (!(present & (1u << i))) continue;
        TreeSetBlock& block = blocks.emplace_back();
        block.type = kTables[i].type;
        block.id = kTables[i].id;
        const uint32_t length = in.Word();
        for (uint32_t n = 0; n < length && !in.Empty(); ++n) block.data.push_back(uint8_t(in.Byte()));
    }
    Bytes file;
    if (!BuildTreeSetContainer(blocks, file).Ok()) return false;
    return store.Put(kFuzzPath, file.data(), uint32_t(file.size()));
}

HouseRecon& Recon()
{
    static HouseRecon* const house = new HouseRecon;
    return *house;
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
    if (size < 1 || size > 1 << 18) return 0;
    WexFileStore store;
    GetWexFileManager()->SetStore(&store);
    if (PutFile(data, size, store)) {
        IFFResFile2 file;
        FuzzCheck(file.Open(kFuzzPath) == 0, "the container did not open");
        HouseRecon& house = Recon();
        house.LoadHouseData(&file);
        FuzzCheck(house.m_iNumSelectors >= 0 && house.m_iNumSelectors <= HouseRecon::kMaxSelectors,
                  "more types than the house holds");
        FuzzCheck(house.m_iNumObjects >= 0 && house.m_iNumObjects <= HouseRecon::kMaxObjects,
                  "more objects than the house holds");
        for (int32_t i = 0; i < house.m_iNumObjects; ++i) {
            const HRSelector* const sel = house.m_objects[i].pSelector;
            FuzzCheck(!sel || (sel >= house.m_selectors && sel < house.m_selectors + house.m_iNumSelectors),
                      "an object's type is not one of the table's");
        }
        file.Close();
    }
    GetWexFileManager()->SetStore(nullptr);
    return 0;
}
