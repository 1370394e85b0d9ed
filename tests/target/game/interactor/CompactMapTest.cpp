// The sorted pair map: order and uniqueness of keys, the insert that
// replaces, and look-ups and erasures of keys that are not there.
#include "target/game/interactor/CompactMap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Map = vokstd::compact_map<int, char>;

// The vector is built from the iterator pair, so it copies the entries in iteration order and one
// comparison checks order, keys and values together.
std::vector<std::pair<int, char>> Pairs(const Map& map) { return {map.begin(), map.end()}; }

TEST(CompactMap, KeysComeOutInOrderAndAKeyAddedAgainReplacesItsValue)
{
    Map map;
    EXPECT_TRUE(map.insert({5, 'a'}).second);
    EXPECT_TRUE(map.insert({1, 'b'}).second);
    const auto added = map.insert({3, 'c'});
    EXPECT_TRUE(added.second);
    EXPECT_EQ(added.first->first, 3);
    EXPECT_EQ(Pairs(map), (std::vector<std::pair<int, char>>{{1, 'b'}, {3, 'c'}, {5, 'a'}}));

    // Key 3 is already present, so second is false, but the returned iterator leads to the entry
    // that now holds 'z'. std::map::insert would have kept 'c'.
    const auto again = map.insert({3, 'z'});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 'z');
    EXPECT_EQ(Pairs(map), (std::vector<std::pair<int, char>>{{1, 'b'}, {3, 'z'}, {5, 'a'}}));
}

TEST(CompactMap, KeysOutsideOrBetweenTheKeysAreNotFoundNorErased)
{
    Map map;
    for (const int key : {10, 20, 30}) map.insert({key, 'x'});
    // 5 and 35 lie outside the stored keys, 15 and 25 in the gaps, where a search stopping at the
    // next larger key must not take it for a match.
    for (const int key : {5, 15, 25, 35}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(map.find(key), map.end());
        EXPECT_EQ(map.erase(key), 0u);
    }
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.find(20)->first, 20);
    EXPECT_EQ(map.erase(20), 1u);
    map.erase(map.find(10));
    EXPECT_EQ(Pairs(map), (std::vector<std::pair<int, char>>{{30, 'x'}}));
}

}  // namespace
