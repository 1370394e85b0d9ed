// A person's motive block: decay rates from species and traits, the step's
// decay, hunger floors, weather and shelter, room score and aspiration, the
// clamp, and the tunables of global set 1.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/weather/WeatherTablesForTest.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kMotivePersonType = 0x900;
constexpr uint16_t kMotiveRoomID = 7;

// Trait values in thousandths, as the person data holds them. The zero defaults give a species'
// rates without any trait share.
struct MotiveTraits {
    int16_t active = 0;
    int16_t playful = 0;
    int16_t outgoing = 0;
    int16_t neat = 0;
};

class MotivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The tunables are static and would carry over from one test to the next. They are reset,
        // and global set 1 filled, before the person is made, because the constants are read
        // during this set-up.
        MotiveConstantsClient::ResetForTest();
        m_globalFloatConstants = {{1, {{0.3f, "aspiration decrement"}, {15.7f, "wake hours"}}}};
        Load({TypeRow(128, kMotivePersonType)});
        RoomManager::CreateInstance();
        UseWeather(0);
        m_person = Make<cXPerson>(kMotivePersonType);
        m_person->SetLocation(FTilePt(10, 10), 1);
        // Slot 29 holds the room of the person's tile. The split-tile id leaves the room motive
        // alone and gives no shelter, so tests start without a room until they set one.
        m_person->SetData(29, int16_t(kSplitTileRoomID));
        Bind(MotiveTraits{});
        // From rest, not from the start values of a record that keeps none.
        for (int32_t i = 0; i < cXPerson::kNumMotives; ++i) {
            m_person->GetMotives().Motive[i] = 0.0f;
            m_person->GetMotives().oldMotive[i] = 0.0f;
        }
    }
    void TearDown() override
    {
        // The global pointer is cleared first, because the weather it points to belongs to
        // m_tables and goes with it.
        Globs::pWeatherManager = nullptr;
        m_tables.reset();
        MotiveConstantsClient::ResetForTest();
        ObjectWorld::TearDown();
    }

    // The traits and the family are written before SetNeighbor, which works out the decay rates
    // from them. Later changes to the neighbour reach the rates only through another binding.
    // Family 1 gets the starving rule for hunger, while the default of 2 gets the floor at -75.
    void Bind(const MotiveTraits& traits, int16_t family = 2)
    {
        m_neighbor.m_PersonData[2] = traits.active;
        m_neighbor.m_PersonData[4] = traits.playful;
        m_neighbor.m_PersonData[5] = traits.outgoing;
        m_neighbor.m_PersonData[6] = traits.neat;
        m_neighbor.m_PersonData[40] = family;
        m_person->SetNeighbor(&m_neighbor);
    }
    Motives& M() { return m_person->GetMotives(); }
    // One step's share of a rate.
    float D(int32_t slot) { return M().m_DecayRates[slot] / 720.0f; }

    // A room at the person's tile, with the lowest wall and roof styles.
    void Shelter(int32_t wall, int32_t roof)
    {
        Room* const room = RoomManager::GetRoomManager()->GetNewRoom(kMotiveRoomID);
        room->m_LowestWallStyle = wall;
        room->m_LowestRoofStyle = roof;
        // The person has to be moved into the room as well, since shelter is looked up through the
        // room id in slot 29.
        m_person->SetData(29, int16_t(kMotiveRoomID));
    }

    // A weather over tables, on a lot with the switches given.
    void UseWeather(uint32_t lotFlags)
    {
        Globs::pWeatherManager = nullptr;
        m_tables.reset();
        m_tables = std::make_unique<WeatherTablesForTest>(std::array<int32_t, 4>{1, 1, 1, 1}, lotFlags);
        m_weather = &m_tables->Weather();
        Globs::pWeatherManager = m_weather;
    }

    std::unique_ptr<WeatherTablesForTest> m_tables;
    WeatherManager* m_weather = nullptr;
    Neighbor m_neighbor;
    cXPerson* m_person = nullptr;
};

TEST_F(MotivesTest, DecayRatesComeFromTheSpeciesRowsAndTheTraits)
{
    // The slot is an index into the decay rates, not a motive number. An adult's slot 0 falls from
    // -184 to -234 with an active trait of 1000, and an active trait of 500 takes half of the full
    // share. Species 9 has no row of its own here and reads the adult value in slot 11.
    struct Case {
        int32_t species;
        MotiveTraits traits;
        int32_t slot;
        float rate;
    };
    const Case cases[] = {
        {cXPerson::kAdult, {}, 0, -184.0f},
        {cXPerson::kAdult, {}, 11, 540.0f},
        {cXPerson::kAdult, {1000, 0, 0, 0}, 0, -234.0f},
        {cXPerson::kAdult, {1000, 0, 0, 0}, 3, -14.0f},
        {cXPerson::kAdult, {500, 0, 0, 0}, 8, -40.0f},
        {cXPerson::kAdult, {0, 1000, 1000, 1000}, 6, -175.0f},
        {cXPerson::kAdult, {0, 1000, 1000, 1000}, 5, -175.0f},
        {cXPerson::kAdult, {0, 1000, 1000, 1000}, 4, -125.0f},
        {cXPerson::kChimp, {1000, 0, 0, 0}, 0, -234.0f},
        {cXPerson::kBoar, {}, 11, 540.0f},
        {cXPerson::kCat, {1000, 1000, 1000, 1000}, 1, -250.0f},
        {cXPerson::kCat, {0, 0, 1000, 1000}, 15, -40.0f},
        {cXPerson::kCat, {0, 0, 0, 1000}, 12, 0.0f},
        {cXPerson::kLargeDog, {1000, 0, 1000, 1000}, 4, -50.0f},
        {cXPerson::kSmallDog, {0, 0, 0, 0}, 2, -300.0f},
        {cXPerson::kSmallDog, {-1000, 0, 0, 0}, 1, -525.0f},
        {9, {}, 11, 540.0f},
    };
    for (const Case& c : cases) {
        // The species has to be set before Bind, which picks the row when it works out the rates.
        m_neighbor.SetVokType(c.species);
        Bind(c.traits);
        EXPECT_FLOAT_EQ(M().m_DecayRates[c.slot], c.rate) << "species " << c.species << " slot " << c.slot;
    }
}

TEST_F(MotivesTest, WithoutANeighbourTheRatesStayAndTheStepOnlyClamps)
{
    // The cat species is set but not bound again, so the adult rates from SetUp must still be
    // there afterwards.
    m_neighbor.SetVokType(cXPerson::kCat);
    m_person->SetNeighbor(nullptr);
    EXPECT_FLOAT_EQ(M().m_DecayRates[0], -184.0f) << "the adult rates of the earlier binding";
    M().Motive[7] = 50.0f;
    M().Motive[2] = 140.0f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[7], 50.0f);
    EXPECT_FLOAT_EQ(M().Motive[2], 100.0f);
    EXPECT_FLOAT_EQ(M().oldMotive[2], 100.0f);
}

TEST_F(MotivesTest, AStepDecaysByTheAwakeOrAsleepRates)
{
    // Motive 11 is 0 here, which counts as awake, so hunger takes slot 0 and its -184.
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[7], -184.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[5], -64.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[8], -50.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[9], -75.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[14], -75.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[15], 0.0f - 75.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[6], -75.0f / 720.0f) << "no weather: comfort by its rate alone";

    // Init drops the person but keeps the rates, so setting the person back is enough for the next
    // step to decay.
    M().Init();
    M().SetPerson(m_person);
    // A motive 11 of -1 marks the person as asleep and switches the step to the sleeping slots.
    // Energy then gains 540 / 720 = 0.75 instead of losing.
    M().Motive[11] = -1.0f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[5], 540.0f / 720.0f) << "asleep, energy rises";
    EXPECT_FLOAT_EQ(M().Motive[7], -30.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[9], -150.0f / 720.0f);
    EXPECT_FLOAT_EQ(M().Motive[8], -50.0f / 720.0f) << "asleep hygiene is slot 12";
}

// In family 1, hunger at -90 or below falls at a tenth of the rate, so -95 becomes about -95.026.
// In the other family a step ends no lower than -75: -74.9 would reach about -75.156 and stops at
// -75, and a value already at -95 is lifted to it.
TEST_F(MotivesTest, HungerOfTheInitialFamilySlowsWhenStarvingAndOthersStopAtTheFloor)
{
    struct Case {
        int16_t family;
        float before;
        float after;
    };
    const float d0 = -184.0f / 720.0f;
    const Case cases[] = {
        {1, -95.0f, -95.0f + d0 * 0.1f},
        {1, -90.0f, -90.0f + d0 * 0.1f},
        {1, -89.0f, -89.0f + d0},
        {2, -74.9f, -75.0f},
        {2, -75.0f, -75.0f},
        {2, -95.0f, -75.0f},
        {2, -50.0f, -50.0f + d0},
    };
    for (const Case& c : cases) {
        Bind(MotiveTraits{}, c.family);
        M().Motive[7] = c.before;
        M().Zad();
        EXPECT_FLOAT_EQ(M().Motive[7], c.after) << "family " << c.family << " from " << c.before;
    }
}

// The comfort factor is 1 plus the rain and the wind that reach the person. Under open sky that is
// 1 + 2 + 1 = 4. Walls without a roof halve the wind, giving 1 + 2 + 0.5 = 3.5. Rain gear takes
// its own level off the rain, so 4 with gear 1 leaves 3. A room whose lowest wall style is 0 gives
// no shelter even with a roof.
TEST_F(MotivesTest, RainAndWindWearComfortDownUnlessSheltered)
{
    struct Case {
        const char* what;
        int32_t rain, wind;
        int32_t wall, roof;  // the room's lowest styles; -1 for no room
        bool tileRoof;
        int32_t carry;
        bool windOff;
        float motive4;
        float comfortFactor;  // comfort changes by d(1) times this
    };
    const Case cases[] = {
        {"open sky", 2, 1, -1, 0, false, 0, false, 2.0f, 4.0f},
        {"walls and roof", 2, 1, 1, 2, false, 0, false, 0.0f, 1.0f},
        {"walls only: half wind, full rain", 2, 1, 1, 0, false, 0, false, 2.0f, 3.5f},
        {"walls and a roofed tile", 2, 1, 1, 0, true, 0, false, 0.0f, 1.5f},
        {"a roofed tile outdoors", 2, 0, -1, 0, true, 0, false, 0.0f, 1.0f},
        {"rain gear 1", 4, 0, -1, 0, false, 1, false, 3.0f, 4.0f},
        {"rain gear 2", 4, 0, -1, 0, false, 2, false, 2.0f, 3.0f},
        {"wind switched off", 1, 3, -1, 0, false, 0, true, 1.0f, 2.0f},
        {"dry and calm", 0, 0, -1, 0, false, 0, false, 0.0f, 1.0f},
        {"a room without walls", 3, 0, 0, 2, false, 0, false, 3.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseWeather(c.windOff ? uint32_t(WeatherManager::kLotNoWind) : 0u);
        m_weather->SetRainLevel(c.rain);
        m_weather->SetWindLevel(c.wind);
        m_person->SetRainCarryForTest(c.carry);
        // This undoes the room of an earlier case, and the roof flag below is written in every
        // case for the same reason.
        m_person->SetData(29, int16_t(kSplitTileRoomID));
        if (c.wall >= 0) Shelter(c.wall, c.roof);
        GetFixedWorld()->SetFlag(10, 10, 1, 0x08, c.tileRoof);
        // Comfort adds up over steps and has to start from 0. Motive 4 needs no reset, because the
        // step sets it to the rain that gets through.
        M().Motive[6] = 0.0f;
        M().Zad();
        const float c1 = D(1);
        EXPECT_FLOAT_EQ(M().Motive[4], c.motive4);
        EXPECT_FLOAT_EQ(M().Motive[6], c1 * c.comfortFactor);
    }
}

TEST_F(MotivesTest, ARoofOnATileOffTheLotDoesNotKeepTheRainOff)
{
    m_weather->SetRainLevel(2);
    m_person->SetLocation(FTilePt(0, 10), 1);
    // The border ring may carry a stale roof flag; only the lot's tiles count.
    const CTilePt border(0, 10, 1);
    // The other flags of the border tile are kept, and the roof bit is added to them.
    GetFixedWorld()->SetFlags(border, uint8_t(GetFixedWorld()->GetFlags(border) | 0x08));
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[4], 2.0f);
}

TEST_F(MotivesTest, TheRoomMotiveTakesTheRoomScoreExceptOnASplitTile)
{
    M().Motive[13] = 42.0f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[13], 42.0f) << "a split tile's room leaves it";

    Room* const room = RoomManager::GetRoomManager()->GetNewRoom(kMotiveRoomID);
    room->AbsorbNewRoomList({});
    // The whole area is floored, and ComputeRoom then works out the score from it. The check below
    // makes sure that the motive is compared with a real score and not with an untouched 0.
    room->fArea = room->fFlooredArea = 20;
    room->ComputeRoom();
    ASSERT_NE(room->BasicScore(), 0.0f);
    m_person->SetData(29, int16_t(kMotiveRoomID));
    m_person->UpdateCurrentRoom();
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[13], room->BasicScore());
}

TEST_F(MotivesTest, AspirationFallsByTheTunedDecrementAboveMinus80)
{
    EXPECT_TRUE(Motives::sConstantsUpdated);
    EXPECT_FLOAT_EQ(MotiveConstantsClient::sTunables.aspirationDec, 0.3f);
    EXPECT_EQ(MotiveConstantsClient::sTunables.wakeHours, 15) << "integers are truncated";
    EXPECT_EQ(MotiveConstantsClient::sTunables.wakeHour, 7) << "a missing key keeps its default";

    // Exactly -80 already stops the fall. Just above it a step takes 0.3 / 30 / 5 = 0.002, so
    // -79.9 becomes -79.902.
    M().Motive[0] = -80.0f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[0], -80.0f);
    M().Motive[0] = -79.9f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[0], -79.9f - 0.3f / 30.0f / 5.0f);
}

TEST_F(MotivesTest, TheStepClampsAndRecordsTheValues)
{
    M().Motive[3] = 250.0f;
    M().Motive[10] = -180.0f;
    M().Motive[7] = 100.0f;
    M().Zad();
    EXPECT_FLOAT_EQ(M().Motive[3], 100.0f);
    EXPECT_FLOAT_EQ(M().Motive[10], -100.0f);
    EXPECT_FLOAT_EQ(M().Motive[7], 100.0f - 184.0f / 720.0f);
    // The copy is taken after the clamp, so both arrays must match exactly, including the motives
    // that were out of range.
    for (int32_t i = 0; i < Motives::kNumMotives; ++i) EXPECT_EQ(M().oldMotive[i], M().Motive[i]) << i;
}

TEST_F(MotivesTest, InitClearsValuesAndPersonButKeepsTheRates)
{
    M().Motive[5] = 12.0f;
    // The step fills oldMotive with something other than 0, so that the check after Init proves it
    // was cleared.
    M().Zad();
    M().Init();
    EXPECT_EQ(M().GetPerson(), nullptr);
    EXPECT_FLOAT_EQ(M().Motive[5], 0.0f);
    EXPECT_FLOAT_EQ(M().oldMotive[5], 0.0f);
    EXPECT_FLOAT_EQ(M().m_DecayRates[0], -184.0f);
}

}  // namespace
