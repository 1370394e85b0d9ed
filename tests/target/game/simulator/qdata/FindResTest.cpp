// FindRes and FindResIndirect over tables of an image built at test time:
// the search's edges, keys compared signed at their stored width with the id
// cut to it, and a pointer that resolves to nothing ending the search.
#include "common/base/core/EMemoryFile.h"
#include "target/game/simulator/qdata/FindRes.h"

#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/QuickdataImage.h"
#include "target/game/simulator/qdata/ResFile.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The first "ResFile" row of an image loaded for the test.
class FindResImage : public testing::Test {
protected:
    // The image is dropped here, while the rest of the fixture still stands, so no loaded image is
    // left for the next test.
    void TearDown() override { m_image.reset(); }

    // Each call loads into the same m_image, so a row from an earlier call must not be used after
    // the next one. The checks are EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    ResFile Load(const std::vector<uint8_t>& entry)
    {
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(m_image.Load(file, uint32_t(entry.size()), 0));
        ERQTable<ResFile> files;
        EXPECT_TRUE(m_image.GetTable("ResFile", &files));
        return files.GetRow(0);
    }

    ResFile LoadFile(const ObjectDataFile& file)
    {
        std::vector<uint8_t> entry;
        ObjectDataImage image;
        image.files.push_back(file);
        const WriteStatus status = BuildObjectDataImage(image, entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        return Load(entry);
    }

    ERQuickdataImage m_image;
};

// The event id is the key plus 1000, so a found row can be checked to be the right one. The keys
// have to be given in ascending order, since the search halves the table.
ObjectDataFile SoundsKeyed(const std::vector<int32_t>& keys)
{
    ObjectDataFile file;
    file.name = "sounds";
    for (int32_t key : keys) file.sounds.push_back({key, uint32_t(key) + 1000});
    return file;
}

TEST_F(FindResImage, SearchesEmptyOneAndThreeRecordTables)
{
    // The tables have none, one, three and four keys, and the ids lie at both ends, in the middle,
    // in a gap and outside.
    const struct {
        std::vector<int32_t> keys;
        int32_t id;
        bool found;
    } cases[] = {
        {{}, 1, false},         {{4}, 5, false},         {{5}, 5, true},          {{1, 5, 9}, 5, true},
        {{1, 5, 9}, 9, true},   {{1, 5, 9}, 1, true},    {{1, 5, 9}, 0, false},   {{1, 5, 9}, 10, false},
        {{1, 5, 9}, 6, false},  {{1, 3, 5, 7}, 7, true}, {{1, 3, 5, 7}, 1, true}, {{1, 3, 5, 7}, 4, false},
    };
    for (const auto& c : cases) {
        const SndInfo row = FindRes(LoadFile(SoundsKeyed(c.keys)).FWAV(), c.id);
        EXPECT_EQ(!row.IsNull(), c.found) << "id " << c.id << " among " << c.keys.size() << " keys";
        if (!row.IsNull()) {
            EXPECT_EQ(row.sndEventID(), uint32_t(c.id) + 1000);
        }
    }
}

TEST_F(FindResImage, ThirtyTwoBitKeysCompareSignedAndWhole)
{
    const ResFile file = LoadFile(SoundsKeyed({-70000, -3, 2, 70000}));
    for (int32_t id : {-70000, -3, 2, 70000}) EXPECT_FALSE(FindRes(file.FWAV(), id).IsNull()) << id;
    // 70000 - 65536 is 4464, which has the same low 16 bits as 70000. A comparison cut to 16 bits
    // would wrongly find the last row.
    EXPECT_TRUE(FindRes(file.FWAV(), 70000 - 65536).IsNull()) << "no cut to 16 bits";
}

TEST_F(FindResImage, SixteenBitKeysCompareSignedWithTheIdCutToThem)
{
    ObjectDataFile file;
    file.name = "strings";
    // The order is right only for signed keys: read as unsigned, -2 would be 65534 and belong
    // after 0x7FFF.
    for (int16_t id : {int16_t(-2), int16_t(3), int16_t(0x7FFF)}) file.stringSets.push_back({id, {"s"}});
    const ResFile row = LoadFile(file);
    EXPECT_EQ(FindRes(row.stringSet(), -2).resID(), -2);
    EXPECT_EQ(FindRes(row.stringSet(), 0xFFFE).resID(), -2) << "0xFFFE cut to 16 bits is -2";
    // 0x10003 loses its upper bits when cut to the key's 16 and becomes 3, so an id outside the
    // key's range can still find a row.
    EXPECT_EQ(FindRes(row.stringSet(), 0x10003).resID(), 3);
    EXPECT_EQ(FindRes(row.stringSet(), 0x7FFF).resID(), 0x7FFF);
    EXPECT_TRUE(FindRes(row.stringSet(), 4).IsNull());
}

// A ResFile row whose objDefinition list points at definitions of the
// given ids, a 0 standing for a slot left null.
std::vector<uint8_t> DefinitionList(const std::vector<int16_t>& ids)
{
    QuickdataImageBuilder b;
    const uint32_t files = b.AddTable<ResFileLayout>("ResFile");
    const uint32_t defs = b.AddTable<ObjDefinitionLayout>("ObjDefinition", false);
    const QuickdataRef row = b.AddRow(files, "f", TStoredRecord<ResFileLayout>());
    // The list has 4 zero bytes for each id, and slot i starts at byte 4 * i. A slot that the loop
    // skips keeps its zeros and so stays null.
    const QuickdataRef list = b.AddVector(uint32_t(ids.size()), std::vector<uint8_t>(4 * ids.size(), 0));
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == 0) continue;
        ObjDefinitionRecord def;
        def.Set<ObjDefinitionLayout::resID>(ids[i]);
        b.SetPointer(list.At(uint32_t(4 * i)), b.AddRow(defs, "", def));
    }
    b.SetField<ResFileLayout, ResFileLayout::objDefinition>(row, list);
    std::vector<uint8_t> entry;
    EXPECT_TRUE(b.Build(entry).Ok());
    return entry;
}

TEST_F(FindResImage, IndirectSearchReadsKeysThroughThePointers)
{
    const ResFile file = Load(DefinitionList({1, 5, 9}));
    for (int16_t id : {1, 5, 9}) EXPECT_EQ(FindResIndirect(file.objDefinition(), id).resID(), id);
    EXPECT_TRUE(FindResIndirect(file.objDefinition(), 10).IsNull());
}

TEST_F(FindResImage, IndirectSearchEndsAtAPointerToNothing)
{
    // Among three slots the search looks at slot 1 first, which is null here. It has no key to
    // compare and stops, so neither 9 to the right nor 1 to the left is found.
    const ResFile file = Load(DefinitionList({1, 0, 9}));
    EXPECT_TRUE(FindResIndirect(file.objDefinition(), 9).IsNull()) << "the middle slot is met first";
    EXPECT_TRUE(FindResIndirect(file.objDefinition(), 1).IsNull());
    // Here the middle slot holds 5 and matches at once, so the null in the last slot does no harm.
    // This load replaces the image that file points into, so file is not used again.
    EXPECT_EQ(FindResIndirect(Load(DefinitionList({1, 5, 0})).objDefinition(), 5).resID(), 5) << "never reaches it";
}

}  // namespace
