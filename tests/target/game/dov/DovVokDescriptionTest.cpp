// The appearance record over the writer's tables: its layout-7 stream and
// the readers of the older layouts against a writer of their own in this
// file, the repairs of Verify and their trace, clearing, copying between
// the sexes, and weather on the skin.
#include "target/game/dov/DovVokDescription.h"

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/dov/BodyPartWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Character;

// The version of the surrounding save, handed to each stream call. It is separate from the
// record's own version byte, which selects the layout.
constexpr int32_t kSaveVersion = 130;
// Far more than a record and its tail need. The vectors start zeroed, so whole buffers can be
// compared without tracking how much was written.
constexpr int32_t kStreamBytes = 2048;
// Written straight after a record and read back after it. A reader that takes one byte too many or
// too few gets a different number here.
constexpr int32_t kStreamTail = 0x13572468;

// Every field of a record, labelled, so two records compare as text.
std::string Dump(const DovVokDescription& d)
{
    // The version is part of the text, so records that compare equal also agree on the version
    // they report.
    std::string s = "id " + std::to_string(d.GetUniqueIdentifier()) + " version " + std::to_string(d.GetVersion());
    const auto text = [&s](const BString2& name) {
        // Narrowed to one byte, which is enough for the plain ASCII names used here; characters
        // differing only in the high byte would look alike.
        for (uint32_t i = 0; i < name.length(); ++i) s += char(name[i]);
    };
    s += " names ";
    text(d.GetFirstName());
    s += '/';
    text(d.GetLastName());
    s += " flags";
    for (int32_t bit = 0; bit < 32; ++bit) s += d.GetFlag(bit) ? '1' : '0';
    s += " thumb " + std::to_string(d.m_nThumbnailIndex);
    for (uint8_t i = 0; i < DovVokDescription::kNumBodyParts; ++i) {
        const VokBodyPart* const p = d.GetBodyPartByIndex(i);
        s += "\n part " + std::to_string(i) + ": " + std::to_string(p->GetFlags()) + " " +
             std::to_string(p->GetClothingSetIndex()) + " " + std::to_string(p->GetModelCodeIndex()) + " " +
             std::to_string(p->GetModelIndex()) + " " + std::to_string(p->GetStyleIndex()) + " " +
             std::to_string(p->GetTextureIndex()) + " " + std::to_string(p->GetDegradationState()) + " hp " +
             std::to_string(p->GetCurrentHitPoints()) + (p->GetIsDamaged() ? " damaged" : "");
    }
    s += "\n shape";
    // Floats are printed as their bit patterns, so the smallest difference shows and a NaN can
    // compare equal to itself, which decimal text or float comparison would not ensure.
    for (int32_t r = 0; r < 4; ++r)
        s += " " + std::to_string(std::bit_cast<uint32_t>(d.GetLatticeMorphValue(eLatticeMorphRegion(r))));
    for (int32_t r = 0; r < 4; ++r)
        s += " " + std::to_string(std::bit_cast<uint32_t>(d.GetMorphTargetValue(eMorphTargetRegion(r))));
    s += " tattoos";
    for (int32_t l = 0; l < 4; ++l) s += " " + std::to_string(d.GetTattooIndex(eTattooLocation(l)));
    s += " personality";
    for (int32_t i = 0; i < kNumPersonalityValues; ++i) s += " " + std::to_string(d.GetPersonalityValue(i));
    s += " archetype " + std::to_string(d.GetArchetype()) + " body " + std::to_string(d.GetBodyType()) + " skin " +
         std::to_string(d.GetSkinColor()) + " worn " + std::to_string(d.GetSkinDegradationState()) + " hp " +
         std::to_string(d.GetCurrentSkinHitPoints());
    return s;
}

// The stream widths, as the layout names them.
void Put8(ReconBuffer& w, int32_t v)
{
    // Keeps the low byte, so an unsigned 200 goes out as the byte of -56 and comes back as 200
    // when held unsigned. The local copy is needed because the buffer works through a pointer.
    int8_t b = int8_t(v);
    w.Recon8(&b, 1);
}
void Put16(ReconBuffer& w, int32_t v)
{
    int16_t h = int16_t(v);
    w.Recon16(&h, 1);
}
void Put32(ReconBuffer& w, int32_t v)
{
    w.Recon32(&v, 1);
}
void PutName(ReconBuffer& w, const std::u16string& name)
{
    // Fills the fixed width with zeros after the name. A name of 31 units keeps a terminator; one
    // of 32 fills the field and has none.
    for (size_t i = 0; i < size_t(DovVokDescription::kNameLength); ++i) Put16(w, i < name.size() ? name[i] : 0);
}
std::u16string NameOf(const BString2& name)
{
    std::u16string s;
    for (uint32_t i = 0; i < name.length(); ++i) s += name[i];
    return s;
}

// A record of version 4..7 in its own layout, field by field from the
// description's values, under the marker; first names the first name's 32
// units when given.
void WriteLayout(ReconBuffer& w, const DovVokDescription& d, int8_t version, const std::u16string& first = {})
{
    // Kept separate from DoStream on purpose: a mistake made alike in its reader and writer would
    // cancel out in a round trip, but not against this function. A change of the layout must be
    // made in both.
    Put16(w, DovVokDescription::kUniqueIdentifier);
    Put8(w, version);
    PutName(w, first.empty() ? NameOf(d.GetFirstName()) : first);
    PutName(w, NameOf(d.GetLastName()));
    int32_t flags = 0;
    // The shift is done unsigned so that bit 31 is reached without overflowing a signed int.
    for (int32_t bit = 0; bit < 32; ++bit) flags |= d.GetFlag(bit) ? int32_t(1u << bit) : 0;
    Put32(w, flags);
    // The layouts differ by additions alone: version 5 adds this thumbnail (4 bytes), 6 the skin's
    // hit points at the end (2 bytes), 7 the hit points and damage of two parts (5 bytes each).
    if (version >= 5) Put32(w, d.m_nThumbnailIndex);
    for (uint8_t i = 0; i < DovVokDescription::kNumBodyParts; ++i) {
        const VokBodyPart* const p = d.GetBodyPartByIndex(i);
        Put32(w, int32_t(p->GetFlags()));
        for (const uint8_t index : {p->GetClothingSetIndex(), p->GetModelCodeIndex(), p->GetModelIndex(),
                                    p->GetStyleIndex(), p->GetTextureIndex(), p->GetDegradationState()})
            Put8(w, index);
        // Parts 1 and 2 store their hit points in the record itself; the other parts write none in
        // any version.
        const bool ownHitPoints = i == 1 || i == 2;  // the facial feature and the hair
        if (ownHitPoints && version >= 7) {
            Put32(w, p->GetCurrentHitPoints());
            Put8(w, p->GetIsDamaged() ? 1 : 0);
        }
    }
    // The bits of the float are written unchanged, so no rounding can hide or cause a difference.
    for (int32_t r = 0; r < 4; ++r)
        Put32(w, int32_t(std::bit_cast<uint32_t>(d.GetLatticeMorphValue(eLatticeMorphRegion(r)))));
    for (int32_t r = 0; r < 4; ++r)
        Put32(w, int32_t(std::bit_cast<uint32_t>(d.GetMorphTargetValue(eMorphTargetRegion(r)))));
    for (int32_t l = 0; l < 4; ++l) Put8(w, d.GetTattooIndex(eTattooLocation(l)));
    for (int32_t i = 0; i < kNumPersonalityValues; ++i) Put8(w, d.GetPersonalityValue(i));
    for (const uint8_t v : {d.GetArchetype(), d.GetBodyType(), d.GetSkinColor(), d.GetSkinDegradationState()})
        Put8(w, v);
    // Sixteen bits wide, unlike the 32 bits a part's hit points take.
    if (version >= 6) Put16(w, d.GetCurrentSkinHitPoints());
}

// Reads a record the way its savers' readers do: the marker alone first,
// the rest only after it.
bool ReadRecord(std::vector<uint8_t>& bytes, DovVokDescription& d, int32_t* tail = nullptr)
{
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    // This consumes the two marker bytes. On a wrong marker the function returns before the
    // description is touched.
    if (DovVokDescription::StreamReadUniqueIdentifier(&r, kSaveVersion) != DovVokDescription::kUniqueIdentifier)
        return false;
    // False says the marker is not to be streamed again, as it has already been read; with true
    // the rest would be read two bytes late.
    d.DoStream(&r, kSaveVersion, false);
    // The tail is read before the failure check, so running out of bytes at this point counts as a
    // failure too.
    if (tail) r.Recon32(tail, 1);
    return !r.Failed();
}

// Enters the tables that TestTables returns, so a derived fixture can change them without
// repeating SetUp. The helpers supply a man with distinctive values and a neighbourhood for the
// damage tests.
class DovVokDescriptionTest : public BodyPartWorld {
protected:
    void SetUp() override
    {
        BodyPartWorld::SetUp();
        ASSERT_NE(EnterAppearance(TestTables()), nullptr);
    }
    virtual AppearanceTablesData TestTables() const { return RecordTables(); }
    void TearDown() override
    {
        // The global points at m_hood, which goes away with the fixture; left set, it would dangle
        // into the next test.
        Globs::pNeighborhood = nullptr;
        BodyPartWorld::TearDown();
    }

    // A man with a value of its own in every field.
    static void Shape(DovVokDescription& d)
    {
        // The values sit inside the ranges Verify accepts, some at the very end, such as
        // personality 10. A test can therefore spoil one field and expect the others to stay.
        d.SetFirstName(u"Ann");
        d.SetLastName(u"Lee");
        d.SetFlag(DovVokDescription::kFlagPrecompositedSkin, true);
        d.m_nThumbnailIndex = 3;
        VokBodyPart* const torso = d.GetBodyPart(kVOK_TORSO_MORVO);
        // These accessors write the fields directly, so UpdateRelatedData has to come after all
        // four; called earlier, it would bring the sleeves in line with the old torso.
        torso->StyleIndex() = 1;
        torso->ModelIndex() = 1;
        torso->TextureIndex() = 1;
        torso->DegradationState() = 1;
        torso->UpdateRelatedData();  // the sleeves follow
        d.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetCurrentHitPoints(33);
        d.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetIsDamaged(true);
        // A negative value, to show that the sign survives the stream.
        d.GetBodyPart(kVOK_HAIR_MORVO)->SetCurrentHitPoints(-44);
        d.GetBodyPart(kVOK_GLASSES_MORVO)->ModelCodeIndex() = 200;  // held unsigned, streamed signed
        d.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS) = 0.25f;
        d.SetMorphTargetValue(kMORPH_TARGET_REGION_VOK_NOSE, -0.5f);
        d.TattooIndex(kTATTOO_ARM) = 1;
        d.PersonalityValue(4) = 10;
        d.Archetype() = 5;
        d.BodyType() = 1;
        d.SkinColor() = 4;
        d.SkinDegradationState() = 2;
        d.CurrentSkinHitPoints() = 61;
    }

    // Neighbour 2 of a family with an inventory, as the skin's damage needs.
    void MakeNeighbour()
    {
        // ApplyDamage receives just a neighbour's id, so the person must be reachable through the
        // global neighbourhood.
        Globs::pNeighborhood = &m_hood;
        Neighbor n;
        n.m_ID = 2;
        // The GUID is what ties neighbour and family together: AddMember below takes the same
        // 0x77. The id 2 is what the tests pass to ApplyDamage.
        n.m_GUID = 0x77;
        // A failure here ends this helper but not the calling test, which would go on without a
        // neighbour and fail in its own checks.
        ASSERT_TRUE(m_hood.AddNeighbor(n));
        auto* const family = new FamilyImpl(1);
        family->AddMember(0x77);
        m_hood.AddFamily(family);
    }

    Neighborhood m_hood;
};

TEST_F(DovVokDescriptionTest, ARecordWrittenWithItsMarkerReadsBackWholeInLayout7)
{
    DovVokDescription written(true);
    Shape(written);
    std::vector<uint8_t> bytes(kStreamBytes);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    // True makes DoStream write the marker as well, which is why WriteLayout begins with it.
    written.DoStream(&w, kSaveVersion, true);
    Put32(w, kStreamTail);
    ASSERT_FALSE(w.Failed());

    std::vector<uint8_t> layout(kStreamBytes);
    ReconBuffer l(layout.data(), int32_t(layout.size()), ReconBuffer::kWriting, false);
    WriteLayout(l, written, 7);
    Put32(l, kStreamTail);
    EXPECT_EQ(bytes, layout) << "the bytes of layout 7";

    // A buffer without storage just counts. The head takes 2 + 1 + 64 + 64 + 4 + 4 = 139 bytes,
    // fifteen parts of 10 bytes 150, the two parts' hit points 10, the eight floats 32, tattoos 4,
    // personality 5, four single bytes 4 and the skin's hit points 2: together 346.
    ReconBuffer counting;
    written.DoStream(&counting, kSaveVersion, true);
    EXPECT_EQ(counting.GetPosition(), 346);

    // Starts as a woman, so the sex must come from the streamed flags, and the torso must then
    // look up its set among the man's rows, "tee" and not "dress".
    DovVokDescription read(false);
    int32_t tail = 0;
    ASSERT_TRUE(ReadRecord(bytes, read, &tail));
    EXPECT_EQ(tail, kStreamTail);
    EXPECT_EQ(Dump(read), Dump(written));
    EXPECT_EQ(read.GetVersion(), 7);
    EXPECT_STREQ(read.GetBodyPart(kVOK_TORSO_MORVO)->GetClothingSetData().setName(), "tee") << "a man's rows";
}

TEST_F(DovVokDescriptionTest, OlderLayoutsKeepWhatTheirVersionLacks)
{
    DovVokDescription written(true);
    Shape(written);
    const struct {
        int8_t version;
        bool thumbnail;
        bool skinHitPoints;
        bool partHitPoints;
    } cases[] = {{4, false, false, false}, {5, true, false, false}, {6, true, true, false}, {9, true, true, true}};
    // The buffer holds the shaped man in an older layout. Version 9 is newer than the layouts
    // known here and must be read like 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << +c.version);
        std::vector<uint8_t> bytes(kStreamBytes);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        WriteLayout(w, written, c.version);
        Put32(w, kStreamTail);

        DovVokDescription read(true);
        // Values unlike the written 3, 61 and 33, so a field that was kept can be told from one
        // that was read.
        read.m_nThumbnailIndex = 8;
        read.CurrentSkinHitPoints() = 77;
        read.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetCurrentHitPoints(9);
        // Starts from what was written, then puts back the reader's earlier values for the fields
        // this version does not carry.
        DovVokDescription expected(written);
        if (!c.thumbnail) expected.m_nThumbnailIndex = 8;
        if (!c.skinHitPoints) expected.CurrentSkinHitPoints() = 77;
        if (!c.partHitPoints) {
            expected.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetCurrentHitPoints(9);
            expected.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetIsDamaged(false);
            // Taken from the reader before the stream runs, since afterwards it would merely
            // compare the result with itself.
            expected.GetBodyPart(kVOK_HAIR_MORVO)
                ->SetCurrentHitPoints(read.GetBodyPart(kVOK_HAIR_MORVO)->GetCurrentHitPoints());
        }
        int32_t tail = 0;
        ASSERT_TRUE(ReadRecord(bytes, read, &tail));
        EXPECT_EQ(tail, kStreamTail) << "the record ends where its version's layout ends";
        // Dump includes the version, so the record must report the current one after reading,
        // whatever number the stream carried.
        EXPECT_EQ(Dump(read), Dump(expected));
    }
}

// Versions below 4 are the earlier product's person: after the names come
// 86 bytes (87 for versions 2 and 3) that are read and dropped.
TEST_F(DovVokDescriptionTest, AnEarlierProductsRecordChangesOnlyTheNames)
{
    for (const int8_t version : {int8_t(1), int8_t(3)}) {
        SCOPED_TRACE(testing::Message() << "version " << +version);
        std::vector<uint8_t> bytes(kStreamBytes);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        Put16(w, DovVokDescription::kUniqueIdentifier);
        Put8(w, version);
        PutName(w, u"Kim");
        PutName(w, u"Ode");
        // Non-zero filler, so a byte that slips into a field instead of being dropped changes the
        // dump. The tail then proves that exactly 86 or 87 were consumed.
        for (int32_t i = 0; i < (version >= 2 ? 87 : 86); ++i) Put8(w, 0x55);
        Put32(w, kStreamTail);

        DovVokDescription read(true);
        // The reader holds distinctive values beforehand; with defaults, a field that was wrongly
        // reset would go unnoticed.
        Shape(read);
        DovVokDescription expected(read);
        expected.SetFirstName(u"Kim");
        expected.SetLastName(u"Ode");
        int32_t tail = 0;
        ASSERT_TRUE(ReadRecord(bytes, read, &tail));
        EXPECT_EQ(tail, kStreamTail);
        EXPECT_EQ(Dump(read), Dump(expected));
        EXPECT_EQ(read.GetVersion(), 7);
    }
}

TEST_F(DovVokDescriptionTest, AnEarlierProductsPetKeepsOnlyItsNames)
{
    const struct {
        int8_t petVersion;
        // The sums come to 48, 55 and 59 bytes. Versions 1, 3 and 4 differ in the third term (3, 4
        // or 8), and the last two carry 6 more at the end.
        int32_t dropped;  // bytes after the names
    } cases[] = {{1, 1 + 2 + 3 + 21 + 4 + 2 + 4 + 2 + 8 + 1},
                 {3, 1 + 2 + 4 + 21 + 4 + 2 + 4 + 2 + 8 + 1 + 6},
                 {4, 1 + 2 + 8 + 21 + 4 + 2 + 4 + 2 + 8 + 1 + 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pet version " << +c.petVersion);
        std::vector<uint8_t> bytes(kStreamBytes);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        Put8(w, 1);
        Put8(w, c.petVersion);
        PutName(w, u"Rex");
        PutName(w, u"Dog");
        for (int32_t i = 0; i < c.dropped; ++i) Put8(w, 0x55);
        Put32(w, kStreamTail);

        DovVokDescription read(true);
        Shape(read);
        DovVokDescription expected(read);
        expected.SetFirstName(u"Rex");
        expected.SetLastName(u"Dog");
        ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        // Called on the buffer directly and not through ReadRecord, because this stream does not
        // open with the marker.
        read.DoStreamKestuPet(&r, kSaveVersion, false);
        int32_t tail = 0;
        r.Recon32(&tail, 1);
        EXPECT_EQ(tail, kStreamTail);
        EXPECT_EQ(Dump(read), Dump(expected));
    }
}

TEST_F(DovVokDescriptionTest, VerifyRepairsEachValueOutOfRangeAndLeavesTheRest)
{
    // The value a repaired arm lattice must take is asked from LatticeParam for a man, so the test
    // does not depend on the number.
    const float armsNormal = LatticeParam::Instance()->GetMorphValNormal(kVokMale, kLATTICE_MORPH_REGION_VOK_ARMS);
    DovVokDescription d(true);
    Shape(d);
    // Each value here is just outside what passes: body types are 0 or 1 and this is 2, skin
    // colour 4 stays and 5 does not, archetype 11 stays and 12 does not.
    d.BodyType() = kBODYTYPE_ULTRA_SKINNY;
    d.SkinColor() = 5;
    d.Archetype() = 12;
    // A NaN compares false with both ends of a range, so a check for "below or above" would let it
    // through; the test must be for being inside.
    d.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS) = std::nanf("");
    d.SetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES, 2.5f);
    // The first four are legal at 10 and only the fifth is not, which shows that the whole set is
    // replaced and not just the bad value.
    for (const int32_t i : {0, 1, 2, 3}) d.PersonalityValue(i) = 10;
    d.PersonalityValue(4) = 11;
    d.Verify();
    EXPECT_EQ(d.GetBodyType(), 0);
    EXPECT_EQ(d.GetSkinColor(), 0);
    EXPECT_EQ(d.GetArchetype(), 0);
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS), armsNormal) << "NaN is no value in range";
    EXPECT_EQ(d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_EYES), 0.0f) << "past the range's end, 2";
    EXPECT_EQ(std::vector<uint8_t>(d.GetPersonalityArray(), d.GetPersonalityArray() + 5),
              (std::vector<uint8_t>{8, 3, 3, 5, 6}))
        << "one value past 10 resets all five";

    DovVokDescription kept(true);
    Shape(kept);
    kept.Archetype() = 11;
    kept.PersonalityValue(0) = 10;
    const std::string before = Dump(kept);
    // The trace is emptied first so that the final check proves Verify says nothing about a record
    // it leaves alone.
    ClearTrace();
    kept.Verify();
    EXPECT_EQ(Dump(kept), before) << "archetype 11 and personality 10 pass";
    EXPECT_EQ(Traced(), "");
}

TEST_F(DovVokDescriptionTest, VerifyTracesWhatItRepairsWithThePersonsNames)
{
    DovVokDescription d(true);
    Shape(d);
    // The one fault in the record, so the trace can be compared whole: the bad value 2, the value
    // it is reset to, then the first and last name and a newline.
    d.BodyType() = kBODYTYPE_ULTRA_SKINNY;
    ClearTrace();
    d.Verify();
    EXPECT_EQ(Traced(), "Invalid Body Type: 2.  Must be 0 or 1.  Resetting to 0 Ann Lee\n");
}

TEST_F(DovVokDescriptionTest, AFirstNameWithoutTerminatorIsReplacedByTheDefault)
{
    DovVokDescription source(true);
    Shape(source);
    const struct {
        // At 31 characters the field's last unit is still zero and Verify keeps the name. At 32 it
        // is taken and Verify replaces it, although both read the same beforehand.
        std::u16string first;
        std::u16string after;
    } cases[] = {
        {std::u16string(31, u'x'), std::u16string(31, u'x')},
        {std::u16string(32, u'x'), u""},  // the hub here has no default names
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(kStreamBytes);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        WriteLayout(w, source, 7, c.first);
        DovVokDescription d(true);
        ASSERT_TRUE(ReadRecord(bytes, d));
        EXPECT_EQ(NameOf(d.GetFirstName()), std::u16string(31, u'x')) << "read whole, shown to 31";
        d.Verify();
        EXPECT_EQ(NameOf(d.GetFirstName()), c.after) << c.first.size() << " characters";
        EXPECT_EQ(NameOf(d.GetLastName()), u"Lee");
    }
}

TEST_F(DovVokDescriptionTest, ClearingOnlyTheClothingResetsOnlyTheGlassesOnwards)
{
    DovVokDescription d(true);
    Shape(d);
    // Non-default values on both sides of the clothing boundary: the head's texture must survive,
    // while the torso shaped above must go back to a new record's.
    d.GetBodyPart(kVOK_HEAD_MORVO)->TextureIndex() = 1;
    d.GetBodyPart(kVOK_HAT_MORVO)->SetClothingSetIndex(kCap);
    const DovVokDescription before(d);
    d.ClearVok(true, true, false);

    const DovVokDescription fresh(true);
    for (int32_t part = kVOK_BODY_PARTS_MORVO_BEGIN; part <= kVOK_BODY_PARTS_MORVO_END; ++part) {
        const VokBodyPart* const now = d.GetBodyPart(eBodyPart(part));
        // Where a part stands in the enum decides what is expected. From kVOK_CLOTHING_BEGIN_MORVO
        // on it must match a new man; before that it must match the copy taken before clearing.
        const VokBodyPart* const want =
            (part >= kVOK_CLOTHING_BEGIN_MORVO ? fresh : before).GetBodyPart(eBodyPart(part));
        EXPECT_EQ(now->GetClothingSetIndex(), want->GetClothingSetIndex()) << part;
        EXPECT_EQ(now->GetStyleIndex(), want->GetStyleIndex()) << part;
        EXPECT_EQ(now->GetTextureIndex(), want->GetTextureIndex()) << part;
        EXPECT_EQ(now->GetDegradationState(), want->GetDegradationState()) << part;
    }
    EXPECT_EQ(NameOf(d.GetFirstName()), u"Ann");
    EXPECT_EQ(d.GetSkinColor(), 4);
    EXPECT_EQ(d.GetTattooIndex(kTATTOO_ARM), 1);
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS), 0.25f);
    EXPECT_EQ(d.GetPersonalityValue(4), 10);
    EXPECT_EQ(d.GetArchetype(), 5);

    // Now the full clear, with the sex changed: the result must equal a newly made woman in every
    // field Dump lists.
    d.ClearVok(false, false, true);
    EXPECT_EQ(Dump(d), Dump(DovVokDescription(false))) << "all of it, names and sex too";
}

TEST_F(DovVokDescriptionTest, ACopyOfTheOtherSexTakesItsRowsAndEveryField)
{
    DovVokDescription man(true);
    Shape(man);
    DovVokDescription woman(false);
    // Confirms that the same set index gives a different row for a woman, so that "tee" after the
    // assignment proves the lookup moved to the man's rows.
    EXPECT_STREQ(woman.GetBodyPart(kVOK_TORSO_MORVO)->GetClothingSetData().setName(), "dress");
    woman = man;
    EXPECT_EQ(Dump(woman), Dump(man));
    EXPECT_EQ(woman.GetBodyData(), DovUtils::GetBodyData(true));
    EXPECT_STREQ(woman.GetTypeCode(), "am");
    EXPECT_STREQ(woman.GetBodyPart(kVOK_TORSO_MORVO)->GetClothingSetData().setName(), "tee");
    // A part leads back to its description. Had the assignment copied that pointer, changes to the
    // woman's parts would reach the man.
    EXPECT_EQ(woman.GetBodyPart(kVOK_TORSO_MORVO)->GetVokDescription(), &woman) << "its own parts, not the man's";
    // Index 14 is the last of the fifteen parts, the unused one; 15 is past the end and gives null
    // instead of a neighbouring object.
    EXPECT_EQ(woman.GetBodyPartByIndex(14)->GetType(), kVOK_UNUSED_BODY_PART_MORVO);
    EXPECT_EQ(woman.GetBodyPartByIndex(15), nullptr);
}

// Three skin wear states of 100 points; no clothing keeps the sun off.
TEST_F(DovVokDescriptionTest, TheSunWearsTheSkinDownStateByState)
{
    MakeNeighbour();
    const struct {
        int16_t sun;
        uint32_t result;
        uint8_t worn;
        int16_t hitPoints;
    } cases[] = {
        {20, 0, 0, 10},
        {150, DovVokDescription::kChangedDegradationState, 2, 80},
        {250, DovVokDescription::kChangedDegradationState, 2, 100},  // the last state keeps its points
    };
    for (const auto& c : cases) {
        DovVokDescription d(true);
        d.CurrentSkinHitPoints() = 30;
        Weather::DamageEvent sun;
        // Entry 3 of the amounts is the one the skin takes as sun; the rest stay as constructed.
        sun.nAmount[3] = c.sun;
        EXPECT_EQ(d.ApplyDamage(2, sun, 1), c.result) << c.sun;
        EXPECT_EQ(d.GetSkinDegradationState(), c.worn) << c.sun;
        EXPECT_EQ(d.GetCurrentSkinHitPoints(), c.hitPoints) << c.sun;
    }
    // Only neighbour 2 was added, so id 3 finds nobody. Even 500 points of sun must then leave the
    // skin alone.
    DovVokDescription stranger(true);
    Weather::DamageEvent sun;
    sun.nAmount[3] = 500;
    EXPECT_EQ(stranger.ApplyDamage(3, sun, 1), 0u) << "no such neighbour";
    EXPECT_EQ(stranger.GetSkinDegradationState(), 0);
}

// The tee keeps 150 points from the sun (three wear states left of 50),
// above the threshold of 149.
class DovVokDescriptionClothedTest : public DovVokDescriptionTest {
protected:
    AppearanceTablesData TestTables() const override
    {
        AppearanceTablesData tables = RecordTables();
        // Set between the two cases of the test: the new tee's 3 * 50 = 150 is above it, the tee
        // one state down with 2 * 50 = 100 is below. The change must be made before the tables are
        // entered.
        tables.typeInfo->skinDamageReductionClothingHitPointThreshold = 149.0f;
        return tables;
    }
};

TEST_F(DovVokDescriptionClothedTest, EnoughClothingTakesTwicePerMultiplierOffTheSun)
{
    MakeNeighbour();
    Weather::DamageEvent sun;
    sun.nAmount[3] = 25;
    DovVokDescription d(true);
    d.CurrentSkinHitPoints() = 30;
    // The last argument is the multiplier: 2 * 3 = 6 comes off the 25, so 19 are taken from 30 and
    // 11 remain.
    d.ApplyDamage(2, sun, 3);
    EXPECT_EQ(d.GetCurrentSkinHitPoints(), 11) << "25 less 6";
    d.GetBodyPart(kVOK_TORSO_MORVO)->DegradationState() = 1;
    // Put back to 30 so that both cases start alike. Below the threshold nothing is taken off, and
    // 30 - 25 = 5 also shows that the multiplier does not enlarge the damage.
    d.CurrentSkinHitPoints() = 30;
    d.ApplyDamage(2, sun, 3);
    EXPECT_EQ(d.GetCurrentSkinHitPoints(), 5) << "two states left, 100 points: the full 25";
}

TEST_F(DovVokDescriptionTest, RepairingAPartClearsItsDamageAndRestoresItsItem)
{
    DovVokDescription d(true);
    VokBodyPart* const torso = d.GetBodyPart(kVOK_TORSO_MORVO);
    // The item lives on the stack and the part holds just a pointer to it. It is destroyed before
    // d, being declared later, so the link has to be undone at the end of the test.
    ClothingItem item;
    torso->SetClothingItem(&item);
    torso->DegradationState() = 1;
    torso->SetIsDamaged(true);
    item.SetCurrentHitPoints(3);
    // The result reports that the wear state changed, here from 1 back to 0. The linked item is
    // repaired in the same call, from 3 hit points up to its full 50.
    EXPECT_EQ(d.Repair(kVOK_TORSO_MORVO), DovVokDescription::kChangedDegradationState);
    EXPECT_EQ(torso->GetDegradationState(), 0);
    EXPECT_FALSE(item.GetIsDamaged());
    EXPECT_EQ(item.GetCurrentHitPoints(), 50);
    torso->SetClothingItem(nullptr);
}

}  // namespace
