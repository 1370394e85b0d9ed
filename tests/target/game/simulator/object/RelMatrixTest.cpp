// The relationship store: arrays growing and shrinking by key, first-use key
// order, copying into a store that keeps its own keys, refused negative
// indices and sizes, and its save record in both layouts with bad counts.
#include "target/game/simulator/object/RelMatrixImpl.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Lets a unique_ptr own a store, which is made and freed through the class's static functions and
// not with new and delete. The helpers below list a store's keys and values and turn it into bytes
// and back, so that the tests can compare whole contents and exact streams.
struct Destroy {
    void operator()(RelMatrix* m) const { RelMatrix::DestroyInstance(m); }
};
using Store = std::unique_ptr<RelMatrix, Destroy>;

Store Make()
{
    Store m(RelMatrix::CreateInstance());
    EXPECT_NE(m, nullptr);
    return m;
}

// A missing key and a key with an empty array both give an empty vector; Keys tells the two apart.
std::vector<int32_t> Values(const RelMatrix& m, int32_t key)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < m.GetArraySize(key); ++i) v.push_back(m.GetValue(key, i));
    return v;
}

std::vector<int32_t> Keys(const RelMatrix& m)
{
    std::vector<int32_t> k;
    for (int32_t i = 0; i < m.CountKeys(); ++i) k.push_back(m.GetNthKey(i));
    return k;
}

using Words = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

// The stream's 32-bit words are little-endian.
Bytes Stream(const Words& words)
{
    // Each word takes four bytes, and a negative one keeps its bit pattern: -1 becomes FF FF FF
    // FF.
    Bytes bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) StoreLE32(bytes.data() + 4 * i, uint32_t(words[i]));
    return bytes;
}

Bytes Saved(RelMatrix& m, int32_t version)
{
    // The first pass only counts. The buffer then has exactly the length of the record, which
    // matters because callers compare it byte for byte.
    ReconBuffer counter;
    m.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    m.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// Whether the stream stayed sound, and how far it read.
std::pair<bool, int32_t> Load(RelMatrix& m, Bytes bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    m.DoStream(&reader, version);
    // The position lets a caller check that the whole record was used and nothing after it was
    // expected.
    return {!reader.Failed(), reader.GetPosition()};
}

TEST(RelMatrix, ANewStoreHasNoKeysAndReadsZero)
{
    Store m = Make();
    EXPECT_TRUE(m->Init());
    EXPECT_EQ(m->CountKeys(), 0);
    EXPECT_EQ(m->GetArraySize(7), 0);
    EXPECT_EQ(m->GetNthKey(0), 0);
    EXPECT_EQ(m->GetValue(7, 0), 0);
    RelMatrix::DestroyInstance(nullptr);
}

TEST(RelMatrix, ArraysGrowToTheIndexSetAndResizeFromTheEnd)
{
    Store m = Make();
    // Index 3 on a new key makes four entries, the first three filled with 0.
    m->SetValue(7, 3, 50);
    EXPECT_EQ(Values(*m, 7), (std::vector<int32_t>{0, 0, 0, 50}));
    m->SetValue(7, 1, -9);
    EXPECT_EQ(Values(*m, 7), (std::vector<int32_t>{0, -9, 0, 50})) << "a smaller index does not cut";
    m->SetArraySize(7, 2);
    EXPECT_EQ(Values(*m, 7), (std::vector<int32_t>{0, -9}));
    m->SetArraySize(7, 5);
    EXPECT_EQ(Values(*m, 7), (std::vector<int32_t>{0, -9, 0, 0, 0})) << "values past the cut come back as 0";
    m->SetArraySize(4, 0);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{7, 4})) << "a size of 0 still makes the key";
    m->Clear();
    EXPECT_EQ(m->CountKeys(), 0);
    EXPECT_EQ(m->GetArraySize(7), 0);
}

TEST(RelMatrix, KeysKeepFirstUseOrderThroughRemoval)
{
    Store m = Make();
    for (const int32_t key : {5, 2, 9}) m->SetValue(key, 0, key * 10);
    // Using key 5 again lengthens its array but must not move the key to the end of the order.
    m->SetValue(5, 2, 1);
    EXPECT_EQ(m->GetNthKey(1), 2);
    m->RemoveArray(5);
    // The later keys move up by one: position 1 held key 2 before the removal and holds 9 after
    // it.
    EXPECT_EQ(m->GetNthKey(1), 9);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{2, 9}));
    m->RemoveArray(5);
    EXPECT_EQ(m->CountKeys(), 2) << "removing a missing key does nothing";
    EXPECT_EQ(m->GetValue(9, 0), 90);
    EXPECT_EQ(m->GetNthKey(-1), 0);
    EXPECT_EQ(m->GetNthKey(2), 0);
}

TEST(RelMatrix, OutOfRangeReadsGiveZeroAndBadWritesChangeNothing)
{
    Store m = Make();
    m->SetValue(3, 1, 77);
    struct Read {
        int32_t key, index;
    };
    // Key 3 has two values, so index 2 is the first one past the end. The others are a negative
    // index, a key never used and the largest index there is.
    for (const Read r : {Read{3, 2}, Read{3, -1}, Read{4, 0}, Read{3, INT32_MAX}})
        EXPECT_EQ(m->GetValue(r.key, r.index), 0) << r.key << ", " << r.index;

    m->SetValue(3, -1, 5);
    // Key 8 is new, so the index has to be refused before the key is made; otherwise an empty
    // array would stay behind.
    m->SetValue(8, -1, 5);
    // An array reaching this index would need INT32_MAX + 1 entries, a size that no longer fits in
    // an int32_t.
    m->SetValue(8, INT32_MAX, 5);
    m->SetArraySize(3, -2);
    m->SetArraySize(9, -2);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{3}));
    EXPECT_EQ(Values(*m, 3), (std::vector<int32_t>{0, 77}));
}

TEST(RelMatrix, CopyToAddsKeysAndSizesWithoutClearing)
{
    Store from = Make();
    from->SetValue(7, 1, 40);
    from->SetValue(2, 0, -3);
    Store to = Make();
    to->SetValue(3, 0, 11);
    // Five entries here against two in the source, so the copy has to shorten the array as well as
    // overwrite it.
    to->SetValue(7, 4, 99);
    from->CopyTo(*to);
    // Keys the target already has keep their places, and only the new key 2 goes to the end.
    EXPECT_EQ(Keys(*to), (std::vector<int32_t>{3, 7, 2}));
    EXPECT_EQ(Values(*to, 3), (std::vector<int32_t>{11}));
    EXPECT_EQ(Values(*to, 7), (std::vector<int32_t>{0, 40})) << "the copied size wins";
    EXPECT_EQ(Values(*to, 2), (std::vector<int32_t>{-3}));
    EXPECT_EQ(Keys(*from), (std::vector<int32_t>{7, 2}));
}

TEST(RelMatrix, SavesAMarkerAndAPointerVector)
{
    Store m = Make();
    m->SetValue(7, 1, 50);
    m->SetArraySize(-4, 0);
    // After the marker -1 comes the number of slots, 2. Each used slot is a 1, its key, its size
    // and its values: 7 with 0 and 50, then -4 with size 0. Version 83 has a 0 after the marker,
    // and version 0 leaves out the keys 7 and -4.
    EXPECT_EQ(Saved(*m, 130), Stream(Words{-1, 2, 1, 7, 2, 0, 50, 1, -4, 0}));
    EXPECT_EQ(Saved(*m, 83), Stream(Words{-1, 0, 2, 1, 7, 2, 0, 50, 1, -4, 0})) << "older saves carry a spare word";
    EXPECT_EQ(Saved(*m, 78), Stream(Words{-1, 2, 1, 7, 2, 0, 50, 1, -4, 0})) << "but not those before it";
    EXPECT_EQ(Saved(*m, 0), Stream(Words{-1, 2, 1, 2, 0, 50, 1, 0})) << "and the first saves had no keys";
    Store empty = Make();
    EXPECT_EQ(Saved(*empty, 130), Stream(Words{-1, 0}));
}

TEST(RelMatrix, ReadingBackEndsWithExactlyTheStoredArrays)
{
    Store m = Make();
    m->SetValue(5, 2, -1);
    m->SetValue(2, 0, 8);
    m->SetValue(9, 4, 123456);
    // The list holds versions with and without the spare word and stops at 1, because a version 0
    // record has no keys to compare.
    for (const int32_t version : {130, 84, 83, 79, 78, 1}) {
        Store back = Make();
        // Key 2 starts with ten entries where the record has one, and 11 to 13 are not in the
        // record, so leftovers of either kind would show.
        back->SetValue(2, 9, 1);
        back->SetValue(11, 0, 1);
        back->SetValue(12, 0, 1);
        back->SetValue(13, 0, 1);
        const Bytes words = Saved(*m, version);
        const auto [sound, read] = Load(*back, words, version);
        EXPECT_TRUE(sound) << version;
        EXPECT_EQ(read, int32_t(words.size())) << version;
        EXPECT_EQ(Keys(*back), (std::vector<int32_t>{5, 2, 9})) << version;
        for (const int32_t key : {5, 2, 9}) EXPECT_EQ(Values(*back, key), Values(*m, key)) << version;
        EXPECT_EQ(Saved(*back, version), words) << version;
    }
}

TEST(RelMatrix, ACountInsteadOfTheMarkerReadsTheOldLayout)
{
    // The first word is a count of 2 and not -1, which selects the old layout. Its arrays follow
    // without slot words: key 6 with the one value 30, then key 4 with -5 and 7.
    const Words withKeys{2, 6, 1, 30, 4, 2, -5, 7};
    Store m = Make();
    m->SetValue(1, 0, 1);
    EXPECT_TRUE(Load(*m, Stream(withKeys), 1).first);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{6, 4}));
    EXPECT_EQ(Values(*m, 6), (std::vector<int32_t>{30}));
    EXPECT_EQ(Values(*m, 4), (std::vector<int32_t>{-5, 7}));

    // Before version 1 an array is only its values.
    const Words noKeys{2, 1, 30, 2, -5, 7};
    Store old = Make();
    const auto [sound, read] = Load(*old, Stream(noKeys), 0);
    EXPECT_TRUE(sound);
    EXPECT_EQ(read, int32_t(noKeys.size() * 4));
    // The record names no keys, so the test asks only that the two arrays end up under two
    // different ones.
    EXPECT_EQ(old->CountKeys(), 2);
}

TEST(RelMatrix, AnEmptySlotOfTheStoredVectorLeavesNoHole)
{
    Store m = Make();
    m->SetValue(1, 0, 10);
    m->SetValue(2, 0, 20);
    // The three slots are key 4 with the value 40, a lone 0 for an empty slot, and key 6 with no
    // values.
    EXPECT_TRUE(Load(*m, Stream({-1, 3, 1, 4, 1, 40, 0, 1, 6, 0}), 130).first);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{4, 6}));
    // Adding and removing after the load shows that the key order still works where the empty slot
    // was skipped.
    m->SetValue(8, 0, 1);
    m->RemoveArray(6);
    EXPECT_EQ(Keys(*m), (std::vector<int32_t>{4, 8}));
}

TEST(RelMatrix, CountsNoStreamHoldsFailIt)
{
    // The large counts would also slip past a size worked out in 32 bits: 1 << 30 words are 2^32
    // bytes, which wraps to 0, and 1 << 29 words are 2^31 bytes, one more than INT32_MAX. The last
    // case says a second array follows and ends before its key.
    const struct {
        const char* what;
        Words words;
        int32_t version;
    } cases[] = {
        {"old layout, more arrays than bytes", {1000000, 1, 1, 5}, 1},
        {"pointer vector, negative count", {-1, -5, 1, 1, 0}, 130},
        {"pointer vector, more arrays than bytes", {-1, 1 << 30, 1, 1, 0}, 130},
        {"an array with more values than bytes", {-1, 1, 1, 3, 1 << 29, 8}, 130},
        {"an array with a negative count", {-1, 1, 1, 3, -2, 8}, 130},
        {"cut short", {-1, 2, 1, 3, 1, 8, 1}, 130},
    };
    for (const auto& c : cases) {
        Store m = Make();
        m->SetValue(9, 0, 1);
        EXPECT_FALSE(Load(*m, Stream(c.words), c.version).first) << c.what;
        // What a failed load leaves behind is not fixed, only bounded, so that a bad count cannot
        // have made a huge store.
        EXPECT_LE(m->CountKeys(), 2) << c.what;
        for (int32_t i = 0; i < m->CountKeys(); ++i)
            EXPECT_LE(m->GetArraySize(m->GetNthKey(i)), 8) << c.what;
    }
}

}  // namespace
