/*
 * Writes the weather's tables into the image, one helper per table, each called once by
 * AddWeatherTables. The helpers share a pattern: leave early on an empty list, add the table, then
 * for each entry set the plain numbers in a record, add it as a named row, and attach its lists
 * through the row's ref. The helpers share no state but the builder, and none uses another's refs.
 * Values and list lengths are passed on as the caller gives them.
 */
#include "tools/WeatherDataWriter.h"

#include "target/game/weather/WeatherTables.h"
#include "tools/QuickdataRecords.h"

namespace {

// Holds plain numbers only, with no list or text to attach, so a sequence is finished before it is
// stored and needs no second pass over the image.
TStoredRecord<WeatherSequenceLayout> SequenceRecord(const WeatherSequenceEntry& e)
{
    using S = WeatherSequenceLayout;
    TStoredRecord<S> r;
    r.Set<S::length>(e.length);
    r.Set<S::transitionLength>(e.transitionLength);
    r.Set<S::windLevel>(e.windLevel);
    r.Set<S::rainLevel>(e.rainLevel);
    r.Set<S::lightningCheckInterval>(e.lightningCheckInterval);
    r.Set<S::lightningChance>(e.lightningChance);
    r.Set<S::gloomLevel>(e.gloomLevel);
    r.Set<S::cloudLevel>(e.cloudLevel);
    r.Set<S::fogLevel>(e.fogLevel);
    return r;
}

void AddStates(QuickdataImageBuilder& b, const std::vector<WeatherStateEntry>& states)
{
    using W = WeatherStateLayout;
    // The check stands before AddTable because that call would already put the table in the image.
    if (states.empty()) return;
    const uint32_t table = b.AddTable<W>("WeatherState");
    for (const WeatherStateEntry& e : states) {
        TStoredRecord<W> record;
        record.Set<W::ID>(e.id);
        const QuickdataRef row = b.AddRow(table, e.name, record);
        // Collected anew for each state, in the order given, so that one AddRecords call stores
        // this state's sequences and the row gets a single ref to them.
        std::vector<TStoredRecord<WeatherSequenceLayout>> sequences;
        for (const WeatherSequenceEntry& s : e.sequences) sequences.push_back(SequenceRecord(s));
        b.SetField<W, W::sequences>(row, AddRecords(b, sequences));
        // The weights are a list of their own beside the sequences. Their number is independent of
        // the number of sequences, since they count by month.
        b.SetField<W, W::weights>(row, AddWords(b, e.weights));
    }
}

void AddWinds(QuickdataImageBuilder& b, const std::vector<WindLevelEntry>& winds)
{
    using W = WindLevelRefLayout;
    if (winds.empty()) return;
    const uint32_t table = b.AddTable<W>("WindLevelRef");
    for (const WindLevelEntry& e : winds) {
        TStoredRecord<W> record;
        record.Set<W::changeInterval>(e.changeInterval);
        record.Set<W::minSpeed>(e.minSpeed);
        record.Set<W::maxSpeed>(e.maxSpeed);
        record.Set<W::maxDeltaSpeed>(e.maxDeltaSpeed);
        record.Set<W::maxDeltaDirectionSide>(e.maxDeltaDirectionSide);
        record.Set<W::plantAnimation>(e.plantAnimation);
        const QuickdataRef row = b.AddRow(table, e.name, record);
        // The damage values are stored outside the wind's record, which holds only a reference to
        // them. That is why this follows AddRow while the speeds are set before it.
        b.SetField<W, W::damagePerHour>(row, AddFloats(b, e.damagePerHour));
    }
}

void AddRains(QuickdataImageBuilder& b, const std::vector<RainLevelEntry>& rains)
{
    using R = RainLevelRefLayout;
    if (rains.empty()) return;
    const uint32_t table = b.AddTable<R>("RainLevelRef");
    for (const RainLevelEntry& e : rains) {
        TStoredRecord<R> record;
        record.Set<R::rainAnimation>(e.rainAnimation);
        const QuickdataRef row = b.AddRow(table, e.name, record);
        b.SetField<R, R::damagePerHour>(row, AddFloats(b, e.damagePerHour));
    }
}

void AddFogs(QuickdataImageBuilder& b, const std::vector<FogLevelEntry>& fogs)
{
    using F = FogLevelRefLayout;
    if (fogs.empty()) return;
    const uint32_t table = b.AddTable<F>("FogLevelRef");
    for (const FogLevelEntry& e : fogs) {
        TStoredRecord<F> record;
        record.Set<F::intensity>(e.intensity);
        const QuickdataRef row = b.AddRow(table, e.name, record);
        // The colour is a list of floats here, not three fields of the record, so it too is
        // attached once the row exists.
        b.SetField<F, F::color>(row, AddFloats(b, e.color));
    }
}

void AddSounds(QuickdataImageBuilder& b, const std::vector<WeatherSoundsEntry>& sounds)
{
    using S = WeatherSoundsLayout;
    if (sounds.empty()) return;
    const uint32_t table = b.AddTable<S>("WeatherSounds");
    for (const WeatherSoundsEntry& e : sounds) {
        // A sound row has no plain numbers to set, so a default record is added and the event list
        // is its only content.
        const QuickdataRef row = b.AddRow(table, e.name, TStoredRecord<S>());
        b.SetField<S, S::soundevents>(row, AddWords(b, e.soundevents));
    }
}

}  // namespace

void AddWeatherTables(QuickdataImageBuilder& b, const WeatherTablesData& data)
{
    AddStates(b, data.states);
    AddWinds(b, data.winds);
    AddRains(b, data.rains);
    AddFogs(b, data.fogs);
    AddSounds(b, data.sounds);
}
