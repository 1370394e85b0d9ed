/*
 * Runs the players' tools: makes a set for each active player, switches the active one and updates
 * it each frame. A request only queues a record and a flag bit; the update runs the input
 * sessions, then goes through the players, applying a queued change before updating the tool. The
 * sets, active records, pending changes, info records and borrowed bits are parallel vectors
 * indexed by player id. Tools belong to their set, except test doubles, whose borrowed bit keeps
 * the manager from deleting them.
 */
#include "target/game/interactor/InteractorManager.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorInputManager.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/interactor/VokInteractor.h"
#include "target/game/level/EHouse.h"

namespace InteractorModule {

namespace {

// Destruction order of a player's set.
constexpr InteractorType kDestroyOrder[] = {
    DIRECT_INTERACTOR, VOK_INTERACTOR, RAY_INTERACTOR, GRAB_MANIPULATOR,      PLACE_MANIPULATOR,
    WALL_MANIPULATOR,  WALL_PAINTER,   FLOOR_PAINTER,  SOCIALMODE_INTERACTOR, HUT_PLACE_MANIPULATOR};

const InteractorInfo kNoInfo{};

}  // namespace

// The destructor is defaulted and the tools are raw pointers, so they are freed by Shutdown, not
// at program exit.
InteractorManager* InteractorManager::GetSingleton()
{
    static InteractorManager s_manager;
    s_pInteractorManager = &s_manager;
    return &s_manager;
}

void InteractorManager::Initialize(const InteractorParams& params)
{
    // Checked before anything is kept: a refused call leaves the counts that
    // bound every player id as they were.
    if (params.m_ActivePlayerCount < 0 || params.m_MaxPlayerCount < 0 ||
        params.m_ActivePlayerCount > params.m_MaxPlayerCount)
        return;
    // The old tools go first, while the input manager and the visualiser they may use still exist,
    // and before m_BorrowedForTest is reset, since it decides which tools are deleted.
    if (m_bIsInitialized) DestroyPlayerInteractorSets();
    for (PendingChange& pending : m_ChangeInteractorTypeSet) DeletePending(pending);
    m_Params = params;
    const size_t players = size_t(m_Params.m_ActivePlayerCount);

    delete s_pInputManager;
    s_pInputManager = new (std::nothrow) InteractorInputManager(m_Params.m_ActivePlayerCount);
    delete s_pVisualizer;
    s_pVisualizer = new (std::nothrow) InteractorVisualizer;
    if (s_pVisualizer) s_pVisualizer->Initialize();

    m_BorrowedForTest.assign(players, 0u);
    CreatePlayerInteractorSets();
    m_ActiveInteractorSet.assign(players, ActiveInteractor{});
    m_ChangePlayerInteractorFlags = 0;
    m_ChangeInteractorTypeSet.assign(players, PendingChange{INVALID_TYPE, nullptr});
    m_InteractorInfo.assign(players, InteractorInfo{});
    m_bIsInitialized = true;
}

void InteractorManager::CreatePlayerInteractorSets()
{
    m_PlayerInteractorSets.assign(size_t(m_Params.m_ActivePlayerCount), {});
    for (std::vector<Interactor*>& set : m_PlayerInteractorSets) {
        set.assign(INTERACTOR_TYPE_COUNT, nullptr);
        // The other kinds join the set as their tools land.
        Interactor* const direct = new (std::nothrow) DirectInteractor;
        set[DIRECT_INTERACTOR] = direct;
        if (direct) direct->OnCreate();
        if ((set[VOK_INTERACTOR] = new (std::nothrow) VokInteractor)) set[VOK_INTERACTOR]->OnCreate();
        if ((set[RAY_INTERACTOR] = new (std::nothrow) RayInteractor)) set[RAY_INTERACTOR]->OnCreate();
        if ((set[GRAB_MANIPULATOR] = new (std::nothrow) GrabManipulator)) set[GRAB_MANIPULATOR]->OnCreate();
        if ((set[PLACE_MANIPULATOR] = new (std::nothrow) PlaceManipulator)) set[PLACE_MANIPULATOR]->OnCreate();
    }
}

void InteractorManager::DestroyPlayerInteractorSets()
{
    for (size_t n = 0; n < m_PlayerInteractorSets.size(); ++n) {
        const uint32_t borrowed = n < m_BorrowedForTest.size() ? m_BorrowedForTest[n] : 0u;
        if (n < m_ActiveInteractorSet.size()) {
            const ActiveInteractor& active = m_ActiveInteractorSet[n];
            // The pointer is tested first because an empty record has INVALID_TYPE, a negative
            // number that must not be a shift count.
            if (active.m_Interactor && !(borrowed & (1u << active.m_Type))) active.m_Interactor->OnStop();
        }
        std::vector<Interactor*>& set = m_PlayerInteractorSets[n];
        for (const InteractorType kind : kDestroyOrder) {
            Interactor*& tool = set[size_t(kind)];
            if (tool && !(borrowed & (1u << kind))) {
                tool->OnDestroy();
                delete tool;
            }
            tool = nullptr;
        }
    }
    // The active records still hold the old pointers; Initialize replaces them, and after Shutdown
    // the m_bIsInitialized test in IsValidPlayerId keeps lookups away from them.
    m_PlayerInteractorSets.clear();
}

void InteractorManager::Shutdown()
{
    if (!m_bIsInitialized) return;
    DestroyPlayerInteractorSets();
    for (PendingChange& pending : m_ChangeInteractorTypeSet) DeletePending(pending);
    m_ChangePlayerInteractorFlags = 0;
    if (s_pVisualizer) s_pVisualizer->Shutdown();
    delete s_pVisualizer;
    s_pVisualizer = nullptr;
    delete s_pInputManager;
    s_pInputManager = nullptr;
    m_bIsInitialized = false;
}

bool InteractorManager::IsValidPlayerId(int32_t player) const
{
    // The kMaxPlayers bound keeps the shifted bit inside the uint8_t flags: player 7 uses 128,
    // while player 8 would need 256 and be lost in the cast.
    return m_bIsInitialized && player >= 0 && player < m_Params.m_ActivePlayerCount && player < kMaxPlayers;
}

// Takes ownership of the copy. Callers must have checked the id and that no change is pending, as
// overwriting a pending record would leak its copy.
bool InteractorManager::QueueChange(int32_t player, InteractorType kind, Interactor::InteractorParams* copy)
{
    m_ChangePlayerInteractorFlags = uint8_t(m_ChangePlayerInteractorFlags | (1u << player));
    m_ChangeInteractorTypeSet[size_t(player)] = {kind, copy};
    return true;
}

bool InteractorManager::ChangeActiveInteractorToNull(int32_t player)
{
    if (!IsValidPlayerId(player) || (m_ChangePlayerInteractorFlags & (1u << player))) return false;
    return QueueChange(player, INVALID_TYPE, nullptr);
}

void InteractorManager::DeletePending(PendingChange& pending)
{
    // Deletes through the base record type, so derived records rely on its destructor being
    // virtual.
    delete pending.second;
    pending = {INVALID_TYPE, nullptr};
}

InteractorType InteractorManager::GetPlayerInteractorType(int32_t player) const
{
    return IsValidPlayerId(player) ? m_ActiveInteractorSet[size_t(player)].m_Type : INVALID_TYPE;
}

Interactor* InteractorManager::GetPlayerInteractor(int32_t player, int32_t kind) const
{
    if (!IsValidPlayerId(player)) return nullptr;
    const ActiveInteractor& active = m_ActiveInteractorSet[size_t(player)];
    return kind == INVALID_TYPE || kind == active.m_Type ? active.m_Interactor : nullptr;
}

// The record is the one filled by the player's last tool update; it is not cleared when the tool
// stops. The reference must not be kept across Initialize, which refills the vector.
const InteractorInfo& InteractorManager::GetPlayerInteractorInfo(int32_t player) const
{
    // A bad id gets a zero record rather than another player's.
    return IsValidPlayerId(player) ? m_InteractorInfo[size_t(player)] : kNoInfo;
}

void InteractorManager::Update(float dt)
{
    if (!m_bIsInitialized) return;
    // Input goes first, so a tool change asked for by a command callback is applied in this same
    // frame.
    if (s_pInputManager) s_pInputManager->Update(dt);
    UpdateActivePlayerInteractors(dt);
}

void InteractorManager::ApplyPendingChange(int32_t player)
{
    m_ChangePlayerInteractorFlags = uint8_t(m_ChangePlayerInteractorFlags & ~(1u << player));
    PendingChange& pending = m_ChangeInteractorTypeSet[size_t(player)];
    const InteractorType requested = pending.first;
    ActiveInteractor& active = m_ActiveInteractorSet[size_t(player)];
    const InteractorType current = active.m_Type;
    // The old tool stops before the new one starts because both use the player's single input
    // session: OnStop closes it, then OnStart opens it.
    if (current != INVALID_TYPE && current != requested && active.m_Interactor) {
        active.m_Interactor->OnStop();
        active.m_Interactor = nullptr;
    }
    if (requested == INVALID_TYPE) {
        active = ActiveInteractor{};
    } else if (requested == current) {
        // The running tool keeps running, not restarted.
    } else if (Interactor* const tool = m_PlayerInteractorSets[size_t(player)][size_t(requested)]) {
        // The record is set before OnStart, so lookups made while the tool starts already find it.
        // The parameter copy is deleted at the end of this method, so the tool must copy what it
        // wants to keep.
        active = {requested, tool};
        tool->OnStart(pending.second);
    } else {
        // No tool of that kind: the player is left without one.
        active = ActiveInteractor{};
    }
    // Every copy goes once its change is applied, an empty kind's included.
    DeletePending(pending);
}

void InteractorManager::UpdateActivePlayerInteractors(float dt)
{
    for (int32_t n = 0; n < m_Params.m_ActivePlayerCount; ++n) {
        // A tool started here also gets its first Update in this pass, though its input session is
        // first updated next frame.
        if (m_ChangePlayerInteractorFlags & (1u << n)) ApplyPendingChange(n);
        Interactor* const tool = m_ActiveInteractorSet[size_t(n)].m_Interactor;
        if (m_ActiveInteractorSet[size_t(n)].m_Type == INVALID_TYPE || !tool) continue;
        EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera();
        // The camera is attached only for this span and detached at the end, so a tool must not
        // count on it in OnStart or in input callbacks, which run outside it.
        tool->AttachCamera(camera);
        tool->Update(dt);
        const EHouse* const house = GetULMGlobals()->_pCurHouse;
        if (house && house->m_pObjectMan) tool->UpdateObjectHighlights(house->m_pObjectMan);
        tool->GetInteractorInfo(m_InteractorInfo[size_t(n)]);
        if (camera) camera->ValidateCursorPosition(&tool->GetPos());
        tool->AttachCamera(nullptr);
    }
}

void InteractorManager::ResetForTest()
{
    InteractorManager* const manager = GetSingleton();
    // Shutdown comes before the clearing because it walks the tool sets and reads the borrowed
    // bits to know what to delete.
    manager->Shutdown();
    manager->m_Params = InteractorParams{};
    manager->m_PlayerInteractorSets.clear();
    manager->m_ActiveInteractorSet.clear();
    manager->m_ChangeInteractorTypeSet.clear();
    manager->m_InteractorInfo.clear();
    manager->m_BorrowedForTest.clear();
    BlueprintInteractor::ResetStaticsForTest();
    InteractorInputManager::cButtonCmdUp = true;
    InteractorVisualizer::ResetForTest();
    DirectInteractor::ResetStaticsForTest();
    RayInteractor::ResetStaticsForTest();
    ObjectManipulator::ResetStaticsForTest();
}

void InteractorManager::SetPlayerInteractorForTest(int32_t player, InteractorType kind, Interactor* tool)
{
    if (!m_bIsInitialized) Initialize({1, 2});
    if (!IsValidPlayerId(player) || kind < 0 || kind >= INTERACTOR_TYPE_COUNT) return;
    const size_t n = size_t(player);
    Interactor*& slot = m_PlayerInteractorSets[n][size_t(kind)];
    const uint32_t bit = 1u << kind;
    ActiveInteractor& active = m_ActiveInteractorSet[n];
    // Only a tool the manager made is destroyed, and without OnStop. The active record is emptied
    // first so it does not point at freed memory.
    if (slot && !(m_BorrowedForTest[n] & bit)) {
        if (active.m_Interactor == slot) active = ActiveInteractor{};
        slot->OnDestroy();
        delete slot;
    }
    slot = tool;
    // The bit follows the new occupant: a double at kind 3 sets 8, so neither a later replacement
    // nor the set's destruction deletes it; null clears it.
    m_BorrowedForTest[n] = tool ? m_BorrowedForTest[n] | bit : m_BorrowedForTest[n] & ~bit;
    active = tool ? ActiveInteractor{kind, tool} : ActiveInteractor{};
}

std::pair<InteractorType, const Interactor::InteractorParams*> InteractorManager::GetPendingChangeForTest(
    int32_t player) const
{
    // A queued change to no tool gives the same pair as nothing pending. The returned copy stays
    // the manager's and is deleted once the change is applied.
    if (!IsValidPlayerId(player) || !(m_ChangePlayerInteractorFlags & (1u << player))) return {INVALID_TYPE, nullptr};
    const PendingChange& pending = m_ChangeInteractorTypeSet[size_t(player)];
    return {pending.first, pending.second};
}

}  // namespace InteractorModule
