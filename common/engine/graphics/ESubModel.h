// The drawable pieces of a model. ESubModel is one piece, attached to one
// node of the model's skeleton (or to its origin with a negative node), and
// holds one ESubModelShader per shader it is drawn with; a sub-model shader
// holds its shader resource (by id, through the shader manager) and its
// triangle strips (ESMSStrip). The model calls the operations below on every
// sub-model in order, and each sub-model on every sub-model shader.
//
// Their least form: no reader (tests build them in code), strips of
// positions (four floats, or four 16-bit values with flag 0x10) and
// optional normals, no display lists, quad trees or deformation yet. Drawing
// records the sub-model and its shaders' calls into the render context;
// display-list builds, texture-coordinate transforms and lattice set-ups are
// counted. Strip arrays live in the model manager's heap.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EVec.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class BSplineVolume;
class EDL;
class ERC;
class ERModel;
class ERShader;
class ESubModel;
struct MdfData;

struct ESMSStrip {
    void* vertPositions = nullptr;  // four components per vertex
    int8_t* vertNormals = nullptr;  // four signed bytes per vertex, or none
    uint32_t nVerts = 0;
    uint16_t stripLength = 0;
};

struct ESMBuildDisplayListData {
    const char* pOwner = nullptr;
    const MdfData* pMdfData = nullptr;
    float minX = 0.0f;
    float maxX = 0.0f;
    bool blHasAlphaShader_out = false;  // set, never cleared
};

class ESubModelShader {
public:
    static constexpr uint32_t kNormals = 0x008;
    static constexpr uint32_t kIntVerts = 0x010;

    ESubModelShader() = default;
    ~ESubModelShader() { Deallocate(); }
    ESubModelShader(const ESubModelShader& other) { *this = other; }
    // A copy with strips of its own and its own reference on the shader.
    ESubModelShader& operator=(const ESubModelShader& other);

    // A zeroed strip of n vertices in the layout of m_flags (normals when
    // flag 0x008 is set); null without memory.
    ESMSStrip* AddStrip(uint32_t nVerts);
    // The vertex's position as three floats, and its stored form set from
    // three floats (16-bit positions store them as they are, truncated).
    EVec3 GetPosition(const ESMSStrip& strip, uint32_t vert) const;
    void SetPosition(ESMSStrip& strip, uint32_t vert, const EVec3& p);

    // Counted; reports a shader whose first pass blends with alpha.
    void BuildDisplayList(ESMBuildDisplayListData* d);
    void DrawGeometry(ERC* rc) const;
    void Select(ERC* rc) const;
    void SelectForShadowMask(ERC* rc) const;
    bool CanColorBeModified() const { return false; }

    void AddRefSubResources();
    bool TryIncrementSubResources();
    void DelRefSubResources();
    void Deallocate();

    // Counted.
    void TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                          const EVec2& altTranslate, bool bIsWeldable, bool bTranslateFirstUV);
    void CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes);
    void FreeLatticeResource() { m_numVolumes = 0; }

    EDL* m_pDL = nullptr;
    bool m_bMainHeapAlloc = false;
    ERShader* m_pRShader = nullptr;
    uint32_t m_shaderId = 0;
    uint32_t m_flags = 0;
    TArray<ESMSStrip, TArrayERModelAllocator> m_strips;
    ESubModel* m_pParent = nullptr;
    float m_textureDensity = 1.0f;
    int32_t m_numVolumes = 0;
    int32_t m_subModelShaderId = -1;

    int32_t m_displayListBuilds = 0;
    int32_t m_uvTransforms = 0;

private:
    void FreeStrips();
};

class ESubModel {
public:
    ESubModel() = default;
    ~ESubModel() { m_pParent = nullptr; }
    ESubModel(const ESubModel& other) { *this = other; }
    ESubModel& operator=(const ESubModel& other);

    int32_t GetNode() const { return m_nNode; }
    int32_t GetShaderCount() const { return m_subModelShaders.GetSize(); }

    void Draw(ERC* rc) const;
    void DrawGeometry(ERC* rc) const;
    void DrawAsShadow(ERC* rc) const;
    void BuildDisplayList(ESMBuildDisplayListData* d);
    // Nothing until the quad trees join.
    void CreateQuadTrees() {}

    void AddRefSubResources();
    void DelRefSubResources();
    // At the first shader not loaded, the earlier ones release theirs again.
    bool TryIncrementSubResources();
    bool HasModifiableColor() const;
    void TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                          const EVec2& altTranslate, bool bIsWeldable, bool bTranslateFirstUV);

    // The deformation slots, passed on to the sub-model shaders once they
    // deform; until then they hold nothing and succeed.
    void AllocateMorphTargetArray(int32_t browseSlots, int32_t regions);
    bool RegisterCurrentBrowseMorphTarget(ESubModel* target, int32_t slot);
    void UnregisterCurrentBrowseMorphTarget(int32_t) {}
    void UnregisterUserSelectedMorphTarget(int32_t) {}
    void PromoteCurrentBrowseMorphTarget(const int32_t* slots, int32_t region);
    void ResetStripsMorph() {}
    bool ApplyMorphTargetsToStripsMorph(const float*, const float*) { return true; }
    void ApplyLatticesToStripsMorph() {}
    bool BuildDisplayListStripsMorph() { return true; }
    void CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes);
    void FreeLatticeResource();

    TArray<ESubModelShader, TArrayERModelAllocator> m_subModelShaders;
    int32_t m_nNode = -1;
    ERModel* m_pParent = nullptr;

    // What the slots were last told, for the model's tests.
    int32_t m_browseSlots = 0;
    int32_t m_regions = 0;
    int32_t m_promotedSlots[2] = {-1, -1};
};
