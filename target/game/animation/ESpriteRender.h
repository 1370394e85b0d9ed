// ESpriteRender: what one object's sprite slot shows above it: up to three
// camera-facing rectangles (a balloon behind, the main sprite, an overlay
// in front), or a two-digit number, or a person's 3-D skill gauge. It holds
// its shaders and the gauge model; the sprite manager owns it and the
// person drawable, while the gauge is registered with it, draws the gauge
// through DrawSkillMeter. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class ELevelDrawData;
class ERC;
class ERModel;
class ERShader;
class EVok;
class SpriteSlot;
class cXObject;

// Shader ids of the digits 0 to 9 of a number sprite.
extern const uint32_t gValueIndexShaders[10];

struct SpriteData {
    // Half width, half height, in world units.
    EVec2 m_vWH{0.0f, 0.0f};
    // From the anchor.
    EVec3 m_vPos{0.0f};
    // RGBA 0..1; the alpha is the slot's, taken when drawn.
    EVec4 m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class ESpriteRender : public MainHeapObject {
public:
    // Stands in for a sprite the data lacks.
    static constexpr uint32_t kDefaultShaderId = 0xD59C7BB5;
    // Submodel 0 is the fill, 1 the case.
    static constexpr uint32_t kSkillMeterModelId = 0x4FFAFD38;
    static constexpr int32_t kFirstNumberSprite = 1000;
    static constexpr int32_t kLastNumberSprite = 1099;

    // Gauge states; see SetSkillMeterState.
    enum SkillMeterState : int32_t {
        kMeterNone = 0,
        kMeterSkill = 1,
        kMeterRepair = 2,
        kMeterBeforeSkill = 3,
        kMeterBeforeRepair = 4,
        kMeterSkillOut = 5,
        kMeterRepairOut = 6,
        kMeterGone = 7,
        kMeterSkillIn = 8,
        kMeterRepairIn = 9,
        kMeterExternal = 10,
    };
    // Requests to SetSkillMeterState.
    enum SkillMeterRequest : int32_t {
        kRequestHide = 0,
        kRequestSkill = 1,
        kRequestRepair = 2,
        kRequestExternal = 10,
    };

    explicit ESpriteRender(cXObject* obj);
    virtual ~ESpriteRender();
    ESpriteRender(const ESpriteRender&) = delete;
    ESpriteRender& operator=(const ESpriteRender&) = delete;

    // Sets the sprite up again from the object's sprite slot.
    void SetSprite();
    // Picks up loaded shaders, runs the gauge and tells a person's drawable
    // what its marker may show.
    void Update();
    // Into the current house's draw list when there is something to show.
    void DrawIntoOrderTable();
    static void SpriteRenderOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
    void DrawDirectly(ERC* rc);
    // One view-aligned rectangle about pos; false without a current 3-D
    // window or frame memory.
    bool SetUpRect(ERC* rc, const EVec3& pos, float xSize, float ySize, SpriteData& data);
    // Two such rectangles side by side about pos, left one with shaderLeft.
    bool SetUpDoubleRect(ERC* rc, const EVec3& pos, float xSize, float ySize, ERShader* shaderLeft,
                         ERShader* shaderRight, SpriteData& data);

    // The gauge. Requests hide (0), a skill gauge (1), a repair gauge (2)
    // or the outside state (10); every change restarts the transition.
    void SetSkillMeterState(int32_t request);
    // One frame: the transition's clock, then its step.
    void UpdateSkillMeter();
    // The transition's step: its scale (0 when gone), and the fill's and
    // the case's colours.
    float UpdateSkillMeter(EVec3& inner, EVec3& outer);
    void DrawSkillMeter(ERC* rc);

    void Mark() { bMarked = true; }
    bool GetMarked() const { return bMarked; }
    void MarkAsNew() { bMarkedAsNew = true; }
    bool GetMarkedAsNew() const { return bMarkedAsNew; }
    cXObject* GetObject() const { return m_pObj; }
    void SetSkillmeterValue(float value) { m_skillMeterValue = value; }

    int32_t GetSkillMeterState() const { return m_skillMeterState; }
    float GetSkillMeterValue() const { return m_skillMeterValue; }
    float GetSkillMeterTransitionTime() const { return m_skillMeterTransitionTime; }
    const ERModel* GetSkillMeterModel() const { return m_pSkillMeter; }
    uint32_t GetShaderId() const { return m_shaderId; }
    uint32_t GetShaderBackId() const { return m_shaderBackId; }
    uint32_t GetShaderOverlayId() const { return m_shaderOverlayId; }
    int32_t GetShaderTensId() const { return m_shaderTensId; }
    int32_t GetShaderOnesId() const { return m_shaderOnesId; }
    bool HoldsShader() const { return m_shader != nullptr; }
    const SpriteData& GetForeData() const { return m_foreData; }
    const SpriteData& GetBackData() const { return m_backData; }
    const SpriteData& GetOverlayData() const { return m_overlayData; }

private:
    void ReleaseShaders();
    void ReleaseSkillMeter();
    void LoadSkillMeter();
    void RegisterSkillMeter(bool on) const;
    void SetMainSprite();
    // The sprite table's row of id; false, with nothing changed, without one.
    bool SetSpriteFromTable(int32_t id, uint32_t& shaderId, ERShader*& shader, SpriteData& data);
    // The object's person drawable when it is a person.
    EVok* GetPersonDrawable() const;
    SpriteSlot* GetSlot() const;
    // Where the sprites hang: above a person's head, above any other
    // object's middle; nudged towards the camera when one is current.
    EVec3 GetAnchor() const;
    EVec3 GetHeadPos() const;
    // A balloon or overlay, pushed toward the camera by its shader's sort
    // offset; false when its rectangle failed.
    bool DrawPushedRect(ERC* rc, const EVec3& anchor, ERShader* shader, SpriteData& data, float sx, float sy);

    bool bMarked = false;
    bool bMarkedAsNew = false;
    int32_t m_skillMeterState = kMeterNone;
    float m_skillMeterValue = 0.0f;
    float m_skillMeterTransitionTime = 0.0f;
    ERModel* m_pSkillMeter = nullptr;
    cXObject* m_pObj = nullptr;
    uint32_t m_shaderId = 0;
    ERShader* m_shader = nullptr;
    uint32_t m_shaderBackId = 0;
    ERShader* m_shaderBack = nullptr;
    uint32_t m_shaderOverlayId = 0;
    ERShader* m_shaderOverlay = nullptr;
    ERShader* m_shaderOnes = nullptr;
    int32_t m_shaderOnesId = 0;
    ERShader* m_shaderTens = nullptr;
    int32_t m_shaderTensId = 0;
    SpriteData m_foreData;
    SpriteData m_backData;
    SpriteData m_overlayData;
    EOrderTableData m_otd;
    EVec3 m_sortPos{0.0f};
};
