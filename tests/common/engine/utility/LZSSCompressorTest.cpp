#include "common/engine/utility/LZSSCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Worst case: every byte a literal, one flag byte per eight.
int32_t EncodeBound(size_t n)
{
    return static_cast<int32_t>(n + (n + 7) / 8);
}

Bytes Encode(const Bytes& source)
{
    Bytes out(EncodeBound(source.size()));
    const int32_t n = LZSSCompressor::Encode(source.data(), static_cast<int32_t>(source.size()), out.data(),
                                             static_cast<int32_t>(out.size()));
    EXPECT_GE(n, 0);
    out.resize(n < 0 ? 0 : n);
    return out;
}

// A buffer with guard bytes on both sides, to see that nothing is written
// outside [0, capacity).
class Guarded {
public:
    static constexpr size_t kGuard = 16;
    static constexpr uint8_t kFill = 0xA5;

    explicit Guarded(size_t capacity) : m_bytes(capacity + 2 * kGuard, kFill), m_capacity(capacity) {}

    uint8_t* data() { return m_bytes.data() + kGuard; }
    int32_t capacity() const { return static_cast<int32_t>(m_capacity); }
    Bytes Prefix(size_t n) const { return Bytes(m_bytes.begin() + kGuard, m_bytes.begin() + kGuard + n); }

    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i) {
            if (m_bytes[i] != kFill || m_bytes[kGuard + m_capacity + i] != kFill) return false;
        }
        return true;
    }

private:
    Bytes m_bytes;
    size_t m_capacity;
};

// Deterministic test data; the generator is ours so every platform sees the
// same bytes for a seed.
class TestRandom {
public:
    explicit TestRandom(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t m_state;
};

Bytes RandomBytes(size_t n, uint32_t seed)
{
    TestRandom rng(seed);
    Bytes b(n);
    for (uint8_t& c : b) c = static_cast<uint8_t>(rng.Next() >> 24);
    return b;
}

// Copies of earlier stretches at random distances and lengths, runs and a few
// fresh bytes: the shapes a save image has, and every match length and reach.
Bytes RepetitiveBytes(size_t n, uint32_t seed)
{
    TestRandom rng(seed);
    Bytes b;
    b.reserve(n);
    while (b.size() < n) {
        const uint32_t kind = rng.Below(4);
        if (kind == 0 || b.empty()) {
            for (uint32_t k = rng.Below(6) + 1; k && b.size() < n; --k) b.push_back(static_cast<uint8_t>(rng.Below(8)));
        } else if (kind == 1) {
            const uint8_t c = static_cast<uint8_t>(rng.Below(3));
            for (uint32_t k = rng.Below(40) + 1; k && b.size() < n; --k) b.push_back(c);
        } else {
            const size_t reach = rng.Below(static_cast<uint32_t>(b.size() < 5000 ? b.size() : 5000)) + 1;
            size_t from = b.size() - reach;
            for (uint32_t k = rng.Below(30) + 1; k && b.size() < n; --k) b.push_back(b[from++]);
        }
    }
    return b;
}

// Decodes into a guarded buffer of the given capacity; expects exactly `expected`.
void ExpectDecodesTo(const Bytes& stream, const Bytes& expected, size_t capacity)
{
    Guarded out(capacity);
    EXPECT_EQ(LZSSCompressor::Decode(stream.data(), static_cast<int32_t>(stream.size()), out.data(), out.capacity()),
              static_cast<int32_t>(expected.size()));
    EXPECT_EQ(out.Prefix(expected.size()), expected);
    EXPECT_TRUE(out.GuardsIntact());
}

struct Vector {
    const char* behaviour;
    Bytes source;
    Bytes stream;
};

std::vector<Vector> HandComputedVectors()
{
    return {
        {"three literals in a partial group whose unused flag bits are 0", FromText("abc"), {0x07, 0x61, 0x62, 0x63}},
        {"18 zero bytes match the zero-filled window at 4060 with length 18", Bytes(18, 0), {0x00, 0xDC, 0xFF}},
        {"5 zero bytes take the same match cut to the source's length", Bytes(5, 0), {0x00, 0xDC, 0xF2}},
        {"20 zero bytes: the match, then a remainder of 2 goes out as literals",
         Bytes(20, 0),
         {0x06, 0xDC, 0xFF, 0x00, 0x00}},
        {"a literal, then a match at 4078 of length 9 overlapping its own output",
         Bytes(10, 'a'),
         {0x01, 0x61, 0xEE, 0xF6}},
        {"a literal, then a match of 18 reaching the mirrored window start",
         Bytes(19, 'a'),
         {0x01, 0x61, 0xEE, 0xFF}},
        {"three literals, then a match at 4078 of length 9",
         FromText("abcabcabcabc"),
         {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF6}},
        {"a literal, then a match of 5 against the initial zeros",
         {'a', 0, 0, 0, 0, 0},
         {0x01, 0x61, 0xDC, 0xF2}},
        {"eight literals fill one group; no empty group follows",
         FromText("abcdefgh"),
         {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}},
        {"the ninth item opens a second group with its own flag byte",
         FromText("abcdefghabcdefgh"),
         {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x00, 0xEE, 0xF5}},
        {"among equal match lengths the node met first in the tree wins (4078, not 4082)",
         {'a', 'b', 'c', 'd', 'a', 'b', 'c', 0x01, 'a', 'b', 'c'},
         {0x2F, 0x61, 0x62, 0x63, 0x64, 0xEE, 0xF0, 0x01, 0xEE, 0xF0}},
    };
}

TEST(LZSSCompressor, EncodesHandComputedStreams)
{
    for (const Vector& v : HandComputedVectors()) {
        SCOPED_TRACE(v.behaviour);
        EXPECT_EQ(Encode(v.source), v.stream);
    }
}

TEST(LZSSCompressor, DecodesHandComputedStreams)
{
    for (const Vector& v : HandComputedVectors()) {
        SCOPED_TRACE(v.behaviour);
        ExpectDecodesTo(v.stream, v.source, v.source.size());
    }
}

// The coder as first written, byte by byte, kept as the yardstick for the
// library's faster forms: one tree per first byte searched one byte at a
// time, and a decoder that replays every byte through the ring.
class ReferenceLZSS {
public:
    static constexpr int N = 4096;
    static constexpr int F = 18;
    static constexpr int NIL = N;

    static Bytes Encode(const Bytes& source)
    {
        ReferenceLZSS coder;
        return coder.Pack(source);
    }

    // The bytes written and whether they fitted: what Decode answers.
    static std::pair<Bytes, bool> Decode(const Bytes& stream, size_t capacity)
    {
        std::vector<uint8_t> ring(N, 0);
        Bytes out;
        bool fits = true;
        const auto put = [&](uint8_t c, int& r) {
            if (out.size() < capacity) out.push_back(c);
            else fits = false;
            ring[r] = c;
            r = (r + 1) & (N - 1);
        };
        size_t at = 0;
        int r = N - F;
        for (uint32_t flags = 0;;) {
            flags >>= 1;
            if ((flags & 256) == 0) {
                if (at == stream.size()) break;
                flags = stream[at++] | 0xFF00u;
            }
            if (flags & 1) {
                if (at == stream.size()) break;
                put(stream[at++], r);
                continue;
            }
            if (stream.size() - at < 2) break;
            const int position = stream[at] | ((stream[at + 1] & 0xF0) << 4);
            const int length = (stream[at + 1] & 0x0F) + 3;
            at += 2;
            for (int k = 0; k < length; ++k) put(ring[(position + k) & (N - 1)], r);
        }
        return {out, fits};
    }

private:
    void Insert(int r)
    {
        int cmp = 1;
        int p = N + 1 + text[r];
        rson[r] = lson[r] = NIL;
        matchLength = 0;
        for (;;) {
            int& child = cmp >= 0 ? rson[p] : lson[p];
            if (child == NIL) {
                child = r;
                dad[r] = p;
                return;
            }
            p = child;
            int i = 1;
            for (; i < F; ++i) {
                cmp = text[r + i] - text[p + i];
                if (cmp != 0) break;
            }
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (i >= F) break;
            }
        }
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        (rson[dad[p]] == p ? rson[dad[p]] : lson[dad[p]]) = r;
        dad[p] = NIL;
    }

    void Delete(int p)
    {
        if (dad[p] == NIL) return;
        int q = lson[p];
        if (rson[p] == NIL) {
            q = lson[p];
        } else if (lson[p] == NIL) {
            q = rson[p];
        } else {
            if (rson[q] != NIL) {
                while (rson[q] != NIL) q = rson[q];
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        (rson[dad[p]] == p ? rson[dad[p]] : lson[dad[p]]) = q;
        dad[p] = NIL;
    }

    Bytes Pack(const Bytes& source)
    {
        Bytes out;
        size_t at = 0;
        uint8_t group[17] = {0};
        int used = 1;
        uint8_t mask = 1;
        int s = 0;
        int r = N - F;
        int len = 0;
        for (; len < F && at < source.size(); ++len) text[r + len] = source[at++];
        if (len == 0) return out;
        for (int i = 1; i <= F; ++i) Insert(r - i);
        Insert(r);
        do {
            if (matchLength > len) matchLength = len;
            if (matchLength <= 2) {
                matchLength = 1;
                group[0] |= mask;
                group[used++] = text[r];
            } else {
                group[used++] = uint8_t(matchPosition);
                group[used++] = uint8_t(((matchPosition >> 4) & 0xF0) | (matchLength - 3));
            }
            mask = uint8_t(mask << 1);
            if (mask == 0) {
                out.insert(out.end(), group, group + used);
                group[0] = 0;
                used = 1;
                mask = 1;
            }
            const int last = matchLength;
            int i = 0;
            for (; i < last && at < source.size(); ++i) {
                Delete(s);
                text[s] = source[at++];
                if (s < F - 1) text[s + N] = text[s];
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                Insert(r);
            }
            for (; i < last; ++i) {
                Delete(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len) Insert(r);
            }
        } while (len > 0);
        if (used > 1) out.insert(out.end(), group, group + used);
        return out;
    }

    std::vector<uint8_t> text = std::vector<uint8_t>(N + F - 1, 0);
    std::vector<int> lson = std::vector<int>(N + 1, NIL);
    std::vector<int> rson = std::vector<int>(N + 257, NIL);
    std::vector<int> dad = std::vector<int>(N + 1, NIL);
    int matchPosition = 0;
    int matchLength = 0;
};

// Text over a few letters, with stretches copied from earlier with one byte
// changed: strings that agree for every length from 1 to 17 before they
// differ, on both sides of a word boundary of the comparison.
Bytes NearMisses(size_t n, uint32_t seed)
{
    TestRandom rng(seed);
    Bytes b;
    b.reserve(n);
    while (b.size() < n) {
        if (b.size() < 32 || rng.Below(3) == 0) {
            b.push_back(static_cast<uint8_t>('a' + rng.Below(3)));
            continue;
        }
        const size_t from = b.size() - 1 - rng.Below(static_cast<uint32_t>(std::min<size_t>(b.size(), 4200)));
        const uint32_t same = rng.Below(19);
        for (uint32_t k = 0; k < same && b.size() < n; ++k) b.push_back(b[from + k]);
        if (b.size() < n) b.push_back(static_cast<uint8_t>(b.back() ^ (1u << rng.Below(8))));
    }
    return b;
}

// Bytes repeating with every period from 1 to 20, broken up by zero runs
// longer than a match: overlapping matches and the all-zero strings.
Bytes Periodic(size_t n, uint32_t seed)
{
    TestRandom rng(seed);
    Bytes b;
    b.reserve(n);
    while (b.size() < n) {
        const uint32_t period = rng.Below(20) + 1;
        const size_t start = b.size();
        for (uint32_t k = 0; k < period && b.size() < n; ++k) b.push_back(static_cast<uint8_t>(rng.Next() >> 24));
        for (uint32_t k = rng.Below(80); k && b.size() < n; --k) b.push_back(b[b.size() - period]);
        if (start % 3 == 0) b.insert(b.end(), std::min<size_t>(rng.Below(60), n - b.size()), 0);
    }
    return b;
}

TEST(LZSSCompressor, EncodesExactlyAsTheByteByByteCoder)
{
    using Make = Bytes (*)(size_t, uint32_t);
    const struct {
        const char* kind;
        Make make;
    } kinds[] = {{"random", RandomBytes}, {"repetitive", RepetitiveBytes}, {"near misses", NearMisses},
                 {"periodic", Periodic}};
    const size_t sizes[] = {1, 17, 18, 19, 4095, 4096, 4114, 9000, 70000};
    for (const auto& kind : kinds) {
        for (const size_t size : sizes) {
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(::testing::Message() << kind.kind << ", size " << size << ", seed " << seed);
                const Bytes source = kind.make(size, seed);
                ASSERT_EQ(Encode(source), ReferenceLZSS::Encode(source));
            }
        }
    }
}

// Outputs past a window are decoded from the output itself: every kind of
// item, overlapping copies of every distance and a match reaching back a
// whole window, cut off by the stream's end and by the capacity anywhere.
TEST(LZSSCompressor, DecodesExactlyAsTheByteByByteCoder)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        TestRandom rng(seed);
        // First matches of short reach, so that the window fills and copies
        // overlap what they produce; then matches anywhere in the window,
        // some at the write position itself (a whole window back).
        Bytes stream;
        uint32_t written = 0;
        for (int group = 0; group < 900; ++group) {
            const uint32_t bits = rng.Next() >> 24;
            const uint8_t flags = static_cast<uint8_t>(seed % 2 ? bits : bits & (rng.Next() >> 24));
            stream.push_back(flags);
            for (int item = 0; item < 8; ++item) {
                if (flags >> item & 1) {
                    stream.push_back(static_cast<uint8_t>(rng.Next() >> 24));
                    ++written;
                    continue;
                }
                const uint32_t r = (ReferenceLZSS::N - ReferenceLZSS::F + written) % ReferenceLZSS::N;
                const uint32_t kind = rng.Below(8);
                const uint32_t position = group < 600 ? (r - 1 - rng.Below(24)) % ReferenceLZSS::N
                                          : kind == 0 ? r
                                                      : rng.Below(ReferenceLZSS::N);
                const uint32_t length = rng.Below(16);
                stream.push_back(static_cast<uint8_t>(position));
                stream.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | length));
                written += length + 3;
            }
        }
        stream.erase(stream.end() - rng.Below(20), stream.end());
        const size_t capacities[] = {rng.Below(40000), 40000, 200000};
        const size_t capacity = capacities[seed % 3];
        const auto [expected, fits] = ReferenceLZSS::Decode(stream, capacity);
        Guarded out(capacity);
        const int32_t n =
            LZSSCompressor::Decode(stream.data(), static_cast<int32_t>(stream.size()), out.data(), out.capacity());
        ASSERT_EQ(n, fits ? static_cast<int32_t>(expected.size()) : -1);
        ASSERT_EQ(out.Prefix(expected.size()), expected);
        // Nothing is stored past the bytes decoded, inside the capacity or out.
        Bytes untouched = expected;
        untouched.resize(capacity, Guarded::kFill);
        ASSERT_EQ(out.Prefix(capacity), untouched);
        ASSERT_TRUE(out.GuardsIntact());
    }
}

// Far from both ends the decoder stores whole words past an item's bytes and
// reads words past its input; the last bytes of the output and of the stream
// must still come out exactly, and nothing else be stored. A window of
// literals, then groups that produce the most a group can (eight longest
// matches), that end on the shortest match (the longest word spill) and that
// produce the least per byte of input (literals), ended at every capacity
// near the output's end and every cut near the stream's.
TEST(LZSSCompressor, WordMovesNearEitherEndStoreNothingPastThem)
{
    Bytes stream;
    TestRandom rng(5);
    const auto match = [&](uint32_t lengthCode) {
        const uint32_t position = rng.Below(ReferenceLZSS::N);
        stream.push_back(static_cast<uint8_t>(position));
        stream.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | lengthCode));
    };
    for (int group = 0; group < 580; ++group) {
        const int kind = group < 520 ? 2 : group % 3;
        stream.push_back(kind == 2 ? 0xFF : 0x00);
        for (int k = 0; k < 8; ++k) {
            if (kind == 2) {
                stream.push_back(static_cast<uint8_t>(rng.Next() >> 24));
            } else {
                match(kind == 1 && k == 7 ? 0x00 : 0x0F);
            }
        }
    }
    // What a stream decodes to, cut to the capacity.
    const auto expectDecodes = [](const Bytes& stream, const Bytes& whole, size_t capacity) {
        const bool fits = capacity >= whole.size();
        Guarded out(capacity);
        const int32_t n =
            LZSSCompressor::Decode(stream.data(), static_cast<int32_t>(stream.size()), out.data(), out.capacity());
        ASSERT_EQ(n, fits ? static_cast<int32_t>(whole.size()) : -1);
        Bytes untouched(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(fits ? whole.size() : capacity));
        untouched.resize(capacity, Guarded::kFill);
        ASSERT_EQ(out.Prefix(capacity), untouched);
        ASSERT_TRUE(out.GuardsIntact());
    };
    const Bytes whole = ReferenceLZSS::Decode(stream, SIZE_MAX).first;
    for (size_t capacity = whole.size() - 2000; capacity <= whole.size() + 30; ++capacity) {
        SCOPED_TRACE(::testing::Message() << "capacity " << capacity);
        expectDecodes(stream, whole, capacity);
    }
    for (size_t cut = 0; cut <= 300; ++cut) {
        SCOPED_TRACE(::testing::Message() << "stream cut by " << cut);
        const Bytes part(stream.begin(), stream.end() - static_cast<ptrdiff_t>(cut));
        expectDecodes(part, ReferenceLZSS::Decode(part, SIZE_MAX).first, whole.size() + 30);
    }
}

TEST(LZSSCompressor, EmptySourceGivesZeroAndWritesNothing)
{
    Guarded out(8);
    EXPECT_EQ(LZSSCompressor::Encode(nullptr, 0, out.data(), out.capacity()), 0);
    EXPECT_EQ(LZSSCompressor::Decode(nullptr, 0, out.data(), out.capacity()), 0);
    EXPECT_EQ(out.Prefix(8), Bytes(8, Guarded::kFill));
}

// A call that fell through to leftover work memory would answer differently
// here: each priming run leaves its freed window full of 0xFF for the next call
// to find, and a source shorter than the lookahead leaves part of it unwritten.
// The buffers are all allocated up front so the work memory is what gets reused.
TEST(LZSSCompressor, OutputDoesNotDependOnLeftoverWorkMemory)
{
    const Bytes prime(20000, 0xFF);
    Bytes primeStream(EncodeBound(prime.size()));
    Bytes primeDecoded(prime.size());
    Bytes out(64);
    const auto encodePrime = [&] {
        return LZSSCompressor::Encode(prime.data(), static_cast<int32_t>(prime.size()), primeStream.data(),
                                      static_cast<int32_t>(primeStream.size()));
    };
    for (const Vector& v : HandComputedVectors()) {
        SCOPED_TRACE(v.behaviour);
        ASSERT_GT(encodePrime(), 0);
        const int32_t n = LZSSCompressor::Encode(v.source.data(), static_cast<int32_t>(v.source.size()), out.data(),
                                                 static_cast<int32_t>(out.size()));
        ASSERT_EQ(n, static_cast<int32_t>(v.stream.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), v.stream);
    }

    // A match naming window positions the stream has not written yet reads the
    // window's initial zeros, whatever an earlier decode left there.
    const int32_t primeStreamSize = encodePrime();
    ASSERT_EQ(LZSSCompressor::Decode(primeStream.data(), primeStreamSize, primeDecoded.data(),
                                     static_cast<int32_t>(primeDecoded.size())),
              static_cast<int32_t>(prime.size()));
    const Bytes unwritten = {0x00, 0xFA, 0xF0};  // position 4090, length 3
    EXPECT_EQ(LZSSCompressor::Decode(unwritten.data(), 3, out.data(), static_cast<int32_t>(out.size())), 3);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes(3, 0));
}

TEST(LZSSCompressor, RoundTripsSeededDataOfManySizes)
{
    const size_t sizes[] = {1, 2, 3, 17, 18, 19, 100, 4077, 4078, 4095, 4096, 4097, 4113, 8191, 12345, 100000};
    for (const size_t size : sizes) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            for (const bool repetitive : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "size " << size << " seed " << seed << (repetitive ? " repetitive" : " random"));
                const Bytes source = repetitive ? RepetitiveBytes(size, seed) : RandomBytes(size, seed);
                const Bytes stream = Encode(source);
                ASSERT_FALSE(stream.empty());
                if (repetitive && size >= 4096) {
                    EXPECT_LT(stream.size(), source.size() / 2);
                }
                ExpectDecodesTo(stream, source, size);
            }
        }
    }
}

using Coder = int32_t (*)(const void*, int32_t, void*, int32_t);

// Capacities from none to one byte short: -1, the output's first bytes up to
// the capacity, nothing past it.
void ExpectTooSmallFailsWithinCapacity(Coder code, const Bytes& input, const Bytes& fullOutput)
{
    for (const size_t capacity : {size_t{0}, size_t{1}, fullOutput.size() / 2, fullOutput.size() - 1}) {
        SCOPED_TRACE(::testing::Message() << "capacity " << capacity << " of " << fullOutput.size());
        Guarded out(capacity);
        EXPECT_EQ(code(input.data(), static_cast<int32_t>(input.size()), out.data(), out.capacity()), -1);
        EXPECT_EQ(out.Prefix(capacity), Bytes(fullOutput.begin(), fullOutput.begin() + capacity));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(LZSSCompressor, TooSmallOutputFailsWithinCapacityBothWays)
{
    for (const Bytes& source : {FromText("abc"), Bytes(20, 0), FromText("abcabcabcabc"), RandomBytes(5000, 7),
                                RepetitiveBytes(30000, 7)}) {
        const Bytes stream = Encode(source);
        SCOPED_TRACE(::testing::Message() << "source of " << source.size());
        {
            SCOPED_TRACE("encode");
            ExpectTooSmallFailsWithinCapacity(&LZSSCompressor::Encode, source, stream);
        }
        {
            SCOPED_TRACE("decode");
            ExpectTooSmallFailsWithinCapacity(&LZSSCompressor::Decode, stream, source);
        }
    }
}

TEST(LZSSCompressor, TruncatedStreamStopsAtItsLastCompleteItem)
{
    struct Case {
        const char* behaviour;
        Bytes stream;
        Bytes decoded;
    };
    const Case cases[] = {
        {"a flag byte alone", {0xFF}, {}},
        {"the flag announces three literals, two follow", {0x07, 0x61, 0x62}, {'a', 'b'}},
        {"half a match produces nothing", {0x01, 0x61, 0xEE}, {'a'}},
        {"a match whose second byte is missing", {0x00, 0xDC}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        ExpectDecodesTo(c.stream, c.decoded, 32);
    }
}

TEST(LZSSCompressor, EveryCutOfAStreamDecodesToAPrefixOfTheSource)
{
    const Bytes source = RepetitiveBytes(3000, 11);
    const Bytes stream = Encode(source);
    int32_t previous = 0;
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(::testing::Message() << "cut " << cut);
        Guarded out(source.size());
        const int32_t n = LZSSCompressor::Decode(stream.data(), static_cast<int32_t>(cut), out.data(), out.capacity());
        ASSERT_GE(n, previous);
        ASSERT_EQ(out.Prefix(n), Bytes(source.begin(), source.begin() + n));
        ASSERT_TRUE(out.GuardsIntact());
        previous = n;
    }
    EXPECT_EQ(previous, static_cast<int32_t>(source.size()));
}

TEST(LZSSCompressor, ArbitraryBytesDecodeWithinCapacity)
{
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        TestRandom rng(seed);
        const Bytes garbage = RandomBytes(rng.Below(3000), seed);
        const size_t capacity = rng.Below(20000);
        Guarded out(capacity);
        const int32_t n = LZSSCompressor::Decode(garbage.data(), static_cast<int32_t>(garbage.size()), out.data(),
                                                 out.capacity());
        EXPECT_LE(n, static_cast<int32_t>(capacity));
        EXPECT_GE(n, -1);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(LZSSCompressor, NegativeLengthsAndNullBuffersAreEmpty)
{
    const Bytes source = FromText("abc");
    Guarded out(8);
    EXPECT_EQ(LZSSCompressor::Encode(source.data(), -5, out.data(), out.capacity()), 0);
    EXPECT_EQ(LZSSCompressor::Encode(source.data(), 3, out.data(), -1), -1);
    EXPECT_EQ(LZSSCompressor::Encode(source.data(), 3, nullptr, 100), -1);
    EXPECT_EQ(LZSSCompressor::Decode(source.data(), -5, out.data(), out.capacity()), 0);
    EXPECT_EQ(LZSSCompressor::Decode(nullptr, 100, out.data(), out.capacity()), 0);
    EXPECT_EQ(out.Prefix(8), Bytes(8, Guarded::kFill));
    EXPECT_TRUE(out.GuardsIntact());
}

}  // namespace
