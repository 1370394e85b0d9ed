// Reads arbitrary bytes as the object-data image, or a good image made by the
// object-data writer with bytes overwritten where the input says, opens it in
// an object folder and loads, through every namespace's file, each string
// set, constants table, function table, sound information and definition its
// ResFile row lists, then reads them whole. Nothing may be read outside the
// block, and what a search finds must carry the id it was asked for.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (images made by
// the object-data writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/Quickdata.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/objectdata/FloatConstantsQuickData.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjFnTableQuickData.h"
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/QuickDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/QuickDataSoundInfo.h"
#include "target/game/simulator/objectdata/QuickStringSet.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tools/ObjectDataImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bounds each loop whose length comes from the image, so a huge count in the input cannot make one
// run endless.
constexpr uint32_t kMaxRows = 32;

// Calls abort directly rather than assert, so the checks also hold in builds that define NDEBUG.
void Check(bool ok)
{
    if (!ok) std::abort();
}

// strlen walks to the terminator, so a string without one is read beyond its block here. The bound
// is strict because the terminator takes a byte too. Null is accepted as no text.
void ReadText(const char* text, const ELoadedBlock& block)
{
    if (text) Check(std::strlen(text) < block.nSize);
}

void ReadStrings(uint32_t ns, int16_t id, iResFile& file, const ELoadedBlock& block)
{
    ConsoleAutoRefCount<StringSet> set(StringSet::CreateInstance());
    if (set->LoadRes(ns, id) == 0) Check(set->GetID() == id);
    // Runs whether or not the load succeeded, and asks beyond the set's size: a set of two strings
    // is asked for 0, 1, 2 and 3.
    for (int32_t i = 0; i <= set->size() + 1 && i <= int32_t(kMaxRows); ++i) ReadText(set->GetString(i, 0), block);
    StackString<64> out;
    // Fetches strings through the file itself rather than the set, with fixed indices that need
    // not exist for this id. The cast requires that the file be a QuickResFile.
    for (int32_t i = 0; i <= 3; ++i) static_cast<QuickResFile&>(file).GetString(out, id, i);
    if (set->LoadLocRes(ns, id) != 0) return;
    for (int32_t i = 1; i <= set->size() && i <= int32_t(kMaxRows); ++i) {
        for (const char16_t* text = set->GetLocString(i).c_str(); text && *text;) ++text;
    }
}

void ReadConstants(uint32_t ns, int16_t id, const ELoadedBlock& block)
{
    ConsoleAutoRefCount<QuickDataBehaviorConstants> consts(new QuickDataBehaviorConstants);
    // The id is passed unsigned, so -1 arrives as 65535.
    if (consts && consts->LoadFromDataID(ObjectDataID(ns, uint16_t(id)))) {
        for (int32_t i = 0; i < consts->CountValues() && i < int32_t(kMaxRows); ++i) consts->GetValue(i);
    }
    ConsoleAutoRefCount<FloatConstants> floats(FloatConstants::CreateInstance());
    if (!floats || !floats->LoadFromDataID(ObjectDataID(ns, uint16_t(id)))) return;
    const iResFile* const file = GetNamespaceFile(ns);
    // Searches the row's table directly as well, because the record found there exposes its own id
    // and item names for comparison.
    const FloatConstantsData data = FindRes(file->GetResFileData().FCNS(), id);
    if (data.IsNull()) return;
    Check(data.resID() == id);
    uint32_t n = 0;
    for (const FloatConstantItem item : data.items()) {
        // Counts before testing, so 32 items are read and the 33rd ends the loop.
        if (++n > kMaxRows) break;
        ReadText(item.fName(), block);
        if (!item.fName()) continue;
        // Looks up names the table itself holds. The results are dropped, since only the search's
        // reads matter here.
        floats->Get(item.fName(), 0.0f, false);
        floats->Has(item.fName());
    }
}

void ReadTables(uint32_t ns, int16_t id)
{
    ConsoleAutoRefCount<ObjFnTable> table(ObjFnTable::CreateInstance());
    if (table && table->LoadFromDataID(ObjectDataID(ns, uint16_t(id)))) {
        // Both ends are deliberate: -1 and kOEP_numEntryPoints itself are asked for too, even when
        // the table is short.
        for (int32_t ep = -1; ep <= kOEP_numEntryPoints; ++ep) {
            table->GetTreeID(ObjEntryPoint(ep));
            table->GetCheckTreeID(ObjEntryPoint(ep));
        }
    }
    ConsoleAutoRefCount<QuickDataSoundInfo> sound(new QuickDataSoundInfo);
    if (sound) sound->LoadFromDataID(ObjectDataID(ns, uint16_t(id)));
    ConsoleAutoRefCount<ObjectDataObjDefinition> definition(new ObjectDataObjDefinition);
    if (definition && definition->LoadFromQDataByID(ns, id)) Check(definition->GetData().resID() == id);
}

// The resource ids a ResFile row lists, at most kMaxRows of each table.
template <class View>
void CollectIds(const VECTOR<View>& table, std::vector<int16_t>& ids)
{
    for (uint32_t i = 0; i < table.size() && i < kMaxRows; ++i) {
        // Ids are kept as listed, duplicates included, and narrowed to 16 bits, the width the
        // readers take.
        ids.push_back(int16_t(table[i].template Get<View::kKey>()));
    }
}

void Explore(ObjectFolder& folder, const ELoadedBlock& block)
{
    ERQTable<ResFile> rows;
    if (!folder.GetObjectsDatabase()->GetTable("ResFile", &rows)) return;
    // The row's index doubles as the namespace number given to the folder and to the loaders.
    for (uint32_t ns = 0; ns < rows.GetNumRows() && ns < kMaxRows; ++ns) {
        iResFile* const file = folder.GetFileByID(ns);
        if (!file) continue;
        const ResFile record = file->GetResFileData();
        StackString<64> name;
        file->GetFileName(name);
        ReadText(record.pNPCBodyType(), block);
        folder.GetNamespaceOf(record.semiGlobFile());
        // 0 and -1 are tried for each file, so searches run even on empty tables. With six tables
        // of at most 32 rows, the list holds no more than 194 ids.
        std::vector<int16_t> ids{0, -1};
        CollectIds(record.stringSet(), ids);
        CollectIds(record.BCON(), ids);
        CollectIds(record.FCNS(), ids);
        CollectIds(record.OBJf(), ids);
        CollectIds(record.FWAV(), ids);
        for (uint32_t i = 0; i < record.objDefinition().size() && i < kMaxRows; ++i) {
            const ObjDefinition def = record.objDefinition()[i];
            if (!def.IsNull()) ids.push_back(def.resID());
        }
        NamespaceSelector* const selector = folder.GetNamespaceSelector(ns);
        // Each id goes through each reader, whichever table it came from, so searches that miss
        // are exercised along with those that hit.
        for (int16_t id : ids) {
            ReadStrings(ns, id, *file, block);
            ReadConstants(ns, id, block);
            ReadTables(ns, id);
            if (selector) {
                selector->GetStringSet(id);
                selector->GetBehaviorConstants(id);
                selector->GetSoundInfo(id);
            }
        }
    }
}

// File 0 carries the resources, while "b" and "global" have only names. Index 2, used for both the
// global and the semi-global file, refers to "global", so the order of the names matters.
std::vector<uint8_t> GoodEntry()
{
    ObjectDataImage image;
    for (const char* name : {"a", "b", "global"}) image.files.emplace_back().name = name;
    image.globalFile = 2;
    ObjectDataFile& file = image.files[0];
    file.semiGlobalFile = 2;
    file.npcBodyType = "npc";
    ObjDefinitionRecord def;
    def.Set<ObjDefinitionLayout::resID>(128);
    file.definitions = {def};
    file.stringSets = {{1, {"one", "two"}}, {3, {}}};
    file.locStringSets = {{1, {u"One", u"Two"}}};
    file.constants = {{4096, {{1, "a"}, {-2, "b"}}, "set", true}};
    file.floatConstants = {{4, {{1.5f, "alpha"}, {2.5f, "beta"}}}};
    ObjectDataFunctionTable table;
    table.resID = 128;
    table.fTreeID[0] = 271;
    file.functionTables = {table};
    file.sounds = {{2, 77}};
    std::vector<uint8_t> entry;
    Check(BuildObjectDataImage(image, entry).Ok());
    return entry;
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "image", 0x80, GoodEntry());
    ObjectDataImage empty;
    std::vector<uint8_t> entry;
    Check(BuildObjectDataImage(empty, entry).Ok());
    WriteFuzzSeed(dir, "no-files", 0x80, entry);
    // Two overwrites of three bytes each, offset low byte first: 0xFF goes to offset 16 and 0 to
    // offset 0x140, each taken modulo the image's size.
    WriteFuzzSeed(dir, "overwrites", 0x00, {0x10, 0x00, 0xFF, 0x40, 0x01, 0x00});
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
    // Already called by LLVMFuzzerInitialize and again for each input, so it has to tolerate
    // repeated calls.
    FuzzSetUpHeaps();
    if (size < 1) return 0;
    std::vector<uint8_t> entry;
    // Only the top bit selects the mode; the other seven bits are ignored.
    if (data[0] & 0x80) {
        entry.assign(data + 1, data + size);
    } else {
        // Built once and then copied, so one input's overwrites do not carry over into the next.
        static const std::vector<uint8_t> good = GoodEntry();
        entry = good;
        // The remainder keeps each write inside the entry, and the loop condition drops an
        // incomplete group at the end. Offsets have 16 bits, so bytes past 65535 are never
        // overwritten.
        for (size_t i = 1; i + 2 < size; i += 3) entry[(data[i] | data[i + 1] << 8) % entry.size()] = data[i + 2];
    }
    // A lone byte with the top bit set leaves nothing to load. The upper limit protects the
    // narrowing to 32 bits below.
    if (entry.empty() || entry.size() > UINT32_MAX) return 0;
    ERQuickdata* const quickdata = new ERQuickdata;
    if (!quickdata) return 0;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (quickdata->Load(file, 0, uint32_t(entry.size()))) {
        // Scoped so that the folder is destroyed before the quickdata it was loaded from is
        // deleted.
        ObjectFolder folder;
        if (folder.LoadDatabase(quickdata)) {
            Globs::pObjectFolder = &folder;
            Explore(folder, quickdata->Image().Block());
            // The folder lives on the stack, so the global pointer must be cleared before this
            // scope ends, or it would dangle into the next input.
            Globs::pObjectFolder = nullptr;
        }
    }
    delete quickdata;
    // Must follow the delete. It also runs after a failed load, so a refused image may not leave a
    // block registered either.
    Check(LoadedBlockCount() == 0);
    return 0;
}
