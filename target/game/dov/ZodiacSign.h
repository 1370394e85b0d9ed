// The zodiac sign character creation derives from a person's personality
// (person data 5, 1, 4, 6 and 2). Until character creation lands this is its
// least stand-in: every personality gives sign 0.
#pragma once

#include <cstdint>

// personData holds at least the first seven person-data values.
int16_t ComputeZodiacSign(const int16_t* personData);
