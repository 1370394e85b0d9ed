// EIStaticModel: one model resource placed by a draw matrix (the orientation
// pre-scaled by the model's scaler), optionally posed by an animation
// controller. It draws through its digest, one entry per display list:
// opaque entries at once, transparent ones through the level's order table.
// Floor shaders stay out of the digest; the level draws them through
// RegisterFloor. Walls, drawables and person shadows derive from it, and
// character creation draws it outside any level (DrawImmediate).
#pragma once

#include "common/base/core/EMat4.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/InstanceData.h"

#include <cstdint>

class E3DWindow;
class EAnimController;
class ELevelDrawData;
class ERModel;
class ERTexture;
struct EOrderTableData;

enum ERenderPassReplaceTexture : int32_t {
    kReplaceFirstPassTexture = 0,
    kReplaceSecondPassTexture = 1,
    kBothPassesTexture = 2,
};

class EIStaticModel : public EIGameInstance {
    ESTORABLE_DECLARE(EIStaticModel)

public:
    // The digest flag of a floor shader, which the level draws instead.
    static constexpr uint32_t kFloorShader = 0x800;
    static constexpr uint32_t kSkydomeShader = 0x200;
    // Digest entries of these flags cast no shadow.
    static constexpr uint32_t kNoShadowShader = 0x1;
    // The wall mode in which wall-fading instances are not drawn.
    static constexpr int32_t kWallDown = 2;
    // A clone's numbered names run 1 to this, twice at most.
    static constexpr int32_t kMaxCloneNumber = 99;

    EIStaticModel();
    // Releases the model, its shaders and the digest.
    ~EIStaticModel() override;

    void SetModel(uint32_t modelId, bool fadeAsWall, EInstance* shadowOwner, EAnimController* ac);
    void Setup(EInstance* shadowOwner, EAnimController* ac);
    void SetupModel(EInstance* shadowOwner, EAnimController* ac);
    void DeallocateModel();
    void SetOrient(const EMat4& m) override;
    // Bounds are left as they were.
    void SlamOrient(const EMat4& draw, const EMat4& nonScaled);

    const EMat4& GetDrawMatrix() const { return m_mOrient; }
    const EMat4& GetOrient() const { return m_mNonScaledOrient; }
    void GetOrient(EMat4& m) override { m = m_mNonScaledOrient; }
    const EMat4& GetAdjDrawMatrix() const { return m_mAdjOrient; }
    void GetPos(EVec3& p) override { p = EVec3(m_mNonScaledOrient[3][0], m_mNonScaledOrient[3][1], m_mNonScaledOrient[3][2]); }
    virtual void GetAnchorPos(EMat4& out, int) { out = m_mOrient; }
    ERModel* GetModel() const { return m_instanceData.m_pModel; }
    uint32_t GetModelId() const { return m_instanceData.m_modelId; }
    InstanceData* GetInstanceData() override { return &m_instanceData; }
    void GetBoundSphere(EBoundSphere& s) override { s = m_instanceData.m_boundSphere; }
    // 1.0 without a model.
    float GetScaler() const;
    bool IsSkydome() const;

    // 1: outside the window's view.
    uint32_t VisibilityTest(E3DWindow& w) override;
    void Draw(ELevelDrawData& dd) override;
    void DrawShadow(ELevelDrawData& dd) override;
    virtual void DrawAsShadow(ELevelDrawData& dd);
    // The level has set the entry's matrices and lights already.
    static void AnimOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    void RegisterFloor() override;

    void ChangeShader(uint32_t oldShaderId, uint32_t newShaderId);
    void RebuildShaders() override;
    void RealizeShaderTuning() override { RebuildShaders(); }
    void ReplaceBaseTexture(ERTexture* tex, uint32_t specialShaderId, ERTexture* specialTex,
                            ERenderPassReplaceTexture passes);

    bool HasModifiableColor() override;
    void ModifyColor(uint32_t c) override { m_instanceData.m_materialColorOverride = c; }
    virtual uint32_t GetModifiableColor() { return m_instanceData.m_materialColorOverride; }
    uint32_t GetModifiableColor(uint32_t) override { return GetModifiableColor(); }

    void DrawImmediate(ERC* rc, EAnimController* ac);
    void DrawImmediateNoShader(ERC* rc, EAnimController* ac);

    const char* GetInstName(InstType& kind) override;
    void Write(EStream& s) const override;
    void Read(EStream& s) override;

    EAnimController* m_AC = nullptr;
    EMat4 m_mOrient;
    EMat4 m_mAdjOrient;
    EMat4 m_mNonScaledOrient;
    InstanceData m_instanceData;
    int32_t m_bMatsInDL = 0;

protected:
    void BuildDigests();
    void SetupBounds();

private:
    // The controller, when it has node matrices and is enabled, else the draw matrix.
    void SelectPose(ELevelDrawData& dd);
    // callbackParam2's word: the controller with bit 0 for matrix lists.
    uintptr_t ControllerWord(bool matsInDL) const;
    // The digest entry of the sub-model shader with that running index, or null.
    DigestGeomShaderPtr* EntryOf(int32_t subModelShaderIndex) const;
    // The clone's id, or 0 once both runs of numbers are used up.
    static uint32_t FreeCloneId(uint32_t shaderId);
};
