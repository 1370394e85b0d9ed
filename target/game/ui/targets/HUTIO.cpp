#include "target/game/ui/targets/HUTIO.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/ui/targets/HutRecipe.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kPlacementTileGUID = 1079;
constexpr int32_t kObjDataDirection = 1;
constexpr int32_t kObjDataPlacementFlags = 42;
constexpr int32_t kObjDataPreviewTile = 4;

const HutData* PlanOfRecipe(uint32_t binaryGUID)
{
    // A zero id is an empty row of the table, not a plan.
    if (binaryGUID == 0) return nullptr;
    for (const HutData& row : KFTTarget::HutDataTable)
        if (uint32_t(row.binaryGuid) == binaryGUID) return &row;
    return nullptr;
}

// The ground tiles of a type: every level-0 part of its multi-tile group,
// or its one tile.
std::vector<CTilePt> TilesOfType(int32_t guid)
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(guid) : nullptr;
    if (!type || !type->GetDefinition() || ObjSelector::IsSingleTile(type->GetDefinition())) return {CTilePt(0, 0, 1)};
    std::vector<CTilePt> tiles;
    for (int32_t n = 0; ObjSelector* const part = folder->GetNthSubSelector(type, n); ++n) {
        const ObjDefinition def = part->GetDefinition();
        if (def.Get<ObjDefinitionLayout::levelOffset>() != 0) continue;
        int32_t x = 0, y = 0;
        ObjSelector::GetMultiTileOffsets(def.Get<ObjDefinitionLayout::subIndex>(), &x, &y);
        tiles.emplace_back(x, y, 1);
    }
    if (tiles.empty()) tiles.emplace_back(0, 0, 1);
    // The type folder's order is its hash order: the footprint takes the
    // tiles row by row, so its first tile, the preview's lead, is the corner.
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

bool Usable(const HutRecipe* recipe) { return recipe && recipe->IsInitialized() && !recipe->m_footprintList.empty(); }

}  // namespace

bool HUTIO::ReadHutRecipe(HutRecipe* recipe, uint32_t binaryGUID)
{
    const HutData* const plan = PlanOfRecipe(binaryGUID);
    if (!recipe || !plan) return false;
    recipe->ReleaseResources();
    const std::vector<CTilePt> tiles = TilesOfType(plan->placementObjectGuid);
    int32_t minX = 128, minY = 128, maxX = 0, maxY = 0;
    for (const CTilePt& t : tiles) {
        minX = std::min(minX, t.GetX());
        minY = std::min(minY, t.GetY());
        maxX = std::max(maxX, t.GetX());
        maxY = std::max(maxY, t.GetY());
    }
    recipe->m_sizeX = maxX - minX + 1;
    recipe->m_sizeY = maxY - minY + 1;
    for (const CTilePt& t : tiles) {
        const CTilePt shifted(t.GetX() - minX, t.GetY() - minY, 1);
        if (std::find(recipe->m_footprintList.begin(), recipe->m_footprintList.end(), shifted) ==
            recipe->m_footprintList.end())
            recipe->m_footprintList.push_back(shifted);
    }
    recipe->m_plan = *plan;
    recipe->m_initialized = true;
    return true;
}

bool HUTIO::RotatePoint(const CTilePt& src, CTilePt& dst, int32_t sizeX, int32_t sizeY, uint32_t rotation)
{
    if ((rotation & 6) == 0) {
        dst.Set(src.GetX(), src.GetY());
        return true;
    }
    const int32_t cx = sizeX / 2, cy = sizeY / 2;
    int32_t dx = src.GetX() - cx, dy = src.GetY() - cy;
    if (rotation == 2 || rotation == 4 || rotation == 6)
        CardinalRotateCoords(int(rotation), dx, dy);
    else
        dx = dy = 0;
    dst.Set(cx + dx, cy + dy);
    return true;
}

CTilePt HUTIO::LotTile(const HutRecipe& recipe, const CTilePt& tile, const CTilePt& origin, int32_t rotation)
{
    CTilePt turned(0, 0, 0);
    RotatePoint(tile, turned, recipe.m_sizeX, recipe.m_sizeY, uint32_t(rotation & 6));
    turned.Set(turned.GetX() + origin.GetX(), turned.GetY() + origin.GetY());
    return turned;
}

bool HUTIO::MakeHutPlacementObject(HutRecipe* recipe)
{
    if (!Usable(recipe)) return false;
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(kPlacementTileGUID) : nullptr;
    ObjectModule* const module = GetObjectModule();
    m_placementObject = nullptr;
    if (!type || !module) return false;
    bool made = true;
    for (const CTilePt& tile : recipe->m_footprintList) {
        cXMTObject* const part = new (std::nothrow) cXMTObject(type, m_placementObject, module);
        if (!part) {
            made = false;
            continue;
        }
        if (module->AddObject(part, 0) == 0) {
            delete part;
            made = false;
            continue;
        }
        if (!m_placementObject) m_placementObject = part;
        part->Initialize();
        EGlobal::AllocInstance(part);
        part->SetNormOffsets(tile.GetX() - recipe->m_sizeX / 2, tile.GetY() - recipe->m_sizeY / 2, 0);
        part->SetData(kObjDataDirection, 0);
        part->SetData(kObjDataPlacementFlags, 2);
        part->SetData(kObjDataPreviewTile, 1);
    }
    if (!m_placementObject) return false;
    m_placementObject->AssignOffsets();
    return made;
}

bool HUTIO::IsHutPlacementObjectInBounds(HutRecipe* recipe, const CTilePt& origin, int32_t rotation) const
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!m_placementObject || !Usable(recipe) || !world) return false;
    for (const CTilePt& tile : recipe->m_footprintList)
        if (world->OutOfBounds(LotTile(*recipe, tile, origin, rotation))) return false;
    return true;
}

bool HUTIO::IsValidFinalHutLocation(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!m_placementObject || !Usable(recipe) || !world) return false;
    // The preview must not stand in its own way.
    if (m_placementObject->IsInWorld()) m_placementObject->Pickup();
    bool valid = true;
    for (const CTilePt& tile : recipe->m_footprintList) {
        CTilePt lot = LotTile(*recipe, tile, origin, rotation);
        lot.SetLevel(1);
        if (world->OutOfBounds(lot) || !world->IsBuildable(lot)) {
            valid = false;
            break;
        }
    }
    SetColor(*recipe, origin, rotation, valid);
    return valid;
}

void HUTIO::SetColor(const HutRecipe& recipe, const CTilePt& origin, int32_t rotation, bool valid)
{
    InteractorModule::ShadeModelToShowValidState(m_objInHand, valid);
    const cFixedWorld* const world = GetFixedWorld();
    size_t n = 0;
    InteractorModule::ForEachPart(m_placementObject, [&](cXMTObject* part) {
        bool shown = valid;
        if (!valid && world && n < recipe.m_footprintList.size()) {
            // Only the tiles that spoil the spot show it.
            CTilePt lot = LotTile(recipe, recipe.m_footprintList[n], origin, rotation);
            lot.SetLevel(1);
            shown = !world->OutOfBounds(lot) && world->IsBuildable(lot);
        }
        ++n;
        if (IVokInstance* const drawable = part->GetIVokInstance()) {
            drawable->SetHighlight(IVokInstance::kPlacementValid, shown);
            drawable->SetHighlight(IVokInstance::kPlacementError, !shown);
        }
    });
}

bool HUTIO::PlaceHutPlacementObject(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    if (!IsHutPlacementObjectInBounds(recipe, origin, rotation)) return false;
    const bool valid = IsValidFinalHutLocation(recipe, origin, rotation);
    const int16_t turn = int16_t(rotation & 6);
    InteractorModule::ForEachPart(m_placementObject, [turn](cXMTObject* part) { part->SetData(kObjDataDirection, turn); });
    m_placementObject->AssignOffsets();
    // The lead is the first footprint tile; the others follow its offsets.
    const CTilePt lead = LotTile(*recipe, recipe->m_footprintList.front(), origin, rotation);
    m_placementObject->Place(lead.ToFTilePt(), 1, nullptr, 0);
    return valid;
}

void HUTIO::DeleteHutPlacementObject()
{
    if (!m_placementObject) return;
    if (ObjectModule* const module = GetObjectModule()) module->KillObject(m_placementObject->GetID());
    m_placementObject = nullptr;
}

bool HUTIO::PlaceHut(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    if (!Usable(recipe)) return false;
    if (cFixedWorld* const world = GetFixedWorld()) {
        for (const CTilePt& tile : recipe->m_footprintList) {
            const CTilePt lot = LotTile(*recipe, tile, origin, rotation);
            if (!world->OutOfBounds(lot)) world->SetFloor(lot, kHutFloorPattern);
        }
        world->ComputeRooms(0);
    }
    EGlobal::RecalcHouse();
    m_builtHuts.push_back({recipe->m_plan.planId, CTilePt(origin.GetX(), origin.GetY(), 0), rotation});
    return true;
}
