// InventoryItems: a family's inventory, the things its people carry off the
// lot: token stacks, objects, owned objects and clothing (InventoryItem).
// It holds at most 32 objects and owned objects (tokens and clothing are
// unlimited), numbers each item with a run-wide instance id, remembers which
// token kinds were ever collected, grants the goals tied to acquisitions,
// answers tool questions, dresses neighbours, puts its objects back on the
// lot and streams itself with its family. It also reads the object
// database's "InventoryTokens" and "ClothingItems" rows for everyone. The
// family (Family) owns it; simulation thread only.
#pragma once

#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/object/InventoryItem.h"

#include <cstdint>
#include <vector>

class DovVokDescription;
class Family;
class Neighbor;

enum eDyeColor : int32_t {};

class InventoryItems {
public:
    static constexpr int8_t kMaxNonTokens = 32;
    static constexpr int16_t kTreasureMapPiece = 50;
    static constexpr int16_t kHieroglyphPiece = 51;
    static constexpr int32_t kNumDyeColors = 9;
    static constexpr uint32_t kPieceFoundSound = 0x43EDAC16;

    InventoryItems();
    ~InventoryItems();
    InventoryItems(const InventoryItems&) = delete;
    InventoryItems& operator=(const InventoryItems&) = delete;

    void Clear();
    void SetFamily(Family* family) { mFamily = family; }
    Family* GetFamily() const { return mFamily; }

    // Null when the chain from the selected person, family 1 or the
    // neighbour breaks.
    static InventoryItems* GetTribeInventory();
    static InventoryItems* GetInitialFamilyInventory();
    static InventoryItems* GetInventoryByNeighborID(int16_t neighborID);
    // Null views for id 0 or none.
    static InventoryTokens GetTokenFromID(int16_t id);
    static int16_t GetTokenIDFromGUID(int32_t guid);
    static ClothingItems GetClothingItemLookupFromID(int16_t id);
    static int16_t GetDyeTokenID(eDyeColor color);
    // The rows in table order; 0 and null views without a database.
    static int32_t CountTokenRows();
    static InventoryTokens GetTokenRow(int32_t i);
    static int32_t CountClothingItemRows();
    static ClothingItems GetClothingItemRow(int32_t i);

    int32_t CountItems() const { return int32_t(mItems.size()); }
    InventoryItem* GetItem(int32_t i) const { return i >= 0 && i < CountItems() ? mItems[size_t(i)] : nullptr; }
    int8_t GetNonTokenCount() const { return mNonTokenCount; }
    bool CanHoldMoreNonTokens() const { return mNonTokenCount < kMaxNonTokens; }
    InventoryItem* GetItemByInstanceID(int16_t instanceID) const;
    int32_t GetTokenItemIndex(int16_t id) const { return IndexOf(InventoryItem::kToken, id); }
    int32_t GetClothingItemIndex(int16_t id) const { return IndexOf(InventoryItem::kClothing, id); }
    bool IsTokenItemInInventory(int16_t id) const { return GetTokenItemIndex(id) >= 0; }
    int16_t GetTokenItemCount(int16_t id) const;
    int32_t GetObjectItemIndex(int32_t guid) const;
    // The item of that type in which the neighbour has the most points
    // (above 0); the earlier on a tie; -1 when none.
    int32_t GetOwnableItemIndex(int16_t neighborID, int32_t guid) const;
    int16_t GetTreasureMapPieceCount() const { return PieceCount(kTreasureMapPiece, kTreasureMapTutorial); }
    int16_t GetHieroglyphPieceCount() const { return PieceCount(kHieroglyphPiece, kHieroglyphTutorial); }
    // counts[0] is 0, counts[c] the count of dye colour c (1..8).
    void GetDyesInInventory(int16_t* counts) const;
    bool HasTokenEverBeenCollected(int16_t id) const;
    // Class 0 needs no tool (token 0). Else the highest held token of the
    // class's range at that level; false, token unchanged, when none.
    bool DoesVokHaveTool(int16_t toolClass, int16_t level, int16_t& tokenID) const;
    static void ResolveToolToToken(int16_t toolClass, int16_t level, int16_t& first, int16_t& last);

    // An item that goes in gets an instance id unless it has one. AddItem
    // takes ownership of a stored item and deletes a token item merged into
    // an existing stack; on false the caller keeps it.
    bool AddItem(InventoryItem* item);
    void AddTokenItem(int16_t id, int16_t count);
    bool AddObjectItem(int32_t guid);
    bool AddObjectItem(cXObject* obj);
    bool AddOwnableItem(int32_t guid);
    bool AddOwnableItem(cXObject* obj);
    bool AddClothingItem(int16_t id);
    void MarkTokenAsBeingCollected(int16_t id);

    // Nothing for an index outside the items.
    void RemoveItem(int32_t i, int16_t n);
    bool RemoveTokenItem(int16_t id, int16_t n);
    bool RemoveObjectItem(int32_t guid);
    bool RemoveOwnableItem(int16_t neighborID, uint32_t guid);
    bool RemoveClothingItem(int16_t id);
    bool RemoveItemByInstanceID(int16_t instanceID, int16_t n);

    void LoadItemInfo(int32_t i, cXObject* obj);
    static void RunOnAddTree(Family* family, cXObject* obj, int16_t i);
    static void RunOnRemoveTree(Family* family, cXObject* obj, int16_t i);
    void PlaceAllItemsOnLot();
    void MergeInventories(InventoryItems* other);
    // Exchanges the items, the object count and the collected tokens; each
    // keeps its family. Nothing runs: the items only change hands.
    void SwapItems(InventoryItems& other);
    void NotifyItemDestroyed(cXObject*) {}

    ClothingItem* GetClothingItem(int16_t neighborID, eBodyPart part) const;
    void GetChooseableClothingItems(std::vector<ClothingItem*>& list, eBodyPart part, bool male,
                                    int16_t neighborID) const;
    void GetAllClothingItems(std::vector<ClothingItem*>& list) const;
    ClothingItem* GetChoosableClothingItemByID(int16_t id, int16_t neighborID, bool male) const;
    bool PutOnClothingItem(int16_t neighborID, ClothingItem* item);
    int32_t GetClothingCount(int16_t id) const;
    void RepairClothingItem(int16_t neighborID, eBodyPart part);
    void RepairAllClothingItemsToFull();
    bool IsClothingDamaged(int16_t neighborID, eBodyPart part) const;

    void GimmeAllTools();
    void GimmeAllFood(int16_t n);
    void GimmeAllResources(int16_t n);
    void Replenish(int16_t n);
    static void GiveBasicItems();

    // A bad record (a category outside 0..3, a failed item) fails the stream.
    void DoStream(ReconBuffer* rb, int32_t version);

    int32_t GetGatheredListSize() const { return int32_t(gatheredList.size()); }
    static int16_t PeekNextInstanceIDForTest() { return s_nNextInstanceID; }
    static void ResetForTest() { s_nNextInstanceID = 1; }

private:
    static constexpr int16_t kTreasureMapTutorial = 25;
    static constexpr int16_t kHieroglyphTutorial = 24;

    int32_t IndexOf(int8_t category, int16_t id) const;
    int16_t PieceCount(int16_t token, int16_t tutorial) const;
    void GiveInstanceID(InventoryItem* item);
    void Append(InventoryItem* item);
    void CheckForAddGoals(int32_t guid, int16_t tokenID);
    // The neighbour's appearance; null without neighbour or description.
    static DovVokDescription* DescriptionOf(int16_t neighborID, Neighbor** neighbor);

    int8_t mNonTokenCount = 0;
    std::vector<InventoryItem*> mItems;
    Family* mFamily = nullptr;
    std::vector<uint32_t> gatheredList;

    static inline int16_t s_nNextInstanceID = 1;
};
