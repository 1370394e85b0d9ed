// The resource index in memory: files built by the index writer are read in
// both block forms and looked up by bisection; damaged files are refused
// whole; a kind's archive path.
#include "common/base/core/ByteOrder.h"
#include "common/engine/resource/ResourceIndex.h"
#include "common/engine/resource/ResourceManager.h"
#include "tools/ResourceIndexWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Uses EXPECT rather than ASSERT because a fatal gtest assertion can only stand in a function
// returning void. When the writer refuses the blocks the test goes on with whatever bytes the
// writer left, and the writer's own message tells why.
std::vector<uint8_t> BuildIndex(const std::vector<IndexKindBlock>& blocks)
{
    std::vector<uint8_t> file;
    const WriteStatus status = BuildResourceIndex(blocks, file);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return file;
}

// The parameter is the block form handed to the writer, so one body checks that short and long
// blocks answer lookups alike.
class IndexForms : public testing::TestWithParam<IndexBlockForm> {};

TEST_P(IndexForms, IdsAreFoundByBisectionAndOnlyExactly)
{
    // Ids are listed in ascending order, as a bisection needs. The last one has its top bit set:
    // compared as signed numbers 0x80000000 would sort before 0x100 and not be found at the end.
    const IndexKindBlock block{"textures", {{0x100, 0, 10}, {0x200, 32, 20}, {0x300, 64, 30}, {0x80000000, 96, 40}},
                               GetParam()};
    const std::vector<uint8_t> bytes = BuildIndex({block});
    EResourceIndexFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
    const EResourceIndexBlock* const found = file.FindBlock("TEXTURES");
    ASSERT_NE(found, nullptr) << "kind names match in any case";
    EXPECT_EQ(found->GetCount(), 4u);

    // Hits cover the first, an inner and the last record, where a bisection's bounds go wrong most
    // easily. Misses fall below, between and above the ids; 0x2FF is one short of 0x300, so a
    // lookup settling for the nearest id would show.
    const struct {
        const char* what;
        uint32_t id;
        bool listed;
        uint32_t pos, len;
    } cases[] = {
        {"first", 0x100, true, 0, 10},      {"between first and second", 0x150, false, 0, 0},
        {"inner", 0x200, true, 32, 20},     {"between", 0x2FF, false, 0, 0},
        {"last", 0x80000000, true, 96, 40}, {"below every id", 0x1, false, 0, 0},
        {"above every id", 0xFFFFFFFF, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The filler differs from each expected position and length, so a hit that leaves an
        // output unwritten fails. After a miss the outputs are not checked, so callers must go by
        // the return value alone.
        uint32_t pos = 0xDEAD, len = 0xDEAD;
        EXPECT_EQ(found->LookupId(c.id, pos, len), c.listed) << c.what;
        if (c.listed) {
            EXPECT_EQ(pos, c.pos) << c.what;
            EXPECT_EQ(len, c.len) << c.what;
        }
    }
    // Records are numbered from 0, so 3 is the last of the four.
    const ResourceIndexRecord last = found->GetRecord(3);
    EXPECT_EQ(last.m_id, 0x80000000u);
    EXPECT_EQ(last.m_pos, 96u);
    EXPECT_EQ(last.m_len, 40u);
}

TEST_P(IndexForms, EmptyBlockFindsNothingAndUnknownKindHasNoBlock)
{
    // The writer puts an empty block in the long form, the only one that can say 0.
    const std::vector<uint8_t> bytes = BuildIndex({{"fonts", {}, GetParam()}, {"models", {{7, 0, 1}}, GetParam()}});
    EResourceIndexFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
    const EResourceIndexBlock* const fonts = file.FindBlock("fonts");
    ASSERT_NE(fonts, nullptr);
    uint32_t pos = 0, len = 0;
    EXPECT_FALSE(fonts->LookupId(0, pos, len));
    // Id 7 exists, but under models: a lookup in an empty block must not run on into another
    // kind's records.
    EXPECT_FALSE(fonts->LookupId(7, pos, len));
    EXPECT_EQ(file.FindBlock("shaders"), nullptr);
    EXPECT_EQ(file.FindBlock(nullptr), nullptr);
}

// The lambda puts the form into the test's name, such as
// BothForms/IndexForms.IdsAreFoundByBisectionAndOnlyExactly/Long, so a failure tells which form
// broke.
INSTANTIATE_TEST_SUITE_P(BothForms, IndexForms, testing::Values(IndexBlockForm::Short, IndexBlockForm::Long),
                         [](const auto& info) { return info.param == IndexBlockForm::Long ? "Long" : "Short"; });

TEST(ResourceIndexTest, ALongFormBlockIsReadFromItsSixthWord)
{
    // Hand-made: a first word of 0 says long form; its three unread words
    // hold values that would be taken for ids by a short-form reading.
    const std::vector<uint8_t> bytes = {
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x14,  // one kind: name 16, block 20
        0x00, 0x00, 0x00, 0x34,                                                  // total 52
        'a',  'b',  'c',  0x00,                                                  // name
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,                          // long form, count 1
        0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05,  // unread
        0x00, 0x00, 0x00, 0x09,                                                  // id 9
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20,                          // at 256, 32 bytes
    };
    EResourceIndexFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
    uint32_t pos = 0, len = 0;
    // The block starts at byte 20, so its sixth word lies at 20 + 5 * 4 = 40 and holds id 9;
    // position and length follow at 44 and 48, ending at the total of 52.
    ASSERT_TRUE(file.FindBlock("abc")->LookupId(9, pos, len));
    EXPECT_EQ(pos, 256u);
    EXPECT_EQ(len, 32u);
    // 5 stands only in the three unread words, so finding it would mean the header was taken for a
    // record.
    EXPECT_FALSE(file.FindBlock("abc")->LookupId(5, pos, len));
}

// A sound two-kind file: directory words 2, the total at 20, kinds behind.
std::vector<uint8_t> TwoKindIndex()
{
    // One kind in each form, so that the damage below can strike a short header as well as a long
    // one. The name and block offsets are at 4 and 8 for models, and at 12 and 16 for shaders.
    return BuildIndex({{"models", {{1, 0, 8}, {2, 32, 8}}, IndexBlockForm::Short},
                       {"shaders", {{3, 0, 4}}, IndexBlockForm::Long}});
}

TEST(ResourceIndexTest, DamagedFilesAreRefusedWhole)
{
    const std::vector<uint8_t> good = TwoKindIndex();
    EResourceIndexFile probe;
    // The undamaged file has to parse first; otherwise the refusals below would prove nothing
    // about the damage.
    ASSERT_TRUE(probe.Parse(good.data(), good.size()));
    const uint32_t total = uint32_t(good.size());
    // Word 8 holds where the models block begins. Its first word is the record count in the short
    // form, which the two count cases overwrite.
    const uint32_t modelsBlock = LoadBE32(&good[8]);

    // Each case breaks one bound. With two kinds the header ends at 24, so a total of 23 is too
    // small. A short block has a 4-byte count and 12-byte records, so the count case claims one
    // record more than fits. 0x55555556 records take 0x400000008 bytes, which cut to 32 bits is 8
    // and would seem to fit.
    const struct {
        const char* what;
        size_t at;  // a word to overwrite, or SIZE_MAX for none
        uint32_t value;
        size_t size;  // bytes of the file handed over
    } cases[] = {
        {"a directory above 72 words", 0, 74, good.size()},
        {"an odd directory count", 0, 3, good.size()},
        {"a total below the header", 20, 23, good.size()},
        {"a total past the bytes given", 20, total + 1, good.size()},
        {"a file cut inside its directory", SIZE_MAX, 0, 10},
        {"a file of less than one word", SIZE_MAX, 0, 3},
        {"a count running past the file", modelsBlock, (total - modelsBlock - 4) / 12 + 1, good.size()},
        {"a count near 2^32 that would wrap", modelsBlock, 0x55555556, good.size()},
        {"a block offset past the file", 8, total, good.size()},
        {"a block whose first word is cut off", 8, total - 2, good.size()},
        {"a long-form header cut off", 16, total - 8, good.size()},
        {"a name offset past the file", 4, total + 4, good.size()},
        {"a name without a terminator", 4, total - 1, good.size()},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        // The cases that only shorten the file leave its words alone and differ in the size passed
        // to Parse.
        if (c.at != SIZE_MAX) StoreBE32(&bad[c.at], c.value);
        // The name offset of this case points at the file's last byte. Making that byte non-zero
        // leaves no terminator before the end, whatever the writer had put there.
        if (c.what == std::string("a name without a terminator")) bad[total - 1] = 'x';
        EResourceIndexFile file;
        EXPECT_FALSE(file.Parse(bad.data(), c.size)) << c.what;
        // A refused file must show no kinds at all, even where only the shaders entry is damaged
        // and the models block could still be read.
        EXPECT_EQ(file.GetKindCount(), 0u) << c.what;
        EXPECT_EQ(file.FindBlock("models"), nullptr) << c.what;
    }
}

TEST(ResourceIndexTest, ABlockMayEndExactlyAtTheTotalSize)
{
    std::vector<uint8_t> bytes = TwoKindIndex();
    // The second block still ends at the stored total, so its bound check has to allow equality,
    // and Parse must accept more bytes than that total.
    bytes.resize(bytes.size() + 8, 0xEE);  // bytes past the total are not the index's
    EResourceIndexFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(file.GetKindCount(), 2u);
    EXPECT_STREQ(file.GetKindName(1), "shaders");
}

TEST(ResourceIndexTest, ArchivePathsFollowTheKindName)
{
    // The path takes the first eight characters of the kind, in capitals: effectsAttachments is
    // cut to EFFECTSA, while textures has exactly eight and stays whole. Kinds alike in their
    // first eight characters would therefore share an archive path. An empty kind still gets the
    // folder and extension.
    const struct {
        const char* kind;
        const char* path;
    } cases[] = {
        {"textures", "DATA/TEXTURES.ARC"},        {"effectsAttachments", "DATA/EFFECTSA.ARC"},
        {"socialanimationsets", "DATA/SOCIALAN.ARC"}, {"fonts", "DATA/FONTS.ARC"},
        {"", "DATA/.ARC"},
    };
    for (const auto& c : cases) {
        EString path;
        EResourceManager::CalcPath(c.kind, path);
        EXPECT_STREQ(path.c_str(), c.path) << c.kind;
    }
}

}  // namespace
