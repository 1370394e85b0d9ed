/*
 * Checks how a save image is cut into sections and how a resource file fills, writes and reads
 * them. The tests share one path: resources are added by type and id, packed into a sub-section
 * buffer with a header and checksum, then read into a second file and compared. House resources go
 * through a current house that must be chosen before they are added or looked up. Much of the code
 * builds damaged or mismatched sub-sections, to show that a refused read leaves the lists empty. A
 * save image world is set up first in the tests that use a resource file.
 */
#include "common/engine/utility/LZSSCompressor.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "tests/target/game/simulator/core/SaveImageWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace save_image_world {

namespace {

// A host sub-section whose table is written by hand: entry i of n at the
// start and length given, then packed and checksummed as the writer would.
Bytes HandMadeHostSection(uint32_t n, uint32_t dataBytes, uint32_t badEntry, uint32_t badStart)
{
    // Entry starts count from the beginning of the sub-section, header included, so the scratch
    // buffer reserves the header's bytes although they are neither filled nor packed.
    Bytes unpacked(Header::kStoredSize + Table::TableSize(n) + dataBytes, 0);
    for (uint32_t i = 0; i < n; ++i) {
        // Entry 0 is the single TATT; after it odd entries are SIMI and even ones HOUS. With n =
        // 57 that gives 1 + 2 * 28 entries, one pair for each of 28 houses.
        const uint32_t type = i == 0 ? kTATT : (i % 2 == 1 ? kSIMI : kHOUS);
        // Good entries all share the first bytes after the table, which is allowed because only
        // their bounds matter here. A badEntry of n or more leaves the whole table good.
        const uint32_t start = i == badEntry ? badStart : Header::kStoredSize + Table::TableSize(n);
        Table::Store32(unpacked.data() + Table::TypeOffset(n, i), type, true);
        Table::Store32(unpacked.data() + Table::StartOffset(n, i), start, true);
        Table::Store32(unpacked.data() + Table::LengthOffset(n, i), 4, true);
        Table::Store16(unpacked.data() + Table::IdOffset(n, i), 1, true);
    }
    Bytes sub(8192, 0);
    const uint32_t dataSize = uint32_t(unpacked.size()) - Header::kStoredSize;
    // Packing starts after the header, which has to stay readable without unpacking. The capacity
    // passed is reduced by the same amount so that the packed bytes stay inside the 8192.
    const int32_t packed = LZSSCompressor::Encode(unpacked.data() + Header::kStoredSize, int32_t(dataSize),
                                                  sub.data() + Header::kStoredSize, 8192 - Header::kStoredSize);
    Header::Store(sub.data(), Header::m_uSectionType, Header::kHost, true);
    Header::Store(sub.data(), Header::m_uSize, Header::kStoredSize, true);
    Header::Store(sub.data(), Header::m_uDataSize, dataSize, true);
    Header::Store(sub.data(), Header::m_uCompressedDataSize, uint32_t(packed), true);
    Header::Store(sub.data(), Header::m_uVersion, 11, true);
    Header::Store(sub.data(), Header::m_uNumEntries, n, true);
    // The checksum goes in last, over the header and the packed bytes. A field stored after it
    // would make the section fail for its checksum instead of for the bad table entry.
    EMemoryCard::SetChecksum<Header>(sub.data(), Header::kStoredSize + uint32_t(packed));
    return sub;
}

}  // namespace

// Version 11 is version 10 plus one house slot: 1003520 - 970752 = 32768 bytes, and 38
// sub-sections against 37.
TEST(NghLayout, TheTwoLayoutsCutTheImageAsTheGameStoresIt)
{
    const NghLayout& v11 = NghLayoutV11();
    const NghLayout& v10 = NghLayoutV10();
    EXPECT_EQ(v11.GetTotalSize(), 1003520u);
    EXPECT_EQ(v11.GetSubSectionCnt(), 38u);
    EXPECT_EQ(v10.GetTotalSize(), 970752u);
    EXPECT_EQ(v10.GetSubSectionCnt(), 37u);
    EXPECT_EQ(v11.GetSectionMaxSize(), 40960u) << "the both section";
    // With 27 slots before the last one, the house section starts at 970752 - 27 * 32768 = 86016,
    // the same offset the cases below place in section 5.
    EXPECT_EQ(v11.GetSectionOffset(NghLayout::kHouseSection) + 27 * 32768, 970752u) << "the last house slot";

    // Offsets are picked at borders. Section 4 is cut into pieces of 2048 bytes, so 73728 + 5 *
    // 2048 falls in sub-section 4 + 5 = 9. The first offset past the image, 1003520, answers the
    // two counts, 6 and 38, instead of a valid number.
    const struct {
        uint32_t offset, section, subSection;
    } cases[] = {{0, 0, 0},          {8192, 0, 0},      {16384, 1, 1},         {24576, 2, 2},
                 {32768, 3, 3},      {73728, 4, 4},     {73728 + 5 * 2048, 4, 9}, {86016, 5, 10},
                 {970752, 5, 37},    {1003519, 5, 37},  {1003520, 6, 38}};
    for (const auto& c : cases) {
        EXPECT_EQ(v11.GetSectionNumberForOffset(c.offset), c.section) << c.offset;
        EXPECT_EQ(v11.GetSubSectionNumberForOffset(c.offset), c.subSection) << c.offset;
    }

    uint32_t walked = 0, count = 0;
    // A current size of 0 marks the end of the walk. Comparing each offset with the running sum
    // proves that the sub-sections follow one another without gaps or overlaps.
    for (NghSubSectionIterator it(v11); it.GetCurrSubSectionSize() != 0; it.Next(), ++count) {
        EXPECT_EQ(it.GetCurrOffset(), walked);
        RegistryID registry = 1;
        SectionID section = 1;
        EXPECT_FALSE(v11.IsOffsetARegistrySubSection(it.GetCurrOffset(), registry, section));
        walked += it.GetCurrSubSectionSize();
    }
    EXPECT_EQ(walked, 1003520u);
    EXPECT_EQ(count, 38u);
}

TEST(NghResFile, AddReplacesRemovesOrAppendsByTypeAndId)
{
    SaveImageWorld world;
    NghResFile file;
    AddBytes(file, kNBRS, 4, Bytes{1});
    AddBytes(file, kNBRS, 2, Bytes{2});
    // Same type and id as the first call, so the count stays at 2 and the longer bytes take the
    // place of the old ones.
    AddBytes(file, kNBRS, 4, Bytes{3, 3});
    EXPECT_EQ(file.Count(int32_t(kNBRS)), 2);
    EXPECT_EQ(ResBytes(file, kNBRS, 4), (Bytes{3, 3})) << "replaced in place";

    AddBytes(file, kNBRS, 4, Bytes{});
    EXPECT_EQ(file.Count(int32_t(kNBRS)), 1) << "an empty handle removes the resource";
    EXPECT_EQ(file.GetByID(int32_t(kNBRS), 4, nullptr), nullptr);
    AddBytes(file, kNBRS, 9, Bytes{});
    EXPECT_EQ(file.Count(int32_t(kNBRS)), 1) << "and adds nothing for a new id";

    // A refused Add does not take the handle over, so it is still owned here and has to be freed
    // below.
    Memory::HandleNode* const stray = Memory::HAlloc_nodbg(4);
    char none[1] = {};
    EXPECT_EQ(file.Add(stray, int32_t(NghFourCC("TEST")), 1, StringBuffer(none, 1), false), kResErrBadTypeIndex);
    EXPECT_EQ(file.Count(int32_t(NghFourCC("TEST"))), 0) << "a type outside the twelve has no list";
    Memory::HFree(stray);
}

TEST(NghResFile, GetIDReportsTheLastGetByIndexNode)
{
    SaveImageWorld world;
    NghResFile file;
    AddBytes(file, kFAMI, 7, Bytes{1});
    AddBytes(file, kFAMI, 3, Bytes{2});
    // Indexes count from 1 in the order of adding: index 2 is the resource with id 3. The lookups
    // of 3 and 0 that follow fail and leave the remembered node as it was.
    Memory::HandleNode* const second = file.GetByIndex(int32_t(kFAMI), 2, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(file.GetByIndex(int32_t(kFAMI), 3, nullptr), nullptr);
    EXPECT_EQ(file.GetByIndex(int32_t(kFAMI), 0, nullptr), nullptr);
    int16_t id = 0;
    // The handle passed belongs to id 7, yet the answer is 3. Code that wants the id of a resource
    // must call GetByIndex for it right before GetID.
    file.GetID(file.GetByID(int32_t(kFAMI), 7, nullptr), id);
    EXPECT_EQ(id, 3) << "the node of the last GetByIndex, not of the handle passed";
}

TEST(NghResFile, HouseTypesBelongToTheCurrentHouseAndToNoneOutsideTheLots)
{
    SaveImageWorld world;
    NghResFile file;
    // Houses 2 and 28 each get a resource of the same type and id. Only the current house keeps
    // them apart, so the bytes read back show which list was used.
    file.SetCurrentHouse(2);
    AddBytes(file, kArry, 1, Bytes{2});
    file.SetCurrentHouse(28);
    AddBytes(file, kArry, 1, Bytes{28});
    file.SetCurrentHouse(2);
    EXPECT_EQ(ResBytes(file, kArry, 1), Bytes{2});

    // Valid houses run from 1 to 28. The values on either side, 0 and 29, both become 0, meaning
    // no house, where house types count as empty and cannot be added.
    for (uint32_t outside : {0u, 29u}) {
        file.SetCurrentHouse(outside);
        EXPECT_EQ(file.GetCurrentHouse(), 0u) << outside;
        EXPECT_EQ(file.Count(int32_t(kArry)), 0) << "lot " << outside << " must not alias house 1";
        EXPECT_EQ(file.GetByID(int32_t(kArry), 1, nullptr), nullptr);
        Memory::HandleNode* const h = Memory::HAlloc_nodbg(4);
        char none[1] = {};
        EXPECT_NE(file.Add(h, int32_t(kArry), 1, StringBuffer(none, 1), false), 0) << "refused, the caller frees";
        Memory::HFree(h);
        EXPECT_EQ(ResBytes(file, kNGBH, 1), Bytes{}) << "other groups are not affected";
    }
    // House 1 was never given anything, so a resource here would mean that one of the refused
    // calls had landed in its list.
    file.SetCurrentHouse(1);
    EXPECT_EQ(file.Count(int32_t(kArry)), 0);
}

TEST(NghResFile, AHostSectionReadsBackEachPairUnderItsOwnHouseOnce)
{
    SaveImageWorld world;
    const SaveImageInput in = SampleInput();
    NghResFile writer;
    FillLists(writer, in);
    // Filled with 0xEE so that bytes the writer fails to set do not pass as zeros.
    Bytes sub(8192, 0xEE);
    ASSERT_EQ(writer.WriteHostSection(sub.data()), EMC_SUCCESS);

    NghResFile reader;
    // Reading files pairs under houses 1 to 28. Starting from house 5 shows that the caller's
    // choice survives this.
    reader.SetCurrentHouse(5);
    ASSERT_EQ(reader.ReadHostSection(sub.data(), true), EMC_SUCCESS);
    EXPECT_EQ(reader.GetCurrentHouse(), 5u) << "the current house is put back";
    for (uint32_t house = 1; house <= 28; ++house) {
        reader.SetCurrentHouse(house);
        EXPECT_EQ(reader.Count(int32_t(kSIMI)), 1);
        // The sample list is TATT first, then one pair per house, so house h has its SIMI at 2h -
        // 1 and its HOUS at 2h; for house 28 these are 55 and 56.
        EXPECT_EQ(ResBytes(reader, kSIMI, 1), in.host[2 * house - 1].bytes) << house;
        EXPECT_EQ(ResBytes(reader, kHOUS, 1), in.host[2 * house].bytes) << house;
    }
    EXPECT_EQ(ResBytes(reader, kTATT, 1), in.host[0].bytes);

    EXPECT_EQ(reader.ReadHostSection(sub.data(), true), EMC_SUCCESS) << "loaded already";
    EXPECT_EQ(reader.Count(int32_t(kTATT)), 1) << "a second read adds nothing";
}

TEST(NghResFile, TheHostWriterRefusesAnythingButOneResourcePerList)
{
    // The reader takes one "TATT" and one pair per house: an extra or a
    // missing resource would shift every later house.
    const struct {
        const char* what;
        uint32_t house, type;
        int change;  // +1 adds a second resource, -1 removes the only one
    } cases[] = {{"an extra SIMI", 3, kSIMI, +1}, {"no HOUS", 28, kHOUS, -1}, {"an extra TATT", 1, kTATT, +1}};
    for (const auto& c : cases) {
        SaveImageWorld world;
        NghResFile file;
        FillLists(file, SampleInput());
        file.SetCurrentHouse(c.house);
        // Id 2 does not exist yet, so it adds a second resource. Empty bytes for id 1 remove the
        // existing one instead.
        AddBytes(file, c.type, c.change > 0 ? 2 : 1, c.change > 0 ? Bytes{1} : Bytes{});
        EXPECT_EQ(file.WriteHostSection(nullptr), EMC_DATACORRUPTED) << c.what;
        // Offset 24576 is the start of section 2 in the version 11 layout. A refused write must
        // not leave a half-built copy of it in the cache.
        EXPECT_FALSE(file.GetMemoryCardCache()->IsCached(NghLayoutV11(), 24576)) << c.what << ": nothing cached";
    }
}

TEST(NghResFile, TheHostReaderRefusesATableThatDoesNotFit)
{
    SaveImageWorld world;
    SaveImageInput extra = SampleInput();
    // Position 5 is the SIMI of house 3. The extra entry makes 58 instead of 57 and pushes all
    // that follow one place along, so later houses would get the wrong halves of pairs.
    extra.host.insert(extra.host.begin() + 5, {kSIMI, 2, Bytes{9}});
    Bytes shifted;
    ASSERT_TRUE(BuildSaveImageSubSection(Header::kHost, 11, false, extra.host, 8192, shifted).Ok());

    // The payload after the table is 8 bytes and each entry is 4 long. A start 6 bytes into the
    // payload ends at 10, two past the end; a start of 28 is the first byte after the header,
    // where the table itself begins.
    const struct {
        const char* what;
        Bytes sub;
    } cases[] = {
        {"one entry too many", shifted},
        {"an entry past the payload", HandMadeHostSection(57, 8, 30, 28 + Table::TableSize(57) + 6)},
        {"an entry inside the table", HandMadeHostSection(57, 8, 4, 28)},
    };
    for (const auto& c : cases) {
        NghResFile file;
        Bytes sub = c.sub;
        EXPECT_EQ(file.ReadHostSection(sub.data(), true), EMC_DATACORRUPTED) << c.what;
        EXPECT_FALSE(file.IsSectionLoaded(NghResFile::kRoleHost)) << c.what;
        // In the two hand-made tables the entry for house 1's SIMI is good and stands before the
        // bad one. A count of 0 shows that nothing is kept from a table refused further on.
        file.SetCurrentHouse(1);
        EXPECT_EQ(file.Count(int32_t(kSIMI)), 0) << c.what;
    }
    NghResFile file;
    // Entry 99 does not exist among 57, so the table has no bad start. This proves that the cases
    // above fail for their one changed entry and not for the way the table is built.
    Bytes good = HandMadeHostSection(57, 8, 99, 0);
    EXPECT_EQ(file.ReadHostSection(good.data(), true), EMC_SUCCESS) << "the same table, every entry inside";
}

TEST(NghResFile, AVersion10HostSectionHoldsTwentySevenHouses)
{
    SaveImageWorld world;
    SaveImageInput v10 = SampleInput();
    v10.version = 10;
    // One TATT and 27 pairs make 55 entries; the last, at index 54, is the HOUS of house 27.
    v10.host.resize(1 + 2 * 27);
    Bytes sub;
    ASSERT_TRUE(BuildSaveImageSubSection(Header::kHost, 10, false, v10.host, 8192, sub).Ok());

    NghResFile current;
    Bytes copy = sub;
    EXPECT_EQ(current.ReadHostSection(copy.data(), true), EMC_DATACORRUPTED) << "28 houses expected";

    NghResFile converting;
    // The layout and the converting flag are both set before the read, which the file with default
    // settings refused for the same bytes.
    converting.SetLayout(&NghLayoutV10());
    converting.SetConvertingFromV10ToV11(true);
    copy = sub;
    ASSERT_EQ(converting.ReadHostSection(copy.data(), true), EMC_SUCCESS);
    converting.SetCurrentHouse(27);
    EXPECT_EQ(ResBytes(converting, kHOUS, 1), v10.host[54].bytes);
}

TEST(NghResFile, AGroupWithNoResourcesFailsToPack)
{
    SaveImageWorld world;
    NghResFile file;
    EXPECT_EQ(file.WriteBothSection(nullptr), EMC_DATACORRUPTED);
    file.SetCurrentHouse(4);
    AddBytes(file, kArry, 1, Bytes{1});
    // A null destination is accepted here, and one resource is enough for the house to pack. House
    // 5 has none and gives EMC_FAILURE, a different code from the EMC_DATACORRUPTED of the empty
    // group above.
    EXPECT_EQ(file.SaveHouseContents(4, nullptr), EMC_SUCCESS);
    EXPECT_EQ(file.SaveHouseContents(5, nullptr), EMC_FAILURE) << "a house not loaded writes nothing";
    EXPECT_EQ(file.GetCurrentHouse(), 4u);
}

TEST(NghResFile, AThumbnailSlotOfNoPersonIsAnEmptyHeader)
{
    SaveImageWorld world;
    NghResFile file;
    FillLists(file, SampleInput());
    AddBytes(file, kthmb, 2, Thumbnail(5));  // slot 1 holds a resource but no GUID
    Bytes sub(2048, 0xEE);
    // Both sizes start at 9 so that the zeros expected below must have been written by the call.
    uint32_t dataSize = 9, packedSize = 9;
    ASSERT_EQ(file.WriteThumbSubSection(sub.data(), 1, dataSize, packedSize), EMC_SUCCESS);
    EXPECT_EQ(dataSize, 0u);
    EXPECT_EQ(packedSize, 0u);
    const Bytes start(sub.begin(), sub.begin() + 28);
    // The header words are stored high byte first: the stored size is 28, and the data size and
    // packed size are 0. Bytes 16 to 19 are left out of both comparisons, and the version 11 and
    // an entry count of 0 follow them.
    EXPECT_EQ(Bytes(start.begin(), start.begin() + 16), (Bytes{0, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(start.begin() + 20, start.end()), (Bytes{0, 0, 0, 11, 0, 0, 0, 0}));
    EXPECT_EQ(sub[28], 0) << "nothing after the header";

    NghResFile reader;
    AddBytes(reader, kNGBH, 1, Bytes{1});  // thumbnails need their persons
    // An empty header is a valid result and not a failure: the read succeeds and the slot simply
    // has no thumbnail and a GUID of 0.
    ASSERT_EQ(reader.ReadThumbSubSection(sub.data(), 1, true), EMC_SUCCESS);
    EXPECT_EQ(reader.Count(int32_t(kthmb)), 0);
    EXPECT_EQ(reader.GetThumbGUID(1), 0u);
    EXPECT_EQ(reader.GetResIDFromThumbGUID(0x1111), 0) << "no slot holds it";
    // Resource ids are the slot number plus one, which leaves 0 free to mean that no slot has the
    // GUID.
    EXPECT_EQ(file.GetResIDFromThumbGUID(0x3333), 3);
}

TEST(NghResFile, AHouseSlotThatFailsAnyCheckIsNotLoaded)
{
    SaveImageWorld world;
    const SaveImageInput in = SampleInput();
    Bytes slot;
    ASSERT_TRUE(BuildSaveImageSubSection(Header::kHouseSlot, 11, false, in.houses[6], 32768, slot).Ok());
    // The stored size of the whole sub-section, header included. The checksum covers this many
    // bytes, and the rest of the 32768-byte slot is not checked.
    const uint32_t inUse = uint32_t(Header::GetSize(slot.data(), true));

    // The checksum is made good again after the change, so the version alone can be the reason for
    // refusal.
    auto reversion = [&](uint32_t version) {
        Bytes b = slot;
        Header::Store(b.data(), Header::m_uVersion, version, true);
        EMemoryCard::SetChecksum<Header>(b.data(), inUse);
        return b;
    };
    // Leaves the old checksum in place, unlike the two other helpers.
    auto flipped = [&](uint32_t at) {
        Bytes b = slot;
        b[at] ^= 0x40;
        return b;
    };
    // With a good checksum over a data size one too small, the mismatch has to be noticed when the
    // contents are unpacked.
    auto resized = [&](uint32_t dataSize) {
        Bytes b = slot;
        Header::Store(b.data(), Header::m_uDataSize, dataSize, true);
        EMemoryCard::SetChecksum<Header>(b.data(), inUse);
        return b;
    };
    const struct {
        const char* what;
        Bytes sub;
    } cases[] = {{"a changed payload byte", flipped(inUse - 1)},
                 {"a changed header byte", flipped(3)},
                 {"version 12", reversion(12)},
                 {"version 9", reversion(9)},
                 {"a data size one short", resized(Header::Load(slot.data(), Header::m_uDataSize, true) - 1)}};
    for (const auto& c : cases) {
        NghResFile file;
        // House 3 is current while house 7 is loaded, so a failed load must also put the current
        // house back.
        file.SetCurrentHouse(3);
        Bytes sub = c.sub;
        EXPECT_EQ(file.LoadHouseContents(7, sub.data(), true), EMC_DATACORRUPTED) << c.what;
        EXPECT_FALSE(file.AreHouseContentsLoaded(7)) << c.what;
        EXPECT_EQ(file.GetCurrentHouse(), 3u) << c.what;
    }
    NghResFile file;
    Bytes good = flipped(inUse);  // past the bytes in use: not covered
    ASSERT_EQ(file.LoadHouseContents(7, good.data(), true), EMC_SUCCESS);
    // House types are looked up through the current house, so 7 has to be chosen before its
    // resources can be compared.
    file.SetCurrentHouse(7);
    for (const SaveImageResource& r : in.houses[6]) EXPECT_EQ(ResBytes(file, r.type, r.id), r.bytes);
}

TEST(NghResFile, FlushesDropTheirListsOnly)
{
    SaveImageWorld world;
    NghResFile file;
    FillLists(file, SampleInput());
    // For the house role the flush acts on the current house, so house 3 stays loaded.
    file.SetCurrentHouse(2);
    file.FlushSection(NghResFile::kRoleHouse);
    EXPECT_FALSE(file.AreHouseContentsLoaded(2));
    EXPECT_TRUE(file.AreHouseContentsLoaded(3));
    EXPECT_EQ(file.Count(int32_t(kSIMI)), 1) << "a slot flush keeps the host section's pair";

    file.FlushCharacterData(false);
    EXPECT_EQ(file.Count(int32_t(kUser)), 0);
    EXPECT_EQ(file.GetThumbGUID(0), 0x1111u) << "thumbnails stay unless all";
    file.FlushCharacterData(true);
    EXPECT_EQ(file.GetThumbGUID(0), 0u);
    EXPECT_FALSE(file.IsSectionLoaded(NghResFile::kRoleThumbs));

    file.FlushAllData();
    EXPECT_FALSE(file.IsSectionLoaded(NghResFile::kRoleHost));
    EXPECT_FALSE(file.IsSectionLoaded(NghResFile::kRoleBoth));
    EXPECT_FALSE(file.AreHouseContentsLoaded(3));
    EXPECT_FALSE(file.GetMemoryCardCache()->IsCacheValid());
}

TEST(NghResFile, AnotherLayoutEmptiesTheHousesAndSetsTheCounts)
{
    SaveImageWorld world;
    NghResFile file;
    FillLists(file, SampleInput());
    // House 28 exists in version 11 alone. A layout change moves such a current house to 1, while
    // choosing 28 by hand under version 10 further down gives 0, no house.
    file.SetCurrentHouse(28);
    file.SetLayout(&NghLayoutV10());
    EXPECT_EQ(NghResFile::GetNumHouses(), 27u);
    EXPECT_EQ(NghResFile::GetNumModifiableFamilies(), 1u);
    EXPECT_EQ(file.GetCurrentHouse(), 1u) << "house 28 is beyond the layout";
    EXPECT_FALSE(file.AreHouseContentsLoaded(1));
    EXPECT_EQ(file.Count(int32_t(kSIMI)), 0);
    EXPECT_EQ(file.Count(int32_t(kNGBH)), 1) << "the other groups stay";
    EXPECT_EQ(file.GetThumbGUID(0), 0u);
    EXPECT_TRUE(file.GetMemoryCardCache()->IsInitialized());
    file.SetCurrentHouse(28);
    EXPECT_EQ(file.GetCurrentHouse(), 0u);
    file.SetLayout(&NghLayoutV11());
    EXPECT_EQ(NghResFile::GetNumHouses(), 28u);
}

TEST(NghResFile, TheRegistryTakesEachIdOnce)
{
    SaveImageWorld world;
    NghResFile file;
    // A static counter needs no capture, so the lambda can be passed as a plain function pointer.
    // It is set back to 0 on the next line because a repeated run in the same process would keep
    // the old count.
    static int s_loads = 0;
    s_loads = 0;
    auto load = [](SectionID, SaveRecord&) { ++s_loads; };
    EXPECT_TRUE(file.RegisterSection(UIxxRegistryID, nullptr, load, nullptr));
    // The second registration is refused whole: the load below still runs the first callback,
    // which the count of 1 confirms.
    EXPECT_FALSE(file.RegisterSection(UIxxRegistryID, nullptr, nullptr, nullptr));
    SaveRecord record{0, nullptr};
    EXPECT_TRUE(file.SectionLoadViaRegistry(UIxxRegistryID, UIxxSection1ID, record));
    EXPECT_TRUE(file.SectionSaveViaRegistry(UIxxRegistryID, UIxxSection1ID, record)) << "no callback, still found";
    EXPECT_FALSE(file.SectionLoadViaRegistry(UIDBRegistryID, UIDBSection1ID, record));
    EXPECT_EQ(s_loads, 1);
}

}  // namespace save_image_world
