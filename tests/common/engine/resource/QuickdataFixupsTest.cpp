/*
 * Checks the word lists that name the slots of an image by their offsets. Hand-written lists are
 * decoded into offsets and checked against an image size, while random slot sets go through the
 * encoder and back. Slots joins the steps: it writes the words big-endian, runs the decoder and
 * expands each reported group into single offsets.
 */
#include "common/engine/resource/QuickdataFixups.h"

#include "common/base/core/ByteStream.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Words(const std::vector<uint32_t>& words)
{
    EByteWriter w;
    for (uint32_t word : words) w.PutBE32(word);
    return w.Take();
}

// The slots the list names, in list order, or nothing when it is cut short.
std::vector<uint32_t> Slots(const std::vector<uint32_t>& words, bool* pComplete = nullptr)
{
    const std::vector<uint8_t> bytes = Words(words);
    std::vector<uint32_t> slots;
    const bool complete = DecodeFixupWords(bytes.data(), uint32_t(words.size()), [&](uint32_t first, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) slots.push_back(first + 4 * i);
    });
    if (pComplete) *pComplete = complete;
    return slots;
}

TEST(QuickdataFixups, EachWordKindNamesItsSlots)
{
    // The low two bits choose the kind: 0, 2 and 3 stand for one, two or three slots at the offset
    // left when those bits are cleared. A 1 starts a run: the word shifted right by 2 is its count
    // and the next word its offset. So 0xD, binary 1101, is a run of 3.
    const struct {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<uint32_t> slots;
    } cases[] = {
        {"one slot", {0x100}, {0x100}},
        {"offset 0", {0}, {0}},
        {"two slots", {0x102}, {0x100, 0x104}},
        {"three slots", {0x103}, {0x100, 0x104, 0x108}},
        {"a run of three", {0xD, 0x200}, {0x200, 0x204, 0x208}},
        {"an empty run", {0x1, 0x300}, {}},
        {"a run at an unaligned offset", {0x9, 0x302}, {0x302, 0x306}},
        {"kinds in a row", {0x10, 0x5, 0x40, 0x22}, {0x10, 0x40, 0x20, 0x24}},
    };
    for (const auto& c : cases) {
        bool complete = false;
        EXPECT_EQ(Slots(c.words, &complete), c.slots) << c.what;
        EXPECT_TRUE(complete) << c.what;
    }
}

TEST(QuickdataFixups, ARunWordWithoutItsOffsetEndsTheListUnfinished)
{
    // Starts as true so that the false must come from the decoder. The slot read before the cut
    // has been delivered by then.
    bool complete = true;
    EXPECT_EQ(Slots({0x100, 0xD}, &complete), std::vector<uint32_t>{0x100});
    EXPECT_FALSE(complete);
    const std::vector<uint8_t> bytes = Words({0x100, 0xD});
    EXPECT_EQ(CheckFixupWords(bytes.data(), 2, 0x1000), EFixupCheck::RunWithoutOffset);
}

TEST(QuickdataFixups, EverySlotMustLieInsideItsImage)
{
    // A slot covers 4 bytes, so 0x1C fits an image of 0x20 bytes but not one of 0x1F. The end must
    // not wrap: 0xFFFFFFFD is a run of 0x3FFFFFFF slots, and from 0x10 its end would be 0xC in 32
    // bits, seemingly well inside 0x1000.
    const struct {
        const char* what;
        std::vector<uint32_t> words;
        uint32_t imageSize;
        EFixupCheck expected;
    } cases[] = {
        {"last word of the image", {0x1C}, 0x20, EFixupCheck::Ok},
        {"straddles the end", {0x1C}, 0x1F, EFixupCheck::SlotOutsideImage},
        {"at the end", {0x20}, 0x20, EFixupCheck::SlotOutsideImage},
        {"the third of three past the end", {0x13}, 0x18, EFixupCheck::SlotOutsideImage},
        {"a run past the end", {0x11, 0x10}, 0x1C, EFixupCheck::SlotOutsideImage},
        {"a run whose size wraps 32 bits", {0xFFFFFFFD, 0x10}, 0x1000, EFixupCheck::SlotOutsideImage},
        {"an offset near 2^32", {0x5, 0xFFFFFFFE}, 0x1000, EFixupCheck::SlotOutsideImage},
        {"an empty run anywhere", {0x1, 0xFFFFFFF0}, 0x10, EFixupCheck::Ok},
        {"an empty list", {}, 0, EFixupCheck::Ok},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Words(c.words);
        EXPECT_EQ(CheckFixupWords(bytes.data(), uint32_t(c.words.size()), c.imageSize), c.expected) << c.what;
    }
}

// What the builder encodes, the reader decodes: the same slots, whatever mix
// of runs and single slots a random set makes.
TEST(QuickdataFixups, TheBuildersWordsDecodeToTheSlotsItListed)
{
    const uint32_t seed = 20240611;
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint32_t> slots;
        uint32_t at = random() % 8;
        const int n = int(random() % 40);
        for (int i = 0; i < n; ++i) {
            slots.push_back(at);
            // Two steps in three are exactly 4 and make runs; the others go 4 to 27 bytes on and
            // may lose alignment. No step is shorter than a slot, so the set is ascending without
            // overlaps.
            at += random() % 3 == 0 ? 4 * (1 + random() % 6) + random() % 4 : 4;
        }
        // The words may name the slots in another order, so both sides are compared sorted.
        std::vector<uint32_t> decoded = Slots(EncodeFixupWords(slots));
        std::sort(decoded.begin(), decoded.end());
        EXPECT_EQ(decoded, slots) << "seed " << seed << ", round " << round;
    }
}

}  // namespace
