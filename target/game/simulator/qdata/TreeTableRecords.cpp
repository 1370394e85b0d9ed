/*
 * Turns an entry's attenuation kind into a number and looks entries up in a table. The six mutable
 * globals are shared state: CalculateAttenuationValue reads them at each call, so a change shows
 * at once. The table look-ups fetch the stored rows anew each time and keep nothing.
 */
#include "target/game/simulator/qdata/TreeTableRecords.h"

#include "target/game/simulator/qdata/FindRes.h"

namespace {

constexpr float kDefaultLowAttenuation = 0.002f;
constexpr float kDefaultModerateAttenuation = 0.02f;
constexpr float kDefaultHighAttenuation = 0.1f;

}  // namespace

float gLowAttenuation = kDefaultLowAttenuation;
float gModerateAttenuation = kDefaultModerateAttenuation;
float gHighAttenuation = kDefaultHighAttenuation;
float gVisLowAttenuation = kDefaultLowAttenuation;
float gVisModerateAttenuation = kDefaultModerateAttenuation;
float gVisHighAttenuation = kDefaultHighAttenuation;

void ResetAttenuationTuningsForTest()
{
    gLowAttenuation = kDefaultLowAttenuation;
    gModerateAttenuation = kDefaultModerateAttenuation;
    gHighAttenuation = kDefaultHighAttenuation;
    gVisLowAttenuation = kDefaultLowAttenuation;
    gVisModerateAttenuation = kDefaultModerateAttenuation;
    gVisHighAttenuation = kDefaultHighAttenuation;
}

float CalculateAttenuationValue(bool visitor, TreeTableEntry::Attenuation kind, float custom)
{
    switch (kind) {
    case TreeTableEntry::kCustom: return custom;
    case TreeTableEntry::kNone: return 0.0f;
    case TreeTableEntry::kLow: return visitor ? gVisLowAttenuation : gLowAttenuation;
    case TreeTableEntry::kModerate: return visitor ? gVisModerateAttenuation : gModerateAttenuation;
    case TreeTableEntry::kHigh: return visitor ? gVisHighAttenuation : gHighAttenuation;
    }
    // Reached for a stored kind outside 0..4, which fAttenuation casts without a check. It answers
    // the constant, so changed tunings do not affect it.
    return kDefaultModerateAttenuation;
}

float TreeTableEntry::GetAttenuationValue(bool visitor) const
{
    return CalculateAttenuationValue(visitor, fAttenuation(), fAttenuationVal());
}

TreeTableEntry TreeTable::GetNthEntry(int32_t n) const
{
    const VECTOR<TreeTableEntry> entries = fEntries();
    if (n < 0 || uint32_t(n) >= entries.size()) return {};
    return entries[uint32_t(n)];
}

int32_t TreeTable::GetIndexOfResource(int16_t resID) const
{
    return int32_t(FindResIndex(fEntries(), resID));
}

int32_t TreeTable::GetIndexByTreeID(int16_t checkTreeID, int16_t actionTreeID) const
{
    // Rows are sorted by resID, not by tree ids, so this walks them in order and the lowest
    // position wins among duplicates.
    const VECTOR<TreeTableEntry> entries = fEntries();
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const TreeTableEntry entry = entries[i];
        if (entry.fCheckTreeID() == checkTreeID && entry.fActionTreeID() == actionTreeID) return int32_t(i);
    }
    return -1;
}

int32_t TreeTable::GetIndexOfNthOrderedEntry(int32_t num) const
{
    // num picks a stored row, and the answer is that row's fOrderIndex field: if row 2 holds 0,
    // then num 2 gives 0. The field is not compared with the row count here.
    const TreeTableEntry entry = GetNthEntry(num);
    return entry.IsNull() ? -1 : entry.fOrderIndex();
}
