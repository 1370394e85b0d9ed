/*
 * Sorts sub-model shaders into nested quarters of a ground cell and finds them again by window or
 * by point. Placement starts at the root, walks or builds the path to the parent cell, hangs a new
 * node in the shader's quadrant and derives that node's actual box from the shader's scale and
 * offset. UpdateActualBoundingBox has to run after the last placement, because both queries prune
 * by the interior boxes, which start out empty. The cells only steer placement; the queries look
 * at actual boxes alone.
 */
#include "common/engine/graphics/EQuadTree.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ESubModel.h"

#include <cfloat>
#include <new>

namespace {

// Inverted, so the first point added becomes both corners.
const EBound3 kEmptyQuadBox(EVec3(FLT_MAX), EVec3(-FLT_MAX));

// Height plays no part. All four edges count as inside, so a centre on a shared edge belongs to
// both neighbours.
bool CentreInside(const EVec3& c, const EBound3& box)
{
    return c.x >= box.vMin.x && c.x <= box.vMax.x && c.y >= box.vMin.y && c.y <= box.vMax.y;
}

}  // namespace

EQuadTree::EQuadTree(const EVec3& vMin, const EVec3& vMax) : m_AABBox(vMin, vMax), m_ActualAABBox(kEmptyQuadBox) {}

// The parent must not be null, and it is not told of the new node: the caller stores the node in
// the parent's child array, which is what gives it an owner.
EQuadTree::EQuadTree(EQuadTree* parent, eQuadrants q)
    : m_ActualAABBox(kEmptyQuadBox), m_parent(parent), m_depth(parent->m_depth + 1), m_quadrantId(q)
{
    SetupBoundingBoxFromParent();
}

EQuadTree::~EQuadTree()
{
    for (EQuadTree*& child : m_childQuadArr) {
        delete child;
        child = nullptr;
    }
    m_parent = nullptr;
}

void EQuadTree::SetupBoundingBoxFromParent() { m_AABBox = m_parent->GetChildBoundingBox(eQuadrants(m_quadrantId)); }

// Top is the half with the larger y. In a cell from 0 to 100 both ways, the top left child spans x
// 0 to 50 and y 50 to 100; z keeps the parent's range.
EBound3 EQuadTree::GetChildBoundingBox(eQuadrants q) const
{
    const EVec3 mid = m_AABBox.Center();
    EBound3 box = m_AABBox;
    if (q == kTopLeft || q == kBottomLeft) box.vMax.x = mid.x;
    else box.vMin.x = mid.x;
    if (q == kTopLeft || q == kTopRight) box.vMin.y = mid.y;
    else box.vMax.y = mid.y;
    return box;
}

bool EQuadTree::CanPlace(const ESubModelShader& sms)
{
    // Depth 0 is the root itself, which sits in no quadrant, so the quadrant is checked only for
    // deeper shaders.
    return sms.m_depth <= kMaxDepth && (sms.m_depth == 0 || (sms.m_quadrant >= 0 && sms.m_quadrant < kNumQuadrants));
}

bool EQuadTree::SetQuadTreeSMS(ESubModelShader* sms)
{
    if (!CanPlace(*sms)) return false;
    EQuadTree* node = this;
    if (sms->m_depth != 0) {
        // The centre leads only to the parent; the last step down follows the stored quadrant. A
        // shader of depth 3 gets a parent at depth 2.
        EQuadTree* const parent = ComputeParentForSMS(sms->m_treeAABB, sms->m_depth - 1);
        if (!parent) return false;
        const auto q = eQuadrants(sms->m_quadrant);
        // The new node is made before the old one is deleted, so a failed allocation leaves the
        // occupant in place.
        node = new (std::nothrow) EQuadTree(parent, q);
        if (!node) return false;
        delete parent->m_childQuadArr[q];
        parent->m_childQuadArr[q] = node;
    }
    node->m_pSMS = sms;
    node->SetActualBoundingBoxFromSMS();
    return true;
}

void EQuadTree::SetActualBoundingBoxFromSMS()
{
    // The scales shrink or grow the cell about its centre and the offset then shifts it. A cell
    // from 0 to 100 with scale 0.5 and offset 10 gives 35 to 85.
    const EVec3 c = m_AABBox.Center();
    const float halfW = 0.5f * m_pSMS->m_xscale * m_AABBox.Width();
    const float halfH = 0.5f * m_pSMS->m_yscale * m_AABBox.Height();
    const float x = c.x + m_pSMS->m_offset.x;
    const float y = c.y + m_pSMS->m_offset.y;
    m_ActualAABBox = EBound3(EVec3(x - halfW, y - halfH, -kActualBBZHeight), EVec3(x + halfW, y + halfH, kActualBBZHeight));
}

EQuadTree* EQuadTree::ComputeParentForSMS(const EBound3& cell, uint32_t depth)
{
    const EVec3 c = cell.Center();
    if (m_depth == depth) return CentreInside(c, m_AABBox) ? this : nullptr;
    if (m_depth > depth) return nullptr;
    // An existing child rejects a foreign centre itself, while a missing one is tested before it
    // is created, so no nodes appear off the path.
    for (int32_t i = 0; i < kNumQuadrants && CentreInside(c, m_AABBox); ++i) {
        EQuadTree*& child = m_childQuadArr[i];
        if (!child) {
            if (!CentreInside(c, GetChildBoundingBox(eQuadrants(i)))) continue;
            child = new (std::nothrow) EQuadTree(this, eQuadrants(i));
            if (!child) return nullptr;
        }
        if (EQuadTree* const found = child->ComputeParentForSMS(cell, depth)) return found;
    }
    return nullptr;
}

void EQuadTree::UpdateActualBoundingBox()
{
    // A shader's own box is already final. Interior nodes recurse first, so each child's box is
    // complete before it is added.
    if (m_pSMS) return;
    for (EQuadTree* child : m_childQuadArr) {
        if (!child) continue;
        child->UpdateActualBoundingBox();
        m_ActualAABBox += child->m_ActualAABBox.vMin;
        m_ActualAABBox += child->m_ActualAABBox.vMax;
    }
}

void EQuadTree::GetSMSListForFrustumVisibility(const E3DWindow* win, TArray<uint32_t>& ids) const
{
    Collect(win, ids, nullptr, nullptr);
}

void EQuadTree::GetSMSListForFrustumVisibility(const E3DWindow* win, TArray<uint32_t>& ids,
                                               const TArray<uint32_t>& candidates, TArray<EVec3>& centres) const
{
    Collect(win, ids, &candidates, &centres);
}

// Results are appended and the arrays are not cleared. candidates and centres are either both null
// or both set, since centres is used without a check once there are candidates.
void EQuadTree::Collect(const E3DWindow* win, TArray<uint32_t>& ids, const TArray<uint32_t>* candidates,
                        TArray<EVec3>* centres) const
{
    const bool outside = win->Test(m_ActualAABBox) == E3DWindow::kOutside;
    if (m_pSMS) {
        if (outside) return;
        const auto id = uint32_t(m_pSMS->m_subModelShaderId);
        if (!candidates) {
            ids.Add(id);
            return;
        }
        for (int32_t i = 0; i < candidates->GetSize(); ++i) {
            if ((*candidates)[i] != id) continue;
            ids.Add(id);
            centres->Add(m_ActualAABBox.Center());
            // Stops at the first match, so an id listed twice among the candidates is still added
            // once for this node.
            return;
        }
        return;
    }
    if (outside) return;
    for (const EQuadTree* child : m_childQuadArr) {
        if (child) child->Collect(win, ids, candidates, centres);
    }
}

void EQuadTree::GetSMSListForRayIntersection(const EVec3& point, TArray<ESubModelShader*>& list) const
{
    if (!m_ActualAABBox.Overlap2D(point)) return;
    if (m_pSMS) {
        list.Add(m_pSMS);
        return;
    }
    // Offsets and scales can make neighbouring boxes overlap, so the search goes on through every
    // child and may find several shaders for one point.
    for (const EQuadTree* child : m_childQuadArr) {
        if (child) child->GetSMSListForRayIntersection(point, list);
    }
}
