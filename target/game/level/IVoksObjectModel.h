// IVoksObjectModel: the drawable of every simulated object that is not a
// person. It follows its object's graphic state: when the state changes it
// waits until the state's model and animation have loaded in the background,
// then switches model, shader, bulb, particle effects and animation
// together. It owns its effects, sub-models, the lights of its model and its
// own bulb, and puts them in and out of the house's level. Four variants
// differ only in how they place themselves (walls, multi-tile objects,
// counters, hedges). The object manager makes them; the level updates them
// every frame. A bare model (no object, no house) is driven by UpdateAnim.
// It plays its state's animation and those the animate-object primitive
// asks for, dispatching the animation's notes against a millisecond clock.
#pragma once

#include "common/base/core/NodeList.h"
#include "common/engine/resource/Anim.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/qdata/ResData.h"

#include <cstdint>
#include <vector>

class EHouse;
class EILight;
class EIWallPart;
class E3DWindow;
class ERC;
class ERModel;
class ERShader;

namespace Effects {
class EParticleObj;
}

// The graphic state a model has applied, in the stored form of a state.
class VoksObjAnimDef {
public:
    uint32_t GetModelID() const { return animDef.View().GetModelID(); }
    uint32_t GetEffectAttachmentId() const { return animDef.View().GetEffectAttachmentId(); }
    uint32_t GetAnimationID() const { return animDef.View().GetAnimationID(); }
    uint32_t GetSearchShaderID() const { return animDef.View().GetSearchShaderID(); }
    uint32_t GetShaderID() const { return animDef.View().GetShaderID(); }
    EObjeLightOnOff GetLight() const { return animDef.View().GetLight(); }
    void SetModelID(uint32_t id) { animDef.SetModelID(id); }
    void SetEffectAttachmentId(uint32_t id) { animDef.Set<ObjAnimDefLayout::effectAttachmentId>(id); }
    void SetAnimationID(uint32_t id) { animDef.SetAnimationID(id); }
    void SetSearchShaderID(uint32_t id) { animDef.SetSearchShaderID(id); }
    void SetShaderID(uint32_t id) { animDef.SetShaderID(id); }
    void SetLight(EObjeLightOnOff light) { animDef.SetLight(light); }

    ObjAnimDefRecord animDef;
};

class IVoksObjectModel : public IVokInstance {
    ESTORABLE_DECLARE(IVoksObjectModel)

public:
    // The highlight ring drawn under a pointed-at object.
    static constexpr uint32_t kTrackBaseModel = 0xC1A394FD;
    static constexpr uint32_t kTreeCharacter = 0xD4511347;

    // The plain white shader every object drawable shares; the hub sets and
    // releases it.
    static inline ERShader* m_pWhiteShader = nullptr;

    IVoksObjectModel();
    ~IVoksObjectModel() override;

    void Create(cXObject* obj, EHouse* house) override;
    void Update() override;
    void DoAnimation() override;
    void DoLightingCalculation() override;
    uint32_t VisibilityTest(E3DWindow& w) override;
    void Draw(ELevelDrawData& dd) override;
    void DrawAsShadow(ELevelDrawData& dd) override;
    void SetObjOrient() override;
    void CreateShadow() override;
    void InsertSubModelsInHouse(ERLevel* level) override;
    void RemoveSubModelsFromHouse(ERLevel* level) override;
    void PropigateFlagsToSubModels() override;
    EIStaticModel* GetShadow() override { return m_pShadow; }
    void CleanupStuff(ERLevel* level) override;
    WindTree::eTreeType GetTreeType() const override;
    bool IsMultiTilePart() const override;
    // A sub-model placed at its own object's tile.
    virtual void OrentSubObject();
    void OrientSubObjects();

    // The first graphic state; nothing when it is the one shown.
    void SetInitalObjectState();
    void UpdateAnim(const ObjAnimDef& def) { UpdateAnimTrack(def, false); }
    // The state of the object's type for a graphic number; state 0 when
    // none matches, a null view without a type.
    ObjAnimDef GetAnimDef(int32_t graphic, bool warn = false) const;
    // One animation step: the track, the notes up to the clock, the pose.
    void UpdateAnimTrack(const ObjAnimDef& def, bool restart);
    void StartNewAnimTrack(const ObjAnimDef& def, bool restart);
    void KillAllAnimTracks();
    void UpdateTracks();
    void ProcessPropertyEventTags(const ObjAnimDef& def, float speed);
    // Dispatches the notes from start for interval milliseconds (all from
    // start when negative); the time of the first note that queued an
    // event, else start + interval.
    int32_t processAnimEvents(const ERAnim* anim, int32_t start, int32_t interval);
    bool animEventHandler(const EAnimNote& note, int32_t lead);
    // The animation id at the index of the type's animation tables, 0 for none.
    uint32_t GetAnimRefByIndex(int16_t index, bool warn = false) const;
    // One step of the animate-object primitive.
    enum AnimateAnswer : int32_t { kAnimEvent = 0, kAnimFinished = 1, kAnimPlaying = 2 };
    int32_t TryAnimateObject(int16_t graphic, int16_t* event);
    // Whether the animation is loaded; requests it otherwise.
    bool PreloadAnimation(int16_t graphic);

    // Shows the model, mapped for trees, and keeps the controller's scale.
    void SetSOMModel(uint32_t modelId);

    // Placement.
    void ApplyMatrix(float ftheta, const EVec3& vPos, const EVec3& vScale);
    // The height of the holding person's right hand, 0 to 1.
    float GetHeightOffset() const;
    void CalcOrient();
    // The hand's matrix stays: the model is its own shadow.
    void CalcDynamicOrient() {}
    void SetWallForPortal();
    // The room beyond the wall piece a door or window sits in; -1 for none.
    int32_t GetAdjacentRoom(bool reset);

    // Drawing.
    bool ShouldPlaceOnTerrain() const;
    bool ShouldPlaceOnWaterSurface() const;
    void AnimateLights();
    bool IsVisible() const;
    void BlendHighlights(ELights* lights, const bool* kinds) const;
    void DrawCursorHighLight(ERC* prc, const EVec3& vPos, bool bDoAnimation);
    // The ring's scale that long into its pulse.
    static float RingScale(float seconds);
    // Where a track starts, as a fraction, start seconds into an animation
    // played at speed.
    static float StartPosition(float start, float speed, int32_t durationMs);

    float GetRot() const { return m_fRot; }
    uint32_t GetNumAnimationTracks() const { return m_nTracks; }
    const VoksObjAnimDef& GetCurState() const { return m_curState; }
    EILight* GetBulb() const { return m_pLightBulb; }

    static uint32_t GetTreeModelId(WindTree::eTreeType kind, uint32_t modelId);
    static uint32_t GetTreeAnimationId(WindTree::eTreeType kind, uint32_t animId);

    EHouse* m_pEHouse = nullptr;
    bool m_bAnimSleep = false;
    bool m_bWasHidden = false;
    bool m_bAmOutside = false;
    bool m_bSubModel = false;
    bool m_bNetWasHidden = false;
    int32_t p1blendidx[2] = {0, 1};
    int32_t p2blendidx[2] = {0, 1};
    uint32_t m_curShdId = 0;
    uint32_t m_lastGraphic = 0xFFFFFFFFu;
    uint32_t m_nTracks = 0;
    float m_time = 0.0f;
    float m_fRot = 0.0f;
    float m_burpTime = 60.0f;
    int32_t m_lastdir = 0;
    EVec3 m_vPos{0.0f};
    EVec3 m_vDir{0.0f};
    ERShader* m_pCurShader = nullptr;
    VoksObjAnimDef m_curState;
    TNodeList<Effects::EParticleObj*> m_ParticleObjs{true};
    EIStaticModel* m_pShadow = nullptr;
    TNodeList<IVokInstance*> m_subModelList{true};
    EIWallPart* m_pWall = nullptr;
    EILight* m_pLightBulb = nullptr;
    std::vector<EILight*> m_animatedLights;
    float hold_ftheta = 0.0f;
    EVec3 hold_vPos{0.0f};
    EVec3 hold_vScale{1.0f};
    float m_fAnimInterval = 0.0f;
    int32_t m_iAnimDuration = 0;
    bool m_iAnimPlaying = false;
    bool m_loopAnimTags = true;
    bool m_loopedOnce = false;
    bool m_pauseAnim = false;
    std::vector<int32_t> m_eventQueue;
    uint32_t m_AnimPending = 0;
    uint32_t m_ModelPending = 0;
    bool m_bAnimLoaded = false;
    bool m_bModelLoaded = false;
    int32_t bLastSplitLevel = -1;
    ERModel* m_pTrackBase = nullptr;
    float m_scaletime = 0.0f;

protected:
    // Object data fields the model reads.
    static constexpr int32_t kGraphicField = 0;
    static constexpr int32_t kDirectionField = 1;
    static constexpr int32_t kHolderField = 2;
    static constexpr int32_t kCarrySlotField = 3;
    static constexpr int32_t kHeightMaskField = 4;
    static constexpr int32_t kHiddenField = 34;
    static constexpr int32_t kAnimTableIndexField = 35;
    static constexpr int32_t kModelLightPoint = 0;
    static constexpr int32_t kModelLightDir = 1;
    static constexpr float kPi = 3.1415927f;
    // A direction's heading: eighths of a turn.
    static float Heading(int32_t direction) { return 0.25f * kPi * float(direction); }

    // The type's drawable data; a null view without an object.
    ResData TypeData() const;
    void CheckPendingModel(const ObjAnimDef& def);
    void CheckPendingAnimation(const ObjAnimDef& def);
    void UpdateModel(const ObjAnimDef& def);
    void UpdateShader(const ObjAnimDef& def);
    void ChageShader(uint32_t searchShaderId, uint32_t shaderId);
    void UpdateParticle(const ObjAnimDef& def);
    void SetupCharacter();
    void InitBulb();
    void UpdateBulb(const ObjAnimDef& def);
    // The animation a state plays: the object's table entry when the object
    // animates from its table, else the state's own.
    uint32_t AnimationOf(const ObjAnimDef& def) const;
    void DeleteEffects();
    // A new effect set from the state, kept when it starts.
    void StartEffects(const ObjAnimDef& def);
    void AnimStart(uint32_t id, float start, int32_t blendType, float blendDuration);
    void AnimStartImmediate(uint32_t id, float start);
    void AnimStartBlendIn(uint32_t id, float start);
    // A particle note starts the attachment's effects, or stops them.
    void ParticleNote(const char* name, int32_t kind);
    // Placement's shared pieces.
    void PlaceBulb();
    // Steps 3 and 8 of the update: following a carried container or a holder.
    void FollowCarriedContainer();
    void FollowHolder();
    void UpdateVehicle(const EMat4& savedShadowOrient);
    // A ray down from pos onto the ground; d is 0 without a hit.
    bool GroundBelow(const EVec3& pos, RaycastLastHit* cache, float& d) const;
};

// Objects hung on walls; they cast no shadow of their own.
class IVoksWallObjectModel : public IVoksObjectModel {
    ESTORABLE_DECLARE(IVoksWallObjectModel)

public:
    void Create(cXObject* obj, EHouse* house) override;
    void SetObjOrient() override;
    void CreateShadow() override {}
};

// Objects spanning several tiles, shown by one model.
class IVoksMultiTileObjectModel : public IVoksObjectModel {
    ESTORABLE_DECLARE(IVoksMultiTileObjectModel)

public:
    void Create(cXObject* obj, EHouse* house) override;
    void SetObjOrient() override;
};

// Counters, which grow a counter-top sub-model over a sink.
class IVoksCounterTopObject : public IVoksObjectModel {
    ESTORABLE_DECLARE(IVoksCounterTopObject)

public:
    void Create(cXObject* obj, EHouse* house) override;
    void SetObjOrient() override;
    static bool IsSinkId(cXObject* obj);
};

// Hedges.
class IShrubObject : public IVoksObjectModel {
    ESTORABLE_DECLARE(IShrubObject)

public:
    void Create(cXObject* obj, EHouse* house) override;
    void SetObjOrient() override;
};

// Whether the object is a hedge: its first state shows the hedge model.
bool IsShrubId(cXObject* obj);
