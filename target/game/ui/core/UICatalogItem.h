// The catalogue's uniform item: one entry of a buy or inventory list, be it
// an object type or a clothing item, answering its name, description,
// price, unlock level and icons. Each kind holds the one thing it wraps
// (not owned); the base answers null, 0 or false to every query.
#pragma once

#include "target/game/simulator/object/InventoryItem.h"

#include <cstdint>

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
    virtual bool GetMotives(int32_t*, int32_t*) { return false; }
    virtual bool GetBigShader(uint32_t* out)
    {
        if (out) *out = 0;
        return false;
    }
    virtual ObjSelector* GetSelector() { return nullptr; }
    virtual bool IsPutInHand() { return false; }
    virtual bool IsClothing() { return false; }
    virtual bool IsCarriable() { return IsPutInHand(); }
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
    ObjSelector* GetSelector() override { return m_pObjSelector; }
    bool IsPutInHand() override;

private:
    ObjSelector* m_pObjSelector = nullptr;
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
    ClothingItem* GetClothingItem() override { return m_pClothingItem; }

private:
    ClothingItem* m_pClothingItem = nullptr;
    CatalogToken m_pCatalogToken;
};
