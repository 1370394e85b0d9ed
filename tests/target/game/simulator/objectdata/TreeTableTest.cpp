// Interaction tables: the quick-data table, entry and advertisement wrappers
// over a baked table, the zero advertisement they share, flags, thresholds,
// names and activation, attenuation, the scratch entry and its copy, and the
// field references handed out for in-place writes.
#include "target/game/simulator/objectdata/TreeTableQuickData.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/objectdata/TTabScratchEntry.h"
#include "target/game/simulator/utility/BString2.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Sets just the three ids; the other fields keep the record's defaults, which SetUp then overrides
// where a test depends on them.
ObjectDataTreeTableEntry Entry(int16_t resID, int16_t check, int16_t action)
{
    ObjectDataTreeTableEntry entry;
    entry.resID = resID;
    entry.checkTreeID = check;
    entry.actionTreeID = action;
    return entry;
}

// Table 7 of namespace 0: entries of indexes 2, 5, 9 (positions 0..2) in
// menu order 2, 0, 1, the last two sharing one tree pair; table 8 empty.
class TreeTableTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        ObjectDataTreeTable table;
        table.resID = 7;
        table.numAds = 8;
        table.prefixCheckTreeID = 4300;
        table.entries = {Entry(2, 4096, 4097), Entry(5, 4098, 4099), Entry(9, 4098, 4099)};
        table.entries[0].orderIndex = 2;
        table.entries[0].name = u"Sit";
        // The fields of a row are personality, minimum, range and motive, so the first reads as
        // motive 3 from 4 to 4 + 6 = 10. The second is a row of zeros for motive 5, and the third
        // repeats motive 3 to show which of two rows wins.
        table.entries[0].ads = {{2, 4, 6, 3}, {0, 0, 0, 5}, {1, 1, 1, 3}};
        table.entries[0].attenuation = TreeTableEntry::kHigh;
        table.entries[0].attenuationValue = 0.5f;
        // Six bits are set: 0, 10 and 16 to 19. They answer the six getters that the flag test
        // expects to be true.
        table.entries[0].flags = 0x000F0401;
        table.entries[0].minAutonomy = 77;
        table.entries[0].joinIndex = 3;
        table.entries[0].activationInfo = 0xFC3081A5;
        table.entries[1].orderIndex = 0;
        table.entries[1].name = u"!Debug";
        table.entries[2].orderIndex = 1;
        table.entries[2].flags = kTTEDebugOnly;
        ObjectDataTreeTable empty;
        empty.resID = 8;
        // The tables are copied into the image here, so changes to them belong above this line,
        // and the image has to be complete before Load.
        image.files[0].treeTables = {table, empty};
        Load(image);
        m_table = new TreeTableQuickData;
        ASSERT_EQ(m_table->Load(0, 7), 0);
        // A plain pointer without a reference of its own; m_table keeps the object alive.
        m_cTable = m_table;
    }
    void TearDown() override
    {
        // The table goes first, because its wrappers read the loaded data that the base fixture
        // takes down last. m_cTable must not be used after this.
        m_table = nullptr;
        m_scratch.ResetForTest();
        // The zero advertisement, the tunings and the count of refused writes are shared by the
        // whole process. Without these resets, a tuning changed in one test would reach the next,
        // and the exact counts of refused writes would depend on test order.
        TreeTableEntryQuickData::ResetForTest();
        ResetAttenuationTuningsForTest();
        ResetStoredFieldRefRefusedWritesForTest();
        ObjectDataWorld::TearDown();
    }

    // n has to be a position the loaded table holds, since a reference cannot report a missing
    // entry.
    const ITreeTableEntry& Nth(int32_t n) const
    {
        const ITreeTableEntry* const entry = m_cTable->GetNthEntry(n);
        EXPECT_NE(entry, nullptr) << n;
        return *entry;
    }

    ConsoleAutoRefCount<TreeTableQuickData> m_table;
    // The const view matters: the const lookups hand out entries, while the non-const ones of the
    // same name return null for quick data.
    const ITreeTable* m_cTable = nullptr;
    TTabScratchEntry m_scratch;
};

TEST_F(TreeTableTest, TheTableReadsItsRecord)
{
    EXPECT_EQ(m_cTable->GetID(), 7);
    EXPECT_EQ(m_cTable->CountMotiveAds(), 8);
    EXPECT_EQ(m_cTable->CountEntries(), 3);
    EXPECT_EQ(m_cTable->GetPrefixCheckTreeID(), 4300);
    EXPECT_EQ(m_cTable->GetDataID(), ObjectDataID(0, 7));
    EXPECT_EQ(m_cTable->GetDataSourceType(), kObjectDataTypeQuickData);
    // Loading again replaces the record inside the same object, so m_cTable stays valid and now
    // shows the empty table 8, where even position 0 is out of range.
    EXPECT_EQ(m_table->Load(0, 8), 0);
    EXPECT_EQ(m_cTable->CountEntries(), 0);
    EXPECT_EQ(m_cTable->GetNthEntry(0), nullptr);
}

TEST_F(TreeTableTest, AMissingTableLoadsAsMinusFiftyAndKeepsTheOneBefore)
{
    // A failed load returns -50 and leaves the loaded record alone, which the id 7 below confirms.
    EXPECT_EQ(m_table->Load(0, 6), -50);
    EXPECT_EQ(m_table->Load(1, 7), -50) << "no such namespace";
    EXPECT_EQ(m_cTable->GetID(), 7);
    ConsoleAutoRefCount<TreeTableQuickData> fresh = new TreeTableQuickData;
    EXPECT_FALSE(fresh->LoadFromDataID(ObjectDataID(0, 6)));
    // Looked at through const, so that the null entries below come from the absent record and not
    // from the refusal of the non-const lookups.
    const ITreeTable* const empty = fresh;
    EXPECT_EQ(empty->CountEntries(), 0);
    EXPECT_EQ(empty->GetID(), 0);
    EXPECT_EQ(empty->GetNthEntry(0), nullptr);
    EXPECT_EQ(empty->GetEntryByIndex(2), nullptr);
}

TEST_F(TreeTableTest, EntriesAreFoundByPositionIndexTreePairAndMenuOrder)
{
    const ITreeTableEntry* const first = m_cTable->GetNthEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_cTable->GetNthEntry(0), first) << "made once";
    EXPECT_EQ(m_cTable->GetNthEntry(-1), nullptr);
    EXPECT_EQ(m_cTable->GetNthEntry(3), nullptr);
    // The argument is the index stored in the entry, not its position: index 5 sits at position 1,
    // and 4 lies between stored indexes and finds nothing.
    EXPECT_EQ(m_cTable->GetEntryByIndex(5)->GetIndex(), 5);
    EXPECT_EQ(m_cTable->GetEntryByIndex(9)->GetIndex(), 9);
    EXPECT_EQ(m_cTable->GetEntryByIndex(4), nullptr);
    EXPECT_EQ(m_cTable->GetEntryByTreeID(4098, 4099)->GetIndex(), 5) << "the first of two";
    // Both ids must belong to one entry; 4096 is from the first and 4099 from the other two.
    EXPECT_EQ(m_cTable->GetEntryByTreeID(4096, 4099), nullptr);
    // orderIndex at slot n names the position to show n-th, not the rank of the entry in that
    // slot. Slot 0 holds 2, so position 2 comes first, index 9; slot 1 holds 0, which gives
    // position 0, index 2.
    EXPECT_EQ(m_cTable->GetNthOrderedEntry(0)->GetIndex(), 9);
    EXPECT_EQ(m_cTable->GetNthOrderedEntry(1)->GetIndex(), 2);
    EXPECT_EQ(m_cTable->GetNthOrderedEntry(3), nullptr);
}

TEST_F(TreeTableTest, QuickDataCannotChange)
{
    ITreeTable* const table = m_table;
    // The entry exists, but a non-const lookup would promise write access, so it returns null.
    EXPECT_EQ(table->GetNthEntry(0), nullptr);
    EXPECT_EQ(table->GetEntryByIndex(2), nullptr);
    EXPECT_EQ(table->GetNthOrderedEntry(0), nullptr);
    EXPECT_EQ(table->AddEntry(1, 2), nullptr);
    EXPECT_EQ(table->Save(), -45);
    EXPECT_EQ(table->Save(0, 7), -45);
    // This setter returns nothing, so the refusal shows only in the unchanged value.
    table->SetPrefixCheckTreeID(1);
    EXPECT_EQ(table->GetPrefixCheckTreeID(), 4300);

    // The const lookup is the one that gives an entry, so the const is cast away to reach the
    // setters.
    auto* const entry = const_cast<ITreeTableEntry*>(m_cTable->GetNthEntry(1));
    entry->SetAvailableToAdults(false);
    entry->SetCheckTreeID(1);
    entry->SetAutonomyThreshold(1);
    entry->SetCustomAttenuation(9.0f);
    entry->SetName(BString2(u"x"));
    // An accepted SetAvailableToAdults(false) would have set bit 0x40 here.
    EXPECT_EQ(entry->GetFlags(), 0u);
    EXPECT_EQ(entry->GetCheckTreeID(), 4098);
    EXPECT_EQ(entry->GetAttenuation(), TreeTableEntry::kCustom);
    EXPECT_EQ(entry->GetAd(3), nullptr) << "the writable advertisement";
    ITreeTableAd* const ad = const_cast<ITreeTableAd*>(Nth(0).GetAd(3));
    ad->SetMin(9);
    ad->SetMax(30);
    *ad = *m_scratch.GetAd(0);
    // The two setters and the assignment from the scratch advertisement have all been ignored,
    // leaving the stored row's 4 and 6.
    EXPECT_EQ(ad->GetMin(), 4);
    EXPECT_EQ(ad->GetRange(), 6);
}

TEST_F(TreeTableTest, AnEntryWithoutStoredAdsReportsSixteenZerosSharingOneObject)
{
    const ITreeTableEntry& entry = Nth(1);
    // Sixteen even though the table declares eight motive advertisements and this entry stores
    // none, so a caller can walk the motives without testing for null.
    EXPECT_EQ(entry.CountAds(), 16);
    const ITreeTableAd* const zero = entry.GetAd(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero, TreeTableEntryQuickData::GetZeroAd());
    for (int32_t motive = 0; motive < 16; ++motive) {
        const ITreeTableAd* const ad = entry.GetAd(motive);
        EXPECT_EQ(ad, zero) << motive;
        EXPECT_EQ(ad->GetMin(), 0);
        EXPECT_EQ(ad->GetMax(), 0);
        EXPECT_EQ(ad->GetRange(), 0);
        EXPECT_EQ(ad->GetPersonalityAd(), 0);
    }
}

TEST_F(TreeTableTest, StoredAdsAreFoundByMotiveNumber)
{
    const ITreeTableEntry& entry = Nth(0);
    const ITreeTableAd* const ad = entry.GetAd(3);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->GetPersonalityAd(), 2) << "the first of the two for motive 3";
    EXPECT_EQ(ad->GetMin(), 4);
    EXPECT_EQ(ad->GetRange(), 6);
    EXPECT_EQ(ad->GetMax(), 10);
    EXPECT_EQ(entry.GetAd(3), ad) << "cached";
    // A stored row of zeros gets no wrapper of its own and gives the same object as motive 4,
    // which has no row.
    EXPECT_EQ(entry.GetAd(5), TreeTableEntryQuickData::GetZeroAd()) << "stored as zeros";
    EXPECT_EQ(entry.GetAd(4), TreeTableEntryQuickData::GetZeroAd());
}

TEST_F(TreeTableTest, MotivesOutsideSixteenGiveTheZeroAdOrNullOnTheScratchEntry)
{
    const ITreeTableEntry& entry = Nth(0);
    // One below the range, the first above it and one far above.
    for (int32_t motive : {-1, 16, 1000}) {
        EXPECT_EQ(entry.GetAd(motive), TreeTableEntryQuickData::GetZeroAd()) << motive;
        auto& writable = const_cast<ITreeTableEntry&>(entry);
        // The reference from quick data leads to the zero advertisement, so it reads 0 and refuses
        // writes, whereas the scratch entry hands out a null reference.
        EXPECT_EQ(writable.GetRangeRef(motive).Get(), 0) << motive;
        EXPECT_FALSE(writable.GetMinRef(motive).IsWritable()) << motive;
        // as_const picks the const lookup and the next line the writable one; both return null
        // here.
        EXPECT_EQ(std::as_const(m_scratch).GetAd(motive), nullptr) << motive;
        EXPECT_EQ(m_scratch.GetAd(motive), nullptr) << motive;
        EXPECT_TRUE(m_scratch.GetRangeRef(motive).IsNull()) << motive;
        EXPECT_TRUE(m_scratch.GetPersonalityVarRef(motive).IsNull()) << motive;
        // There is no result to compare; the line shows that the call returns for a motive outside
        // the range.
        m_scratch.SetAd(motive, *entry.GetAd(3));
    }
}

TEST_F(TreeTableTest, FieldReferencesWriteTheScratchEntryAndRefuseQuickData)
{
    auto& quick = const_cast<ITreeTableEntry&>(Nth(0));
    const TreeTableAdFieldRef stored = quick.GetRangeRef(3);
    EXPECT_EQ(stored.Get(), 6);
    EXPECT_FALSE(stored.Set(1));
    EXPECT_FALSE(quick.GetPersonalityVarRef(3).Set(1));
    EXPECT_EQ(stored.Get(), 6);
    // The refused writes are counted: the range and the personality write above make two.
    EXPECT_EQ(StoredFieldRefRefusedWrites(), 2u);
    EXPECT_EQ(quick.GetMinRef(7).Get(), 0) << "the zero advertisement";
    // Motive 7 has no row, so this aims at the shared zero advertisement. A write that got through
    // would show up for each motive and entry that shares it, hence the check below.
    EXPECT_FALSE(quick.GetMinRef(7).Set(5));
    EXPECT_EQ(TreeTableEntryQuickData::GetZeroAd()->GetMin(), 0);

    m_scratch.CopyFrom(quick);
    EXPECT_EQ(m_scratch.GetRangeRef(3).Get(), 6);
    // The values need a signed field wider than a byte: -7 must keep its sign, and 300 must not be
    // cut to 44.
    EXPECT_TRUE(m_scratch.GetRangeRef(3).Set(-7));
    EXPECT_TRUE(m_scratch.GetMinRef(3).Set(300));
    EXPECT_TRUE(m_scratch.GetPersonalityVarRef(3).Set(1));
    // Reading through the advertisement shows that the references write into the entry's own
    // storage and not into a copy.
    const ITreeTableAd* const ad = m_scratch.GetAd(3);
    EXPECT_EQ(ad->GetRange(), -7);
    EXPECT_EQ(ad->GetMin(), 300);
    EXPECT_EQ(ad->GetPersonalityAd(), 1);
    // The third is the refused write to the zero advertisement; the three successful scratch
    // writes add nothing.
    EXPECT_EQ(StoredFieldRefRefusedWrites(), 3u);
}

TEST_F(TreeTableTest, FlagsReadTheirBitsAndAdultsReadTheInvertedOne)
{
    const ITreeTableEntry& plain = Nth(1);
    EXPECT_EQ(plain.GetFlags(), 0u);
    // The stored bit means not available to adults, so an entry with no flags is open to them but
    // closed to visitors.
    EXPECT_TRUE(plain.GetAvailableToAdults());
    EXPECT_FALSE(plain.GetAvailableToVisitors());
    const ITreeTableEntry& flagged = Nth(0);
    EXPECT_TRUE(flagged.GetAvailableToVisitors());
    EXPECT_TRUE(flagged.GetIgnorePrefixTree());
    EXPECT_TRUE(flagged.GetAllowOnSelf());
    EXPECT_TRUE(flagged.GetAllowDynamicAds());
    EXPECT_TRUE(flagged.GetAvailableToChimps());
    EXPECT_TRUE(flagged.GetAvailableToBoars());
    EXPECT_FALSE(flagged.GetMustRun());
    EXPECT_FALSE(flagged.GetUseCustomActivation());

    m_scratch.SetAvailableToAdults(false);
    EXPECT_EQ(m_scratch.GetFlags(), 0x40u);
    EXPECT_FALSE(m_scratch.GetAvailableToAdults());
    m_scratch.SetMustRun(true);
    m_scratch.SetAvailableToAdults(true);
    // From 0x40, SetMustRun makes 0x840 and allowing adults clears 0x40 again, leaving 0x800: each
    // setter touches its own bit.
    EXPECT_EQ(m_scratch.GetFlags(), 0x800u);
}

TEST_F(TreeTableTest, ANameBeginningWithABangIsDebugOnly)
{
    EXPECT_EQ(std::u16string(Nth(0).GetName()), u"Sit");
    EXPECT_FALSE(Nth(0).GetDebugOnly());
    EXPECT_EQ(std::u16string(Nth(1).GetName()), u"!Debug");
    // The stored bit is clear, so the true answer on the next line comes from the leading bang
    // alone. Entry 2 is the reverse case, with the bit set and no name.
    EXPECT_EQ(Nth(1).GetFlags() & kTTEDebugOnly, 0u);
    EXPECT_TRUE(Nth(1).GetDebugOnly());
    EXPECT_EQ(std::u16string(Nth(2).GetName()), u"") << "no name stored";
    EXPECT_TRUE(Nth(2).GetDebugOnly()) << "bit 7";
}

TEST_F(TreeTableTest, ManualOnlyFromAThresholdOfOneHundredComparedSigned)
{
    // Compared as unsigned, -1 would become 65535 and count as manual. 99 and 100 stand on either
    // side of the limit, and the outer values are the ends of int16_t.
    const struct {
        int16_t threshold;
        bool manual;
    } cases[] = {{100, true}, {32767, true}, {99, false}, {-1, false}, {-32768, false}};
    for (const auto& c : cases) {
        m_scratch.SetAutonomyThreshold(c.threshold);
        EXPECT_EQ(m_scratch.GetManualOnly(), c.manual) << c.threshold;
    }
    EXPECT_FALSE(Nth(0).GetManualOnly());
    EXPECT_EQ(Nth(0).GetAutonomyThreshold(), 77);
}

TEST_F(TreeTableTest, AttenuationByClass)
{
    // Class 0 returns the custom value passed in, 5.0, and class 1 returns zero. Classes 7 and -1
    // lie outside the list and get the same 0.02 as class 3.
    const struct {
        int32_t kind;
        bool visitor;
        float expected;
    } cases[] = {
        {0, false, 5.0f}, {0, true, 5.0f}, {1, false, 0.0f}, {1, true, 0.0f},      {2, false, 0.002f}, {3, false, 0.02f},
        {4, false, 0.1f}, {2, true, 0.002f}, {4, true, 0.1f}, {7, false, 0.02f}, {-1, true, 0.02f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalculateAttenuationValue(c.visitor, TreeTableEntry::Attenuation(c.kind), 5.0f), c.expected)
            << c.kind << " " << c.visitor;
    }
    // The tunings are read at each call, and visitors have their own set: raising gLowAttenuation
    // changes the answer for others while visitors keep 0.002.
    gLowAttenuation = 0.25f;
    gVisHighAttenuation = 0.75f;
    EXPECT_EQ(CalculateAttenuationValue(false, TreeTableEntry::kLow, 5.0f), 0.25f);
    EXPECT_EQ(CalculateAttenuationValue(true, TreeTableEntry::kLow, 5.0f), 0.002f);
    // The entry also stores a custom value of 0.5, which is passed over because its class is not
    // custom.
    EXPECT_EQ(Nth(0).GetAttenuationValue(true), 0.75f) << "class 4, visitor";
    m_scratch.SetCustomAttenuation(1.5f);
    // Setting a custom value also switches the class to custom, without which the value would not
    // be used.
    EXPECT_EQ(m_scratch.GetAttenuation(), TreeTableEntry::kCustom);
    EXPECT_EQ(m_scratch.GetAttenuationValue(false), 1.5f);
}

TEST_F(TreeTableTest, SetMaxStoresTheRangeAboveTheMinimum)
{
    ITreeTableAd* const ad = m_scratch.GetAd(2);
    // The minimum has to be in place first, because SetMax stores the difference from it: 10 - 4 =
    // 6.
    ad->SetMin(4);
    ad->SetMax(10);
    EXPECT_EQ(ad->GetRange(), 6);
    EXPECT_EQ(ad->GetMax(), 10);
}

TEST_F(TreeTableTest, AScratchCopyKeepsWhatTheScratchFormHas)
{
    // The defaults before the copy, so that the checks below can tell a copied field from one left
    // alone.
    EXPECT_EQ(m_scratch.GetAutonomyThreshold(), 50);
    EXPECT_EQ(m_scratch.GetJoinIndex(), -1);
    EXPECT_EQ(m_scratch.GetAttenuation(), TreeTableEntry::kModerate);
    m_scratch.CopyFrom(Nth(0));
    EXPECT_EQ(m_scratch.GetFlags(), 0x000F0401u) << "bits 16..19 too";
    EXPECT_TRUE(m_scratch.GetAllowOnSelf());
    EXPECT_TRUE(m_scratch.GetAvailableToBoars());
    // The source has 77 here, so 50 is the scratch entry's own default surviving the copy.
    EXPECT_EQ(m_scratch.GetAutonomyThreshold(), 50) << "not copied";
    EXPECT_EQ(m_scratch.GetCheckTreeID(), 4096);
    EXPECT_EQ(m_scratch.GetActionTreeID(), 4097);
    EXPECT_EQ(m_scratch.GetIndex(), 2);
    EXPECT_EQ(m_scratch.GetJoinIndex(), 3);
    EXPECT_EQ(m_scratch.GetAttenuation(), TreeTableEntry::kHigh);
    EXPECT_EQ(m_scratch.GetCustomAttenuationValue(), 0.5f);
    EXPECT_EQ(m_scratch.GetAd(3)->GetMax(), 10);
    EXPECT_EQ(m_scratch.GetAd(1)->GetMax(), 0);
    // The source has order index 2, the name Sit and activation data; the copy leaves these at
    // their empty values.
    EXPECT_EQ(m_scratch.GetOrderIndex(), 0);
    EXPECT_EQ(std::u16string(m_scratch.GetName()), u"");
    EXPECT_FALSE(m_scratch.GetUseCustomActivation());

    // Moved off its default so that the 50 after the reset proves something.
    m_scratch.SetAutonomyThreshold(90);
    m_scratch.ResetForTest();
    EXPECT_EQ(m_scratch.GetFlags(), 0u);
    EXPECT_EQ(m_scratch.GetAutonomyThreshold(), 50);
    EXPECT_EQ(m_scratch.GetJoinIndex(), -1);
    EXPECT_EQ(m_scratch.GetAd(3)->GetMax(), 0);
}

TEST_F(TreeTableTest, ActivationInfoHoldsTheSubtileAndFourExtents)
{
    uint8_t x = 0, y = 0;
    // The low byte of 0xFC3081A5 is 0xA5: x is its low four bits, 5, and y its high four, 10.
    Nth(0).GetActivationSubtile(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    uint8_t e[4] = {};
    Nth(0).GetActivationExtents(e[0], e[1], e[2], e[3]);
    // The upper 24 bits, 0xFC3081, hold four extents of six bits each from the low end: 1, 2, 3
    // and 63, the last being the largest that fits.
    EXPECT_EQ(std::vector<uint8_t>(e, e + 4), (std::vector<uint8_t>{1, 2, 3, 63}));
}

TEST_F(TreeTableTest, TheScratchEntryOutlivesItsLastReference)
{
    // The scratch entry is a member of the fixture, not a heap object, so dropping its last
    // reference must not delete it; the same goes for the advertisement inside it.
    ConsoleAutoRefCount<ITreeTableEntry> held(&m_scratch);
    ConsoleAutoRefCount<ITreeTableAd> ad(m_scratch.GetAd(0));
    held = nullptr;
    ad = nullptr;
    // Read after both holders have let go, when an object that deleted itself would be gone.
    EXPECT_EQ(m_scratch.GetAutonomyThreshold(), 50);
    void* p = nullptr;
    ASSERT_TRUE(m_scratch.QueryInterface(IID_ITreeTableEntry, &p));
    EXPECT_EQ(p, static_cast<ITreeTableEntry*>(&m_scratch));
    // The query added one reference and this gives it back. The count returns to 0 for a second
    // time, and TearDown still resets the entry afterwards.
    EXPECT_EQ(m_scratch.Release(), 0u);
}

}  // namespace
