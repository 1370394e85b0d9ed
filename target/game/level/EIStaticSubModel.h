// EIStaticSubModel: one sub-model of a model resource, its geometry already
// in lot coordinates: the sky dome, ground, sea, roofs and collision meshes
// a level file gives a lot. The first shader of its digest picks how it
// draws: as sky (before the rest, with the sky-dome matrix and lights), as
// floor (at once) or normally. A ground sub-model with quadtrees draws only
// the chunks they find in the view. The level owns and deletes it.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EMat4.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/InstanceData.h"

#include <cstdint>

class E3DWindow;
class ELevelDrawData;
class ESubModel;
struct EOrderTableData;

class EIStaticSubModel : public EInstance {
    ESTORABLE_DECLARE(EIStaticSubModel)

public:
    static constexpr uint32_t kSkyShader = 0x200;
    static constexpr uint32_t kFloorShader = 0x800;
    static constexpr uint32_t kFacesCamera = 0x4 | 0x8;
    // Sky entries sort by this point, so that they are the farthest of all.
    static const EVec3 s_vDistantPointToForceSkySortOrder;

    EIStaticSubModel() = default;
    // Never removes it from a level: the level deletes its sub-models itself.
    ~EIStaticSubModel() override;

    void Deallocate() { DeallocateModel(); }
    void DeallocateModel();
    void SetupModel();
    void BuildDigests();

    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void Load(EFile& f) override;

    uint32_t VisibilityTest(E3DWindow& w) override;
    void GetBoundSphere(EBoundSphere& s) override { s = m_instanceData.m_boundSphere; }
    const EBoundSphere* GetBoundSphere() const { return &m_instanceData.m_boundSphere; }
    uint32_t GetSubModelId() override { return m_subModelId; }
    InstanceData* GetInstanceData() override { return &m_instanceData; }
    EIStaticSubModel* GetStaticSubModel() override { return this; }
    bool HasModifiableColor() override { return false; }
    void ModifyColor(uint32_t c) override { m_instanceData.m_materialColorOverride = c; }
    virtual uint32_t GetModifiableColor() { return m_instanceData.m_materialColorOverride; }
    uint32_t GetModifiableColor(uint32_t) override { return GetModifiableColor(); }
    void RebuildShaders() override;
    void RealizeShaderTuning() override { RebuildShaders(); }
    const char* GetInstName(InstType& kind) override;

    // Null without a model or for an id beyond the model's sub-models.
    ESubModel* GetSubModel() const;
    // The sub-model has quadtrees.
    bool IsLevel() const;
    void GetSubModelShaderIndexList(TArray<uint32_t>& out, E3DWindow* w) const;
    void GetSubModelShaderIndexList(TArray<uint32_t>& out, const TArray<uint32_t>& second, E3DWindow* w,
                                    TArray<EVec3>& points) const;

    void Draw(ELevelDrawData& dd) override;
    void DrawBeforeLevel(ELevelDrawData& dd, EOrderTableData& rec, const DigestGeomShaderPtr& entry, bool force);
    void DrawNormal(ELevelDrawData& dd, EOrderTableData& rec, const DigestGeomShaderPtr& entry, bool force);
    void DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, float alpha) override;
    void DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, E3DWindow* shadowWin, float alpha);
    void DrawWireFrame(ERC* rc) override;
    static void OrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void SkyOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e) { OrderTableCallback(dd, e); }
    static void FaceOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);

    uint32_t m_subModelId = 0;
    InstanceData m_instanceData;
    TArray<uint32_t> m_levelSmsVisArray;

private:
    template <class Source>
    void ReadFields(Source& s);
};
