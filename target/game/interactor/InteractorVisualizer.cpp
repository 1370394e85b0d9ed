/*
 * Draws the player tools' feedback inside the level's own drawing pass. SetupDrawCallback asks the
 * player's tool to PreDraw, and the overloads here link a draw entry into the current house's
 * list. When the level reaches that entry, InteractorOrderTableCallback stores the render context
 * in s_pERC, finds the tool again by the player number in the entry and calls its Draw, which
 * comes back to the matching overload. Models and shaders come from a resource set kept for each
 * tool's address, made by CreateResources and released by DestroyResources.
 */
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/animation/Halomark.h"
#include "target/game/app/Player.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/ObjectManipulator.h"
#include "target/game/interactor/PlacementObject.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/interactor/SocialModeInteractor.h"
#include "target/game/interactor/ToolLighting.h"
#include "target/game/interactor/VokInteractor.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

namespace InteractorModule {

namespace {

// The level links the entry itself into its list: queued a second time
// before a frame drew the list, it would link to itself.
bool IsQueued(const EHouse& house, const EOrderTableData& entry)
{
    const ERLevel* const level = house.GetRLevel();
    // Entries are compared by address, not content, because it is the link inside the entry that
    // must not be used twice. Without a level nothing counts as queued.
    for (const EOrderTableData* d = level ? level->m_houseObjectList : nullptr; d; d = d->pNext)
        if (d == &entry) return true;
    return false;
}

constexpr uint32_t kRayBeamModel = 0x13187659;

}  // namespace

const EVec3 InteractorVisualizer::white(1.0f, 1.0f, 1.0f);
const EVec3 InteractorVisualizer::green(0.0f, 1.0f, 0.0f);
const EVec3 InteractorVisualizer::red(1.0f, 0.0f, 0.0f);

// Frees only the default entries. References held in a tool's resource set go back through
// DestroyResourceSet, which has to run while the visualiser still exists.
InteractorVisualizer::~InteractorVisualizer()
{
    Shutdown();
}

void InteractorVisualizer::Initialize()
{
    for (EOrderTableData*& entry : m_pDefaultDrawOrderTableData) {
        // A repeated call resets the entries it has. A failed allocation leaves null, and
        // PreDrawDefaultEntry then queues nothing for that player.
        if (!entry) entry = new (std::nothrow) EOrderTableData;
        if (!entry) continue;
        entry->pmOrient = nullptr;
        entry->pLights = nullptr;
        entry->pInstance = nullptr;
        entry->callbackParam1 = 0;
        entry->callbackParam2 = 0;
        entry->pvPos = nullptr;
        entry->pfnCallback = &InteractorOrderTableCallback;
    }
}

void InteractorVisualizer::Shutdown()
{
    for (EOrderTableData*& entry : m_pDefaultDrawOrderTableData) {
        // The level links these entries by address, so its list must not be drawn with one of them
        // after this. Setting null lets the destructor run Shutdown a second time.
        delete entry;
        entry = nullptr;
    }
}

EOrderTableData* InteractorVisualizer::GetDefaultDrawOrderTableData(int32_t player) const
{
    return player >= 0 && player < kNumPlayers ? m_pDefaultDrawOrderTableData[player] : nullptr;
}

InteractorResourceSet* InteractorVisualizer::CreateResourceSet(Interactor& tool)
{
    // A tool asking twice gets the set it already has, with its references intact.
    const auto found = m_InteractorResourcesMap.find(&tool);
    if (found != m_InteractorResourcesMap.end()) return &found->second;
    return &m_InteractorResourcesMap.insert({&tool, InteractorResourceSet{}}).first->second;
}

bool InteractorVisualizer::DestroyResourceSet(Interactor& tool)
{
    const auto found = m_InteractorResourcesMap.find(&tool);
    if (found == m_InteractorResourcesMap.end()) return false;
    // Has to come before the erase: the set's destruction gives no reference back.
    found->second.ClearSet();
    m_InteractorResourcesMap.erase(found);
    return true;
}

InteractorResourceSet* InteractorVisualizer::GetInteractorResourceSet(Interactor* tool)
{
    if (!tool) return nullptr;
    const auto found = m_InteractorResourcesMap.find(tool);
    return found != m_InteractorResourcesMap.end() ? &found->second : nullptr;
}

void InteractorVisualizer::SetupDrawCallback(EHouse*, int32_t player)
{
    // The house passed in is not used; the entries go to the current house from the globals.
    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    Interactor* const tool = InteractorManager::GetSingleton()->GetPlayerInteractor(player, INVALID_TYPE);
    if (visualizer && tool) tool->PreDraw(*visualizer);
}

void InteractorVisualizer::PreDrawAtToolPos(Interactor& tool)
{
    PreDrawDefaultEntry(tool, tool.GetPos());
}

// Shared by the tools that need no entry of their own: one entry for each player, aimed at the
// position given.
void InteractorVisualizer::PreDrawDefaultEntry(Interactor& tool, const EVec3& pos)
{
    EOrderTableData* const entry = GetDefaultDrawOrderTableData(tool.GetPlayerId());
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    if (!entry || !house) return;
    entry->callbackParam1 = uintptr_t(tool.GetPlayerId());
    // The address is kept, not the value: pos must live until the level has drawn the entry, so a
    // temporary can't be passed.
    entry->pvPos = &pos;
    // The fields above are refreshed even when the entry is already queued, so it follows the
    // latest position without being linked again.
    if (!IsQueued(*house, *entry)) house->InsertHouseObject(entry);
}

void InteractorVisualizer::PreDraw(DirectInteractor& tool)
{
    PreDrawAtToolPos(tool);
}

void InteractorVisualizer::PreDraw(SocialModeInteractor& tool)
{
    PreDrawAtToolPos(tool);
}

void InteractorVisualizer::InteractorOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry)
{
    // Set before the tool draws, because the draw functions here take their render context from
    // s_pERC.
    s_pERC = drawData.prc;
    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    Interactor* const tool =
        entry ? InteractorManager::GetSingleton()->GetPlayerInteractor(int32_t(entry->callbackParam1), INVALID_TYPE)
              : nullptr;
    if (tool && visualizer) {
        // The state tells the tool which kind of entry is being drawn: 0 from a default entry, 1
        // from one made by AddOwnEntry.
        tool->SetDrawState(int32_t(entry->callbackParam2));
        tool->Draw(*visualizer);
    }
    // The tools set their own matrices, shaders and lights: the level must
    // send its own again for the entries after this one.
    drawData.DirtyModelMatrix();
    drawData.DirtyShader();
    drawData.DirtyViewMatrix();
    drawData.DirtyLights();
}

void InteractorVisualizer::Draw(DirectInteractor& tool)
{
    DrawHalomark(tool.GetHalomark());
}

void InteractorVisualizer::DrawHalomark(Halomark* marker)
{
    // The colour is set before the checks, so it is refreshed even when the marker stays hidden.
    // The marker shows only for a selected person who is in the world with data word 34 at zero,
    // and not under the player-controlled social camera.
    if (!marker) return;
    marker->SetPlayerColor();
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person || !person->IsInWorld() || person->GetData(34) != 0) return;
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    if (director && director->IsInSocialModePlayerControlledCameraMode()) return;
    marker->Draw(s_pERC);
}

bool InteractorVisualizer::CreateResources(RayInteractor& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    // The result is ignored because the model may still be loading; DrawResource looks it up at
    // each draw and skips it until it is there.
    set->AddModel(kRayBeamModel);
    return true;
}

bool InteractorVisualizer::DestroyResources(RayInteractor& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(RayInteractor& tool)
{
    PreDrawAtToolPos(tool);
}

void InteractorVisualizer::Draw(RayInteractor& tool)
{
    DrawHalomark(tool.GetHalomark());
}

// The index counts shader requests in the order they were added, not ids: 0 is the first shader
// the tool asked for. False means nothing was selected, and the shader set before stays in force.
bool InteractorVisualizer::SelectShader(Interactor& tool, int32_t index)
{
    InteractorResourceSet* const set = GetInteractorResourceSet(&tool);
    if (!set || index < 0 || size_t(index) >= set->m_ShaderLoadRequestSet.size()) return false;
    ERShader* const shader = set->GetShader(set->m_ShaderLoadRequestSet[size_t(index)]);
    if (!shader) return false;
    shader->Select(s_pERC, 0);
    return true;
}

void InteractorVisualizer::DrawResource(Interactor& tool, uint32_t modelId, const EVec3& colour, EMat4* orient)
{
    InteractorResourceSet* const set = GetInteractorResourceSet(&tool);
    ERModel* const model = set ? set->GetModel(modelId) : nullptr;
    if (!model) return;
    SetToolLight(m_Lights, colour);
    EMat4 identity;
    identity.Id();
    EMat4* const matrix = orient ? orient : &identity;
    // Scales the caller's own matrix in place, so a matrix used for a second call would be scaled
    // twice: build a new one for each draw.
    matrix->PreScale(model->m_scaler);
    if (!s_pERC) return;
    s_pERC->Lights(&m_Lights);
    s_pERC->ModelMatrix(matrix);
    model->Draw(s_pERC);
}

bool InteractorVisualizer::CreateResources(VokInteractor& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    set->AddModel(VokInteractor::kBeamModelId);
    return true;
}

bool InteractorVisualizer::DestroyResources(VokInteractor& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(VokInteractor& tool)
{
    PreDrawAtToolPos(tool);
}

void InteractorVisualizer::Draw(VokInteractor& tool)
{
    DrawHalomark(tool.GetHalomark());
    const EVec3& colour = Halomark::s_halomarkParms.m_playerColor;
    for (int32_t i = 0; i < VokInteractor::kNumFadeSquares; ++i) {
        const FadeSquare& square = tool.GetFadeSquare(i);
        if (square.ShouldDraw()) square.Draw(s_pERC, colour);
    }
    // Puts full alpha back before the beam, whatever the fade squares left set.
    if (s_pERC) s_pERC->SetAlpha(1.0f);
    EMat4 beam;
    beam.Id();
    // The beam takes only x and y from the tool and starts at height 0; the scale below stretches
    // z alone, so it can't shift the beam sideways.
    beam.PostTranslate(tool.GetPos().x, tool.GetPos().y, 0.0f);
    beam.PreScale(1.0f, 1.0f, tool.GetBeamScale());
    DrawResource(tool, VokInteractor::kBeamModelId, colour, &beam);
}

void InteractorVisualizer::SetDefaultLights()
{
    SetFlatLights(white);
}

void InteractorVisualizer::SetFlatLights(const EVec3& colour)
{
    // With no directional or point lights counted, the ambient colour alone lights what is drawn.
    m_Lights.numDir = 0;
    m_Lights.numPoint = 0;
    m_Lights.amb.vColor = colour;
    if (s_pERC) s_pERC->Lights(&m_Lights);
}

// ---- The object tools.

void InteractorVisualizer::AddOwnEntry(InteractorResourceSet& set, const Interactor& tool, int32_t sortMode,
                                       const EVec3* pos)
{
    EOrderTableData entry;
    entry.SetDefaults();
    entry.sortMode = sortMode;
    // Only the address of the position is stored, so it must outlive the set; CreateResources
    // passes the tool's own member for this.
    entry.pvPos = pos;
    entry.pfnCallback = &InteractorOrderTableCallback;
    entry.callbackParam1 = uintptr_t(tool.GetPlayerId());
    // Marks the entry as the tool's own: ObjectManipulator draws nothing for state 0, the state a
    // default entry carries.
    entry.callbackParam2 = 1;
    set.AddOrderTableData(entry);
}

void InteractorVisualizer::PreDrawOwnEntry(Interactor& tool)
{
    InteractorResourceSet* const set = GetInteractorResourceSet(&tool);
    // Entry 0 is the first one AddOwnEntry stored, and the one linked into the house list.
    EOrderTableData* const entry = set ? set->GetOrderTableData(0) : nullptr;
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    if (!entry || !house) return;
    entry->callbackParam1 = uintptr_t(tool.GetPlayerId());
    if (!IsQueued(*house, *entry)) house->InsertHouseObject(entry);
}

bool InteractorVisualizer::CreateResources(ObjectManipulator& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    set->AddModel(kCursorModelId);
    for (const uint32_t id : kBlueprintShaderIds) set->AddShader(id);
    // Call once for each set: a second call appends another entry, and the growing vector may move
    // entry 0 while the level still links to it.
    AddOwnEntry(*set, tool, 0x1000, &tool.GetPos());
    return true;
}

bool InteractorVisualizer::DestroyResources(ObjectManipulator& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(ObjectManipulator& tool)
{
    PreDrawOwnEntry(tool);
}

void InteractorVisualizer::Draw(ObjectManipulator& tool)
{
    if (tool.GetDrawState() == 0) return;
    // The cursor model needs both blueprint mode and its own switch, while the object in hand
    // below depends only on the placement's override flag.
    if (BlueprintInteractor::GetIsBlueprintModeEnabled()) {
        DrawBPVisuals(s_pERC, tool);
        if (tool.GetIsCursorModelEnabled()) {
            const EHouse* const house = GetULMGlobals()->_pCurHouse;
            const EVec3& snapped = tool.GetSnappedPos();
            EMat4 orient;
            orient.Id();
            // The height comes from the table by lot number, or is 0 without a house.
            orient.PostTranslate(snapped.x, snapped.y, house ? GetGridDrawOffset(house->GetLotNum()) : 0.0f);
            DrawResource(tool, kCursorModelId, *Player::GetInteractorColor(), &orient);
        }
    }
    PlacementObject& placement = tool.GetPlacementObject();
    if (placement.GetDrawOverrideFlag()) Draw(placement, tool.GetSnappedPos());
}

// Draws the grid tiles under the object in hand and then the object, both at the snapped position.
// Both models must be loaded, or neither is drawn.
void InteractorVisualizer::Draw(PlacementObject& placement, const EVec3& snappedPos)
{
    cXMTObject* const grid = placement.GetGridObject();
    cXObject* const object = placement.GetObjectInHand();
    IVokInstance* const gridDrawable = grid ? grid->GetIVokInstance() : nullptr;
    IVokInstance* const drawable = object ? GetObjectInstance(object) : nullptr;
    ERModel* const gridModel = gridDrawable ? gridDrawable->GetModel() : nullptr;
    ERModel* const model = drawable ? drawable->GetModel() : nullptr;
    if (!gridModel || !model || !s_pERC) return;

    m_Lights.numDir = 0;
    m_Lights.numPoint = 0;
    // The flag is the one ShadeModelToShowValidState sets. A refused object gets a red ambient of
    // twice full strength, with no green or blue, and the grid shares that light.
    const bool refused = (drawable->GetCursFlags() & IVokInstance::kPlacementError) != 0;
    m_Lights.amb.vColor = refused ? EVec3(2.0f, 0.0f, 0.0f) : white;
    // The house offset is read at the first draw that gets this far and reused from then on.
    if (!s_ghostHouseOffsetTaken) {
        if (const EHouse* const house = GetULMGlobals()->_pCurHouse) s_ghostHouseOffset = house->GetHouseOff();
        s_ghostHouseOffsetTaken = true;
    }
    const float xOffset = s_ghostHouseOffset.x;
    const float yOffset = s_ghostHouseOffset.y;
    s_pERC->Lights(&m_Lights);

    cXMTObject* const record = grid->GetMTObject();
    int32_t steps = ChainLimit();
    for (cXMTObject* part = record ? record->GetFirstMultiTileObject() : nullptr; part && steps-- > 0;
         part = part->GetNextMultiTileObject()) {
        IVokInstance* const partDrawable = part->GetIVokInstance();
        const cXMTObject* const offsets = part->GetMTObject();
        // A part without a drawable or record ends the grid there, but the object is still drawn.
        if (!partDrawable || !offsets) break;
        partDrawable->SetObjOrient();
        // A copy, so moving and scaling it leaves the drawable's own orientation as it was.
        EMat4 orient = partDrawable->GetOrient();
        // The tile offsets cross over: YOff moves along x and XOff along y. A part with XOff 1 and
        // YOff 0 lands one unit further in y.
        orient.PostTranslate(snappedPos.x + xOffset + float(offsets->GetYOff()),
                             snappedPos.y + yOffset + float(offsets->GetXOff()), 0.0f);
        orient.PreScale(gridModel->m_scaler);
        s_pERC->ModelMatrix(&orient);
        gridModel->Draw(s_pERC);
    }

    drawable->SetObjOrient();
    EMat4 orient = drawable->GetOrient();
    orient.PostTranslate(snappedPos.x + xOffset, snappedPos.y + yOffset, 0.0f);
    // Sent again so the object gets the same light whatever drawing the grid left set.
    s_pERC->Lights(&m_Lights);
    if (model->IsHierarchical()) {
        EAnimController* const controller = drawable->GetAnimController();
        // The flag is up for this one draw and has to come down before the return, or the
        // controller's later draws would still carry it.
        controller->SetDrawOverrideFlag(true);
        controller->Draw(s_pERC, model, orient);
        controller->SetDrawOverrideFlag(false);
        return;
    }
    // Only a model without a hierarchy is scaled here; the controller above is given the unscaled
    // matrix.
    orient.PreScale(model->m_scaler);
    s_pERC->ModelMatrix(&orient);
    model->Draw(s_pERC);
}

}  // namespace InteractorModule
