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
        : maEntries(), mnShortest(0), mnLongest(0)
    {
        std::copy(entries, entries + N, maEntries.begin());
        std::sort(maEntries.begin(), maEntries.end(), Less);
        for (size_t i = 1; i < N; ++i) {
            if (Name(maEntries[i - 1]) == Name(maEntries[i])) KelMemberIndexNamesTheSameMemberTwice();
        }
        mnShortest = Name(maEntries[0]).size();
        mnLongest = mnShortest;
        for (const KelMemberIndexEntry& entry : maEntries) {
            mnShortest = std::min(mnShortest, Name(entry).size());
            mnLongest = std::max(mnLongest, Name(entry).size());
        }
    }

    // The entry of the name's first length bytes, or null.
    const KelMemberIndexEntry* in_word_set(const char* name, size_t length) const
    {
        if (length < mnShortest || length > mnLongest) return nullptr;
        const std::string_view wanted(name, length);
        const auto found = std::lower_bound(
            maEntries.begin(), maEntries.end(), wanted,
            [](const KelMemberIndexEntry& entry, std::string_view text) { return Name(entry) < text; });
        if (found == maEntries.end() || Name(*found) != wanted) return nullptr;
        return &*found;
    }

private:
    static constexpr std::string_view Name(const KelMemberIndexEntry& entry) { return entry.name; }
    static constexpr bool Less(const KelMemberIndexEntry& a, const KelMemberIndexEntry& b) { return Name(a) < Name(b); }

    std::array<KelMemberIndexEntry, N> maEntries;
    size_t mnShortest;
    size_t mnLongest;
};
