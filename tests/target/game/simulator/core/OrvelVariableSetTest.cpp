// An object's data fields: the byte-keyed map under them, the defaults a new
// object holds, shared defaults against held copies, the fast fields, resets,
// out-of-range fields, and the field record of the save stream.
#include "target/game/simulator/core/OrvelVariableSet.h"

#include "target/game/simulator/core/ByteKeyMap.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "tools/VariableSetRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Values sit packed in key order, and a key's place is the number of stored keys below it. With 3,
// 40 and 71 stored, key 40 is at index 1; once 3 is erased it moves to 0, so an index must not be
// kept across an insert or erase.
TEST(ByteKeyMap, KeepsValuesInKeyOrderAndFindsThemByCount)
{
    vokstd::byte_key_map<72, short> m;
    EXPECT_TRUE(m.insert({40, 400}).second);
    EXPECT_TRUE(m.insert({3, 30}).second);
    EXPECT_TRUE(m.insert({71, 710}).second);
    EXPECT_EQ(m.capacity(), 3u);  // grows one value at a time

    EXPECT_EQ(m.find(40).index(), 1u);
    std::vector<unsigned long> keys;
    std::vector<short> values;
    // Declared outside the loop because its end state is checked too: the end iterator has the key
    // limit 72 and an index equal to the size, 3.
    auto it = m.begin();
    for (; it != m.end(); ++it) {
        keys.push_back(it.key());
        values.push_back(it.value());
    }
    EXPECT_EQ(keys, (std::vector<unsigned long>{3, 40, 71}));
    EXPECT_EQ(values, (std::vector<short>{30, 400, 710}));
    EXPECT_EQ(it.key(), 72u);
    EXPECT_EQ(it.index(), 3u);

    // Inserting an existing key answers false but still points at the stored value. The old 400 is
    // overwritten through m[40] or the iterator only if the caller does so.
    const auto again = m.insert({40, 401});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(m[40], 401);
    EXPECT_EQ(m.size(), 3u);

    // 72 and 200 lie beyond the key range, while 4 is a valid key that was never stored; all three
    // give the same end iterator.
    for (const unsigned long absent : {72ul, 200ul, 4ul}) EXPECT_TRUE(m.find(absent) == m.end()) << absent;
    EXPECT_FALSE(m.insert({72, 1}).second);

    m.erase(m.find(3));
    EXPECT_EQ(m.find(40).index(), 0u);
    EXPECT_EQ(m[71], 710);
    EXPECT_EQ(m.key_word(0), 0u);
    // Each word has 32 keys: 40 = 32 + 8 sets bit 8 of word 1, and 71 = 64 + 7 sets bit 7 of word
    // 2.
    EXPECT_EQ(m.key_word(1), 1u << 8);
    EXPECT_EQ(m.key_word(2), 1u << 7);
}

TEST(ByteKeyMap, IndexingAnAbsentKeyNeverReadsPastTheValues)
{
    vokstd::byte_key_map<72, short> m;
    m.insert({40, 400});
    // The const reference picks the reading form of the index operator, which answers 0 and stores
    // nothing. Key 3 would rank at position 0, where the 400 of key 40 stands, so presence has to
    // be checked before the value is fetched.
    const auto& c = m;
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(c[72], 0);
    EXPECT_EQ(m.size(), 1u);

    m[3] = 30;  // the mutable form stores the key first
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.find(3).index(), 0u);
    EXPECT_EQ(m[40], 400);
    EXPECT_EQ(c[3], 30);

    m[72] = 9;  // no place for it: nothing is stored
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m[200], 0);

    // With a map as the value type, reading an absent key gives an empty inner map. The mutable
    // form creates key 5 first and then key 7 within it.
    vokstd::byte_key_map<18, vokstd::byte_key_map<72, short>> nested;
    EXPECT_EQ(static_cast<const decltype(nested)&>(nested)[5].size(), 0u);
    nested[5][7] = 70;
    EXPECT_EQ(nested[5][7], 70);
    EXPECT_EQ(nested.size(), 1u);
}

// Shared defaults are static and outlive the objects that filled them, so they are cleared before
// and after each test. Otherwise a result would depend on which test ran first.
class VariableSetTest : public ::testing::Test {
protected:
    void SetUp() override { OrvelVariableSet::ResetStaticsForTest(); }
    void TearDown() override { OrvelVariableSet::ResetStaticsForTest(); }

    static OrvelVariableSet NewSet(uint8_t category = 0, short id = 17, int hierSlots = 4)
    {
        OrvelVariableSet s;
        s.Initialize(category, id, hierSlots);
        return s;
    }
    // Looks in the object's own map alone. A field can read correctly and still not be held, when
    // its value comes from the shared defaults or the fast array.
    static bool Held(const OrvelVariableSet& s, int field)
    {
        return s.InstanceVariables().find(static_cast<unsigned long>(field)) != s.InstanceVariables().end();
    }
    // Runs the stream twice: first over a buffer without storage, just to learn the length, then
    // over one of exactly that size. Both passes must stream the same number of bytes or the
    // second fails.
    static std::vector<uint8_t> Save(OrvelVariableSet& s)
    {
        ReconBuffer count;
        s.ReconStream(&count, 0);
        std::vector<uint8_t> out(static_cast<size_t>(count.GetPosition()), 0);
        ReconBuffer rb(out.data(), static_cast<int32_t>(out.size()), ReconBuffer::kWriting, false);
        s.ReconStream(&rb, 0);
        EXPECT_FALSE(rb.Failed());
        return out;
    }
    // Takes the bytes by value because the buffer wants writable storage. Answers false when the
    // stream ran out or failed.
    static bool Load(OrvelVariableSet& s, std::vector<uint8_t> bytes)
    {
        ReconBuffer rb(bytes.data(), static_cast<int32_t>(bytes.size()), ReconBuffer::kReading, false);
        s.ReconStream(&rb, 0);
        return !rb.Failed();
    }
};

TEST_F(VariableSetTest, NewObjectTakesTheDefaultsFromTheRightMap)
{
    const OrvelVariableSet s = NewSet(0, 17, 4);
    // Fields 11 and 67 depend on the arguments: 11 holds the id, 17, and 67 the slot count less
    // one, 4 - 1 = 3. Entries marked as not held come from the defaults shared by the category.
    struct Case {
        int field;
        short value;
        bool held;
    } const cases[] = {
        {49, 50, false}, {45, 2000, false}, {46, 1, false}, {47, 1, false}, {24, 9, false},
        {23, 2, false},  {7, 0, false},     {3, -1, true},  {14, -1, true}, {11, 17, true},
        {67, 3, true},   {8, 0, true},      {59, 0, true},  {0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s[c.field], c.value) << c.field;
        EXPECT_EQ(Held(s, c.field), c.held) << c.field;
        EXPECT_TRUE(s.Contains(c.field)) << c.field;
    }
    // A later object of the kind finds the same shared defaults.
    const OrvelVariableSet other = NewSet(0, 18, 1);
    EXPECT_EQ(other[49], 50);
    EXPECT_EQ(other[11], 18);
    EXPECT_EQ(other[67], 0);
}

TEST_F(VariableSetTest, WritingTheSharedDefaultDropsTheOwnCopy)
{
    OrvelVariableSet s = NewSet();
    EXPECT_EQ(s.WriteVar(49, 70), 70);
    EXPECT_TRUE(Held(s, 49));
    EXPECT_EQ(s[49], 70);
    EXPECT_EQ(s.WriteVar(49, 50), 50);
    EXPECT_FALSE(Held(s, 49));
    // The storage shrinks along with the erased value, so no spare room stays behind in the
    // object.
    EXPECT_EQ(s.InstanceVariables().capacity(), s.InstanceVariables().size());
    EXPECT_EQ(s[49], 50);
    // Another object of the kind never saw either write.
    EXPECT_EQ(NewSet()[49], 50);
}

TEST_F(VariableSetTest, UnusedAndOutOfRangeFieldsReadZeroAndDropWrites)
{
    OrvelVariableSet s = NewSet();
    // The first six are inside the range 0 to 71 but unused; the last three are outside it. As an
    // unsigned key, -1 becomes a huge number and must be refused as too large.
    for (const int field : {22, 44, 57, 69, 70, 71, -1, 72, 1000}) {
        EXPECT_EQ(s.WriteVar(field, 5), 0) << field;
        EXPECT_EQ(s[field], 0) << field;
        EXPECT_FALSE(s.Contains(field)) << field;
        EXPECT_EQ(s.Insert({static_cast<unsigned long>(field), 5}), 0) << field;
        EXPECT_EQ(s[field], 0) << field;
    }
}

TEST_F(VariableSetTest, FastFieldsLiveInTheArrayUntilSaved)
{
    OrvelVariableSet s = NewSet();
    s.WriteVar(25, 7);
    s.WriteVar(8, 0x0201);
    EXPECT_EQ(s[25], 7);
    EXPECT_FALSE(Held(s, 25));
    // The map still has the 0 from initialization while the array has 0x0201. Reads must go to the
    // array first, and saving must bring the two together or the newer value would be lost.
    EXPECT_EQ(s.InstanceVariables().find(8).value(), 0);

    OrvelVariableSet loaded = NewSet();
    ASSERT_TRUE(Load(loaded, Save(s)));
    EXPECT_EQ(loaded[25], 7);
    EXPECT_EQ(loaded[8], 0x0201);
}

TEST_F(VariableSetTest, ResetZeroesHeldValuesFastCopiesIncluded)
{
    OrvelVariableSet s = NewSet();
    s.WriteVar(49, 70);
    s.WriteVar(8, 0x0201);  // burning and being killed, in the fast array only
    s.Reset();
    // Reset writes 0 into what the object holds and does not erase it, so 49 stays held and hides
    // the shared 50. Field 45 was never held and still reads 2000.
    EXPECT_EQ(s[49], 0);  // zero, not the shared default
    EXPECT_EQ(s[8], 0);
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(s[45], 2000);  // not held: the shared default stays
    EXPECT_TRUE(Held(s, 67));
    EXPECT_EQ(s.WriteVar(67, 6), 6);
    EXPECT_EQ(s[67], 6);
}

TEST_F(VariableSetTest, NewObjectSavesItsForcedFieldsAndLoadsBackEqual)
{
    OrvelVariableSet s = NewSet(0, 17, 4);
    const std::vector<uint8_t> bytes = Save(s);

    std::vector<uint8_t> copy = bytes;
    ReconBuffer rb(copy.data(), static_cast<int32_t>(copy.size()), ReconBuffer::kReading, false);
    int32_t w0 = 0, w1 = 0;
    int8_t w2 = 0;
    rb.Recon32(&w0, 1);
    rb.Recon32(&w1, 1);
    rb.Recon8(&w2, 1);
    // A set bit stands for a stored field: word 0 has bits 3, 8, 11 and 14 among others, and bit 3
    // of the last byte is field 64 + 3 = 67. The three words have 10 + 8 + 1 = 19 bits set, hence
    // the 19 two-byte values after 9 bytes of keys.
    EXPECT_EQ(static_cast<uint32_t>(w0), 0x3800691Au);
    EXPECT_EQ(static_cast<uint32_t>(w1), 0x88800F04u);
    EXPECT_EQ(w2, 0x08);
    EXPECT_EQ(bytes.size(), 4u + 4u + 1u + 19u * 2u);

    OrvelVariableSet loaded;
    // Called for its effect on the static defaults; the object itself is dropped at once.
    NewSet(0, 99, 1);  // the shared defaults a loading game already has
    ASSERT_TRUE(Load(loaded, bytes));
    for (int f = 0; f < OrvelVariableSet::kNumVariables; ++f) {
        EXPECT_EQ(loaded[f], s[f]) << f;
        EXPECT_EQ(Held(loaded, f), Held(s, f)) << f;
    }
    EXPECT_EQ(loaded.InstanceVariables().capacity(), 19u);
}

TEST_F(VariableSetTest, EmptyKeySetLoadsOnlySharedDefaults)
{
    NewSet(0);
    OrvelVariableSet loaded;
    ASSERT_TRUE(Load(loaded, VariableSetRecord{}.Bytes()));
    EXPECT_EQ(loaded.InstanceVariables().size(), 0u);
    EXPECT_EQ(loaded[49], 50);
    EXPECT_EQ(loaded[8], 0);
    EXPECT_EQ(loaded[3], 0);  // forced, but not held
}

TEST_F(VariableSetTest, LoadSortsFieldsBetweenOwnAndSharedMaps)
{
    NewSet(0);
    OrvelVariableSet loaded;
    // Field 22 is unused, yet its value must still be read from the stream. If it were skipped,
    // the fields with higher keys, 45, 49 and 67, would each get a neighbour's value.
    const VariableSetRecord record{{{49, 50}, {45, 1999}, {3, 2}, {22, 9}, {67, 5}}};
    ASSERT_TRUE(Load(loaded, record.Bytes()));
    EXPECT_FALSE(Held(loaded, 49));  // equal to the shared default
    EXPECT_TRUE(Held(loaded, 45));
    EXPECT_EQ(loaded[45], 1999);
    EXPECT_EQ(loaded[3], 2);
    EXPECT_EQ(loaded[67], 5);
    EXPECT_EQ(loaded[22], 0);

    // A kind no object has initialized takes its shared fields from the load.
    OrvelVariableSet fresh;
    // Clearing the statics leaves category 0 without defaults, so the loaded 70 becomes the shared
    // value for field 49 and the object holds no copy.
    OrvelVariableSet::ResetStaticsForTest();
    ASSERT_TRUE(Load(fresh, VariableSetRecord{{{49, 70}}}.Bytes()));
    EXPECT_FALSE(Held(fresh, 49));
    EXPECT_EQ(OrvelVariableSet::GetCategoryVariableMap(0)->find(49).value(), 70);
}

TEST_F(VariableSetTest, CutOffRecordFailsTheStreamWithoutInventingValues)
{
    NewSet(0);
    OrvelVariableSet loaded;
    VariableSetRecord record{{{45, 1999}, {48, 3}, {50, 4}}};
    // The keys announce three values but just the first is present. Field 45 keeps what was read,
    // and the two fields without data are not stored at all.
    record.droppedValues = 2;
    EXPECT_FALSE(Load(loaded, record.Bytes()));
    EXPECT_EQ(loaded[45], 1999);
    EXPECT_FALSE(Held(loaded, 48));
    EXPECT_FALSE(Held(loaded, 50));
}

}  // namespace
