/*
 * Builds the lighting sequences first and the world row after them, because the levels refer to
 * sequences by name and need their rows to exist. Throughout, records are filled with plain
 * numbers, stored, and only then given refs to their colours, lists or sequences through SetField.
 * EntryRecord and SetColours are the two halves of this for one time of day. The map from sequence
 * name to row carries the link from the first part to the second, and the level array is finally
 * hung on the single world row.
 */
#include "tools/WorldDataWriter.h"

#include "target/game/level/Level.h"
#include "tools/QuickdataRecords.h"

#include <map>

namespace {

// Array order is r, g, b: {1, 0.5, 0} stores r = 1, g = 0.5, b = 0. The ref returned is what a
// lighting entry keeps in its colour field.
QuickdataRef AddColour(QuickdataImageBuilder& b, const LightingColour& c)
{
    TStoredRecord<LevelLightingColorLayout> record;
    record.Set<LevelLightingColorLayout::r>(c[0]);
    record.Set<LevelLightingColorLayout::g>(c[1]);
    record.Set<LevelLightingColorLayout::b>(c[2]);
    return AddRecordBlob(b, record);
}

// The plain half of a time of day. The six colours are left out, since they are refs to records in
// the image and SetColours adds them once the entry is stored.
Level::LightingEntryRecord EntryRecord(const LightingTimeEntry& t)
{
    using E = LevelLightingEntryLayout;
    Level::LightingEntryRecord r;
    r.Set<E::timeInHours>(t.hour);
    r.Set<E::outsideAmbientIntensity>(t.outsideAmbientIntensity);
    r.Set<E::outsideShadowAlpha>(t.outsideShadowAlpha);
    r.Set<E::insideAmbientIntensity>(t.insideAmbientIntensity);
    r.Set<E::pointLightDimmer>(t.pointLightDimmer);
    r.Set<E::sunPitch>(t.sunPitch);
    r.Set<E::sunYaw>(t.sunYaw);
    r.Set<E::sunIntensity>(t.sunIntensity);
    r.Set<E::moonPitch>(t.moonPitch);
    r.Set<E::moonYaw>(t.moonYaw);
    r.Set<E::moonIntensity>(t.moonIntensity);
    r.Set<E::skyLightSunIntensity>(t.skySunIntensity);
    r.Set<E::skyLightAmbientIntensity>(t.skyAmbientIntensity);
    r.Set<E::flags>(t.flags);
    return r;
}

// The entry passed in must be the one already stored in the image, and t the same time of day that
// EntryRecord built it from. Each of the six fields gets a colour record, whether or not the
// caller filled that colour in.
void SetColours(QuickdataImageBuilder& b, QuickdataRef entry, const LightingTimeEntry& t)
{
    using E = LevelLightingEntryLayout;
    b.SetField<E, E::outsideAmbientColor>(entry, AddColour(b, t.outsideAmbient));
    b.SetField<E, E::insideAmbientColor>(entry, AddColour(b, t.insideAmbient));
    b.SetField<E, E::sunColor>(entry, AddColour(b, t.sun));
    b.SetField<E, E::moonColor>(entry, AddColour(b, t.moon));
    b.SetField<E, E::skyLightSunColor>(entry, AddColour(b, t.skySun));
    b.SetField<E, E::skyLightAmbientColor>(entry, AddColour(b, t.skyAmbient));
}

// Month records contain no refs, so they are complete when returned and the caller can store them
// in one step. Their order is the order given, and an empty list yields an empty vector.
std::vector<TStoredRecord<LevelMonthDataLayout>> MonthRecords(const std::vector<MonthDataEntry>& months)
{
    using M = LevelMonthDataLayout;
    std::vector<TStoredRecord<M>> records(months.size());
    for (size_t i = 0; i < months.size(); ++i) {
        records[i].Set<M::sunRiseTimeAdd>(months[i].sunRiseTimeAdd);
        records[i].Set<M::sunSetTimeAdd>(months[i].sunSetTimeAdd);
        records[i].Set<M::sunDeclinationMod>(months[i].sunDeclinationMod);
    }
    return records;
}

std::vector<TStoredRecord<LevelDayDataLayout>> DayRecords(const std::vector<DayDataEntry>& days)
{
    using D = LevelDayDataLayout;
    std::vector<TStoredRecord<D>> records(days.size());
    for (size_t i = 0; i < days.size(); ++i) {
        records[i].Set<D::moonRiseTime>(days[i].moonRiseTime);
        records[i].Set<D::moonDeclinationMod>(days[i].moonDeclinationMod);
        records[i].Set<D::moonLightIntensityMultiplier>(days[i].moonLightIntensityMultiplier);
        records[i].Set<D::moonShaderState>(days[i].moonShaderState);
        records[i].Set<D::moonPhase>(days[i].moonPhase);
    }
    return records;
}

}  // namespace

void AddWorldDataTables(QuickdataImageBuilder& b, const std::vector<LightingSequenceEntry>& sequences,
                        const std::vector<LevelDataEntry>& levels, const WorldRowEntry& world)
{
    using S = LevelLightingSequenceLayout;
    // Added without looking at the list, so this table is created even when there are no
    // sequences.
    const uint32_t sequenceTable = b.AddTable<S>("LevelLightingSequence");
    std::map<std::string, QuickdataRef> named;
    for (const LightingSequenceEntry& e : sequences) {
        TStoredRecord<S> record;
        record.Set<S::sunriseIndex>(e.sunriseIndex);
        record.Set<S::sunsetIndex>(e.sunsetIndex);
        const QuickdataRef row = b.AddRow(sequenceTable, e.name, record);
        std::vector<Level::LightingEntryRecord> entries;
        for (const LightingTimeEntry& t : e.times) entries.push_back(EntryRecord(t));
        const QuickdataRef stored = AddRecords(b, entries);
        b.SetField<S, S::entries>(row, stored);
        // Entry i begins i * kStoredSize bytes after the first, so the third time of day is two
        // stored sizes in. This relies on the entries being stored in the order of e.times by the
        // one AddRecords call above.
        for (size_t i = 0; i < e.times.size(); ++i)
            SetColours(b, stored.At(uint32_t(i * LevelLightingEntryLayout::kStoredSize)), e.times[i]);
        // A repeated name overwrites the earlier ref: with two sequences called "Day", both rows
        // are added but levels naming "Day" get the second.
        named[e.name] = row;
    }

    using D = LevelDataLayout;
    // One record per lot, filled in full before storing so that all levels form a single array
    // with a fixed stride.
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
        // The same stride rule as for lighting entries: lot 3, counted from 0, lies three stored
        // sizes into the array.
        const QuickdataRef level = levelData.At(uint32_t(i * D::kStoredSize));
        const auto sequence = named.find(levels[i].lighting);
        // When the name isn't found the field is left as the default record has it, and the rest
        // of the level is still written. The lookup is exact, so case matters.
        if (sequence != named.end()) b.SetField<D, D::lighting>(level, sequence->second);
        b.SetField<D, D::weatherDamageMultiplier>(level, AddFloats(b, levels[i].weatherDamageMultiplier));
        b.SetField<D, D::levelFogColor>(level, AddFloats(b, levels[i].levelFogColor));
    }

    using W = WorldDataLayout;
    TStoredRecord<W> record;
    record.Set<W::earthquakeDamageTimeDelay>(world.earthquakeDamageTimeDelay);
    record.Set<W::rainModel>(world.rainModel);
    record.Set<W::rainCharacter>(world.rainCharacter);
    record.Set<W::sunModel>(world.sunModel);
    record.Set<W::sunCharacter>(world.sunCharacter);
    record.Set<W::sunAnimation>(world.sunAnimation);
    record.Set<W::moonModel>(world.moonModel);
    record.Set<W::moonCharacter>(world.moonCharacter);
    record.Set<W::moonAnimation>(world.moonAnimation);
    // Added whatever the arguments hold, so a default world still yields the table and its one
    // row.
    const uint32_t worldTable = b.AddTable<W>("WorldData", false);
    const QuickdataRef row = b.AddRow(worldTable, "", record);
    // The single ref gives the row the whole level array, whose refs to sequences and fog colours
    // were set above.
    b.SetField<W, W::levelData>(row, levelData);
    b.SetField<W, W::earthquakeDamage>(row, AddFloats(b, world.earthquakeDamage));
    b.SetField<W, W::roofArmor>(row, AddFloats(b, world.roofArmor));
    b.SetField<W, W::wallArmor>(row, AddFloats(b, world.wallArmor));
    b.SetField<W, W::monthData>(row, AddRecords(b, MonthRecords(world.months)));
    b.SetField<W, W::dayData>(row, AddRecords(b, DayRecords(world.days)));
}
