// The inventory: the 32-object limit, stacks and instance ids, removal,
// collected bits, tools, dyes, goal grants and sounds, top-ups, clothing,
// merging and placing on the lot, the static look-ups and the save record
// by version.
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A token item that reports being deleted.
class WatchedToken : public TokenItem {
public:
    WatchedToken(int16_t id, int16_t count, bool* deleted) : TokenItem(id, count), m_deleted(deleted) {}
    // The flag is set from the destructor, which runs even when an inventory deletes the item
    // through a base pointer, since the base destructor is virtual.
    ~WatchedToken() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// Streams the inventory twice with the same version: a first pass on a buffer without storage
// measures the record, a second writes it into a vector of exactly that size. Both passes need one
// version because the layout depends on it: a single token stack takes 7 bytes in version 104 and
// 8 in 105.
std::vector<uint8_t> Save(InventoryItems& items, int32_t version)
{
    ReconBuffer counter;
    items.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    items.DoStream(&writer, version);
    // EXPECT rather than ASSERT, because gtest's fatal assertions can be used in void functions
    // only and this one returns the bytes.
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// False when the stream failed.
bool Restore(InventoryItems& items, std::vector<uint8_t> bytes, int32_t version)
{
    // The bytes came in by value, so callers can pass a temporary or a record they go on using,
    // and the reader still gets a writable pointer.
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    items.DoStream(&reader, version);
    return !reader.Failed();
}

}  // namespace

// The fixture hands each test an empty inventory in m_items that belongs to family 1, with the
// instance counter reset. Exact ids, such as 1 for the first stored item, can be expected because
// of that reset.
class InventoryItemsTest : public InventoryWorld {};

TEST_F(InventoryItemsTest, AFullInventoryRefusesObjectsButStillTakesTokensAndClothing)
{
    // ASSERT stops at the first refused object and prints its number; the checks below mean
    // nothing unless exactly 32 objects are in.
    for (int32_t i = 0; i < 32; ++i) ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID)) << i;
    EXPECT_FALSE(m_items->CanHoldMoreNonTokens());

    // This GUID is named by the row of token 9, so AddObjectItem stores a token instead of an
    // object and the limit does not apply. An ownable item, tried below, does count as an object
    // and is refused.
    EXPECT_TRUE(m_items->AddObjectItem(kTokenObjectGUID));
    EXPECT_EQ(m_items->GetTokenItemCount(9), 1);
    EXPECT_FALSE(m_items->AddObjectItem(kPricedGUID));
    EXPECT_FALSE(m_items->AddOwnableItem(kPricedGUID));
    EXPECT_TRUE(m_items->AddClothingItem(147));
    EXPECT_EQ(m_items->GetNonTokenCount(), 32);
    // 32 objects, the stack of token 9 and one piece of clothing: id 147 is a set that the men's
    // table alone has, so it adds a single item.
    EXPECT_EQ(m_items->CountItems(), 34);
}

TEST_F(InventoryItemsTest, TokensOfOneKindShareOneStackAndOneInstanceID)
{
    m_items->AddTokenItem(7, 3);
    const int16_t id = m_items->GetItem(0)->GetInstanceID();
    m_items->AddTokenItem(7, 3);

    ASSERT_EQ(m_items->CountItems(), 1);
    EXPECT_EQ(m_items->GetTokenItemCount(7), 6);
    EXPECT_EQ(m_items->GetItem(0)->GetInstanceID(), id);
    EXPECT_GT(id, 0);
    // Instance ids start at 1, so 0 and negative values find nothing.
    EXPECT_EQ(m_items->GetItemByInstanceID(id), m_items->GetItem(0));
    EXPECT_EQ(m_items->GetItemByInstanceID(0), nullptr);
    EXPECT_EQ(m_items->GetItemByInstanceID(-1), nullptr);
}

TEST_F(InventoryItemsTest, EachStoredItemGetsTheNextInstanceIDUnlessItHasOne)
{
    m_items->AddTokenItem(3, 1);
    m_items->AddObjectItem(kPlainGUID);
    auto* const kept = new ObjectItem(uint32_t(kPlainGUID));
    kept->SetInstanceID(77);
    // AddItem keeps an id that was set beforehand and leaves the counter where it was: 77 is
    // stored as it is, and the next item without an id gets 3, not 78.
    ASSERT_TRUE(m_items->AddItem(kept));

    EXPECT_EQ(m_items->GetItem(0)->GetInstanceID(), 1);
    EXPECT_EQ(m_items->GetItem(1)->GetInstanceID(), 2);
    EXPECT_EQ(m_items->GetItem(2)->GetInstanceID(), 77);
    // The counter is shared by every inventory.
    InventoryItems other;
    other.AddTokenItem(4, 1);
    EXPECT_EQ(other.GetItem(0)->GetInstanceID(), 3);
}

TEST_F(InventoryItemsTest, AddItemMergesATokenIntoItsStackAndDeletesIt)
{
    m_items->AddTokenItem(5, 1);
    bool deleted = false;
    // AddItem takes ownership. The stack of 1 takes over the 2 units and holds 3, and the passed
    // item is deleted inside the call, so a caller must not use its pointer afterwards.
    EXPECT_TRUE(m_items->AddItem(new WatchedToken(5, 2, &deleted)));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(m_items->CountItems(), 1);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 3);

    // A new stack is stored and does not count against the object limit.
    bool kept = false;
    EXPECT_TRUE(m_items->AddItem(new WatchedToken(7, 1, &kept)));
    EXPECT_FALSE(kept);
    EXPECT_EQ(m_items->GetNonTokenCount(), 0);
    EXPECT_FALSE(m_items->AddItem(nullptr));
}

// Every row starts from the same two items: a stack of 2 units of token 3 at index 0 and a plain
// object at index 1. Asking for more units than a stack holds removes the stack and never leaves a
// negative count.
TEST_F(InventoryItemsTest, RemoveItemTakesUnitsOrTheWholeItem)
{
    struct Row {
        const char* what;
        int32_t index;
        int16_t units;
        int32_t itemsLeft;
        int16_t countLeft;
        int8_t nonTokensLeft;
    };
    const Row rows[] = {
        {"2 of 2 deletes the stack", 0, 2, 1, 0, 1},
        {"more than held deletes the stack", 0, 5, 1, 0, 1},
        {"1 of 2 leaves 1", 0, 1, 2, 1, 1},
        {"a negative index does nothing", -1, 2, 2, 2, 1},
        {"an index past the end does nothing", 2, 2, 2, 2, 1},
        {"the object goes and is uncounted", 1, 1, 1, 2, 0},
    };
    for (const Row& r : rows) {
        // Clear also takes the object count back to 0; otherwise the objects left by earlier rows
        // would add up in nonTokensLeft.
        m_items->Clear();
        m_items->AddTokenItem(3, 2);
        m_items->AddObjectItem(kPlainGUID);
        m_items->RemoveItem(r.index, r.units);
        EXPECT_EQ(m_items->CountItems(), r.itemsLeft) << r.what;
        EXPECT_EQ(m_items->GetTokenItemCount(3), r.countLeft) << r.what;
        EXPECT_EQ(m_items->GetNonTokenCount(), r.nonTokensLeft) << r.what;
    }
}

TEST_F(InventoryItemsTest, RemovingByKindAnswersWhetherThereWasOne)
{
    m_items->AddTokenItem(3, 1);
    m_items->AddClothingItem(147);
    m_items->AddObjectItem(kPlainGUID);
    // Index 2, because the token and the single item made for clothing 147 were stored first.
    const int16_t objectID = m_items->GetItem(2)->GetInstanceID();

    EXPECT_FALSE(m_items->RemoveTokenItem(4, 1));
    EXPECT_FALSE(m_items->RemoveClothingItem(146));
    // Removal by object GUID answers true even though no object of this type is held; tokens,
    // clothing and instance ids answer false in that case. The count of 3 below shows that nothing
    // was taken.
    EXPECT_TRUE(m_items->RemoveObjectItem(kPricedGUID));
    EXPECT_FALSE(m_items->RemoveItemByInstanceID(0, 1));
    EXPECT_EQ(m_items->CountItems(), 3);

    EXPECT_TRUE(m_items->RemoveItemByInstanceID(objectID, 1));
    EXPECT_TRUE(m_items->RemoveClothingItem(147));
    EXPECT_TRUE(m_items->RemoveTokenItem(3, 1));
    EXPECT_EQ(m_items->CountItems(), 0);
    EXPECT_EQ(m_items->GetNonTokenCount(), 0);
}

// The search looks at the points of the neighbour asked for and ignores those of other owners. For
// neighbour 2 the candidates are index 1 with 5 points and indices 2 and 3 with 30 each; the tie
// goes to the lower index.
TEST_F(InventoryItemsTest, OwnableRemovalTakesTheItemTheNeighbourOwnsMost)
{
    auto owned = [](int16_t neighbor, int16_t points) {
        auto* item = new OwnableItem(uint32_t(kPlainGUID));
        item->AddOwner({neighbor, points});
        return item;
    };
    m_items->AddItem(owned(4, 10));
    m_items->AddItem(owned(2, 5));
    m_items->AddItem(owned(2, 30));
    m_items->AddItem(owned(2, 30));

    EXPECT_EQ(m_items->GetOwnableItemIndex(2, kPlainGUID), 2);
    EXPECT_EQ(m_items->GetOwnableItemIndex(2, kPricedGUID), -1);
    EXPECT_EQ(m_items->GetOwnableItemIndex(9, kPlainGUID), -1);
    EXPECT_TRUE(m_items->RemoveOwnableItem(2, uint32_t(kPlainGUID)));
    EXPECT_EQ(m_items->CountItems(), 3);
    // The items behind the removed one move down, so index 2 now holds the former index 3, also
    // with 30 points.
    EXPECT_EQ(m_items->GetItem(2)->GetOwnershipPoints(2), 30);
    EXPECT_EQ(m_items->GetNonTokenCount(), 3);
}

TEST_F(InventoryItemsTest, PiecesPlayASoundUntilTheNinthGrantsTheGoal)
{
    struct Row {
        int16_t token;
        int16_t goal;
    };
    for (const Row r : {Row{51, 1007}, Row{50, 1008}}) {
        m_items->Clear();
        // Sounds and goals outlast Clear, so both recorders are emptied here; otherwise the second
        // row would still see the goal and the sounds of the first.
        UIAUDIO::Instance()->ResetForTest();
        m_hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();

        m_items->AddTokenItem(r.token, 1);
        EXPECT_EQ(Sounds(), (std::vector<uint32_t>{InventoryItems::kPieceFoundSound})) << r.token;
        // 1 + 7 makes 8 pieces, one short of the goal. Sounds go by call and not by piece: the
        // seven pieces add one sound, and the call that brings the ninth grants the goal instead,
        // which leaves two in all.
        m_items->AddTokenItem(r.token, 7);
        EXPECT_TRUE(GoalsGranted().empty()) << r.token;
        m_items->AddTokenItem(r.token, 1);
        EXPECT_EQ(GoalsGranted(), (std::vector<int16_t>{r.goal})) << r.token;
        EXPECT_EQ(Sounds().size(), 2u) << r.token;
    }
}

TEST_F(InventoryItemsTest, ACompletedTutorialCountsAllNinePieces)
{
    m_items->AddTokenItem(51, 2);
    m_items->AddTokenItem(50, 3);
    EXPECT_EQ(m_items->GetHieroglyphPieceCount(), 2);
    EXPECT_EQ(m_items->GetTreasureMapPieceCount(), 3);
    // Tutorial 24 makes the hieroglyph count answer 9 whatever is held, here 2. The treasure map
    // count does not depend on it and stays at the 3 pieces held.
    m_hood->GetGoalAndUnlockData().GrantUnlock(GoalUnlock::kUnlockTypeTutorial, 24);
    EXPECT_EQ(m_items->GetHieroglyphPieceCount(), 9);
    EXPECT_EQ(m_items->GetTreasureMapPieceCount(), 3);
}

TEST_F(InventoryItemsTest, RemovingTokens213To274GrantsGoal112)
{
    // The ids sit on both sides of each end of the range. None of them has a row in the fixture's
    // token table, so the grant does not need one.
    for (const int16_t id : {212, 213, 274, 275}) {
        m_hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();
        m_items->AddTokenItem(id, 1);
        m_items->RemoveTokenItem(id, 1);
        const bool granted = id >= 213 && id <= 274;
        EXPECT_EQ(GoalsGranted(), granted ? std::vector<int16_t>{112} : std::vector<int16_t>{}) << id;
    }
}

TEST_F(InventoryItemsTest, AnObjectTakenOffTheLotRunsItsAddTreeForTheFamily)
{
    // The priced type is the one with an inventory-add tree, and that tree adds 10 to attribute 0.
    // A value of 10 therefore means exactly one run, and would be 1 if the remove tree had run
    // instead.
    TestObject* const taken = Make(kPricedGUID);
    TestObject* const owned = Make(kPricedGUID);
    ASSERT_TRUE(m_items->AddObjectItem(taken));
    ASSERT_TRUE(m_items->AddOwnableItem(owned));
    EXPECT_EQ(taken->GetAttr(0), 10);
    EXPECT_EQ(owned->GetAttr(0), 10);

    // An inventory that stands alone has no family to run the tree for. It still takes the object
    // and answers true.
    InventoryItems orphan;
    TestObject* const lost = Make(kPricedGUID);
    ASSERT_TRUE(orphan.AddObjectItem(lost));
    EXPECT_EQ(lost->GetAttr(0), 0) << "no family, no tree";
}

TEST_F(InventoryItemsTest, ObjectsOfCertainTypesGrantTutorials)
{
    // The fixture lists no object type with this GUID, so the tutorial follows from the GUID's
    // value and the add succeeds without a definition.
    EXPECT_TRUE(m_items->AddObjectItem(int32_t(0x2507094B)));
    EXPECT_TRUE(m_hood->GetGoalAndUnlockData().IsCompleted(GoalUnlock::kUnlockTypeTutorial, 21));
    EXPECT_FALSE(m_hood->GetGoalAndUnlockData().IsCompleted(GoalUnlock::kUnlockTypeTutorial, 20));
}

TEST_F(InventoryItemsTest, AToolIsTheHighestHeldTokenOfItsClassRange)
{
    struct Row {
        const char* what;
        std::vector<int16_t> held;
        int16_t toolClass;
        int16_t level;
        bool has;
        int16_t token;
    };
    const Row rows[] = {
        {"class 3 level 1 is 5..7: 7 beats 5", {5, 7}, 3, 1, true, 7},
        {"1..4 hold none of 5..7", {1, 2, 3, 4}, 3, 1, false, -5},
        {"class 0 needs no tool", {}, 0, 0, true, 0},
        {"class 14 has no range", {1, 160}, 14, 1, false, -5},
        {"class 15 is token 160 alone", {160}, 15, 3, true, 160},
        {"class 1 level 4 starts past its last id", {19}, 1, 5, false, -5},
        {"a class past the table has no range", {1}, 17, 0, false, -5},
    };
    for (const Row& r : rows) {
        m_items->Clear();
        for (const int16_t id : r.held) m_items->AddTokenItem(id, 1);
        // No token has the id -5, so finding it afterwards shows that DoesVokHaveTool leaves its
        // output alone when it answers false. Class 0 answers true and writes 0. In the first row
        // both 5 and 7 lie in the range 5..7, and the higher one is reported.
        int16_t token = -5;
        EXPECT_EQ(m_items->DoesVokHaveTool(r.toolClass, r.level, token), r.has) << r.what;
        EXPECT_EQ(token, r.token) << r.what;
    }
}

TEST_F(InventoryItemsTest, DyeColoursMapToTheirTokens)
{
    const int16_t expected[] = {0, 113, 0, 114, 115, 116, 117, 118, 119, 0};
    // The index is the colour and the value its token; colours 0, 2 and 9 have none and answer 0.
    for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(InventoryItems::GetDyeTokenID(eDyeColor(c)), expected[c]) << c;

    m_items->AddTokenItem(114, 2);
    m_items->AddTokenItem(119, 5);
    int16_t counts[InventoryItems::kNumDyeColors];
    // The array is not initialised beforehand, so the zeros expected below also show that every
    // colour's slot gets written. Token 114 belongs to colour 3 and puts 2 there; token 119
    // belongs to colour 8 and puts 5 there.
    m_items->GetDyesInInventory(counts);
    EXPECT_EQ(std::vector<int16_t>(counts, counts + 9), (std::vector<int16_t>{0, 0, 0, 2, 0, 0, 0, 0, 5}));
}

TEST_F(InventoryItemsTest, CollectedBitsCoverTheIDsUpToTheLargestRow)
{
    // The largest id is 160: five words.
    EXPECT_EQ(m_items->GetGatheredListSize(), 5);
    m_items->AddTokenItem(33, 1);
    // The collected bit outlives the stack: id 33 stays marked after its one unit is gone. Id 32,
    // its neighbour in the same word, must stay unmarked.
    m_items->RemoveTokenItem(33, 1);
    m_items->MarkTokenAsBeingCollected(159);
    // Five words of 32 bits hold the ids 0 to 159, so 160 falls just behind the list and its mark
    // is dropped, as is that of -1. Both read back as never collected.
    m_items->MarkTokenAsBeingCollected(160);
    m_items->MarkTokenAsBeingCollected(-1);

    EXPECT_TRUE(m_items->HasTokenEverBeenCollected(33));
    EXPECT_FALSE(m_items->HasTokenEverBeenCollected(32));
    EXPECT_TRUE(m_items->HasTokenEverBeenCollected(159));
    EXPECT_FALSE(m_items->HasTokenEverBeenCollected(160));
    EXPECT_FALSE(m_items->HasTokenEverBeenCollected(-1));
    // Emptying the inventory forgets the history too, not just the items.
    m_items->Clear();
    EXPECT_FALSE(m_items->HasTokenEverBeenCollected(33));
}

TEST_F(InventoryItemsTest, ReplenishRaisesFoodAndResourcesToTheCappedAmount)
{
    m_items->AddTokenItem(3, 3);    // food
    m_items->AddTokenItem(4, 998);  // resource
    m_items->AddTokenItem(5, 2);    // tool
    // The amount is a level to reach and not a number of units to add, and it is capped at 999: 3
    // and 998 both become 999. Tools are left as they are.
    m_items->Replenish(5000);
    EXPECT_EQ(m_items->GetTokenItemCount(3), 999);
    EXPECT_EQ(m_items->GetTokenItemCount(4), 999);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 2);
    // A level below what is held changes nothing; the stack is not cut from 999 to 10.
    m_items->Replenish(10);
    EXPECT_EQ(m_items->GetTokenItemCount(3), 999);
}

TEST_F(InventoryItemsTest, CheatsGiveTheirKindsOfTokens)
{
    m_items->AddTokenItem(5, 4);
    // A tool already held keeps its stack of 4; the missing ones arrive as single units.
    m_items->GimmeAllTools();
    EXPECT_EQ(m_items->GetTokenItemCount(5), 4);
    EXPECT_EQ(m_items->GetTokenItemCount(7), 1);
    EXPECT_EQ(m_items->GetTokenItemCount(160), 1);

    m_items->GimmeAllResources(6);
    EXPECT_EQ(m_items->GetTokenItemCount(4), 6);
    // Tokens 50, 51 and 52 are flagged as resources in the fixture's table and are still left out.
    // 3 and 9 are missing because they are food.
    for (const int16_t id : {50, 51, 52, 3, 9}) EXPECT_FALSE(m_items->IsTokenItemInInventory(id)) << id;

    m_items->GimmeAllFood(2);
    EXPECT_EQ(m_items->GetTokenItemCount(3), 2);
    EXPECT_EQ(m_items->GetTokenItemCount(9), 2);
}

TEST_F(InventoryItemsTest, InventoriesAreFoundThroughTheirFamilies)
{
    EXPECT_EQ(InventoryItems::GetInitialFamilyInventory(), m_items);
    EXPECT_EQ(InventoryItems::GetInventoryByNeighborID(kNeighborID), m_items);
    EXPECT_EQ(InventoryItems::GetInventoryByNeighborID(3), nullptr);
    // The tribe's inventory is reached through the selected person, so it is null until one with a
    // neighbour is selected below.
    EXPECT_EQ(InventoryItems::GetTribeInventory(), nullptr);

    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    person->SetNeighbor(TheNeighbor());
    EGlobal::SetSelectedPerson(person);
    EXPECT_EQ(InventoryItems::GetTribeInventory(), m_items);

    // Basic items come once the game is under way, and only once.
    InventoryItems::GiveBasicItems();
    EXPECT_EQ(m_items->CountItems(), 0);
    // The call made before this global was set gave nothing and did not use up the grant either:
    // of the two calls that follow, the first adds one unit each of tokens 15, 2 and 1 and the
    // second adds none.
    m_sim->SetGlobal(10, 2);
    InventoryItems::GiveBasicItems();
    InventoryItems::GiveBasicItems();
    EXPECT_EQ(m_items->CountItems(), 3);
    for (const int16_t id : {15, 2, 1}) EXPECT_EQ(m_items->GetTokenItemCount(id), 1) << id;
}

TEST_F(InventoryItemsTest, RowLookupsAnswerNothingForZeroOrUnknownIDs)
{
    EXPECT_EQ(InventoryItems::GetTokenFromID(9).GUID(), kTokenObjectGUID);
    EXPECT_TRUE(InventoryItems::GetTokenFromID(0).IsNull());
    EXPECT_TRUE(InventoryItems::GetTokenFromID(8).IsNull());
    EXPECT_EQ(InventoryItems::GetTokenIDFromGUID(kTokenObjectGUID), 9);
    // Most rows of the token table name no object. GUID 0 must answer 0, meaning no token, and not
    // the id of one of those rows.
    EXPECT_EQ(InventoryItems::GetTokenIDFromGUID(0), 0);
    EXPECT_EQ(InventoryItems::GetTokenIDFromGUID(kPlainGUID), 0);
    EXPECT_STREQ(InventoryItems::GetClothingItemLookupFromID(145).clothingSetName(), "gown");
    EXPECT_TRUE(InventoryItems::GetClothingItemLookupFromID(0).IsNull());
}

// The row's part and set name are looked up in the men's table and then the women's, with one item
// made per match. The part is compared without regard to case, since row 145 spells it "torso" and
// the table "Torso".
TEST_F(InventoryItemsTest, ClothingIsAddedForEachSexThatHasTheSet)
{
    struct Row {
        int16_t id;
        std::vector<bool> sexes;  // male first
    };
    // 149 is both sexes' first torso set, set 0.
    const Row rows[] = {{144, {true, false}}, {145, {false}}, {146, {}}, {147, {true}}, {149, {true, false}}};
    for (const Row& r : rows) {
        m_items->Clear();
        // True means that the id has a row, not that an item was made: no table has the boots of
        // 146, so it adds nothing and still answers true. Id 148 has no row and answers false.
        EXPECT_TRUE(m_items->AddClothingItem(r.id)) << r.id;
        ASSERT_EQ(m_items->CountItems(), int32_t(r.sexes.size())) << r.id;
        for (size_t i = 0; i < r.sexes.size(); ++i) {
            const auto* const item = static_cast<const ClothingItem*>(m_items->GetItem(int32_t(i)));
            EXPECT_EQ(item->IsMale(), r.sexes[i]) << r.id;
        }
        EXPECT_EQ(m_items->GetClothingCount(r.id), int32_t(r.sexes.size())) << r.id;
    }
    EXPECT_FALSE(m_items->AddClothingItem(148));
    // Goals are not cleared between the rows, so this covers the whole loop: 523 is the one goal
    // granted by all these adds.
    EXPECT_EQ(GoalsGranted(), (std::vector<int16_t>{523}));
}

TEST_F(InventoryItemsTest, PuttingOnClothingDressesTheNeighbourAndFreesTheOldPiece)
{
    m_items->AddClothingItem(144);  // a man's and a woman's tunic
    m_items->AddClothingItem(145);  // a woman's gown
    auto clothing = [&](int32_t i) { return static_cast<ClothingItem*>(m_items->GetItem(i)); };
    ClothingItem* const tunic = clothing(1);
    ClothingItem* const gown = clothing(2);
    EVok* const drawable = Make<cXPerson>(kNeighborGUID)->GetEVokPerson();
    ASSERT_NE(drawable, nullptr);

    // Flag 0 of the description carries the sex, true for a man. It goes back to false at once, so
    // that the refusals below fail for their own reasons and not for the sex.
    Description()->SetFlag(0, true);
    EXPECT_FALSE(m_items->PutOnClothingItem(kNeighborID, tunic)) << "a woman's tunic on a man";
    Description()->SetFlag(0, false);
    EXPECT_FALSE(m_items->PutOnClothingItem(0, tunic));
    EXPECT_FALSE(m_items->PutOnClothingItem(kNeighborID, nullptr));
    EXPECT_FALSE(m_items->PutOnClothingItem(5, tunic)) << "unknown neighbour";
    EXPECT_FALSE(m_items->PutOnClothingItem(kNeighborID, clothing(0))) << "a man's tunic";

    // The flag is cleared by hand before each step, so that a true value can only be a rebuild
    // requested by the call that follows.
    drawable->m_bUpdateVokModel = false;
    ASSERT_TRUE(m_items->PutOnClothingItem(kNeighborID, tunic));
    EXPECT_EQ(tunic->GetNeighborID(), kNeighborID);
    EXPECT_TRUE(drawable->m_bUpdateVokModel);
    EXPECT_EQ(Description()->GetBodyPart(kTorso)->GetClothingItem(), tunic);
    EXPECT_EQ(m_items->GetClothingItem(kNeighborID, kTorso), tunic);

    drawable->m_bUpdateVokModel = false;
    // Gown and tunic both go on the torso, so putting on the one releases the other: the tunic's
    // neighbour id returns to 0, which marks it as free.
    ASSERT_TRUE(m_items->PutOnClothingItem(kNeighborID, gown));
    EXPECT_EQ(tunic->GetNeighborID(), 0);
    EXPECT_EQ(gown->GetNeighborID(), kNeighborID);
    EXPECT_TRUE(drawable->m_bUpdateVokModel);
    drawable->m_bUpdateVokModel = false;
    // Putting on what the neighbour already wears counts as success but asks for no rebuild, as
    // nothing about the model changes.
    EXPECT_TRUE(m_items->PutOnClothingItem(kNeighborID, gown)) << "worn already";
    EXPECT_FALSE(drawable->m_bUpdateVokModel);

    gown->SetNeighborID(7);
    EXPECT_FALSE(m_items->PutOnClothingItem(kNeighborID, gown)) << "worn by another";
}

TEST_F(InventoryItemsTest, ChoosableClothingIsOfThePartAndSexAndFreeOrTheNeighbours)
{
    m_items->AddClothingItem(144);
    m_items->AddClothingItem(145);
    m_items->AddClothingItem(147);
    auto clothing = [&](int32_t i) { return static_cast<ClothingItem*>(m_items->GetItem(i)); };
    // Marks the gown as worn by neighbour 7. It is then offered to 7 but not to neighbour 2, while
    // the free tunic is offered to both.
    clothing(2)->SetNeighborID(7);

    // The list starts with a man's tunic that does not qualify. Its absence from the result shows
    // that GetChooseableClothingItems empties the list first.
    std::vector<ClothingItem*> list = {clothing(0)};
    m_items->GetChooseableClothingItems(list, kTorso, false, kNeighborID);
    EXPECT_EQ(list, (std::vector<ClothingItem*>{clothing(1)}));
    m_items->GetChooseableClothingItems(list, kTorso, false, 7);
    EXPECT_EQ(list, (std::vector<ClothingItem*>{clothing(1), clothing(2)}));
    EXPECT_EQ(m_items->GetChoosableClothingItemByID(145, kNeighborID, false), nullptr);
    EXPECT_EQ(m_items->GetChoosableClothingItemByID(144, kNeighborID, true), clothing(0));

    // The two entries of the last query stay and the four items held are added behind them: 2 + 4
    // = 6. A caller who wants just the inventory's clothing must pass an empty list.
    m_items->GetAllClothingItems(list);
    EXPECT_EQ(list.size(), 6u) << "appended to what the list held";
}

TEST_F(InventoryItemsTest, RepairingANeighboursClothingRebuildsForItsFlags)
{
    EVok* const drawable = Make<cXPerson>(kNeighborGUID)->GetEVokPerson();
    ASSERT_NE(drawable, nullptr);
    m_items->AddClothingItem(145);
    auto* const gown = static_cast<ClothingItem*>(m_items->GetItem(0));
    ASSERT_TRUE(m_items->PutOnClothingItem(kNeighborID, gown));
    VokBodyPart* const torso = Description()->GetBodyPart(kTorso);
    torso->SetIsDamaged(true);
    EXPECT_TRUE(m_items->IsClothingDamaged(kNeighborID, kTorso)) << "the worn gown's damage";
    EXPECT_FALSE(m_items->IsClothingDamaged(5, kTorso));

    // Putting on the gown had already requested a rebuild, so the flag has to be cleared before
    // the repair is judged.
    drawable->m_bUpdateVokModel = false;
    m_items->RepairClothingItem(kNeighborID, kTorso);
    EXPECT_FALSE(m_items->IsClothingDamaged(kNeighborID, kTorso));
    EXPECT_FALSE(drawable->m_bUpdateVokModel) << "only the damage went: the model stands";

    // The wear state is written straight into the body part. The repair must bring it back to 0
    // there and in the worn item, and 60 is the full hit points of a gown in the fixture's table.
    torso->DegradationState() = 2;
    m_items->RepairClothingItem(kNeighborID, kTorso);
    EXPECT_TRUE(drawable->m_bUpdateVokModel) << "a repaired wear state asks for a rebuild";
    EXPECT_EQ(torso->GetDegradationState(), 0);
    EXPECT_EQ(gown->GetDegradationState(), 0) << "the item follows its part";
    EXPECT_EQ(gown->GetCurrentHitPoints(), 60);
}

TEST_F(InventoryItemsTest, MergingMovesObjectsAndToolsAndAddsOtherTokenUnits)
{
    m_items->AddTokenItem(5, 1);
    InventoryItems other;
    other.AddTokenItem(3, 4);  // food: units added, item left behind
    bool toolDeleted = false;
    ASSERT_TRUE(other.AddItem(new WatchedToken(5, 2, &toolDeleted)));
    other.AddTokenItem(7, 1);  // a tool without a stack here: moved
    other.AddClothingItem(147);
    other.AddObjectItem(kPricedGUID);
    // Index 4, after the tokens 3, 5 and 7 and the clothing. The object itself is moved, so it can
    // be found under this same id after the merge.
    const int16_t objectID = other.GetItem(4)->GetInstanceID();

    m_items->MergeInventories(&other);

    // The stack of token 5 here takes the 2 units and goes from 1 to 3, and the tool item that
    // brought them is deleted. The source ends up empty, including the food item whose units were
    // merely added.
    EXPECT_TRUE(toolDeleted);
    EXPECT_EQ(m_items->GetTokenItemCount(3), 4);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 3);
    EXPECT_EQ(m_items->GetTokenItemCount(7), 1);
    EXPECT_EQ(m_items->GetClothingCount(147), 1);
    ASSERT_NE(m_items->GetItemByInstanceID(objectID), nullptr);
    EXPECT_EQ(m_items->GetItemByInstanceID(objectID)->GetGuid(), kPricedGUID);
    EXPECT_EQ(m_items->GetNonTokenCount(), 1);
    EXPECT_EQ(other.CountItems(), 0);
}

TEST_F(InventoryItemsTest, MergingIntoAFullInventoryPutsTheRestOnTheLot)
{
    for (int32_t i = 0; i < 32; ++i) m_items->AddObjectItem(kPlainGUID);
    InventoryItems other;
    other.AddObjectItem(kPricedGUID);
    // Taken before the merge, so that exactly one new object on the lot can be shown.
    const int32_t before = m_module->GetNumObjects();

    m_items->MergeInventories(&other);

    EXPECT_EQ(other.CountItems(), 0);
    ASSERT_EQ(m_module->GetNumObjects(), before + 1);
    const cXObject* const placed = m_module->GetObjectByGUID(kPricedGUID);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->GetWasPlacedByPlayer());
    EXPECT_EQ(placed->GetData(ObjectItem::kValueField), kPrice);
    // An empty kill queue and unchanged funds show that the object found a place; one that fits
    // nowhere would be killed and its price refunded.
    EXPECT_EQ(m_module->CountKillQueue(), 0);
    EXPECT_EQ(m_sim->GetFunds(), 0);
}

TEST_F(InventoryItemsTest, PlacingOnTheLotMakesEachObjectAndEmptiesTheInventory)
{
    m_items->AddTokenItem(9, 2);
    m_items->AddObjectItem(kPlainGUID);
    m_items->AddClothingItem(147);
    auto* const owned = new OwnableItem(uint32_t(kPricedGUID));
    owned->AddOwner({kNeighborID, 40});
    m_items->AddItem(owned);

    m_items->PlaceAllItemsOnLot();

    EXPECT_EQ(m_items->CountItems(), 0);
    EXPECT_EQ(m_items->GetNonTokenCount(), 0);
    EXPECT_EQ(m_module->GetObjectByGUID(kTokenObjectGUID), nullptr) << "tokens stay tokens";
    const cXObject* const plain = m_module->GetObjectByGUID(kPlainGUID);
    const cXObject* const priced = m_module->GetObjectByGUID(kPricedGUID);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(priced, nullptr);
    // The owner's 40 points are not lost with the item: they go into the made object's
    // relationship matrix under that neighbour's id.
    EXPECT_EQ(priced->GetRelMatrix()->GetValue(kNeighborID, 0), 40);
    EXPECT_NE(plain->GetLocation(), priced->GetLocation());
    EXPECT_EQ(m_module->CountKillQueue(), 0);
}

TEST_F(InventoryItemsTest, AnObjectThatFitsNowhereIsRefundedAndKilled)
{
    m_sim->SetFunds(100);
    // Built directly as an ObjectItem, because AddObjectItem would turn this GUID into token 9,
    // and tokens are not placed. The type has no init tree to allow it on the ground, so the
    // search for a place fails.
    m_items->AddItem(new ObjectItem(uint32_t(kTokenObjectGUID)));
    m_items->PlaceAllItemsOnLot();

    EXPECT_EQ(m_sim->GetFunds(), 100 + kUnplaceablePrice);
    const cXObject* const made = m_module->GetObjectByGUID(kTokenObjectGUID);
    ASSERT_NE(made, nullptr);
    // The object was made before the search and is only queued for killing, so it can still be
    // found by its GUID. The funds grow by its price: 100 + 7 = 107.
    EXPECT_EQ(m_module->CountKillQueue(), 1);
    EXPECT_EQ(made->GetData(42) & 0x3, 0) << "the search's placement bits are put back";
    EXPECT_EQ(m_items->CountItems(), 0);
}

TEST_F(InventoryItemsTest, SavedRecordsCarryTheCountAndBitsFromTheirVersions)
{
    m_items->AddTokenItem(7, 3);
    struct Row {
        int32_t version;
        size_t size;  // count, [non-token count], category, id, units, [word count, words]
    };
    // The versions sit on both sides of each layout change. The object count adds one byte from
    // 105 on, and the collected bits add 24 from 122 on: 7, 8, 8 and 32 bytes.
    const Row rows[] = {{104, 2 + 1 + 4}, {105, 2 + 1 + 1 + 4}, {121, 2 + 1 + 1 + 4}, {122, 2 + 1 + 1 + 4 + 4 + 20}};
    for (const Row& r : rows) EXPECT_EQ(Save(*m_items, r.version).size(), r.size) << r.version;
    // Low byte first: one item (01 00), category 2, token id 7 (07 00), 3 units (03 00).
    EXPECT_EQ(Save(*m_items, 104), (std::vector<uint8_t>{0x01, 0x00, 0x02, 0x07, 0x00, 0x03, 0x00}));
}

TEST_F(InventoryItemsTest, ASavedInventoryReadsBackAppendedWithFreshInstanceIDs)
{
    m_items->AddTokenItem(7, 3);
    m_items->AddObjectItem(kPricedGUID);
    // Makes two items, a man's and a woman's, so the record holds five. Read behind the one stack
    // already in the copy they get the indices 1 to 5, with the object at 2, clothing at 3 and 4
    // and the ownable at 5.
    m_items->AddClothingItem(144);
    auto* const owned = new OwnableItem(uint32_t(kPlainGUID));
    owned->AddOwner({kNeighborID, 12});
    m_items->AddItem(owned);
    const std::vector<uint8_t> bytes = Save(*m_items, 123);

    InventoryItems copy;
    copy.AddTokenItem(3, 1);
    ASSERT_TRUE(Restore(copy, bytes, 123));
    ASSERT_EQ(copy.CountItems(), 6);
    EXPECT_EQ(copy.GetNonTokenCount(), 2) << "the stored count replaces the held one";
    EXPECT_EQ(copy.GetTokenItemCount(7), 3);
    EXPECT_EQ(copy.GetItem(2)->GetGuid(), kPricedGUID);
    EXPECT_EQ(copy.GetItem(5)->GetOwnershipPoints(kNeighborID), 12);
    EXPECT_TRUE(copy.GetItem(3)->IsClothing());
    EXPECT_TRUE(copy.HasTokenEverBeenCollected(7));
    EXPECT_FALSE(copy.HasTokenEverBeenCollected(3)) << "the stored bits replace the held ones";
    EXPECT_GT(copy.GetItem(1)->GetInstanceID(), m_items->GetItem(3)->GetInstanceID());
    // The copy has one more token stack than the source, and that takes 5 bytes: 1 for the
    // category, 2 for the id and 2 for the units.
    EXPECT_EQ(Save(copy, 123).size(), bytes.size() + 5);
}

TEST_F(InventoryItemsTest, TheStoredObjectCountIsTakenAsRead)
{
    m_items->AddTokenItem(7, 3);
    std::vector<uint8_t> bytes = Save(*m_items, 121);
    // Byte 2 follows the two-byte item count and holds the object count. The record contains
    // nothing but a token, so 5 can only come from this byte and not from counting the items read.
    bytes[2] = 5;
    InventoryItems copy;
    ASSERT_TRUE(Restore(copy, bytes, 121));
    EXPECT_EQ(copy.GetNonTokenCount(), 5);

    // Before version 105 the count keeps its value.
    InventoryItems old;
    old.AddObjectItem(kPlainGUID);
    ASSERT_TRUE(Restore(old, Save(*m_items, 104), 104));
    EXPECT_EQ(old.GetNonTokenCount(), 1);
}

// The offsets follow the record: the item count at 0 and 1, the object count at 2, the first
// item's category at 3. At offset 1, the count's high byte, 0x80 turns the count negative and 0x40
// makes it 0x4002, or 16386 items.
TEST_F(InventoryItemsTest, ABadRecordFailsTheRead)
{
    m_items->AddTokenItem(7, 3);
    m_items->AddTokenItem(3, 1);
    const std::vector<uint8_t> good = Save(*m_items, 123);
    struct Row {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const Row rows[] = {
        {"category 4", 3, 4},
        {"category -1", 3, 0xFF},
        {"a negative item count", 1, 0x80},
        {"more items than bytes", 1, 0x40},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> bad = good;
        bad[r.at] = r.value;
        InventoryItems copy;
        EXPECT_FALSE(Restore(copy, bad, 123)) << r.what;
        // Items read before the failure may stay in the inventory, but never more than the two
        // that the record holds.
        EXPECT_LE(copy.CountItems(), 2) << r.what;
    }
    std::vector<uint8_t> hugeWordCount = good;
    // The record ends in a four-byte word count and 20 bytes of words, so this is the count's
    // highest byte, and 5 becomes 0x7F000005.
    hugeWordCount[good.size() - 20 - 1] = 0x7F;
    InventoryItems copy;
    EXPECT_FALSE(Restore(copy, hugeWordCount, 123));
}

TEST_F(InventoryItemsTest, AnotherSizeOfBitListReadsWhatFits)
{
    m_items->AddTokenItem(33, 1);
    std::vector<uint8_t> bytes = Save(*m_items, 122);
    // Two words only: the rest of the list clears.
    const size_t words = bytes.size() - 24;
    bytes[words] = 2;
    // Keeps the four-byte count and two words of four bytes. Id 33 lies in the second word and
    // survives; id 100 lies in the fourth, so the mark set beforehand must be cleared by the read.
    bytes.resize(words + 4 + 8);
    InventoryItems copy;
    copy.MarkTokenAsBeingCollected(100);
    ASSERT_TRUE(Restore(copy, bytes, 122));
    EXPECT_TRUE(copy.HasTokenEverBeenCollected(33));
    EXPECT_FALSE(copy.HasTokenEverBeenCollected(100));

    // Six words: the sixth is read and dropped.
    std::vector<uint8_t> longer = Save(*m_items, 122);
    // The offset is counted from the end, so the count has to be changed before the extra word is
    // appended.
    longer[longer.size() - 24] = 6;
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    InventoryItems wide;
    ASSERT_TRUE(Restore(wide, longer, 122));
    EXPECT_TRUE(wide.HasTokenEverBeenCollected(33));
    EXPECT_EQ(wide.GetGatheredListSize(), 5);
}
