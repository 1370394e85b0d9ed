// The calendar rows the sun and moon read from the world row: one per month
// (when the sun rises and sets later or earlier than the lot's lighting says,
// and how far its path leans) and one per day of a month (when the moon
// rises, how it leans, its light and its phase). Declared once here so the
// sky's code and its tests read the same bytes the world image holds.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "common/base/core/StoredView.h"

#include <cstdint>

struct LevelMonthDataLayout {
    enum Field : uint32_t { sunRiseTimeAdd, sunSetTimeAdd, sunDeclinationMod };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(sunRiseTimeAdd, "sunRiseTimeAdd", 0),
        StoredScalar<float>(sunSetTimeAdd, "sunSetTimeAdd", 4),
        StoredScalar<float>(sunDeclinationMod, "sunDeclinationMod", 8),
    };
};
static_assert(StoredRecordIsSound<LevelMonthDataLayout>());

struct LevelDayDataLayout {
    enum Field : uint32_t {
        moonRiseTime, moonDeclinationMod, moonLightIntensityMultiplier, moonShaderState, moonPhase
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(moonRiseTime, "moonRiseTime", 0),
        StoredScalar<float>(moonDeclinationMod, "moonDeclinationMod", 4),
        StoredScalar<float>(moonLightIntensityMultiplier, "moonLightIntensityMultiplier", 8),
        StoredScalar<int32_t>(moonShaderState, "moonShaderState", 12),
        StoredScalar<int32_t>(moonPhase, "moonPhase", 16),
    };
};
static_assert(StoredRecordIsSound<LevelDayDataLayout>());

namespace SunMoonRows {

// A month's row read in place; a null view reads 0 everywhere.
class MonthData : public TStoredView<LevelMonthDataLayout> {
public:
    using TStoredView::TStoredView;
    float sunRiseTimeAdd() const { return IsNull() ? 0.0f : Get<Layout::sunRiseTimeAdd>(); }
    float sunSetTimeAdd() const { return IsNull() ? 0.0f : Get<Layout::sunSetTimeAdd>(); }
    float sunDeclinationMod() const { return IsNull() ? 0.0f : Get<Layout::sunDeclinationMod>(); }
};

// A day's row read in place; a null view reads 0 everywhere.
class DayData : public TStoredView<LevelDayDataLayout> {
public:
    using TStoredView::TStoredView;
    float moonRiseTime() const { return IsNull() ? 0.0f : Get<Layout::moonRiseTime>(); }
    float moonDeclinationMod() const { return IsNull() ? 0.0f : Get<Layout::moonDeclinationMod>(); }
    float moonLightIntensityMultiplier() const
    {
        return IsNull() ? 0.0f : Get<Layout::moonLightIntensityMultiplier>();
    }
    int32_t moonShaderState() const { return IsNull() ? 0 : Get<Layout::moonShaderState>(); }
    int32_t moonPhase() const { return IsNull() ? 0 : Get<Layout::moonPhase>(); }
};

}  // namespace SunMoonRows
