// The neighbourhood manager over the demo world's save image: a house's
// tables read while it is not loaded, with the discard list they give and
// their limits; an eviction with its refund; the reset to the pristine
// neighbourhood; and the order of a person's relations.
#include "target/game/hub/HoodManager.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tests/target/game/SavedHoodWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using demo_world::kFirstPersonGUID;
using demo_world::kFunObjectGUID;
using demo_world::kHungerObjectGUID;

// Checks the neighbourhood manager and the house reader against a save image, mostly by writing
// resources straight into the image, running one operation and reading the stored result back. The
// fixture loads the demo house's contents and makes it the current house, so that its type table
// and discard list can be read and replaced. Tests that evict select the house again before they
// look at the list, and load it afresh when the eviction succeeded.
constexpr uint32_t kDemoHouse = 1;

void AddHoodResource(NghResFile& image, int32_t type, int16_t id, const std::vector<uint8_t>& bytes)
{
    // The bytes are copied into a memory handle of the same size, which then goes to the image. An
    // empty list still makes a resource of size 0; just the copy is skipped.
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    ASSERT_NE(h, nullptr);
    if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1] = {};
    ASSERT_EQ(image.Add(h, type, id, StringBuffer(none, sizeof none), false), 0);
}

std::vector<uint8_t> GuidList(const std::vector<uint32_t>& guids)
{
    std::vector<uint8_t> bytes(guids.size() * 4);
    // The GUIDs are stored big-endian whatever the host, so 0x10000 becomes the bytes 00 01 00 00.
    for (size_t i = 0; i < guids.size(); ++i) StoreBE32(bytes.data() + 4 * i, guids[i]);
    return bytes;
}

std::vector<uint32_t> StoredDiscardList(NghResFile& image)
{
    const Memory::HandleNode* const h = image.GetByID(ObjectModule::kDumpResType, HouseRecon::kDiscardListID, nullptr);
    std::vector<uint32_t> guids;
    const auto* const bytes = static_cast<const uint8_t*>(h ? h->ptr : nullptr);
    // A missing resource and an empty one both give an empty list, and bytes past the last full
    // group of four are ignored.
    for (uint32_t i = 0; bytes && i < Memory::HGetSize(h) / 4; ++i) guids.push_back(LoadBE32(bytes + 4 * i));
    return guids;
}

// Writes a type table of a chosen length through the object folder's own entry writer, so that a
// test can make one longer than a house holds.
class HoodTypeTableWriter : public ReconObject {
public:
    explicit HoodTypeTableWriter(int32_t entries) : m_entries(entries) {}
    void DoStream(ReconBuffer* r, int32_t version) override
    {
        ObjectFolder::SaveTypeEntry entry;
        // GUIDs count up from 0x10000 and save types from 1: three entries are 0x10000 to 0x10002
        // with types 1 to 3. The end mark follows the last entry, even when there are none.
        for (int32_t i = 0; i < m_entries; ++i) {
            entry.guid = 0x10000 + i;
            entry.saveType = int16_t(i + 1);
            ObjectFolder::WriteSaveTypeEntry(r, version, entry);
        }
        ObjectFolder::WriteSaveTypesEnd(r);
    }
    int32_t GetType() override { return ObjectFolder::kSaveTypeResType; }

private:
    int32_t m_entries;
};

}  // namespace

class HoodManagerTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        ASSERT_EQ(Image().LoadHouseContents(kDemoHouse, nullptr, false), EMC_SUCCESS);
        Image().SetCurrentHouse(kDemoHouse);
    }
    // The demo house's type table replaced by `entries` entries of new
    // GUIDs, as any writer of the stream would put them.
    void WriteTypeTable(int32_t entries)
    {
        HoodTypeTableWriter writer(entries);
        ASSERT_EQ(ReconBuilder::Compact(&writer, ObjectFolder::kSaveTypeTableVersion, &Image(), HouseRecon::kTypeTableID),
                  0);
    }
};

TEST_F(HoodManagerTest, TheDiscardListMarksOnlyTypesTheTableHas)
{
    struct Case {
        std::vector<uint32_t> discard;
        std::vector<int32_t> marked;
    };
    const Case cases[] = {
        {{0x12345678}, {}},
        {{0x12345678, uint32_t(kHungerObjectGUID)}, {kHungerObjectGUID}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Each case stores its list under the same id. The last case expects no marks right after
        // one that had a mark, so a later list must take the place of the earlier.
        AddHoodResource(Image(), ObjectModule::kDumpResType, HouseRecon::kDiscardListID, GuidList(c.discard));
        auto recon = std::make_unique<HouseRecon>();
        ASSERT_TRUE(recon->LoadHouseData(&Image()));
        ASSERT_GE(recon->findHRSelector(kHungerObjectGUID), 0) << "the demo lot uses the hunger object";
        EXPECT_GT(recon->m_iNumObjects, 0);
        std::vector<int32_t> marked;
        for (int32_t i = 0; i < recon->m_iNumSelectors; ++i)
            if (recon->m_selectors[i].bDiscard) marked.push_back(recon->m_selectors[i].guid);
        EXPECT_EQ(marked, c.marked) << c.discard.size() << " GUIDs";
    }
}

TEST_F(HoodManagerTest, TheObjectMapPointsEachObjectAtItsTypesSelector)
{
    auto recon = std::make_unique<HouseRecon>();
    ASSERT_TRUE(recon->LoadHouseData(&Image()));
    int32_t hunger = 0;
    for (int32_t i = 0; i < recon->m_iNumObjects; ++i) {
        const HRObject& o = recon->m_objects[i];
        ASSERT_NE(o.pSelector, nullptr) << "object " << o.id;
        EXPECT_GE(o.id, 1);
        // The comparison yields 0 or 1, so this counts the hunger objects; the check after the
        // loop makes sure that at least one went through it.
        hunger += o.pSelector->guid == kHungerObjectGUID;
        EXPECT_EQ(o.pSelector->pObjSel, GetObjectFolder()->GetSelectorByGUID(o.pSelector->guid));
    }
    EXPECT_GT(hunger, 0);
}

TEST_F(HoodManagerTest, ATypeTableLongerThanAHouseHoldsFailsTheReadAndTheEvictionSavesNothing)
{
    // The limit is inclusive: a table of exactly kMaxSelectors entries is read whole, and one more
    // entry makes the read fail with the count still within the limit.
    WriteTypeTable(HouseRecon::kMaxSelectors);
    auto recon = std::make_unique<HouseRecon>();
    EXPECT_TRUE(recon->LoadHouseData(&Image()));
    EXPECT_EQ(recon->m_iNumSelectors, HouseRecon::kMaxSelectors);

    WriteTypeTable(HouseRecon::kMaxSelectors + 1);
    EXPECT_FALSE(recon->LoadHouseData(&Image()));
    EXPECT_LE(recon->m_iNumSelectors, HouseRecon::kMaxSelectors);

    // 0x10000 is the GUID of the long table's first entry. The list is saved with the house
    // contents, so that the eviction, which must fail on the table, can be shown to leave it as it
    // was.
    const std::vector<uint8_t> marks = GuidList({0x10000});
    AddHoodResource(Image(), ObjectModule::kDumpResType, HouseRecon::kDiscardListID, marks);
    ASSERT_EQ(Image().SaveHouseContents(kDemoHouse, nullptr), EMC_SUCCESS);
    FamilyImpl& family = *Hood().GetFamilyInHouse(int32_t(kDemoHouse));
    const int32_t funds = family.GetFunds();
    EXPECT_FALSE(HoodManager::EvictFamily(int32_t(kDemoHouse), true));
    EXPECT_EQ(family.GetFunds(), funds);
    EXPECT_EQ(family.GetHouseNumber(), int32_t(kDemoHouse));
    Image().SetCurrentHouse(kDemoHouse);
    EXPECT_EQ(StoredDiscardList(Image()), std::vector<uint32_t>{0x10000});
}

TEST_F(HoodManagerTest, AnEvictionWithRefundPaysThePriceAndMarksThePeopleToGo)
{
    FamilyImpl& family = *Hood().GetFamilyInHouse(int32_t(kDemoHouse));
    family.SetFunds(1000);
    HouseInfo info;
    ASSERT_EQ(Hood().GetHouseInfo(&Image(), int32_t(kDemoHouse), &info), 1);
    // The price must be above 0, or a refund that was not paid would pass unseen.
    ASSERT_GT(info.mPrice, 0);

    ASSERT_TRUE(HoodManager::EvictFamily(int32_t(kDemoHouse), true));
    EXPECT_EQ(family.GetFunds(), 1000 + info.mPrice);
    EXPECT_EQ(family.GetHouseNumber(), 0);
    EXPECT_EQ(family.GetHouseValue(), 0);
    EXPECT_EQ(Hood().GetHouseNumber(), int32_t(kDemoHouse));

    // The new list is read from the saved contents, so the house is loaded again. The first person
    // must be on it and the fun object must not: the people go and the object stays.
    ASSERT_EQ(Image().LoadHouseContents(kDemoHouse, nullptr, false), EMC_SUCCESS);
    Image().SetCurrentHouse(kDemoHouse);
    const std::vector<uint32_t> discard = StoredDiscardList(Image());
    EXPECT_NE(std::find(discard.begin(), discard.end(), uint32_t(kFirstPersonGUID)), discard.end());
    EXPECT_EQ(std::find(discard.begin(), discard.end(), uint32_t(kFunObjectGUID)), discard.end());
}

TEST_F(HoodManagerTest, ThePristineResetKeepsAModifiablePlayerFamilysMoneyAndNamesTheOthersByHouse)
{
    // The layout's other numbers, with four modifiable families.
    const NghLayout fourFamilies(11, &NghLayoutV11().GetSection(0), 28, 6, 4, 6);
    Image().SetLayout(&fourFamilies);
    // With four modifiable families, family 2 counts as a player family and family 9 does not,
    // which puts one on each side of the limit.
    ASSERT_EQ(NghResFile::GetNumModifiableFamilies(), 4u);
    const int32_t version = GetSaveFileVersion();
    PlayerFamilyImpl two(2);
    two.SetFunds(777);
    two.SetHouseNumber(3);
    two.SetPetPoints(5);
    two.SetHouseValue(4000);
    // This value is not 0, so its clearing can be seen beside the funds, house number, pet points
    // and house value that must stay.
    two.SetStatValue(1, 9);
    ASSERT_TRUE(two.SaveFamily(&Image(), version));
    FamilyImpl nine(9);
    nine.SetHouseNumber(7);
    nine.SetFunds(55);
    nine.SetName(BString2(u"Nine"));
    ASSERT_TRUE(nine.SaveFamily(&Image(), version));

    ASSERT_TRUE(HoodManager::ResetToPristine());

    // A new object is loaded from the image, so the checks see what was stored and not what the
    // object named two still holds.
    PlayerFamilyImpl readTwo;
    ASSERT_TRUE(readTwo.LoadFamily(&Image(), 2));
    EXPECT_EQ(readTwo.GetFunds(), 777);
    EXPECT_EQ(readTwo.GetHouseNumber(), 3);
    EXPECT_EQ(readTwo.GetPetPoints(), 5);
    EXPECT_EQ(readTwo.GetHouseValue(), 4000);
    EXPECT_EQ(readTwo.GetStatValue(1), 0) << "the rest is cleared";
    FamilyImpl readNine;
    ASSERT_TRUE(readNine.LoadFamily(&Image(), 9));
    BString2 name;
    readNine.GetName(name);
    // Stored as "#house07"; a '#' name reads back without its mark.
    EXPECT_TRUE(name == BString2(u"house07"));
    EXPECT_EQ(readNine.GetFunds(), 55) << "only player families are cleared";

    std::vector<Neighbor*> neighbors;
    ASSERT_EQ(ReconLoadPtrVector(&neighbors, &Image(), Neighborhood::kNbrsResType, Neighborhood::kResourceID), 0);
    ASSERT_FALSE(neighbors.empty());
    for (Neighbor* n : neighbors) {
        for (int32_t i = 0; i < Motives::kNumMotives; ++i) {
            // Motives 5 to 10 and those from 12 up are reset to 20; 0 to 4 and 11 are reset to 0.
            const float expected = (i >= 5 && i <= 10) || i >= 12 ? 20.0f : 0.0f;
            EXPECT_EQ(n->GetMotives().Motive[i], expected) << "motive " << i;
            EXPECT_EQ(n->GetMotives().oldMotive[i], expected) << "motive " << i;
        }
        // The load fills the vector with people that the test owns, so each is deleted once
        // checked.
        delete n;
    }
}

TEST_F(HoodManagerTest, AnyFamilyThatFailsToSaveFailsThePristineReset)
{
    // A family whose number cannot be loaded cannot be saved back; a good
    // family after it is the last one saved.
    AddHoodResource(Image(), FamilyImpl::kResType, int16_t(-32768), std::vector<uint8_t>(16, 0));
    FamilyImpl nine(9);
    ASSERT_TRUE(nine.SaveFamily(&Image(), GetSaveFileVersion()));
    // Family 9 saves well, so a result taken from the last save alone would come out true.
    EXPECT_FALSE(HoodManager::ResetToPristine());
}

TEST_F(HoodManagerTest, RelationsPutTheSelectedFamilyFirstThenTheCloserAndTiesByID)
{
    ASSERT_EQ(Hood().LoadHouse(&Image(), int32_t(kDemoHouse), Globs::kTTSavedGame), 0);
    ObjectModule& module = *GetObjectModule();
    cXPerson* const self = module.GetPersonByGUID(kFirstPersonGUID);
    ASSERT_NE(self, nullptr);
    Hub()._pSelectedVok = self;
    GameData::SetSelectedFamily(1);
    Neighbor* const me = Hood().FindNeighborByGUID(kFirstPersonGUID);
    Neighbor* const member = Hood().FindNeighborByGUID(kFirstPersonGUID + 1);
    ASSERT_NE(member, nullptr);
    // The member leaves the lot, so only the family tells it from strangers.
    module.KillObject(module.GetPersonByGUID(member->GetGUID())->GetID());
    ASSERT_EQ(module.GetPersonByGUID(member->GetGUID()), nullptr);
    const int16_t firstFree = int16_t(Hood().CountNeighborSlots() + 1);
    ASSERT_TRUE(Hood().AddNeighbor(Neighbor(firstFree, GetObjectFolder()->GetSelectorByGUID(kHungerObjectGUID))));
    ASSERT_TRUE(Hood().AddNeighbor(Neighbor(int16_t(firstFree + 1), GetObjectFolder()->GetSelectorByGUID(kFunObjectGUID))));
    Neighbor* const stranger = Hood().FindNeighborByID(firstFree);
    Neighbor* const later = Hood().FindNeighborByID(firstFree + 1);
    // The member's value is 0 against 100 for both strangers, so the member can come first only
    // through the family. The strangers tie at 100, which puts the lower id, firstFree, ahead of
    // firstFree + 1.
    me->GetRelations()->SetValue(member->GetID(), 0, 0);
    me->GetRelations()->SetValue(stranger->GetID(), 0, 100);
    me->GetRelations()->SetValue(later->GetID(), 0, 100);

    const RelationsCmp cmp(0);
    struct Case {
        const Neighbor* first;
        const Neighbor* second;
        bool before;
    };
    // Each pair is asked in both directions, since a sort needs a comparison that does not hold
    // both ways.
    const Case cases[] = {
        {member, stranger, true}, {stranger, member, false}, {stranger, later, true}, {later, stranger, false}};
    for (const Case& c : cases) EXPECT_EQ(cmp(c.first, c.second), c.before) << c.first->GetID() << " " << c.second->GetID();

    std::vector<Neighbor*> related;
    HoodManager::GetRelatedPeople(0, self, &related);
    // A person not in the list gives related.size(). The checks below chain up to member <
    // stranger < later < size, which proves that all three are present as well as in order.
    const auto at = [&related](const Neighbor* n) { return std::find(related.begin(), related.end(), n) - related.begin(); };
    EXPECT_EQ(std::count(related.begin(), related.end(), me), 0);
    ASSERT_LT(at(later), ptrdiff_t(related.size()));
    EXPECT_LT(at(member), at(stranger));
    EXPECT_LT(at(stranger), at(later));
    // The selected person belongs to the house loaded here, so the hub must not keep the pointer
    // after the test.
    Hub()._pSelectedVok = nullptr;
}
