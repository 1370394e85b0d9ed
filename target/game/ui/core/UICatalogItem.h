// The catalogue's uniform item: one entry of a buy, shop or inventory list,
// be it an object type, an ingredient, an inventory token or a clothing
// item, answering its name, description, price, unlock level, ratings,
// icons and how it goes into an inventory. Each kind holds the one thing it
// wraps (not owned); the base answers null, 0 or false to every query.
#pragma once

#include "target/game/animation/ObjectDefinition.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/object/InventoryItem.h"

#include <cstdint>

class InventoryItems;
class ObjSelector;
class ClothingItem;

class UICatalogItemBase {
public:
    // The object type kind's small icon when its type gives none.
    static constexpr uint32_t kDefaultSmallShaderID = 0xD59C7BB5;

    virtual ~UICatalogItemBase() = default;
    virtual void GetName(char16_t*) {}
    virtual void GetDesc(char16_t*) {}
    virtual int32_t GetPrice() { return 0; }
    virtual int32_t GetUnlockLevel() { return 0; }
    // Writes the item's three strongest ratings (value and rating index).
    virtual bool GetMotives(int32_t*, int32_t*) { return false; }
    virtual bool Get3DShader(ObjectDefinition*) { return false; }
    virtual bool GetBigShader(uint32_t* out)
    {
        if (out) *out = 0;
        return false;
    }
    virtual ObjSelector* GetSelector() { return nullptr; }
    virtual IngredientToken GetIngredient() { return IngredientToken(); }
    virtual bool IsRecentlyUnlocked() { return false; }
    virtual bool IsEatFromInventory() { return false; }
    virtual bool IsPutInHand() { return false; }
    virtual bool IsCultivatable() { return false; }
    virtual bool IsClothing() { return false; }
    virtual bool IsCarriable() { return IsPutInHand(); }
    virtual bool CanAddToInventory(InventoryItems*) { return false; }
    virtual void AddToInventory(InventoryItems*) {}
    virtual void AddToInventory(InventoryItems*, int32_t) {}
    virtual void SetRecentlyUnlockedStatus(bool) {}
    virtual ClothingItem* GetClothingItem() { return nullptr; }
    uint32_t GetSmallShader() const { return m_SmallShaderID; }

protected:
    uint32_t m_SmallShaderID = 0;
};

class UICatalogItemObject : public UICatalogItemBase {
public:
    // A GUID without a type, or a type without resource data, keeps no
    // type: the list still shows the entry, with the default icon.
    void Initialize(int32_t guid);
    void GetName(char16_t* out) override;
    void GetDesc(char16_t* out) override;
    int32_t GetPrice() override;
    int32_t GetUnlockLevel() override;
    bool GetMotives(int32_t* values, int32_t* indices) override;
    bool Get3DShader(ObjectDefinition* out) override;
    ObjSelector* GetSelector() override { return m_pObjSelector; }
    bool IsPutInHand() override;
    bool CanAddToInventory(InventoryItems* inventory) override;
    // An ownable type goes in as an owned object; the counted form adds
    // nothing for objects.
    using UICatalogItemBase::AddToInventory;
    void AddToInventory(InventoryItems* inventory) override;

private:
    ObjSelector* m_pObjSelector = nullptr;
};

class UICatalogItemIngredient : public UICatalogItemBase {
public:
    void Initialize(IngredientToken ingredient);
    void GetName(char16_t* out) override;
    void GetDesc(char16_t* out) override;
    int32_t GetPrice() override;
    int32_t GetUnlockLevel() override;
    bool GetMotives(int32_t* values, int32_t* indices) override;
    bool GetBigShader(uint32_t* out) override;
    IngredientToken GetIngredient() override { return m_pIngredient; }
    bool CanAddToInventory(InventoryItems*) override { return true; }
    void AddToInventory(InventoryItems* inventory) override { AddToInventory(inventory, 1); }
    void AddToInventory(InventoryItems* inventory, int32_t count) override;

private:
    IngredientToken m_pIngredient;
};

class UICatalogItemInventoryToken : public UICatalogItemBase {
public:
    void Initialize(InventoryTokens token);
    void GetName(char16_t* out) override;
    void GetDesc(char16_t* out) override;
    bool GetMotives(int32_t* values, int32_t* indices) override;
    bool GetBigShader(uint32_t* out) override;
    bool IsEatFromInventory() override { return m_pInventoryToken.HasFlag(kTokenFastFood); }
    bool IsPutInHand() override { return m_pInventoryToken.HasFlag(kTokenHandObject); }
    bool IsCultivatable() override { return m_pInventoryToken.HasFlag(kTokenCanBePlanted); }
    bool CanAddToInventory(InventoryItems*) override { return true; }
    void AddToInventory(InventoryItems* inventory) override { AddToInventory(inventory, 1); }
    void AddToInventory(InventoryItems* inventory, int32_t count) override;
    InventoryTokens GetInventoryToken() const { return m_pInventoryToken; }

private:
    InventoryTokens m_pInventoryToken;
};

class UICatalogItemClothing : public UICatalogItemBase {
public:
    // Only a clothing item is kept; anything else leaves the entry empty.
    void Initialize(InventoryItem* item);
    void GetName(char16_t* out) override;
    void GetDesc(char16_t* out) override;
    bool GetBigShader(uint32_t* out) override;
    bool IsClothing() override { return true; }
    bool IsPlaceable() { return false; }
    bool CanAddToInventory(InventoryItems*) override { return true; }
    // The inventory takes the item itself; the count means nothing.
    void AddToInventory(InventoryItems* inventory) override;
    void AddToInventory(InventoryItems* inventory, int32_t) override { AddToInventory(inventory); }
    ClothingItem* GetClothingItem() override { return m_pClothingItem; }

private:
    ClothingItem* m_pClothingItem = nullptr;
    CatalogToken m_pCatalogToken;
};
