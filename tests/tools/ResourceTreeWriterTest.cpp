/*
 * Turns lists of resource entries into disc files, one archive for each kind plus the index files
 * that list them, and checks that the entries can be read back. BuildTreeOrFail gives the files in
 * memory, keyed by path; ReadBack follows a kind and an id through the parsed index to a slice of
 * the archive. Ids come from CalcResourceId on the entry's name unless the entry fixes its own.
 * The last tests write files to a host folder, read a tree back through the DVD calls, and make
 * sure that no path leads out of the root.
 */
#include "tools/ResourceTreeWriter.h"

#include "IndexFileForTest.h"
#include "common/base/core/DataHeaderLayout.h"
#include "common/base/core/ResourceId.h"
#include "common/base/core/ResourceIndexLayout.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/DataHeaderWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// With the default options every kind is listed in DATA/INDEX.IND. A failed build is recorded
// without stopping the test.
DiscFiles BuildTreeOrFail(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options = {})
{
    DiscFiles files;
    const WriteStatus status = BuildResourceTree(entries, options, files);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return files;
}

// The paths come out in the container's order, and the tests compare them with lists sorted by
// path.
std::vector<std::string> Paths(const DiscFiles& files)
{
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : files) paths.push_back(path);
    return paths;
}

// The array of 5 takes a literal of exactly four characters and its NUL, so a signature of another
// length does not compile.
std::vector<uint8_t> Entry(const char (&signature)[5], const std::string& name, std::vector<uint8_t> data)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildDataEntry({1, DataSignature(signature), 0, name}, data, entry).Ok());
    return entry;
}

// The entry the index lists for (kind, id), cut out of the kind's archive.
std::vector<uint8_t> ReadBack(const DiscFiles& files, const char* indexPath, const char* archivePath,
                              const std::string& kind, uint32_t id)
{
    // Every miss gives an empty vector, whether the index, the kind, the id or the archive is
    // absent or the range does not fit. That cannot be mistaken for a resource, since the builder
    // refuses empty entries.
    IndexFileForTest index;
    if (!files.count(indexPath) || !index.Parse(files.at(indexPath))) return {};
    const std::optional<size_t> block = index.FindBlock(kind);
    uint32_t pos = 0;
    uint32_t len = 0;
    if (!block || !index.LookupId(*block, id, pos, len) || !files.count(archivePath)) return {};
    const std::vector<uint8_t>& archive = files.at(archivePath);
    // Testing pos first keeps the subtraction from wrapping; pos + len is a 32-bit sum and could
    // wrap past the check.
    if (pos > archive.size() || len > archive.size() - pos) return {};
    return {archive.begin() + pos, archive.begin() + pos + len};
}

TEST(ResourceTreeWriterTest, EveryKindGetsItsArchivePath)
{
    // An archive is named by the first eight characters of its kind in upper case, so "animations"
    // becomes ANIMATIO. The three effects kinds differ only in the eighth character, which is just
    // enough to keep their archives apart.
    const char* const kinds[][2] = {
        {"shaders", "DATA/SHADERS.ARC"},
        {"textures", "DATA/TEXTURES.ARC"},
        {"animations", "DATA/ANIMATIO.ARC"},
        {"models", "DATA/MODELS.ARC"},
        {"samples", "DATA/SAMPLES.ARC"},
        {"characters", "DATA/CHARACTE.ARC"},
        {"datasets", "DATA/DATASETS.ARC"},
        {"quickdatas", "DATA/QUICKDAT.ARC"},
        {"flashes", "DATA/FLASHES.ARC"},
        {"effectsAttachments", "DATA/EFFECTSA.ARC"},
        {"effectsEmitters", "DATA/EFFECTSE.ARC"},
        {"effectsSequencers", "DATA/EFFECTSS.ARC"},
        {"fonts", "DATA/FONTS.ARC"},
        {"orveltreesets", "DATA/ORVELTRE.ARC"},
        {"audiostreams", "DATA/AUDIOSTR.ARC"},
        {"movies", "DATA/MOVIES.ARC"},
        {"binaries", "DATA/BINARIES.ARC"},
        {"socialanimationsets", "DATA/SOCIALAN.ARC"},
        {"ambientscores", "DATA/AMBIENTS.ARC"},
        {"soundtrackdatas", "DATA/SOUNDTRA.ARC"},
        {"soundevents", "DATA/SOUNDEVE.ARC"},
        {"levels", "DATA/LEVELS.ARC"},
        {"emitters", "DATA/EMITTERS.ARC"},
    };
    std::vector<ResourceEntry> entries;
    std::vector<std::string> expected = {"DATA/INDEX.IND"};
    for (const auto& kind : kinds) {
        entries.push_back({kind[0], "thing", {1}});
        expected.push_back(kind[1]);
    }
    // The table above is not in path order, while the built paths are.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Paths(BuildTreeOrFail(entries)), expected);
}

// Runs the round trip once for each block form, so the reader has to find the same entries
// whichever layout the index uses.
class ResourceTreeFormTest : public testing::TestWithParam<IndexBlockForm> {};

TEST_P(ResourceTreeFormTest, EveryResourceReadsBackThroughItsIndex)
{
    // The id of "table" is lower than that of "chair", so the long entry goes first in the archive
    // and "chair" reads back only if its position allows for it. The "binaries" entry has no data
    // header, which shows that payloads are stored as they are given.
    const std::vector<ResourceEntry> entries = {
        {"models", "chair", Entry("MODL", "chair", {1, 2, 3})},
        {"models", "table", Entry("MODL", "table", std::vector<uint8_t>(70, 4))},
        {"textures", "chair", Entry("TXFL", "", {5})},  // one id in two kinds is fine
        {"binaries", "lamp", {6, 7}},
    };
    ResourceTreeOptions options;
    options.blockForm = GetParam();
    const DiscFiles files = BuildTreeOrFail(entries, options);
    for (const ResourceEntry& entry : entries) {
        char archive[kResourceArchivePathSize];
        CalcResourceArchivePath(entry.kind.c_str(), archive);
        EXPECT_EQ(ReadBack(files, "DATA/INDEX.IND", archive, entry.kind, CalcResourceId(entry.name.c_str())),
                  entry.payload)
            << entry.kind << "/" << entry.name;
    }
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(files.at("DATA/INDEX.IND")));
    // The round trip would also pass if the form option were ignored, so the form itself is
    // checked here.
    EXPECT_EQ(index.IsLongForm(*index.FindBlock("models")), GetParam() == IndexBlockForm::Long);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ResourceTreeFormTest, testing::Values(IndexBlockForm::Short, IndexBlockForm::Long),
                         BlockFormName);

TEST(ResourceTreeWriterTest, ArchiveHoldsEntriesInUnsignedIdOrder)
{
    // lamp 0xAF62BFD2, chair 0x52578635, table 0x017D4DF6
    ASSERT_EQ(CalcResourceId("lamp"), 0xAF62BFD2u);
    // The positions expected below rest on these ids, so the test stops here if the id calculation
    // gives others.
    ASSERT_EQ(CalcResourceId("chair"), 0x52578635u);
    ASSERT_EQ(CalcResourceId("table"), 0x017D4DF6u);
    // The entries are given in descending id order. The id of "lamp" has its top bit set, so a
    // signed sort would put it first instead of last.
    const DiscFiles files =
        BuildTreeOrFail({{"models", "lamp", {0x0C}}, {"models", "chair", {0x0B}}, {"models", "table", {0x0A}}});
    const std::vector<uint8_t>& archive = files.at("DATA/MODELS.ARC");
    // Entries start at multiples of 32, here 0, 32 and 64, and nothing is padded after the last
    // one, so three single bytes take 64 + 1 = 65.
    ASSERT_EQ(archive.size(), 65u);
    EXPECT_EQ(archive[0], 0x0A);
    EXPECT_EQ(archive[32], 0x0B);
    EXPECT_EQ(archive[64], 0x0C);
}

TEST(ResourceTreeWriterTest, SameResourcesInAnyOrderGiveTheSameBytes)
{
    std::vector<ResourceEntry> entries = {
        {"models", "chair", {1}}, {"models", "table", {2, 2}}, {"fonts", "big", {3}}, {"models", "lamp", {4}}};
    // next_permutation visits only the orders after the one it starts from, so starting sorted is
    // what makes it reach them all.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const DiscFiles first = BuildTreeOrFail(entries);
    int orders = 0;
    while (std::next_permutation(entries.begin(), entries.end(),
                                 [](const auto& a, const auto& b) { return a.name < b.name; })) {
        ++orders;
        EXPECT_EQ(BuildTreeOrFail(entries), first) << "order " << orders;
    }
    // Four names have 24 orders and the first is the reference, which leaves 23. The comparison
    // sees only names, so a repeated name would lower this count.
    EXPECT_EQ(orders, 23);
}

TEST(ResourceTreeWriterTest, FixedIdListsTheEntryUnderThatId)
{
    // The fourth value fixes the id. It lets the first entry have an empty name, which is refused
    // otherwise, and for the second it replaces the id of "named", so a lookup by that name finds
    // nothing.
    const DiscFiles files = BuildTreeOrFail({{"shaders", "", {9, 9}, 0x2D516CAF}, {"shaders", "named", {8}, 0x10}});
    EXPECT_EQ(ReadBack(files, "DATA/INDEX.IND", "DATA/SHADERS.ARC", "shaders", 0x2D516CAF),
              (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(ReadBack(files, "DATA/INDEX.IND", "DATA/SHADERS.ARC", "shaders", 0x10), std::vector<uint8_t>{8});
    EXPECT_TRUE(ReadBack(files, "DATA/INDEX.IND", "DATA/SHADERS.ARC", "shaders", CalcResourceId("named")).empty());
}

TEST(ResourceTreeWriterTest, KindsNamedForTheSecondIndexGoThere)
{
    const std::vector<ResourceEntry> entries = {{"models", "chair", {1}}, {"levels", "town", {2}}};
    ResourceTreeOptions options;
    // The kind is matched without regard to case: "LEVELS" moves the entries of "levels". Only
    // their listing moves to the second index; the archive keeps its usual path.
    options.secondIndexKinds = {"LEVELS"};
    const DiscFiles files = BuildTreeOrFail(entries, options);
    EXPECT_EQ(Paths(files),
              (std::vector<std::string>{"DATA/INDEX.IND", "DATA/INDEX1.IND", "DATA/LEVELS.ARC", "DATA/MODELS.ARC"}));
    IndexFileForTest first;
    IndexFileForTest second;
    ASSERT_TRUE(first.Parse(files.at("DATA/INDEX.IND")));
    ASSERT_TRUE(second.Parse(files.at("DATA/INDEX1.IND")));
    EXPECT_FALSE(first.FindBlock("levels"));
    EXPECT_EQ(ReadBack(files, "DATA/INDEX1.IND", "DATA/LEVELS.ARC", "levels", CalcResourceId("town")),
              std::vector<uint8_t>{2});

    // When every kind goes to the second index, the first has nothing to list and is not written
    // at all.
    options.secondIndexKinds = {"models", "levels"};
    EXPECT_EQ(Paths(BuildTreeOrFail(entries, options)),
              (std::vector<std::string>{"DATA/INDEX1.IND", "DATA/LEVELS.ARC", "DATA/MODELS.ARC"}));
}

// The names "k0", "k1" and so on stay different within eight characters, so no two share an
// archive and 37 of them break only the limit on kinds.
std::vector<ResourceEntry> ManyKindEntries(size_t count)
{
    std::vector<ResourceEntry> entries;
    for (size_t i = 0; i < count; ++i) entries.push_back({"k" + std::to_string(i), "x", {1}});
    return entries;
}

TEST(ResourceTreeWriterTest, RefusesWhatTheResourceSystemCouldNotReadAndLeavesFilesAlone)
{
    ResourceTreeOptions small;
    // Two entries of 20 bytes would just fit 40 if packed, but the second starts at 32 and ends at
    // 52, so the limit has to count the gap between them.
    small.maxArchiveSize = 40;
    struct Case {
        const char* what;
        std::vector<ResourceEntry> entries;
        ResourceTreeOptions options;
        const char* message;
    };
    // "a-b" and "A_B" get one id because its calculation does not tell case or '-' and '_' apart.
    // "effectsAttachments" and "effectsAudio" agree in their first eight characters, which is all
    // that an archive name keeps.
    const Case cases[] = {
        {"name undefined", {{"models", "Undefined", {1}}}, {}, "has id 0"},
        {"empty name", {{"models", "", {1}}}, {}, "has id 0"},
        {"two names, one id", {{"models", "a-b", {1}}, {"models", "A_B", {2}}}, {}, "share id 0x2BE85FC2"},
        {"one name twice",
         {{"models", "chair", {1}}, {"models", "chair", {1}}},
         {},
         "\"chair\" of kind \"models\" is listed twice"},
        {"fixed id twice",
         {{"models", "", {1}, 7}, {"models", "", {2}, 7}},
         {},
         "0x00000007 of kind \"models\" is listed twice"},
        {"two kinds, one archive",
         {{"effectsAttachments", "x", {1}}, {"effectsAudio", "y", {1}}},
         {},
         "share the archive DATA/EFFECTSA.ARC"},
        {"one kind in two cases",
         {{"models", "x", {1}}, {"Models", "y", {1}}},
         {},
         "share the archive DATA/MODELS.ARC"},
        {"empty kind", {{"", "x", {1}}}, {}, "empty kind name"},
        {"kind with a separator", {{"mod/els", "x", {1}}}, {}, "holds a NUL, '/' or '\\'"},
        {"empty entry", {{"models", "hollow", {}}}, {}, "\"hollow\" of kind \"models\" is empty"},
        {"archive too large",
         {{"models", "chair", std::vector<uint8_t>(20, 1)}, {"models", "table", std::vector<uint8_t>(20, 1)}},
         small,
         "past 40 bytes"},
        {"37 kinds", ManyKindEntries(37), {}, "DATA/INDEX.IND: an index file lists at most 36 kinds"},
    };
    for (const Case& c : cases) {
        // A refused build must neither add files to the caller's set nor drop those already in it.
        DiscFiles files = {{"KEEP", {1}}};
        const WriteStatus status = BuildResourceTree(c.entries, c.options, files);
        EXPECT_FALSE(status.Ok()) << c.what;
        EXPECT_NE(status.Message().find(c.message), std::string::npos) << c.what << ": " << status.Message();
        EXPECT_EQ(Paths(files), std::vector<std::string>{"KEEP"}) << c.what;
    }
}

TEST(ResourceTreeWriterTest, NoResourcesMakeNoFiles)
{
    // Without entries there is not even an empty index file.
    EXPECT_TRUE(BuildTreeOrFail({}).empty());
}

// The tree written to a host folder mounts as a disc whose files hold the
// built bytes, found by the paths the managers use in any case.
class ResourceTreeOnDiscTest : public DiscTest {
protected:
    // Gives an empty vector when the file cannot be opened, does not fit the buffer or fails to
    // read, so a comparison with the built bytes then fails.
    std::vector<uint8_t> ReadDiscFile(const char* path)
    {
        DVDFileInfo file{};
        if (!DVDOpen(path, &file)) return {};
        // A disc read takes whole transfer units, so the length is rounded up: at a unit of 32, a
        // file of 33 bytes is read as 64. The bytes past the file's length are dropped afterwards.
        const uint32_t rounded =
            (file.length + DVD_TRANSFER_ALIGNMENT - 1) / DVD_TRANSFER_ALIGNMENT * DVD_TRANSFER_ALIGNMENT;
        // Disc reads need a destination aligned to 32 bytes. The buffer is shared by all calls, so
        // the result is copied out before the next read overwrites it.
        alignas(32) static uint8_t buffer[4096];
        std::vector<uint8_t> bytes;
        if (rounded <= sizeof buffer && DVDReadPrio(&file, buffer, static_cast<int32_t>(rounded), 0, 2) >= 0) {
            bytes.assign(buffer, buffer + file.length);
        }
        DVDClose(&file);
        return bytes;
    }
};

TEST_F(ResourceTreeOnDiscTest, WrittenTreeMountsAndReadsBack)
{
    const std::vector<ResourceEntry> entries = {{"models", "chair", Entry("MODL", "chair", {1, 2, 3})},
                                                {"effectsAttachments", "spark", {4, 5}}};
    // The tree has to be in the folder before Mount makes a disc of it.
    ASSERT_TRUE(WriteResourceTree(entries, {}, m_disc.Root()).Ok());
    Mount();
    // The reference is a second build in memory, which works because the same entries give the
    // same bytes.
    const DiscFiles built = BuildTreeOrFail(entries);
    EXPECT_EQ(ReadDiscFile("DATA/INDEX.IND"), built.at("DATA/INDEX.IND"));
    EXPECT_EQ(ReadDiscFile("data/models.arc"), built.at("DATA/MODELS.ARC"));
    EXPECT_EQ(ReadDiscFile("/DATA/EFFECTSA.ARC"), built.at("DATA/EFFECTSA.ARC"));
}

TEST(DiscFilesTest, PathsLeavingTheRootAreRefused)
{
    DiscFolder folder;
    // One path climbs straight out, one climbs out after entering a folder, one is absolute and
    // one is empty.
    for (const char* path : {"../outside.bin", "DATA/../../outside.bin", "/abs.bin", ""}) {
        const WriteStatus status = WriteDiscFilesToHost({{path, {1}}}, folder.Root());
        EXPECT_FALSE(status.Ok()) << path;
    }
    // The status would not show a file written before the refusal, so the folder outside the root
    // is looked at as well.
    EXPECT_FALSE(std::filesystem::exists(folder.Outside() / "outside.bin"));
}

}  // namespace
