// The level lighting row as the image stores it: big-endian, 80 bytes, the
// sky light's four fields after the moon and the flag word last.
#include "target/game/level/Level.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using L = LevelLightingEntryLayout;

// Assembles the word from single bytes, so the result depends on neither the host's byte order nor
// alignment. Each byte is widened before its shift, since one of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t WordAt(const uint8_t* bytes, uint32_t offset)
{
    return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 | uint32_t(bytes[offset + 2]) << 8 |
           uint32_t(bytes[offset + 3]);
}

TEST(LevelLightingEntry, AStoredRowReadsBackFieldByFieldAtItsOffsets)
{
    uint8_t row[L::kStoredSize] = {};
    // Writes the high byte first, so 0x1000 is stored as 00 00 10 00. The calls below give offsets
    // as plain numbers, so a field moved in the layout fails here.
    const auto put = [&](uint32_t offset, uint32_t word) {
        for (int i = 0; i < 4; ++i) row[offset + i] = uint8_t(word >> (24 - 8 * i));
    };
    put(0, std::bit_cast<uint32_t>(18.5f));
    put(4, 0x1000);
    put(40, std::bit_cast<uint32_t>(0.75f));
    put(52, 0x2000);
    put(60, 0x3000);
    put(72, std::bit_cast<uint32_t>(0.25f));
    put(76, 0x5);

    const Level::LightingEntry entry(row);
    EXPECT_EQ(entry.Get<L::timeInHours>(), 18.5f);
    EXPECT_EQ(entry.Get<L::outsideAmbientColor>(), 0x1000u);
    EXPECT_EQ(entry.Get<L::sunIntensity>(), 0.75f);
    EXPECT_EQ(entry.Get<L::moonColor>(), 0x2000u);
    EXPECT_EQ(entry.Get<L::skyLightSunColor>(), 0x3000u);
    EXPECT_EQ(entry.Get<L::skyLightAmbientIntensity>(), 0.25f);
    // Nothing was put in this field, so it must read the row's initial zero.
    EXPECT_EQ(entry.Get<L::moonIntensity>(), 0.0f);
    // testFlag takes a bit index counted from the low end: 0x5 has bits 0 and 2 set and bit 1
    // clear.
    EXPECT_TRUE(entry.Flags().testFlag(0));
    EXPECT_FALSE(entry.Flags().testFlag(1));
    EXPECT_TRUE(entry.Flags().testFlag(2));

    // The opposite direction: values set by field are checked in the raw bytes.
    Level::LightingEntryRecord made;
    made.Set<L::sunPitch>(-1.5f);
    made.Set<L::flags>(0x80000000u);
    EXPECT_EQ(WordAt(made.Bytes(), 28), std::bit_cast<uint32_t>(-1.5f));
    EXPECT_EQ(WordAt(made.Bytes(), 76), 0x80000000u);
}

}  // namespace
