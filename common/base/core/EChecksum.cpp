#include "common/base/core/EChecksum.h"

#include "common/base/core/CharClass.h"

namespace {

constexpr std::array<uint32_t, 256> BuildTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        table[i] = r;
    }
    return table;
}

inline uint32_t Step(uint32_t reg, uint8_t byte) { return (reg >> 8) ^ EChecksum::m_table[(reg ^ byte) & 0xFFu]; }

char SymbolChar(char c)
{
    if (IsAsciiLower(c)) return AsciiToUpper(c);
    if (IsAsciiUpper(c) || IsAsciiDigit(c)) return c;
    return '_';
}

}  // namespace

constinit const std::array<uint32_t, 256> EChecksum::m_table = BuildTable();

uint32_t EChecksum::Compute(const void* data, int count)
{
    if (data == nullptr || count <= 0) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t reg = 0xFFFFFFFFu;
    for (; count >= 4; count -= 4, p += 4) {
        reg = Step(reg, p[0]);
        reg = Step(reg, p[1]);
        reg = Step(reg, p[2]);
        reg = Step(reg, p[3]);
    }
    for (; count > 0; --count, ++p) reg = Step(reg, *p);
    return reg ^ 0xFFFFFFFFu;
}

uint32_t EChecksum::Compute(const char* text)
{
    if (text == nullptr) return 0;
    uint32_t reg = 0xFFFFFFFFu;
    for (; *text != '\0'; ++text) reg = Step(reg, static_cast<uint8_t>(*text));
    return reg ^ 0xFFFFFFFFu;
}

uint32_t EChecksum::ComputeSymbol(const char* name, uint32_t seed)
{
    if (name == nullptr) return seed;
    uint32_t reg = seed ^ 0xFFFFFFFFu;
    if (seed == 0 && IsAsciiDigit(*name)) reg = Step(reg, '_');
    for (; *name != '\0'; ++name) reg = Step(reg, static_cast<uint8_t>(SymbolChar(*name)));
    return reg ^ 0xFFFFFFFFu;
}
