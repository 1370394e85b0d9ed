// The neighbour record: its save record at current and old versions (and
// the old blocks that cannot be in a stream), the relationship levels from
// the global constants, counting relationships, pets' bonds, interests, the
// old person-data numbering and the character-creation slot.
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/StandInLog.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Four object types, one for each way a record can find its species. SetUp gives the chimp and the
// boar a service record, gives the made type an appearance, and leaves the person with neither.
constexpr int32_t kPersonGUID = 0xB01;
constexpr int32_t kChimpGUID = 0xB02;
constexpr int32_t kBoarGUID = 0xB03;
constexpr int32_t kMadeGUID = 0xB04;
// The version used for round trips. Tests of older layouts pass their own version numbers to
// DoStream instead.
constexpr int32_t kCurrentVersion = 130;

using R = Neighbor::tRelationshipType;

// Memory word with counter k at n.
int32_t Memory(int32_t k, int32_t n)
{
    // Each counter takes three bits, so n must lie in 0..7 or it spills into the next counter.
    // Memory(5, 3) is 3 << 15 = 98304; words for different counters are joined with |, as in
    // Memory(5, 2) | Memory(6, 2).
    return n << (3 * k);
}

// Fixture that builds a two-file object database with the relationship constants in file 0 and the
// four types in file 1, then puts an empty neighbourhood behind the global pointer. Tests make
// loose Neighbor objects, or add them to m_hood when the code under test must find them by id.
class NeighborTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataWorld::SetUp();
        // The levels are static and outlive a test. They are dropped here and again in TearDown,
        // so each test works from the constants loaded below and leaves none behind for other
        // fixtures.
        Neighbor::ResetRelationshipLevelsForTest();
        ResetSRandSeedForTest();
        ObjectDataImage image = Files(2, 0);
        // Bands by the set's order (the crush band before the best
        // friend's): nemesis, enemy, dislike, neutral, like, friend, crush
        // 60..100, best friend 50..100, lover 80..100; crush needs memory 2,
        // lover 3.
        ObjectDataConstants levels;
        // All twenty entries share the key "v", so a value is known by its position alone: nine
        // pairs of lowest and highest daily value, then the two memory counts. Inserting or moving
        // one shifts the meaning of all that follow.
        levels.resID = 306;
        // The nemesis and like bands are the single points -1000 and 1000, outside the -100..100
        // that the other bands cover, so ordinary daily values do not land in them.
        for (const int16_t v :
             {-1000, -1000, -100, -51, -50, -11, -10, 10, 1000, 1000, 11, 49, 60, 100, 50, 100, 80, 100, 2, 3})
            levels.values.push_back({v, "v"});
        image.files[0].constants = {levels};
        // Resource ids run from 128 to 131 in the order of the list, which keeps them distinct
        // within file 1.
        int16_t res = 128;
        for (const int32_t guid : {kPersonGUID, kChimpGUID, kBoarGUID, kMadeGUID}) {
            ObjDefinitionRecord row;
            row.Set<ObjDefinitionLayout::resID>(res++);
            row.Set<ObjDefinitionLayout::guid>(guid);
            row.Set<ObjDefinitionLayout::type>(2);
            image.files[1].definitions.push_back(row);
        }
        Load(image);
        // The species is carried in the age field of the service record. Both records are fixture
        // members, so their bytes exist for the whole test body while the selectors are in use.
        m_chimpNPC.Set<VokNPCLayout::age>(Neighbor::kChimp);
        m_boarNPC.Set<VokNPCLayout::age>(Neighbor::kBoar);
        Selector(kChimpGUID)->SetServiceNPC(Vok::NPC(m_chimpNPC.Bytes()));
        Selector(kBoarGUID)->SetServiceNPC(Vok::NPC(m_boarNPC.Bytes()));
        // An appearance is what makes this type count as player-made: IsCharacter is true for its
        // records, and the made-only relationship counts include it.
        Selector(kMadeGUID)->SetVokDescription(new DovVokDescription());
        m_hood = std::make_unique<Neighborhood>();
        // GetFamily, the made-only counts and the clearing of relationships need the other records
        // and families, which they reach through the neighbourhood rather than through the record
        // itself.
        Globs::pNeighborhood = m_hood.get();
    }

    void TearDown() override
    {
        // The pointer is cleared before the object is destroyed, so nothing run during the
        // teardown can reach a dead neighbourhood through it.
        Globs::pNeighborhood = nullptr;
        m_hood.reset();
        ResetStandInLogForTest();
        Neighbor::ResetRelationshipLevelsForTest();
        ObjectDataWorld::TearDown();
    }

    ObjSelector* Selector(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // The record's bytes at version.
    static std::vector<uint8_t> Save(Neighbor& n, int32_t version)
    {
        // Saving takes two passes over the same DoStream. A buffer built without storage just
        // counts, its position sizes the vector, and the second pass writes for real. Both must
        // end at the same position, or the count and the written layout disagree.
        ReconBuffer counter;
        n.DoStream(&counter, version);
        std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        n.DoStream(&w, version);
        EXPECT_FALSE(w.Failed());
        EXPECT_EQ(w.GetPosition(), counter.GetPosition());
        return bytes;
    }

    TStoredRecord<VokNPCLayout> m_chimpNPC;
    TStoredRecord<VokNPCLayout> m_boarNPC;
    std::unique_ptr<Neighborhood> m_hood;
};

// A stream written field by field, for records of older layouts.
class OldStream {
public:
    // The writer keeps a raw pointer into m_bytes, so the vector must never be resized, and a copy
    // of this object would still write into the original's storage. The 4096 bytes are a fixed
    // limit for everything a test writes.
    OldStream() : m_bytes(4096), m_w(m_bytes.data(), int32_t(m_bytes.size()), ReconBuffer::kWriting, false) {}

    // The stream calls take a pointer, since the same call serves reading and writing; the
    // by-value parameter gives constants an address.
    void Int(int32_t v) { m_w.ReconInt(&v, 1); }
    void Short(int16_t v) { m_w.Recon16(&v, 1); }
    ReconBuffer& Writer() { return m_w; }
    // The bytes written so far, cut to n less when asked.
    std::vector<uint8_t> Bytes(int32_t cut = 0) const
    {
        // The cut must not exceed what was written, or the end would come before the beginning. A
        // cut of 1 after a final Int leaves three of its four bytes.
        return std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + (m_w.GetPosition() - cut));
    }

private:
    // Must stay declared before m_w: members are initialised in declaration order, and the
    // writer's constructor takes this vector's data pointer and size.
    std::vector<uint8_t> m_bytes;
    ReconBuffer m_w;
};

// The head of a record up to the relationship store: person data version 9
// with value 100 + i at i, motives 0, id 3, the person's type.
void WriteHead(OldStream& s, int32_t version)
{
    // Records of versions 30 to 105 begin with one more integer that the reader has to pass over.
    // The odd value would show up in a later field if it were not skipped.
    if (version >= 30 && version <= 105) s.Int(0x0BAD);
    StackString<64> name("people.iff");
    s.Writer().ReconString(name);
    // This is the current house, which the older-record test reads back as 12. The next integer is
    // the person data version; 9 means that the 49 values follow.
    s.Int(12);
    s.Int(9);
    for (int16_t i = 0; i < 49; ++i) s.Short(int16_t(100 + i));
    float motives[32] = {};
    s.Writer().ReconFloat(motives, 32);
    s.Short(3);
    s.Int(kPersonGUID);
    // The store is streamed at the record's own version, so its layout matches what the reader
    // expects there. It comes from CreateInstance and has to go back through DestroyInstance.
    RelMatrix* const store = RelMatrix::CreateInstance();
    store->SetValue(5, 0, 42);
    store->DoStream(&s.Writer(), version);
    RelMatrix::DestroyInstance(store);
}

TEST_F(NeighborTest, ARecordReadsBackAsItWasWrittenAndVersionZeroSavesNoPersonData)
{
    // Version 9 stores the person data and version 0 leaves it out. The rest of the record must
    // survive in both cases, which shows that the reader skips nothing after the missing block.
    for (const int32_t dataVersion : {9, 0}) {
        Neighbor saved(4, Selector(kPersonGUID));
        saved.SetPersonDataVersion(dataVersion);
        // The values run from -20 at index 0 to 316 at index 48, all different, so a lost sign or
        // a shift by one entry is noticed.
        for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) saved.SetNeighborPersonData(i, int16_t(i * 7 - 20));
        saved.SetVokType(Neighbor::kAdult);
        saved.SetCurrentHouse(5);
        saved.GetMotives().Motive[3] = -12.5f;
        saved.GetMotives().oldMotive[15] = 99.0f;
        saved.GetRelations()->SetValue(2, 0, 30);
        saved.GetRelations()->SetValue(2, 2, Memory(5, 4));
        const std::vector<uint8_t> bytes = Save(saved, kCurrentVersion);

        Neighbor loaded;
        // The buffer takes a writable pointer even for reading, hence the cast. It works on the
        // saved bytes directly, without a copy.
        ReconBuffer r(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), ReconBuffer::kReading, false);
        loaded.DoStream(&r, kCurrentVersion);
        EXPECT_FALSE(r.Failed()) << dataVersion;
        // Ending exactly at the size matters as much as not failing: records are streamed one
        // after another, so leftover bytes would corrupt the next one.
        EXPECT_EQ(r.GetPosition(), int32_t(bytes.size())) << dataVersion;
        EXPECT_EQ(loaded.GetID(), 4);
        EXPECT_EQ(loaded.GetGUID(), kPersonGUID);
        EXPECT_EQ(loaded.GetSelector(), Selector(kPersonGUID)) << "the type is found again by GUID";
        EXPECT_STREQ(loaded.GetOriginalFileName(), Selector(kPersonGUID)->GetShortFilename());
        EXPECT_EQ(loaded.GetCurrentHouse(), 5);
        EXPECT_EQ(loaded.GetPersonDataVersion(), dataVersion);
        for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) {
            EXPECT_EQ(loaded.GetNeighborPersonData(i), dataVersion ? saved.GetNeighborPersonData(i) : 0)
                << dataVersion << " " << i;
        }
        EXPECT_FLOAT_EQ(loaded.GetMotives().Motive[3], -12.5f);
        EXPECT_FLOAT_EQ(loaded.GetMotives().oldMotive[15], 99.0f);
        EXPECT_EQ(loaded.GetRelations()->GetValue(2, 2), Memory(5, 4));
        EXPECT_EQ(Save(loaded, kCurrentVersion), bytes) << "a reloaded record saves the same bytes";
    }
    Neighbor nine;
    nine.SetPersonDataVersion(9);
    Neighbor none;
    // The two records differ just in their person data: 49 values of two bytes each make the 98.
    EXPECT_EQ(Save(nine, kCurrentVersion).size(), Save(none, kCurrentVersion).size() + 98);
}

TEST_F(NeighborTest, OlderRecordsDropTheirRetiredValuesAndOldRelationshipBlock)
{
    // The old block's counts (stored from 106) and record width by version.
    const struct {
        // The width is counted in 16-bit values per record and the words are 32-bit. Version 90
        // therefore has 20 x 3 x 2 + 7 x 4 = 148 bytes; version 110 has 8 bytes of counts, then 2
        // x 5 x 2 + 3 x 4 = 32.
        int32_t version;
        int32_t records;
        int32_t words;
        int32_t width;
    } cases[] = {
        {90, 20, 7, 3}, {100, 20, 7, 4}, {103, 20, 7, 4}, {110, 2, 3, 5}, {127, 0, 0, 5}, {128, 0, 0, 0},
    };
    for (const auto& c : cases) {
        OldStream s;
        WriteHead(s, c.version);
        // Versions 95 to 102 put another retired integer between the relationship store and the
        // old block. Of the cases above, version 100 has it and 103 no longer does.
        if (c.version >= 95 && c.version <= 102) s.Int(0x0BAD);
        if (c.version < 128) {
            // From 106 the stream states both counts itself; before that they are fixed at 20 and
            // 7, so the reader must know them. From 128 the block is gone altogether.
            if (c.version >= 106) {
                s.Int(c.records);
                s.Int(c.words);
            }
            for (int32_t i = 0; i < c.records * c.width; ++i) s.Short(int16_t(0x7000 + i));
            for (int32_t i = 0; i < c.words; ++i) s.Int(0x70000 + i);
        }
        // A marker right after the record. If the reader took one field too many or too few for
        // this version, the next integer read would not be this value.
        s.Int(0x5EED);
        const std::vector<uint8_t> bytes = s.Bytes();

        Neighbor n;
        ReconBuffer r(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), ReconBuffer::kReading, false);
        n.DoStream(&r, c.version);
        int32_t next = 0;
        r.ReconInt(&next, 1);
        EXPECT_EQ(next, 0x5EED) << c.version << ": the record ends where it was written to end";
        EXPECT_FALSE(r.Failed()) << c.version;
        EXPECT_EQ(n.GetID(), 3) << c.version;
        EXPECT_EQ(n.GetCurrentHouse(), 12) << c.version;
        EXPECT_EQ(n.GetNeighborPersonData(48), 148) << c.version;
        EXPECT_EQ(n.GetRelations()->GetValue(5, 0), 42) << c.version;
    }
}

TEST_F(NeighborTest, AnOldBlockThatCannotBeInTheStreamFailsTheReadAtOnce)
{
    const struct {
        // The first two cases would also defeat a size computed in 32 bits: 0x7FFFFFFF records of
        // 10 bytes wrap to -10, and 0x40000000 words of 4 bytes wrap to 0. The count has to be
        // checked against the stream before it is multiplied.
        int32_t version;
        int32_t records;
        int32_t words;
        int32_t cut;
        const char* what;
    } cases[] = {
        {110, 0x7FFFFFFF, 0, 0, "a record count no stream holds"},
        {110, 0, 0x40000000, 0, "a word count no stream holds"},
        {110, -1, 0, 0, "a negative record count"},
        {110, 0, -3, 0, "a negative word count"},
        {110, 1, 1, 1, "a last word cut short"},
        {100, 20, 7, 2, "the fixed old block cut short"},
    };
    for (const auto& c : cases) {
        OldStream s;
        WriteHead(s, c.version);
        if (c.version >= 106) {
            s.Int(c.records);
            s.Int(c.words);
        }
        // The version ranges of the counts and of this integer do not overlap, so a case writes
        // one or the other and the order of the two blocks here has no effect.
        if (c.version >= 95 && c.version <= 102) s.Int(0);
        const int32_t width = c.version >= 104 ? 5 : 4;
        // Bodies are written for small positive counts alone. With a huge or negative count the
        // stream ends right after the two counts, so there is nothing behind them to read.
        for (int32_t i = 0; c.records > 0 && c.records < 100 && i < c.records * width; ++i) s.Short(1);
        for (int32_t i = 0; c.words > 0 && c.words < 100 && i < c.words; ++i) s.Int(1);
        const std::vector<uint8_t> bytes = s.Bytes(c.cut);
        Neighbor n;
        ReconBuffer r(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), ReconBuffer::kReading, false);
        n.DoStream(&r, c.version);
        EXPECT_TRUE(r.Failed()) << c.what;
    }
}

TEST_F(NeighborTest, TheSpeciesFollowsTheServiceRecordAndAChimpKeepsItsName)
{
    Selector(kChimpGUID)->SetUserName(BString2(u"Koko"));
    Neighbor chimp(1, Selector(kChimpGUID));
    chimp.SetVokType(Neighbor::kChimp);
    const std::vector<uint8_t> bytes = Save(chimp, kCurrentVersion);
    EXPECT_EQ(Save(chimp, 128).size() + 12, bytes.size()) << "FF FE, four units and a 0 unit, from version 129";

    // Streams data into n and tells whether the whole read succeeded; the species and the name are
    // then checked on the record and on its type.
    const auto load = [](const std::vector<uint8_t>& data, Neighbor& n) {
        ReconBuffer r(const_cast<uint8_t*>(data.data()), int32_t(data.size()), ReconBuffer::kReading, false);
        n.DoStream(&r, kCurrentVersion);
        return !r.Failed();
    };
    // The type is renamed between saving and loading, so finding "Koko" on it afterwards proves
    // that the name came from the record.
    Selector(kChimpGUID)->SetUserName(BString2(u"Bonzo"));
    Neighbor loaded;
    ASSERT_TRUE(load(bytes, loaded));
    EXPECT_TRUE(loaded.IsChimp());
    EXPECT_TRUE(Selector(kChimpGUID)->GetUserName() == BString2(u"Koko")) << "the saved name is given to the type";

    // A type that still has its default name is saved with it, but loading must not push that
    // default over a name given since. "Bonzo" therefore stays.
    Selector(kChimpGUID)->SetUserName(BString2(u"Chimp"));
    const std::vector<uint8_t> plain = Save(chimp, kCurrentVersion);
    Selector(kChimpGUID)->SetUserName(BString2(u"Bonzo"));
    Neighbor again;
    ASSERT_TRUE(load(plain, again));
    EXPECT_TRUE(Selector(kChimpGUID)->GetUserName() == BString2(u"Bonzo")) << "the default name is not given";

    // A boar's type makes the record a boar whatever it stored.
    Neighbor boar(2, Selector(kBoarGUID));
    // This overrides the species before saving, so the stored value says adult while the type's
    // service record says boar. On loading, the type wins.
    boar.SetVokType(Neighbor::kAdult);
    Neighbor loadedBoar;
    ASSERT_TRUE(load(Save(boar, kCurrentVersion), loadedBoar));
    EXPECT_TRUE(loadedBoar.IsBoar());
}

TEST_F(NeighborTest, ARecordWhoseTypeIsGoneKeepsItsSpeciesAndItsChimpName)
{
    Selector(kChimpGUID)->SetUserName(BString2(u"Koko"));
    Neighbor chimp(1, Selector(kChimpGUID));
    chimp.SetPersonDataVersion(9);
    chimp.SetVokType(Neighbor::kChimp);
    std::vector<uint8_t> bytes = Save(chimp, kCurrentVersion);

    // The same record under a GUID no type has.
    Neighbor orphan;
    {
        // The inner block ends this reader's life before another r is declared below. Streaming is
        // also how orphan gets a full copy of the chimp's record, its name included.
        ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        orphan.DoStream(&r, kCurrentVersion);
        ASSERT_FALSE(r.Failed());
    }
    // Only the GUID changes; the species and the remembered name stay as loaded. The next save
    // therefore writes a chimp's record whose type cannot be looked up.
    orphan.m_GUID = 0xDEAD;
    bytes = Save(orphan, kCurrentVersion);
    Neighbor reloaded;
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    Selector(kChimpGUID)->SetUserName(BString2(u"Bonzo"));
    reloaded.DoStream(&r, kCurrentVersion);
    ASSERT_FALSE(r.Failed());
    EXPECT_EQ(reloaded.GetSelector(), nullptr);
    // With no type to ask, the stored species is all there is, and it must be kept. Questions that
    // need the type, such as IsCharacter and UpdateVokModel, answer false instead of touching a
    // null selector.
    EXPECT_TRUE(reloaded.IsChimp());
    EXPECT_FALSE(reloaded.IsCharacter());
    EXPECT_FALSE(reloaded.UpdateVokModel(3));

    // Given its type back, the name saved without it reaches the type.
    reloaded.m_GUID = kChimpGUID;
    // The record has no selector here, so the name written is the one it kept from its own load,
    // not the type's present "Bonzo". The following load finds the type by GUID and hands it
    // "Koko".
    bytes = Save(reloaded, kCurrentVersion);
    Neighbor found;
    ReconBuffer again(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    found.DoStream(&again, kCurrentVersion);
    EXPECT_TRUE(Selector(kChimpGUID)->GetUserName() == BString2(u"Koko"));
}

TEST_F(NeighborTest, LevelsComeFromTheBandsWithLoverAndCrushNeedingMemories)
{
    // Lover needs counter 5 to reach 3 and crush needs counter 6 to reach 2. At daily 90 the bands
    // of lover, crush and best friend all match, so the memories decide: counter 5 at 3 gives
    // lover, both counters at 2 give crush, and counter 5 at 2 alone falls back to best friend.
    // Values outside all bands count as neutral.
    const struct {
        int32_t daily;
        int32_t memories;
        R level;
    } cases[] = {
        {-100, 0, Neighbor::Rel_Enemy},
        {-51, 0, Neighbor::Rel_Enemy},
        {-50, 0, Neighbor::Rel_Dislike},
        {0, 0, Neighbor::Rel_Neutral},
        {11, 0, Neighbor::Rel_Friend},
        {55, 0, Neighbor::Rel_BestFriend},  // the set's second band after the friend's
        {90, Memory(5, 3), Neighbor::Rel_Lover},
        {90, Memory(5, 2), Neighbor::Rel_BestFriend},
        {90, Memory(5, 2) | Memory(6, 2), Neighbor::Rel_Crush},
        {65, Memory(5, 7), Neighbor::Rel_BestFriend},  // below the lover band
        {55, Memory(6, 7), Neighbor::Rel_BestFriend},  // below the crush band
        {150, 0, Neighbor::Rel_Neutral},
        {-2000, 0, Neighbor::Rel_Neutral},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Neighbor::CalculateRelationshipLevel(c.daily, c.memories), c.level) << c.daily << " " << c.memories;
    // The set lists crush before best friend, so its seventh and eighth pairs must land in the
    // right places of the table. Read in the wrong order, these two minimums would be swapped.
    EXPECT_EQ(Neighbor::sRelationshipLevelMin[Neighbor::Rel_Crush], 60);
    EXPECT_EQ(Neighbor::sRelationshipLevelMin[Neighbor::Rel_BestFriend], 50);
}

TEST_F(NeighborTest, ALevelTowardsAnotherUsesOnlyTheValuesItHas)
{
    Neighbor self(1, Selector(kPersonGUID));
    Neighbor other(2, Selector(kPersonGUID));
    RelMatrix* const rel = self.GetRelations();
    EXPECT_EQ(self.CalculateRelationshipLevel(&other), Neighbor::Rel_Neutral) << "no relationship";
    // Starts at a value that is not 0, which shows that a failed lookup still writes its output:
    // callers get 0 and not what they had before.
    int32_t value = 7;
    EXPECT_FALSE(self.GetRelationship(&other, value));
    EXPECT_EQ(value, 0);

    // Only value 0 exists now. The flags at index 1 and the memories at index 2 are missing and
    // must be taken as 0, which makes daily 90 a best friend and not a lover.
    rel->SetValue(2, 0, 90);
    EXPECT_EQ(self.CalculateRelationshipLevel(&other), Neighbor::Rel_BestFriend) << "memory word 0";
    EXPECT_EQ(self.GetMiscRelFlags(2), 0);
    EXPECT_TRUE(self.GetRelationship(&other, value));
    EXPECT_EQ(value, 90);

    rel->SetValue(2, 2, Memory(5, 3));
    // Marriage is a bit in value 1, separate from the level. IsMarriedTo also asks for the
    // species, so the same bit stops counting once the record becomes a cat.
    rel->SetValue(2, 1, Neighbor::kMarriedBit);
    EXPECT_EQ(self.CalculateRelationshipLevel(&other), Neighbor::Rel_Lover);
    EXPECT_TRUE(self.IsMarriedTo(&other));
    self.SetVokType(Neighbor::kCat);
    EXPECT_FALSE(self.IsMarriedTo(&other)) << "pets do not marry";
}

TEST_F(NeighborTest, CountsGroupTheLevelsAndCanAskOnlyForPlayerMadePeople)
{
    Neighbor self(1, Selector(kPersonGUID));
    RelMatrix* const rel = self.GetRelations();
    // Keys 2..8: enemy, dislike, neutral, friend, best friend, crush, lover;
    // 9 has an empty relationship. Only 8 (the lover) is player-made.
    const int32_t values[][3] = {{-80, 0, 0},           {-20, 0, 0},          {0, 0, 0}, {30, 0, 0}, {55, 0, 0},
                                 {90, 0, Memory(6, 2)}, {90, 0, Memory(5, 3)}};
    // Each row is the daily value, the flags and the memory word, stored under ids 2 to 8 in turn.
    for (int32_t i = 0; i < 7; ++i)
        for (int32_t k = 0; k < 3; ++k) rel->SetValue(2 + i, k, values[i][k]);
    // The key exists but holds no values. It must not be counted, which is why Rel_All expects 7
    // and not 8.
    rel->SetArraySize(9, 0);
    // The records must be in the neighbourhood, since counting player-made people means going from
    // an id in the store to the record and its type.
    for (int16_t id = 2; id <= 8; ++id)
        ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(id, Selector(id == 8 ? kMadeGUID : kPersonGUID))));

    const struct {
        // Friend takes in best friend, crush and lover as well (ids 5 to 8, so 4), and dislike
        // takes in enemy (ids 2 and 3, so 2). The other levels count themselves alone. In the made
        // column id 8 shows up under all, friend and lover.
        R type;
        int32_t all;
        int32_t made;
    } cases[] = {
        {Neighbor::Rel_All, 7, 1},        {Neighbor::Rel_Friend, 4, 1},  {Neighbor::Rel_Dislike, 2, 0},
        {Neighbor::Rel_Enemy, 1, 0},      {Neighbor::Rel_Neutral, 1, 0}, {Neighbor::Rel_BestFriend, 1, 0},
        {Neighbor::Rel_Crush, 1, 0},      {Neighbor::Rel_Lover, 1, 1},   {Neighbor::Rel_NemesisUnused, 0, 0},
        {Neighbor::Rel_LikeUnused, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(self.CountRelationshipsOfType(c.type, false), c.all) << c.type;
        EXPECT_EQ(self.CountRelationshipsOfType(c.type, true), c.made) << c.type;
    }

    // The friend count is cached until the relationships are marked changed.
    Neighbor loaded;
    loaded.GetRelations()->SetValue(2, 0, 30);
    EXPECT_EQ(loaded.GetFriendCount(), 1);
    loaded.GetRelations()->SetValue(3, 0, -80);
    loaded.GetRelations()->SetValue(4, 0, 40);
    // The first call computed and kept 1. Changing the store directly does not invalidate that, so
    // code that edits relationships has to call SetRelationshipDirty. After it, daily values 30
    // and 40 give two friends and -80 one enemy.
    EXPECT_EQ(loaded.GetFriendCount(), 1);
    loaded.SetRelationshipDirty();
    EXPECT_EQ(loaded.GetFriendCount(), 2);
    EXPECT_EQ(loaded.GetEnemyCount(), 1);
}

TEST_F(NeighborTest, PetsBondByTheirOwnFlagsTowardsTheirPeople)
{
    Neighbor person(1, Selector(kPersonGUID));
    Neighbor dog(2, Selector(kPersonGUID));
    dog.SetVokType(Neighbor::kLargeDog);
    Neighbor cat(3, Selector(kPersonGUID));
    cat.SetVokType(Neighbor::kCat);
    // The bond is held by the pet, in value 1 under the person's id, although the question is
    // asked of the person. person.IsMasterTo(&dog) thus reads the dog's store.
    dog.GetRelations()->SetValue(1, 1, Neighbor::kMasterBit);
    cat.GetRelations()->SetValue(1, 1, Neighbor::kMineBit);
    EXPECT_TRUE(person.IsMasterTo(&dog));
    EXPECT_FALSE(person.IsPackTo(&dog));
    EXPECT_TRUE(person.IsMineTo(&cat));
    EXPECT_FALSE(person.IsMasterTo(&cat)) << "a cat has no master";
    EXPECT_FALSE(person.IsMineTo(&dog));
    EXPECT_FALSE(dog.IsMasterTo(&person));
    // This replaces the whole flag word, so the master bit is gone and the dog now has a pack and
    // no master.
    dog.GetRelations()->SetValue(1, 1, Neighbor::kPackBit);
    EXPECT_TRUE(person.IsPackTo(&dog));
    EXPECT_FALSE(person.IsMasterTo(&dog));
    person.SetVokType(Neighbor::kSmallDog);
    EXPECT_TRUE(person.IsPackTo(&dog)) << "a dog's pack may be dogs";
    EXPECT_FALSE(cat.IsMineTo(&cat));
    person.RemoveAllRelationships();
    dog.RemoveAllRelationships();
    EXPECT_FALSE(person.IsPackTo(&dog));
}

TEST_F(NeighborTest, InterestsGiveEachOfTheFourteenOneValueFromEachBand)
{
    for (const uint32_t seed : {0u, 1u, 77u, 123456789u, 0xFFFFFFFFu}) {
        SetSRandSeed(seed);
        int16_t data[Neighbor::kPersonDataSize];
        // Marks every entry, so the loop below can tell that nothing outside indices 18 to 31 was
        // written.
        for (int16_t& v : data) v = -1;
        Interests::SetInterests(data);
        int32_t bands[4] = {};
        for (int32_t i = 0; i < Neighbor::kPersonDataSize; ++i) {
            if (i < 18 || i > 31) {
                EXPECT_EQ(data[i], -1) << seed << " " << i;
                continue;
            }
            ASSERT_GE(data[i], 0) << seed << " " << i;
            ASSERT_LE(data[i], 1000) << seed << " " << i;
            // The bands are 0..299, 300..499, 500..799 and 800..1000. Their expected shares of 3,
            // 3, 5 and 3 add up to the fourteen interests, and they must hold for any seed.
            ++bands[data[i] < 300 ? 0 : data[i] < 500 ? 1 : data[i] < 800 ? 2 : 3];
        }
        EXPECT_EQ(bands[0], 3) << seed;
        EXPECT_EQ(bands[1], 3) << seed;
        EXPECT_EQ(bands[2], 5) << seed;
        EXPECT_EQ(bands[3], 3) << seed;
    }
    Neighbor cat;
    cat.SetVokType(Neighbor::kCat);
    cat.ResetInterests();
    for (int32_t i = 18; i <= 31; ++i) EXPECT_EQ(cat.GetNeighborPersonData(i), 0) << "a pet has no interests";
}

TEST_F(NeighborTest, OldPersonDataIndicesMapBothWays)
{
    int32_t valid = 0;
    // The range reaches past both ends of the old numbering, where 2 and 79 are the lowest and
    // highest valid indices. -1 stands for "no such index" in both directions.
    for (int32_t old = -1; old <= 80; ++old) {
        const int32_t now = Neighbor::TranslasteToNewNeighborPersonDataIndex(old);
        EXPECT_EQ(Neighbor::isValidNeighborPersonDataField(old), now != -1) << old;
        if (now == -1) continue;
        ++valid;
        // Translating back must give the index started from, so no two old indices share a new
        // one. The 45 valid ones therefore cover 45 of the 49 present entries, and new index 45 is
        // one without an old number.
        EXPECT_EQ(Neighbor::TranslasteToOldNeighborPersonDataIndex(now), old) << old;
    }
    EXPECT_EQ(valid, 45);
    const int32_t pairs[][2] = {{2, 1}, {20, 0}, {24, 34}, {46, 18}, {61, 40}, {68, 44}, {70, 7}, {74, 42}, {79, 31}};
    for (const auto& p : pairs) EXPECT_EQ(Neighbor::TranslasteToNewNeighborPersonDataIndex(p[0]), p[1]) << p[0];
    for (const int32_t old : {0, 1, 8, 19, 59, 80, -1}) EXPECT_FALSE(Neighbor::isValidNeighborPersonDataField(old));
    EXPECT_EQ(Neighbor::TranslasteToOldNeighborPersonDataIndex(45), -1);
    EXPECT_EQ(Neighbor::TranslasteToOldNeighborPersonDataIndex(-1), -1);
}

TEST_F(NeighborTest, ANewRecordTakesItsTypesFileAndSpeciesAndItsFirstFamily)
{
    Neighbor made(6, Selector(kMadeGUID));
    EXPECT_EQ(made.GetGUID(), kMadeGUID);
    EXPECT_STREQ(made.GetOriginalFileName(), Selector(kMadeGUID)->GetShortFilename());
    EXPECT_EQ(made.GetVokType(), Neighbor::kAdult) << "an appearance is always a person's";
    EXPECT_TRUE(made.IsCharacter());
    EXPECT_FALSE(made.IsRelationshipDirty());
    // A record built without a type starts with its relationships marked changed, so its first
    // count is computed. One built with an id and a type starts unmarked.
    EXPECT_TRUE(Neighbor().IsRelationshipDirty());
    EXPECT_EQ(Neighbor(1, Selector(kPersonGUID)).GetVokType(), Neighbor::kAdult);
    EXPECT_FALSE(Neighbor(1, Selector(kPersonGUID)).IsCharacter());

    EXPECT_EQ(made.GetFamily(), nullptr);
    // The neighbourhood owns the families.
    auto* const other = new FamilyImpl(2);
    other->AddMember(kPersonGUID);
    auto* const first = new FamilyImpl(5);
    first->AddMember(kPersonGUID);
    first->AddMember(kMadeGUID);
    auto* const second = new FamilyImpl(1);
    second->AddMember(kMadeGUID);
    m_hood->AddFamily(other);
    m_hood->AddFamily(first);
    m_hood->AddFamily(second);
    // Families 5 and 1 both hold the type. The one added first is returned, not the one with the
    // lower number, and family 2 is passed over because it has another member.
    EXPECT_EQ(made.GetFamily(), first);
    EXPECT_FALSE(made.UpdateVokModel(3)) << "nobody of the type on the lot";
}

TEST_F(NeighborTest, DefaultValuesClearSkillsAndRelationshipsTowardsTheNewPerson)
{
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(1, Selector(kMadeGUID))));
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(2, Selector(kPersonGUID))));
    // AddNeighbor was given temporaries, so the test has to work on the neighbourhood's own
    // records, found again by id.
    Neighbor* const fresh = m_hood->FindNeighborByID(1);
    Neighbor* const other = m_hood->FindNeighborByID(2);
    for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) fresh->SetNeighborPersonData(i, 5);
    fresh->GetMotives().Motive[0] = fresh->GetMotives().oldMotive[0] = 40.0f;
    fresh->GetMotives().Motive[1] = 40.0f;
    // Key 1 points at the fresh person and must vanish; key 3 points at somebody else and must
    // survive. The fresh person's own relationship towards 2 is kept too.
    other->GetRelations()->SetValue(1, 0, 50);
    other->GetRelations()->SetValue(3, 0, 20);
    fresh->GetRelations()->SetValue(2, 0, 10);

    fresh->InitDefaultValues();
    for (int32_t i = 8; i <= 17; ++i) EXPECT_EQ(fresh->GetNeighborPersonData(i), 0) << i;
    for (int32_t i = 32; i <= 35; ++i) EXPECT_EQ(fresh->GetNeighborPersonData(i), 0) << i;
    EXPECT_EQ(fresh->GetNeighborPersonData(7), 5);
    // The flag is added to what was there: 5 | 0x40 is 69. InitDefaultValues does not clear the
    // other bits of this entry.
    EXPECT_EQ(fresh->GetNeighborPersonData(Neighbor::kFlagsIndex), 5 | 0x40) << "just created";
    int32_t interests = 0;
    for (int32_t i = 18; i <= 31; ++i) interests += fresh->GetNeighborPersonData(i) != 5 ? 1 : 0;
    // One of the fourteen may stay unnoticed, because a value drawn from the lowest band can
    // happen to be 5 again.
    EXPECT_GE(interests, 13) << "drawn anew";
    EXPECT_FLOAT_EQ(fresh->GetMotives().Motive[0], 0.0f);
    EXPECT_FLOAT_EQ(fresh->GetMotives().oldMotive[0], 0.0f);
    EXPECT_FLOAT_EQ(fresh->GetMotives().Motive[1], 40.0f);
    EXPECT_EQ(other->GetRelations()->GetArraySize(1), 0) << "nobody keeps a relationship towards it";
    EXPECT_EQ(other->GetRelations()->GetValue(3, 0), 20);
    EXPECT_EQ(fresh->GetRelations()->GetValue(2, 0), 10);
}

TEST_F(NeighborTest, TheCreationSlotCarriesTheHandedOverDataBothWays)
{
    Neighbor n(1, Selector(kMadeGUID));
    for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) n.SetNeighborPersonData(i, int16_t(200 + i));
    Selector(kMadeGUID)->SetUserName(BString2(u"Ada"));
    Selector(kMadeGUID)->SetUserLastName(BString2(u"Stone"));
    Selector(kMadeGUID)->GetVokDescription()->SetFlag(0, true);

    ENeighborhoodCustomChar slot;
    n.SaveToCharacter(&slot);
    // These 22 indices are exactly what the slot carries; the size check rules out extra ones.
    // Indices 3, 7 and 36 and the interests at 18 to 31 are among those left behind.
    const std::vector<int32_t> handed = {0,  1,  2,  4,  5,  6,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 32, 33, 34, 35, 37, 48};
    ASSERT_EQ(slot.GetNeighborData().size(), handed.size());
    for (const int32_t i : handed) EXPECT_EQ(slot.GetNeighborData().at(i), 200 + i) << i;
    EXPECT_TRUE(slot.GetCustomVokDescription()->GetFlag(0)) << "the type's appearance";
    Selector(kPersonGUID)->SetUserName(BString2(u"Bea"));
    Selector(kPersonGUID)->SetUserLastName(BString2(u"Reed"));
    ENeighborhoodCustomChar named;
    Neighbor(2, Selector(kPersonGUID)).SaveToCharacter(&named);
    EXPECT_TRUE(named.GetCustomVokDescription()->GetFirstName() == BString2(u"Bea")) << "a type without appearance";
    EXPECT_TRUE(named.GetCustomVokDescription()->GetLastName() == BString2(u"Reed"));

    // Back: indices the slot lacks become 0, the rest are left alone, and
    // the sign, version and description flag are derived.
    ENeighborhoodCustomChar back;
    back.SetNeighborData(1, 11);
    back.SetNeighborData(48, 48);
    // Index 3 is not among the indices handed over, so this 33 must be ignored even though the
    // slot holds it, and the record keeps 203.
    back.SetNeighborData(3, 33);
    back.GetCustomVokDescription()->SetFlag(0, false);
    // A value set beforehand, so that the sign found after loading is compared with one computed
    // from the loaded data. The check calls ComputeZodiacSign on the same array and needs no fixed
    // sign.
    n.SetNeighborPersonData(Neighbor::kZodiacIndex, 9);
    n.LoadFromCharacter(&back);
    EXPECT_EQ(n.GetNeighborPersonData(1), 11);
    EXPECT_EQ(n.GetNeighborPersonData(48), 48);
    EXPECT_EQ(n.GetNeighborPersonData(2), 0);
    EXPECT_EQ(n.GetNeighborPersonData(3), 203) << "not handed over";
    EXPECT_EQ(n.GetNeighborPersonData(Neighbor::kZodiacIndex), ComputeZodiacSign(n.GetNeighborPersonDataArray()));
    // The entry is the reverse of the appearance's flag 0: the slot's flag is clear, so the record
    // gets 1.
    EXPECT_EQ(n.GetNeighborPersonData(Neighbor::kDescriptionFlagIndex), 1);
    EXPECT_EQ(n.GetPersonDataVersion(), 9);
    EXPECT_FALSE(Selector(kMadeGUID)->GetVokDescription()->GetFlag(0)) << "the slot's appearance";
}

TEST_F(NeighborTest, SlotCopiesRefuseRangesOutsideThePersonData)
{
    Neighbor n;
    for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) n.SetNeighborPersonData(i, int16_t(i + 1));
    const struct {
        int32_t first;
        int32_t last;
        // Both ends are inclusive, so 40..44 copies five. A range that leaves 0..48 is refused
        // whole rather than clipped: 45..49 copies nothing, although 45 to 48 exist.
        size_t copied;
    } cases[] = {{0, 48, 49}, {40, 44, 5}, {-1, 3, 0}, {45, 49, 0}, {5, 4, 0}};
    for (const auto& c : cases) {
        ENeighborhoodCustomChar slot;
        slot.CopyFromNeighborData(&n, c.first, c.last);
        EXPECT_EQ(slot.GetNeighborData().size(), c.copied) << c.first << ".." << c.last;
        slot.CopyFromNeighborData(nullptr, 0, 48);
        EXPECT_EQ(slot.GetNeighborData().size(), c.copied);
    }
    ENeighborhoodCustomChar slot;
    slot.SetNeighborData(44, 4);
    // Within a valid range the slot decides every entry, and a missing one writes 0. Entry 43 held
    // 44 before this call.
    slot.CopyToNeighborData(&n, 43, 44);
    EXPECT_EQ(n.GetNeighborPersonData(43), 0) << "missing from the slot";
    EXPECT_EQ(n.GetNeighborPersonData(44), 4);
    // Both of these ranges run outside the data and change nothing: entry 45 keeps 46 and entry 0
    // keeps 1, though parts of the ranges were valid.
    slot.CopyToNeighborData(&n, 44, 49);
    slot.CopyToNeighborData(&n, -2, 1);
    EXPECT_EQ(n.GetNeighborPersonData(45), 46);
    EXPECT_EQ(n.GetNeighborPersonData(0), 1);
}

}  // namespace
