// The level file: the level's body in a graph read from an archive entry or
// a stream, the stream form written back, the level manager's reader and the
// refresh of a loaded level from a new file.
//
// While its graph is read the level only points at the objects the graph
// reader made; the reader frees them all if anything later in the graph is
// bad, so the level takes ownership only once the whole graph is read.
#include "common/base/core/ContainerOperators.h"
#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/GraphReader.h"
#include "common/base/core/StreamOperators.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/LevelFileLayout.h"
#include "target/game/level/LevelManager.h"

#include <algorithm>

namespace {

// The count is stored only when it fits, so a bad one never reaches an array.
template <class Source>
bool ReadCount(Source& s, int32_t& count, int32_t capacity, uint32_t recordSize)
{
    int32_t stored = 0;
    if (!ReadBES32(s, stored)) return false;
    if (stored < 0 || stored > capacity || !CheckCountFits(s, uint32_t(stored), recordSize)) {
        s.SetError();
        return false;
    }
    count = stored;
    return true;
}

// A group of sub-model references into slots; the slot takes nothing else.
template <class Source>
bool ReadSubModels(Source& s, EInstance** slots, int32_t& count, int32_t capacity)
{
    if (!ReadCount(s, count, capacity, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
        slots[i] = static_cast<EIStaticSubModel*>(ReadReference(s, EIStaticSubModel::m_typeInfo));
        if (s.HasError()) return false;
    }
    return true;
}

template <class Source>
bool ReadMidLot(Source& s, MidLotObject& out)
{
    TStoredRecord<MidLotRecordLayout> r;
    if (!s.ReadExact(r.Bytes(), r.Size())) return false;
    out = MidLotFromRecord(r);
    return true;
}

void WriteMidLot(EStream& s, const MidLotObject& m)
{
    const TStoredRecord<MidLotRecordLayout> r = MidLotRecord(m);
    s.WriteExact(r.Bytes(), int(r.Size()));
}

void WriteSubModels(EStream& s, EInstance* const* slots, int32_t count)
{
    s << count;
    for (int32_t i = 0; i < count; ++i) s << static_cast<const EStorable*>(slots[i]);
}

}  // namespace

template <class Source>
bool ERLevel::ReadGroup(Source& s, LevelGroup g, int32_t dv)
{
    switch (g) {
    case LevelGroup::Queue:
        s >> m_alwaysUpdatePriorityQueue;
        return !s.HasError();
    case LevelGroup::Sorted: return ReadSubModels(s, m_sorted, m_numSorted, kMaxSorted);
    case LevelGroup::Wets: return ReadSubModels(s, m_wets, m_numWets, kMaxWets);
    case LevelGroup::Roofs: return ReadSubModels(s, m_roofs, m_numRoofs, kMaxRoofs);
    case LevelGroup::Collisions: return ReadSubModels(s, m_collisions, m_numCollisions, kMaxCollisions);
    case LevelGroup::SkyCount: return ReadBES32(s, m_numSkySubModels);
    case LevelGroup::ReflectionCount: return ReadBES32(s, m_numReflectionSubModels);
    case LevelGroup::FloorCount: return ReadBES32(s, m_numFloorSubModels);
    case LevelGroup::Instances:
    case LevelGroup::InstanceList: {
        int32_t count = 0;
        if (!ReadCount(s, count, kMaxInstances - m_numInstances, 4)) return false;
        for (int32_t i = 0; i < count; ++i) {
            m_instances[m_numInstances] = static_cast<EInstance*>(ReadReference(s, EInstance::m_typeInfo));
            if (s.HasError()) return false;
            IncrementNumInstances();
        }
        return true;
    }
    case LevelGroup::MidLots: {
        if (!GroupPresent(g, dv)) return true;
        int32_t count = 0;
        if (!ReadCount(s, count, kMaxMidlotInstances, MidLotRecordLayout::kStoredSize)) return false;
        for (int32_t i = 0; i < count; ++i) {
            MidLotObject m;
            if (!ReadMidLot(s, m)) return false;
            m_midLotObj.push_back(m);
        }
        m_numMidlotInstances = count;
        return true;
    }
    case LevelGroup::BitArrays:
        if (!GroupPresent(g, dv)) return true;
        for (std::unique_ptr<BitArray2D>* a : {&m_pTilesBuildable, &m_pTilesVokRoutable, &m_pTilesWater}) {
            a->reset(new (std::nothrow) BitArray2D);
            if (!*a) {
                s.SetError();
                return false;
            }
            s >> **a;
        }
        return !s.HasError();
    case LevelGroup::BoundTree: return ReadLegacyTree(s);
    case LevelGroup::Discarded: {
        // Dropped; anything it names must be the level's through another group.
        ReadReference(s, EStorable::m_typeInfo);
        return !s.HasError();
    }
    }
    return false;
}

// Instances come from the tree depth first, each node's first child before
// its second. The nodes go once the graph is the level's. A node met twice
// is no tree, and would walk forever.
template <class Source>
bool ERLevel::ReadLegacyTree(Source& s)
{
    std::vector<EStorable*> pending{ReadReference(s, EStorable::m_typeInfo)};
    if (s.HasError()) return false;
    while (!pending.empty()) {
        EStorable* const object = pending.back();
        pending.pop_back();
        if (!object) continue;
        if (auto* const node = StorableCast<EBoundTreeNode>(object)) {
            if (std::find(m_legacyNodes.begin(), m_legacyNodes.end(), node) != m_legacyNodes.end()) break;
            m_legacyNodes.push_back(node);
            pending.push_back(node->m_pChildren[1]);
            pending.push_back(node->m_pChildren[0]);
            continue;
        }
        auto* const inst = StorableCast<EInstance>(object);
        if (!inst || m_numInstances >= kMaxInstances) break;
        inst->m_pBoundTreeParent = nullptr;
        inst->m_instanceFlags &= ~EInstance::kBoundTreeLeaf;
        m_instances[m_numInstances] = inst;
        IncrementNumInstances();
    }
    if (!pending.empty()) s.SetError();
    return pending.empty();
}

template <class Source>
void ERLevel::ReadBody(Source& s, bool stream)
{
    m_bGraphPending = s.GetGraphTable() != nullptr;
    const uint16_t tv = m_typeInfo.GetReadVersion();
    int32_t skipped[3] = {};
    s >> m_dataVersion >> skipped[0] >> skipped[1] >> skipped[2];
    const bool legacy = stream && tv <= 1;
    const LevelLayout layout = legacy ? LegacyStreamLayout() : LevelLayoutFor(tv);
    m_alwaysUpdatePriorityQueue.RemoveAll();
    for (uint8_t i = 0; i < layout.count && !s.HasError(); ++i)
        if (!ReadGroup(s, layout.groups[i], m_dataVersion)) s.SetError();
    if (s.HasError() || m_numSkySubModels < 0 || m_numReflectionSubModels < 0 || m_numFloorSubModels < 0 ||
        int64_t(m_numSkySubModels) + m_numReflectionSubModels > m_numInstances ||
        !OwnsGraphOnce(s.GetGraphTable())) {
        s.SetError();
    }
    if (s.HasError()) {
        ForgetGraph();
        return;
    }
    // Removing an instance takes its queue entry along only through its link.
    for (auto it = m_alwaysUpdatePriorityQueue.Head(); it; it = m_alwaysUpdatePriorityQueue.Next(it))
        TRedBlackTree<uint32_t, EInstance*>::GetValue(it)->m_iAlwaysUpdate = it;
    m_storableVersion = tv;
    const bool midLotsRead = layout.count > 0 && tv >= 6 && GroupPresent(LevelGroup::MidLots, m_dataVersion);
    // The stream form of the newer layouts leaves these to the tool.
    if (stream && tv >= 6) return;
    if (midLotsRead) m_bMidLotObjectsCreated = 0;
    m_numouterlotinstances = m_numInstances;
}

// Every object of the graph but the level must be held by exactly one of the
// groups that own them, and every queued instance by the instance array,
// once; a file breaking this would leave objects leaked or freed twice. A
// queued sub-model of another group would also outlive that group's freeing
// in the queue, and the stream form, which drops the sorted group, would
// write it where no group reads it back.
bool ERLevel::OwnsGraphOnce(const EGraphTable* table) const
{
    std::vector<const EStorable*> owned;
    const auto add = [&owned](EInstance* const* slots, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (slots[i]) owned.push_back(slots[i]);
    };
    add(m_instances, m_numInstances);
    std::vector<const EStorable*> instances = owned;
    std::sort(instances.begin(), instances.end(), std::less<>());
    add(m_roofs, m_numRoofs);
    add(m_wets, m_numWets);
    add(m_sorted, m_numSorted);
    add(m_collisions, m_numCollisions);
    owned.insert(owned.end(), m_legacyNodes.begin(), m_legacyNodes.end());
    std::sort(owned.begin(), owned.end(), std::less<>());
    if (std::adjacent_find(owned.begin(), owned.end()) != owned.end()) return false;
    const auto isOwned = [&owned](const EStorable* p) {
        return std::binary_search(owned.begin(), owned.end(), p, std::less<>());
    };
    std::vector<const EStorable*> queued;
    for (auto it = m_alwaysUpdatePriorityQueue.Head(); it; it = m_alwaysUpdatePriorityQueue.Next(it)) {
        const EInstance* const inst = TRedBlackTree<uint32_t, EInstance*>::GetValue(it);
        if (!inst || !std::binary_search(instances.begin(), instances.end(), inst, std::less<>())) return false;
        queued.push_back(inst);
    }
    std::sort(queued.begin(), queued.end(), std::less<>());
    if (std::adjacent_find(queued.begin(), queued.end()) != queued.end()) return false;
    if (!table) return true;
    if (owned.size() + 1 != table->GetCount()) return false;
    for (uint32_t i = 0; i < table->GetCount(); ++i)
        if (table->At(i) != this && !isOwned(table->At(i))) return false;
    return true;
}

void ERLevel::ForgetGraph()
{
    const auto forget = [](EInstance** slots, int32_t& count, int32_t capacity) {
        std::fill(slots, slots + capacity, nullptr);
        count = 0;
    };
    forget(m_roofs, m_numRoofs, kMaxRoofs);
    forget(m_wets, m_numWets, kMaxWets);
    forget(m_sorted, m_numSorted, kMaxSorted);
    forget(m_collisions, m_numCollisions, kMaxCollisions);
    forget(m_instances, m_numInstances, kMaxInstances);
    m_numSkySubModels = 0;
    m_numReflectionSubModels = 0;
    m_numouterlotinstances = 0;
    m_alwaysUpdatePriorityQueue.RemoveAll();
    m_legacyNodes.clear();
}

void ERLevel::GraphRead()
{
    if (!m_bGraphPending) return;
    m_bGraphPending = false;
    // The legacy tree goes, and with it every instance's place in it.
    if (!m_legacyNodes.empty())
        for (int32_t i = 0; i < m_numInstances; ++i)
            if (m_instances[i]) m_instances[i]->m_pBoundTreeParent = nullptr;
    for (EStorable* node : m_legacyNodes) node->SafeDelete();
    m_legacyNodes.clear();
    // What the file gave is the level's even before Init, so a level that
    // never gets there still frees it.
    for (int32_t i = 0; i < m_numInstances; ++i)
        if (m_instances[i]) m_instances[i]->m_instanceFlags |= EInstance::kReadByLevel;
    // The sub-models outside the array never enter the level, but draw with
    // its lights as the file's level reference said.
    for (auto [slots, count] : {std::pair{m_roofs, m_numRoofs}, std::pair{m_wets, m_numWets},
                                std::pair{m_sorted, m_numSorted}, std::pair{m_collisions, m_numCollisions}})
        for (int32_t i = 0; i < count; ++i)
            if (slots[i]) slots[i]->m_pLevel = this;
}

void ERLevel::Load(EFile& f)
{
    EResource::Load(f);
    ReadBody(f, false);
}

void ERLevel::Read(EStream& s)
{
    EResource::Read(s);
    ReadBody(s, true);
}

void ERLevel::Write(EStream& s) const
{
    EResource::Write(s);
    s << kWrittenDataVersion << int32_t(0) << int32_t(0) << int32_t(0);
    s << m_alwaysUpdatePriorityQueue;
    s << m_numSkySubModels;
    WriteSubModels(s, m_wets, m_numWets);
    s << m_numReflectionSubModels << m_numFloorSubModels;
    WriteSubModels(s, m_roofs, m_numRoofs);
    WriteSubModels(s, m_collisions, m_numCollisions);
    WriteSubModels(s, m_instances, m_numInstances);
    s << int32_t(m_midLotObj.size());
    for (const MidLotObject& m : m_midLotObj) WriteMidLot(s, m);
    const BitArray2D empty;
    for (const BitArray2D* a : {m_pTilesBuildable.get(), m_pTilesVokRoutable.get(), m_pTilesWater.get()})
        s << (a ? *a : empty);
}

ERLevel* ERLevel::AllocAndLoadLevel(EFile& f)
{
    uint32_t skipped = 0;
    ReadBE32(f, skipped);
    ERLevel* level = nullptr;
    f >> level;
    ReadBE32(f, skipped);
    if (level && f.HasError()) {
        level->GraphRead();
        level->SafeDelete();
        level = nullptr;
    }
    return level;
}

EFile& operator>>(EFile& f, ERLevel*& level)
{
    const bool whole = f.GetGraphTable() == nullptr;
    level = static_cast<ERLevel*>(ReadReference(f, ERLevel::m_typeInfo));
    if (level && whole) level->GraphRead();
    return f;
}

EStream& operator>>(EStream& s, ERLevel*& level)
{
    const bool whole = s.GetGraphTable() == nullptr;
    level = static_cast<ERLevel*>(ReadReference(s, ERLevel::m_typeInfo));
    if (level && whole) level->GraphRead();
    return s;
}

EStream& operator<<(EStream& s, const ERLevel* level) { return s << static_cast<const EStorable*>(level); }

void ERLevel::CompactInstances()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_numInstances; ++i) {
        if (!m_instances[i]) {
            // The wall group keeps pointing at its walls.
            if (m_firstWall > kept) --m_firstWall;
            if (m_lastWall > kept) --m_lastWall;
            continue;
        }
        m_instances[kept++] = m_instances[i];
    }
    std::fill(m_instances + kept, m_instances + m_numInstances, nullptr);
    m_numInstances = kept;
}

// Besides the instances and the roofs, wets and sorted sub-models, the
// level takes the file's collision meshes and its sky, reflection and floor
// counts, closes the gaps the file's old instances left and counts the new
// ones as the outer lot: otherwise the frame would draw the old sky counts
// over the new instances and step over null slots.
void ERLevel::Refresh(EFile* file)
{
    if (!file) return;
    ERLevel* const fresh = AllocAndLoadLevel(*file);
    if (!fresh) return;
    DestroyInstancesOriginallyReadByLevel();
    DeallocateSub();
    CompactInstances();
    for (int32_t i = fresh->m_numInstances - 1; i >= 0; --i) {
        EInstance* const inst = fresh->m_instances[i];
        if (!inst) continue;
        inst->m_pLevel = nullptr;
        inst->m_iAlwaysUpdate = nullptr;
        if (!AddInstanceToLevelHead(inst)) {
            inst->SafeDelete();
            continue;
        }
        PrepareInstance(inst);
        inst->m_instanceFlags |= EInstance::kReadByLevel;
    }
    // DeallocateSub emptied these groups; the file's take their places.
    const auto take = [](EInstance** from, int32_t& fromCount, EInstance** to, int32_t& toCount) {
        std::copy(from, from + fromCount, to);
        std::fill(from, from + fromCount, nullptr);
        toCount = fromCount;
        fromCount = 0;
    };
    take(fresh->m_roofs, fresh->m_numRoofs, m_roofs, m_numRoofs);
    take(fresh->m_wets, fresh->m_numWets, m_wets, m_numWets);
    take(fresh->m_sorted, fresh->m_numSorted, m_sorted, m_numSorted);
    take(fresh->m_collisions, fresh->m_numCollisions, m_collisions, m_numCollisions);
    m_numSkySubModels = fresh->m_numSkySubModels;
    m_numReflectionSubModels = fresh->m_numReflectionSubModels;
    m_numFloorSubModels = fresh->m_numFloorSubModels;
    m_numouterlotinstances = fresh->m_numouterlotinstances;
    std::fill(fresh->m_instances, fresh->m_instances + fresh->m_numInstances, nullptr);
    fresh->m_numInstances = 0;
    fresh->m_numouterlotinstances = 0;
    fresh->m_alwaysUpdatePriorityQueue.RemoveAll();
    fresh->DelRef();
    m_isFloorLightingCompleted = 0;
}

EResource* ELevelManager::AllocateAndLoadResource(EFile* file, uint32_t, uint32_t)
{
    return file ? ERLevel::AllocAndLoadLevel(*file) : nullptr;
}
