// The resource map against an ordered reference: whatever the order of
// insertions and removals, lookups answer as a sorted array's bisection would,
// the entries stay in id order, and the capacity bounds what it holds.
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using Entries = std::vector<std::pair<uint32_t, EResource*>>;

// Pairs a map with the resources put into it. The fixture owns every resource it makes until it is
// destroyed itself, including those the map turned down as duplicates or has since removed, so the
// raw pointers in the map and in the reference stay valid throughout a test.
class MapFixture {
public:
    explicit MapFixture(int32_t capacity) { EXPECT_TRUE(m_map.SetCapacity(capacity)); }

    EResource* Make()
    {
        m_resources.push_back(std::make_unique<EResource>());
        return m_resources.back().get();
    }

    // Checks every entry against the reference, in order, and a few misses.
    void ExpectMatches(const std::map<uint32_t, EResource*>& reference) const
    {
        // A failed ASSERT here returns from this helper only; the calling test goes on to its next
        // statement.
        ASSERT_EQ(m_map.GetNumEntries(), int32_t(reference.size()));
        Entries seen;
        m_map.ForEachEntry([&](const EResourceMap::Entry& e) { seen.emplace_back(e.id, e.resource); });
        ASSERT_EQ(seen, Entries(reference.begin(), reference.end()));
        for (const auto& [id, res] : reference) {
            ASSERT_EQ(m_map.Find(id), res) << id;
            // The neighbour may itself be present, and then it is no miss. The addition wraps: for
            // 0xFFFFFFFF it gives 0, which is in the reference of the unsigned-order test and is
            // skipped there.
            if (!reference.count(id + 1)) {
                ASSERT_EQ(m_map.Find(id + 1), nullptr) << id + 1;
            }
        }
    }

    EResourceMap m_map;

private:
    std::vector<std::unique_ptr<EResource>> m_resources;
};

TEST(ResourceMapTest, RandomInsertionsAndRemovalsKeepIdOrderAndLookups)
{
    for (const uint32_t seed : {1u, 7u, 20261214u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        MapFixture f(3000);
        std::map<uint32_t, EResource*> reference;
        // Ids from a small range so that duplicates and removals of present ids are common.
        std::uniform_int_distribution<uint32_t> pick(0, 4000);
        for (int step = 0; step < 20000; ++step) {
            // An odd multiplier maps distinct picks to distinct 32-bit ids, so a duplicate id
            // comes only from a repeated pick. It also scatters them: pick 1 gives 2654435761,
            // while pick 2 wraps to 1013904226 and sorts before it.
            const uint32_t id = pick(rng) * 2654435761u;
            // Below 200 entries every step inserts; after that about 55 in 100 do. Repeated picks
            // add nothing and absent ids remove nothing, so the size tends towards 55 percent of
            // the 4001 possible ids, about 2200, and stays under the capacity.
            const bool insert = reference.size() < 200 || (rng() % 100) < 55;
            if (insert && reference.size() < 3000) {
                EResource* const res = f.Make();
                const auto result = f.m_map.Insert(nullptr, id, res);
                if (reference.count(id)) {
                    // The reference keeps the first resource, so a map that replaced it on a
                    // duplicate would fail the next full comparison.
                    ASSERT_EQ(result, EResourceMap::InsertResult::kDuplicate);
                } else {
                    ASSERT_EQ(result, EResourceMap::InsertResult::kInserted);
                    reference[id] = res;
                }
            } else {
                // Remove must report whether the id was present, which is what erase returns as 0
                // or 1. Both sides change state, and the macro evaluates each once.
                ASSERT_EQ(f.m_map.Remove(id), reference.erase(id) == 1);
            }
            // A full comparison walks everything, so it runs only at steps 0, 997, 1994 and so on
            // up to 19940.
            if (step % 997 == 0) f.ExpectMatches(reference);
        }
        f.ExpectMatches(reference);
        EXPECT_EQ(f.m_map.GetCapacity(), 3000) << "never needed to grow";
    }
}

TEST(ResourceMapTest, AscendingDescendingAndEmptiedAgain)
{
    MapFixture f(1000);
    std::map<uint32_t, EResource*> reference;
    // Stopping at 1 matters: the id is unsigned, so a loop down to 0 with >= would never end. Each
    // insertion here belongs before all the entries already held.
    for (uint32_t id = 1000; id >= 1; --id) {
        EResource* const res = f.Make();
        ASSERT_EQ(f.m_map.Insert(nullptr, id, res), EResourceMap::InsertResult::kInserted);
        reference[id] = res;
    }
    f.ExpectMatches(reference);
    // The map holds exactly its 1000 entries, so this one forces growth to 1000 + 500 = 1500.
    EXPECT_EQ(f.m_map.Insert(nullptr, 1001, f.Make()), EResourceMap::InsertResult::kInserted)
        << "a full map grows by half";
    EXPECT_EQ(f.m_map.GetCapacity(), 1500);
    reference[1001] = nullptr;
    reference.erase(1001);
    ASSERT_TRUE(f.m_map.Remove(1001));
    // Removing the odd ids takes every other entry out, leaving the 500 even ones from 2 to 1000
    // to be closed up in order.
    for (uint32_t id = 1; id <= 1000; id += 2) {
        ASSERT_TRUE(f.m_map.Remove(id));
        reference.erase(id);
    }
    f.ExpectMatches(reference);
    for (uint32_t id = 2; id <= 1000; id += 2) ASSERT_TRUE(f.m_map.Remove(id));
    EXPECT_EQ(f.m_map.GetNumEntries(), 0);
    EXPECT_EQ(f.m_map.Find(2), nullptr);
    EXPECT_FALSE(f.m_map.Remove(2));
    // A map that has been emptied must still accept entries, not just answer misses.
    EXPECT_EQ(f.m_map.Insert(nullptr, 5, f.Make()), EResourceMap::InsertResult::kInserted);
    EXPECT_NE(f.m_map.Find(5), nullptr);
}

TEST(ResourceMapTest, IdsOrderAsUnsigned)
{
    MapFixture f(8);
    std::map<uint32_t, EResource*> reference;
    // The expected order is 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF. A signed comparison would
    // put 0x80000000 first and 0xFFFFFFFF before 0.
    for (const uint32_t id : {0x80000000u, 1u, 0xFFFFFFFFu, 0u, 0x7FFFFFFFu}) {
        EResource* const res = f.Make();
        ASSERT_EQ(f.m_map.Insert(nullptr, id, res), EResourceMap::InsertResult::kInserted);
        reference[id] = res;
    }
    f.ExpectMatches(reference);
}

}  // namespace
