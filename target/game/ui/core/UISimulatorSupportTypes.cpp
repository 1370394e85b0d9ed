// The screens' view of object types: the folder's types and their texts,
// prices, icons and showcase data, the catalogue lists' filter, and the
// fence catalogue's entries by wall style.
#include "target/game/ui/core/UISimulatorSupport.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <array>
#include <new>

namespace {

using DL = ObjDefinitionLayout;

}  // namespace

ObjSelector* UISimulatorSupport::get_obj_selector(int32_t guid)
{
    ObjectFolder* const folder = GetObjectFolder();
    return folder ? folder->GetSelectorByGUID(guid) : nullptr;
}

ObjDefinition UISimulatorSupport::get_definition(ObjSelector* selector)
{
    return selector ? selector->GetDefinition() : ObjDefinition();
}

// A missing type leaves out untouched rather than empty, so a caller that reads the buffer
// regardless must set it beforehand.
void UISimulatorSupport::get_name(ObjSelector* selector, char16_t* out)
{
    if (!out || !selector) return;
    CopyText(out, selector->GetMasterSelector()->GetSelectorCatalogName().c_str());
}

void UISimulatorSupport::get_desc(ObjSelector* selector, char16_t* out)
{
    if (!out || !selector) return;
    CopyText(out, selector->GetMasterSelector()->GetSelectorCatalogDescription().c_str());
}

// The price is read from the master's definition, not the given type's own. A 0 can mean a free
// type as well as a missing one.
int32_t UISimulatorSupport::get_price(ObjSelector* selector)
{
    const ObjDefinition def = selector ? selector->GetMasterSelector()->GetDefinition() : ObjDefinition();
    return def ? def.Get<DL::price>() : 0;
}

// Tries the master first, then the sub-selectors the folder gives for n = 0, 1, 2 and so on, until
// one has data or the folder gives null. Without a folder only the master is tried.
ObjSelector* UISimulatorSupport::FindSelectorContainingResData(ObjSelector* selector)
{
    const ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* tried = selector ? selector->GetMasterSelector() : nullptr;
    for (int32_t n = 0; tried; ++n) {
        if (tried->GetResData()) return tried;
        tried = folder ? folder->GetNthSubSelector(tried, n) : nullptr;
    }
    return nullptr;
}

ResData UISimulatorSupport::GetResDataFromSelector(ObjSelector* selector)
{
    ObjSelector* const found = FindSelectorContainingResData(selector);
    return found ? found->GetResData() : ResData();
}

uint32_t UISimulatorSupport::GetObjectIconFromSelector(ObjSelector* selector)
{
    const ResData data = GetResDataFromSelector(selector);
    return data ? data.ulmQueueShaderID() : 0;
}

uint32_t UISimulatorSupport::GetObjectIconFromObject(cXObject* object)
{
    return object ? GetObjectIconFromSelector(object->GetSelector()) : 0;
}

bool UISimulatorSupport::GetObjSelector3dDisplayInfo(ObjSelector* selector, ObjectDefinition* out)
{
    if (!out || !selector) return false;
    const ResData data = GetResDataFromSelector(selector);
    const VECTOR<ObjAnimDef> states = data ? data.objectStates() : VECTOR<ObjAnimDef>();
    // Missing drawable data and data without states both end here as an empty list, with out still
    // unwritten. Past this point out is filled even when the model id is 0 and the answer is
    // false.
    if (states.empty()) return false;
    const ObjAnimDef first = states[0];
    *out = ObjectDefinition{data.ulmcharacterID(), first.GetModelID(), first.GetAnimationID(), nullptr};
    return out->modelID != 0;
}

void UISimulatorSupport::CreateObjectFolderSelectorArray(ObjSelector**& out, uint32_t& count)
{
    out = nullptr;
    count = 0;
    const ObjectFolder* const folder = GetObjectFolder();
    if (!folder || folder->CountSelectors() == 0) return;
    // The parentheses null the slots, so if the walk below ends before count is reached the rest
    // read as null, which ObjectAllowed turns down. The i < count test keeps a longer walk inside
    // the array.
    out = new (std::nothrow) ObjSelector*[folder->CountSelectors()]();
    if (!out) return;
    count = folder->CountSelectors();
    uint32_t i = 0;
    for (ObjSelector* s = folder->GetNextSelector(nullptr); s && i < count; s = folder->GetNextSelector(s)) out[i++] = s;
}

void UISimulatorSupport::CreateFilteredObjectFolderSelectorArray(ObjSelector**& out, uint32_t& count,
                                                                 ObjSelector* const* types, uint32_t typeCount,
                                                                 const SelectorFilterFunctor& filter)
{
    out = nullptr;
    count = 0;
    // Counts first so that the array gets exactly the size needed; the second pass then uses count
    // as its write index. If the second and fourth of five types pass, count ends at 2. The filter
    // must answer alike in both passes, or the second could overrun the array.
    uint32_t allowed = 0;
    for (uint32_t i = 0; types && i < typeCount; ++i) allowed += filter.ObjectAllowed(types[i]) ? 1 : 0;
    if (allowed == 0) return;
    out = new (std::nothrow) ObjSelector*[allowed]();
    if (!out) return;
    for (uint32_t i = 0; i < typeCount; ++i)
        if (filter.ObjectAllowed(types[i])) out[count++] = types[i];
}

bool UISimulatorSupport::SelectorFilterFunctor::ObjectAllowed(ObjSelector* selector) const
{
    if (!selector || selector->GetIsMultiTileSubObject()) return false;
    const ObjDefinition def = selector->GetDefinition();
    if (!def) return false;
    if (m_forceCorrectBMT && def.Get<DL::buildModeType>() != m_buildModeType) return false;
    const uint16_t flags = uint16_t(def.Get<DL::functionFlags>());
    if (flags == 0 && !m_allowFlagZeroObjects) return false;
    // One shared bit is enough: flags of 0x05 pass a filter of 0x04 but not one of 0x02. A filter
    // left at its default of 0 lets nothing through, so the caller must set m_functionFlags.
    if ((flags & m_functionFlags) == 0) return false;
    return int32_t(def.Get<DL::aspirationThreshhold>()) <= int32_t(m_maximumAspiration);
}

namespace {

// The walls' entry of the fence catalogue, laid out as a loaded block of its
// own so that its name reads as any catalogue text does: the record, the
// text slot its name points at, and the text.
class WallFenceBlock {
public:
    static constexpr uint32_t kDefLoadAddr = 0x7F000000;
    static constexpr uint32_t kShaderID = 0xDF1A8E83;
    static constexpr uint32_t kCost = 1;
    // All cultures; the record's field is 16 bits wide and keeps the low
    // half, as the console's did.
    static constexpr uint32_t kCultureFlags = 0xFFFF0000;
    static constexpr uint32_t kMaxTextUnits = 63;

    // Registration is checked at each call, not just after Make, so a block dropped from the
    // registry is registered again before its record is handed out.
    FenceData Get()
    {
        if (!m_made) Make();
        ELoadedBlockInfo info;
        if (!FindLoadedBlock(m_bytes.data(), uint32_t(m_bytes.size()), &info))
            RegisterLoadedBlock(ELoadedBlock{m_bytes.data(), uint32_t(m_bytes.size()), kDefLoadAddr}, 0, this);
        return FenceData(m_bytes.data());
    }
    void Forget()
    {
        ReleaseLoadedBlock(m_bytes.data());
        m_made = false;
    }

private:
    static constexpr uint32_t kSlotAt = FenceDataLayout::kStoredSize;
    static constexpr uint32_t kTextAt = kSlotAt + 4;

    void Make()
    {
        // Clears what an earlier, longer name may have left, and gives the text its terminator: at
        // most 63 units are written of the 64 there is room for.
        m_bytes.fill(0);
        TStoredRecord<FenceDataLayout> record;
        record.Set<FenceDataLayout::shaderID>(kShaderID);
        record.Set<FenceDataLayout::cost>(kCost);
        record.Set<FenceDataLayout::type>(UISimulatorSupport::kWallFenceStyle);
        record.Set<FenceDataLayout::cultureFlags>(int16_t(kCultureFlags & 0xFFFF));
        // The name is reached in two steps: the record holds the slot's address and the slot holds
        // the text's. Both are counted from kDefLoadAddr, the address under which Get registers
        // the bytes.
        record.Set<FenceDataLayout::name>(kDefLoadAddr + kSlotAt);
        for (uint32_t i = 0; i < record.Size(); ++i) m_bytes[i] = record.Bytes()[i];
        StoreBE32(m_bytes.data() + kSlotAt, kDefLoadAddr + kTextAt);
        const BString2 name = EGlobal::GetNewUIString("inv_wall_catalog_name", nullptr);
        for (uint32_t i = 0; i < name.length() && i < kMaxTextUnits; ++i)
            StoreBE16(m_bytes.data() + kTextAt + 2 * i, uint16_t(name[i]));
        m_made = true;
    }

    alignas(32) std::array<uint8_t, kTextAt + 2 * (kMaxTextUnits + 1)> m_bytes{};
    bool m_made = false;
};

// One block for the whole run, made at the first call; it must stay at one address because the
// registry is given a pointer to its bytes.
WallFenceBlock& WallFence()
{
    static WallFenceBlock s_block;
    return s_block;
}

}  // namespace

FenceData UISimulatorSupport::GetFenceDataFromWallStyle(int32_t style)
{
    // Style 1 is answered before the hub's set is looked at, so it needs no set and hides a hub
    // fence of type 1. For other styles the first entry of that type wins.
    if (style == kWallFenceStyle) return WallFence().Get();
    const FenceSet& fences = GetULMGlobals()->GetFenceSet();
    if (!fences) return FenceData();
    for (const FenceData fence : fences.entries())
        if (fence && fence.Get<FenceDataLayout::type>() == style) return fence;
    return FenceData();
}

void UISimulatorSupport::ForgetWallFenceForTest() { WallFence().Forget(); }
