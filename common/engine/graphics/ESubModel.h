// The drawable pieces of a model. ESubModel is one piece, attached to one
// node of the model's skeleton (or to its origin with a negative node), and
// holds one ESubModelShader per shader it is drawn with; a sub-model shader
// holds its shader resource (by id, through the shader manager), its
// triangle strips (ESMSStrip) and one retained display list recorded from
// them. The model reads them from its entry and calls the operations below
// on every sub-model in order, and each sub-model on every sub-model shader.
//
// Vertex arrays are converted once at load into host order in vertex-data
// memory; a strip's own display list stays in the processor's big-endian
// bytes. A record whose counts, sizes, indices or layout do not fit its
// entry is refused (Read returns false), leaving what was read to the
// destructor.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "common/base/core/RedBlackTree.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class BSplineVolume;
class EDL;
class EFile;
class ERC;
class ERModel;
class ERShader;
class EQuadTree;
class ESubModel;
struct MdfData;
struct RaycastLastHit;

struct ESMSStrip {
    void* vertPositions = nullptr;  // four int16 or float components per vertex
    void* vertTcs = nullptr;        // two (four with two sets) int16 or float components
    int8_t* vertNormals = nullptr;
    uint8_t* vertColors = nullptr;
    uint8_t* vertWeights = nullptr;
    uint8_t* vertIndices = nullptr;  // the first position index inside pOther, big-endian
    uint16_t* vertFlags = nullptr;
    int16_t* vertMorphDeltas[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t nVerts = 0;
    uint32_t nIndices = 0;
    uint32_t dlsize = 0;
    uint32_t indexStride = 0;
    uint8_t* pOther = nullptr;
    uint8_t mIndices[4] = {0, 0, 0, 0};
    uint16_t stripLength = 0;
    uint8_t weighted = 0;
    uint8_t cMatrices = 0;
    uint8_t matricesDL = 0;
    uint8_t stripId = 0;
    // Entries of each array once duplicates are collapsed; nVerts keeps the
    // count the file gave, which the shorter arrays no longer hold.
    uint32_t nPositions = 0;
    uint32_t nTcs = 0;
    uint32_t nNormals = 0;
};

// A vertex under a lattice: its parameter coordinates and cell in the
// lattice, and where it is (strip index x 65,536 + vertex index).
struct _UVWNode {
    EVec3 uvw;
    int32_t vertIdx;
    int32_t cell;
};

// One lattice that moves some of a shader's vertices, with those vertices.
struct _LatticeNode {
    BSplineVolume* lattice;
    int32_t numVerts;
    _UVWNode* vertList;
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
    static constexpr uint32_t kSingleStrip = 0x001;
    static constexpr uint32_t kTexcoords = 0x002;
    static constexpr uint32_t kColors = 0x004;
    static constexpr uint32_t kNormals = 0x008;
    static constexpr uint32_t kIntVerts = 0x010;
    static constexpr uint32_t kIndexed = 0x020;
    static constexpr uint32_t kTwoTexcoordSets = 0x040;
    static constexpr uint32_t kMorphDeltas = 0x100;
    static constexpr uint32_t kColorsFromNormals = 0x200;

    ESubModelShader() = default;
    ~ESubModelShader();
    ESubModelShader(const ESubModelShader& other) { *this = other; }
    // A copy with positions and normals of its own and its own reference on
    // the shader; no display list.
    ESubModelShader& operator=(const ESubModelShader& other);

    bool Read(EFile* s, int modelVersion);

    // A zeroed strip of n vertices in the layout of m_flags (normals with
    // flag 0x008, texture coordinates with 0x002); null without memory.
    ESMSStrip* AddStrip(uint32_t nVerts);
    // The vertex's position as three floats, and its stored form set from
    // three floats (16-bit positions store them as they are, truncated).
    EVec3 GetPosition(const ESMSStrip& strip, uint32_t vert) const;
    void SetPosition(ESMSStrip& strip, uint32_t vert, const EVec3& p);

    void BuildDisplayList(ESMBuildDisplayListData* d);
    void BuildDisplayList(bool, const char* owner, bool wallMode, float minX, float maxX);
    EDL* GetDisplayList() const { return m_pDL; }
    void DrawGeometry(ERC* rc) const;
    void DrawWireFrame(ERC*) const {}
    void Select(ERC* rc) const;
    void SelectForShadowMask(ERC* rc) const;
    bool CanColorBeModified() const { return false; }
    void GetMinMaxX(float* minX, float* maxX) const;
    // The strip's triangle count; records nothing under 3 vertices.
    int CreateRCPrimitive(unsigned c, ERC* rc, ESMSStrip* s) const;
    void CreateVertexMorphRCPrimitive(unsigned c, ERC* rc, ESMSStrip* s) const;

    void AddRefSubResources();
    bool TryIncrementSubResources();
    void DelRefSubResources();
    void Deallocate();
    void DeallocateDisplayList(bool flush);
    void FreeStripResource(bool bNotPositions);
    void DeallocateStripData(ESMSStrip* strip, bool bNotPositions);

    void TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                          const EVec2& altTranslate, bool bIsWeldable, bool bTranslateFirstUV);

    // Character creation bakes morph targets and lattices into deformed
    // copies of the strips (own positions, every other array the base's)
    // and records the display list from them. A pass is ResetStripsMorph,
    // ApplyLatticesToStripsMorph, ApplyMorphTargetsToStripsMorph and
    // BuildDisplayListStripsMorph; until the build the deformed positions
    // hold displacements from the base. 16-bit positions are computed in
    // units of 1/4096 and stored truncated. Table indices out of range do
    // nothing (false where there is a result).
    bool AllocateStripsMorph();
    void ResetStripsMorph();
    void AllocateMorphTargetArray(unsigned numCurrentBrowseMorphTargets, unsigned numMorphRegions);
    // False, and nothing changes, for a target whose strips differ in count
    // or in any array's length, or without memory for the deformed strips.
    bool RegisterCurrentBrowseMorphTarget(ESubModelShader* target, int32_t index);
    void UnregisterCurrentBrowseMorphTarget(int32_t index);
    void UnregisterUserSelectedMorphTarget(int32_t index);
    // For k = 0 and 1, the browse target at indices[k] moves to user slot
    // 2 x region + k when that slot is empty.
    void PromoteCurrentBrowseMorphTarget(const int32_t* indices, int32_t morphRegionIndex);
    bool ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights);
    // A vertex belongs to the lattice whose id's low byte is twice its
    // colour's red byte (0: to none); a volume without points takes none.
    bool CreateLatticeList(TArray<BSplineVolume, TArrayERModelAllocator>* volumes);
    bool AllocateLatticeParameterVerts();
    void CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes);
    void ApplyLatticesToStripsMorph();
    bool BuildDisplayListStripsMorph();
    void FreeLatticeResource();
    void FreeMorphStripResource();

    // Collapses the duplicate positions, texture coordinates and normals of
    // an indexed 16-bit strip, rewriting its list's indices.
    bool OptimizeStripsForMemory(ESMSStrip* strip);
    // Gives a list without colour indices one per vertex, equal to its
    // position index (the colours are a copy of the normals).
    bool RebuildGXDisplayList(ESMSStrip* strip, uint32_t indexOffset);

    // Ray casts meet 16-bit indexed strips only. hitDist is in and out: the
    // farthest distance accepted, lowered by every hit.
    bool RaycastIntersectionStrip(ESMSStrip* strip, const EVec3& rayPos, const EVec3& rayDir, EVec3& hitPos,
                                  float& hitDist, bool bFirst, RaycastLastHit* lastHit) const;
    bool RaycastIntersectionStripLast(ESMSStrip* strip, const EVec3& rayPos, const EVec3& rayDir, EVec3& hitPos,
                                      float& hitDist, RaycastLastHit* lastHit) const;
    bool RaycastIntersection(const EVec3& rayPos, const EVec3& rayDir, EVec3& hitPos, float& hitDist, bool bFirst,
                             bool bIgnoreLast, RaycastLastHit* lastHit);
    // Strip position vert of an indexed 16-bit strip, in model units; false
    // for a position or geometry the strip does not have.
    bool GetStripVertex(const ESMSStrip& strip, int32_t vert, EVec3& out) const;

    EDL* m_pDL = nullptr;
    bool m_bMainHeapAlloc = false;
    ERShader* m_pRShader = nullptr;
    uint32_t m_shaderId = 0;
    uint32_t m_flags = 0;
    TArray<ESMSStrip, TArrayERModelAllocator> m_strips;
    ESubModel* m_pParent = nullptr;
    float m_textureDensity = 1.0f;
    bool m_storeDeltas = false;
    TArray<ESMSStrip, TArrayERModelAllocator> m_stripsMorph;
    ESubModelShader** m_currentBrowseMorphTargetArray = nullptr;
    uint8_t m_currentBrowseMorphTargetArraySize = 0;
    ESubModelShader** m_userSelectedMorphTargetArray = nullptr;
    uint8_t m_userSelectedMorphTargetArraySize = 0;
    _LatticeNode* m_latticeList = nullptr;
    int32_t m_numVolumes = 0;
    EBound3 m_treeAABB = EBound3(EVec3(0.0f), EVec3(0.0f));
    uint32_t m_depth = 0;
    int32_t m_quadrant = -1;
    float m_xscale = 0.0f;
    float m_yscale = 0.0f;
    EVec2 m_offset = EVec2(0.0f, 0.0f);
    int32_t m_subModelShaderId = -1;

private:
    bool ReadStrip(EFile& s, int modelVersion, uint32_t fileFlags, bool weighting, ESMSStrip& strip);
    bool ReadIndexedList(EFile& s, int modelVersion, uint32_t fileFlags, ESMSStrip& strip);
    void Record(TArray<ESMSStrip, TArrayERModelAllocator>& strips, bool vertexMorph, bool modulation, bool wallMode,
                float minX, float maxX);
    // The lattice node whose vertices hold strip s's vertex v, or -1.
    int32_t LatticeOf(const ESMSStrip& strip, uint32_t v) const;
    bool CheckListIndices(const ESMSStrip& strip) const;
    void RebuildWallWeights(ESMSStrip& strip, float minX, float maxX) const;
    const ERModel* Model() const;
};

class ESubModel {
public:
    ESubModel() = default;
    ~ESubModel();
    ESubModel(const ESubModel& other) { *this = other; }
    // The copy's quad trees are rebuilt over its own shaders.
    ESubModel& operator=(const ESubModel& other);

    // The record; false when it does not fit the entry: a tree's cell that
    // is no box, two trees of one shader id, or a shader of a tree whose
    // depth or quadrant names no slot.
    bool Read(EFile* s, int modelVersion);

    int32_t GetNode() const { return m_nNode; }
    int32_t GetShaderCount() const { return m_subModelShaders.GetSize(); }

    void Draw(ERC* rc) const;
    void DrawGeometry(ERC* rc) const;
    void DrawAsShadow(ERC* rc) const;
    void DrawWireFrame(ERC* rc) const;
    void BuildDisplayList(ESMBuildDisplayListData* d);
    void GetMinMaxX(float* minX, float* maxX) const;
    // Places each shader into the tree of its shader id and numbers the
    // shaders by their index, unless the file carried no placement.
    void CreateQuadTrees();
    // The cached sub-model shader first, then the shaders the trees find
    // under rayPosUnmodified; without trees only the cached one is tried.
    bool RaycastIntersection(const EVec3& rayPosUnmodified, const EVec3& rayPos, const EVec3& rayDir, EVec3& hitPos,
                             float& hitDist, bool bFirst, bool bIgnoreLast, RaycastLastHit* lastHit);

    void AddRefSubResources();
    void DelRefSubResources();
    // At the first shader not loaded, the earlier ones release theirs again.
    bool TryIncrementSubResources();
    bool HasModifiableColor() const;
    void TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                          const EVec2& altTranslate, bool bIsWeldable, bool bTranslateFirstUV);

    // The deformation, passed on to every sub-model shader. A target pairs
    // its shader i with this sub-model's shader i; one of another shader
    // count is refused.
    void AllocateMorphTargetArray(unsigned browseSlots, unsigned regions);
    bool RegisterCurrentBrowseMorphTarget(ESubModel* target, int32_t slot);
    void UnregisterCurrentBrowseMorphTarget(int32_t slot);
    void UnregisterUserSelectedMorphTarget(int32_t slot);
    void PromoteCurrentBrowseMorphTarget(const int32_t* slots, int32_t region);
    void ResetStripsMorph();
    bool ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights);
    void ApplyLatticesToStripsMorph();
    bool BuildDisplayListStripsMorph();
    void CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes);
    void FreeLatticeResource();

    TArray<ESubModelShader, TArrayERModelAllocator> m_subModelShaders;
    int32_t m_nNode = -1;
    ERModel* m_pParent = nullptr;
    // Owned; keyed by shader resource id.
    TRedBlackTree<uint32_t, EQuadTree*> m_quadTreeMap;

private:
    bool ReadQuadTree(EFile& s);
    bool CheckTreePlacement() const;
};
