// Reads arbitrary bytes as the object module's 'ObjM' stream of a saved lot:
// the first byte picks the save version, the rest is the stream (directory,
// object records with their multi-tile rows and doors' route scores, status
// words, tutorial object, disablers, last typed name). Reading may fail, but
// afterwards every object of the list is found by its id, the list and every
// multi-tile chain end, and clearing the lot ends with nothing left.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (lots the module
// itself saves, at several versions) into <dir> and stop; fuzz/corpus/ holds
// it.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tools/ObjectDataImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DL = ObjDefinitionLayout;

// The versions whose gates differ, picked by the first byte.
constexpr int32_t kVersions[] = {0, 5, 25, 40, 47, 52, 54, 55, 56, 58, 64, 98, 99, 105, 106, 118, 130};
constexpr size_t kNumVersions = sizeof kVersions / sizeof kVersions[0];

void Check(bool ok)
{
    if (!ok) std::abort();
}

ObjDefinitionRecord Row(int16_t resID, int32_t guid, int16_t kind)
{
    ObjDefinitionRecord def;
    def.Set<DL::resID>(resID);
    def.Set<DL::guid>(guid);
    def.Set<DL::type>(kind);
    return def;
}

// A plain object, a person, a 2 x 1 object (master and two tiles), a kind
// that builds nothing, a single-tile portal, the two stand-in types, and a
// door of two parts (master and two tiles).
ERQuickdata* MakeImage()
{
    ObjectDataImage image;
    image.files.emplace_back().name = "a";
    std::vector<ObjDefinitionRecord>& rows = image.files[0].definitions;
    rows = {Row(128, 0x11, 1), Row(129, 0x22, 2), Row(133, 0x55, 9), Row(134, 0x66, 8),
            Row(135, ObjectFolder::kPlaceholderGUID, 2), Row(136, ObjectFolder::kKilledTypeGUID, 1)};
    const int16_t subIndex[] = {-1, 0, 0x100};
    for (int16_t i = 0; i < 3; ++i) {
        ObjDefinitionRecord row = Row(int16_t(130 + i), 0x30 + i, 1);
        row.Set<DL::masterID>(3);
        row.Set<DL::subIndex>(subIndex[i]);
        row.Set<DL::numAttributes>(4);
        rows.push_back(row);
    }
    for (int16_t i = 0; i < 3; ++i) {
        ObjDefinitionRecord row = Row(int16_t(137 + i), 0x40 + i, 8);
        row.Set<DL::masterID>(4);
        row.Set<DL::subIndex>(subIndex[i]);
        rows.push_back(row);
    }
    std::vector<uint8_t> entry;
    Check(BuildObjectDataImage(image, entry).Ok());
    auto* const quickdata = new ERQuickdata;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    Check(quickdata && quickdata->Load(file, 0, uint32_t(entry.size())));
    return quickdata;
}

// The folder with every type numbered for the stream, as a save numbers them.
ObjectFolder& Folder()
{
    static ObjectFolder* const folder = [] {
        static ERQuickdata* const image = MakeImage();
        auto* const f = new ObjectFolder;
        Check(f->LoadDatabase(image));
        Globs::pObjectFolder = f;
        static WexFileStore store;
        GetWexFileManager()->SetStore(&store);
        static IFFResFile2 file;
        Check(file.Create("types.iff") == 0 && file.Open("types.iff") == 0);
        for (ObjSelector* sel = f->GetNextSelector(nullptr); sel; sel = f->GetNextSelector(sel)) sel->AddInstance();
        f->PrepareForModuleSave(&file);
        for (ObjSelector* sel = f->GetNextSelector(nullptr); sel; sel = f->GetNextSelector(sel)) sel->RemoveInstance();
        return f;
    }();
    return *folder;
}

ObjectModule& Module()
{
    static ObjectModule* const module = [] {
        // The house makes the lot's grid before its objects; the seeds' lots
        // were saved on a grid of the largest size.
        cFixedWorld::CreateTheWorld()->SetSize(64, 64, false);
        auto* const m = new ObjectModule;
        SetObjectModule(m);
        return m;
    }();
    return *module;
}

// A lot: a stack of two, a lone object, a 2 x 1 object, a person and a door
// whose parts keep route scores.
void BuildLot(ObjectFolder& folder, ObjectModule& module)
{
    auto make = [&](int32_t guid) {
        cXObject* const obj = module.ConstructObject(folder.GetSelectorByGUID(guid), nullptr);
        Check(obj && module.AddObject(obj, 0, true) != 0);
        obj->Initialize();
        return obj;
    };
    cXObject* const bottom = make(0x11);
    bottom->Place(FTilePt(3, 3), 1, nullptr, -1);
    make(0x11)->Place(FTilePt(3, 3), 1, nullptr, -1);
    cXObject* const box = make(0x11);
    box->Place(FTilePt(8, 8), 1, nullptr, -1);
    cXObject* const person = make(0x22);
    person->SetTemp(2, 9);
    const int16_t bed = module.MakeNewOutOfWorldObject(folder.GetSelectorByGUID(0x30));
    Check(bed != 0);
    module.GetObjectFromID(bed)->Place(FTilePt(10, 4), 1, nullptr, -1);
    const int16_t door = module.MakeNewOutOfWorldObject(folder.GetSelectorByGUID(0x40));
    Check(door != 0);
    cXObject* const front = module.GetObjectFromID(door);
    front->Place(FTilePt(14, 4), 1, nullptr, -1);
    cXPortal* const portal = front->GetPortal();
    Check(portal != nullptr);
    portal->SetRouteScore(3, 12.5f);
    module.DisableBuyAndBuild(box);
    module.SetTutorialObject(person);
}

std::vector<uint8_t> Written(ObjectModule& module, int32_t version)
{
    std::vector<uint8_t> bytes(65536);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    module.DoStream(&w, version);
    Check(!w.Failed());
    bytes.resize(size_t(w.GetPosition()));
    return bytes;
}

void WriteSeeds(const std::string& dir)
{
    ObjectFolder& folder = Folder();
    ObjectModule& module = Module();
    BuildLot(folder, module);
    // Before 47 there are no objects; 55, 98 and 105 each sit on a gate.
    for (size_t i = 0; i < kNumVersions; ++i) {
        const int32_t version = kVersions[i];
        if (version != 0 && version != 55 && version != 98 && version != 105 && version != 130) continue;
        WriteFuzzSeed(dir, "objm-v" + std::to_string(version), uint8_t(i), Written(module, version));
    }
    module.KillAllObjects();
}

void CheckModule(ObjectModule& module)
{
    const int32_t limit = module.GetNumObjects() + 1;
    int32_t n = 0;
    for (cXObject* p = module.GetFirst(); p; p = p->GetNext()) {
        Check(++n <= limit);
        Check(module.GetObjectFromID(p->GetID()) == p);
        cXMTObject* const mt = p->GetMTObject();
        if (!mt) continue;
        int32_t parts = 0;
        for (cXMTObject* q = mt->GetFirstMultiTileObject(); q; q = q->GetNextMultiTileObject())
            Check(++parts <= limit);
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
    if (size < 1 || size > 1 << 20) return 0;
    Folder();
    ObjectModule& module = Module();
    const int32_t version = kVersions[data[0] % kNumVersions];
    // The stream is read in place, as the blob's bytes are.
    std::vector<uint8_t> bytes(data + 1, data + size);
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    module.DoStream(&r, version);
    if (r.Failed()) Check(module.GetFirst() == nullptr);
    CheckModule(module);
    module.KillAllObjects();
    Check(module.GetFirst() == nullptr);
    return 0;
}
