#include "tools/QuickdataImageBuilder.h"

#include "common/base/core/StoredRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct WordLayout {
    enum Field : uint32_t { value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(value, "value", 0)};
};

struct LinkLayout {
    enum Field : uint32_t { pNext };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredPointer(pNext, "pNext", 0)};
};

std::vector<uint8_t> Build(const QuickdataImageBuilder& builder)
{
    std::vector<uint8_t> entry;
    const WriteStatus status = builder.Build(entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// One table "T" with one row "a" holding 0x01020304: the header, the record,
// the row, the name array and the two names make 56 bytes; the record's
// three pointers are one tagged word (24 + 3) and the name slot another (48).
TEST(QuickdataImageBuilder, OneTableOneRowByteForByte)
{
    QuickdataImageBuilder builder(0x80000000);
    const uint32_t table = builder.AddTable<WordLayout>("T");
    TStoredRecord<WordLayout> row;
    row.Set<WordLayout::value>(0x01020304);
    builder.AddRow(table, "a", row);
    const std::vector<uint8_t> expected = {
        // main directory: 24, image at 24, 56 bytes, fix-ups at 80, 8 bytes, load address
        0, 0, 0, 24, 0, 0, 0, 24, 0, 0, 0, 56, 0, 0, 0, 80, 0, 0, 0, 8, 0x80, 0, 0, 0,
        // QD_IMAGE: version 0, no name, 1 table, 0, 0, 0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // ERQTable: name at 52, rows at 44, names at 48, 1 row of 4 bytes
        0x80, 0, 0, 52, 0x80, 0, 0, 44, 0x80, 0, 0, 48, 0, 0, 0, 1, 0, 0, 0, 4,
        // the row, the row-name array, "T" and "a"
        1, 2, 3, 4, 0x80, 0, 0, 54, 'T', 0, 'a', 0,
        // fix-ups: three slots from 24, one at 48
        0, 0, 0, 27, 0, 0, 0, 48};
    EXPECT_EQ(Build(builder), expected);
}

// No table and one language with one text: the language image starts at
// R = 24 in the block, so its slot holds A + 24 + 4, and the fix-up word 0
// names that slot at offset 0.
TEST(QuickdataImageBuilder, ALanguageImageByteForByte)
{
    QuickdataImageBuilder builder(0x80000000);
    builder.SetLanguageCount(1);
    const uint32_t key = builder.AddLocText();
    builder.SetLocText(0, key, u"Hi");
    const std::vector<uint8_t> expected = {
        0, 0, 0, 24, 0, 0, 0, 48, 0, 0, 0, 24, 0, 0, 0, 72, 0, 0, 0, 0, 0x80, 0, 0, 0,
        0, 0, 0, 24, 0, 0, 0, 72, 0, 0, 0, 10, 0, 0, 0, 84, 0, 0, 0, 4, 0x80, 0, 0, 24,
        // QD_IMAGE with no tables
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // language image: the slot, "Hi", padding to the fix-ups
        0x80, 0, 0, 28, 0, 'H', 0, 'i', 0, 0, 0, 0,
        0, 0, 0, 0};
    EXPECT_EQ(Build(builder), expected);
}

TEST(QuickdataImageBuilder, EncodesEachRunWithTheShortestWords)
{
    const struct {
        const char* what;
        std::vector<uint32_t> slots;
        std::vector<uint32_t> words;
    } cases[] = {
        {"one slot", {0x100}, {0x100}},
        {"the first byte", {0}, {0}},
        {"two", {0x104, 0x100}, {0x102}},
        {"three", {0x100, 0x104, 0x108}, {0x103}},
        {"four make a run", {0x200, 0x204, 0x208, 0x20C}, {0x11, 0x200}},
        {"an unaligned slot", {0x202}, {0x5, 0x202}},
        {"repeats count once", {8, 8, 12}, {0xA}},
        {"gaps split runs", {0, 4, 12, 16, 20, 32}, {0x2, 0xF, 0x20}},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeFixupWords(c.slots), c.words) << c.what;
}

TEST(QuickdataImageBuilder, RefusesWhatTheReaderCouldNotUse)
{
    const auto failure = [](auto&& setUp) {
        QuickdataImageBuilder builder;
        setUp(builder);
        std::vector<uint8_t> entry{1, 2, 3};
        const WriteStatus status = builder.Build(entry);
        EXPECT_EQ(entry, (std::vector<uint8_t>{1, 2, 3})) << "the output is left alone";
        return status.Ok() ? std::string() : status.Message();
    };
    EXPECT_NE(failure([](QuickdataImageBuilder& b) {
                  b.AddTable("x", 4);
                  b.AddTable("x", 4);
              }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) {
                  const uint32_t t = b.AddTable<WordLayout>("x");
                  b.AddRow(t, "r", TStoredRecord<WordLayout>());
                  b.AddRow(t, "r", TStoredRecord<WordLayout>());
              }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) {
                  const uint32_t t = b.AddTable<LinkLayout>("x");
                  TStoredRecord<LinkLayout> raw;
                  raw.Set<LinkLayout::pNext>(0x80400000);
                  b.AddRow(t, "r", raw);
              }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) { b.AddRow(b.AddTable("x", 8), "r", TStoredRecord<WordLayout>()); }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) { b.SetLanguageCount(4); }), "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) {
                  const uint32_t key = b.AddLocText();
                  b.SetLocText(0, key, u"no language image");
              }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) {
                  const QuickdataRef row = b.AddRow(b.AddTable<WordLayout>("x"), "r", TStoredRecord<WordLayout>());
                  b.SetPointer(row.At(2), b.AddString("s"));
              }),
              "");
    EXPECT_NE(failure([](QuickdataImageBuilder& b) { b.AddTable(std::string("a\0b", 3), 4); }), "");

    QuickdataImageBuilder zero(0);
    std::vector<uint8_t> entry;
    EXPECT_FALSE(zero.Build(entry).Ok());
}

}  // namespace
