// GameTime: a moment of the game clock, one signed count of game seconds
// since the epoch (2000-01-01 00:00:00) on a calendar of 12 months of 28
// days. The simulator keeps one in step with its clock globals; everything
// else makes them to compare and split moments. Parts handed to SetTime are
// not checked: whatever they are, they fold into the count.
#pragma once

#include <cstdint>

class GameTime {
public:
    enum : int32_t {
        SecondsInAMinute = 60,
        MinutesInAnHour = 60,
        HoursInADay = 24,
        DaysInAMonth = 28,
        MonthsInAYear = 12,
        SecondsInAnHour = 3600,
        SecondsInADay = 86400,
        SecondsInAMonth = SecondsInADay * DaysInAMonth,
        SecondsInAYear = SecondsInAMonth * MonthsInAYear,
    };
    enum : int16_t {
        EpochYear = 2000,
        EpochMonth = 1,
        EpochDay = 1,
        EpochHour = 0,
        EpochMinute = 0,
        EpochSecond = 0,
        GameStartYear = 2000,
        GameStartMonth = 1,
        GameStartDay = 1,
        GameStartHour = 9,
        GameStartMinute = 0,
        GameStartSecond = 0,
    };
    // cSimulator::TimeOfDay's values, which this class computes.
    enum TimeOfDay : int16_t { kDay = 0, kDusk = 1, kNight = 2, kDawn = 3 };

    GameTime() = default;
    explicit GameTime(int32_t seconds) : m_Seconds(seconds) {}
    GameTime& operator=(int32_t seconds)
    {
        m_Seconds = seconds;
        return *this;
    }

    explicit operator int32_t() const { return m_Seconds; }
    int32_t GetSecondsSinceEpoch() const { return m_Seconds; }
    GameTime& operator+=(int32_t seconds)
    {
        m_Seconds += seconds;
        return *this;
    }
    GameTime operator+(int32_t seconds) const { return GameTime(m_Seconds + seconds); }
    bool operator<(const GameTime& other) const { return m_Seconds < other.m_Seconds; }
    bool operator>=(const GameTime& other) const { return m_Seconds >= other.m_Seconds; }
    bool operator==(const GameTime& other) const { return m_Seconds == other.m_Seconds; }
    // other minus this.
    int32_t GetDeltaSeconds(const GameTime& other) const { return other.m_Seconds - m_Seconds; }

    void SetTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
    void AddTime(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds);
    void GetTimeParts(int16_t& year, int16_t& month, int16_t& day, int16_t& hour, int16_t& minute,
                      int16_t& second) const;

    // The simulator's clock globals; the epoch when there is no simulator.
    void SetToCurrentTime();
    static GameTime Now();
    static GameTime GetGameStartTime();
    float GetTimeInHours() const;

    static TimeOfDay ComputeTimeOfDay(int32_t hour);

private:
    int32_t m_Seconds = 0;
};
