#include "tools/WorldDataWriter.h"

#include "target/game/level/Level.h"
#include "tools/QuickdataRecords.h"

#include <map>

namespace {

QuickdataRef AddFloats(QuickdataImageBuilder& b, const std::vector<float>& values)
{
    if (values.empty()) return {};
    std::vector<uint8_t> bytes(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) StoreBEF32(bytes.data() + 4 * i, values[i]);
    return b.AddVector(uint32_t(values.size()), bytes);
}

}  // namespace

void AddWorldDataTables(QuickdataImageBuilder& b, const std::vector<LightingSequenceEntry>& sequences,
                        const std::vector<LevelDataEntry>& levels)
{
    using S = LevelLightingSequenceLayout;
    const uint32_t sequenceTable = b.AddTable<S>("LevelLightingSequence");
    std::map<std::string, QuickdataRef> named;
    for (const LightingSequenceEntry& e : sequences) {
        TStoredRecord<S> record;
        record.Set<S::sunriseIndex>(e.sunriseIndex);
        record.Set<S::sunsetIndex>(e.sunsetIndex);
        const QuickdataRef row = b.AddRow(sequenceTable, e.name, record);
        std::vector<Level::LightingEntryRecord> entries(e.hours.size());
        for (size_t i = 0; i < e.hours.size(); ++i) entries[i].Set<LevelLightingEntryLayout::timeInHours>(e.hours[i]);
        b.SetField<S, S::entries>(row, AddRecords(b, entries));
        named[e.name] = row;
    }

    using D = LevelDataLayout;
    std::vector<TStoredRecord<D>> records(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDataEntry& e = levels[i];
        records[i].Set<D::flags>(e.flags);
        records[i].Set<D::earthquakeCheckInterval>(e.earthquakeCheckInterval);
        records[i].Set<D::earthquakeChance>(e.earthquakeChance);
        records[i].Set<D::sunMoonZOffset>(e.sunMoonZOffset);
        records[i].Set<D::levelFogIntensity>(e.levelFogIntensity);
    }
    const QuickdataRef levelData = AddRecords(b, records);
    for (size_t i = 0; i < levels.size(); ++i) {
        const QuickdataRef level = levelData.At(uint32_t(i * D::kStoredSize));
        const auto sequence = named.find(levels[i].lighting);
        if (sequence != named.end()) b.SetField<D, D::lighting>(level, sequence->second);
        b.SetField<D, D::weatherDamageMultiplier>(level, AddFloats(b, levels[i].weatherDamageMultiplier));
        b.SetField<D, D::levelFogColor>(level, AddFloats(b, levels[i].levelFogColor));
    }

    using W = WorldDataLayout;
    const uint32_t worldTable = b.AddTable<W>("WorldData", false);
    const QuickdataRef world = b.AddRow(worldTable, "", TStoredRecord<W>());
    b.SetField<W, W::levelData>(world, levelData);
}
