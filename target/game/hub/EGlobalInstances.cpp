// The hub's drawables of simulated objects, their sprites, the sprite and
// counter-model tables, the types' drawable data and the zero-footprint
// test. Drawables belong to the current house's object manager; without a
// house nothing is made but a person's drawable, which the hub keeps, and a
// drawable let go without one is left to the manager that made it.
#include "common/engine/resource/Quickdata.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/SpriteTables.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/simulator/qdata/FindRes.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr int16_t kZeroExtentFlags = 0x2 | 0x4;
// A person's shadow only casts: the level keeps it among the casters and
// does not draw it as an instance.
constexpr uint32_t kPersonShadowFlag = 0x40000;

// The sprite quick data's table by that name, a null table unless its rows
// hold a whole Row.
template <class Row>
ERQTable<Row> SpriteTable(const char* name)
{
    ERQTable<Row> table;
    return FindHubTable(GetULMGlobals()->m_pSpriteIdToResId, name, &table) ? table : ERQTable<Row>();
}

// The manager keeps the drawable; it and its shadow are placed in rooms and
// hidden by the person.
void PutPersonInHouse(EVok* vok, cXPerson* person, EIObjectMan& objects, ERLevel& level)
{
    objects.AttachObject(vok);
    level.InsertInstance(vok);
    const auto key = reinterpret_cast<uintptr_t>(static_cast<cXObject*>(person));
    if (EVokShadow* const shadow = vok->GetShadow()) {
        shadow->m_instanceFlags |= kPersonShadowFlag;
        level.InsertInstance(shadow);
        shadow->RegisterThisSideFn(key, ThisSide);
        shadow->RegisterHiddenFn(key, Hidden);
    }
    vok->RegisterThisSideFn(key, ThisSide);
    vok->RegisterHiddenFn(key, Hidden);
}

}  // namespace

void OrientObjectInstance(cXObject* obj)
{
    if (IVokInstance* const instance = GetObjectInstance(obj)) instance->SetObjOrient();
}

IVokInstance* GetObjectInstance(cXObject* obj)
{
    return obj ? obj->GetIVokInstance() : nullptr;
}

void EGlobal::AllocInstance(cXObject* obj)
{
    if (!obj || (obj->GetSelector() && obj->GetSelector()->GetIsPerson())) return;
    if (IVokInstance* const instance = obj->GetIVokInstance()) {
        instance->SetObjOrient();
        return;
    }
    EHouse* const house = GetHouse();
    if (!house || !house->m_pObjectMan) return;
    obj->SetIVokInstance(house->m_pObjectMan->AddObject(obj, house->GetRLevel()));
}

void EGlobal::AllocPersonInstance(cXPerson* person)
{
    if (!person || s_bPersonInstanceFails) return;
    EHouse* const house = GetHouse();
    EIObjectMan* const objects = house ? house->m_pObjectMan : nullptr;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    const bool headless = !objects || !level;
    EVok* const vok = new (std::nothrow) EVok(person);
    if (!vok) return;
    if (headless)
        s_PersonInstances.push_back(vok);
    else
        PutPersonInHouse(vok, person, *objects, *level);
    person->SetIVokInstance(vok);
    person->SetEVokPerson(vok);
}

// Without a house the drawable is not reached: its manager may have gone
// with the house and taken it along.
void EGlobal::DestroyInstance(IBaseVokInstance** ppInstance)
{
    if (!ppInstance || !*ppInstance) return;
    IBaseVokInstance* const base = *ppInstance;
    *ppInstance = nullptr;
    EGlobal* const hub = GetULMGlobals();
    const auto made = std::find(s_PersonInstances.begin(), s_PersonInstances.end(), base);
    const bool madeHeadless = made != s_PersonInstances.end();
    EHouse* const house = hub->_pCurHouse;
    if (!house && !madeHeadless) return;
    IVokInstance* const instance = base->GetVokInstance();
    if (hub->_pSelectedVok && instance && instance->GetXOb() == static_cast<cXObject*>(hub->_pSelectedVok))
        hub->_pSelectedVok = nullptr;
    if (house && instance) {
        ERLevel* const level = house->GetRLevel();
        if (level) level->RemoveInstance(instance);
        instance->CleanupStuff(level);
        instance->RemoveSubModelsFromHouse(level);
        // The manager deletes whatever it is given, registered or not; a
        // person's drawable made headless is the hub's own to delete.
        if (house->m_pObjectMan && !madeHeadless) house->m_pObjectMan->FreeVoksObjectInstance(instance);
    }
    if (!madeHeadless) return;
    s_PersonInstances.erase(made);
    delete base;
}

ESpriteRender* EGlobal::AllocSpriteRenderer(cXObject* obj)
{
    ESpriteRenderMan* const sprites = GetULMGlobals()->m_pSpriteMan;
    return sprites ? sprites->AddSprite(obj) : nullptr;
}

void EGlobal::FreeSpriteRenderer(cXObject* obj)
{
    if (ESpriteRenderMan* const sprites = GetULMGlobals()->m_pSpriteMan) sprites->MarkSprite(obj);
}

void EGlobal::UpdateSpriteRenderer(SpriteSlot* slot)
{
    if (ESpriteRenderMan* const sprites = GetULMGlobals()->m_pSpriteMan) sprites->SetSprite(slot);
}

// Sprite ids are unsigned: a larger id lies in the upper half.
SpriteIdToResIdNode EGlobal::ConvertSpriteIdToResId(uint32_t id)
{
    const ERQTable<SpriteIdToResIdNode> table = SpriteTable<SpriteIdToResIdNode>("SpriteIdToResIdNode");
    const int64_t at = findres_detail::Search<uint32_t>(table.GetNumRows(), id, [&table](uint32_t i, uint32_t* pKey) {
        *pKey = table.GetRow(i).resID();
        return true;
    });
    return at < 0 ? SpriteIdToResIdNode() : table.GetRow(uint32_t(at));
}

ECntrMdlLkupTable EGlobal::GetCounterModelTable()
{
    return SpriteTable<ECntrMdlLkupTable>("ECntrMdlLkupTable").GetRow(0);
}

void EGlobal::LoadSelectorData(ObjSelector* sel, bool bWait)
{
    _voksdataman.LoadSelectorData(sel, bWait);
}

void EGlobal::UnloadSelectorData(ObjSelector* sel)
{
    _voksdataman.UnloadSelectorData(sel, true);
}

bool EGlobal::CheckForZeroExtentOverride(const CTilePt& tile, const cXObject* pObjToIgnore)
{
    for (ObjectIterator it(tile); !it.finished(); ++it)
        if (*it != pObjToIgnore && CheckForZeroExtentOverride(*it)) return true;
    return false;
}

bool EGlobal::CheckForZeroExtentOverride(const cXObject* obj)
{
    const ObjDefinition def = obj ? obj->GetDef() : ObjDefinition();
    return def && (def.Get<ObjDefinitionLayout::miscFlags>() & kZeroExtentFlags) != 0;
}

namespace {

// What the object types ask of the hub: their drawable data and the heads
// and names of the people the game knows.
class HubTypeData final : public TypeDataHub {
public:
    void LoadTypeData(ObjSelector* sel) override { _voksdataman.LoadSelectorData(sel, false); }
    void UnloadTypeData(ObjSelector* sel) override { _voksdataman.UnloadSelectorData(sel, false); }
    // GUIDs are stored unsigned; the types hand them on signed.
    bool GetRelationshipRow(int32_t guid, RelationshipRow* pRow) override
    {
        const RelationshipTable row = EGlobal::GetRelationshipTableRow(uint32_t(guid));
        if (!row || !pRow) return false;
        pRow->smallHead = row.smallHead();
        pRow->largeHead = row.largeHead();
        pRow->firstName = HubText(row.firstName());
        pRow->lastName = HubText(row.lastName());
        return true;
    }
};

HubTypeData s_hubTypeData;

}  // namespace

void EGlobal::InstallTypeDataHub()
{
    SetTypeDataHub(&s_hubTypeData);
}

void EGlobal::UninstallTypeDataHub()
{
    if (GetTypeDataHub() == &s_hubTypeData) SetTypeDataHub(nullptr);
}
