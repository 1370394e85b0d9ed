/*
 * Builds quickdata entries, damages chosen fields and checks both what PlanQuickdataEntry reports
 * and what ERQuickdataImage::Load does with the same bytes. An entry starts with a row of
 * directories, the main one first and then one for each language, which give the offsets and sizes
 * of the images and their fix-up lists. The plan judges directories and fix-ups and works out the
 * block to allocate; the tables inside the image are judged only by the load. The tests therefore
 * fall into two groups: entries that the plan refuses, and entries that pass the plan but fail to
 * load.
 */
#include "common/engine/resource/QuickdataEntry.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/QuickdataImage.h"
#include "tests/common/engine/resource/QuickdataTestRows.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The address the images are built for. Pointers stored in an image count from it, so a stored
// value below it, or far above it, lies outside the block.
constexpr uint32_t kLoadAddr = 0x80400000;
using Dir = EXPORT_DIRECTORY;

// Two tables of named 4-byte rows and two language images; nothing after
// the last row name in the main image.
std::vector<uint8_t> BuildEntry(uint32_t nLanguages = 2)
{
    // Language 0 gets the short text and later ones the longer, so with two languages image 1 is
    // the largest. With none, the block holds the main image and nothing after it.
    QuickdataImageBuilder b(kLoadAddr);
    b.SetLanguageCount(nLanguages);
    for (const char* name : {"alpha", "beta"}) {
        const uint32_t table = b.AddTable<WordRowLayout>(name);
        for (const char* row : {"one", "two"}) b.AddRow(table, row, TStoredRecord<WordRowLayout>());
    }
    const uint32_t key = b.AddLocText();
    for (uint32_t k = 0; k < nLanguages; ++k) b.SetLocText(k, key, k == 0 ? u"short" : u"somewhat longer");
    std::vector<uint8_t> entry;
    EXPECT_TRUE(b.Build(entry).Ok());
    return entry;
}

// A null plan is allowed when only the verdict is wanted.
EQuickdataEntryCheck PlanEntry(const std::vector<uint8_t>& entry, int32_t language, EQuickdataEntryPlan* plan)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return PlanQuickdataEntry(file, uint32_t(entry.size()), language, plan);
}

// The file ends with this call, so the image has to keep its own copy of what it needs.
bool LoadEntryImage(ERQuickdataImage& image, const std::vector<uint8_t>& entry, int32_t language)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return image.Load(file, uint32_t(entry.size()), language);
}

// Directories lie one after another from byte 0, with -1 for the main one. Adding 1 turns that
// into record 0, and language 1 into record 2.
uint8_t* DirectoryOf(std::vector<uint8_t>& entry, int32_t k)
{
    return entry.data() + Dir::kStoredSize * size_t(k + 1);
}
// The field is a template argument, so its offset and width are fixed when the test is compiled.
template <Dir::Field F>
void SetDirectory(std::vector<uint8_t>& entry, int32_t k, uint32_t value)
{
    StoredSet<Dir, F>(DirectoryOf(entry, k), value);
}
template <Dir::Field F>
uint32_t GetDirectory(std::vector<uint8_t>& entry, int32_t k)
{
    return StoredGet<Dir, F>(DirectoryOf(entry, k));
}
// The main image's bytes inside the entry.
uint8_t* MainImage(std::vector<uint8_t>& entry)
{
    // The offset is read from the entry at each call, so a mutation that changes the main
    // uOffsImage also moves what this returns.
    return entry.data() + GetDirectory<Dir::uOffsImage>(entry, -1);
}

TEST(QuickdataEntry, PlansTheBlockForEveryLanguage)
{
    std::vector<uint8_t> entry = BuildEntry();
    const uint32_t mainSize = GetDirectory<Dir::uImageSize>(entry, -1);
    // The assertion below makes sure that language 1 really is the larger one; otherwise the block
    // size check could not tell the largest image from the chosen one.
    const uint32_t largest = GetDirectory<Dir::uImageSize>(entry, 1);
    ASSERT_GT(largest, GetDirectory<Dir::uImageSize>(entry, 0));
    for (int32_t language : {0, 1, 2, 99}) {
        EQuickdataEntryPlan plan;
        ASSERT_EQ(PlanEntry(entry, language, &plan), EQuickdataEntryCheck::Ok);
        EXPECT_EQ(plan.nLanguages, 2u);
        // With two languages, 2 and 99 are out of range and fall back to language 0 without an
        // error.
        EXPECT_EQ(plan.language, language == 1 ? 1 : 0);
        // The language image starts at the next multiple of 4 after the main image: a main size of
        // 101 would put it at 104.
        EXPECT_EQ(plan.languageAt, (mainSize + 3) & ~3u);
        // Room is kept for the largest language whichever one is chosen, so the block has the same
        // size for each of the four requests.
        EXPECT_EQ(plan.blockSize, plan.languageAt + largest);
        EXPECT_EQ(plan.uDefLoadAddr, kLoadAddr);
    }
}

using Mutation = std::function<void(std::vector<uint8_t>&)>;

// Entries broken in one way each: the reason the plan gives, and Load fails.
TEST(QuickdataEntry, RefusesEntriesWhoseDirectoriesDoNotHold)
{
    // Offsets and sizes near 2^32 are there because adding them in 32 bits would wrap to a small
    // number and seem to fit. The cases that spoil language 1 are refused although language 0 is
    // asked for, so directories of languages that aren't loaded are checked too.
    const struct {
        const char* what;
        Mutation mutate;
        EQuickdataEntryCheck expected;
    } cases[] = {
        {"shorter than a directory", [](auto& e) { e.resize(20); }, EQuickdataEntryCheck::ShortEntry},
        {"main uDirSize 23", [](auto& e) { SetDirectory<Dir::uDirSize>(e, -1, 23); },
         EQuickdataEntryCheck::BadDirectorySize},
        {"the other language's uDirSize 0", [](auto& e) { SetDirectory<Dir::uDirSize>(e, 1, 0); },
         EQuickdataEntryCheck::BadDirectorySize},
        {"uOffsImage below 24", [](auto& e) { SetDirectory<Dir::uOffsImage>(e, -1, 20); },
         EQuickdataEntryCheck::ImageBelowDirectory},
        {"more directories than the entry holds", [](auto& e) { SetDirectory<Dir::uOffsImage>(e, -1, 0x7FFFFFF8); },
         EQuickdataEntryCheck::ShortEntry},
        {"main image smaller than its header", [](auto& e) { SetDirectory<Dir::uImageSize>(e, -1, 20); },
         EQuickdataEntryCheck::MainImageTooSmall},
        {"main image past the entry", [](auto& e) { SetDirectory<Dir::uImageSize>(e, -1, uint32_t(e.size())); },
         EQuickdataEntryCheck::ImageOutsideEntry},
        {"language image offset near 2^32", [](auto& e) { SetDirectory<Dir::uOffsImage>(e, 1, 0xFFFFFFF0); },
         EQuickdataEntryCheck::ImageOutsideEntry},
        {"fix-ups past the entry", [](auto& e) { SetDirectory<Dir::uFixupSize>(e, -1, 0xFFFFFFFC); },
         EQuickdataEntryCheck::FixupsOutsideEntry},
        {"language fix-ups past the entry", [](auto& e) { SetDirectory<Dir::uOffsFixup>(e, 0, uint32_t(e.size())); },
         EQuickdataEntryCheck::FixupsOutsideEntry},
        {"a main fix-up slot past its image",
         [](auto& e) {
             // The last fix-up word becomes a slot at the image's end.
             const uint32_t last = GetDirectory<Dir::uOffsFixup>(e, -1) + GetDirectory<Dir::uFixupSize>(e, -1) - 4;
             // The slot is the image size rounded up to 4, the first aligned offset that isn't
             // inside the image. A size of 101 would give 104.
             StoreBE32(e.data() + last, (GetDirectory<Dir::uImageSize>(e, -1) + 3) & ~3u);
         },
         EQuickdataEntryCheck::BadFixups},
        {"a language fix-up slot in the main image's range",
         [](auto& e) { StoreBE32(e.data() + GetDirectory<Dir::uOffsFixup>(e, 0), GetDirectory<Dir::uImageSize>(e, -1) & ~3u); },
         EQuickdataEntryCheck::BadFixups},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> entry = BuildEntry();
        c.mutate(entry);
        EQuickdataEntryPlan plan;
        EXPECT_EQ(PlanEntry(entry, 0, &plan), c.expected) << c.what;
        ERQuickdataImage image;
        // Load has to reach the same verdict as the plan and leave the image null with size 0.
        EXPECT_FALSE(LoadEntryImage(image, entry, 0)) << c.what;
        EXPECT_TRUE(image.GetImage().IsNull()) << c.what;
        EXPECT_EQ(image.GetImageSize(), 0u) << c.what;
    }
}

TEST(QuickdataEntry, RefusesFixupListsTheBuilderWasToldToSpoil)
{
    // These lists are damaged while the entry is built, so its directories agree with the longer
    // lists and only the contents of the lists are wrong.
    const struct {
        const char* what;
        int32_t image;
        std::vector<uint32_t> words;
    } cases[] = {
        {"a run word with no offset after it", -1, {0x9}},
        {"a run crossing the main image's end", -1, {0x9, 0xFFFC}},
        {"a pair past a language image", 1, {0x1002}},
    };
    for (const auto& c : cases) {
        QuickdataImageBuilder b(kLoadAddr);
        b.SetLanguageCount(2);
        b.AddTable("t", 4);
        b.AppendFixupWords(c.image, c.words);
        std::vector<uint8_t> entry;
        ASSERT_TRUE(b.Build(entry).Ok());
        // The main image's list is read for whichever language is asked, so 0 will do. A spoiled
        // language list is seen only when that language is the one requested.
        const int32_t spoiled = c.image < 0 ? 0 : c.image;
        EXPECT_EQ(PlanEntry(entry, spoiled, nullptr), EQuickdataEntryCheck::BadFixups) << c.what;
        if (c.image >= 0) {
            // Only the images that load have their lists read.
            EXPECT_EQ(PlanEntry(entry, c.image == 0 ? 1 : 0, nullptr), EQuickdataEntryCheck::Ok) << c.what;
        }
    }
}

// Without a language no record past the main directory is read: records
// the load never looks at do not refuse the entry.
TEST(QuickdataEntry, WithoutALanguageTheLanguageRecordsAreNotRead)
{
    // Both language directories are spoiled, each in a way that refuses the entry when a language
    // is requested, as the last check here confirms.
    std::vector<uint8_t> entry = BuildEntry();
    SetDirectory<Dir::uDirSize>(entry, 1, 0);
    SetDirectory<Dir::uOffsImage>(entry, 0, 0xFFFFFFF0);
    EQuickdataEntryPlan plan;
    ASSERT_EQ(PlanEntry(entry, -1, &plan), EQuickdataEntryCheck::Ok);
    EXPECT_EQ(plan.language, -1);
    // With language -1 the block is the main image alone: no rounding to 4 and no room for a
    // language.
    EXPECT_EQ(plan.blockSize, GetDirectory<Dir::uImageSize>(entry, -1));
    ERQuickdataImage image;
    EXPECT_TRUE(LoadEntryImage(image, entry, -1));
    EXPECT_NE(PlanEntry(entry, 0, nullptr), EQuickdataEntryCheck::Ok) << "with a language they are";
}

// Entries whose directories hold but whose tables do not: Load fails and
// frees its block; the lookups of the empty image find nothing.
TEST(QuickdataEntry, RefusesImagesWhoseTablesLeaveTheBlock)
{
    // The offset of the first table's record within the main image; the mutations below change one
    // field of that record.
    const uint32_t recordAt = QuickdataLayout::TableRecordOffset(0);
    const struct {
        const char* what;
        Mutation mutate;
    } cases[] = {
        {"more tables than the main image holds",
         [](auto& e) { StoredSet<QD_IMAGE, QD_IMAGE::uNumTables>(MainImage(e), 1000); }},
        {"a table name outside the block",
         [recordAt](auto& e) { StoredSet<ERQTableLayout, ERQTableLayout::pName>(MainImage(e) + recordAt, 4); }},
        {"rows running past the block",
         [recordAt](auto& e) { StoredSet<ERQTableLayout, ERQTableLayout::uNumRows>(MainImage(e) + recordAt, 0x10000); }},
        {"rows with no address",
         [recordAt](auto& e) { StoredSet<ERQTableLayout, ERQTableLayout::pData>(MainImage(e) + recordAt, 0); }},
        {"a row-name array past the block",
         [recordAt](auto& e) {
             // A stored pointer is an address and not an offset, so the value is given from
             // kLoadAddr. It lies nearly 64 KB into an image that holds just a few short rows.
             StoredSet<ERQTableLayout, ERQTableLayout::ppRowNames>(MainImage(e) + recordAt, kLoadAddr + 0xFFFF0);
         }},
        {"the last row name unterminated",
         [](auto& e) { MainImage(e)[GetDirectory<Dir::uImageSize>(e, -1) - 1] = 'x'; }},
    };
    // The registry and the heap count are shared by the process, so one is cleared and the other
    // noted before the first load.
    ResetLoadedBlocks();
    const int64_t blocks = ContainerHeapBlocksInUse();
    for (const auto& c : cases) {
        // No languages, so the block ends with the last row name. Overwriting its final byte
        // leaves no zero before the end; a language image after it could have supplied one.
        std::vector<uint8_t> entry = BuildEntry(0);
        c.mutate(entry);
        // The plan passes each of these, since it doesn't look into the tables. That puts the
        // refusal below on the load's own checks.
        EXPECT_EQ(PlanEntry(entry, 0, nullptr), EQuickdataEntryCheck::Ok)
            << c.what;
        ERQuickdataImage image;
        EXPECT_FALSE(LoadEntryImage(image, entry, 0)) << c.what;
        // Checked while the image still exists, so the block must have been freed by the failed
        // Load and not by the destructor.
        EXPECT_EQ(ContainerHeapBlocksInUse(), blocks) << c.what;
        EXPECT_EQ(LoadedBlockCount(), 0u) << c.what;
        ERQTable<WordRow> table;
        EXPECT_FALSE(image.GetTable("alpha", &table)) << c.what;
        uint32_t index = 0;
        // The row points into the entry's bytes, which no loaded image owns. The index starts at
        // 0, so the 0xFFFFFFFF below shows that a failed search writes its own marker.
        EXPECT_FALSE(image.FindRow(WordRow(entry.data() + 100), nullptr, &index)) << c.what;
        EXPECT_EQ(index, 0xFFFFFFFFu);
    }
}

}  // namespace
