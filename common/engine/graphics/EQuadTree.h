// A quad tree over the ground plane (x and y; z is up) that indexes the
// sub-model shaders of one shader resource in a large static sub-model. The
// tree is rebuilt at load from each shader's stored cell, depth and quadrant,
// and answers which shaders a 3-D window sees and which lie under a vertical
// ray. A node holding a shader is a leaf for both queries. Children are
// owned by their parent; the shaders belong to the sub-model.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class E3DWindow;
class ESubModelShader;

class EQuadTree {
public:
    enum eQuadrants : int32_t {
        kTopLeft = 0,
        kTopRight = 1,
        kBottomRight = 2,
        kBottomLeft = 3,
        kNumQuadrants = 4,
    };

    // The half height of every shader's actual box.
    static constexpr float kActualBBZHeight = 50.0f;
    static constexpr uint32_t kTriangleThreshold = 512;
    // Deeper cells would be narrower than the floats that place them, and a
    // file's depth would otherwise size the path of nodes built for it.
    static constexpr uint32_t kMaxDepth = 20;

    EQuadTree(const EVec3& vMin, const EVec3& vMax);
    EQuadTree(EQuadTree* parent, eQuadrants q);
    virtual ~EQuadTree();
    EQuadTree(const EQuadTree&) = delete;
    EQuadTree& operator=(const EQuadTree&) = delete;

    EBound3 GetChildBoundingBox(eQuadrants q) const;
    // Whether the shader's depth and quadrant name a slot of a tree.
    static bool CanPlace(const ESubModelShader& sms);
    // Called on the root for each shader of its resource id, in sub-model
    // order. A shader placed into an occupied quadrant replaces the node
    // there, which is deleted with everything below it. False, and nothing
    // placed, when the shader cannot be placed or its cell centre lies
    // outside the root's cell.
    bool SetQuadTreeSMS(ESubModelShader* sms);
    void SetActualBoundingBoxFromSMS();
    // The node at depth whose cell holds cell's centre (on a boundary, the
    // lower-numbered quadrant), creating the path to it; null when none can.
    EQuadTree* ComputeParentForSMS(const EBound3& cell, uint32_t depth);
    // Interior actual boxes become the union of their children's.
    void UpdateActualBoundingBox();

    void GetSMSListForFrustumVisibility(const E3DWindow* win, TArray<uint32_t>& ids) const;
    // Only shaders whose id is among candidates, each with its box's centre.
    void GetSMSListForFrustumVisibility(const E3DWindow* win, TArray<uint32_t>& ids,
                                        const TArray<uint32_t>& candidates, TArray<EVec3>& centres) const;
    // The shaders whose actual box holds point in x and y, edges included.
    void GetSMSListForRayIntersection(const EVec3& point, TArray<ESubModelShader*>& list) const;

    EBound3 m_AABBox;
    EBound3 m_ActualAABBox;
    ESubModelShader* m_pSMS = nullptr;
    EQuadTree* m_parent = nullptr;
    EQuadTree* m_childQuadArr[kNumQuadrants] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t m_depth = 0;
    int32_t m_quadrantId = 0;

private:
    void SetupBoundingBoxFromParent();
    void Collect(const E3DWindow* win, TArray<uint32_t>& ids, const TArray<uint32_t>* candidates,
                 TArray<EVec3>* centres) const;
};
