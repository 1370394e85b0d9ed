#include "common/base/core/CharClass.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/ResourceId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bit by bit, with no table: what every table-driven form must agree with.
uint32_t BitwiseCrc32(const uint8_t* p, size_t n)
{
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        reg ^= p[i];
        for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
    }
    return ~reg;
}

TEST(Checksum, KnownValues)
{
    EXPECT_EQ(EChecksum::Compute("", 0), 0u);
    EXPECT_EQ(EChecksum::Compute(""), 0u);
    EXPECT_EQ(EChecksum::Compute("abc", 3), 0x352441C2u);
    EXPECT_EQ(EChecksum::Compute("abc"), 0x352441C2u);
    EXPECT_EQ(EChecksum::Compute("123456789"), 0xCBF43926u);
    EXPECT_EQ(EChecksum::m_table[1], 0x77073096u);
    EXPECT_EQ(EChecksum::m_table[255], 0x2D02EF8Du);
}

// Long buffers go through in words and in blocks of five words: every
// length up to four blocks and a tail of up to seven bytes, at every
// alignment, then a large buffer.
TEST(Checksum, BufferFormMatchesBitwiseAtEveryLengthAndOffset)
{
    std::vector<uint8_t> bytes(100000);
    uint32_t state = 7;
    for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 23);
    }
    for (int offset = 0; offset < 8; ++offset) {
        for (int length = 0; length <= 4 * 40 + 7; ++length) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length);
            ASSERT_EQ(EChecksum::Compute(bytes.data() + offset, length), BitwiseCrc32(bytes.data() + offset, length));
        }
    }
    EXPECT_EQ(EChecksum::Compute(bytes.data() + 3, 99997), BitwiseCrc32(bytes.data() + 3, 99997));
    EXPECT_EQ(EChecksum::Compute(bytes.data(), -1), 0u);
}

TEST(Checksum, TextFormTakesHighBytesAsUnsigned)
{
    const char text[] = "caf\xE9\xFF";
    EXPECT_EQ(EChecksum::Compute(text), BitwiseCrc32(reinterpret_cast<const uint8_t*>(text), 5));
}

TEST(Checksum, SymbolMapsNamesToOneId)
{
    struct Case {
        const char* name;
        const char* symbol;  // the text whose plain CRC-32 is the id
    };
    const Case cases[] = {
        {"undefined", "UNDEFINED"},
        {"1abc", "_1ABC"},  // a leading digit counts as if it followed '_'
        {"my-tex.01", "MY_TEX_01"},
        {"MY_TEX_01", "MY_TEX_01"},
        {"my tex 01", "MY_TEX_01"},
        {"caf\xE9", "CAF_"},  // bytes of 0x80 and above are '_'
        {"a[b]`z{", "A_B__Z_"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EChecksum::ComputeSymbol(c.name, 0), EChecksum::Compute(c.symbol));
    }
    EXPECT_EQ(EChecksum::ComputeSymbol("undefined", 0), 0xBA1E2EA0u);
}

TEST(Checksum, SymbolContinuesAFinishedChecksum)
{
    const uint32_t stem = EChecksum::ComputeSymbol("my-tex", 0);
    EXPECT_EQ(EChecksum::ComputeSymbol(".01", stem), EChecksum::ComputeSymbol("my-tex.01", 0));
    // The leading-digit rule belongs to a fresh start only.
    EXPECT_EQ(EChecksum::ComputeSymbol("01", EChecksum::ComputeSymbol("tex", 0)), EChecksum::Compute("TEX01"));
    EXPECT_EQ(EChecksum::ComputeSymbol("_game", stem), EChecksum::Compute("MY_TEX_GAME"));
    EXPECT_EQ(EChecksum::ComputeSymbol("", stem), stem);
    EXPECT_EQ(EChecksum::ComputeSymbol(nullptr, stem), stem);
}

TEST(ResourceId, NoNameAndUndefinedAreZero)
{
    EXPECT_EQ(CalcResourceId(nullptr), 0u);
    EXPECT_EQ(CalcResourceId("undefined"), 0u);
    EXPECT_EQ(CalcResourceId("UNDEFINED"), 0u);
    EXPECT_EQ(CalcResourceId("UnDefined"), 0u);
    EXPECT_EQ(CalcResourceId("undefined_2"), EChecksum::ComputeSymbol("undefined_2", 0));
    EXPECT_EQ(CalcResourceId("undefine"), EChecksum::ComputeSymbol("undefine", 0));
    EXPECT_EQ(CalcResourceId("my-tex.01"), EChecksum::Compute("MY_TEX_01"));
    EXPECT_EQ(CalcResourceId(""), 0u);  // the CRC-32 of nothing
}

TEST(CharClass, OnlyAsciiLettersChangeCase)
{
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool lower = b >= 'a' && b <= 'z';
        const bool upper = b >= 'A' && b <= 'Z';
        EXPECT_EQ(AsciiToUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
        EXPECT_EQ(AsciiToLower(c), upper ? static_cast<char>(b + 32) : c) << b;
        EXPECT_EQ(IsAsciiDigit(c), b >= '0' && b <= '9') << b;
        EXPECT_EQ(IsAsciiAlpha(c), lower || upper) << b;
    }
}

}  // namespace
