// What the folder saves: a lot's save-type table (which types it numbers,
// what loading it does to the types, how saved references to types and
// behaviours resolve through it) and the type attributes, over a resource
// file in a store held in memory.
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

using SL = ObjDefinitionLayout;

constexpr int32_t kA = 0x1A, kB = 0x1B, kPerson = 0x1C;

// Tests pass kind 2 for people and the placeholder and 1 for ordinary types; the reset rule for
// old tables depends on this difference.
ObjDefinitionRecord SaveRow(int16_t resID, int32_t guid, int16_t kind)
{
    ObjDefinitionRecord def;
    def.Set<SL::resID>(resID);
    def.Set<SL::guid>(guid);
    def.Set<SL::type>(kind);
    return def;
}

class SaveTypesTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        GetWexFileManager()->SetStore(&m_store);
        LoadTypes(true);
    }
    void TearDown() override
    {
        // Closed while the store is still installed, because the file's contents live in that
        // store.
        m_file.Close();
        GetWexFileManager()->SetStore(nullptr);
        ObjectDataWorld::TearDown();
    }

    // Types A, B, a person and the two stand-in types; withPerson false
    // leaves the person out, as a folder that no longer has it.
    void LoadTypes(bool withPerson)
    {
        // Only the type image is built anew; m_store is left alone, so a lot saved before a second
        // call can be loaded against the changed set of types.
        ObjectDataImage image = Files(1);
        auto& defs = image.files[0].definitions;
        ObjDefinitionRecord withAttrs = SaveRow(129, kB, 1);
        withAttrs.Set<SL::numTypeAttributes>(3);
        // B is a tile (not the master) of a multi-tile type.
        withAttrs.Set<SL::masterID>(3);
        // B shares catalogue row 40 with A. When B's saved name comes out empty, that is because
        // it is not the master tile and not because it has no row.
        withAttrs.Set<SL::catalogID>(40);
        ObjDefinitionRecord a = SaveRow(128, kA, 1);
        a.Set<SL::catalogID>(40);
        // One accented letter that fits in a byte and one character that does not, for checking
        // how names are narrowed when saved.
        image.files[0].catalog = {{40, u"Chair \u00E9\u4E00", u"", u""}};
        defs = {a, withAttrs, SaveRow(131, ObjectFolder::kPlaceholderGUID, 2),
                SaveRow(132, ObjectFolder::kKilledTypeGUID, 1)};
        if (withPerson) defs.insert(defs.begin() + 2, SaveRow(130, kPerson, 2));
        Load(image);
    }

    void OpenFile()
    {
        // Safe to call more than once in a test: a file that is open already is kept.
        if (m_file.ValidFile()) return;
        // Opening is tried first, so a lot saved earlier in the same test is read back; the file
        // is created only when the store has none.
        if (m_file.Open("lot.iff") != 0) {
            ASSERT_EQ(m_file.Create("lot.iff"), 0);
            ASSERT_EQ(m_file.Open("lot.iff"), 0);
        }
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // Declared before m_file, so it is destroyed after the file that uses it.
    WexFileStore m_store;
    IFFResFile2 m_file;
};

// Saving numbers the types that have instances, here A and the person as 1 and 2. B has none and
// stays at 0, and number 3 names nothing.
TEST_F(SaveTypesTest, OnlyTypesWithInstancesAreNumberedAndTheyComeBack)
{
    Type(kA)->AddInstance();
    Type(kPerson)->AddInstance();
    Type(kA)->SetTreeVersions(3, 4);
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleSave(&m_file), 0);
    EXPECT_EQ(Type(kB)->GetSaveType(), 0);
    EXPECT_EQ(Type(kA)->GetSaveType(), 1) << "A comes first in hash order";
    EXPECT_EQ(m_folder.GetSaveTypeGUID(Type(kA)->GetSaveType()), kA);
    EXPECT_EQ(m_folder.GetSaveTypeGUID(3), 0) << "two types numbered";

    // Unchanged trees clear NeedsReset, changed ones set it.
    const int16_t savedA = Type(kA)->GetSaveType();
    // Each type is put in the opposite state of what loading must leave. A's flag is set but its
    // tree versions still match the saved 3 and 4, so it is cleared; the person's versions no
    // longer match, so the flag is set; B's stray number 5 is wiped.
    Type(kA)->SetNeedsReset(true);
    Type(kPerson)->SetTreeVersions(9, 9);
    Type(kB)->SetSaveType(5);
    ASSERT_EQ(m_folder.PrepareForModuleLoad(&m_file), 0);
    EXPECT_EQ(Type(kA)->GetSaveType(), savedA);
    EXPECT_FALSE(Type(kA)->GetNeedsReset());
    EXPECT_TRUE(Type(kPerson)->GetNeedsReset());
    EXPECT_EQ(Type(kB)->GetSaveType(), 0) << "loading clears every number first";
    EXPECT_EQ(m_folder.GetSaveTypeGUID(0), 0) << "entry 0 names no type";
}

TEST_F(SaveTypesTest, MissingTypesResolveToTheStandIns)
{
    Type(kA)->AddInstance();
    Type(kPerson)->AddInstance();
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleSave(&m_file), 0);
    const int16_t person = Type(kPerson)->GetSaveType();
    const int16_t a = Type(kA)->GetSaveType();
    // Closed so that OpenFile below opens the saved lot again instead of keeping the current
    // handle.
    m_file.Close();

    LoadTypes(false);
    OpenFile();
    ASSERT_EQ(m_folder.PrepareForModuleLoad(&m_file), 0);

    const struct {
        int16_t n;
        int32_t guid;
    } cases[] = {{a, kA}, {person, ObjectFolder::kPlaceholderGUID}, {0, ObjectFolder::kKilledTypeGUID},
                 {-3, ObjectFolder::kKilledTypeGUID}, {99, ObjectFolder::kKilledTypeGUID}};
    for (const auto& c : cases) {
        uint8_t bytes[2] = {};
        ReconBuffer w(bytes, 2, ReconBuffer::kWriting, false);
        int16_t n = c.n;
        // The number is written through a buffer of the same kind, so its bytes are in the order
        // the reader expects.
        w.Recon16(&n, 1);
        ReconBuffer r(bytes, 2, ReconBuffer::kReading, false);
        ObjSelector* sel = nullptr;
        // With true the reference is a 2-byte save number; with false it is a 4-byte GUID, as in
        // LongReferencesAreGuids.
        m_folder.ReconSelector(&sel, &r, true, 47);
        ASSERT_NE(sel, nullptr) << c.n;
        EXPECT_EQ(sel->GetGUID(), c.guid) << c.n;

        // A deliberately non-null pointer that is never followed. If ReconBehavior did nothing on
        // a missing type, this value would remain and the null check below would fail.
        Behavior* behavior = reinterpret_cast<Behavior*>(&n);
        ReconBuffer rb(bytes, 2, ReconBuffer::kReading, false);
        m_folder.ReconBehavior(&behavior, &rb, 47);
        if (c.guid != kA) {
            EXPECT_EQ(behavior, nullptr) << "a behaviour never falls back: " << c.n;
        }
    }
}

// This old layout carries no tree versions, so there is nothing to compare. Loading then goes by
// kind: the person is marked for reset, while A's flag, set beforehand, is cleared.
TEST_F(SaveTypesTest, VersionZeroTablesResetPeopleOnly)
{
    // A version-0 table: GUID, save type, name, then the 0 GUID.
    uint8_t bytes[64] = {};
    ReconBuffer w(bytes, sizeof bytes, ReconBuffer::kWriting, false);
    for (int32_t guid : {kA, kPerson}) {
        int16_t n = guid == kA ? 1 : 2;
        w.Recon32(&guid, 1);
        w.Recon16(&n, 1);
        BString name;
        w.ReconString(name);
    }
    // A GUID of 0 ends the table; the rest of the 64 bytes is not part of it.
    int32_t end = 0;
    w.Recon32(&end, 1);
    ASSERT_FALSE(w.Failed());
    Type(kA)->SetNeedsReset(true);
    ReconBuffer r(bytes, sizeof bytes, ReconBuffer::kReading, false);
    m_folder.StreamSaveTypes(&r, 0);
    EXPECT_FALSE(Type(kA)->GetNeedsReset());
    EXPECT_TRUE(Type(kPerson)->GetNeedsReset());
    EXPECT_EQ(Type(kPerson)->GetSaveType(), 2);
}

TEST_F(SaveTypesTest, EntriesCarryTheCatalogueNameOfSingleAndMasterTilesOnly)
{
    // Numbers are set by hand here, without instances, because StreamSaveTypes writes the types
    // that have a number.
    Type(kA)->SetSaveType(1);
    Type(kB)->SetSaveType(2);
    uint8_t bytes[128] = {};
    ReconBuffer w(bytes, sizeof bytes, ReconBuffer::kWriting, false);
    m_folder.StreamSaveTypes(&w, 2);
    ASSERT_FALSE(w.Failed());
    ReconBuffer r(bytes, sizeof bytes, ReconBuffer::kReading, false);
    for (int entry = 0; entry < 2; ++entry) {
        // A version 2 entry is three 32-bit words starting with the GUID, two 16-bit values and
        // then the name. All of them are read, though only the GUID and the name are checked, to
        // reach the next entry.
        int32_t words[3] = {};
        int16_t shorts[2] = {};
        r.Recon32(words, 3);
        r.Recon16(shorts, 2);
        BString name;
        r.ReconString(name);
        // Told apart by GUID and not by position, so the test does not depend on the order of the
        // entries.
        const bool isA = words[0] == kA;
        // The accented letter is kept as the single byte E9, and the character that does not fit
        // in a byte becomes a question mark.
        EXPECT_STREQ(name.c_str(), isA ? "Chair \xE9?" : "") << std::hex << words[0];
    }
}

TEST_F(SaveTypesTest, LongReferencesAreGuids)
{
    uint8_t bytes[4] = {};
    ObjSelector* sel = Type(kB);
    ReconBuffer w(bytes, 4, ReconBuffer::kWriting, false);
    m_folder.ReconSelector(&sel, &w, false, 47);
    // Cleared so that the type found afterwards must come from the four bytes written.
    sel = nullptr;
    ReconBuffer r(bytes, 4, ReconBuffer::kReading, false);
    m_folder.ReconSelector(&sel, &r, false, 47);
    EXPECT_EQ(sel, Type(kB));
}

// The limit is exclusive: 31999 attributes are kept, while 32000 and negative counts give a block
// with no buffer. The first and last values are checked because a new block must be zeroed over
// its whole length.
TEST(TypeAttrBlock, CountsOutsideTheLimitGiveAnEmptyBlock)
{
    const struct {
        int32_t count, kept;
    } cases[] = {{0, 0}, {5, 5}, {31999, 31999}, {32000, 0}, {-1, 0}};
    for (const auto& c : cases) {
        ObjectTypeAttrBlock block(7, c.count);
        EXPECT_EQ(block.GetNumAttr(), c.kept) << c.count;
        EXPECT_EQ(block.GetAttr() == nullptr, c.kept == 0) << c.count;
        if (c.kept > 0) {
            EXPECT_EQ(block.GetAttr()[0], 0);
            EXPECT_EQ(block.GetAttr()[c.kept - 1], 0);
        }
    }
}

TEST(TypeAttrBlock, ABlockTakesANewBufferAsItsOwnAndACountWithinTheLimit)
{
    ObjectTypeAttrBlock block(7, 2);
    block.GetAttr()[1] = 5;
    // Allocated with new[] because the block takes it over; the test does not free it.
    int16_t* const larger = new int16_t[4]{1, 5, 0, 9};
    block.SetAttributeBuffer(larger);
    EXPECT_EQ(block.GetAttr(), larger);
    // The cases run in order on one block. A refused count leaves the previous one, so 32000 and
    // -1 both keep 4; 0 is a valid count and is taken.
    const struct {
        int32_t count;
        bool taken;
        int32_t kept;
    } cases[] = {{4, true, 4}, {32000, false, 4}, {-1, false, 4}, {0, true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(block.SetNumAttr(c.count), c.taken) << c.count;
        EXPECT_EQ(block.GetNumAttr(), c.kept) << c.count;
    }
    // Handing over the buffer it already owns must not free it first, or the value read below
    // would be gone.
    block.SetAttributeBuffer(larger);
    EXPECT_EQ(block.GetAttr()[3], 9) << "giving the block its own buffer again frees nothing";
    // Gives up the buffer, so larger may not be used after this.
    block.SetAttributeBuffer(nullptr);
    EXPECT_EQ(block.GetAttr(), nullptr);
}

// A 'TATT' stream: compression flag, block count, then GUID, n and n values
// per block; count and n may lie.
std::vector<uint8_t> AttrStream(const std::vector<std::pair<int32_t, std::vector<int16_t>>>& blocks,
                                const int32_t* n = nullptr)
{
    std::vector<uint8_t> bytes(4096);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    // The flag says the values follow uncompressed, which lets the tests lay them out one by one.
    bool compressed = false;
    w.ReconBool(&compressed);
    int32_t count = int32_t(blocks.size());
    w.Recon32(&count, 1);
    // Each block is copied because the buffer takes non-const pointers even when it writes.
    for (auto block : blocks) {
        int32_t guid = block.first;
        // When n is given it replaces the true length in every block, while only the real values
        // are written. The stream then claims more or fewer values than it holds.
        int32_t stored = n ? *n : int32_t(block.second.size());
        w.Recon32(&guid, 1);
        w.Recon32(&stored, 1);
        for (int16_t& v : block.second) w.Recon16(&v, 1);
    }
    // Cut to what was written, so that a reader going past the last value runs out of data instead
    // of finding zeros.
    bytes.resize(size_t(w.GetPosition()));
    return bytes;
}

TEST_F(SaveTypesTest, TypeAttributesRoundTripGrowAndSkipUnknownTypes)
{
    ASSERT_EQ(Type(kB)->CountTypeAttributes(), 3);
    EXPECT_EQ(Type(kA)->CountTypeAttributes(), 0);
    EXPECT_EQ(Type(kA)->GetTypeAttributes(), nullptr);
    Type(kB)->GetTypeAttributes()[2] = -9;
    OpenFile();
    ASSERT_EQ(m_folder.Save(&m_file), 0);
    // Wiped between saving and loading, so the -9 can only come back from the file.
    Type(kB)->GetTypeAttributes()[2] = 0;
    ASSERT_EQ(m_folder.Load(&m_file), 0);
    EXPECT_EQ(Type(kB)->GetTypeAttributes()[2], -9) << "a compressed round trip";

    // The unknown type comes first on purpose. If its two values were not skipped, the reader
    // would take them for B's GUID and count, and everything after would be out of step.
    std::vector<uint8_t> bytes = AttrStream({{0x999, {1, 2}}, {kB, {4, 5, 6, 7, 8}}});
    ReconBuffer grow(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    m_folder.DoStream(&grow, 0);
    EXPECT_FALSE(grow.Failed());
    ASSERT_EQ(Type(kB)->CountTypeAttributes(), 5) << "a short block grows to n";
    EXPECT_EQ(Type(kB)->GetTypeAttributes()[4], 8) << "the unknown GUID's values were skipped, not read into B";

    // One value for a block of five: the block does not shrink, the value goes in front, and the
    // four others, left from the previous stream, become 0.
    bytes = AttrStream({{kB, {3}}});
    ReconBuffer shrink(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    m_folder.DoStream(&shrink, 0);
    EXPECT_EQ(Type(kB)->CountTypeAttributes(), 5);
    EXPECT_EQ(Type(kB)->GetTypeAttributes()[0], 3);
    EXPECT_EQ(Type(kB)->GetTypeAttributes()[1], 0) << "values past n are zeroed";

    // The count is checked before it is used for a size, as doubling 0x7FFFFFFF for two-byte
    // values would overflow 32 bits. A bad count fails the stream and B keeps its five attributes.
    for (int32_t bad : {32000, -1, 0x7FFFFFFF}) {
        bytes = AttrStream({{kB, {}}}, &bad);
        ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        m_folder.DoStream(&r, 0);
        EXPECT_TRUE(r.Failed()) << bad;
        EXPECT_EQ(Type(kB)->CountTypeAttributes(), 5) << bad;
    }
}

}  // namespace
