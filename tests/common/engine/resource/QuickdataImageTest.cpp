/*
 * Builds quickdata entries in memory, loads them into ERQuickdataImage and checks what the table,
 * row and text views read back. A load places the main image and at most one language image in a
 * single block, and stored pointers are resolved against that block when a view reads them.
 * Lookups by name, index and address are tested along with reloads in place, stray pointers and
 * failing input or memory. The fixture watches the block registry and the container heap around
 * each test, so a test must release what it loads.
 */
#include "common/engine/resource/QuickdataImage.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/QuickdataManager.h"
#include "tests/common/engine/resource/QuickdataTestRows.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using U16 = std::u16string;

// The addresses images are laid out for, not where their blocks lie in memory. Using two of them
// shows that pointers are taken relative to the address the image itself states.
constexpr uint32_t kImageLoadAddr = 0x80400000;
constexpr uint32_t kOtherLoadAddr = 0x9123456C;

// The expected content of one row. It serves both as input to BuildItems and as the reference in
// ExpectItems, so a change here changes both sides.
struct Item {
    const char* name;
    int32_t id;
    const char* label;
    const char* link;  // the row it links to
    std::vector<int16_t> values;
    U16 texts[3];      // one per language
};

// Listed out of name order, so the tests can tell that the built table is sorted. The links form a
// ring in which cherry points to a row added after it. The value lists have one, three and no
// elements, and the third language has the longest texts, which makes its image the largest.
const Item kItems[] = {
    {"cherry", 3, "red", "apple", {7}, {u"Cherry", u"Cerise", u"Kirsche und mehr"}},
    {"apple", 1, "green", "banana", {1, -2, 300}, {u"Apple", u"Pomme", u"Apfel"}},
    {"banana", 2, "yellow", "cherry", {}, {u"Banana", u"Banane", u"Banane, sehr lang"}},
};

// Items (named rows, every pointer field kind), Empty (no rows) and Words
// (three unnamed rows), with nLanguages language images.
std::vector<uint8_t> BuildItems(uint32_t loadAddr, uint32_t nLanguages = 3, const std::string& padding = "")
{
    QuickdataImageBuilder b(loadAddr);
    b.SetImageName("items");
    b.SetLanguageCount(nLanguages);
    const uint32_t items = b.AddTable<ItemRowLayout>("Items");
    b.AddTable<ItemRowLayout>("Empty");
    const uint32_t words = b.AddTable<WordRowLayout>("Words", false);
    // Keeps the reference of each row in kItems order. Links need them, since a row may point to
    // one that is added later, so pointer fields are set in a second pass once all rows exist.
    std::vector<QuickdataRef> rows;
    for (const Item& item : kItems) {
        TStoredRecord<ItemRowLayout> row;
        row.Set<ItemRowLayout::id>(item.id);
        row.Set<ItemRowLayout::weight>(float(item.id) / 2);
        rows.push_back(b.AddRow(items, item.name, row));
    }
    for (size_t i = 0; i < std::size(kItems); ++i) {
        const Item& item = kItems[i];
        // Finds the index of the linked row by name. The search has no end check and relies on
        // each link naming an entry of kItems.
        size_t link = 0;
        while (std::strcmp(kItems[link].name, item.link) != 0) ++link;
        // The element bytes are handed over ready made, high byte first: -2 becomes FF FE and 300
        // becomes 01 2C.
        std::vector<uint8_t> values;
        for (int16_t v : item.values) {
            values.push_back(uint8_t(uint16_t(v) >> 8));
            values.push_back(uint8_t(v));
        }
        // One key stands for the text in all languages, and each language image gets its own text
        // under it. With no language image the loop sets nothing, yet the row's field still refers
        // to the slot of the key.
        const uint32_t key = b.AddLocText();
        for (uint32_t k = 0; k < nLanguages; ++k) b.SetLocText(k, key, item.texts[k]);
        b.SetField<ItemRowLayout, ItemRowLayout::pLabel>(rows[i], b.AddString(item.label));
        b.SetField<ItemRowLayout, ItemRowLayout::pLink>(rows[i], rows[link]);
        b.SetField<ItemRowLayout, ItemRowLayout::values>(rows[i], b.AddVector(uint32_t(item.values.size()), values));
        b.SetField<ItemRowLayout, ItemRowLayout::text>(rows[i], QuickdataImageBuilder::LocSlot(key));
    }
    for (uint32_t v : {10u, 20u, 30u}) {
        TStoredRecord<WordRowLayout> row;
        row.Set<WordRowLayout::value>(v);
        b.AddRow(words, "", row);
    }
    // No row points to this string. It only makes the main image longer, by its characters and a
    // closing NUL.
    if (!padding.empty()) b.AddString(padding);
    std::vector<uint8_t> entry;
    const WriteStatus status = b.Build(entry);
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// The file object ends with the call, and some callers pass a temporary entry as well, so whatever
// a test reads afterwards must come from the image's own block.
bool Load(ERQuickdataImage& image, const std::vector<uint8_t>& entry, int32_t language)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return image.Load(file, uint32_t(entry.size()), language);
}
bool Reload(ERQuickdataImage& image, const std::vector<uint8_t>& entry, int32_t language)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return image.Reload(file, uint32_t(entry.size()), language);
}

// A word of the directory of image k (-1 the main image) of an entry.
uint32_t DirectoryWord(const std::vector<uint8_t>& entry, int32_t k, EXPORT_DIRECTORY::Field field)
{
    // The directories stand at the start of the entry, the main one first, so language k is found
    // k + 1 directories in. The words are big-endian.
    return LoadBE32(entry.data() + QuickdataLayout::kDirectorySize * size_t(k + 1) + 4 * uint32_t(field));
}

// Each test starts with no block entered and ends with every block freed.
class QuickdataImage : public testing::Test {
protected:
    // The heap may already hold blocks that belong to others, so the count is remembered and
    // compared, not expected to be zero. The registry is emptied and can be checked against zero.
    void SetUp() override
    {
        ResetLoadedBlocks();
        m_nBlocks = ContainerHeapBlocksInUse();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave an allocation fault armed, which would
        // then hit the next test. Images are locals of the test body, so they are already
        // destroyed when the counts are compared here.
        ContainerAllocFaultsOff();
        EXPECT_EQ(ContainerHeapBlocksInUse(), m_nBlocks) << "a block was not freed";
        EXPECT_EQ(LoadedBlockCount(), 0u) << "a block is still entered";
    }

private:
    int64_t m_nBlocks = 0;
};

// Checks a loaded image against kItems with the texts of one language. A failed ASSERT leaves only
// this function, and the calling test goes on.
void ExpectItems(const ERQuickdataImage& image, uint32_t language)
{
    ERQTable<ItemRow> items;
    ASSERT_TRUE(image.GetTable("Items", &items));
    EXPECT_STREQ(items.GetName(), "Items");
    ASSERT_EQ(items.GetNumRows(), 3u);
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.name);
        ItemRow row;
        ASSERT_TRUE(ERQuickdataImage::GetRow(items, item.name, &row));
        EXPECT_EQ(row.Id(), item.id);
        EXPECT_EQ(row.Weight(), float(item.id) / 2);
        EXPECT_STREQ(row.Label(), item.label);
        ItemRow linked;
        ASSERT_TRUE(ERQuickdataImage::GetRow(items, item.link, &linked));
        // Row views compare equal when they stand for the same row, so this proves that the stored
        // link leads to the row the name lookup finds.
        EXPECT_EQ(row.Link(), linked);
        const VECTOR<int16_t> values = row.Values();
        EXPECT_EQ(std::vector<int16_t>(values.begin(), values.end()), item.values);
        ASSERT_NE(row.Text().c_str(), nullptr);
        EXPECT_EQ(U16(row.Text().c_str()), item.texts[language]);
    }
    // Rows stand in the order of their names.
    EXPECT_EQ(items.GetRow(0).Id(), 1);
    // Row 0 is apple with id 1 and row 2 is cherry with id 3, though cherry was added first. An
    // index equal to the row count gives a null row.
    EXPECT_EQ(items.GetRow(2).Id(), 3);
    EXPECT_TRUE(items.GetRow(3).IsNull());

    ERQTable<WordRow> words;
    ASSERT_TRUE(image.GetTable("Words", &words));
    EXPECT_EQ(words.GetRow(1).Value(), 20u);
    // A table without names finds nothing by name, not even the empty name its rows were added
    // with. The out pointer may be null.
    EXPECT_FALSE(ERQuickdataImage::GetRow(words, "", static_cast<WordRow*>(nullptr)));
}

// Both images stay loaded together, each in its own block and with its own load address. Resolving
// a pointer of one against the other's address would miss.
TEST_F(QuickdataImage, ReadsTheSameRowsForAnyLoadAddressAndBlock)
{
    ERQuickdataImage first;
    ERQuickdataImage second;
    ASSERT_TRUE(Load(first, BuildItems(kImageLoadAddr), 0));
    ASSERT_TRUE(Load(second, BuildItems(kOtherLoadAddr), 2));
    EXPECT_EQ(first.Block().uDefLoadAddr, kImageLoadAddr);
    EXPECT_EQ(second.Block().uDefLoadAddr, kOtherLoadAddr);
    EXPECT_EQ(LoadedBlockCount(), 2u);
    ExpectItems(first, 0);
    ExpectItems(second, 2);
    // The table without rows is counted too.
    EXPECT_EQ(first.GetImage().Get<QD_IMAGE::uNumTables>(), 3u);
    EXPECT_STREQ(first.GetImage().String<QD_IMAGE::pName>(), "items");
}

TEST_F(QuickdataImage, TheLanguageImageLiesAtRInABlockSizedForTheLargest)
{
    // Pad the main image to 1,001 bytes: the language image then starts at 1,004.
    const uint32_t mainSize = DirectoryWord(BuildItems(kImageLoadAddr), -1, EXPORT_DIRECTORY::uImageSize);
    // Guards the subtraction in the next line, which would wrap if the unpadded image were already
    // larger.
    ASSERT_LT(mainSize, 1000u);
    // The padding has 1000 - mainSize characters and its NUL adds one more, which gives 1,001
    // bytes.
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr, 3, std::string(1000 - mainSize, 'p'));
    ASSERT_EQ(DirectoryWord(entry, -1, EXPORT_DIRECTORY::uImageSize), 1001u);
    uint32_t largest = 0;
    for (int32_t k = 0; k < 3; ++k) largest = std::max(largest, DirectoryWord(entry, k, EXPORT_DIRECTORY::uImageSize));

    // The entry has languages 0 to 2. An index past them, such as 3 or 1000, falls back to
    // language 0 and does not fail the load.
    const struct {
        int32_t asked;
        int32_t loaded;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        ERQuickdataImage image;
        ASSERT_TRUE(Load(image, entry, c.asked));
        // The block size does not depend on the language asked for. That is what lets a later
        // reload put any of the languages into the same block.
        ASSERT_EQ(image.GetImageSize(), 1004 + largest);
        const uint8_t* block = image.Block().pBytes;
        // The block holds the main image byte for byte as the entry does. Pointers are therefore
        // not patched on loading; they keep their stored values until a view resolves them.
        EXPECT_EQ(std::memcmp(block, entry.data() + DirectoryWord(entry, -1, EXPORT_DIRECTORY::uOffsImage), 1001), 0);
        const uint32_t size = DirectoryWord(entry, c.loaded, EXPORT_DIRECTORY::uImageSize);
        const uint8_t* language = entry.data() + DirectoryWord(entry, c.loaded, EXPORT_DIRECTORY::uOffsImage);
        EXPECT_EQ(std::memcmp(block + 1004, language, size), 0);
        // The three bytes between the images and the tail after a shorter language image must be
        // zero, not left over from the heap.
        for (uint32_t i = 1001; i < 1004; ++i) EXPECT_EQ(block[i], 0) << i;
        for (uint32_t i = 1004 + size; i < image.GetImageSize(); ++i) EXPECT_EQ(block[i], 0) << i;
        ExpectItems(image, uint32_t(c.loaded));
    }
}

TEST_F(QuickdataImage, WithoutALanguageImageTheBlockIsTheMainImage)
{
    const std::vector<uint8_t> none = BuildItems(kImageLoadAddr, 0);
    const std::vector<uint8_t> three = BuildItems(kImageLoadAddr, 3);
    // A negative index asks for no language at all, unlike an index that is too large. Both ways
    // the block ends with the main image, and the rows stay readable except for their texts.
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
        int32_t language;
    } cases[] = {{"no language image, language 0", none, 0},
                 {"no language image, language 2", none, 2},
                 {"a negative language", three, -1}};
    for (const auto& c : cases) {
        ERQuickdataImage image;
        ASSERT_TRUE(Load(image, c.entry, c.language)) << c.what;
        EXPECT_EQ(image.GetImageSize(), DirectoryWord(c.entry, -1, EXPORT_DIRECTORY::uImageSize)) << c.what;
        ItemRow apple;
        ERQTable<ItemRow> items;
        ASSERT_TRUE(image.GetTable("Items", &items));
        ASSERT_TRUE(ERQuickdataImage::GetRow(items, "apple", &apple));
        EXPECT_EQ(apple.Id(), 1) << c.what;
        EXPECT_EQ(apple.Text().c_str(), nullptr) << c.what << ": its text slot lies past the block";
    }
}

TEST_F(QuickdataImage, ATextInTheLanguageImageFollowsAReloadInAnotherLanguage)
{
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr);
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, entry, 0));
    ERQTable<ItemRow> items;
    ItemRow apple;
    ASSERT_TRUE(image.GetTable("Items", &items));
    ASSERT_TRUE(ERQuickdataImage::GetRow(items, "apple", &apple));
    // This view is taken before the reload and read again after it. It must find the new text by
    // itself, while the character pointer taken from it keeps the old one.
    const ELocString text = apple.Text();
    const char16_t* english = text.c_str();
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(U16(english), u"Apple");
    const uint8_t* block = image.Block().pBytes;

    ASSERT_TRUE(Reload(image, entry, 1));
    // The reload writes into the same block, which is why row and table views taken earlier stay
    // usable.
    EXPECT_EQ(image.Block().pBytes, block);
    EXPECT_EQ(U16(text.c_str()), u"Pomme");
    EXPECT_EQ(U16(apple.Text().c_str()), u"Pomme");
    EXPECT_EQ(U16(english), u"Apple") << "a copy handed out lasts until the image is released";
    EXPECT_EQ(apple.Id(), 1);
    ExpectItems(image, 1);
}

TEST_F(QuickdataImage, ARowCopiedOutOfItsBlockReadsItsPointersAsNull)
{
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, BuildItems(kImageLoadAddr), 0));
    ERQTable<ItemRow> items;
    ASSERT_TRUE(image.GetTable("Items", &items));
    // Copies the bytes of apple to the stack. Plain fields are read from the copy as they are, but
    // a pointer field needs the loaded block around its row to be resolved, and the copy lies in
    // none.
    const TStoredRecord<ItemRowLayout> copy(items.GetRow(0).Bytes());
    const ItemRow copied(copy.Bytes());
    EXPECT_EQ(copied.Id(), 1);
    EXPECT_EQ(copied.Label(), nullptr);
    EXPECT_TRUE(copied.Link().IsNull());
    EXPECT_TRUE(copied.Values().empty());
    EXPECT_EQ(copied.Text().c_str(), nullptr);
    EXPECT_FALSE(image.FindRow(copied, nullptr, nullptr));
}

TEST_F(QuickdataImage, FindRowGivesTheTableIndexAndNameOfARow)
{
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, BuildItems(kImageLoadAddr), 0));
    ERQTable<ItemRow> items;
    ERQTable<WordRow> words;
    ASSERT_TRUE(image.GetTable("Items", &items));
    ASSERT_TRUE(image.GetTable("Words", &words));

    ERQTable<ItemRow> found;
    const char* name = nullptr;
    // Starts with a value that no lookup here returns, so a result that was not written shows up.
    uint32_t index = 7;
    ASSERT_TRUE(image.FindRow(items.GetRow(0), &found, &name, &index));
    EXPECT_EQ(found, items);
    EXPECT_STREQ(name, "apple");
    EXPECT_EQ(index, 0u);
    ASSERT_TRUE(image.FindRow(items.GetRow(2), &name, &index));
    EXPECT_STREQ(name, "cherry");
    EXPECT_EQ(index, 2u);
    EXPECT_STREQ(image.GetRowName(items.GetRow(1)), "banana");

    // Rows without names are found, with no name.
    ERQTable<WordRow> wordTable;
    name = "x";
    ASSERT_TRUE(image.FindRow(words.GetRow(2), &wordTable, &name, &index));
    EXPECT_EQ(wordTable, words);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(image.GetRowName(words.GetRow(1)), nullptr);

    const uint8_t* block = image.Block().pBytes;
    const uint8_t outside = 0;
    // Only the exact start of a row counts as that row. The addresses here lie inside the block
    // but on no row start, outside it, or are null.
    const struct {
        const char* what;
        const uint8_t* at;
    } misses[] = {
        {"the middle of a row", items.GetRow(1).Bytes() + 4},
        {"the image header", block},
        {"a table record", block + 30},
        {"past the last row", words.GetRow(2).Bytes() + 4},
        {"outside every block", &outside},
        {"no row at all", nullptr},
    };
    for (const auto& m : misses) {
        // The outputs are filled with plausible results before each miss. A failed lookup has to
        // clear them all, so that a caller who ignores the return value cannot go on with an old
        // row.
        found = items;
        name = "x";
        index = 0;
        EXPECT_FALSE(image.FindRow(ItemRow(m.at), &found, &name, &index)) << m.what;
        EXPECT_TRUE(found.IsNull()) << m.what;
        EXPECT_EQ(name, nullptr) << m.what;
        EXPECT_EQ(index, 0xFFFFFFFFu) << m.what;
        EXPECT_EQ(image.GetRowName(ItemRow(m.at)), nullptr) << m.what;
    }
}

TEST_F(QuickdataImage, FindRowWorksAcrossTablesWithoutRowsAnywhereInTheOrder)
{
    QuickdataImageBuilder b(kImageLoadAddr);
    const char* const tables[] = {"a", "b", "c", "d", "e", "f"};
    // Tables without rows come first, last and as a neighbouring pair in the middle. They own no
    // address, so a search over the tables by address must pass them and still name b for its two
    // rows and e for its one.
    const int rowCounts[] = {0, 2, 0, 0, 1, 0};
    for (int t = 0; t < 6; ++t) {
        const uint32_t table = b.AddTable<WordRowLayout>(tables[t]);
        // Names the rows p and q, counting from p within each table.
        for (int r = 0; r < rowCounts[t]; ++r) b.AddRow(table, std::string(1, char('p' + r)), TStoredRecord<WordRowLayout>());
    }
    std::vector<uint8_t> entry;
    ASSERT_TRUE(b.Build(entry).Ok());
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, entry, 0));
    for (int t = 0; t < 6; ++t) {
        ERQTable<WordRow> table;
        ASSERT_TRUE(image.GetTable(tables[t], &table)) << tables[t];
        EXPECT_EQ(table.GetNumRows(), uint32_t(rowCounts[t]));
        for (int r = 0; r < rowCounts[t]; ++r) {
            ERQTable<WordRow> found;
            uint32_t index = 0;
            ASSERT_TRUE(image.FindRow(table.GetRow(uint32_t(r)), &found, nullptr, &index)) << tables[t] << r;
            EXPECT_EQ(found, table);
            EXPECT_EQ(index, uint32_t(r));
        }
    }
}

// Tables of every shape the row lookups meet: named and unnamed rows, no
// rows (first, between and last), rows of size 0, and a table of many rows.
struct ShapeTable {
    const char* name;
    uint32_t rowSize;
    bool bNamed;
    uint32_t nRows;
};
// Together these hold 314 rows. A row size of 0 is included because its rows still need distinct
// addresses.
const ShapeTable kShapes[] = {
    {"a_empty", 4, true, 0},  {"b_many", 4, true, 300}, {"c_unnamed", 4, false, 7}, {"d_empty", 8, true, 0},
    {"e_bytes", 0, true, 5}, {"f_wide", 24, true, 2},  {"g_empty", 4, false, 0},
};

// Mirrored, a name keeps its length but its digits count down: the same
// texts in another order.
std::string ShapeRowName(uint32_t i, bool bMirrored = false)
{
    // Multiplying by 7919 scatters the names, so the order of adding differs from the order of
    // sorting, and the index at the end keeps each name unique. For i = 1 the name is row919_1,
    // mirrored row080_8.
    std::string name = "row" + std::to_string(i * 7919 % 1000) + "_" + std::to_string(i);
    if (bMirrored) {
        for (char& c : name) c = IsAsciiDigit(c) ? char('9' - (c - '0')) : c;
    }
    return name;
}

std::vector<uint8_t> BuildShapes(bool bMirrored = false)
{
    QuickdataImageBuilder b(kImageLoadAddr);
    for (const ShapeTable& shape : kShapes) {
        const uint32_t table = b.AddTable(shape.name, shape.rowSize, shape.bNamed);
        // All rows of a table have the same bytes, so only their addresses and names can tell them
        // apart.
        const std::vector<uint8_t> bytes(shape.rowSize, 0x5A);
        for (uint32_t i = 0; i < shape.nRows; ++i) b.AddRow(table, ShapeRowName(i, bMirrored), bytes.data());
    }
    std::vector<uint8_t> entry;
    EXPECT_TRUE(b.Build(entry).Ok());
    return entry;
}

// A view the image hands out answers from the index; a view made from the
// same record alone reads the record. Both must give the same answers.
TEST_F(QuickdataImage, IndexedViewsAnswerAsTheStoredRecords)
{
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, BuildShapes(), 0));
    for (const ShapeTable& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const ERQTableBase indexed = image.getTable(shape.name);
        const ERQTableBase stored(image.Block(), indexed.Record());
        // The two views must really differ in kind, or the comparisons below would set one way of
        // reading against itself.
        ASSERT_NE(indexed.Indexed(), nullptr);
        ASSERT_EQ(stored.Indexed(), nullptr);
        ASSERT_EQ(indexed.GetNumRows(), shape.nRows);
        EXPECT_EQ(stored.GetNumRows(), shape.nRows);
        // Names that sort before, among and after the rows. The loop adds each real name, the name
        // with one more character and its first five characters, to catch a comparison that stops
        // too early.
        std::vector<std::string> names = {"", "a", "row", "zzz"};
        // Goes two indexes past the last row, where both views must agree as well.
        for (uint32_t i = 0; i < shape.nRows + 2; ++i) {
            EXPECT_EQ(indexed.GetRowBytes(i), stored.GetRowBytes(i)) << i;
            EXPECT_EQ(indexed.GetRowName(i), stored.GetRowName(i)) << i;
            if (i < shape.nRows) {
                names.push_back(ShapeRowName(i));
                names.push_back(ShapeRowName(i) + "x");
                names.push_back(ShapeRowName(i).substr(0, 5));
            }
        }
        for (const std::string& name : names) {
            EXPECT_EQ(ERQuickdataImage::getRow(indexed, name.c_str()), ERQuickdataImage::getRow(stored, name.c_str()))
                << name;
            // Two null results would also be equal. This makes sure that at least one name is
            // really found in each named table that has rows.
            if (shape.bNamed && name == ShapeRowName(0)) {
                EXPECT_NE(ERQuickdataImage::getRow(indexed, name.c_str()), nullptr);
            }
        }
        // The bisections over a part of the rows, and past them.
        const int32_t last = int32_t(shape.nRows) - 1;
        for (const std::string& name : names) {
            // With 5 rows the ranges are 0..2, 2..4 and 1..7, so the last one runs beyond the
            // table. Without rows they become 0..0, 0..-1 and 1..2, which covers an empty range
            // and bounds where no row exists.
            for (const auto& [lo, hi] : {std::pair{0, last / 2}, std::pair{last / 2, last}, std::pair{1, last + 3}}) {
                EXPECT_EQ(ERQuickdataImage::getRowIndex(lo, hi, name.c_str(), indexed),
                          ERQuickdataImage::getRowIndex(lo, hi, name.c_str(), stored))
                    << name << " in " << lo << ".." << hi;
            }
        }
    }
}

// Every byte of the block, and bytes around it: a row start of exactly one
// table is found with its index and name, anything else is not.
TEST_F(QuickdataImage, FindRowAnswersForEveryAddressAsAScanOfTheTables)
{
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, BuildShapes(), 0));
    const uint8_t* block = image.Block().pBytes;
    uint32_t nFound = 0;
    // The offset is signed so that it can begin 8 bytes before the block.
    for (int64_t at = -8; at < int64_t(image.GetImageSize()) + 8; ++at) {
        const uint8_t* address = block + at;
        ERQTableBase expected;
        uint32_t expectedIndex = 0xFFFFFFFF;
        // The slow reference answer: compares the address with every row of every table. It does
        // not stop at a match, so it also proves that no two tables share a row address.
        for (const ShapeTable& shape : kShapes) {
            const ERQTableBase table = image.getTable(shape.name);
            for (uint32_t i = 0; i < table.GetNumRows(); ++i) {
                if (table.GetRowBytes(i) != address) continue;
                ASSERT_TRUE(expected.IsNull()) << "two tables hold offset " << at;
                expected = table;
                expectedIndex = i;
            }
        }
        uint32_t index = 0xFFFFFFFF;
        const ERQTableBase found = image.findRow(address, &index);
        ASSERT_EQ(found, expected) << "offset " << at;
        ASSERT_EQ(index, expectedIndex) << "offset " << at;
        uint32_t numbered = 0xFFFFFFFF;
        // Unlike FindRow, which sets the name to null on a miss, findRowTable must leave it as the
        // caller had it. The marker text shows this.
        const char* name = "untouched";
        const int32_t t = image.findRowTable(address, &numbered, &name);
        ASSERT_EQ(numbered, expectedIndex) << "offset " << at;
        if (found.IsNull()) {
            ASSERT_EQ(t, -1) << "offset " << at;
            ASSERT_STREQ(name, "untouched") << "offset " << at;
            continue;
        }
        ++nFound;
        // The number returned is the position of the table record in the image, so the record
        // address can be computed from it.
        ASSERT_EQ(found.Record(), image.Block().pBytes + QuickdataLayout::TableRecordOffset(uint32_t(t)));
        // Compares the pointers, not the texts: the name must be the one stored in the image, and
        // null for a table without names.
        ASSERT_EQ(name, expected.GetRowName(expectedIndex)) << "offset " << at;
    }
    // Checks that each row was met exactly once. Without the total, a scan and a lookup that both
    // found nothing would pass.
    uint32_t nRows = 0;
    for (const ShapeTable& shape : kShapes) nRows += shape.nRows;
    EXPECT_EQ(nFound, nRows);
}

// The index is made again from the new bytes: a view taken before a reload
// of tables whose names sort otherwise answers as a fresh load of them.
TEST_F(QuickdataImage, RowLookupsFollowAReloadOfOtherTables)
{
    const std::vector<uint8_t> before = BuildShapes(false);
    const std::vector<uint8_t> after = BuildShapes(true);
    // A reload needs a block of the same size. Mirroring keeps the length of each name, so the two
    // entries match in size while their names sort differently.
    ASSERT_EQ(before.size(), after.size());
    ERQuickdataImage image;
    ERQuickdataImage fresh;
    ASSERT_TRUE(Load(image, before, 0));
    ASSERT_TRUE(Load(fresh, after, 0));
    const ERQTableBase many = image.getTable("b_many");
    const ERQTableBase expected = fresh.getTable("b_many");
    // The two images lie in different blocks, so addresses are compared as distances from their
    // own block. Null becomes -1, which no address inside a block can give.
    const auto offset = [](const ERQuickdataImage& owner, const void* p) {
        return p ? static_cast<const uint8_t*>(p) - owner.Block().pBytes : -1;
    };
    uint32_t nMoved = 0;
    for (uint32_t i = 0; i < many.GetNumRows(); ++i) {
        if (offset(image, many.GetRowName(i)) != offset(fresh, expected.GetRowName(i))) ++nMoved;
    }
    ASSERT_GT(nMoved, 0u) << "the names must lie elsewhere after the reload for the test to tell";

    ASSERT_TRUE(Reload(image, after, 0));
    // The view was taken before the reload and is deliberately not fetched again. An index left
    // over from the old names would send these lookups to wrong rows.
    for (uint32_t i = 0; i < many.GetNumRows(); ++i) {
        const std::string name = ShapeRowName(i, true);
        SCOPED_TRACE(name);
        const uint8_t* row = ERQuickdataImage::getRow(many, name.c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(offset(image, row), offset(fresh, ERQuickdataImage::getRow(expected, name.c_str())));
        EXPECT_EQ(offset(image, many.GetRowName(i)), offset(fresh, expected.GetRowName(i)));
        uint32_t index = 0;
        const char* found = nullptr;
        ASSERT_GE(image.findRowTable(row, &index, &found), 0);
        EXPECT_STREQ(found, name.c_str());
    }
}

TEST_F(QuickdataImage, ARowSizeOfZeroStepsRowsByOneByte)
{
    QuickdataImageBuilder b(kImageLoadAddr);
    const uint32_t table = b.AddTable("bytes", 0);
    // A row without bytes is added with a null pointer. The rows x, y and z then lie at the first
    // address and 1 and 2 bytes after it, so each can still be found by address.
    for (const char* name : {"x", "y", "z"}) b.AddRow(table, name, nullptr);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(b.Build(entry).Ok());
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, entry, 0));
    const ERQTableBase bytes = image.getTable("bytes");
    ASSERT_FALSE(bytes.IsNull());
    EXPECT_EQ(bytes.GetRowSize(), 0u);
    const uint8_t* first = bytes.GetRowBytes(0);
    EXPECT_EQ(ERQuickdataImage::getRow(bytes, "z"), first + 2);
    uint32_t index = 0;
    EXPECT_EQ(image.findRow(first + 1, &index), bytes);
    EXPECT_EQ(index, 1u);
}

TEST_F(QuickdataImage, AbsentTablesAndRowsAreReportedThroughResults)
{
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, BuildItems(kImageLoadAddr), 0));
    ERQTable<ItemRow> table;
    ASSERT_TRUE(image.GetTable("Items", &table));
    // A name that is only the beginning of a table name must not match, and the miss has to null
    // the view that was valid until now.
    EXPECT_FALSE(image.GetTable("Item", &table));
    EXPECT_TRUE(table.IsNull());
    EXPECT_FALSE(image.GetTable("Zzz", &table));
    EXPECT_FALSE(image.GetTable(nullptr, &table));
    EXPECT_FALSE(image.GetTable<ItemRow>("Nothing", nullptr));
    ASSERT_TRUE(image.GetTable("Items", &table));
    ItemRow row(table.GetRow(0));
    EXPECT_FALSE(ERQuickdataImage::GetRow(table, "durian", &row));
    EXPECT_TRUE(row.IsNull());
    EXPECT_FALSE(ERQuickdataImage::GetRow(table, nullptr, &row));
    // A null table view may be searched and finds nothing.
    EXPECT_FALSE(ERQuickdataImage::GetRow(ERQTable<ItemRow>(), "apple", &row));

    // An image with no table finds nothing.
    QuickdataImageBuilder b(kImageLoadAddr);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(b.Build(entry).Ok());
    ERQuickdataImage empty;
    ASSERT_TRUE(Load(empty, entry, 0));
    EXPECT_FALSE(empty.GetTable("Items", &table));
    // With no table to search, even an address inside the block gives a miss.
    EXPECT_FALSE(empty.FindRow(ItemRow(empty.Block().pBytes), nullptr, nullptr));
}

// Targets a row's pointer fields may hold that resolve to nothing.
std::vector<uint8_t> BuildStrayPointers(uint32_t otherBlockEnd, uint32_t lastByte)
{
    QuickdataImageBuilder b(kImageLoadAddr);
    const uint32_t table = b.AddTable<ItemRowLayout>("Rows");
    const struct {
        const char* name;
        uint32_t target;
    } cases[] = {
        {"below the load address", kImageLoadAddr - 4},
        {"far past the block", kImageLoadAddr + 0x100000},
        {"inside another block laid out for the same address", otherBlockEnd - 8},
        {"the last byte of the block", lastByte},
    };
    for (const auto& c : cases) {
        const QuickdataRef row = b.AddRow(table, c.name, TStoredRecord<ItemRowLayout>());
        // Writes the address as given instead of a reference to something the builder placed, so
        // it may point anywhere. One target goes into all four pointer fields of the row.
        const QuickdataRef target = QuickdataImageBuilder::Absolute(c.target);
        b.SetField<ItemRowLayout, ItemRowLayout::pLabel>(row, target);
        b.SetField<ItemRowLayout, ItemRowLayout::pLink>(row, target);
        b.SetField<ItemRowLayout, ItemRowLayout::values>(row, target);
        b.SetField<ItemRowLayout, ItemRowLayout::text>(row, target);
    }
    const QuickdataRef counted = b.AddRow(table, "a count past the block", TStoredRecord<ItemRowLayout>());
    // The vector claims 0x40000000 elements but has the bytes of one. At 2 bytes each that is
    // 0x80000000 bytes, far beyond the block though its start lies inside.
    b.SetField<ItemRowLayout, ItemRowLayout::values>(counted, b.AddVector(0x40000000, {0, 1}));
    std::vector<uint8_t> entry;
    EXPECT_TRUE(b.Build(entry).Ok());
    return entry;
}

TEST_F(QuickdataImage, PointersThatLeaveTheBlockReadAsNullOrEmpty)
{
    ERQuickdataImage other;
    // Padded to be larger than the image under test and laid out for the same address. An address
    // near its end is valid in this block but past the end of the other, so a lookup that tried
    // every loaded block would wrongly succeed.
    const std::vector<uint8_t> otherEntry = BuildItems(kImageLoadAddr, 0, std::string(4000, 'p'));
    ASSERT_TRUE(Load(other, otherEntry, 0));
    const uint32_t otherEnd = kImageLoadAddr + other.GetImageSize();

    // Absolute targets do not move the layout: build once to learn where the
    // main image ends, then aim at its last byte, the NUL of the last name.
    const uint32_t mainSize = DirectoryWord(BuildStrayPointers(otherEnd, 1), -1, EXPORT_DIRECTORY::uImageSize);
    const std::vector<uint8_t> entry = BuildStrayPointers(otherEnd, kImageLoadAddr + mainSize - 1);
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, entry, 0));
    // Makes sure that the target inside the other block really lies beyond this one.
    ASSERT_LT(image.GetImageSize(), otherEnd - 8 - kImageLoadAddr);
    ERQTable<ItemRow> rows;
    ASSERT_TRUE(image.GetTable("Rows", &rows));
    for (const char* name : {"below the load address", "far past the block",
                             "inside another block laid out for the same address", "the last byte of the block"}) {
        ItemRow row;
        ASSERT_TRUE(ERQuickdataImage::GetRow(rows, name, &row)) << name;
        // The byte there is a NUL, so a string, which needs only one byte, reads as empty. A row,
        // a vector or a text needs more than one byte and is refused.
        if (std::strcmp(name, "the last byte of the block") == 0) {
            EXPECT_STREQ(row.Label(), "") << "one byte fits";
        } else {
            EXPECT_EQ(row.Label(), nullptr) << name;
        }
        EXPECT_TRUE(row.Link().IsNull()) << name;
        EXPECT_TRUE(row.Values().empty()) << name;
        EXPECT_EQ(row.Text().c_str(), nullptr) << name;
    }
    ItemRow counted;
    ASSERT_TRUE(ERQuickdataImage::GetRow(rows, "a count past the block", &counted));
    EXPECT_TRUE(counted.Values().empty());
}

// A reload that cannot complete leaves the old image readable in its block.
TEST_F(QuickdataImage, AFailedReloadKeepsTheOldImage)
{
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr);
    std::vector<uint8_t> broken = entry;
    StoreBE32(broken.data(), 23);  // main uDirSize
    // Without the third language, whose texts are the longest, the block would be smaller, and the
    // image cannot be read into the block it has.
    const std::vector<uint8_t> smaller = BuildItems(kImageLoadAddr, 2);
    const std::vector<uint8_t> moved = BuildItems(kOtherLoadAddr);
    const struct {
        const char* what;
        const std::vector<uint8_t>& entry;
        bool bNoMemory;
    } cases[] = {
        {"a bad entry", broken, false},
        {"a block of another size", smaller, false},
        {"another load address", moved, false},
        {"no memory for the scratch block", entry, true},
        {"no memory for the new index", entry, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ERQuickdataImage image;
        ASSERT_TRUE(Load(image, entry, 0));
        const uint8_t* block = image.Block().pBytes;
        const uint32_t size = image.GetImageSize();
        // The argument is the number of allocations that still succeed. With 0 the scratch block
        // fails; with 1 the scratch block is granted and the index after it fails.
        if (c.bNoMemory) ContainerAllocFailAfter(std::strstr(c.what, "index") ? 1 : 0);
        EXPECT_FALSE(Reload(image, c.entry, 1));
        ContainerAllocFaultsOff();
        EXPECT_EQ(image.Block().pBytes, block);
        EXPECT_EQ(image.GetImageSize(), size);
        // The reload asked for language 1, so finding the texts of language 0 proves that nothing
        // of the new image reached the block.
        ExpectItems(image, 0);
    }
}

// A heap's bytes in use from now on, with its high-water mark first brought
// up to them, so that a later mark above the use is what happened meanwhile.
class HeapWatch {
public:
    explicit HeapWatch(OvHeap* heap) : m_heap(heap)
    {
        const size_t gap = heap->GetBytesInUsePeak() - heap->GetBytesInUse();
        // Allocating more than the gap lifts the use above the old peak, and the peak follows.
        // With a peak of 1000 and 700 in use, the pad asks for 364 bytes and brings both to at
        // least 1064.
        if (gap != 0) m_pad = heap->MallocWrapper(gap + 64, OvHeap::kFlagNoPools);
        // Taken after the pad, so that the pad does not count as a rise.
        m_start = heap->GetBytesInUse();
    }
    ~HeapWatch() { m_heap->Free(m_pad); }
    // A copy would free the same pad a second time.
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    // The difference is unsigned and has a meaning only while the use is not below the starting
    // value.
    size_t Rise() const { return m_heap->GetBytesInUse() - m_start; }
    size_t PeakRise() const { return m_heap->GetBytesInUsePeak() - m_start; }

private:
    OvHeap* m_heap;
    void* m_pad = nullptr;
    size_t m_start = 0;
};

TEST_F(QuickdataImage, AThreeLanguageLoadHoldsItsOneBlockAndAReloadOneScratchBlock)
{
    // The padding makes the block much larger than the slack of 1024 and 2048 bytes allowed below,
    // so a second copy of it could not go unnoticed.
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr, 3, std::string(6000, 'x'));
    {
        // The registry's and the heaps' own bookkeeping grows once, here.
        ERQuickdataImage warm;
        ASSERT_TRUE(Load(warm, entry, 0));
    }
    ERQuickdataImage image;
    {
        // The watches live in their own scope so that their pads are freed before the next
        // measurement starts.
        HeapWatch main(MainHeap());
        HeapWatch kind(_quickdataman.GetHeap());
        ASSERT_TRUE(Load(image, entry, 2));
        // The peak equals the final use only if nothing was allocated and freed again in between.
        EXPECT_EQ(main.PeakRise(), main.Rise()) << "no copy of the entry on the way";
        EXPECT_EQ(kind.PeakRise(), kind.Rise()) << "nothing but what the image keeps";
        EXPECT_GE(kind.Rise(), image.GetImageSize());
        EXPECT_LT(kind.Rise(), image.GetImageSize() + 1024) << "the block and its small index";
    }
    {
        HeapWatch main(MainHeap());
        HeapWatch kind(_quickdataman.GetHeap());
        ASSERT_TRUE(Reload(image, entry, 1));
        EXPECT_EQ(main.PeakRise(), main.Rise());
        // The old block is part of the starting value, so the peak shows just what the reload
        // needed on top: one scratch block as large as the image.
        EXPECT_GE(kind.PeakRise(), image.GetImageSize()) << "the scratch block";
        EXPECT_LT(kind.PeakRise(), image.GetImageSize() + 2048) << "and nothing else of its size";
    }
    ExpectItems(image, 1);
}

TEST_F(QuickdataImage, NoMemoryForTheIndexFailsTheLoadAndFreesTheBlock)
{
    ERQuickdataImage image;
    // Lets the block be allocated and makes the next allocation, for the index, fail. The load
    // then has to take the block back out of the registry and free it; the fixture checks the heap
    // afterwards.
    ContainerAllocFailAfter(1);
    EXPECT_FALSE(Load(image, BuildItems(kImageLoadAddr), 0));
    ContainerAllocFaultsOff();
    EXPECT_TRUE(image.GetImage().IsNull());
    EXPECT_EQ(LoadedBlockCount(), 0u);
}

TEST_F(QuickdataImage, NothingLoadedFindsNothingAndDoesNotReload)
{
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr);
    ERQuickdataImage image;
    // Fails the very first allocation, so the image never gets a block. It must then behave like
    // an image that was never loaded.
    ContainerAllocFailAfter(0);
    EXPECT_FALSE(Load(image, entry, 0));
    ContainerAllocFaultsOff();
    EXPECT_TRUE(image.GetImage().IsNull());
    EXPECT_EQ(image.GetImageSize(), 0u);
    ERQTable<ItemRow> table;
    EXPECT_FALSE(image.GetTable("Items", &table));
    const char* name = "x";
    uint32_t index = 0;
    // The address is real memory but belongs to no loaded block, and the outputs must still be
    // cleared.
    EXPECT_FALSE(image.FindRow(ItemRow(entry.data() + 200), &name, &index));
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_FALSE(Reload(image, entry, 0)) << "a reload reads into the image it has";
    EXPECT_TRUE(image.GetImage().IsNull());
}

TEST_F(QuickdataImage, LoadingAgainOrResettingReleasesTheBlock)
{
    const std::vector<uint8_t> entry = BuildItems(kImageLoadAddr);
    ERQuickdataImage image;
    ASSERT_TRUE(Load(image, entry, 0));
    // Loading into an image that is already loaded replaces its block; a count of 2 would mean
    // that the first was left behind.
    ASSERT_TRUE(Load(image, entry, 2));
    EXPECT_EQ(LoadedBlockCount(), 1u);
    ExpectItems(image, 2);
    ERQTable<ItemRow> items;
    ASSERT_TRUE(image.GetTable("Items", &items));
    const ItemRow apple = items.GetRow(0);
    ELoadedBlockInfo info;
    // Any address in the block leads to its entry in the registry, here the 4 bytes at the start
    // of a row. The entry names the image object itself as the owner.
    ASSERT_TRUE(FindLoadedBlock(apple.Bytes(), 4, &info));
    EXPECT_EQ(info.kind, kQuickdataManagerType);
    EXPECT_EQ(info.pOwner, &image);
    // Ends the life of the block, so the row and table views taken above must not be read after
    // this. The table view is used again only to receive a result.
    image.reset();
    EXPECT_TRUE(image.GetImage().IsNull());
    EXPECT_EQ(image.GetImageSize(), 0u);
    EXPECT_EQ(LoadedBlockCount(), 0u);
    EXPECT_FALSE(image.GetTable("Items", &items));
}

}  // namespace
