/*
 * Keeps a family's belongings in one list of owned item pointers, with a count of the objects that
 * fall under the holding limit and a bit list of the tokens ever gathered. Additions merge tokens
 * into stacks, check the limit for objects, append, and then grant goals that depend on the new
 * contents; removals by id, GUID or instance ID end in RemoveItem, which keeps list and count in
 * step. Clothing is also linked to the body part that wears it. Whole inventories can be laid out
 * on the lot, merged, swapped and streamed.
 */
#include "target/game/simulator/object/InventoryItems.h"

#include "common/engine/resource/Quickdata.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/FindGoodLocationParams.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UIAUDIO.h"

#include <iterator>
#include <utility>

namespace {

// False covers a missing folder, database or table alike, so callers treat them as an empty table
// and need no checks of their own.
template <class T>
bool DatabaseTable(const char* name, ERQTable<T>* table)
{
    const ERQuickdata* const db = Globs::pObjectFolder ? Globs::pObjectFolder->GetObjectsDatabase() : nullptr;
    return db && db->GetTable<T>(name, table);
}

// Null while there is no neighbourhood; Grant then does nothing, and PieceCount falls back to
// counting the stack.
GoalUnlock* ItemsGoalState() { return Globs::pNeighborhood ? &Globs::pNeighborhood->GetGoalAndUnlockData() : nullptr; }

void Grant(GoalUnlock::UnlockType type, int16_t id)
{
    if (GoalUnlock* const goals = ItemsGoalState()) goals->GrantUnlock(type, id);
}

constexpr int16_t kBasicItems[] = {15, 2, 1};
// Both ends belong to the range: taking away a token with an id from 213 to 274 grants goal 112 in
// RemoveTokenItem.
constexpr int16_t kFirstGoal112Token = 213;
constexpr int16_t kLastGoal112Token = 274;
// Number of the object data field whose two lowest bits PlaceAllItemsOnLot sets while it looks for
// a place and then puts back.
constexpr int32_t kPlacementField = 42;

}  // namespace

InventoryItems::InventoryItems()
{
    // Starting at 1 rather than 0 gives the bit list one word even when the table has no rows: (1
    // + 31) / 32 is 1.
    int32_t largest = 1;
    for (int32_t i = 0; i < CountTokenRows(); ++i)
        if (GetTokenRow(i).ID() > largest) largest = GetTokenRow(i).ID();
    gatheredList.assign(size_t((largest + 31) / 32), 0u);
    Clear();
}

InventoryItems::~InventoryItems() { Clear(); }

// Deletes the items, so pointers got from the lookups are dead afterwards. The gathered bits go
// too: a token collected earlier counts as never collected again.
void InventoryItems::Clear()
{
    for (InventoryItem* item : mItems) delete item;
    mItems.clear();
    mNonTokenCount = 0;
    // The words are zeroed in place, because the list must keep the length that the constructor
    // worked out from the token table.
    for (uint32_t& word : gatheredList) word = 0;
}

// Follows the selected person to neighbour, family and inventory; a gap anywhere on the way gives
// null, so callers must test the result.
InventoryItems* InventoryItems::GetTribeInventory()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    const Neighbor* const neighbor = person ? person->GetNeighbor() : nullptr;
    Family* const family = neighbor ? neighbor->GetFamily() : nullptr;
    return family ? family->GetInventory() : nullptr;
}

// Takes the family numbered 1, whoever is selected at the moment.
InventoryItems* InventoryItems::GetInitialFamilyInventory()
{
    Family* const family = Globs::pNeighborhood ? Globs::pNeighborhood->GetFamily(1) : nullptr;
    return family ? family->GetInventory() : nullptr;
}

InventoryItems* InventoryItems::GetInventoryByNeighborID(int16_t neighborID)
{
    const Neighbor* const neighbor =
        Globs::pNeighborhood ? Globs::pNeighborhood->FindNeighborByID(neighborID) : nullptr;
    Family* const family = neighbor ? neighbor->GetFamily() : nullptr;
    return family ? family->GetInventory() : nullptr;
}

int32_t InventoryItems::CountTokenRows()
{
    ERQTable<InventoryTokens> table;
    return DatabaseTable("InventoryTokens", &table) ? int32_t(table.GetNumRows()) : 0;
}

// A negative index is refused before the cast, which would turn -1 into 4294967295. The upper end
// is not tested here, so stay below CountTokenRows as the loops in this class do.
InventoryTokens InventoryItems::GetTokenRow(int32_t i)
{
    ERQTable<InventoryTokens> table;
    return i >= 0 && DatabaseTable("InventoryTokens", &table) ? table.GetRow(uint32_t(i)) : InventoryTokens();
}

int32_t InventoryItems::CountClothingItemRows()
{
    ERQTable<ClothingItems> table;
    return DatabaseTable("ClothingItems", &table) ? int32_t(table.GetNumRows()) : 0;
}

ClothingItems InventoryItems::GetClothingItemRow(int32_t i)
{
    ERQTable<ClothingItems> table;
    return i >= 0 && DatabaseTable("ClothingItems", &table) ? table.GetRow(uint32_t(i)) : ClothingItems();
}

// Walks the table from the start, and the first row with the id wins. An id of 0 means "no token"
// and is not searched for.
InventoryTokens InventoryItems::GetTokenFromID(int16_t id)
{
    ERQTable<InventoryTokens> table;
    if (id == 0 || !DatabaseTable("InventoryTokens", &table)) return InventoryTokens();
    for (uint32_t i = 0; i < table.GetNumRows(); ++i)
        if (table.GetRow(i).ID() == id) return table.GetRow(i);
    return InventoryTokens();
}

// 0 tells the caller that the object type is no token. AddObjectItem uses this to choose between a
// stack and an object item.
int16_t InventoryItems::GetTokenIDFromGUID(int32_t guid)
{
    ERQTable<InventoryTokens> table;
    if (guid == 0 || !DatabaseTable("InventoryTokens", &table)) return 0;
    for (uint32_t i = 0; i < table.GetNumRows(); ++i)
        if (table.GetRow(i).GUID() == guid) return table.GetRow(i).ID();
    return 0;
}

ClothingItems InventoryItems::GetClothingItemLookupFromID(int16_t id)
{
    ERQTable<ClothingItems> table;
    if (id == 0 || !DatabaseTable("ClothingItems", &table)) return ClothingItems();
    for (uint32_t i = 0; i < table.GetNumRows(); ++i)
        if (table.GetRow(i).tokenID() == id) return table.GetRow(i);
    return ClothingItems();
}

// Returns 0 for a colour without a dye, so a caller must test for that before counting tokens. The
// ids skip the gap at 2: colour 1 gives 113 and colour 3 gives 114.
int16_t InventoryItems::GetDyeTokenID(eDyeColor color)
{
    // Colour 2 has never had a dye of its own.
    switch (int32_t(color)) {
    case 1: return 113;
    case 3: return 114;
    case 4: return 115;
    case 5: return 116;
    case 6: return 117;
    case 7: return 118;
    case 8: return 119;
    default: return 0;
    }
}

// An instance ID stays with its item, while an index moves when something before it is removed;
// keep the ID when an item must be found again later.
InventoryItem* InventoryItems::GetItemByInstanceID(int16_t instanceID) const
{
    if (instanceID <= 0) return nullptr;
    for (InventoryItem* item : mItems)
        if (item->GetInstanceID() == instanceID) return item;
    return nullptr;
}

// The category has to match as well as the id, because token ids and clothing ids come from
// different tables and may be equal.
int32_t InventoryItems::IndexOf(int8_t category, int16_t id) const
{
    for (int32_t i = 0; i < CountItems(); ++i)
        if (mItems[size_t(i)]->GetCategory() == category && mItems[size_t(i)]->GetID() == id) return i;
    return -1;
}

int16_t InventoryItems::GetTokenItemCount(int16_t id) const
{
    const int32_t i = GetTokenItemIndex(id);
    return i >= 0 ? mItems[size_t(i)]->GetCount() : int16_t(0);
}

// The category is not looked at, so a token stack whose row carries this GUID matches too. That
// mirrors AddObjectItem, which turns such a GUID into one more unit of the stack.
int32_t InventoryItems::GetObjectItemIndex(int32_t guid) const
{
    for (int32_t i = 0; i < CountItems(); ++i)
        if (mItems[size_t(i)]->GetGuid() == guid) return i;
    return -1;
}

// Among items of the GUID, picks the one in which the neighbour has the most points. Since the
// best starts at 0 and must be beaten, items with 0 or -1 points are never chosen and the earlier
// of two equals stays: points 3, 7, 7 give the second item.
int32_t InventoryItems::GetOwnableItemIndex(int16_t neighborID, int32_t guid) const
{
    int32_t best = -1;
    int16_t bestPoints = 0;
    for (int32_t i = 0; i < CountItems(); ++i) {
        const InventoryItem* const item = mItems[size_t(i)];
        if (item->GetGuid() != guid) continue;
        const int16_t points = item->GetOwnershipPoints(neighborID);
        if (points > bestPoints) {
            best = i;
            bestPoints = points;
        }
    }
    return best;
}

// Once the tutorial is completed the answer is the full 9, even if the pieces have since left the
// inventory. Otherwise it is the size of the stack.
int16_t InventoryItems::PieceCount(int16_t token, int16_t tutorial) const
{
    const GoalUnlock* const goals = ItemsGoalState();
    if (goals && goals->IsCompleted(GoalUnlock::kUnlockTypeTutorial, tutorial)) return 9;
    return GetTokenItemCount(token);
}

// The caller's array needs room for kNumDyeColors entries. Entry 0 and colours without a dye are
// written as 0, so nothing in it is left unset.
void InventoryItems::GetDyesInInventory(int16_t* counts) const
{
    if (!counts) return;
    counts[0] = 0;
    for (int32_t c = 1; c < kNumDyeColors; ++c) {
        const int16_t token = GetDyeTokenID(eDyeColor(c));
        counts[c] = token != 0 ? GetTokenItemCount(token) : int16_t(0);
    }
}

// The id is the bit's position: id 45 lands in word 45 / 32 = 1 at bit 45 % 32 = 13.
void InventoryItems::MarkTokenAsBeingCollected(int16_t id)
{
    // An id outside the list is ignored without a sign; a negative one would otherwise give a
    // negative index and shift.
    if (id < 0 || id / 32 >= GetGatheredListSize()) return;
    gatheredList[size_t(id / 32)] |= 1u << (id % 32);
}

bool InventoryItems::HasTokenEverBeenCollected(int16_t id) const
{
    if (id < 0 || id / 32 >= GetGatheredListSize()) return false;
    // The shift binds tighter than the mask, so the word is moved right first and its lowest bit
    // is then tested.
    return (gatheredList[size_t(id / 32)] >> (id % 32) & 1u) != 0;
}

// Gives the lowest and highest token id that will do for a tool class at a level. Both are 0 when
// the class is unknown or has no token.
void InventoryItems::ResolveToolToToken(int16_t toolClass, int16_t level, int16_t& first, int16_t& last)
{
    struct Range {
        int16_t firstBase;  // added to the level
        int16_t last;
        bool byLevel;
    };
    // The position in the table is the tool class, so entries must keep their order. Class 1 at
    // level 2 gives 15 + 2 = 17 up to 19, while class 12 gives 22 to 24 at any level. A level too
    // high leaves an empty range: class 3 at level 4 gives 8 to 7.
    static constexpr Range kRanges[] = {
        {0, 0, false},    {15, 19, true},  {17, 19, true},   {4, 7, true},   {13, 15, true}, {7, 9, true},
        {11, 13, true},   {9, 11, true},   {20, 22, true},   {2, 2, false},  {3, 3, false},  {19, 19, false},
        {22, 24, false},  {1, 1, false},   {0, 0, false},    {160, 160, false}, {25, 25, false},
    };
    if (toolClass < 0 || toolClass >= int16_t(std::size(kRanges))) {
        first = last = 0;
        return;
    }
    const Range& r = kRanges[toolClass];
    first = r.byLevel ? int16_t(level + r.firstBase) : r.firstBase;
    last = r.last;
}

// Class 0 asks for no tool, so it succeeds with token 0. When the answer is false, tokenID keeps
// the value the caller had in it.
bool InventoryItems::DoesVokHaveTool(int16_t toolClass, int16_t level, int16_t& tokenID) const
{
    if (toolClass == 0) {
        tokenID = 0;
        return true;
    }
    int16_t first = 0;
    int16_t last = 0;
    ResolveToolToToken(toolClass, level, first, last);
    if (first == 0) return false;
    // Goes downwards, so the highest id held wins: with 16 and 18 in a range of 15 to 19 the
    // answer is 18. An empty range runs no step and ends in false.
    for (int32_t id = last; id >= first; --id) {
        if (IsTokenItemInInventory(int16_t(id))) {
            tokenID = int16_t(id);
            return true;
        }
    }
    return false;
}

// An item that already has an ID keeps it, so one that moves over in MergeInventories can still be
// found by the same number.
void InventoryItems::GiveInstanceID(InventoryItem* item)
{
    if (item->GetInstanceID() == 0) item->SetInstanceID(s_nNextInstanceID++);
}

// Does not touch mNonTokenCount. The adding methods raise it before they come here, while DoStream
// takes it from the record.
void InventoryItems::Append(InventoryItem* item)
{
    GiveInstanceID(item);
    mItems.push_back(item);
}

// True means that the inventory has taken the item, and the pointer may already be deleted; false
// leaves it with the caller. Unlike AddTokenItem, this neither marks a token as collected nor
// checks goals.
bool InventoryItems::AddItem(InventoryItem* item)
{
    if (!item) return false;
    const int8_t category = item->GetCategory();
    if (category == InventoryItem::kToken) {
        const int32_t stack = GetTokenItemIndex(item->GetID());
        if (stack >= 0) {
            mItems[size_t(stack)]->IncrementCount(item->GetCount());
            // Its units live on in the stack; nothing else holds it.
            delete item;
            return true;
        }
    }
    // Only objects and owned objects count against the limit: a token stack
    // counted here would never be uncounted when it goes.
    if (category == InventoryItem::kObject || category == InventoryItem::kOwnable) {
        // Tested before anything changes, so a refused item leaves list and count as they were.
        if (!CanHoldMoreNonTokens()) return false;
        ++mNonTokenCount;
    }
    Append(item);
    return true;
}

// Tokens have no limit on the number of stacks, so this cannot fail. The goal check must come
// last, because it counts the stack: with 8 pieces held, adding one has to be seen as 9.
void InventoryItems::AddTokenItem(int16_t id, int16_t count)
{
    MarkTokenAsBeingCollected(id);
    const int32_t stack = GetTokenItemIndex(id);
    if (stack >= 0) mItems[size_t(stack)]->IncrementCount(count);
    else Append(new TokenItem(id, count));
    CheckForAddGoals(0, id);
}

bool InventoryItems::AddObjectItem(int32_t guid)
{
    // A type that has a token goes into a stack and is accepted even when the limit for objects is
    // reached.
    if (const int16_t token = GetTokenIDFromGUID(guid)) {
        AddTokenItem(token, 1);
        return true;
    }
    if (!CanHoldMoreNonTokens()) return false;
    ++mNonTokenCount;
    Append(new ObjectItem(uint32_t(guid)));
    CheckForAddGoals(guid, 0);
    return true;
}

// The world object is read but stays on the lot; removing it is left to the caller. Without a
// selector there is no GUID to store, so the object is refused.
bool InventoryItems::AddObjectItem(cXObject* obj)
{
    if (!obj || !obj->GetSelector()) return false;
    const int32_t guid = obj->GetSelector()->GetGUID();
    if (const int16_t token = GetTokenIDFromGUID(guid)) {
        AddTokenItem(token, 1);
        return true;
    }
    if (!CanHoldMoreNonTokens()) return false;
    ++mNonTokenCount;
    Append(new ObjectItem(obj));
    // Runs after Append because the tree is told the new item's index, which is the last one. An
    // object that became a token unit returns earlier and runs no tree.
    RunOnAddTree(mFamily, obj, int16_t(CountItems() - 1));
    CheckForAddGoals(guid, 0);
    return true;
}

// Does not turn the type into a token or check goals, unlike AddObjectItem, so the item keeps its
// own entry and its owners.
bool InventoryItems::AddOwnableItem(int32_t guid)
{
    if (!CanHoldMoreNonTokens()) return false;
    ++mNonTokenCount;
    Append(new OwnableItem(uint32_t(guid)));
    return true;
}

bool InventoryItems::AddOwnableItem(cXObject* obj)
{
    if (!obj || !CanHoldMoreNonTokens()) return false;
    ++mNonTokenCount;
    Append(new OwnableItem(obj));
    RunOnAddTree(mFamily, obj, int16_t(CountItems() - 1));
    return true;
}

// Adds one item for each sex that has the named set, so one call can add two. The result tells
// whether the id has a row, not how many items were made. Clothing does not count against the
// holding limit.
bool InventoryItems::AddClothingItem(int16_t id)
{
    const ClothingItems row = GetClothingItemLookupFromID(id);
    if (!row) return false;
    const eBodyPart part = DovUtils::GetBodyPartByName(row.bodyPart());
    for (const bool male : {true, false}) {
        // Sets count from 0: only a name no set has leaves the sex without the item.
        if (DovUtils::FindClothingSetIndexByName(male, part, row.clothingSetName()) != -1) {
            Append(new ClothingItem(id, male));
        }
    }
    if (id == 144) Grant(GoalUnlock::kUnlockTypeGoal, 523);
    return true;
}

// Callers pass the side they know and 0 for the other. The new item must already be in the list,
// since the pieces are counted here.
void InventoryItems::CheckForAddGoals(int32_t guid, int16_t tokenID)
{
    struct GuidGrant {
        uint32_t guid;
        int16_t tutorial;
    };
    // Kept unsigned because 0xE1BE7D8B and 0x9515ADA2 do not fit an int32_t; the GUID is cast to
    // match.
    static constexpr GuidGrant kGuidGrants[] = {
        {0x4CCD5EF0, 20}, {0x2507094B, 21}, {0xE1BE7D8B, 22}, {0x9515ADA2, 23}};
    for (const GuidGrant& g : kGuidGrants)
        if (uint32_t(guid) == g.guid) Grant(GoalUnlock::kUnlockTypeTutorial, g.tutorial);

    if (tokenID != kHieroglyphPiece && tokenID != kTreasureMapPiece) return;
    // Up to the eighth piece there is a sound and nothing more. From the ninth on the goal is
    // granted, and a further piece grants it again.
    if (GetTokenItemCount(tokenID) < 9) {
        UIAUDIO::Instance()->PlaySound(kPieceFoundSound);
        return;
    }
    Grant(GoalUnlock::kUnlockTypeGoal, tokenID == kHieroglyphPiece ? 1007 : 1008);
}

// Cuts a stack that has more than n units and removes the item otherwise: 3 from 5 leaves 2, while
// 5 or 7 from 5 deletes it. Removal moves later items down by one, so indexes held by a caller are
// stale afterwards.
void InventoryItems::RemoveItem(int32_t i, int16_t n)
{
    // A negative index is as much outside the items as one past the end.
    if (i < 0 || i >= CountItems()) return;
    InventoryItem* const item = mItems[size_t(i)];
    if (item->GetCount() > n) {
        item->DecrementCount(n);
        return;
    }
    // Read before the delete because the count below depends on it. Token stacks and clothing were
    // never counted, so they must not lower it.
    const int8_t category = item->GetCategory();
    if (category == InventoryItem::kObject || category == InventoryItem::kOwnable) --mNonTokenCount;
    delete item;
    mItems.erase(mItems.begin() + i);
}

// True as soon as a stack exists, even if it held fewer than n units; whatever was there is then
// gone.
bool InventoryItems::RemoveTokenItem(int16_t id, int16_t n)
{
    const int32_t stack = GetTokenItemIndex(id);
    if (stack < 0) return false;
    RemoveItem(stack, n);
    if (id >= kFirstGoal112Token && id <= kLastGoal112Token) Grant(GoalUnlock::kUnlockTypeGoal, 112);
    return true;
}

// A GUID that is not held gives index -1, which RemoveItem ignores, so the result is true in that
// case as well. Test with GetObjectItemIndex first if the difference matters.
bool InventoryItems::RemoveObjectItem(int32_t guid)
{
    RemoveItem(GetObjectItemIndex(guid), 1);
    return true;
}

bool InventoryItems::RemoveOwnableItem(int16_t neighborID, uint32_t guid)
{
    RemoveItem(GetOwnableItemIndex(neighborID, int32_t(guid)), 1);
    return true;
}

bool InventoryItems::RemoveClothingItem(int16_t id)
{
    const int32_t i = GetClothingItemIndex(id);
    if (i < 0) return false;
    RemoveItem(i, 1);
    return true;
}

// Returns straight after the removal, since the erase has shifted the items that the loop would go
// on to.
bool InventoryItems::RemoveItemByInstanceID(int16_t instanceID, int16_t n)
{
    if (instanceID <= 0) return false;
    for (int32_t i = 0; i < CountItems(); ++i) {
        if (mItems[size_t(i)]->GetInstanceID() == instanceID) {
            RemoveItem(i, n);
            return true;
        }
    }
    return false;
}

void InventoryItems::LoadItemInfo(int32_t i, cXObject* obj)
{
    if (InventoryItem* const item = GetItem(i)) item->LoadItemInfo(obj, mFamily, int16_t(i));
}

namespace {

// The tree runs in the name of the family's first member. If that member cannot be found as a
// neighbour, nothing runs and the caller is not told.
void RunInventoryTree(Family* family, cXObject* obj, int16_t i, ObjEntryPoint ep)
{
    if (!family || !obj || !Globs::pNeighborhood) return;
    const FamilyMember* const first = family->GetIndexedMember(0);
    const Neighbor* const neighbor = first ? Globs::pNeighborhood->FindNeighborByGUID(first->fGUID) : nullptr;
    if (!neighbor) return;
    // The item's index goes into the first parameter; the language sets the remaining ones to 0.
    int16_t params[cXObject::kNumTemps] = {i};
    obj->RunTree(ep, neighbor->GetID(), params);
}

}  // namespace

void InventoryItems::RunOnAddTree(Family* family, cXObject* obj, int16_t i)
{
    RunInventoryTree(family, obj, i, kOEP_inventoryAdd);
}

// RemoveItem has no world object at hand and does not run this tree, so a caller that needs it
// must call it with the object.
void InventoryItems::RunOnRemoveTree(Family* family, cXObject* obj, int16_t i)
{
    RunInventoryTree(family, obj, i, kOEP_inventoryRemove);
}

// Empties the inventory onto the lot: objects are made again and placed near the mailbox, or paid
// out if no place is found. Tokens and clothing get no object and are lost in the final Clear, so
// move them elsewhere first if they should be kept.
void InventoryItems::PlaceAllItemsOnLot()
{
    ObjectModule* const module = GetObjectModule();
    const cXObject* const mailbox = module ? module->FindMailbox() : nullptr;
    // Without a mailbox the search starts from tile (1, 1) on level 1.
    const FTilePt start = mailbox ? mailbox->GetLocation() : FTilePt(1, 1);
    const int32_t level = mailbox ? mailbox->GetLevel() : 1;
    for (int32_t i = 0; i < CountItems(); ++i) {
        InventoryItem* const item = mItems[size_t(i)];
        if (item->GetCategory() == InventoryItem::kToken || item->GetCategory() == InventoryItem::kClothing) continue;
        cXObject* const obj = item->MakeObject(mFamily, int16_t(i));
        if (!obj) continue;
        FindGoodLocationParams params;
        params.SetStartLocation(start, level);
        params.SetPreferEmptyTiles(true);
        params.SetEditableTilesOnly(true);
        params.SetStayInRoom(true);
        const int16_t oldPlacement = obj->GetData(kPlacementField);
        // Sets the two lowest bits for the search and the placing, so a field of 8 becomes 11. The
        // old value is kept, since the bits may have been set already.
        obj->SetData(kPlacementField, int16_t(oldPlacement | 0x3));
        FTilePt where;
        bool found = obj->FindGoodLocation(params, &where);
        // The first search stays in the starting room; the second drops that condition and keeps
        // the others.
        if (!found) {
            params.SetStayInRoom(false);
            found = obj->FindGoodLocation(params, &where);
        }
        bool placed = false;
        if (found && obj->CanPlace(where, level, nullptr, 0)) {
            obj->Place(where, level, nullptr, 0);
            obj->ForceLocation();
            placed = true;
        }
        // Put back before the result is looked at, so that placed and unplaced objects alike get
        // their own value again.
        obj->SetData(kPlacementField, oldPlacement);
        if (placed) continue;
        if (cSimulator* const sim = GetSimulator()) {
            const ObjSelector* const sel = obj->GetSelector();
            // Pays the price from the type's definition, not the current value that the item
            // carried.
            if (sel) sim->SetFunds(sim->GetFunds() + sel->GetDefinition().Get<ObjDefinitionLayout::price>());
        }
        // The object exists but stands nowhere, so it is queued for removal. This follows the
        // payment, which still needs its selector.
        if (module) module->AddToKillQueue(obj->GetID(), true);
    }
    Clear();
}

// Empties the other inventory into this one. Merging with itself is refused, because the loop
// would then add to the list it is walking.
void InventoryItems::MergeInventories(InventoryItems* other)
{
    if (!other || other == this) return;
    std::vector<int32_t> taken;
    for (int32_t i = 0; i < other->CountItems(); ++i) {
        InventoryItem* const item = other->mItems[size_t(i)];
        // Plain tokens are added by id and count, so they are marked as collected and checked for
        // goals. The old stack stays in the other list and is deleted by the Clear at the end.
        // Tools go through AddItem like the remaining kinds.
        if (item->GetCategory() == InventoryItem::kToken && !item->IsTool()) {
            AddTokenItem(item->GetID(), item->GetCount());
            continue;
        }
        // AddItem owns what it accepts from here on (a tool merged into a
        // stack is already gone), so the other list only lets go of it.
        if (AddItem(item)) taken.push_back(i);
    }
    // Erased from the back so that the positions still to come stay right: with 1 and 3 taken,
    // erasing 1 first would move the other item to 2.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) other->mItems.erase(other->mItems.begin() + *it);
    // What is left by now are the plain token stacks and the objects refused at the limit. The
    // objects go to the lot, and the Clear inside resets the other inventory's count.
    other->PlaceAllItemsOnLot();
}

// Exchanges contents without copying or deleting an item. mFamily is left out, so each inventory
// still belongs to its own family afterwards.
void InventoryItems::SwapItems(InventoryItems& other)
{
    std::swap(mItems, other.mItems);
    std::swap(mNonTokenCount, other.mNonTokenCount);
    std::swap(gatheredList, other.gatheredList);
}

// The neighbour is handed out even when the result is null, but a description is never returned
// without one. Callers therefore test just the description before using both.
DovVokDescription* InventoryItems::DescriptionOf(int16_t neighborID, Neighbor** neighbor)
{
    Neighbor* const n = Globs::pNeighborhood ? Globs::pNeighborhood->FindNeighborByID(neighborID) : nullptr;
    if (neighbor) *neighbor = n;
    if (!n || !Globs::pObjectFolder) return nullptr;
    ObjSelector* const sel = Globs::pObjectFolder->GetSelectorByGUID(n->GetGUID());
    return sel ? sel->GetVokDescription() : nullptr;
}

// Meant for a real neighbour ID: 0 would match a piece that nobody wears.
ClothingItem* InventoryItems::GetClothingItem(int16_t neighborID, eBodyPart part) const
{
    for (InventoryItem* item : mItems) {
        if (item->GetCategory() != InventoryItem::kClothing) continue;
        auto* const clothing = static_cast<ClothingItem*>(item);
        if (clothing->GetBodyPart() == part && clothing->GetNeighborID() == neighborID) return clothing;
    }
    return nullptr;
}

// A piece can be chosen if it is free or already on this neighbour. The list is emptied first, and
// its pointers remain the inventory's.
void InventoryItems::GetChooseableClothingItems(std::vector<ClothingItem*>& list, eBodyPart part, bool male,
                                                int16_t neighborID) const
{
    list.clear();
    for (InventoryItem* item : mItems) {
        if (item->GetCategory() != InventoryItem::kClothing) continue;
        auto* const clothing = static_cast<ClothingItem*>(item);
        const int16_t owner = clothing->GetNeighborID();
        if (clothing->GetBodyPart() == part && clothing->IsMale() == male && (owner == 0 || owner == neighborID))
            list.push_back(clothing);
    }
}

// Adds to the list without emptying it, unlike GetChooseableClothingItems.
void InventoryItems::GetAllClothingItems(std::vector<ClothingItem*>& list) const
{
    for (InventoryItem* item : mItems)
        if (item->GetCategory() == InventoryItem::kClothing) list.push_back(static_cast<ClothingItem*>(item));
}

ClothingItem* InventoryItems::GetChoosableClothingItemByID(int16_t id, int16_t neighborID, bool male) const
{
    for (InventoryItem* item : mItems) {
        if (item->GetCategory() != InventoryItem::kClothing) continue;
        auto* const clothing = static_cast<ClothingItem*>(item);
        const int16_t owner = clothing->GetNeighborID();
        if (clothing->GetID() == id && clothing->IsMale() == male && (owner == 0 || owner == neighborID))
            return clothing;
    }
    return nullptr;
}

// Everything that can refuse the item is tested before the first change, so those refusals leave
// the neighbour dressed as before. The final result is that of the model update, so a false from
// there comes after the item has already been put on.
bool InventoryItems::PutOnClothingItem(int16_t neighborID, ClothingItem* item)
{
    if (neighborID <= 0 || !item) return false;
    Neighbor* neighbor = nullptr;
    DovVokDescription* const description = DescriptionOf(neighborID, &neighbor);
    if (!description) return false;
    // Flag 0 of the description must equal the item's sex, since an item fits one sex.
    if (description->GetFlag(0) != item->IsMale()) return false;
    if (item->GetNeighborID() != 0 && item->GetNeighborID() != neighborID) return false;
    VokBodyPart* const part = description->GetBodyPart(item->GetBodyPart());
    if (!part) return false;
    if (part->GetClothingItem() == item) return true;
    // The piece worn until now is freed before the pointer to it is replaced; otherwise it would
    // keep the neighbour's ID and nobody else could choose it.
    if (ClothingItem* const current = part->GetClothingItem()) current->SetNeighborID(0);
    part->CopyFromClothingItem(item);
    part->SetClothingItem(item);
    item->SetNeighborID(neighborID);
    return neighbor->UpdateVokModel(1);
}

// Both sexes of a piece share the id, so a single AddClothingItem can raise this by 2.
int32_t InventoryItems::GetClothingCount(int16_t id) const
{
    int32_t count = 0;
    for (const InventoryItem* item : mItems)
        if (item->GetCategory() == InventoryItem::kClothing && item->GetID() == id) ++count;
    return count;
}

void InventoryItems::RepairClothingItem(int16_t neighborID, eBodyPart part)
{
    Neighbor* neighbor = nullptr;
    DovVokDescription* const description = DescriptionOf(neighborID, &neighbor);
    if (!description) return;
    // The result of the repair is passed on as the update's argument, so the update is called
    // whatever the repair returned.
    neighbor->UpdateVokModel(int32_t(description->Repair(part)));
}

// Works on the items alone and asks for no model update, unlike RepairClothingItem.
void InventoryItems::RepairAllClothingItemsToFull()
{
    for (InventoryItem* item : mItems)
        if (item->GetCategory() == InventoryItem::kClothing) static_cast<ClothingItem*>(item)->RepairToFull();
}

// Asks the body part, not the item in the list. A neighbour or part that cannot be found counts as
// undamaged.
bool InventoryItems::IsClothingDamaged(int16_t neighborID, eBodyPart part) const
{
    DovVokDescription* const description = DescriptionOf(neighborID, nullptr);
    const VokBodyPart* const bodyPart = description ? description->GetBodyPart(part) : nullptr;
    return bodyPart && bodyPart->GetIsDamaged();
}

// Tools already held are passed over, so a second call adds nothing.
void InventoryItems::GimmeAllTools()
{
    for (int32_t i = 0; i < CountTokenRows(); ++i) {
        const InventoryTokens row = GetTokenRow(i);
        if (row.HasFlag(kTokenTool) && !IsTokenItemInInventory(row.ID())) AddTokenItem(row.ID(), 1);
    }
}

void InventoryItems::GimmeAllFood(int16_t n)
{
    for (int32_t i = 0; i < CountTokenRows(); ++i) {
        const InventoryTokens row = GetTokenRow(i);
        if (row.HasFlag(kTokenFood)) AddTokenItem(row.ID(), n);
    }
}

void InventoryItems::GimmeAllResources(int16_t n)
{
    for (int32_t i = 0; i < CountTokenRows(); ++i) {
        const InventoryTokens row = GetTokenRow(i);
        // The pieces are left out because AddTokenItem would run the piece check on them and could
        // grant a goal. Resources that are also food are left to GimmeAllFood.
        const bool pieces = row.ID() >= kTreasureMapPiece && row.ID() <= 53;
        if (row.HasFlag(kTokenResource) && !row.HasFlag(kTokenFood) && !pieces) AddTokenItem(row.ID(), n);
    }
}

// Fills existing food and resource stacks up to n and creates none. With n at 50, a stack of 30
// gains 20 and one of 60 stays as it is.
void InventoryItems::Replenish(int16_t n)
{
    if (n > TokenItem::kMaxCount) n = TokenItem::kMaxCount;
    for (InventoryItem* item : mItems) {
        if (item->GetCategory() != InventoryItem::kToken || !(item->IsFood() || item->IsResource())) continue;
        if (item->GetCount() < n) item->IncrementCount(int16_t(n - item->GetCount()));
    }
}

// Fills the tribe's inventory, not necessarily the one it is called on. Nothing happens while
// global 10 is below 2, and an item already held is not added again.
void InventoryItems::GiveBasicItems()
{
    const cSimulator* const sim = GetSimulator();
    InventoryItems* const tribe = GetTribeInventory();
    if (!sim || sim->GetGlobal(10) < 2 || !tribe) return;
    for (const int16_t id : kBasicItems)
        if (!tribe->IsTokenItemInInventory(id)) tribe->AddTokenItem(id, 1);
}

// One routine for both directions, so the order of the steps is the stored format. Reading appends
// to the list without emptying it, so it should start from an empty inventory.
void InventoryItems::DoStream(ReconBuffer* rb, int32_t version)
{
    int16_t count = int16_t(mItems.size());
    rb->Recon16(&count, 1);
    // Older records do not hold the count; reading it from them would shift everything behind it.
    if (version >= 105) rb->Recon8(&mNonTokenCount, 1);
    if (rb->IsReading()) {
        // Every entry takes at least its category byte.
        if (count < 0 || int64_t(count) * 8 > rb->BitsLeft()) {
            rb->SetFailed();
            return;
        }
        for (int16_t i = 0; i < count; ++i) {
            int8_t category = 0;
            rb->Recon8(&category, 1);
            // Reading on past an entry whose size is unknown would misread
            // every later one: the record is bad.
            InventoryItem* const item = InventoryItem::CreateOfCategory(category);
            if (!item) {
                rb->SetFailed();
                return;
            }
            item->DoStream(rb, version);
            if (rb->Failed()) {
                // The half-read item is not in the list yet, so nobody else would delete it. Those
                // read before it stay in the list.
                delete item;
                return;
            }
            // Not AddItem, which would merge stacks and raise the object count a second time after
            // it was read above.
            Append(item);
        }
    } else {
        for (InventoryItem* item : mItems) {
            int8_t category = item->GetCategory();
            rb->Recon8(&category, 1);
            item->DoStream(rb, version);
        }
    }
    // Records before version 122 end here, and the gathered bits stay as they were.
    if (version < 122) return;
    int32_t words = GetGatheredListSize();
    rb->Recon32(&words, 1);
    if (!rb->IsReading()) {
        for (uint32_t& word : gatheredList) {
            int32_t value = int32_t(word);
            rb->Recon32(&value, 1);
        }
        return;
    }
    // A word takes at least one bit, so a larger number cannot be right. It is refused before the
    // loop runs.
    if (words < 0 || int64_t(words) > rb->BitsLeft()) {
        rb->SetFailed();
        return;
    }
    // A shorter stored list would not reach the last words here, so they are cleared first instead
    // of keeping old bits.
    if (words != GetGatheredListSize()) {
        for (uint32_t& word : gatheredList) word = 0;
    }
    for (int32_t w = 0; w < words; ++w) {
        int32_t value = 0;
        rb->Recon32(&value, 1);
        // Surplus words are still read, so that the buffer stands behind them afterwards, but they
        // are dropped: of 12 stored words with room for 9, the last 3 are lost.
        if (w < GetGatheredListSize()) gatheredList[size_t(w)] = uint32_t(value);
    }
}
