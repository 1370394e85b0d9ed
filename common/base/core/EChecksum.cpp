#include "common/base/core/EChecksum.h"

#include "common/base/core/ByteOrder.h"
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

// Table k of a set maps a byte to the register it leaves after itself and
// zeros(k) zero bytes, from a register of 0.
using ByteTables = std::array<std::array<uint32_t, 256>, 8>;

template <class Zeros>
constexpr ByteTables BuildShifted(Zeros zeros)
{
    const std::array<uint32_t, 256> table = BuildTable();
    ByteTables shifted{};
    for (int k = 0; k < 8; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = table[i];
            for (int zero = 0; zero < zeros(k); ++zero) r = (r >> 8) ^ table[r & 0xFFu];
            shifted[k][i] = r;
        }
    }
    return shifted;
}

// Words are taken whole (slicing by 8): byte k of a word is followed by 7 - k
// more, so the eight bytes are looked up independently and combined.
constexpr int kWordBytes = 8;
constinit const ByteTables kSlices = BuildShifted([](int k) { return k; });

// Long buffers are braided: five lanes take every fifth word, each keeping
// its own register, so five table chains run side by side instead of one.
// A lane's register is wanted at its next word, five words on, so byte k of
// a word is followed by the 39 - k bytes before it.
constexpr int kLanes = 5;
constexpr int kBlockBytes = kLanes * kWordBytes;
constinit const ByteTables kBraid = BuildShifted([](int k) { return kBlockBytes - k - 1; });

inline uint32_t Step(uint32_t reg, uint8_t byte) { return (reg >> 8) ^ EChecksum::m_table[(reg ^ byte) & 0xFFu]; }

// The register after the eight bytes of word, low byte first, from a
// register of 0 (a register is the same as its value added to the next bytes).
inline uint32_t WordStep(uint64_t word)
{
    uint32_t reg = 0;
    for (int k = 0; k < kWordBytes; ++k) reg ^= kSlices[kWordBytes - 1 - k][(word >> (8 * k)) & 0xFFu];
    return reg;
}

// Runs whole blocks of five words through the lanes; the last block folds
// the lanes back into one register, in order.
uint32_t BraidBlocks(uint32_t reg, const uint8_t* p, size_t blocks)
{
    uint32_t lane[kLanes] = {reg};
    for (; blocks > 1; --blocks, p += kBlockBytes) {
        for (int j = 0; j < kLanes; ++j) {
            const uint64_t word = lane[j] ^ LoadLE64(p + j * kWordBytes);
            uint32_t next = 0;
            for (int k = 0; k < kWordBytes; ++k) next ^= kBraid[k][(word >> (8 * k)) & 0xFFu];
            lane[j] = next;
        }
    }
    uint32_t folded = 0;
    for (int j = 0; j < kLanes; ++j) folded = WordStep(LoadLE64(p + j * kWordBytes) ^ lane[j] ^ folded);
    return folded;
}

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
    const size_t blocks = static_cast<size_t>(count) / kBlockBytes;
    if (blocks != 0) {
        reg = BraidBlocks(reg, p, blocks);
        p += blocks * kBlockBytes;
        count -= static_cast<int>(blocks * kBlockBytes);
    }
    for (; count >= kWordBytes; count -= kWordBytes, p += kWordBytes) reg = WordStep(LoadLE64(p) ^ reg);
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
