// InventoryItem: one thing an inventory holds, behind one interface for its
// four kinds: a counted stack of one token kind (TokenItem), an object taken
// off the lot with its value, repair state and dirt (ObjectItem), such an
// object that remembers who owned it (OwnableItem), and a piece of clothing
// that a neighbour may wear (ClothingItem). Each says what it is, turns back
// into a world object, binds a world object to itself and streams itself;
// the inventory (InventoryItems) creates, owns and deletes them. Also the
// views of the rows they stand on: "InventoryTokens", "ClothingItems" and
// their catalogue entries.
#pragma once

#include "common/base/core/ELocString.h"
#include "common/base/core/StoredView.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/qdata/InventoryRecords.h"

#include <cstdint>
#include <vector>

class cXObject;
class Family;
class ReconBuffer;
class VokBodyPart;
class IngredientToken;

// Each column is read through its Layout entry, so a new column needs an entry in
// CatalogTokenLayout as well as an accessor here.
class CatalogToken : public TStoredView<CatalogTokenLayout> {
public:
    using TStoredView::TStoredView;
    int16_t m_ID() const { return Get<Layout::m_ID>(); }
    ELocString m_Name() const { return LocText<Layout::m_Name>(); }
    ELocString m_Desc() const { return LocText<Layout::m_Desc>(); }
    uint32_t m_SmallIconID() const { return Get<Layout::m_SmallIconID>(); }
    uint32_t m_LargeIconID() const { return Get<Layout::m_LargeIconID>(); }
    int16_t m_Sort() const { return Get<Layout::m_Sort>(); }
};

// A default-built view is null and stands for "no such token": it is what the lookups in
// InventoryItems return when they find no row. Test a view before reading a column from it;
// HasFlag is the accessor here that makes that test itself.
class InventoryTokens : public TStoredView<InventoryTokensLayout> {
public:
    static constexpr uint32_t kDefaultIcon = 0x7515FCF3;

    using TStoredView::TStoredView;
    int32_t GUID() const { return Get<Layout::GUID>(); }
    uint32_t flags() const { return Get<Layout::flags>(); }
    // The catalogue entry is a row of its own, reached as a nested view.
    CatalogToken catalogRef() const { return Record<CatalogToken, Layout::catalogRef>(); }
    int16_t ID() const { return Get<Layout::ID>(); }
    int16_t FCS_ID() const { return Get<Layout::FCS_ID>(); }
    int16_t harvestHeight() const { return Get<Layout::harvestHeight>(); }
    int16_t propIndex() const { return Get<Layout::propIndex>(); }
    int32_t replenishRate() const { return Get<Layout::replenishRate>(); }
    int32_t seedSourceGUID() const { return Get<Layout::seedSourceGUID>(); }
    int16_t toolClass() const { return Get<Layout::toolClass>(); }
    int16_t toolClassHarvest() const { return Get<Layout::toolClassHarvest>(); }
    int16_t toolLevel() const { return Get<Layout::toolLevel>(); }
    int16_t toolLevelHarvest() const { return Get<Layout::toolLevelHarvest>(); }
    // The null test has to come first, because TokenItem asks its flag questions without checking
    // that it has a row. One shared bit is enough: flags 0x4 with mask 0x6 leave 0x4, which is
    // true.
    bool HasFlag(uint32_t mask) const { return !IsNull() && (flags() & mask) != 0; }

    // The catalogue entry's text, else the object type's catalogue text;
    // false when neither exists.
    bool GetName(ELocString& out) const;
    bool GetDescription(ELocString& out) const;
    uint32_t GetLargeShaderSymbol(bool objectFirst) const;
    uint32_t GetSmallShaderSymbol(bool objectFirst) const;
    // The tribe's best token for the harvest tool class and level; 0 when none.
    int16_t GetHarvestTool() const;

private:
    uint32_t ShaderSymbol(bool objectFirst, bool large) const;
};

// The part and the set are stored as texts, not as numbers. InventoryItems::AddClothingItem turns
// them into an eBodyPart and a set index through DovUtils, so a row whose names match no set
// yields no item.
class ClothingItems : public TStoredView<ClothingItemsLayout> {
public:
    using TStoredView::TStoredView;
    int16_t tokenID() const { return Get<Layout::tokenID>(); }
    const char* bodyPart() const { return String<Layout::bodyPart>(); }
    const char* clothingSetName() const { return String<Layout::clothingSetName>(); }
    CatalogToken catalogToken() const { return Record<CatalogToken, Layout::catalogToken>(); }
};

// The defaults below are the answers of a kind that lacks the notion, so the inventory can ask any
// item anything without first looking at its category. Items are held by raw pointer and deleted
// by the inventory that lists them; a pointer got from a lookup is borrowed and dies with the
// item.
class InventoryItem {
public:
    // These numbers are stored: InventoryItems::DoStream writes one as a byte ahead of each item
    // and hands it to CreateOfCategory on reading. Changing a value would make existing records
    // build the wrong kind.
    enum Category : int8_t { kObject = 0, kOwnable = 1, kToken = 2, kClothing = 3 };

    InventoryItem() = default;
    // A copy would carry the same instance ID as its source, and GetItemByInstanceID would then
    // find whichever of the two came first.
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;
    // Virtual because the inventory deletes items through this base type.
    virtual ~InventoryItem() = default;

    int16_t GetInstanceID() const { return m_nInstanceID; }
    // 0 means that no ID has been given yet. The inventory fills in an ID just where it finds 0,
    // and its lookups refuse 0 and negative numbers.
    void SetInstanceID(int16_t id) { m_nInstanceID = id; }

    virtual int16_t GetID() const { return 0; }
    // Kinds that do not stack count as one, so removing one unit in InventoryItems::RemoveItem
    // takes the whole item.
    virtual int16_t GetCount() const { return 1; }
    virtual int32_t GetGuid() const { return 0; }
    virtual int8_t GetCategory() const = 0;
    // -1 says that the kind has no owner at all; OwnableItem and ClothingItem answer 0 when they
    // could have one but have none.
    virtual int16_t GetOwnerID() const { return -1; }
    // -1 lies below the 0 from which GetOwnableItemIndex starts its search, so a kind without
    // ownership can never win there.
    virtual int16_t GetOwnershipPoints(int16_t) const { return -1; }
    // -1: the kind has no attributes.
    virtual int32_t GetNumAttributes() const { return -1; }
    virtual int16_t GetAttribute(int32_t) const { return 0; }
    virtual void SetAttribute(int32_t, int16_t) {}
    virtual void AddAtribute(int16_t) {}
    virtual int8_t GetStatusText() const { return -1; }
    virtual void SetStatusText(int8_t) {}
    virtual void IncrementCount(int16_t) {}
    virtual void DecrementCount(int16_t) {}
    virtual InventoryTokens GetToken() const { return InventoryTokens(); }
    // A null view for anything but food.
    virtual IngredientToken GetIngredientToken() const;
    // Serves both directions, as the buffer is either reading or writing. The category byte is not
    // part of it: the inventory has already read or written that, since it must know the kind
    // before it can create the item.
    virtual void DoStream(ReconBuffer* rb, int32_t version) = 0;
    virtual void LoadItemInfo(cXObject*, Family*, int16_t) {}
    // The new world object, or null.
    virtual cXObject* MakeObject(Family*, int16_t) { return nullptr; }
    virtual bool IsFood() const { return false; }
    virtual bool IsFastFood() const { return false; }
    virtual bool IsTool() const { return false; }
    virtual bool IsFastTool() const { return false; }
    virtual bool IsResource() const { return false; }
    virtual bool CanBePlanted() const { return false; }
    virtual bool IsHandObject() const { return false; }
    virtual bool IsClothing() const { return false; }
    virtual bool IsDye() const { return false; }
    virtual bool IsDyable() const { return false; }
    virtual void ClearAttributes() {}
    virtual void SetupOwnershipInfo(cXObject*) {}

    // An empty item of the category, or null outside 0..3.
    static InventoryItem* CreateOfCategory(int32_t category);

private:
    // Stays 0 until InventoryItems::GiveInstanceID runs, which happens when the item is appended
    // to a list.
    int16_t m_nInstanceID = 0;
};

// Adding through AddItem or AddTokenItem merges units into a stack of the same id if there is one.
// The flag questions all go to the token row and are false when the item has none.
class TokenItem : public InventoryItem {
public:
    // InventoryItems::Replenish cuts its target to this as well, so that it does not ask for more
    // than a stack may hold.
    static constexpr int16_t kMaxCount = 999;

    TokenItem() = default;
    // A count above 999 is cut to it.
    TokenItem(int16_t id, int16_t count);

    int16_t GetID() const override { return mID; }
    int16_t GetCount() const override { return mCount; }
    // A missing row gives 0, the same answer as a kind without a GUID.
    int32_t GetGuid() const override { return mpToken ? mpToken.GUID() : 0; }
    int8_t GetCategory() const override { return kToken; }
    void IncrementCount(int16_t k) override;
    // Removal is a negative increment, so IncrementCount must accept negative amounts: taking 5
    // calls it with -5. RemoveItem comes here just when the stack is larger than the amount, so 12
    // less 5 leaves 7 and a stack is not brought to 0 this way.
    void DecrementCount(int16_t k) override { IncrementCount(int16_t(-k)); }
    InventoryTokens GetToken() const override { return mpToken; }
    IngredientToken GetIngredientToken() const override;
    void DoStream(ReconBuffer* rb, int32_t version) override;
    cXObject* MakeObject(Family* family, int16_t i) override;
    bool IsFood() const override { return mpToken.HasFlag(kTokenFood); }
    bool IsFastFood() const override { return mpToken.HasFlag(kTokenFastFood); }
    bool IsTool() const override { return mpToken.HasFlag(kTokenTool); }
    bool IsFastTool() const override { return mpToken.HasFlag(kTokenFastTool); }
    bool IsResource() const override { return mpToken.HasFlag(kTokenResource); }
    bool CanBePlanted() const override { return mpToken.HasFlag(kTokenCanBePlanted); }
    bool IsHandObject() const override { return mpToken.HasFlag(kTokenHandObject); }
    bool IsDye() const override { return mpToken.HasFlag(kTokenDye); }

private:
    int16_t mID = 0;
    int16_t mCount = 0;
    [[maybe_unused]] int16_t mData = 0;
    // Held by value in spite of the prefix; it is tested like a pointer, and a null view means
    // that the id has no row.
    InventoryTokens mpToken;
};

// The world object itself is not kept, so whatever must survive storage has to be copied into
// these members and written back when an object is made again.
class ObjectItem : public InventoryItem {
public:
    ObjectItem() = default;
    explicit ObjectItem(cXObject* obj);
    // The type's price as its value when the type is known, else 0.
    explicit ObjectItem(uint32_t guid);

    // The same 32 bits as mGuid, read as signed: a GUID from 0x80000000 up comes back negative, so
    // compare it with another int32_t or cast both to unsigned.
    int32_t GetGuid() const override { return int32_t(mGuid); }
    int8_t GetCategory() const override { return kObject; }
    // An empty list gives 0, which is not the base class's -1: this kind can have attributes and
    // just has none now.
    int32_t GetNumAttributes() const override { return int32_t(mAttrs.size()); }
    int16_t GetAttribute(int32_t i) const override;
    void SetAttribute(int32_t i, int16_t v) override;
    // Appends at the end and raises GetNumAttributes by one, so the order of the calls fixes the
    // order of the attributes.
    void AddAtribute(int16_t v) override { mAttrs.push_back(v); }
    int8_t GetStatusText() const override { return mStatusText; }
    void SetStatusText(int8_t t) override { mStatusText = t; }
    void DoStream(ReconBuffer* rb, int32_t version) override;
    void LoadItemInfo(cXObject* obj, Family* family, int16_t i) override;
    cXObject* MakeObject(Family* family, int16_t i) override;
    void ClearAttributes() override { mAttrs.clear(); }

    int16_t GetCurrentValue() const { return mCurrentValue; }
    int16_t GetRepairState() const { return mRepairState; }
    int16_t GetDirtyLevel() const { return mDirtyLevel; }

    // The world object's data fields the item carries.
    static constexpr int32_t kValueField = 41;
    static constexpr int32_t kRepairField = 15;
    static constexpr int32_t kDirtField = 39;

private:
    void WriteFields(cXObject* obj) const;

    uint32_t mGuid = 0;
    // -1 is also the base class's answer, so an item without a status text looks the same as a
    // kind that has none.
    int8_t mStatusText = -1;
    int16_t mCurrentValue = 0;
    int16_t mRepairState = 0;
    int16_t mDirtyLevel = 0;
    std::vector<int16_t> mAttrs;
};

// The owners stay sorted by falling points, which GetOwnerID relies on. With owners at 50 and 30
// points, a new one with 40 goes between them, and a new one with 30 goes behind the old 30,
// because an equal is not fewer.
class OwnableItem : public ObjectItem {
public:
    struct OwnerInfo {
        int16_t mId = 0;
        int16_t mPoints = 0;
    };

    OwnableItem() = default;
    explicit OwnableItem(cXObject* obj);
    explicit OwnableItem(uint32_t guid) : ObjectItem(guid) {}

    int8_t GetCategory() const override { return kOwnable; }
    // The front of the list is the owner with the most points. 0 means nobody owns it, as opposed
    // to the -1 of kinds that cannot be owned.
    int16_t GetOwnerID() const override { return mOwners.empty() ? int16_t(0) : mOwners.front().mId; }
    int16_t GetOwnershipPoints(int16_t neighborID) const override;
    void DoStream(ReconBuffer* rb, int32_t version) override;
    void LoadItemInfo(cXObject* obj, Family* family, int16_t i) override;
    cXObject* MakeObject(Family* family, int16_t i) override;
    void SetupOwnershipInfo(cXObject* obj) override;

    // Before the first owner with fewer points.
    void AddOwner(const OwnerInfo& info);
    // The reference shows the live list, so an AddOwner call may invalidate iterators taken from
    // it.
    const std::vector<OwnerInfo>& GetOwners() const { return mOwners; }

private:
    std::vector<OwnerInfo> mOwners;
};

// One item fits one sex, so a piece made for both is held as two items with the same id. Who wears
// it is recorded twice, here as a neighbour ID and in that neighbour's VokBodyPart as a pointer to
// the item; InventoryItems::PutOnClothingItem sets the two together.
class ClothingItem : public InventoryItem {
public:
    ClothingItem() = default;
    ClothingItem(int16_t id, bool male);

    int16_t GetID() const override { return m_nID; }
    int8_t GetCategory() const override { return kClothing; }
    // The owner of a piece of clothing is whoever wears it, and 0 means that it is free.
    int16_t GetOwnerID() const override { return m_nNeighborID; }
    void DoStream(ReconBuffer* rb, int32_t version) override;
    bool IsClothing() const override { return true; }
    bool IsDyable() const override;
    virtual bool IsSeed() const { return false; }
    virtual bool CanBecomeSeed() const { return false; }

    // Null views when the tables have none.
    Vok::BodyPartGeometryMorvo GetClothingSetData() const;
    Vok::BodyPartTypeInfoMorvo GetBodyPartTypeInfo() const;
    ClothingItems GetClothingItemLookup() const;
    CatalogToken GetCatalogToken() const;
    uint32_t GetSmallIconID() const;
    void CopyFromVokBodyPart(const VokBodyPart* part);
    void RepairToFull();
    // 0 can stand for nobody because PutOnClothingItem refuses neighbour IDs of 0 and below.
    bool IsWorn() const { return m_nNeighborID != 0; }
    // The "ClothingItems" id of the first row naming both texts; 0 when none.
    static int16_t FindClothingItemID(const char* bodyPartName, const char* setName);

    eBodyPart GetBodyPart() const { return m_bodyPart; }
    bool IsMale() const { return m_bMale; }
    int16_t GetNeighborID() const { return m_nNeighborID; }
    // Changes this side of the link alone. The body part's pointer to the item has to be changed
    // along with it, or the two will disagree about who wears the piece.
    void SetNeighborID(int16_t id) { m_nNeighborID = id; }
    uint8_t GetClothingSetIndex() const { return m_nClothingSetIndex; }
    uint8_t GetStyleIndex() const { return m_nStyleIndex; }
    uint8_t GetTextureIndex() const { return m_nTextureIndex; }
    uint8_t GetDegradationState() const { return m_nDegradationState; }
    bool GetIsDamaged() const { return m_bIsDamaged; }
    void SetIsDamaged(bool on) { m_bIsDamaged = on; }
    int32_t GetCurrentHitPoints() const { return m_nCurrentHitPoints; }
    // Leaves the damaged flag as it is, just as SetIsDamaged leaves the points; a caller that
    // means both must set both.
    void SetCurrentHitPoints(int32_t hp) { m_nCurrentHitPoints = hp; }

private:
    int32_t m_nCurrentHitPoints = 0;
    int16_t m_nNeighborID = 0;
    int16_t m_nID = 0;
    // An empty item starts on the unused part, so a search for a real body part passes it by.
    eBodyPart m_bodyPart = Character::kVOK_UNUSED_BODY_PART_MORVO;
    // Unsigned, so it cannot hold the -1 with which FindClothingSetIndexByName reports a missing
    // set. That answer has to be caught before an item is made, as AddClothingItem does.
    uint8_t m_nClothingSetIndex = 0;
    uint8_t m_nStyleIndex = 0;
    uint8_t m_nTextureIndex = 0;
    uint8_t m_nDegradationState = 0;
    bool m_bMale = false;
    bool m_bIsDamaged = false;
};
