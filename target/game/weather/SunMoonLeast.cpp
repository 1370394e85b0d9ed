// The sky's least form: see SunMoon.h.
#include "target/game/weather/SunMoon.h"

#include "target/game/EGlobal.h"
#include "target/game/level/Level.h"

namespace {

float EntryHours(const Level::LightingSequence& lighting, int32_t index)
{
    const VECTOR<Level::LightingEntry> entries = lighting.entries();
    // An index outside the entries yields hour 0, which places that sunrise or sunset at midnight.
    if (index < 0 || uint32_t(index) >= entries.size()) return 0.0f;
    return entries[uint32_t(index)].Get<LevelLightingEntryLayout::timeInHours>();
}

}  // namespace

void SunMoon::UpdateSunMoon(const GameTime& now, uint32_t levelFlags, uint32_t&)
{
    // With the switch on, or without a lighting sequence, the calendar parts and both times keep
    // their last values.
    if (levelFlags & kNoSunMoonSwitch) return;
    const Level::LightingSequence lighting = EGlobal::GetCurrentHouseLightingSequence();
    if (!lighting) return;
    int16_t year, month, day, hour, minute, second;
    now.GetTimeParts(year, month, day, hour, minute, second);
    m_nCurrentMonth = int16_t(month - 1);
    m_nCurrentDay = int16_t(day - 1);
    m_nCurrentHour = hour;
    m_nCurrentMinute = minute;
    GameTime midnight;
    midnight.SetTime(year, month, day, 0, 0, 0);
    // The lighting's hours are used without a monthly shift, so 6.5 becomes 23400 seconds after
    // the day's midnight.
    m_sunriseTime = midnight + int32_t(EntryHours(lighting, lighting.sunriseIndex()) * 3600.0f);
    m_sunsetTime = midnight + int32_t(EntryHours(lighting, lighting.sunsetIndex()) * 3600.0f);
}

void SunMoon::DeallocateSunMoon(uint32_t& weatherFlags)
{
    // The flags live in the caller's word here; its other bits are kept.
    weatherFlags &= ~(kSunDataFlag | kMoonDataFlag);
}
