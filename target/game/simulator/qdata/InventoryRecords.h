// The object database's possession rows: "InventoryTokens" (one counted kind
// of thing a family can hold), "ClothingItems" (one piece of clothing, named
// by body part and clothing set) and the catalogue entry both may point to.
// Big-endian, declared once for the views of the inventory and the writer in
// tools/.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

// Describes three kinds of stored row as constants only: a Field enum, the byte order, the row
// size and a table giving the type and byte offset of the fields. The structs hold no row data
// themselves. Readers and writer share these offsets, so after a change to one of them, rows
// written earlier no longer match. The flag bits at the end belong to the flags word of the token
// row.
struct CatalogTokenLayout {
    enum Field : uint32_t { m_ID, m_Name, m_Desc, m_SmallIconID, m_LargeIconID, m_Sort };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    // m_ID takes bytes 0 and 1 and m_Name starts at 4, so bytes 2 and 3 belong to no field, nor do
    // 22 and 23 after m_Sort.
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(m_ID, "m_ID", 0),
        StoredLocText(m_Name, "m_Name", 4),
        StoredLocText(m_Desc, "m_Desc", 8),
        StoredScalar<uint32_t>(m_SmallIconID, "m_SmallIconID", 12),
        StoredScalar<uint32_t>(m_LargeIconID, "m_LargeIconID", 16),
        StoredScalar<int16_t>(m_Sort, "m_Sort", 20),
    };
};
static_assert(StoredRecordIsSound<CatalogTokenLayout>());

struct InventoryTokensLayout {
    enum Field : uint32_t {
        GUID,
        flags,
        catalogRef,
        ID,
        FCS_ID,
        harvestHeight,
        propIndex,
        replenishRate,
        seedSourceGUID,
        toolClass,
        toolClassHarvest,
        toolLevel,
        toolLevelHarvest,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 36;
    // These fields leave no gap: the last, two bytes at 34, ends at kStoredSize, 36. A new field
    // therefore needs a larger row.
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(GUID, "GUID", 0),
        StoredScalar<uint32_t>(flags, "flags", 4),
        StoredPointer(catalogRef, "catalogRef", 8),
        StoredScalar<int16_t>(ID, "ID", 12),
        StoredScalar<int16_t>(FCS_ID, "FCS_ID", 14),
        StoredScalar<int16_t>(harvestHeight, "harvestHeight", 16),
        StoredScalar<int16_t>(propIndex, "propIndex", 18),
        StoredScalar<int32_t>(replenishRate, "replenishRate", 20),
        StoredScalar<int32_t>(seedSourceGUID, "seedSourceGUID", 24),
        StoredScalar<int16_t>(toolClass, "toolClass", 28),
        StoredScalar<int16_t>(toolClassHarvest, "toolClassHarvest", 30),
        StoredScalar<int16_t>(toolLevel, "toolLevel", 32),
        StoredScalar<int16_t>(toolLevelHarvest, "toolLevelHarvest", 34),
    };
};
static_assert(StoredRecordIsSound<InventoryTokensLayout>());

struct ClothingItemsLayout {
    enum Field : uint32_t { tokenID, bodyPart, clothingSetName, catalogToken };
    static constexpr std::endian kOrder = std::endian::big;
    // Three stored pointers of four bytes each from offset 4 give 4 + 3 * 4 = 16, whatever the
    // host's pointer size.
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(tokenID, "tokenID", 0),
        StoredPointer(bodyPart, "bodyPart", 4),
        StoredPointer(clothingSetName, "clothingSetName", 8),
        StoredPointer(catalogToken, "catalogToken", 12),
    };
};
static_assert(StoredRecordIsSound<ClothingItemsLayout>());

// The flag bits of an "InventoryTokens" row.
enum InventoryTokenFlag : uint32_t {
    // Single bits that combine: 0x21 is kTokenTool with kTokenFastTool, so test with a mask, not
    // by equality. The values skip 0x8, 0x40 and 0x200, which have no name here.
    kTokenTool = 0x1,
    kTokenResource = 0x2,
    kTokenFood = 0x4,
    kTokenMakesObject = 0x10,
    kTokenFastTool = 0x20,
    kTokenFastFood = 0x80,
    kTokenHandObject = 0x100,
    kTokenCanBePlanted = 0x400,
    kTokenDye = 0x4000,
};
