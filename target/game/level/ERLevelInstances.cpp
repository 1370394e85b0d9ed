// The level's instance array with its wall group, the rooms instances are
// filed in, the shadow lists and the id map.
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"

#include <new>

namespace {

// The wallpaper's resource id of a wall, 0 without one.
uint32_t WallpaperId(const EInstance* inst)
{
    // A dynamic_cast from null or from another kind of instance gives null, so an empty slot or a
    // non-wall reads as having no wallpaper.
    const auto* const wall = dynamic_cast<const EIWallPart*>(inst);
    const ERShader* const paper = wall ? wall->GetWallpaperShader() : nullptr;
    return paper ? paper->GetResId() : 0;
}

uint32_t WallModelId(const EInstance* inst)
{
    const auto* const model = dynamic_cast<const EIStaticModel*>(inst);
    return model ? model->GetModelId() : 0;
}

}  // namespace

// Not a pure query: each true answer also counts a refusal and traces it. It reads the instance's
// id, so the pointer must not be null.
bool ERLevel::ArrayIsFull(const EInstance* inst)
{
    if (m_numInstances < kMaxInstances) return false;
    ++m_refusedInstances;
    ULMDbgTrace("ERLevel: the instance array is full (%d); instance %u is refused\n", int(kMaxInstances),
                unsigned(inst->m_instanceId));
    return true;
}

// Opens a gap by moving slots from the end down, so nothing is overwritten before it is copied.
// With 3 instances and index 1, slot 3 takes slot 2, slot 2 takes slot 1, then slot 1 takes the
// new one. The caller must have checked for a spare slot and must raise the count afterwards.
void ERLevel::InsertAt(int32_t index, EInstance* inst)
{
    for (int32_t i = m_numInstances; i > index; --i) m_instances[i] = m_instances[i - 1];
    m_instances[index] = inst;
}

// The link kept in the instance is what Detach uses to take the entry out again; without it the
// queue would go on pointing at a removed instance.
void ERLevel::EnterPriorityQueue(EInstance* inst)
{
    if (inst->m_instanceFlags & EInstance::kAlwaysUpdate)
        inst->m_iAlwaysUpdate = m_alwaysUpdatePriorityQueue.Insert(inst->GetUpdatePriority(), inst, true);
}

void ERLevel::InsertInstance(EInstance* inst, EInstance* /*other*/)
{
    // A refused instance gets neither an id map entry nor the AddedToLevel call.
    if (inst && AddInstanceToLevel(inst)) PrepareInstance(inst);
}

// The capacity test comes before any change, so a refused instance keeps its old level and room.
bool ERLevel::EnterLevel(EInstance* inst)
{
    if (!inst || (InArray(inst) && ArrayIsFull(inst))) return false;
    inst->m_pLevel = this;
    AddInstanceToRoom(inst);
    return true;
}

// A floor takes no slot here: EnterLevel has already filed it by room. A plain instance goes to
// the end of the array, behind the walls, so the wall group's indices stay valid.
bool ERLevel::AddInstanceToLevel(EInstance* inst)
{
    if (!EnterLevel(inst)) return false;
    const uint32_t flags = inst->m_instanceFlags;
    if (flags & EInstance::kShadowCasterOnly) {
        AddShadowCaster(inst);
    } else if (!(flags & EInstance::kFloor)) {
        if (inst->IsWall()) {
            AddWallInstanceToLevel(inst);
        } else {
            m_instances[m_numInstances] = inst;
            IncrementNumInstances();
        }
    }
    EnterPriorityQueue(inst);
    return true;
}

// Whoever calls this must call PrepareInstance afterwards. Refresh adds its instances last to
// first, so that c, b, a each put at slot 0 end up as a, b, c again.
bool ERLevel::AddInstanceToLevelHead(EInstance* inst)
{
    if (!EnterLevel(inst)) return false;
    if (inst->m_instanceFlags & EInstance::kShadowCasterOnly) {
        if (!m_shadowCasterList.Search(inst)) inst->m_iLevelList = m_shadowCasterList.AddHead(inst);
    } else if (InArray(inst)) {
        InsertAt(0, inst);
        IncrementNumInstances();
        // The walls moved up one slot with the rest.
        if (m_firstWall != -1) {
            ++m_firstWall;
            ++m_lastWall;
        }
    }
    EnterPriorityQueue(inst);
    return true;
}

// Keeps the walls in one unbroken run from m_firstWall to m_lastWall, with equal wallpapers
// together and, within a paper, equal models together. Take slots 10 to 13 with papers 7, 7, 9, 9
// and models 1, 2, 1, 1: a new wall of paper 7 and model 2 goes in at 11, and one of paper 7 and
// model 3 at 12, where paper 9 begins. A wall without paper goes to the front of the group.
void ERLevel::AddWallInstanceToLevel(EInstance* wall)
{
    if (m_firstWall == -1) {
        m_instances[m_numInstances] = wall;
        m_firstWall = m_lastWall = m_numInstances;
        IncrementNumInstances();
        return;
    }
    const uint32_t paper = WallpaperId(wall);
    int32_t p = m_firstWall;
    if (paper != 0) {
        while (p <= m_lastWall && WallpaperId(m_instances[p]) != paper) ++p;
        // With no match p is already one past the last wall, so the new paper starts at the
        // group's end. If only the last wall matches, the new one goes in right before it.
        if (p < m_lastWall) {
            const uint32_t model = WallModelId(wall);
            while (p <= m_lastWall) {
                const uint32_t atPaper = WallpaperId(m_instances[p]);
                // Walls without paper do not end the run; only a different real paper or an equal
                // model does.
                if ((atPaper != 0 && atPaper != paper) || WallModelId(m_instances[p]) == model) break;
                ++p;
            }
        }
    }
    InsertAt(p, wall);
    ++m_lastWall;
    IncrementNumInstances();
}

void ERLevel::InsertSkydomeInstance(EInstance* inst)
{
    if (!inst || ArrayIsFull(inst)) return;
    inst->m_pLevel = this;
    // The index has to be read before the sky count grows, which places the model right behind the
    // existing sky models. The outer lot count grows with it, so SetRoomCount still starts at the
    // same instance.
    InsertAt(m_numSkySubModels, inst);
    ++m_numSkySubModels;
    ++m_numouterlotinstances;
    IncrementNumInstances();
    EnterPriorityQueue(inst);
}

// AddedToLevel comes last, so the instance is already in the id map and knows its level when it is
// told.
void ERLevel::PrepareInstance(EInstance* inst)
{
    AddInstanceToIdMap(inst);
    inst->m_pLevel = this;
    inst->AddedToLevel(this);
}

// The instance hears of its removal twice: first while it still has its level, room and queue
// entry, then once all links are gone and m_pLevel is null.
void ERLevel::Detach(EInstance* inst)
{
    inst->AboutToBeRemovedFromLevel(this);
    if (inst->m_iAlwaysUpdate) {
        m_alwaysUpdatePriorityQueue.Remove(inst->m_iAlwaysUpdate);
        inst->m_iAlwaysUpdate = nullptr;
    }
    RemoveInstanceFromRoom(inst);
    // An instance that only casts shadows may lack the plain caster flag, in which case leaving
    // the room did not take it off the list.
    if (inst->m_instanceFlags & EInstance::kShadowCasterOnly) RemoveShadowCaster(inst);
    RemoveInstanceFromIdMap(inst);
    inst->m_pLevel = nullptr;
    inst->RemovedFromLevel(this);
}

void ERLevel::RemoveInstance(EInstance* inst)
{
    if (!inst) return;
    if (InArray(inst)) {
        // The wall group closes over what left it, or a wall added later
        // would be placed past the end of the array's live part.
        int32_t first = m_firstWall, last = m_lastWall;
        int32_t kept = 0;
        for (int32_t i = 0; i < m_numInstances; ++i) {
            if (m_instances[i] != inst) {
                m_instances[kept++] = m_instances[i];
                continue;
            }
            // The tests use the old bounds, since i counts old slots, and only the copies change.
            // With walls at 4 to 6, removing slot 2 gives 3 to 5 and removing slot 5 gives 4 to 5.
            // Removing a lone wall at 4 gives 4 to 3, which is then reset to -1.
            if (m_firstWall != -1 && i < m_firstWall) --first;
            if (m_firstWall != -1 && i <= m_lastWall) --last;
        }
        for (int32_t i = kept; i < m_numInstances; ++i) m_instances[i] = nullptr;
        m_numInstances = kept;
        if (last < first) first = last = -1;
        m_firstWall = first;
        m_lastWall = last;
    }
    Detach(inst);
}

void ERLevel::InsertWall(EInstance* wall, bool outside)
{
    if (!wall) return;
    InsertInstance(wall);
    // InsertInstance returns nothing, so a refusal shows only in the wall's level pointer.
    if (wall->m_pLevel != this) return;
    wall->m_iLevelList = outside ? m_outsideWallList.AddTail(wall) : nullptr;
}

void ERLevel::RemoveWall(EInstance* wall)
{
    if (!wall) return;
    if (wall->m_iLevelList) {
        if (const auto it = m_outsideWallList.Search(wall)) m_outsideWallList.Remove(it);
        wall->m_iLevelList = nullptr;
    }
    RemoveInstance(wall);
}

// The watermark keeps the highest count reached; RemoveInstance lowers the count but not the
// watermark. Call this only after the slot is filled.
void ERLevel::IncrementNumInstances()
{
    ++m_numInstances;
    if (m_numInstances > m_numInstancesWatermark) m_numInstancesWatermark = m_numInstances;
}

// A floor filed only by room is in neither place searched here, so it is not found.
bool ERLevel::HoldsInstance(const EInstance* inst) const
{
    for (int32_t i = 0; i < m_numInstances; ++i)
        if (m_instances[i] == inst) return true;
    return m_shadowCasterList.Search(const_cast<EInstance*>(inst)) != nullptr;
}

void ERLevel::SetBounds(EInstance* inst, const EBound3& b)
{
    if (!(inst->m_bPos.vMin == b.vMin && inst->m_bPos.vMax == b.vMax)) inst->m_bPos = b;
}

EBound3 ERLevel::CalcBounds() const
{
    EBound3 acc;
    // The first box replaces the default one instead of being merged with it. Without instances
    // the default box is returned.
    bool first = true;
    for (int32_t i = 0; i < m_numInstances; ++i)
        if (m_instances[i]) AddBounds(acc, *m_instances[i]->GetBounds(), first);
    return acc;
}

void ERLevel::AddBounds(EBound3& acc, const EBound3& b, bool& first)
{
    if (first)
        acc = b;
    else
        acc += b;
    first = false;
}

void ERLevel::NotifyInstanceMoved(EInstance* inst)
{
    // An index of -1 means the instance is filed in no room. Removal must come before adding,
    // because it works from the old index and resets it.
    if (!inst || inst->m_levelRoomIx == -1 || GetRoomIndex(inst) == inst->m_levelRoomIx) return;
    RemoveInstanceFromRoom(inst);
    AddInstanceToRoom(inst);
}

void ERLevel::SetRoomCount(int32_t n)
{
    if (n < 0) n = 0;
    // The old lists are freed while m_roomCount still gives their number. There is one slot more
    // than there are rooms, for whatever lies outside them all.
    if (m_floorItemsPerRoom)
        for (int32_t r = 0; r <= m_roomCount; ++r) FreeOTDList(m_floorItemsPerRoom[r]);
    m_floorPerRoom.reset();
    m_floorItemsPerRoom.reset();
    m_roomCount = n;
    m_floorPerRoom.reset(new (std::nothrow) EIFloor*[size_t(n) + 1]());
    m_floorItemsPerRoom.reset(new (std::nothrow) EOrderTableData*[size_t(n) + 1]());
    // Only instances behind the outer lot are filed again. The shadow lists refuse duplicates, so
    // those already listed stay listed once.
    for (int32_t i = m_numouterlotinstances; i < m_numInstances; ++i)
        if (m_instances[i]) AddInstanceToRoom(m_instances[i]);
}

// The result is a valid index into the per-room arrays, from 0 to m_roomCount. With 5 rooms, 3
// stays 3, while -1 and 5 both give 5, the extra slot.
int32_t ERLevel::GetRoomIndex(const EInstance* inst) const
{
    int16_t roomId = 0;
    int16_t roomIx = 0;
    if (inst) inst->GetLocationId(roomId, roomIx);
    return roomIx >= 0 && roomIx < m_roomCount ? roomIx : m_roomCount;
}

void ERLevel::AddInstanceToRoom(EInstance* inst)
{
    const int32_t room = GetRoomIndex(inst);
    inst->m_levelRoomIx = room;
    const uint32_t flags = inst->m_instanceFlags;
    if (flags & EInstance::kFloor) {
        if (m_floorPerRoom) m_floorPerRoom[room] = dynamic_cast<EIFloor*>(inst);
        inst->m_iLevelList = nullptr;
        return;
    }
    if (flags & EInstance::kShadowCaster) AddShadowCaster(inst);
    if (flags & EInstance::kShadowReceiver) AddShadowReceiver(inst);
    if (flags & EInstance::kRegistersFloor) inst->RegisterFloor();
}

// The flags must be the same as when the instance was filed; a caster or receiver flag cleared in
// between would leave its list entry behind.
void ERLevel::RemoveInstanceFromRoom(EInstance* inst)
{
    if (inst->m_levelRoomIx == -1) return;
    const uint32_t flags = inst->m_instanceFlags;
    if (flags & EInstance::kFloor) {
        const int32_t room = inst->m_levelRoomIx;
        // Another floor may have taken the slot since, and then it must keep it.
        if (m_floorPerRoom && room >= 0 && room <= m_roomCount && m_floorPerRoom[room] == inst)
            m_floorPerRoom[room] = nullptr;
    } else {
        if (flags & EInstance::kShadowCaster) RemoveShadowCaster(inst);
        if (flags & EInstance::kShadowReceiver) RemoveShadowReceiver(inst);
        if (flags & EInstance::kRegistersFloor) UnregisterFloorOTDs(inst);
    }
    inst->m_levelRoomIx = -1;
}

void ERLevel::AddShadowCaster(EInstance* inst)
{
    if (!m_shadowCasterList.Search(inst)) m_shadowCasterList.AddTail(inst);
}

void ERLevel::RemoveShadowCaster(EInstance* inst)
{
    if (const auto it = m_shadowCasterList.Search(inst)) m_shadowCasterList.Remove(it);
    // Other instances may use this field for another list, as an outside wall does, so it is
    // cleared only for those that only cast shadows.
    if (inst->m_instanceFlags & EInstance::kShadowCasterOnly) inst->m_iLevelList = nullptr;
}

void ERLevel::AddShadowReceiver(EBaseInstance* inst)
{
    if (!m_shadowReceiverList.Search(inst)) m_shadowReceiverList.AddTail(inst);
}

void ERLevel::RemoveShadowReceiver(EBaseInstance* inst)
{
    if (const auto it = m_shadowReceiverList.Search(inst)) m_shadowReceiverList.Remove(it);
}

void ERLevel::AddInstanceToIdMap(EInstance* inst)
{
    if (inst->m_instanceId != 0) m_idmap.Insert(inst->m_instanceId, inst, true);
}

void ERLevel::RemoveInstanceFromIdMap(EInstance* inst)
{
    if (inst->m_instanceId == 0) return;
    EInstance* found = nullptr;
    // Several instances can share an id, so the entries are walked until this instance's own is
    // found.
    for (auto it = m_idmap.FindFirst(inst->m_instanceId, &found); it; it = m_idmap.FindNext(it, &found)) {
        if (found == inst) {
            m_idmap.Remove(it);
            return;
        }
    }
}
