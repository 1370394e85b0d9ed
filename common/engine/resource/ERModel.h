// ERModel: the resource kind holding one drawable model, read from a 'MODL'
// entry of the models archive: its sub-models (pieces placed on the nodes
// of a skeleton the caller animates, or at the origin), bounds, flags, light
// positions and lights, dummy and camera nodes, lattice volumes and
// attachment vertices. It references shaders only, through its sub-models.
// Character creation welds the seams of two body-part models, blends morph
// targets (other models of the same structure) into one through browse and
// user slots, and bends it with its lattices; clothing remaps the texture
// coordinates of chosen sub-models once.
//
// The object, its arrays, attachment vertices and scale matrix live in the
// model manager's heap; the morph slots in MainHeap. The manager creates
// and loads models on the loader thread; the application thread draws,
// welds and morphs them.
//
// An entry whose header does not match leaves the model as it was. An entry
// whose counts or records do not fit its bytes is refused and leaves the
// model empty.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/ENCamera.h"
#include "common/base/core/ENLattice.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/BSplineVolume.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ModelRecords.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class EEntryFile;
class ERC;
struct EACNodeState;

// One attachment vertex in host order, converted once from its stored form.
struct alignas(16) EAttachmentVert {
    uint8_t matrixIdx[4];
    int32_t color;
    int16_t subModelIdx;
    int16_t subModelShaderIdx;
    int16_t stripIdx;
    int16_t vertIdx;
    float weights[4];
    EVec4 vertex;
    EVec4 normal;
};

class ERModel : public EResource, public TKindHeapObject<_modelman> {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERModel)

public:
    // The flags byte of the entry.
    static constexpr uint8_t kHierarchical = 0x01;
    static constexpr uint8_t kWeldable = 0x02;
    static constexpr uint8_t kDontFrontPlaneFade = 0x04;
    static constexpr uint8_t kMorphTarget = 0x10;
    static constexpr uint8_t kUseLattice = 0x20;
    static constexpr uint8_t kDontInterestFade = 0x40;
    static constexpr uint8_t kDontCull = 0x80;

    ERModel();
    ~ERModel() override;

    // The set of models that animate with four bones, made once before any
    // model loads; the second frees it (tests).
    static void InitializeWhatShouldBeMetaData();
    static void ShutdownWhatShouldBeMetaData();

    // The entry is the rest of the file.
    void Load(EFile& file) override;
    void Refresh(EFile* file) override { LoadModel(file); }
    void DelRefSubResources() override;
    void AddRefSubResources() override;
    bool TryIncrementSubResources() override;

    // Nothing for a null file; otherwise the rest of it.
    void LoadModel(EFile* file);
    // The entry of length bytes at the file's position: false when its header
    // does not match or it is refused.
    bool LoadFromFile(EFile& file, uint32_t length);
    // Flags from the flags byte, then quad trees, lattice parameters and,
    // unless a morph target, display lists.
    void FinishLoad(uint8_t flags);

    void Draw(ERC* rc) const;
    void DrawGeometry(ERC* rc) const;
    void DrawAsShadow(ERC* rc) const;
    // The sub-models placed by the count node matrices; a node hidden in
    // nodeStates skips its sub-model, and so does a node at or beyond count.
    // With drawSorted and a current 3-D window, attached sub-models draw
    // after the others, farthest first along the view.
    void DrawHierarchical(ERC* rc, const EMat4* matrices, const EACNodeState* nodeStates, int count) const;

    int GetShaderCount() const;
    // Identity for a scaler of 0, else the uniform scale; built once per load.
    EMat4* GetScaleMatrix();
    void DeallocateScaleMatrix();
    void CalcOrientedBoundSphere(const EMat4& m, EBoundSphere& out) const;
    void CalcOrientedBoundBox(const EMat4& m, EBound3& out) const;
    // The caller passes an index below the dummy count.
    ENDummy& GetDummy(int index) { return m_dummies[index]; }
    int GetNumDummies() const { return m_dummies.GetSize(); }
    int GetNumCameras() const { return m_cameras.GetSize(); }

    bool IsHierarchical() const { return m_mdfData.hierarchical; }
    bool IsIntVerts() const { return m_mdfData.intVerts; }
    bool IsWeldable() const { return m_mdfData.weldable; }
    bool DontCull() const { return m_mdfData.dontCull; }
    bool DontInterestFade() const { return m_mdfData.dontInterestFade; }
    bool DontFrontPlaneFade() const { return m_mdfData.dontFrontPlaneFade; }
    bool AreMatsInDLs() const { return m_matsInDLs; }
    const MdfData& GetMdfData() const { return m_mdfData; }
    void SetMorphDirtyFlag(bool dirty) { m_morphDirty = dirty; }
    bool GetMorphDirtyFlag() const { return m_morphDirty; }
    bool HasModifiableColor() const;

    // Moves the coincident vertices of both models' seams (within
    // weldDistance) to their common place; both models must be weldable.
    void WeldSharedVerts(ERModel* other, float weldDistance);
    void RebuildAfterWelding() {}
    // Once per model.
    void TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                          const EVec2& altTranslate, bool bTranslateFirstUV);

    // Morph-target slots: b browse slots and two user slots per region.
    void AllocateMorphTargetArray(int browseSlots, int regions);
    bool RegisterCurrentBrowseMorphTarget(ERModel* target, int slot);
    ERModel* RegisterCurrentBrowseMorphTarget(uint32_t id, int slot);
    void UnregisterCurrentBrowseMorphTarget(int slot);
    void UnregisterCurrentBrowseMorphTarget(ERModel* target);
    void UnregisterCurrentBrowseMorphTargets();
    void UnregisterUserSelectedMorphTarget(int slot);
    void UnregisterUserSelectedMorphTargetInRegion(int region);
    void UnregisterAllMorphTargets();
    void CopyWeightsFromUserSelectedToCurrentBrowse(int region);
    void PromoteCurrentBrowseMorphTarget(int region);
    bool SetCurrentBrowseMorphTargetWeight(int slot, float w1, float w2);
    void ClearCurrentBrowseMorphTargetWeights();
    void CleanMorphTargets(bool keepClean);
    void FreeAllMorphTargetAndLatticeResource(bool keepClean);
    ERModel* GetCurrentBrowseMorphTarget(int slot) const { return m_currentBrowseMorphTargetArray[slot]; }
    float GetCurrentBrowseMorphTargetWeight(int slot) const { return m_currentBrowseMorphTargetWeightArray[slot]; }
    ERModel* GetUserSelectedMorphTarget(int slot) const { return m_userSelectedMorphTargetArray[slot]; }
    float GetUserSelectedMorphTargetWeight(int slot) const { return m_userSelectedMorphTargetWeightArray[slot]; }

    // A morph frame: each step works only while the morph is dirty, and the
    // last clears it.
    void ResetStripsMorph();
    bool ApplyMorphTargetsToStripsMorph();
    void ApplyLatticesToStripsMorph();
    void BuildDisplayListStripsMorph();
    void CreateLatticeParameterVerts();
    void FreeLatticeResource();
    int GetNumLattices() const { return m_latticeList.GetSize(); }
    int GetNumLatticeKeyframes(int volume) const;
    void SetLatticeWeight(int volume, int keyframe, float weight);

    MdfData m_mdfData;
    TArray<ESubModel, TArrayERModelAllocator> m_subModels;
    EBoundSphere m_boundSphere{EVec3(0.0f), 0.0f};
    EBound3 m_boundBox;
    EBound3 m_localBoundBox;
    float m_scaler = 1.0f;
    bool m_matsInDLs = false;
    TArray<VoksLightInfo, TArrayERModelAllocator> m_lightInfos;
    ERModel** m_currentBrowseMorphTargetArray = nullptr;
    float* m_currentBrowseMorphTargetWeightArray = nullptr;
    uint8_t m_currentBrowseMorphTargetArraySize = 0;
    ERModel** m_userSelectedMorphTargetArray = nullptr;
    float* m_userSelectedMorphTargetWeightArray = nullptr;
    uint8_t m_userSelectedMorphTargetArraySize = 0;
    bool m_hasAlphaShaders = false;
    TArray<BSplineVolume, TArrayERModelAllocator> m_latticeList;
    TArray<ENLattice, TArrayERModelAllocator> m_lattices;
    TArray<ENDummy, TArrayERModelAllocator> m_dummies;
    TArray<ENCamera, TArrayERModelAllocator> m_cameras;
    uint8_t m_attachColor = 0;
    int8_t m_attachID = -1;
    int32_t m_numAttachVerts = 0;
    EAttachmentVert* m_attachmentVerts = nullptr;
    int32_t m_numLightPos = 0;
    EVec3 m_lightPosition[4] = {EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)};
    EMat4* m_pmScale = nullptr;
    uint8_t m_flags = 0;
    bool m_modelUVTransformed = false;
    bool m_morphDirty = true;
    bool m_shouldFullyAnimate = false;

    static constexpr uint32_t kFourBonesModel = 0x711CCE9Fu;

private:
    // The payload after the header; false when it does not fit.
    bool ReadPayload(EEntryFile& entry, uint32_t version);
    bool ReadAttachmentVerts(EEntryFile& entry);
    // Everything read from an entry back to a new model's, but the slots.
    void Clear();
    void FreeAttachmentVerts();
    void FreeMorphTargetArrays();
    // Releases the slot's target, clears it and tells the sub-models.
    void ClearBrowseSlot(int slot);
    void ClearUserSlot(int slot);
};
