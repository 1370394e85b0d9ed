/*
 * Turns lot objects, stackable tokens and clothing into inventory records and back. An object or
 * token item's MakeObject creates a new object outside the world and writes the item's state into
 * it. ObjectItem supplies the value, repair and dirt handling, and OwnableItem extends it with
 * owners sorted by points. Clothing keeps indices into the body part tables and goes through a
 * temporary VokBodyPart for its icon and, while unworn, its repairs. The DoStream methods fix the
 * record layout by their call order and version tests.
 */
#include "target/game/simulator/object/InventoryItem.h"

#include "common/engine/resource/Quickdata.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

namespace {

ObjSelector* ItemSelectorOf(int32_t guid)
{
    return Globs::pObjectFolder && guid != 0 ? Globs::pObjectFolder->GetSelectorByGUID(guid) : nullptr;
}

// A new object of the type outside the world; null when the type or the
// module is missing or the module made nothing.
cXObject* MakeOutOfWorldObject(int32_t guid)
{
    ObjSelector* const sel = ItemSelectorOf(guid);
    ObjectModule* const module = GetObjectModule();
    if (!sel || !module) return nullptr;
    const int16_t id = module->MakeNewOutOfWorldObject(sel);
    return id != 0 ? module->GetObjectFromID(id) : nullptr;
}

int32_t GuidOf(const cXObject* obj) { return obj && obj->GetSelector() ? obj->GetSelector()->GetGUID() : 0; }

}  // namespace

// The catalog row wins when its name is valid, otherwise the object type's catalog name is used.
// When that second source gives the false result, out has already been overwritten with an invalid
// string.
bool InventoryTokens::GetName(ELocString& out) const
{
    if (IsNull()) return false;
    const CatalogToken catalog = catalogRef();
    if (catalog && catalog.m_Name().IsValid()) {
        out = catalog.m_Name();
        return true;
    }
    ObjSelector* const sel = ItemSelectorOf(GUID());
    if (!sel) return false;
    out = sel->GetSelectorCatalogName();
    return out.IsValid();
}

bool InventoryTokens::GetDescription(ELocString& out) const
{
    if (IsNull()) return false;
    const CatalogToken catalog = catalogRef();
    if (catalog && catalog.m_Desc().IsValid()) {
        out = catalog.m_Desc();
        return true;
    }
    ObjSelector* const sel = ItemSelectorOf(GUID());
    if (!sel) return false;
    out = sel->GetSelectorCatalogDescription();
    return out.IsValid();
}

// Tries the catalog icon and the object type's queue icon in the order objectFirst asks for,
// except that food always starts with the catalog. A null token, or one with neither icon, gets
// kDefaultIcon.
uint32_t InventoryTokens::ShaderSymbol(bool objectFirst, bool large) const
{
    const CatalogToken catalog = IsNull() ? CatalogToken() : catalogRef();
    auto catalogIcon = [&]() -> uint32_t {
        if (!catalog) return 0;
        // The other size stands in when the wanted one is 0: large 0 and small 7 gives 7 for
        // either request.
        const uint32_t first = large ? catalog.m_LargeIconID() : catalog.m_SmallIconID();
        return first != 0 ? first : (large ? catalog.m_SmallIconID() : catalog.m_LargeIconID());
    };
    const bool food = HasFlag(kTokenFood);
    if (!objectFirst || food) {
        if (const uint32_t icon = catalogIcon()) return icon;
    }
    if (ObjSelector* const sel = IsNull() ? nullptr : ItemSelectorOf(GUID())) {
        const ResData res = sel->GetResData();
        if (res && res.ulmQueueShaderID() != 0) return res.ulmQueueShaderID();
    }
    if (objectFirst) {
        if (const uint32_t icon = catalogIcon()) return icon;
    }
    return kDefaultIcon;
}

uint32_t InventoryTokens::GetLargeShaderSymbol(bool objectFirst) const { return ShaderSymbol(objectFirst, true); }

uint32_t InventoryTokens::GetSmallShaderSymbol(bool objectFirst) const { return ShaderSymbol(objectFirst, false); }

// 0 means no tool, whether the token is null, the tribe has no inventory or the tool is not held;
// otherwise DoesVokHaveTool fills in the token id through its last argument.
int16_t InventoryTokens::GetHarvestTool() const
{
    InventoryItems* const tribe = InventoryItems::GetTribeInventory();
    int16_t token = 0;
    if (IsNull() || !tribe || !tribe->DoesVokHaveTool(toolClassHarvest(), toolLevelHarvest(), token)) return 0;
    return token;
}

// The caller owns the new item; an unknown category gives null.
InventoryItem* InventoryItem::CreateOfCategory(int32_t category)
{
    switch (category) {
    case kObject: return new ObjectItem;
    case kOwnable: return new OwnableItem;
    case kToken: return new TokenItem;
    case kClothing: return new ClothingItem;
    default: return nullptr;
    }
}

TokenItem::TokenItem(int16_t id, int16_t count)
    : mID(id), mCount(count > kMaxCount ? kMaxCount : count), mpToken(InventoryItems::GetTokenFromID(id))
{
}

void TokenItem::IncrementCount(int16_t k)
{
    const int32_t count = int32_t(mCount) + k;
    // The sum is formed in 32 bits and capped before it narrows, so a large k cannot wrap round.
    // Only the upper end is limited.
    mCount = int16_t(count > kMaxCount ? kMaxCount : count);
}

IngredientToken InventoryItem::GetIngredientToken() const { return IngredientToken(); }

IngredientToken TokenItem::GetIngredientToken() const
{
    if (!IsFood()) return IngredientToken();
    return GetIngredientManager()->FindIngredientToken(mpToken.FCS_ID());
}

void TokenItem::DoStream(ReconBuffer* rb, int32_t)
{
    rb->Recon16(&mID, 1);
    rb->Recon16(&mCount, 1);
    // Only the id and count are stored; the token row is looked up again from the id just read.
    if (rb->IsReading()) mpToken = InventoryItems::GetTokenFromID(mID);
}

cXObject* TokenItem::MakeObject(Family*, int16_t)
{
    if (!mpToken || mCount <= 0 || !mpToken.HasFlag(kTokenMakesObject) || mpToken.GUID() == 0) return nullptr;
    cXObject* const obj = MakeOutOfWorldObject(mpToken.GUID());
    if (!obj) return nullptr;
    obj->SetData(ObjectItem::kValueField, 1);
    obj->SetData(ObjectItem::kRepairField, 0);
    obj->SetData(ObjectItem::kDirtField, 0);
    obj->SetWasPlacedByPlayer(true);
    // Counted down only once the object exists, so a failed creation costs no token. At 0 the item
    // stays, and later calls return null.
    --mCount;
    return obj;
}

ObjectItem::ObjectItem(cXObject* obj)
    : mGuid(uint32_t(GuidOf(obj))),
      mCurrentValue(obj ? obj->GetData(kValueField) : int16_t(0)),
      mRepairState(obj ? obj->GetData(kRepairField) : int16_t(0)),
      mDirtyLevel(obj ? obj->GetData(kDirtField) : int16_t(0))
{
}

// An unknown type leaves the value at its default; repair state and dirt are not set here in
// either case.
ObjectItem::ObjectItem(uint32_t guid) : mGuid(guid)
{
    if (ObjSelector* const sel = ItemSelectorOf(int32_t(guid))) {
        mCurrentValue = sel->GetDefinition().Get<ObjDefinitionLayout::price>();
    }
}

int16_t ObjectItem::GetAttribute(int32_t i) const
{
    return i >= 0 && i < GetNumAttributes() ? mAttrs[size_t(i)] : int16_t(0);
}

void ObjectItem::SetAttribute(int32_t i, int16_t v)
{
    if (i >= 0 && i < GetNumAttributes()) mAttrs[size_t(i)] = v;
}

void ObjectItem::DoStream(ReconBuffer* rb, int32_t version)
{
    int32_t guid = int32_t(mGuid);
    rb->Recon32(&guid, 1);
    mGuid = uint32_t(guid);
    rb->Recon8(&mStatusText, 1);
    int16_t count = int16_t(mAttrs.size());
    rb->Recon16(&count, 1);
    if (rb->IsReading()) {
        // Every value takes at least one bit, even compressed: a count the
        // rest of the stream cannot hold is a bad record.
        if (count < 0 || int64_t(count) > rb->BitsLeft()) {
            rb->SetFailed();
            return;
        }
        // Values are appended, so a load expects an item whose attribute list is still empty.
        for (int16_t i = 0; i < count; ++i) {
            int16_t v = 0;
            rb->Recon16(&v, 1);
            mAttrs.push_back(v);
        }
    } else {
        rb->Recon16(mAttrs.data(), count);
    }
    if (version > 108) {
        rb->Recon16(&mCurrentValue, 1);
        rb->Recon16(&mRepairState, 1);
    }
    if (version > 112) {
        rb->Recon16(&mDirtyLevel, 1);
    } else {
        // Up to version 112 a bool sits where later records keep the dirt level; it is consumed to
        // keep the fields after it aligned. A version 110 record thus holds value and repair
        // state, then this bool.
        bool unused = false;
        rb->ReconBool(&unused);
        mDirtyLevel = 0;
    }
}

void ObjectItem::WriteFields(cXObject* obj) const
{
    obj->SetData(kValueField, mCurrentValue);
    obj->SetData(kRepairField, mRepairState);
    obj->SetData(kDirtField, mDirtyLevel);
    obj->SetWasPlacedByPlayer(true);
}

void ObjectItem::LoadItemInfo(cXObject* obj, Family* family, int16_t i)
{
    if (!obj) return;
    // The fields go in first, so the remove tree runs on an object that already carries the saved
    // state.
    WriteFields(obj);
    InventoryItems::RunOnRemoveTree(family, obj, i);
}

cXObject* ObjectItem::MakeObject(Family* family, int16_t i)
{
    cXObject* const obj = MakeOutOfWorldObject(GetGuid());
    if (!obj) return nullptr;
    WriteFields(obj);
    LoadItemInfo(obj, family, i);
    return obj;
}

OwnableItem::OwnableItem(cXObject* obj) : ObjectItem(obj) { SetupOwnershipInfo(obj); }

int16_t OwnableItem::GetOwnershipPoints(int16_t neighborID) const
{
    for (const OwnerInfo& owner : mOwners)
        if (owner.mId == neighborID) return owner.mPoints;
    return 0;
}

void OwnableItem::AddOwner(const OwnerInfo& info)
{
    auto it = mOwners.begin();
    while (it != mOwners.end() && it->mPoints >= info.mPoints) ++it;
    // The insertion keeps descending order of points, with equals in order of arrival: into 30, 20
    // a new 20 goes last and a 25 goes between them.
    mOwners.insert(it, info);
}

void OwnableItem::SetupOwnershipInfo(cXObject* obj)
{
    mOwners.clear();
    const RelMatrix* const store = obj ? obj->GetRelMatrix() : nullptr;
    if (!store) return;
    for (int32_t k = 0; k < store->CountKeys(); ++k) {
        const int32_t key = store->GetNthKey(k);
        const int32_t points = store->GetValue(key, 0);
        // Keys with 0 or fewer points are no owners; both key and points narrow to 16 bits, the
        // width the record stores.
        if (points > 0) AddOwner(OwnerInfo{int16_t(key), int16_t(points)});
    }
}

void OwnableItem::DoStream(ReconBuffer* rb, int32_t version)
{
    ObjectItem::DoStream(rb, version);
    // After a failed object part the stream position means nothing for the owners, so none are
    // read.
    if (rb->Failed()) return;
    int16_t count = int16_t(mOwners.size());
    rb->Recon16(&count, 1);
    if (rb->IsReading()) {
        // Each owner takes two values of at least one bit each: a count of 10 needs 20 bits left.
        if (count < 0 || int64_t(count) * 2 > rb->BitsLeft()) {
            rb->SetFailed();
            return;
        }
        for (int16_t i = 0; i < count; ++i) {
            OwnerInfo owner;
            rb->Recon16(&owner.mId, 1);
            rb->Recon16(&owner.mPoints, 1);
            // Owners are appended as saved, which keeps the descending order AddOwner built
            // without sorting again.
            mOwners.push_back(owner);
        }
        return;
    }
    for (OwnerInfo& owner : mOwners) {
        rb->Recon16(&owner.mId, 1);
        rb->Recon16(&owner.mPoints, 1);
    }
}

void OwnableItem::LoadItemInfo(cXObject* obj, Family* family, int16_t i)
{
    // The object part runs first, and with it the remove tree, so the points below replace what
    // the tree may have stored for these owners.
    ObjectItem::LoadItemInfo(obj, family, i);
    RelMatrix* const store = obj ? obj->GetRelMatrix() : nullptr;
    if (!store) return;
    for (const OwnerInfo& owner : mOwners) store->SetValue(owner.mId, 0, owner.mPoints);
}

cXObject* OwnableItem::MakeObject(Family* family, int16_t i)
{
    cXObject* const obj = ObjectItem::MakeObject(family, i);
    // The object item's steps bound it already; binding twice is how an
    // ownable has always come back to the lot.
    if (obj) LoadItemInfo(obj, family, i);
    return obj;
}

ClothingItem::ClothingItem(int16_t id, bool male) : m_nID(id), m_bMale(male)
{
    const ClothingItems row = GetClothingItemLookup();
    if (!row) return;
    // Order matters: the set index is looked up within the body part, and the set data for the hit
    // points needs both.
    m_bodyPart = DovUtils::GetBodyPartByName(row.bodyPart());
    m_nClothingSetIndex = DovUtils::GetClothingSetIndexByName(male, m_bodyPart, row.clothingSetName());
    if (const Vok::BodyPartGeometryMorvo set = GetClothingSetData()) m_nCurrentHitPoints = int32_t(set.hitPoints());
}

Vok::BodyPartGeometryMorvo ClothingItem::GetClothingSetData() const
{
    return DovUtils::GetClothingSetData(m_bMale, m_bodyPart, m_nClothingSetIndex);
}

Vok::BodyPartTypeInfoMorvo ClothingItem::GetBodyPartTypeInfo() const
{
    return DovUtils::GetBodyPartTypeInfo(m_bodyPart);
}

ClothingItems ClothingItem::GetClothingItemLookup() const
{
    return m_nID > 0 ? InventoryItems::GetClothingItemLookupFromID(m_nID) : ClothingItems();
}

CatalogToken ClothingItem::GetCatalogToken() const
{
    const ClothingItems row = GetClothingItemLookup();
    return row ? row.catalogToken() : CatalogToken();
}

bool ClothingItem::IsDyable() const
{
    const Vok::BodyPartTypeInfoMorvo info = GetBodyPartTypeInfo();
    const Vok::BodyPartGeometryMorvo set = GetClothingSetData();
    return info && (info.flags() & Vok::BodyPartTypeInfoMorvo::kFlagDyeable) != 0 && set &&
           set.textureVariations().size() > 1;
}

uint32_t ClothingItem::GetSmallIconID() const
{
    if (m_bodyPart != Character::kVOK_UNUSED_BODY_PART_MORVO) {
        // A temporary part takes on the item's state and names the icon, whose id is kept before
        // the part is deleted. Items without a body part use the catalog icon instead.
        VokBodyPart* const part = VokBodyPart::CreateInstance(m_bodyPart, m_bMale);
        part->CopyFromClothingItem(this);
        const uint32_t icon = part->GetIconTextureID();
        delete part;
        return icon;
    }
    const CatalogToken catalog = GetCatalogToken();
    return catalog ? catalog.m_SmallIconID() : 0;
}

void ClothingItem::CopyFromVokBodyPart(const VokBodyPart* part)
{
    // A part of another body type is refused, since its indices would refer to that type's sets.
    if (!part || part->GetType() != m_bodyPart) return;
    m_nClothingSetIndex = part->GetClothingSetIndex();
    m_nStyleIndex = part->GetStyleIndex();
    m_nTextureIndex = part->GetTextureIndex();
    m_nDegradationState = part->GetDegradationState();
}

// Each round is one Repair, repeated while it changes something: at most the
// part's round limit, which ends styles whose repairs lead round in a cycle.
void ClothingItem::RepairToFull()
{
    constexpr uint32_t kChanged = VokBodyPart::kChangedStyle | VokBodyPart::kChangedDegradationState;
    // A worn item is repaired through its wearer's description. This branch writes none of the
    // item's members itself, and does nothing when the neighbor, the person or the description is
    // missing.
    if (IsWorn()) {
        Neighborhood* const hood = Globs::pNeighborhood;
        Neighbor* const wearer = hood ? hood->FindNeighborByID(m_nNeighborID) : nullptr;
        ObjectModule* const module = GetObjectModule();
        if (!wearer || !module || !module->GetPersonByGUID(wearer->GetGUID())) return;
        ObjSelector* const sel = ItemSelectorOf(wearer->GetGUID());
        DovVokDescription* const description = sel ? sel->GetVokDescription() : nullptr;
        if (!description) return;
        uint32_t all = 0;
        uint32_t flags = 0;
        // At least one Repair runs whatever the limit; a limit of 3 allows three, and a round that
        // changes neither style nor degradation state ends the loop earlier.
        int32_t rounds = description->GetBodyPart(m_bodyPart)->GetWearRoundLimit();
        do {
            flags = description->Repair(m_bodyPart);
            all |= flags;
        } while ((flags & kChanged) != 0 && --rounds > 0);
        // The flags of all rounds are gathered, so the model is updated once, after the last.
        if (all != 0) wearer->UpdateVokModel(int32_t(all));
        return;
    }
    VokBodyPart* const part = VokBodyPart::CreateInstance(m_bodyPart, m_bMale);
    part->CopyFromClothingItem(this);
    part->SetClothingItem(this);
    uint32_t flags = 0;
    int32_t rounds = part->GetWearRoundLimit();
    do {
        flags = part->Repair();
        // Each round is copied back into the item, with hit points refilled and damage cleared,
        // because the part is deleted after the loop.
        CopyFromVokBodyPart(part);
        m_nCurrentHitPoints = part->GetHitPointsPerDegradationState();
        m_bIsDamaged = false;
    } while ((flags & kChanged) != 0 && --rounds > 0);
    delete part;
}

// Returns the first matching row's token id, or 0, the value GetClothingItemLookup treats as no
// item.
int16_t ClothingItem::FindClothingItemID(const char* bodyPartName, const char* setName)
{
    if (!bodyPartName || !setName) return 0;
    // Case-sensitive, over at most 100 characters: names alike that far count as the same even if
    // they differ later.
    auto same = [](const char* a, const char* b) {
        for (int32_t n = 0; n < 100; ++n, ++a, ++b) {
            if (*a != *b) return false;
            if (*a == 0) return true;
        }
        return true;
    };
    const int32_t count = InventoryItems::CountClothingItemRows();
    for (int32_t i = 0; i < count; ++i) {
        const ClothingItems row = InventoryItems::GetClothingItemRow(i);
        if (row.bodyPart() && row.clothingSetName() && same(row.bodyPart(), bodyPartName) &&
            same(row.clothingSetName(), setName))
            return row.tokenID();
    }
    return 0;
}

void ClothingItem::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->Recon16(&m_nID, 1);
    int8_t part = int8_t(m_bodyPart);
    rb->Recon8(&part, 1);
    if (rb->IsReading()) m_bodyPart = eBodyPart(part);
    // Indices travel as bytes: 200 is stored as -56 and the uint8_t cast brings back 200, so 255
    // is the largest value that survives.
    int8_t bytes[4] = {int8_t(m_nClothingSetIndex), int8_t(m_nStyleIndex), int8_t(m_nTextureIndex),
                       int8_t(m_nDegradationState)};
    rb->Recon8(bytes, 4);
    m_nClothingSetIndex = uint8_t(bytes[0]);
    m_nStyleIndex = uint8_t(bytes[1]);
    m_nTextureIndex = uint8_t(bytes[2]);
    m_nDegradationState = uint8_t(bytes[3]);
    rb->Recon16(&m_nNeighborID, 1);
    rb->Recon32(&m_nCurrentHitPoints, 1);
    rb->ReconBool(&m_bMale);
    // Older records lack the flag, and the member then keeps its value from before the load.
    if (version >= 123) rb->ReconBool(&m_bIsDamaged);
}
