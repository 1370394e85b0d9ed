/*
 * Builds, runs and tears down the scene of a lot. Init takes in the instances a level file gave
 * and marks them with kReadByLevel, and that flag later decides whether teardown deletes an
 * instance or merely lets it go. Update runs the instances' logic first and their animation
 * second, with the tree managers in step. The destructor unlinks lights, then instances, then the
 * draw lists, so nothing that outlives the level still refers to it.
 */
#include "target/game/level/ERLevel.h"

#include "common/engine/core/EEngine.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/animation/TreeManager.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/level/LevelManager.h"

ESTORABLE_DEFINE(ERLevel)

// The storable types a level file holds, registered together so that their
// order, which orders a written graph's groups, is the same in every build.
ESTORABLE_REGISTER_AT_STARTUP(EIAmbLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EIDirLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EIFenceWall, 0, EIWallPart)
ESTORABLE_REGISTER_AT_STARTUP(EIFloor, 0, EInstance)
ESTORABLE_REGISTER_AT_STARTUP(EIGameInstance, 0, EInstance)
ESTORABLE_REGISTER_AT_STARTUP(EILight, 0, EInstance)
ESTORABLE_REGISTER_AT_STARTUP(EInstance, 1, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(EIPointAmbLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EIPointLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EIPortalPointLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EISpotLight, 0, EILight)
ESTORABLE_REGISTER_AT_STARTUP(EIStaticModel, 0, EIGameInstance)
ESTORABLE_REGISTER_AT_STARTUP(EIStaticSubModel, 0, EInstance)
ESTORABLE_REGISTER_AT_STARTUP(EIWallPart, 0, EIStaticModel)
ESTORABLE_REGISTER_AT_STARTUP(ERLevel, 7, EResource)
// Drawables are made from simulated objects, never read from a level file.
ESTORABLE_REGISTER_AT_STARTUP(IVokInstance, 0, EIStaticModel)
ESTORABLE_REGISTER_AT_STARTUP(IVoksObjectModel, 0, IVokInstance)
ESTORABLE_REGISTER_AT_STARTUP(IVoksWallObjectModel, 0, IVoksObjectModel)
ESTORABLE_REGISTER_AT_STARTUP(IVoksMultiTileObjectModel, 0, IVoksObjectModel)
ESTORABLE_REGISTER_AT_STARTUP(IVoksCounterTopObject, 0, IVoksObjectModel)
ESTORABLE_REGISTER_AT_STARTUP(IShrubObject, 0, IVoksObjectModel)

void* ERLevel::operator new(size_t size) noexcept
{
    // Alloc takes a 32-bit size, so a larger request is refused rather than cut short. As the
    // operator is noexcept, a null result makes the new expression yield null without running the
    // constructor.
    return size > UINT32_MAX ? nullptr : _levelman.Alloc(uint32_t(size), 16);
}

void ERLevel::operator delete(void* p) noexcept { _levelman.Free(p); }

ERLevel::ERLevel()
{
    m_WallPostCollection.m_pLevel = this;
    for (EILight* light : {static_cast<EILight*>(&m_sun), static_cast<EILight*>(&m_sunAmbient),
                           static_cast<EILight*>(&m_moon)}) {
        // Given its side function before it is listed, so the light already answers for room 0
        // when the grid files it.
        light->RegisterThisSideFn(0, &Outside);
        InsertLight(light);
    }
}

ERLevel::~ERLevel()
{
    // A graph that failed after the level's body frees its objects itself.
    if (m_bGraphPending) ForgetGraph();
    // The three outdoor lights are members and end with the level, so they leave the list first.
    // Those still listed afterwards belong to others and may live on; they lose their reference to
    // a list that is about to go.
    RemoveLight(&m_sun);
    RemoveLight(&m_sunAmbient);
    RemoveLight(&m_moon);
    for (auto it = m_lightList.Head(); it; it = ENodeList::Next(it))
        TNodeList<EILight*>::GetData(it)->m_iLevelList = nullptr;
    // Instances leave while the per-room arrays and draw lists still exist; those are freed
    // further down.
    Deallocate();
    if (_pEngine) _pEngine->ClearCurrentLevel(this);
    FreeOTDList(m_orderTable.head);
    FreeOTDList(m_DOFForegroundItems);
    if (m_floorItemsPerRoom)
        for (int32_t r = 0; r <= m_roomCount; ++r) FreeOTDList(m_floorItemsPerRoom[r]);
    // Floors never enter the array: they leave the level here.
    if (m_floorPerRoom)
        for (int32_t r = 0; r <= m_roomCount; ++r)
            if (EIFloor* const floor = m_floorPerRoom[r]; floor && floor->m_pLevel == this) floor->m_pLevel = nullptr;
    // The animators' wall array was built from this level's walls.
    SAnimator2::SetWallArrayDirty();
}

void ERLevel::Init()
{
    // Ownership passes to the level first; until then the graph reader owns the objects. The rooms
    // are then emptied before instances are prepared.
    GraphRead();
    SetRoomCount(0);
    for (int32_t i = 0; i < m_numInstances; ++i) {
        EInstance* const inst = m_instances[i];
        if (!inst) continue;
        PrepareInstance(inst);
        // Set before the instance's own Init, and read by Deallocate and
        // DestroyInstancesOriginallyReadByLevel to tell what the level must delete.
        inst->m_instanceFlags |= EInstance::kReadByLevel;
        inst->Init();
    }
    m_idmap.AutoSizeTable();
}

// The level deletes what its file gave it; every other instance is its
// creator's, which deletes it, and only leaves the level here.
void ERLevel::Deallocate()
{
    for (int32_t i = m_numInstances - 1; i >= 0; --i) {
        // RemoveInstance takes out every occurrence, so the array can shrink by more than one. If
        // the instance at 9 of 10 also sits at 4, 8 remain, the loop steps to 8 and this brings it
        // back to 7.
        if (i >= m_numInstances) i = m_numInstances - 1;
        if (i < 0) break;
        EInstance* const inst = m_instances[i];
        if (!inst) continue;
        const bool owned = (inst->m_instanceFlags & EInstance::kReadByLevel) != 0;
        RemoveInstance(inst);
        // Deleted after its removal, so no list of the level is left pointing at it.
        if (owned) inst->SafeDelete();
    }
    for (EInstance*& slot : m_instances) slot = nullptr;
    m_numInstances = 0;
    m_firstWall = -1;
    m_lastWall = -1;
    m_numouterlotinstances = 0;
    m_numSkySubModels = 0;
    m_numReflectionSubModels = 0;
    // Caster-only instances live in the caster list alone.
    while (!m_shadowCasterList.IsEmpty()) {
        EInstance* const inst = TNodeList<EInstance*>::GetData(m_shadowCasterList.Head());
        // Each pass has to take the head out, or the loop would not end; an entry that names
        // another level or none is just unlinked.
        if (inst->m_pLevel == this)
            RemoveInstance(inst);
        else
            m_shadowCasterList.Remove(m_shadowCasterList.Head());
    }
    DeallocateMidlotInstances();
    DeallocateSub();
    m_alwaysUpdatePriorityQueue.RemoveAll();
    m_idmap.RemoveAll();
}

void ERLevel::DeallocateSub()
{
    m_shadowCasterList.RemoveAll();
    m_shadowReceiverList.RemoveAll();
    const auto deleteAll = [](EInstance** subModels, int32_t& count, int32_t capacity) {
        // The smaller of count and capacity bounds the sweep, so a count larger than the array
        // cannot index past it.
        for (int32_t i = (count < capacity ? count : capacity) - 1; i >= 0; --i) {
            if (subModels[i]) subModels[i]->SafeDelete();
            subModels[i] = nullptr;
        }
        count = 0;
    };
    deleteAll(m_collisions, m_numCollisions, kMaxCollisions);
    deleteAll(m_roofs, m_numRoofs, kMaxRoofs);
    deleteAll(m_wets, m_numWets, kMaxWets);
    deleteAll(m_sorted, m_numSorted, kMaxSorted);
}

void ERLevel::DeallocateMidlotInstances()
{
    if (m_bMidLotObjectsCreated) {
        // Sweeps the whole array rather than m_numMidlotInstances entries, so gaps or a count out
        // of step leave nothing behind.
        for (int32_t i = kMaxMidlotInstances - 1; i >= 0; --i) {
            if (m_pMidlotInstances[i]) m_pMidlotInstances[i]->SafeDelete();
            m_pMidlotInstances[i] = nullptr;
        }
        m_bMidLotObjectsCreated = 0;
    }
    m_numMidlotInstances = 0;
    m_numInstancesWatermark = 0;
}

void ERLevel::DestroyInstancesOriginallyReadByLevel()
{
    // m_numInstances does not change here, which is why other loops over the array must test each
    // slot for null.
    for (int32_t i = m_numInstances - 1; i >= 0; --i) {
        EInstance* const inst = m_instances[i];
        if (!inst || !(inst->m_instanceFlags & EInstance::kReadByLevel) ||
            (inst->m_instanceFlags & EInstance::kKeepOnRefresh))
            continue;
        // The slot stays, null, so indices into the array keep their meaning.
        Detach(inst);
        // Cleared before the delete, so the array does not hold a dying instance while its
        // destructor runs.
        m_instances[i] = nullptr;
        inst->SafeDelete();
    }
}

void ERLevel::Update()
{
    // The next entry is taken before the call, so an instance may leave.
    for (auto it = m_alwaysUpdatePriorityQueue.Head(); it;) {
        EInstance* const inst = TRedBlackTree<uint32_t, EInstance*>::GetValue(it);
        it = TRedBlackTree<uint32_t, EInstance*>::Next(it);
        // A flagged instance keeps its place in the queue and is passed over for this frame.
        if (!(inst->m_instanceFlags & EInstance::kSkipUpdate)) inst->Update();
    }
    // Zero until the mid-lot objects exist, which switches off their loops and the branch
    // manager's steps below with one value.
    const int32_t midlots = m_bMidLotObjectsCreated ? m_numMidlotInstances : 0;
    for (int32_t i = 0; i < midlots; ++i)
        if (m_pMidlotInstances[i]) m_pMidlotInstances[i]->Update();
    m_WallPostCollection.Update();
    TreeBranchManager* const branches = TreeBranchManager::GetManager();
    if (midlots > 0 && branches) branches->Update();
    // Animation covers every instance in the array, not just those queued for updates, and starts
    // once the updates are done so that it sees this frame's state.
    for (int32_t i = 0; i < m_numInstances; ++i)
        if (m_instances[i]) m_instances[i]->DoAnimation();
    if (TreeManager* const trees = TreeManager::GetManager()) trees->Update();
    for (int32_t i = 0; i < midlots; ++i)
        if (m_pMidlotInstances[i]) m_pMidlotInstances[i]->DoAnimation();
    if (midlots > 0 && branches) branches->DoAnimation();
}
