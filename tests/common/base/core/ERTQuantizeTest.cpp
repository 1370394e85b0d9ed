// The octree quantizers: node budgets, the palette of an image that needs no
// reduction (post-order of the tree), reduction to the asked size, pruning of
// a full tree, the YUV clamp, nearest-entry searches (linear and by the
// tree) and the colour cache.
#include "common/base/core/ERTQuantize.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;
using Rgba = std::array<uint8_t, 4>;

// Deletes through the interface pointer, which C++ allows for a derived object only when
// IRTQuantize has a virtual destructor.
struct QuantizerDeleter {
    void operator()(IRTQuantize* q) const { delete q; }
};

// Keeps the concrete type in the pointer, so tests can reach members of Q such as GetNodeCount
// without a cast.
template <class Q>
std::unique_ptr<Q, QuantizerDeleter> MakeQuantizer()
{
    return std::unique_ptr<Q, QuantizerDeleter>(new Q());
}

Rgb EntryOf(const ERTQuantize& q, int32_t index)
{
    Rgb out{};
    q.GetPaletteEntry(index, out.data());
    return out;
}

// Each channel of 0..steps-1 spread over 0..255: steps^3 distinct colours.
std::vector<Rgb> Grid(int steps)
{
    // steps must be at least 2, because steps - 1 is the divisor. Grid(4) gives the channel values
    // 0, 85, 170 and 255; red varies slowest.
    std::vector<Rgb> colours;
    for (int r = 0; r < steps; ++r) {
        for (int g = 0; g < steps; ++g) {
            for (int b = 0; b < steps; ++b) {
                colours.push_back(
                    {uint8_t(r * 255 / (steps - 1)), uint8_t(g * 255 / (steps - 1)), uint8_t(b * 255 / (steps - 1))});
            }
        }
    }
    return colours;
}

TEST(ERTQuantizeTest, NodeBudgetsKeepTheirDivisorsAndRefuseTreesTooSmallToPrune)
{
    // The budget is the memory divided by the node size, less one: 31744 / 56 = 566, giving 565.
    // The RGBA tree divides by 72, so 72 * 101 gives 100. A million nodes' worth is cut to what a
    // 16-bit index can address.
    EXPECT_EQ(ERTQuantize::NodeBudgetFor(31744), 565u);
    EXPECT_EQ(ERTQuantize4D::NodeBudgetFor(72 * 101), 100u);
    EXPECT_EQ(ERTQuantize::NodeBudgetFor(56u * 1000000u), 65535u) << "node indices are 16-bit";

    // Both arguments are needed: at least 12 nodes, and at least one colour. The first two rows
    // sit on either side of the node limit.
    const struct {
        uint32_t memory;
        uint32_t maxColors;
        bool ok;
    } cases[] = {
        {56 * 12, 8, false},  // 11 nodes
        {56 * 13, 8, true},   // 12 nodes
        {31744, 0, false},    // no colour to reduce to
        {0, 8, false},
    };
    for (const auto& c : cases) {
        auto q = MakeQuantizer<ERTQuantize>();
        EXPECT_EQ(q->Init(c.maxColors, c.memory, nullptr, nullptr, false), c.ok) << c.memory << " " << c.maxColors;
    }
    auto q = MakeQuantizer<ERTQuantize>();
    // Asking for 300 colours is accepted but cut to 256, while the node budget depends on the
    // memory alone.
    ASSERT_TRUE(q->Init(300, 31744, nullptr, nullptr, false));
    EXPECT_EQ(q->GetMaxNodes(), 565u);
    EXPECT_EQ(q->GetFullPaletteSize(), 256u);
    EXPECT_EQ(q->GetNodeCount(), 1u) << "the root";
    EXPECT_EQ(q->GetDepth(), 10u);
}

TEST(ERTQuantizeTest, FewColoursGiveOneEntryPerLeafInPostOrder)
{
    // Every colour takes child 0 at level 1; at level 2 the bits are R, G, B
    // above 128, so black (0) comes before red (1), green (2) and blue (4).
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, false));
    // Added in the reverse of the expected order, so the palette order can come only from walking
    // the tree. Repeating a colour three times must not shift its entry, since the mean stays the
    // same.
    const Rgb added[] = {{0, 0, 200}, {0, 200, 0}, {200, 0, 0}, {0, 0, 0}};
    for (const Rgb& c : added) {
        for (int i = 0; i < 3; ++i) q->AddPixel(c.data());
    }
    q->Compute();
    ASSERT_EQ(q->GetPaletteSize(), 4u);
    const Rgb expected[] = {{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(EntryOf(*q, i), expected[i]) << i;
    EXPECT_EQ(EntryOf(*q, 4), (Rgb{0, 0, 0})) << "beyond the palette";
    EXPECT_EQ(EntryOf(*q, -1), (Rgb{0, 0, 0}));
}

TEST(ERTQuantizeTest, ManyColoursReduceToTheAskedSizeAndMapInsideIt)
{
    // 729 distinct colours are more than the 565 nodes of this budget, so the tree has to merge
    // while pixels are still being added, before Compute reduces it to the palette size.
    const std::vector<Rgb> colours = Grid(9);  // 729 colours
    const struct {
        uint32_t asked;
        uint32_t limit;
    } cases[] = {{16, 16}, {64, 64}, {300, 256}};
    for (const auto& c : cases) {
        auto q = MakeQuantizer<ERTQuantize>();
        ASSERT_TRUE(q->Init(c.asked, 31744, nullptr, nullptr, false));
        for (const Rgb& colour : colours) q->AddPixel(colour.data());
        q->Compute();
        EXPECT_GT(q->GetPaletteSize(), 1u) << c.asked;
        // The asked size is an upper bound, not a promise: merging may remove several colours at
        // once. The row asking for 300 is held to 256.
        EXPECT_LE(q->GetPaletteSize(), c.limit) << c.asked;
        for (const Rgb& colour : colours) {
            // Colours whose own leaf was merged away must still map to an entry that exists.
            const int32_t index = q->GetClosestColor(colour.data());
            ASSERT_GE(index, 0);
            ASSERT_LT(uint32_t(index), q->GetPaletteSize()) << c.asked;
        }
    }
}

TEST(ERTQuantizeTest, AFullTreeMergesItsDeepestLevelAndStaysWithinItsBudget)
{
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 56 * 41, nullptr, nullptr, false));  // 40 nodes
    for (const Rgb& colour : Grid(6)) {
        q->AddPixel(colour.data());
        // Checked after each pixel because the merging happens during AddPixel: 216 colours go
        // into a budget of 40 nodes, and the count must stay strictly below it for the next pixel
        // to fit.
        ASSERT_LT(q->GetNodeCount(), q->GetMaxNodes());
    }
    q->Compute();
    // The depth starts at 10 after Init, so a smaller value shows that at least one whole level
    // was merged.
    EXPECT_LT(q->GetDepth(), 10u);
    EXPECT_GT(q->GetPaletteSize(), 0u);
    EXPECT_LE(q->GetPaletteSize(), 30u);
}

TEST(ERTQuantizeTest, SmallPalettesAnswerTheExactNearestEntryTiesToTheLowerIndex)
{
    // Black and (20, 0, 0) part at level 5 (centre 16): black is entry 0.
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, false));
    const Rgb black{0, 0, 0};
    const Rgb red20{20, 0, 0};
    q->AddPixel(red20.data());
    q->AddPixel(black.data());
    q->Compute();
    // Fixes which index belongs to which colour, as the table below relies on it; red was added
    // first but comes second.
    ASSERT_EQ(EntryOf(*q, 0), black);
    ASSERT_EQ(EntryOf(*q, 1), red20);
    // Pixel 10 is 10 away from both entries, so the lower index wins. Pixel 11 is 9 from red and
    // 11 from black, so it must answer 1, although it lies on black's side of the centre at 16; a
    // plain descent of the tree would get it wrong.
    const struct {
        Rgb pixel;
        int32_t index;
    } cases[] = {{{10, 0, 0}, 0}, {{11, 0, 0}, 1}, {{9, 0, 0}, 0}, {{200, 0, 0}, 1}};
    for (const auto& c : cases) EXPECT_EQ(q->GetClosestColor(c.pixel.data()), c.index) << int(c.pixel[0]);
}

TEST(ERTQuantizeTest, LargePalettesSearchTheTreeAndFindEachColoursOwnEntry)
{
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, false));
    const std::vector<Rgb> colours = Grid(4);  // 64 colours, well apart
    for (const Rgb& c : colours) q->AddPixel(c.data());
    q->Compute();
    ASSERT_EQ(q->GetPaletteSize(), 64u);
    for (const Rgb& c : colours) EXPECT_EQ(EntryOf(*q, q->GetClosestColor(c.data())), c);
    // The 64 colours are all different, so none can be answered from the cache and each costs one
    // search.
    EXPECT_EQ(q->GetSearchCount(), 64u);
}

TEST(ERTQuantizeTest, APixelAskedTwiceIsAnsweredTheSecondTimeFromTheCache)
{
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, false));
    const Rgb a{10, 20, 30};
    // Red is one lower and green two higher; with red as the lowest byte of the key that is 2 *
    // 256 - 1 = 511.
    const Rgb b{9, 22, 30};  // key + 511: the same cache slot
    q->AddPixel(a.data());
    q->AddPixel(b.data());
    q->Compute();
    const int32_t first = q->GetClosestColor(a.data());
    EXPECT_EQ(q->GetClosestColor(a.data()), first);
    EXPECT_EQ(q->GetSearchCount(), 1u);
    q->GetClosestColor(b.data());
    q->GetClosestColor(a.data());
    // The searches are a, then b, which pushes a out of the slot, then a again. The repeated a in
    // between added none.
    EXPECT_EQ(q->GetSearchCount(), 3u) << "a slot holds one key at a time";
}

TEST(ERTQuantizeTest, CyanInYuvIsClampedToVZeroBeforeClassification)
{
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, true));
    // Cyan's V is (-0.515 * 255 - 0.1 * 255 + 127.5) / 3, about -9.8, so the clamp must change the
    // colour.
    const Rgb cyan{0, 255, 255};
    q->AddPixel(cyan.data());
    q->Compute();
    ASSERT_EQ(q->GetPaletteSize(), 1u);
    const Rgb e = EntryOf(*q, 0);
    EXPECT_NE(e, cyan);
    // The entry's V, recomputed from its bytes, is the clamped 0 (within the
    // truncation to bytes), not cyan's -29.3 / 3.
    const double v = (0.615 * e[0] - 0.515 * e[1] - 0.1 * e[2] + 127.5) / 3;
    // One byte step in all three channels moves V by at most (0.615 + 0.515 + 0.1) / 3 = 0.41, so
    // the tolerance covers truncation and still rejects -9.8.
    EXPECT_NEAR(v, 0.0, 1.0);
    // A colour inside the range comes back as itself.
    ASSERT_TRUE(q->Init(256, 31744, nullptr, nullptr, true));
    // Its V is about 38.7, well above zero, so the clamp leaves it alone and only rounding of one
    // step per channel remains.
    const Rgb grey{100, 120, 110};
    q->AddPixel(grey.data());
    q->Compute();
    const Rgb g = EntryOf(*q, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[k], grey[k], 1) << k;
}

TEST(ERTQuantizeTest, TheRgbaTreeKeepsAlphaApartAndWritesItBack)
{
    auto q = MakeQuantizer<ERTQuantize4D>();
    ASSERT_TRUE(q->Init(255, 64 * 512, nullptr, nullptr, false));
    // The two colours differ in alpha alone, so a tree that ignored alpha would merge them into
    // one entry. The uneven counts, five to one, must not let the common colour absorb the rare
    // one.
    const Rgba opaque{40, 80, 120, 255};
    const Rgba clear{40, 80, 120, 0};
    for (int i = 0; i < 5; ++i) q->AddPixel(opaque.data());
    q->AddPixel(clear.data());
    q->Compute();
    ASSERT_EQ(q->GetPaletteSize(), 2u);
    Rgba e0{};
    Rgba e1{};
    // Looks the entries up by colour, so the test does not depend on which of the two comes first
    // in the palette.
    q->GetPaletteEntry(q->GetClosestColor(clear.data()), e0.data());
    q->GetPaletteEntry(q->GetClosestColor(opaque.data()), e1.data());
    EXPECT_EQ(e0, clear);
    EXPECT_EQ(e1, opaque);
    // Starts as ones, so the zeros expected below must have been written by GetPaletteEntry.
    Rgba beyond{1, 1, 1, 1};
    q->GetPaletteEntry(2, beyond.data());
    EXPECT_EQ(beyond, (Rgba{0, 0, 0, 0}));
}

TEST(ERTQuantizeTest, InitAgainStartsAnEmptyTreeThroughTheCallersAllocator)
{
    // Static, because a lambda with captures does not convert to a plain function pointer, and the
    // callbacks need these three.
    static int allocs = 0;
    static int frees = 0;
    static std::vector<uint8_t> arena;
    arena.assign(56 * 600, 0);
    const IRTQuantize::AllocFn alloc = [](uint32_t bytes) -> void* {
        ++allocs;
        // Hands out the same memory for each request, which works only because one tree is alive
        // at a time. Requests above 33600 bytes are refused.
        return bytes <= arena.size() ? arena.data() : nullptr;
    };
    const IRTQuantize::FreeFn free = [](void*) { ++frees; };
    auto q = MakeQuantizer<ERTQuantize>();
    ASSERT_TRUE(q->Init(256, 31744, alloc, free, false));
    const Rgb c{1, 2, 3};
    q->AddPixel(c.data());
    // The second Init returns the first block and asks for a new one, hence two allocations and
    // one free. The pixel added before it must leave no trace in the palette.
    ASSERT_TRUE(q->Init(256, 31744, alloc, free, false));
    q->Compute();
    EXPECT_EQ(q->GetPaletteSize(), 0u) << "the cache was emptied too";
    EXPECT_EQ(allocs, 2);
    EXPECT_EQ(frees, 1);
    EXPECT_FALSE(q->Init(256, 56 * 2000, alloc, free, false)) << "the allocator refused";
    // The previous block is given back even though this Init fails.
    EXPECT_EQ(frees, 2);
}

}  // namespace
