// The index from a built-in class's member names to its member ids: an
// exact, case-sensitive, byte-for-byte match, built at compile time from
// the class's (name, id) pairs. A name whose length lies outside the
// shortest and longest names is refused before any comparison.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct KelMemberIndexEntry {
    const char* name;
    int32_t id;
};

// Not constexpr: naming one name twice stops the build here.
void KelMemberIndexNamesTheSameMemberTwice();
// Not constexpr: a name longer than the index's length table stops the build here.
void KelMemberIndexNameTooLong();

template <size_t N>
class KelMemberIndex {
public:
    // Every member name of a class is shorter than this.
    static constexpr size_t kLengths = 64;

    consteval explicit KelMemberIndex(const KelMemberIndexEntry (&entries)[N])
        : maEntries(), maKeys(), maFirstOfLength(), maFirstBytes(), mnShortest(0), mnLongest(0)
    {
        std::copy(entries, entries + N, maEntries.begin());
        std::sort(maEntries.begin(), maEntries.end(), Less);
        for (size_t i = 1; i < N; ++i) {
            if (Name(maEntries[i - 1]) == Name(maEntries[i])) KelMemberIndexNamesTheSameMemberTwice();
        }
        mnShortest = Name(maEntries[0]).size();
        mnLongest = Name(maEntries[N - 1]).size();
        if (mnLongest >= kLengths) KelMemberIndexNameTooLong();
        for (size_t i = 0; i < N; ++i) {
            const std::string_view name = Name(maEntries[i]);
            maKeys[i] = Key(name.data(), name.size());
            const auto first = static_cast<unsigned char>(name[0]);
            maFirstBytes[first / 64] |= uint64_t(1) << (first % 64);
        }
        // Entries are ordered by length first: those of length n lie from
        // maFirstOfLength[n] up to maFirstOfLength[n + 1].
        size_t at = 0;
        for (size_t length = 0; length <= kLengths; ++length) {
            while (at < N && Name(maEntries[at]).size() < length) ++at;
            maFirstOfLength[length] = static_cast<uint8_t>(at);
        }
    }

    // The entry of the name's first length bytes, or null. Most names asked
    // for are a script's own, which no class has: a first byte that no
    // member name begins with refuses them before the search. The names of
    // one length are few, and each is told apart by its first eight bytes
    // as one word before any byte after them is compared.
    const KelMemberIndexEntry* in_word_set(const char* name, size_t length) const
    {
        if (length < mnShortest || length > mnLongest) return nullptr;
        const auto first = static_cast<unsigned char>(name[0]);
        if ((maFirstBytes[first / 64] >> (first % 64) & 1) == 0) return nullptr;
        const uint64_t key = Key(name, length);
        for (size_t i = maFirstOfLength[length], end = maFirstOfLength[length + 1]; i < end; ++i) {
            if (maKeys[i] != key) continue;
            if (length <= kKeyBytes || std::equal(name + kKeyBytes, name + length, maEntries[i].name + kKeyBytes)) {
                return &maEntries[i];
            }
        }
        return nullptr;
    }

private:
    static constexpr size_t kKeyBytes = 8;
    static_assert(N > 0 && N < 256, "an index's entries are counted in bytes");

    static constexpr std::string_view Name(const KelMemberIndexEntry& entry) { return entry.name; }
    static constexpr bool Less(const KelMemberIndexEntry& a, const KelMemberIndexEntry& b)
    {
        const std::string_view x = Name(a);
        const std::string_view y = Name(b);
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    }
    // The first eight bytes of a name (fewer for a shorter one), in one word.
    static constexpr uint64_t Key(const char* name, size_t length)
    {
        uint64_t key = 0;
        for (size_t i = 0, n = std::min(length, kKeyBytes); i < n; ++i) {
            key |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
        }
        return key;
    }

    std::array<KelMemberIndexEntry, N> maEntries;
    std::array<uint64_t, N> maKeys;
    std::array<uint8_t, kLengths + 1> maFirstOfLength;
    // One bit per byte value that some name begins with.
    std::array<uint64_t, 4> maFirstBytes;
    size_t mnShortest;
    size_t mnLongest;
};
