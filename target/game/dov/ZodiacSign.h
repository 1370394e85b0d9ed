// The zodiac of character creation: the sign (1..12, aries to pisces) whose
// personality row lies nearest a person's five personality values, and the
// sign's localised name, read once from the hub's texts.
#pragma once

#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

constexpr int32_t kNumZodiacSigns = 12;
constexpr int32_t kNumPersonalityValues = 5;

// The personality of each sign, aries first; row 0 is also the default
// personality of a new appearance.
inline constexpr int8_t zodiacPersonalityValues[kNumZodiacSigns][kNumPersonalityValues] = {
    {8, 3, 3, 5, 6}, {5, 4, 8, 5, 3}, {7, 3, 3, 4, 8}, {3, 6, 4, 6, 6}, {10, 3, 4, 4, 4}, {2, 5, 3, 9, 6},
    {8, 7, 6, 2, 2}, {5, 3, 3, 6, 8}, {3, 4, 7, 2, 9}, {4, 5, 8, 7, 1}, {4, 6, 7, 4, 4}, {3, 7, 3, 5, 7},
};
// The person-data entry (which holds the value times 100) of each
// personality position.
inline constexpr int32_t sLocalToPersonDataMap[kNumPersonalityValues] = {5, 1, 4, 6, 2};

// Fills the twelve names the first time; whether they are filled.
bool InitZodiac();
// The sign nearest the location; ties keep the lower sign.
int16_t ComputeZodiacSignAux(const float location[kNumPersonalityValues]);
// personData holds at least the first seven person-data entries.
int16_t ComputeZodiacSign(const int16_t* personData);
uint32_t ComputeZodiacSignFromVokDesc(const uint8_t personality[kNumPersonalityValues]);
// The sign's name; a sign outside 1..12 is taken as the nearest of them.
const BString2& GetZodiacName(int16_t inZodiacSign);

// Forgets the names; only while no console thread runs.
void ResetZodiacForTest();
