// The catalogue's item kinds. Texts come from the master type (a tile of a
// multi-tile object has none of its own).
#include "target/game/ui/core/UICatalogItem.h"

#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UISimulatorSupport.h"

namespace {

constexpr const char16_t* kMissingName = u"<COLOR_FFFF0000>-missing-name-";
constexpr const char16_t* kMissingDesc = u"<COLOR_FFFF0000>-missing-description-";

void CopyText(char16_t* out, const char16_t* text)
{
    if (!out) return;
    while (text && *text) *out++ = *text++;
    *out = 0;
}

ObjDefinition DefinitionOf(ObjSelector* selector)
{
    return selector ? selector->GetMasterSelector()->GetDefinition() : ObjDefinition();
}

}  // namespace

void UICatalogItemObject::Initialize(int32_t guid)
{
    m_SmallShaderID = kDefaultSmallShaderID;
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const selector = folder ? folder->GetSelectorByGUID(guid) : nullptr;
    if (!selector || !selector->GetResData()) return;
    m_pObjSelector = selector;
    if (const uint32_t icon = selector->GetResData().ulmQueueShaderID()) m_SmallShaderID = icon;
}

void UICatalogItemObject::GetName(char16_t* out)
{
    if (!out || !m_pObjSelector) return;
    CopyText(out, m_pObjSelector->GetMasterSelector()->GetSelectorCatalogName().c_str());
}

void UICatalogItemObject::GetDesc(char16_t* out)
{
    if (!out || !m_pObjSelector) return;
    CopyText(out, m_pObjSelector->GetMasterSelector()->GetSelectorCatalogDescription().c_str());
}

int32_t UICatalogItemObject::GetPrice()
{
    const ObjDefinition def = DefinitionOf(m_pObjSelector);
    return def ? def.Get<ObjDefinitionLayout::price>() : 0;
}

int32_t UICatalogItemObject::GetUnlockLevel()
{
    const ObjDefinition def = m_pObjSelector ? m_pObjSelector->GetDefinition() : ObjDefinition();
    return def ? def.Get<ObjDefinitionLayout::aspirationThreshhold>() : 0;
}

bool UICatalogItemObject::GetMotives(int32_t* values, int32_t* indices)
{
    return UISimulatorSupport::get_motives(m_pObjSelector, 3, values, indices);
}

bool UICatalogItemObject::IsPutInHand()
{
    const ObjDefinition def = m_pObjSelector ? m_pObjSelector->GetDefinition() : ObjDefinition();
    return def && def.Get<ObjDefinitionLayout::isCarryable>() != 0;
}

void UICatalogItemClothing::Initialize(InventoryItem* item)
{
    if (!item || !item->IsClothing()) return;
    m_pClothingItem = static_cast<ClothingItem*>(item);
    m_pCatalogToken = m_pClothingItem->GetCatalogToken();
    if (!m_pCatalogToken.IsNull()) m_SmallShaderID = m_pClothingItem->GetSmallIconID();
}

void UICatalogItemClothing::GetName(char16_t* out)
{
    const char16_t* const text = m_pCatalogToken.IsNull() ? nullptr : m_pCatalogToken.m_Name().c_str();
    CopyText(out, text && *text ? text : kMissingName);
}

void UICatalogItemClothing::GetDesc(char16_t* out)
{
    const char16_t* const text = m_pCatalogToken.IsNull() ? nullptr : m_pCatalogToken.m_Desc().c_str();
    CopyText(out, text && *text ? text : kMissingDesc);
}

bool UICatalogItemClothing::GetBigShader(uint32_t* out)
{
    uint32_t id = 0;
    bool found = true;
    if (m_pClothingItem)
        id = m_pClothingItem->GetSmallIconID();
    else if (!m_pCatalogToken.IsNull())
        id = m_pCatalogToken.m_LargeIconID();
    else
        found = false;
    if (out) *out = id;
    return found;
}
