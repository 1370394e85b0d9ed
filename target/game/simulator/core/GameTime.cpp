/*
 * Converts between calendar parts and the single count of game seconds a GameTime holds. SetTime
 * and AddTime both go through Fold, which turns parts into seconds, and GetTimeParts undoes that
 * by dividing out the largest unit first. SetToCurrentTime feeds the simulator's clock globals
 * into SetTime, and Now is built on it.
 */
#include "target/game/simulator/core/GameTime.h"

#include "target/game/simulator/core/cSimulator.h"

namespace {
// One day, 9 hours and 30 minutes fold to 86400 + 32400 + 1800 = 120600. A year is 29030400
// seconds, so an int32_t has room for about 73 years either side of zero.
int32_t Fold(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
{
    return years * GameTime::SecondsInAYear + months * GameTime::SecondsInAMonth + days * GameTime::SecondsInADay +
           hours * GameTime::SecondsInAnHour + minutes * GameTime::SecondsInAMinute + seconds;
}
}  // namespace

void GameTime::SetTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    m_Seconds = Fold(year - EpochYear, month - EpochMonth, day - EpochDay, hour, minute, second);
}

void GameTime::AddTime(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
{
    m_Seconds += Fold(years, months, days, hours, minutes, seconds);
}

void GameTime::GetTimeParts(int16_t& year, int16_t& month, int16_t& day, int16_t& hour, int16_t& minute,
                            int16_t& second) const
{
    // The divisors are constants: the counts truncate towards zero as the
    // console's division does, also for moments before the epoch.
    int32_t r = m_Seconds;
    year = int16_t(r / SecondsInAYear + EpochYear);
    // Each remainder feeds the next smaller unit, so the order matters. 120600 splits into
    // 2000-01-02 09:30:00, while -1 gives the epoch's date with second -1.
    r %= SecondsInAYear;
    month = int16_t(r / SecondsInAMonth + EpochMonth);
    r %= SecondsInAMonth;
    day = int16_t(r / SecondsInADay + EpochDay);
    r %= SecondsInADay;
    hour = int16_t(r / SecondsInAnHour);
    r %= SecondsInAnHour;
    minute = int16_t(r / SecondsInAMinute);
    second = int16_t(r % SecondsInAMinute);
}

void GameTime::SetToCurrentTime()
{
    const cSimulator* const sim = GetSimulator();
    if (!sim) {
        m_Seconds = 0;
        return;
    }
    SetTime(sim->GetGlobal(cSimulator::kGlobalYear), sim->GetGlobal(cSimulator::kGlobalMonth),
            sim->GetGlobal(cSimulator::kGlobalDay), sim->GetGlobal(cSimulator::kGlobalHour),
            sim->GetGlobal(cSimulator::kGlobalMinute), sim->GetGlobal(cSimulator::kGlobalSecond));
}

GameTime GameTime::Now()
{
    GameTime t;
    t.SetToCurrentTime();
    return t;
}

GameTime GameTime::GetGameStartTime()
{
    GameTime t;
    t.SetTime(GameStartYear, GameStartMonth, GameStartDay, GameStartHour, GameStartMinute, GameStartSecond);
    return t;
}

float GameTime::GetTimeInHours() const
{
    int16_t year, month, day, hour, minute, second;
    GetTimeParts(year, month, day, hour, minute, second);
    // The date is dropped: 09:30:00 gives 9.5 on whichever day.
    return float(hour + minute / 60.0 + second / 3600.0);
}

GameTime::TimeOfDay GameTime::ComputeTimeOfDay(int32_t hour)
{
    // Dawn and dusk last one hour each, 6 and 18; 7 to 17 is day.
    if (hour < 6) return kNight;
    if (hour == 6) return kDawn;
    if (hour <= 17) return kDay;
    if (hour == 18) return kDusk;
    return kNight;
}
