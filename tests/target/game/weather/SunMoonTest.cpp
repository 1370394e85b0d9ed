// The sun and moon over the lot: where they stand before, during and after
// their day, how the month's offsets blend toward the next month, the moon's
// rise and set, the phase held for a day, the lot switch that freezes the
// sky, and what the current level is told.
#include "target/game/weather/SunMoon.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/core/EEngine.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
using E = LevelLightingEntryLayout;

struct SkyEntry {
    float hour;
    uint32_t flags;  // bit 0 daylight
};

// The lighting sequence, the 12 month rows and the 28 day rows in one
// registered block. Month m rises 0.1 (m + 1) h late, sets 0.2 (m + 1) h
// late and leans 10 (m + 1) degrees; day d's moon rises at 1 + d / 4 h,
// leans d degrees and shows phase d mod 8.
class SkyTables {
public:
    static constexpr uint32_t kLoadAddress = 0x4000;
    static constexpr uint32_t kEntries = 16;

    // Lays out one big-endian block: a 16-byte header, then lighting entries, months and days,
    // each array with its count in the word before it. With four entries the size is 16 + 4 + 320
    // + 4 + 144 + 4 + 560 = 1052 bytes. Room is reserved for 12 months and 28 days even when fewer
    // are asked for.
    explicit SkyTables(std::vector<SkyEntry> entries = {{6.0f, 0x3}, {12.0f, 0x1}, {18.0f, 0x4}, {22.0f, 0x0}},
                       int32_t months = 12, int32_t days = 28)
    {
        m_bytes.assign(kEntries + 4 + 80 * entries.size() + 4 + 12 * 12 + 4 + 28 * 20, 0);
        uint32_t at = kEntries;
        // Addresses in the block are load addresses that point past the count: 0x4000 + 16 + 4 =
        // 0x4014 for the first entry. The next two words pick entries 0 and 2, whose hours serve
        // as sunrise and sunset.
        StoreBE32(&m_bytes[0], kLoadAddress + at + 4);
        StoreBE32(&m_bytes[4], 0);
        StoreBE32(&m_bytes[8], 2);
        StoreBE32(&m_bytes[at], uint32_t(entries.size()));
        at += 4;
        for (const SkyEntry& e : entries) {
            StoreBEF32(&m_bytes[at + E::kFields[E::timeInHours].offset], e.hour);
            StoreBE32(&m_bytes[at + E::kFields[E::flags].offset], e.flags);
            at += 80;
        }
        m_monthSlot = kLoadAddress + at + 4;
        StoreBE32(&m_bytes[at], uint32_t(months));
        at += 4;
        for (int32_t m = 0; m < months; ++m, at += 12) {
            TStoredRecord<LevelMonthDataLayout> r;
            r.Set<LevelMonthDataLayout::sunRiseTimeAdd>(0.1f * float(m + 1));
            r.Set<LevelMonthDataLayout::sunSetTimeAdd>(0.2f * float(m + 1));
            r.Set<LevelMonthDataLayout::sunDeclinationMod>(10.0f * float(m + 1));
            std::memcpy(&m_bytes[at], r.Bytes(), 12);
        }
        m_daySlot = kLoadAddress + at + 4;
        StoreBE32(&m_bytes[at], uint32_t(days));
        at += 4;
        for (int32_t d = 0; d < days; ++d, at += 20) {
            TStoredRecord<LevelDayDataLayout> r;
            r.Set<LevelDayDataLayout::moonRiseTime>(1.0f + float(d) / 4.0f);
            r.Set<LevelDayDataLayout::moonDeclinationMod>(float(d));
            r.Set<LevelDayDataLayout::moonPhase>(d % 8);
            std::memcpy(&m_bytes[at], r.Bytes(), 20);
        }
        // Registration comes last, and m_bytes must not be resized afterwards: the block is known
        // by the buffer's address, which the destructor uses to release it.
        RegisterLoadedBlock(Block(), 0, this);
    }
    ~SkyTables() { ReleaseLoadedBlock(m_bytes.data()); }
    SkyTables(const SkyTables&) = delete;
    SkyTables& operator=(const SkyTables&) = delete;

    // The inputs are built over this object's bytes, so the tables have to outlive their use. The
    // flags carry the lot switches.
    SunMoon::Inputs At(const GameTime& now, uint32_t flags = 0) const
    {
        SunMoon::Inputs in;
        in.now = now;
        in.levelFlags = flags;
        in.lighting = Level::LightingSequence(m_bytes.data());
        in.months = VECTOR<SunMoon::MonthRow>(Block(), m_monthSlot);
        in.days = VECTOR<SunMoon::DayRow>(Block(), m_daySlot);
        return in;
    }

private:
    ELoadedBlock Block() const { return ELoadedBlock{m_bytes.data(), uint32_t(m_bytes.size()), kLoadAddress}; }

    std::vector<uint8_t> m_bytes;
    uint32_t m_monthSlot = 0;
    uint32_t m_daySlot = 0;
};

// month and day from 1.
GameTime Time(int32_t month, int32_t day, int32_t hour, int32_t minute = 0)
{
    GameTime t;
    t.SetTime(2000, month, day, hour, minute, 0);
    return t;
}

// GetDeltaSeconds counts from the object to its argument, so a time after midnight gives a
// positive hour.
float HoursOf(const GameTime& t, const GameTime& midnight) { return float(midnight.GetDeltaSeconds(t)) / 3600.0f; }

class SunMoonTest : public ::testing::Test {
protected:
    SkyTables m_tables;
    SunMoon m_sky;
};

// On day 1 the month's own row counts in full: sunrise 6 + 0.1, sunset 18 + 0.2. Midday is
// halfway, 12.15 h, which is 12:09. Phi is measured from the zenith, so pi / 2 is the horizon, and
// theta turns by pi when the sun passes overhead.
TEST_F(SunMoonTest, TheSunWaitsOnTheHorizonAtItsMorningAndEveningBearingsAndCrossesTheZenithAtMidday)
{
    // Month 1, day 1: sunrise 6.1 h, sunset 18.2 h, declination 10 degrees.
    const float bearing = 10.0f * kPi / 180.0f;
    const struct {
        int32_t hour, minute;
        float phi, theta;
    } cases[] = {
        {3, 0, kPi / 2.0f, bearing},
        {6, 0, kPi / 2.0f, bearing},
        {12, 9, 0.0f, kPi + bearing},
        {19, 0, kPi / 2.0f, kPi + bearing},
        {23, 30, kPi / 2.0f, kPi + bearing},
    };
    for (const auto& c : cases) {
        // A new sky for each case, because the sun's data is computed once per daylight period and
        // would otherwise carry over.
        SunMoon sky;
        sky.UpdateSunMoon(m_tables.At(Time(1, 1, c.hour, c.minute)));
        EXPECT_NEAR(HoursOf(sky.GetSunriseTime(), Time(1, 1, 0)), 6.1f, 1e-3f) << c.hour;
        EXPECT_NEAR(HoursOf(sky.GetSunsetTime(), Time(1, 1, 0)), 18.2f, 1e-3f) << c.hour;
        EXPECT_NEAR(sky.GetSunPhi(), c.phi, 1e-3f) << c.hour;
        EXPECT_NEAR(sky.GetSunTheta(), c.theta, 1e-5f) << c.hour;
        EXPECT_EQ(sky.GetCurrentHour(), c.hour);
        EXPECT_EQ(sky.GetCurrentMinute(), c.minute);
    }
}

TEST_F(SunMoonTest, TheSunStandsAHundredOutAlongItsBearingAndFiftyAboveTheLotCentreAtMidday)
{
    // 48 tiles along the grid's x and 20 along its y: the engine's x runs
    // along the grid's y, so the centre is (10, 24).
    ASSERT_NE(cFixedWorld::CreateTheWorld(), nullptr);
    ASSERT_TRUE(GetFixedWorld()->SetSize(48, 20, false));

    m_sky.UpdateSunMoon(m_tables.At(Time(1, 1, 5)));
    const float bearing = 10.0f * kPi / 180.0f;
    EXPECT_NEAR(m_sky.GetSunPosition().x, 10.0f + 100.0f * std::cos(bearing), 0.1f);
    EXPECT_NEAR(m_sky.GetSunPosition().y, 24.0f + 100.0f * std::sin(bearing), 0.1f);
    EXPECT_NEAR(m_sky.GetSunPosition().z, 0.0f, 0.01f);

    SunMoon noon;
    // The offset is set before the update that places the sun, and is added to the position above
    // the lot's centre: 10 + 1, 24 + 2 and 50 + 3.
    noon.SetSunMoonAdditionalOffset(EVec3(1.0f, 2.0f, 3.0f));
    noon.UpdateSunMoon(m_tables.At(Time(1, 1, 12, 9)));
    const EVec3 p = noon.GetSunPosition();
    EXPECT_NEAR(p.x, 11.0f, 0.05f);
    EXPECT_NEAR(p.y, 26.0f, 0.05f);
    EXPECT_NEAR(p.z, 53.0f, 0.01f);
    // The light shines from the sun toward the world's origin.
    const EVec3 d = noon.GetSunDirection();
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    EXPECT_NEAR(d.x, -p.x / len, 1e-4f);
    EXPECT_NEAR(d.y, -p.y / len, 1e-4f);
    EXPECT_NEAR(d.z, -p.z / len, 1e-4f);
    // This fixture has no TearDown of its own, so the world made here would leak into later tests.
    cFixedWorld::ResetForTest();
}

// The weight of the month's own row is (29 - day) / 28. For month 12, day 28 that is 1 / 28, so
// the multiplier is (12 + 27 × 1) / 28 = 1.393 and the sunrise comes 0.139 h late. Month 3, day 15
// is halfway between 3 and 4: 3.5, or 0.35 h.
TEST_F(SunMoonTest, TheMonthsOffsetsBlendTowardTheNextMonthDayByDayAndMonth11BlendsIntoMonth0)
{
    const struct {
        int32_t month, day;  // from 1
        float w;             // of the month's own row
        float next;          // the next month's multiplier (m + 1 of its row)
    } cases[] = {
        {12, 1, 1.0f, 1.0f},
        {12, 28, 1.0f / 28.0f, 1.0f},
        {3, 15, 14.0f / 28.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SunMoon sky;
        sky.UpdateSunMoon(m_tables.At(Time(c.month, c.day, 9)));
        const float own = float(c.month);
        EXPECT_NEAR(sky.GetSunriseAdd(), 0.1f * (own * c.w + c.next * (1.0f - c.w)), 1e-5f) << c.month;
        EXPECT_NEAR(sky.GetSunsetAdd(), 0.2f * (own * c.w + c.next * (1.0f - c.w)), 1e-5f) << c.month;
        EXPECT_NEAR(sky.GetSunDeclination(), 10.0f * (own * c.w + c.next * (1.0f - c.w)), 1e-3f) << c.month;
    }
}

TEST_F(SunMoonTest, TheMoonRisesAtItsDaysHourAfterTheSunsetOffsetAndSetsTwelveHoursLater)
{
    // Day 5 of month 1: the row of day 4 rises at 2 h, phase 4; the sunset
    // offset is 0.2 × (27/28 + 2/28).
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 5, 23)));
    const float sunsetAdd = 0.2f * (24.0f / 28.0f + 2.0f * 4.0f / 28.0f);
    const GameTime midnight = Time(1, 5, 0);
    EXPECT_NEAR(HoursOf(m_sky.GetMoonriseTime(), midnight), 2.0f + sunsetAdd, 1e-3f);
    EXPECT_EQ(m_sky.GetMoonriseTime().GetDeltaSeconds(m_sky.GetMoonsetTime()), 12 * 3600);
    EXPECT_EQ(m_sky.GetMoonPhase(), SunMoon::MOON_PHASE_FULL);
    // 23:00 is 21 h after moonrise, past the moonset: on the horizon opposite.
    EXPECT_NEAR(m_sky.GetMoonPhi(), kPi / 2.0f, 1e-3f);
    EXPECT_NEAR(m_sky.GetMoonTheta(), kPi + 4.0f * kPi / 180.0f, 1e-5f);
    EXPECT_NE(m_sky.GetFlags() & SunMoon::kMoonDataComputed, 0u);
    EXPECT_EQ(m_sky.GetFlags() & SunMoon::kSunDataComputed, 0u);
}

// The first update takes phase 2 from the row of day 3. One minute short of 24 hours the phase is
// held even though the date has changed; at exactly 24 hours the row of day 4 gives phase 3.
TEST_F(SunMoonTest, ThePhaseHoldsForADayAndThenFollowsTheDaysRow)
{
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 3, 20)));
    EXPECT_EQ(m_sky.GetMoonPhase(), SunMoon::MOON_PHASE_HALF_WAXING);
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 4, 19, 59)));
    EXPECT_EQ(m_sky.GetMoonPhase(), SunMoon::MOON_PHASE_HALF_WAXING);
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 4, 20)));
    EXPECT_EQ(m_sky.GetMoonPhase(), SunMoon::MOON_PHASE_GIBBOUS_WAXING);
}

TEST_F(SunMoonTest, TheNoSkySwitchOrAMissingSequenceFreezesTheClockAndTheSky)
{
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 1, 10, 30)));
    const float phi = m_sky.GetSunPhi();
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 1, 14, 45), SunMoon::kLotSwitchNoSunMoon));
    EXPECT_EQ(m_sky.GetCurrentHour(), 10);
    EXPECT_EQ(m_sky.GetCurrentMinute(), 30);
    EXPECT_EQ(m_sky.GetSunPhi(), phi);

    SunMoon::Inputs noLighting = m_tables.At(Time(1, 1, 14, 45));
    noLighting.lighting = Level::LightingSequence();
    m_sky.UpdateSunMoon(noLighting);
    EXPECT_EQ(m_sky.GetCurrentHour(), 10);

    // With both obstacles gone the same sky catches up at once, so the freeze is not remembered.
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 1, 14, 45)));
    EXPECT_EQ(m_sky.GetCurrentHour(), 14);
    EXPECT_NE(m_sky.GetSunPhi(), phi);
}

TEST_F(SunMoonTest, ASunsetNotAfterSunriseLeavesTheSunsAnglesAsTheyWere)
{
    m_sky.UpdateSunMoon(m_tables.At(Time(1, 1, 9)));
    const float phi = m_sky.GetSunPhi();
    const float theta = m_sky.GetSunTheta();
    // The sun must be well above the horizon here, or unchanged angles could not be told from
    // those of a sun that waits there.
    ASSERT_LT(phi, kPi / 2.0f - 0.1f);

    // The sunset entry an hour before the sunrise entry.
    SkyTables early({{6.0f, 0x1}, {12.0f, 0x1}, {5.0f, 0x1}});
    // Clearing the computed flags makes the next update read the new tables: sunrise 6.1 h, sunset
    // 5.2 h. With no positive day length the angles are left alone.
    m_sky.DeallocateSunMoon();
    m_sky.UpdateSunMoon(early.At(Time(1, 1, 11)));
    ASSERT_LE(m_sky.GetSunriseTime().GetDeltaSeconds(m_sky.GetSunsetTime()), 0);
    EXPECT_EQ(m_sky.GetSunPhi(), phi);
    EXPECT_EQ(m_sky.GetSunTheta(), theta);
}

TEST_F(SunMoonTest, SunDataIsComputedOncePerDaylightPeriodAndTellsTheCurrentLevel)
{
    // The engine is static while the level is a local, so the level must be cleared and the global
    // restored before the test ends.
    static EEngine engine;
    EEngine* const previous = _pEngine;
    _pEngine = &engine;
    ERLevel level;
    engine.SetCurrentLevel(&level);
    level.m_lightGrid.SetOutdated(false);

    m_sky.UpdateSunMoon(m_tables.At(Time(2, 1, 9)));
    EXPECT_NE(m_sky.GetFlags() & SunMoon::kSunDataComputed, 0u);
    EXPECT_NEAR(level.m_fSunriseAdd, 0.2f, 1e-5f);
    EXPECT_NEAR(level.m_fSunsetAdd, 0.4f, 1e-5f);
    EXPECT_TRUE(level.m_lightGrid.IsOutdated());

    // Later the same daylight period nothing is computed again until the
    // flag is cleared.
    level.SetSunTimes(0.0f, 0.0f);
    // The level's zeros survive this update because the computed flag is still set. After
    // DeallocateSunMoon the same time of day writes 0.2 again.
    m_sky.UpdateSunMoon(m_tables.At(Time(2, 1, 10)));
    EXPECT_EQ(level.m_fSunriseAdd, 0.0f);
    m_sky.DeallocateSunMoon();
    m_sky.UpdateSunMoon(m_tables.At(Time(2, 1, 10)));
    EXPECT_NEAR(level.m_fSunriseAdd, 0.2f, 1e-5f);

    engine.SetCurrentLevel(nullptr);
    _pEngine = previous;
}

TEST_F(SunMoonTest, MissingMonthAndDayRowsReadAsZero)
{
    // Both counts are 0 while the lighting entries stay, so the sky still updates: no offset,
    // moonrise at midnight itself and phase 0.
    SkyTables bare({{6.0f, 0x3}, {12.0f, 0x1}, {18.0f, 0x4}, {22.0f, 0x0}}, 0, 0);
    m_sky.UpdateSunMoon(bare.At(Time(5, 9, 21)));
    EXPECT_EQ(m_sky.GetSunriseAdd(), 0.0f);
    EXPECT_EQ(m_sky.GetMoonPhase(), SunMoon::MOON_PHASE_NEW);
    EXPECT_NEAR(HoursOf(m_sky.GetMoonriseTime(), Time(5, 9, 0)), 0.0f, 1e-3f);
}

}  // namespace
