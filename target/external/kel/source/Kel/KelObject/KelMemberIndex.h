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

template <size_t N>
class KelMemberIndex {
public:
    consteval explicit KelMemberIndex(const KelMemberIndexEntry (&entries)[N])
        : maEntries(), maNames(), maFirstBytes(), mnShortest(0), mnLongest(0)
    {
        std::copy(entries, entries + N, maEntries.begin());
        std::sort(maEntries.begin(), maEntries.end(), Less);
        for (size_t i = 1; i < N; ++i) {
            if (Name(maEntries[i - 1]) == Name(maEntries[i])) KelMemberIndexNamesTheSameMemberTwice();
        }
        mnShortest = Name(maEntries[0]).size();
        mnLongest = mnShortest;
        for (size_t i = 0; i < N; ++i) {
            maNames[i] = Name(maEntries[i]);
            mnShortest = std::min(mnShortest, maNames[i].size());
            mnLongest = std::max(mnLongest, maNames[i].size());
            const auto first = static_cast<unsigned char>(maNames[i][0]);
            maFirstBytes[first / 64] |= uint64_t(1) << (first % 64);
        }
    }

    // The entry of the name's first length bytes, or null. Most names asked
    // for are a script's own, which no class has: a first byte that no
    // member name begins with refuses them before the search.
    const KelMemberIndexEntry* in_word_set(const char* name, size_t length) const
    {
        if (length < mnShortest || length > mnLongest) return nullptr;
        const auto first = static_cast<unsigned char>(name[0]);
        if ((maFirstBytes[first / 64] >> (first % 64) & 1) == 0) return nullptr;
        const std::string_view wanted(name, length);
        const auto found = std::lower_bound(maNames.begin(), maNames.end(), wanted);
        if (found == maNames.end() || *found != wanted) return nullptr;
        return &maEntries[size_t(found - maNames.begin())];
    }

private:
    static constexpr std::string_view Name(const KelMemberIndexEntry& entry) { return entry.name; }
    static constexpr bool Less(const KelMemberIndexEntry& a, const KelMemberIndexEntry& b) { return Name(a) < Name(b); }

    std::array<KelMemberIndexEntry, N> maEntries;
    // The entries' names in the same order, their lengths measured once.
    std::array<std::string_view, N> maNames;
    // One bit per byte value that some name begins with.
    std::array<uint64_t, 4> maFirstBytes;
    size_t mnShortest;
    size_t mnLongest;
};
