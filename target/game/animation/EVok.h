// EVok: the drawable of one simulated person, its engine-side twin. It owns
// the person's shadow instance and 3-D head and holds references on the
// marker, ring and curtain models and on the animations its kind always
// needs; its model is shared with the neighbourhood's person model cache.
// The model is built, and its clothing changed, on the resource loader
// thread through the person data manager's commands; everything else runs
// on the application thread, which alone may update it. One person at a
// time changes clothes, behind a shower curtain unless told otherwise.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/animation/EVokShadow.h"
#include "target/game/animation/Halomark.h"
#include "target/game/level/IVokInstance.h"

#include <cstdint>
#include <vector>

class E3DWindow;
class ERC;
class ERModel;
class ESpriteRender;
class EVoks3DHead;
class VokCache;
class VokModelMorvo;
class cXPerson;
struct OSThread;

class EVok : public IVokInstance, public HalomarkOwner {
public:
    static ETypeInfo m_typeInfo;
    static EStorable* New();
    static void Construct(void* p);
    static void Destruct(void* p);
    static void RegisterType(uint16_t id);
    const ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }

    // Resources every drawable of a normal person holds.
    static constexpr uint32_t kShadowModelId = 0x6EF2F2DA;
    static constexpr uint32_t kChimpShadowModelId = 0x12003CA9;
    static constexpr uint32_t kBoarShadowModelId = 0x887DF042;
    static constexpr uint32_t kHalomarkModelId = 0x6D1F0956;
    static constexpr uint32_t kTrackBaseModelId = 0xC1A394FD;
    static constexpr uint32_t kCurtainModelId = 0x3887FCCD;
    // Frames of waiting for the graphics processor after a model is built.
    static constexpr int32_t kSyncFrames = 5;
    // The person data it reads and writes.
    static constexpr int32_t kPersonDataSuit = 2;
    static constexpr int32_t kPersonDataCensor = 11;
    static constexpr int32_t kNeighborDataSkinColor = 38;
    static constexpr int16_t kCurtainCensorBit = 0x80;
    // Object data that hides a person from everything but its shadow.
    static constexpr int32_t kObjectDataHidden = 34;
    // Instance flag of a shadow kept out of the shadow texture.
    static constexpr uint32_t kShadowOffTextureFlag = 0x200000;

    // A drawable of no person, as the stream type makes: it never loads.
    EVok();
    // Builds the drawable and queues its model load on the data manager.
    explicit EVok(cXPerson* person);
    ~EVok() override;
    EVok(const EVok&) = delete;
    EVok& operator=(const EVok&) = delete;


    // The frame's work, application thread only.
    void Update() override;
    void DoAnimation() override;
    void DoLightingCalculation() override {}
    uint32_t VisibilityTest(E3DWindow& w) override;
    void Draw(ELevelDrawData& dd) override;
    EVokShadow* GetShadow() override { return m_pShadow; }
    EVokShadow* GetShadow() const { return m_pShadow; }
    EVec3 GetObCenter() const override;

    // Run by the data manager on the loader thread: 0 builds the model, 1
    // changes the clothing, anything else nothing.
    void tProcessCommand(unsigned int cmd);

    bool GetIsModelLoaded() const { return m_bIsModelLoaded; }
    bool GetIsChangingOutfit() const { return m_bCurrentlyChangingOutfit || m_bUpdateVokModel; }
    void UpdateVokModel() { m_bUpdateVokModel = true; }
    bool HasQueuedOperation() const { return m_iQueueCount > 0 || m_queuedOperationInProgress; }
    cXPerson* GetPerson() const { return m_pPerson; }
    VokModelMorvo* GetVokModel() const { return m_pVokModel; }
    EVoks3DHead* GetVokHead() const { return m_pVokHead; }
    // Null without a model or part.
    EIStaticModel* GetModelPart(int32_t part) const;
    bool IsAdult() const;
    bool IsMale() const;
    bool IsPet() const;
    bool IsChimp() const;
    bool IsBoar() const;
    // Never drawn while the person is invisible.
    void DrawVok(bool draw);
    // Renders the person type's portrait when the model is loaded.
    void CreateThumbnail();
    // What floats above the person: the marker, the skill meter, another
    // sprite, or one of the transitions between marker and meter.
    enum VokMarkerState : uint32_t {
        kVokMarkerHalomark = 0,
        kVokMarkerSkillMeter = 1,
        kVokMarkerHalomarkOut = 3,
        kVokMarkerSkillMeterOut = 5,
        kVokMarkerHalomarkIn = 7,
        kVokMarkerSkillMeterIn = 8,
        kVokMarkerSprite = 10,
    };
    // Requests: 0 the marker, 1 the meter, 10 another sprite; others nothing.
    static constexpr uint32_t kRequestHalomark = 0;
    static constexpr uint32_t kRequestSkillMeter = 1;
    static constexpr uint32_t kRequestSprite = 10;
    // Both halves of a transition take this long; the meter's pop peaks early.
    static constexpr float kMarkerTransitionSecs = 0.3f;
    static constexpr float kMeterPopPeakSecs = 0.21f;

    uint32_t GetHalomarkState() const { return m_halomarkState; }
    void SetHalomarkState(unsigned int request);
    // The meter is on screen (fully, shrinking or growing): the marker hides.
    bool ShowsSkillMeter() const;
    void UpdateHalomark();
    void SetSkillMeterRenderer(ESpriteRender* renderer) { m_pSkillMeterRenderer = renderer; }

    // The order-table callbacks; the entry's instance is the drawable.
    static void VokOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void ServiceNpcOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void PropOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void CensorOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void SkillMeterOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);

    // The one person whose clothing change runs, and the persons whose
    // render sync runs; tests start from none.
    static EVok* GetChangingVok() { return s_changingVok; }
    static int32_t GetNumInitializingVoks() { return s_nNumInitializingVoks; }
    static void ResetStaticsForTest();

    int32_t m_nFramesToSyncEntityOnVokInitWiiHack = 0;
    EOrderTableData m_otd;
    EOrderTableData m_otdCensorRect;
    EOrderTableData m_otdSkillMeter;
    EOrderTableData m_otdProps;
    EOrderTableData m_otdFurCards;
    ELights m_propLights;
    cXPerson* m_pPerson = nullptr;
    VokModelMorvo* m_pVokModel = nullptr;
    EVokShadow* m_pShadow = nullptr;
    ERModel* m_pHalomark = nullptr;
    uint32_t m_halomarkState = 0;
    float m_skillmeterValue = 0.0f;
    float m_halomarkTransitionTime = 0.0f;
    ERModel* m_pTrackBase = nullptr;
    float m_scaletime = 0.0f;
    int32_t m_ring_S0 = 0;
    int32_t m_ring_S1 = 1;
    ERModel* m_curtainModel = nullptr;
    float m_curtainCurrentHeight = 0.0f;
    ESpriteRender* m_pSkillMeterRenderer = nullptr;
    EVoks3DHead* m_pVokHead = nullptr;
    int32_t m_nTypeOfObject = 0;
    int32_t m_prevFrameCensorState = 0;
    int32_t m_SkinChangeStage = -1;
    int32_t m_iQueueCount = 0;
    bool m_bCurrentlyChangingOutfit = false;
    bool m_bUseVanityDraw = false;
    bool m_bDontDrawCurtainWhenChangingSkin = false;
    bool m_bDrawVok = false;
    bool m_curtainIsVisible = false;
    bool m_curtainShouldBeVisible = false;
    bool m_queuedOperationInProgress = false;
    bool m_drawVokThisFrame = false;
    bool m_removeMorphResource = false;
    bool m_bVokIsHidden = false;
    bool m_bSkipDrawNextFrame = false;
    bool m_bIsModelLoaded = false;
    bool m_bUpdateVokModel = false;
    bool m_bCheckThumbnail = false;

private:
    enum class AnimKind { kAdult, kChimp, kBoar };

    void InitOrderTableEntries();
    void CalcVokLights(ELevelDrawData& dd);
    void DrawVokAndNpcCommonItems(ERC* rc);
    void DrawCursorHighLight(ERC* rc, bool bDoAnimation);
    void DrawHalomark(ERC* rc);
    void DrawSkillMeter(ERC* rc);
    void EnterHalomarkState(uint32_t state);
    static EVok* FromEntry(const EOrderTableData* e);

    void InitModel();
    void ChangeClothing();
    void InitShadow();
    void InitAnimation();
    void UnloadRequiredAnimations();
    void InitServiceNPC();
    void InitNormalVok();
    bool ReadModelFromCache();
    bool TryCacheModel(bool release);
    bool IsModelUsedByOther(const VokModelMorvo* model) const;
    void ReleaseVokModel(VokCache* cache, uint32_t guid);
    static std::vector<EVok*>& LiveVoks();
    void DestroyShadow();
    bool IsServiceNPC() const;
    uint32_t GetGUID() const;
    void StoreSkinColor();
    AnimKind GetAnimKind() const;

    void UpdateQueuedOperation();
    void UpdateSkinChange();
    bool CreateSkinAsync();
    void EndSkinChange();
    void UpdateShowerCurtain();
    void UpdateShadow();
    void StartRenderSync();
    void StepRenderSync();

    static inline EVok* s_changingVok = nullptr;
    static inline int32_t s_nNumInitializingVoks = 0;

    // The thread that made the drawable: a load run on it runs at once.
    OSThread* m_pAppThread = nullptr;
    // Set first by the destructor, so a model load still waiting for its
    // person to be complete gives up instead of holding the flush for ever.
    bool m_bDying = false;
    // The animations taken at the load, released exactly so.
    AnimKind m_requiredKind = AnimKind::kAdult;
    bool m_bRequiredTaken = false;
    // The entries sort by the person's place, copied here each frame: the
    // console pointed them at the orientation's translation row.
    EVec3 m_vOtdPos{0.0f};
};
