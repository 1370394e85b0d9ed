/*
 * Finds the row of personality values nearest to a person's by squared distance, and serves sign
 * names from a table filled on first use. Person data and appearance records are both brought to
 * the scale of the rows before ComputeZodiacSignAux compares them. Signs count from 1 and the
 * tables from 0, hence the sign - 1 at each look-up.
 */
#include "target/game/dov/ZodiacSign.h"

#include "target/game/hub/EGlobal.h"

namespace {

struct ZodiacNames {
    bool sInited = false;
    BString2 sLocalized[kNumZodiacSigns];
};

ZodiacNames& Zodiac()
{
    static ZodiacNames s_zodiac;
    return s_zodiac;
}

}  // namespace

bool InitZodiac()
{
    static constexpr const char* kKeys[kNumZodiacSigns] = {
        "zodiac_aries", "zodiac_taurus",      "zodiac_gemini",    "zodiac_cancer",   "zodiac_leo",  "zodiac_virgo",
        "zodiac_libra", "zodiac_scorpio", "zodiac_sagittarius", "zodiac_capricorn", "zodiac_aquarius", "zodiac_pisces",
    };
    ZodiacNames& zodiac = Zodiac();
    if (zodiac.sInited) return true;
    for (int32_t i = 0; i < kNumZodiacSigns; ++i) zodiac.sLocalized[i] = EGlobal::GetPDAString(kKeys[i]);
    zodiac.sInited = true;
    return zodiac.sInited;
}

int16_t ComputeZodiacSignAux(const float location[kNumPersonalityValues])
{
    int16_t best = -1;
    // Also a limit: if no row lies nearer than this, best stays -1 and the result falls back to
    // sign 1.
    float bestDistance = 7736.0f;
    for (int16_t sign = 1; sign <= kNumZodiacSigns; ++sign) {
        float distance = 0.0f;
        for (int32_t k = 0; k < kNumPersonalityValues; ++k) {
            const float d = location[k] - float(zodiacPersonalityValues[sign - 1][k]);
            distance += d * d;
        }
        // Five values of 5 lie at distance 8 from both sign 4 and sign 11; the strict comparison
        // keeps 4.
        if (distance < bestDistance) {
            best = sign;
            bestDistance = distance;
        }
    }
    return best >= 1 && best <= kNumZodiacSigns ? best : int16_t(1);
}

int16_t ComputeZodiacSign(const int16_t* personData)
{
    float location[kNumPersonalityValues] = {};
    // An entry 5 of 800 becomes 8.0 at position 0.
    for (int32_t k = 0; k < kNumPersonalityValues; ++k)
        location[k] = 0.01f * float(personData[sLocalToPersonDataMap[k]]);
    return ComputeZodiacSignAux(location);
}

uint32_t ComputeZodiacSignFromVokDesc(const uint8_t personality[kNumPersonalityValues])
{
    float location[kNumPersonalityValues] = {};
    for (int32_t k = 0; k < kNumPersonalityValues; ++k) location[k] = float(personality[k]);
    return uint32_t(ComputeZodiacSignAux(location));
}

const BString2& GetZodiacName(int16_t inZodiacSign)
{
    // Fills the table on demand, so callers need not call InitZodiac themselves.
    InitZodiac();
    const int16_t sign = inZodiacSign < 1 ? int16_t(1) : inZodiacSign > kNumZodiacSigns ? int16_t(kNumZodiacSigns)
                                                                                          : inZodiacSign;
    return Zodiac().sLocalized[sign - 1];
}

void ResetZodiacForTest() { Zodiac() = ZodiacNames(); }
