// The level's order table: the entry pool, the lists entries are filed in,
// and the sorted drawing of the table.
#include "common/base/core/MathUtil.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ERC.h"
#include "platform/os/OSMemory.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/MidLotInstance.h"

#include <algorithm>
#include <new>

namespace {

// Size of the static pool; once it is used up, AllocOTD turns to the main heap.
constexpr uint32_t kOTDPoolCount = 256;
// Bits 9 to 14 are the part of a sort mode the order table compares: 0x0A05 is filed as 0x0A00.
constexpr int32_t kSortModeMask = 0x7E00;
// An entry with this flag has its callback run with no matrix, lights or alpha set for it.
constexpr uint32_t kRawEntry = 0x4;

alignas(64) uint8_t s_otdPoolBuffer[kOTDPoolCount * sizeof(EOrderTableData)];

// What the sort carries of an entry: its four keys, so that comparing never
// reaches into the entries.
struct OrderTableSortRecord {
    // Borrowed, not owned: the entry must outlive the record, so DrawOrderTable frees entries only
    // after its last draw.
    EOrderTableData* entry;
    int32_t sortMode;
    float value1;
    float value2;
    int32_t paramKey;
};

// Addresses differ from run to run; their offsets in the memory window do
// not. A value outside the window is compared as it is.
int32_t OrderTableParamKey(uintptr_t v)
{
    const void* const p = reinterpret_cast<const void*>(v);
    return int32_t(OSIsInWindow(p) ? OSWindowOffset(p) : uint32_t(v));
}

// Sort modes ascend while both values descend, so within one mode the farther entry draws first:
// distance 30 comes before distance 10. Each later key is looked at only when the earlier ones are
// equal.
struct OrderTableDrawsBefore {
    bool operator()(const OrderTableSortRecord& a, const OrderTableSortRecord& b) const
    {
        if (a.sortMode != b.sortMode) return a.sortMode < b.sortMode;
        if (a.value1 != b.value1) return a.value1 > b.value1;
        if (a.value2 != b.value2) return a.value2 > b.value2;
        return a.paramKey < b.paramKey;
    }
};

}  // namespace

FastAllocPool& ERLevel::GetOTDPool()
{
    // Built on the first call, over a buffer that is never freed.
    static FastAllocPool pool("ERLevel OrderTableData", s_otdPoolBuffer, sizeof(EOrderTableData), kOTDPoolCount);
    return pool;
}

// Tries the pool, then the main heap. If both fail it counts the drop and returns null, which
// callers have to check for.
EOrderTableData* ERLevel::AllocOTD()
{
    void* p = GetOTDPool().Alloc();
    if (!p && MainHeap()) p = MainHeap()->MallocWrapper(sizeof(EOrderTableData), 0);
    if (!p) {
        ++s_droppedOTDs;
        return nullptr;
    }
    return new (p) EOrderTableData;
}

// The address alone tells where an entry came from, so pool and heap entries can share a list. The
// destructor is called by hand because AllocOTD built the entry with placement new.
void ERLevel::FreeOTD(EOrderTableData* d)
{
    if (!d) return;
    d->~EOrderTableData();
    if (GetOTDPool().BlockIsInPool(d))
        GetOTDPool().Free(d);
    else
        MainHeap()->Free(d);
}

void ERLevel::FreeOTDList(EOrderTableData*& head)
{
    while (head) {
        // Read before the free, as the link lies inside the entry being released.
        EOrderTableData* const next = head->pNext;
        FreeOTD(head);
        head = next;
    }
}

EOrderTableData* ERLevel::AllocAndCopyOTD(const EOrderTableData& d)
{
    EOrderTableData* const copy = AllocOTD();
    // Whatever link the source held does not matter: each inserter sets pNext on the copy itself.
    if (copy) *copy = d;
    return copy;
}

// Files a copy, so the caller keeps its own entry. An entry without a position is dropped, since
// the main sort value is measured from it.
void ERLevel::InsertInOrderTable(const EOrderTableData& d)
{
    if (!d.pvPos) return;
    EOrderTableData* const e = AllocAndCopyOTD(d);
    if (!e) return;
    const float dx = d.pvPos->x - m_dd.vEyePos.x;
    const float dy = d.pvPos->y - m_dd.vEyePos.y;
    // Distance on the ground plane only: from an eye at x 0, y 0, a position of (3, 4, 50) sorts
    // at about 5.
    e->sortOrderValue1 = fastsqrtf(dx * dx + dy * dy);
    e->sortMode &= kSortModeMask;
    e->sortOrderValue2 = float(d.sortOffset);
    e->pNext = m_orderTable.head;
    m_orderTable.head = e;
    // Must stay equal to the length of the list, because DrawOrderTable sizes its sort array from
    // it.
    ++m_orderTable.entries;
}

// Keeps the list ascending by the full, unmasked sort mode. The walk stops at the first mode not
// below the new one, so a new entry goes ahead of older equals.
void ERLevel::InsertInDOFForegroundObjectList(const EOrderTableData& d)
{
    EOrderTableData* const e = AllocAndCopyOTD(d);
    if (!e) return;
    EOrderTableData** link = &m_DOFForegroundItems;
    while (*link && (*link)->sortMode < e->sortMode) link = &(*link)->pNext;
    e->pNext = *link;
    *link = e;
}

void ERLevel::RegisterFloor(const EOrderTableData& d)
{
    if (!m_floorItemsPerRoom) return;
    EOrderTableData* const e = AllocAndCopyOTD(d);
    if (!e) return;
    // One list head per room index, newest entry first; the copy is linked in without any sorting.
    EOrderTableData*& head = m_floorItemsPerRoom[GetRoomIndex(dynamic_cast<const EInstance*>(d.pInstance))];
    e->pNext = head;
    head = e;
}

void ERLevel::UnregisterFloorOTDs(const EInstance* inst)
{
    if (!m_floorItemsPerRoom) return;
    // Slots run from 0 to m_roomCount inclusive. All are searched, so the result does not depend
    // on which room the instance is in by now.
    for (int32_t r = 0; r <= m_roomCount; ++r) {
        EOrderTableData** link = &m_floorItemsPerRoom[r];
        while (*link) {
            EOrderTableData* const e = *link;
            if (e->pInstance == inst) {
                *link = e->pNext;
                // The link stays where it is after a removal, so that a second matching entry
                // right behind is tested too.
                FreeOTD(e);
            } else {
                link = &e->pNext;
            }
        }
    }
}

// Links the caller's entry itself, with no copy, so it must stay alive for as long as the list is
// used.
void ERLevel::InsertHouseObject(EOrderTableData* d)
{
    if (!d) return;
    d->pNext = m_houseObjectList;
    m_houseObjectList = d;
}

void ERLevel::DrawOrderTable()
{
    const int32_t count = m_orderTable.entries;
    EOrderTableData* head = m_orderTable.head;
    // The table is emptied before any callback runs; an entry inserted during drawing lands in the
    // new table and waits for the next call.
    m_orderTable = {};
    if (count == 1) {
        DrawOrderTableEntry(head, m_dd.prc);
        FreeOTD(head);
    } else if (count > 1) {
        auto* const records = static_cast<OrderTableSortRecord*>(
            MainHeap() ? MainHeap()->MallocWrapper(sizeof(OrderTableSortRecord) * uint32_t(count), 0) : nullptr);
        if (records) {
            int32_t n = 0;
            // The bound on n keeps the writes inside the array even if the list were longer than
            // the count.
            for (EOrderTableData* e = head; e && n < count; e = e->pNext) records[n++] = {e, e->sortMode, e->sortOrderValue1, e->sortOrderValue2, OrderTableParamKey(e->callbackParam1)};
            // A stable sort leaves entries with four equal keys in list order, which is newest
            // first.
            std::stable_sort(records, records + n, OrderTableDrawsBefore());
            for (int32_t i = 0; i < n; ++i) DrawOrderTableEntry(records[i].entry, m_dd.prc);
            MainHeap()->Free(records);
            FreeOTDList(head);
        } else {
            // Without room to sort, the frame still gets its entries, newest first.
            for (EOrderTableData* e = head; e; e = e->pNext) DrawOrderTableEntry(e, m_dd.prc);
            FreeOTDList(head);
        }
    }
    // Entries set the alpha of their own instances, so it is put back to opaque for whatever draws
    // next.
    if (m_dd.prc) m_dd.prc->SetAlpha(1.0f);
}

// Draws in list order and frees nothing, so the same list can be drawn again.
void ERLevel::DrawOrderTableSlot(EOrderTableData* list)
{
    for (EOrderTableData* e = list; e; e = e->pNext) DrawOrderTableEntry(e, m_dd.prc);
    if (m_dd.prc) m_dd.prc->SetAlpha(1.0f);
}

void ERLevel::DrawOrderTableEntry(EOrderTableData* e, ERC* rc)
{
    if (!e->pfnCallback) return;
    if (e->m_flags & kRawEntry) {
        e->pfnCallback(m_dd, e);
        return;
    }
    const bool animated = e->pfnCallback == &EIStaticModel::AnimOrderTableCallback;
    if (animated && e->callbackParam2 != 0) {
        // One word carries a controller pointer and, in its lowest bit, a flag: 0x1001 splits into
        // pointer 0x1000 and flag 1. This relies on controllers lying at even addresses.
        const uintptr_t word = e->callbackParam2;
        m_dd.AnimController(reinterpret_cast<EAnimController*>(word & ~uintptr_t(1)), int(word & 1));
    } else if (e->pmOrient) {
        m_dd.ModelMatrix(e->pmOrient);
    }
    m_dd.Lights(e->pLights);
    // Only a raw entry may go without an instance.
    if (rc && e->pInstance) rc->SetAlpha(e->pInstance->GetInstAlpha());
    e->pfnCallback(m_dd, e);
}

bool ERLevel::ObjectShouldBeOccluded(const EInstance* inst) const
{
    int16_t roomId = 0;
    int16_t roomIx = 0;
    inst->GetLocationId(roomId, roomIx);
    if (roomId < 0) return true;
    if (roomIx < 1) return false;
    if (inst->m_isLitFromBothSides) {
        int16_t otherId = 0;
        int16_t otherIx = 0;
        inst->GetOtherSide(otherId, otherIx);
        if (otherIx < 1) return false;
    }
    if (!m_floorPerRoom || roomIx > m_roomCount) return false;
    const EIFloor* const floor = m_floorPerRoom[roomIx];
    if (!floor || inst->m_isLitFromBothSides) return false;
    return inst->GetBounds()->vMax.z < floor->m_occludeHeight;
}
