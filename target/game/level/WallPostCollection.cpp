// The wall posts: the corner grid, the posts' claims and their rebuild from
// the current house's object drawables.
#include "target/game/level/WallPostCollection.h"

#include "common/base/core/NodeList.h"
#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"

#include <algorithm>
#include <new>

// The sizes come in as tiles and leave as corners: 10 by 8 becomes 11 by 9, or 99 pointers, all
// null at first. Call it once per size, as a second call would add another row and column and drop
// the old array.
void WallPostStorage::Allocate()
{
    if (m_xSize != 0 && m_ySize != 0) {
        ++m_xSize;
        ++m_ySize;
    }
    m_DataSize = uint16_t(m_xSize * m_ySize);
    if (m_DataSize == 0) return;
    m_Data = new (std::nothrow) WallPostInstance*[m_DataSize]();
    // A size of zero makes the loops and lookups treat the grid as empty.
    if (!m_Data) m_DataSize = 0;
}

void WallPostStorage::Deallocate()
{
    // Frees only the array of pointers. The collection's destructor runs before this class's and
    // has deleted the posts by then.
    delete[] m_Data;
    m_Data = nullptr;
    m_xOffset = m_yOffset = m_xSize = m_ySize = 0;
    m_DataSize = 0;
}

WallPostInstance* WallPostStorage::Get(uint8_t x, uint8_t y) const
{
    // Has to come before Index, whose byte subtraction wraps for a corner below the offset. With
    // offsets of 5 and a row of 11, corner (7, 6) is entry 1 * 11 + 2 = 13.
    if (!Inside(x, y)) return nullptr;
    const int32_t i = Index(x, y);
    return i < m_DataSize ? m_Data[i] : nullptr;
}

void WallPostStorage::Set(uint8_t x, uint8_t y, WallPostInstance* post)
{
    if (!Inside(x, y)) return;
    const int32_t i = Index(x, y);
    if (i < m_DataSize) m_Data[i] = post;
}

void WallPostCollection::Initialize()
{
    if (m_Initialized) return;
    m_Initialized = true;
    for (int32_t h = 0; h < kPostHeightCount; ++h)
        for (int32_t s = 0; s < kPostStyleCount; ++s) m_WallPostResId[h][s] = CalcResourceId(kPostModelNames[h][s]);
    // The grid's offsets and sizes must be set before the first call, because later calls return
    // early and never allocate.
    if (!m_Data) Allocate();
}

void WallPostCollection::Update()
{
    for (int32_t i = 0; m_Data && i < m_DataSize; ++i)
        if (m_Data[i]) m_Data[i]->Update();
}

void WallPostCollection::Deallocate()
{
    for (int32_t i = 0; m_Data && i < m_DataSize; ++i) {
        if (m_Data[i]) m_Data[i]->SafeDelete();
        // The slot is emptied so that no later pass or lookup meets a deleted post.
        m_Data[i] = nullptr;
    }
}

void WallPostCollection::SetUpPost(WallPostInstance* post, const EVec3& pos, cXObject* obj) const
{
    post->m_pObject = obj;
    MidLotObject& r = post->m_MidLotData;
    r.fScale = EVec3(1.0f);
    r.fRotation = EVec3(0.0f);
    r.fTransform = pos;
    r.charID = 0;
    // The constructor gave the base this same record, so it must be complete before Init. Height
    // and style index the table directly and must stay below their counts.
    r.modelID = m_WallPostResId[post->GetHeight()][post->GetStyle()];
    post->Init();
}

void WallPostCollection::SetPost(const EVec3& pos, PostHeight height, PostStyle style, cXObject* obj)
{
    const auto x = uint8_t(int32_t(pos.x));
    const auto y = uint8_t(int32_t(pos.y));
    WallPostInstance* const existing = Get(x, y);
    if (existing) {
        // The higher rank wins separately for height and style: a survival fence post meeting a
        // makeshift wall becomes a survival wall post. That differs from the existing post, so a
        // new one is built; an equal result only passes the claim to obj.
        height = std::max(height, existing->GetHeight());
        style = std::max(style, existing->GetStyle());
        if (height == existing->GetHeight() && style == existing->GetStyle()) {
            existing->m_pObject = obj;
            return;
        }
        Set(x, y, nullptr);
        existing->SafeDelete();
    }
    auto* const post = new (std::nothrow) WallPostInstance(height, style, m_pLevel);
    if (!post) return;
    Set(x, y, post);
    // A corner off the grid keeps nothing.
    if (Get(x, y) != post) {
        post->SafeDelete();
        return;
    }
    // Done last, so that a post refused by the grid is never initialised.
    SetUpPost(post, pos, obj);
}

// The results rise in rank from makeshift to stylish, which SetPost relies on when it takes the
// larger. Object style 3 gives kPostDurable, and any number outside 2 to 4 gives makeshift.
WallPostCollection::PostStyle WallPostCollection::StyleOf(const cXObject* obj)
{
    switch (obj->GetStyle()) {
    case 2: return kPostSurvival;
    case 3: return kPostDurable;
    case 4: return kPostStylish;
    default: return kPostMakeshift;
    }
}

// Works by claims: every post loses its object, the objects found in the house claim their corners
// again through SetPost, and posts left without an object are deleted.
void WallPostCollection::UpdateWallPosts(cXObject* except)
{
    Initialize();
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    const EIObjectMan* const objects = house ? house->m_pObjectMan : nullptr;
    // Without a house or its objects the existing posts stay as they are.
    if (!objects) return;
    TNodeList<IVokInstance*> drawables(false);
    objects->GetObjects(drawables);
    for (int32_t i = 0; m_Data && i < m_DataSize; ++i) {
        if (!m_Data[i]) continue;
        m_Data[i]->m_pObject = nullptr;
        m_Data[i]->SetStyle(kPostMakeshift);
    }
    for (auto it = drawables.Head(); it; it = drawables.Next(it)) {
        const IVokInstance* const drawable = drawables.GetData(it);
        cXObject* const obj = drawable ? drawable->GetXOb() : nullptr;
        // The exception is passed over even while it is still listed, so a post only it would
        // claim goes in the last loop.
        if (!obj || obj == except || !obj->IsMultiTile() || !obj->IsInWorld() || obj->IsBeingKilled()) continue;
        const PostStyle style = StyleOf(obj);
        EBound3 b;
        if (obj->IsRoof()) {
            FindRoofBounds(obj, b);
            SetPost(EVec3(b.vMin.x, b.vMin.y, 0.0f), kPostRoof, style, obj);
            SetPost(EVec3(b.vMin.x, b.vMax.y, 0.0f), kPostRoof, style, obj);
            SetPost(EVec3(b.vMax.x, b.vMin.y, 0.0f), kPostRoof, style, obj);
            SetPost(EVec3(b.vMax.x, b.vMax.y, 0.0f), kPostRoof, style, obj);
        } else if (obj->IsStructure() || obj->IsWindow() || obj->IsDoor() || obj->IsGate()) {
            if (!FindWallBounds(obj, b)) continue;
            // Both ends get the same height. Where a wall and a roof share a corner, SetPost keeps
            // the roof's post because its rank is higher.
            const PostHeight height = obj->GetHeight() == 1 ? kPostFence : kPostWall;
            SetPost(b.vMin, height, style, obj);
            SetPost(b.vMax, height, style, obj);
        }
    }
    for (int32_t i = 0; m_Data && i < m_DataSize; ++i) {
        if (!m_Data[i] || m_Data[i]->m_pObject) continue;
        m_Data[i]->SafeDelete();
        m_Data[i] = nullptr;
    }
}

void WallPostCollection::FindRoofBounds(cXObject* roof, EBound3& bounds) const
{
    // The limits start inside out, so the first part replaces them. This expects locations between
    // 0 and 64.
    float minX = 64.0f, minY = 64.0f, maxX = 0.0f, maxY = 0.0f;
    const auto take = [&](const cXObject* part) {
        const float tx = part->GetLocation().x.ToFloat();
        const float ty = part->GetLocation().y.ToFloat();
        // Object locations and post positions have x and y swapped, so the tile's y widens the x
        // range.
        minX = std::min(minX, ty);
        maxX = std::max(maxX, ty);
        minY = std::min(minY, tx);
        maxY = std::max(maxY, tx);
    };
    // A roof of one tile is its own only part.
    if (auto* const lead = dynamic_cast<cXMTObject*>(roof)) {
        for (const cXMTObject* part = lead->GetFirstMultiTileObject(); part; part = part->GetNextMultiTileObject())
            take(part);
    } else {
        take(roof);
    }
    // Half a tile is added on each side to get from tile centres to corners. Parts at 20.5 and
    // 21.5 give 20 and 22, the outer edges of two tiles.
    bounds.vMin = EVec3(float(int32_t(minX - 0.5f)), float(int32_t(minY - 0.5f)), 0.0f);
    bounds.vMax = EVec3(float(int32_t(maxX + 0.5f)), float(int32_t(maxY + 0.5f)), 0.0f);
}

bool WallPostCollection::FindWallBounds(cXObject* obj, EBound3& bounds) const
{
    const float u = obj->GetLocation().y.ToFloat();
    const float v = obj->GetLocation().x.ToFloat();
    bounds.vMin.z = 0.0f;
    bounds.vMax.z = 0.0f;
    float x0, y0, x1, y1;
    // Each facing picks one side of the tile. For u 5.5 and v 8.5, after the fractions are cut
    // below, 0 gives (5, 8) to (5, 9), 2 gives (5, 9) to (6, 9), 4 gives (6, 8) to (6, 9) and 6
    // gives (5, 8) to (6, 8).
    switch (obj->GetData(1)) {
    case 0: x0 = u, y0 = v - 0.5f, x1 = u, y1 = v + 0.5f; break;
    case 2: x0 = u - 0.5f, y0 = v + 1.0f, x1 = u + 0.5f, y1 = v + 1.0f; break;
    case 4: x0 = u + 1.0f, y0 = v - 0.5f, x1 = u + 1.0f, y1 = v + 0.5f; break;
    case 6: x0 = u - 0.5f, y0 = v, x1 = u + 0.5f, y1 = v; break;
    // No side to stand on: such an object gets no posts rather than two at
    // the lot's corner.
    default: return false;
    }
    bounds.vMin.x = float(int32_t(x0));
    bounds.vMin.y = float(int32_t(y0));
    bounds.vMax.x = float(int32_t(x1));
    bounds.vMax.y = float(int32_t(y1));
    return true;
}

// The post is its own record's owner: the base receives the address of a member that is
// constructed only after it, and SetUpPost fills that member later.
WallPostInstance::WallPostInstance(PostHeight height, PostStyle style, ERLevel* level)
    : EMidLotInstance(&m_MidLotData, kGenericObject), m_Height(height), m_Style(style)
{
    SetLevel(level);
}

uint32_t WallPostInstance::VisibilityTest(E3DWindow& window)
{
    // The lift goes on a copy, otherwise it would add up in m_bPos with each test.
    EBound3 raised = m_bPos;
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    const float lift = InteractorModule::InteractorVisualizer::GetGridDrawOffset(house ? house->GetLotNum() : 0);
    raised.vMin.z += lift;
    raised.vMax.z += lift;
    if (m_visMidFlags == 1) return 1;
    return uint32_t(window.Test(raised));
}
