#include "target/game/dov/ZodiacSign.h"

int16_t ComputeZodiacSign(const int16_t*)
{
    return 0;
}
