/*
 * Writes possession rows in two steps: the plain numbers go in with the row, then strings and
 * catalogue entries are added to the image and the row's fields are pointed at them.
 * AddCatalogToken builds one catalogue entry and returns its place, which both tables use for rows
 * that have one.
 */
#include "tools/InventoryTablesWriter.h"

#include "target/game/simulator/qdata/InventoryRecords.h"

QuickdataRef AddCatalogToken(QuickdataImageBuilder& b, const CatalogTokenData& data)
{
    using L = CatalogTokenLayout;
    TStoredRecord<L> record;
    record.Set<L::m_ID>(data.id);
    record.Set<L::m_SmallIconID>(data.smallIconID);
    record.Set<L::m_LargeIconID>(data.largeIconID);
    record.Set<L::m_Sort>(data.sort);
    // The record goes in as raw bytes outside any table. Its text pointers are set afterwards,
    // because their address depends on where the blob landed.
    const QuickdataRef place = b.AddBlob(std::vector<uint8_t>(record.Bytes(), record.Bytes() + L::kStoredSize));
    const std::pair<const std::u16string*, uint32_t> texts[] = {{&data.name, kStoredFieldOf<L, L::m_Name>.offset},
                                                                 {&data.desc, kStoredFieldOf<L, L::m_Desc>.offset}};
    for (const auto& [text, offset] : texts) {
        // An empty text uses up no text key, and its pointer field stays as the record left it.
        if (text->empty()) continue;
        const uint32_t key = b.AddLocText();
        b.SetLocText(0, key, *text);
        // The field points at the key's slot and not at the characters, which were stored for
        // language 0.
        b.SetPointer(place.At(offset), QuickdataImageBuilder::LocSlot(key));
    }
    return place;
}

void AddInventoryTables(QuickdataImageBuilder& b, const InventoryTablesData& tables)
{
    using T = InventoryTokensLayout;
    const uint32_t tokens = b.AddTable<T>("InventoryTokens", false);
    for (const InventoryTokenData& data : tables.tokens) {
        TStoredRecord<T> record;
        record.Set<T::GUID>(data.guid);
        record.Set<T::flags>(data.flags);
        record.Set<T::ID>(data.id);
        record.Set<T::FCS_ID>(data.fcsID);
        record.Set<T::harvestHeight>(data.harvestHeight);
        record.Set<T::propIndex>(data.propIndex);
        record.Set<T::replenishRate>(data.replenishRate);
        record.Set<T::seedSourceGUID>(data.seedSourceGUID);
        record.Set<T::toolClass>(data.toolClass);
        record.Set<T::toolClassHarvest>(data.toolClassHarvest);
        record.Set<T::toolLevel>(data.toolLevel);
        record.Set<T::toolLevelHarvest>(data.toolLevelHarvest);
        const QuickdataRef row = b.AddRow(tokens, "", record);
        // Each row gets a catalogue entry of its own, even when two rows carry equal data.
        if (data.catalog) b.SetField<T, T::catalogRef>(row, AddCatalogToken(b, *data.catalog));
    }

    using C = ClothingItemsLayout;
    const uint32_t clothing = b.AddTable<C>("ClothingItems", false);
    for (const ClothingItemData& data : tables.clothing) {
        TStoredRecord<C> record;
        record.Set<C::tokenID>(data.tokenID);
        const QuickdataRef row = b.AddRow(clothing, "", record);
        // Both strings are added and set even when empty, unlike the optional catalogue entry
        // below.
        b.SetField<C, C::bodyPart>(row, b.AddString(data.bodyPart));
        b.SetField<C, C::clothingSetName>(row, b.AddString(data.clothingSetName));
        if (data.catalog) b.SetField<C, C::catalogToken>(row, AddCatalogToken(b, *data.catalog));
    }
}
