// The sample bank's ambient sounds behind the front end and behind
// character creation; sixteen of the creation set are heard in the front
// end too. The demo disc writes a short sample under each id.
#pragma once

#include <cstdint>

inline constexpr int32_t kNumAmbientFrontend = 47;
inline constexpr int32_t kNumAmbientRez = 24;

inline constexpr uint32_t UIAMBIENT_frontend[kNumAmbientFrontend] = {
    0x93C2A59Cu, 0xE4C5950Au, 0x7DCCC4B0u, 0x0ACBF426u, 0x94AF6185u, 0xE3A85113u,
    0x7AA100A9u, 0x0DA6303Fu, 0x9D192DAEu, 0xEA1E1D38u, 0x8AD994DDu, 0xFDDEA44Bu,
    0x64D7F5F1u, 0x13D0C567u, 0x8DB450C4u, 0xFAB36052u, 0x7A8A0A3Fu, 0x0D8D3AA9u,
    0x94846B13u, 0xE3835B85u, 0x7DE7CE26u, 0x0AE0FEB0u, 0x93E9AF0Au, 0xE4EE9F9Cu,
    0x7451820Du, 0x0356B29Bu, 0x63913B7Eu, 0x14960BE8u, 0x8D9F5A52u, 0xFA986AC4u,
    0x64FCFF67u, 0x13FBCFF1u, 0x8AF29E4Bu, 0xFDF5AEDDu, 0x6D4AB34Cu, 0x1A4D83DAu,
    0x48BC68BDu, 0x3FBB582Bu, 0xA6B20991u, 0xD1B53907u, 0x4FD1ACA4u, 0x38D69C32u,
    0xA1DFCD88u, 0xD6D8FD1Eu, 0x4667E08Fu, 0x3160D019u, 0x51A759FCu,
};

inline constexpr uint32_t UIAMBIENT_rez[kNumAmbientRez] = {
    0x93C2A59Cu, 0xE4C5950Au, 0x7DCCC4B0u, 0x0ACBF426u, 0x94AF6185u, 0xE3A85113u,
    0x7AA100A9u, 0x0DA6303Fu, 0x9D192DAEu, 0xEA1E1D38u, 0x8AD994DDu, 0xFDDEA44Bu,
    0x64D7F5F1u, 0x13D0C567u, 0x8DB450C4u, 0xFAB36052u, 0xF0E690D6u, 0x87E1A040u,
    0x1EE8F1FAu, 0x69EFC16Cu, 0xF78B54CFu, 0x808C6459u, 0x198535E3u, 0x6E820575u,
};

inline constexpr int32_t AMBIENT_Store_lengths[2] = {kNumAmbientFrontend, kNumAmbientRez};
