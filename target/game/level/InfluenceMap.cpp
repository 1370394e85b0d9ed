/*
 * Keeps, for each tile of the lot, a list of the objects whose activation areas reach it. Adding
 * or removing an object walks its tree table through ForEachArea, turns each chosen entry into a
 * rectangle with CalculateAffectedArea, and updates the lists under it. Removal works the
 * rectangles out afresh, so it has to run while the object still has the location and direction it
 * was added with.
 */
#include "target/game/level/InfluenceMap.h"

#include "target/game/level/CollisionMap.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <algorithm>

namespace {
// A wider ring around the footprint so people can reach it from beside it.
constexpr uint8_t kDefaultNearExtent = 8;
constexpr float kCellTestRadius = 0.1f;
}  // namespace

void IObjectList::AddObject(cXObject* obj)
{
    // Areas of one object can overlap, so a repeated add is ignored and a single remove is enough.
    if (std::find(m_objs.begin(), m_objs.end(), obj) == m_objs.end()) m_objs.push_back(obj);
}

void IObjectList::RemoveObject(const cXObject* obj)
{
    const auto it = std::find(m_objs.begin(), m_objs.end(), obj);
    if (it != m_objs.end()) m_objs.erase(it);
}

InfluenceMap::InfluenceMap(int32_t xSize, int32_t ySize)
    : m_xSize(xSize < 0 ? 0 : xSize), m_ySize(ySize < 0 ? 0 : ySize), m_map(size_t(m_xSize) * size_t(m_ySize))
{
}

void InfluenceMap::RemoveAll()
{
    for (IObjectList& list : m_map) list.RemoveAll();
}

IObjectList* InfluenceMap::GetObjectList(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= m_xSize || y >= m_ySize) return nullptr;
    // Tiles of one x lie together: with m_ySize 64, tile (2, 5) is at 2 * 64 + 5 = 133.
    return &m_map[size_t(x) * size_t(m_ySize) + size_t(y)];
}

bool InfluenceMap::IsEnterable(cXObject* obj) const
{
    // Only the interaction leader is entered, so the other parts of a group add nothing
    // themselves.
    return obj && obj->GetInteractionLeader() == obj && obj->IsInWorld() && obj->GetIVokInstance() != nullptr;
}

template <class Fn>
void InfluenceMap::ForEachArea(cXObject* obj, Fn&& fn)
{
    if (!IsEnterable(obj)) return;
    const ITreeTable* const table = obj->GetTreeTab();
    if (!table) return;
    bool footprintDone = false;
    const int32_t count = table->CountEntries();
    for (int32_t i = 0; i < count; ++i) {
        const ITreeTableEntry* const entry = table->GetNthEntry(i);
        if (!entry) continue;
        if (!entry->GetUseCustomActivation()) {
            // Entries without custom activation all give the same footprint area, so only the
            // first of them is used.
            if (footprintDone) continue;
            footprintDone = true;
        }
        fn(entry);
    }
}

void InfluenceMap::AddObjectToMap(cXObject* obj)
{
    ForEachArea(obj, [&](const ITreeTableEntry* entry) { AddObjectEntry(obj, entry); });
}

void InfluenceMap::RemoveObjectFromMap(cXObject* obj)
{
    ForEachArea(obj, [&](const ITreeTableEntry* entry) { RemoveObjectEntry(obj, entry); });
}

void InfluenceMap::CalculateAffectedArea(cXObject* obj, const ITreeTableEntry* entry, FTileRect& rect) const
{
    uint8_t sx = 0, sy = 0;
    uint8_t e0 = kDefaultNearExtent, e1 = 0, e2 = 0, e3 = kDefaultNearExtent;
    if (entry && entry->GetUseCustomActivation()) {
        entry->GetActivationSubtile(sx, sy);
        entry->GetActivationExtents(e0, e1, e2, e3);
    } else {
        int32_t w = 1, h = 1;
        obj->GetNumTiles(w, h);
        // A width of 1 gives 8 and a width of 2 gives 12. The rectangle below then ends at 4 * 8 +
        // 8 = 40 or 56, in sixteenths of a tile.
        e1 = uint8_t(((4 * w) & 0xFC) + 4);
        e2 = uint8_t(((4 * h) & 0xFC) + 4);
    }
    rect.SetWhole(-8 - 4 * e3, -8 - 4 * e0, 4 * e1 + 8, 4 * e2 + 8);
    int32_t subX = 0, subY = 0;
    ObjSelector::GetMultiTileOffsets(obj->GetDef().Get<ObjDefinitionLayout::subIndex>(), &subX, &subY);
    FTilePt shift;
    shift.x.whole = (sx - subX) * 16;
    shift.y.whole = (sy - subY) * 16;
    rect += shift;
    // Turned before the location is added, so the area swings about the object's own origin. A
    // person's area is not turned.
    if (!obj->IsPerson()) rect.Rotate(obj->GetData(1));
    rect += obj->GetLocation();
    rect.left.whole = std::max(rect.left.whole, 0);
    rect.top.whole = std::max(rect.top.whole, 0);
    rect.right.whole = std::min(rect.right.whole, m_xSize * 16);
    rect.bottom.whole = std::min(rect.bottom.whole, m_ySize * 16);
}

void InfluenceMap::AddObjectEntry(cXObject* obj, const ITreeTableEntry* entry)
{
    FTileRect rect;
    CalculateAffectedArea(obj, entry, rect);
    const EVec2 centre(obj->GetLocation().y.ToFloat(), obj->GetLocation().x.ToFloat());
    const ObjSelector* const sel = obj->GetSelector();
    const bool throughWalls = sel && sel->GetSemiNamespaceID() == kReachesThroughWalls;
    // The right and bottom edges are exclusive: a right edge of 32 ends at tile 1.
    for (int32_t x = rect.left.whole / 16; x <= (rect.right.whole - 1) / 16; ++x) {
        for (int32_t y = rect.top.whole / 16; y <= (rect.bottom.whole - 1) / 16; ++y) {
            IObjectList* const list = GetObjectList(x, y);
            if (!list) continue;
            EVec2 hit(0.0f, 0.0f);
            const EVec2 cell(float(y) + 0.5f, float(x) + 0.5f);
            // A tile is skipped when something in the environment blocks the line from the object
            // to its centre, unless the object reaches through walls.
            if (throughWalls ||
                !CollisionMap::DoesCollideEnvironment(centre, cell, kCellTestRadius, false, false, false, hit, nullptr))
                list->AddObject(obj);
        }
    }
}

void InfluenceMap::RemoveObjectEntry(cXObject* obj, const ITreeTableEntry* entry)
{
    FTileRect rect;
    CalculateAffectedArea(obj, entry, rect);
    for (int32_t x = rect.left.whole / 16; x <= (rect.right.whole - 1) / 16; ++x) {
        for (int32_t y = rect.top.whole / 16; y <= (rect.bottom.whole - 1) / 16; ++y) {
            // No collision test here: tiles skipped when adding are harmless, since RemoveObject
            // ignores an absent object, and walls may have changed since.
            if (IObjectList* const list = GetObjectList(x, y)) list->RemoveObject(obj);
        }
    }
}
