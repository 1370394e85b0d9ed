// CUnlockDisplayObject: one object of the unlock showcase: it loads its own
// model (and, when animated, its character and animation) in the
// background, poses itself at its orientation matrix and draws itself into
// the showcase's window. A still object (character or animation id 0) has
// no controller. The showcase owns its objects in a singly linked list.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class EAnimController;
class EIStaticModel;
class ERAnim;
class ERC;
class ERModel;

class CUnlockDisplayObject {
public:
    enum eUnlockDisplayStates : int32_t {
        eUnlockDisplayStates_None = 0,
        eUnlockDisplayStates_Init = 1,
        eUnlockDisplayStates_WaitForStart = 2,
        eUnlockDisplayStates_Active = 3,
        eUnlockDisplayStates_Done = 4,
        eUnlockDisplayStates_LAST = 5,
    };
    enum eUnlockDisplayType : int32_t {
        eUnlockDisplayType_None = 0,
        eUnlockDisplayType_object = 1,
        eUnlockDisplayType_person = 2,
        eUnlockDisplayType_LAST = 3,
    };
    // The one model whose bound box is replaced by a box of its own.
    static constexpr uint32_t kSpecialBoxModelId = 0xEA3318BC;

    CUnlockDisplayObject();
    virtual ~CUnlockDisplayObject();
    CUnlockDisplayObject(const CUnlockDisplayObject&) = delete;
    CUnlockDisplayObject& operator=(const CUnlockDisplayObject&) = delete;

    virtual void Draw(ERC* erc);
    virtual void Setup();
    virtual bool ServiceDataReady();
    void Update();

    void SetModelID(uint32_t id) { m_modelID = id; }
    void SetCharacterID(uint32_t id);
    void SetAnimationID(uint32_t id);
    void SetPos(const EVec3& v) { m_vPos = v; }
    void SetRot(const EVec3& v) { m_vRot = v; }
    void SetRotAdd(const EVec3& v) { m_vRotAdd = v; }
    void SetAnimationLoops(unsigned int loops) { m_animationLoops = loops; }
    void SetTrigger() { m_bTrigger = true; }
    void SetMultiColorIndex(int32_t i);
    const EVec3& GetPos() const { return m_vPos; }
    const EVec3& GetRot() const { return m_vRot; }
    const EVec3& GetCenter() const { return m_centerPoint; }
    float GetRadius() const { return m_radius; }
    bool IsReady() const { return m_bReady; }
    bool IsDone() const { return m_bDone; }
    bool IsActive() const { return m_bDrawEnable && !m_bDone; }

    uint32_t GetModelID() const { return m_modelID; }
    uint32_t GetCharacterID() const { return m_characterID; }
    uint32_t GetAnimationID() const { return m_animationID; }
    bool IsSimple() const { return m_bSimple; }
    eUnlockDisplayStates GetState() const { return m_state; }
    const EAnimController* GetAnimController() const { return m_pAC; }
    bool HasDrawn() const { return m_bHasDrawn; }

    CUnlockDisplayObject* m_next = nullptr;

private:
    void StartWhenReady();
    void StepActive();

    eUnlockDisplayStates m_state = eUnlockDisplayStates_None;
    bool m_bDrawEnable = false;
    EAnimController* m_pAC = nullptr;
    ERModel* m_pModel = nullptr;
    int32_t m_colorIndex = -1;
    EIStaticModel* m_staticModel = nullptr;
    ERAnim* m_pAnimation = nullptr;
    EMat4* m_pmOrient = nullptr;
    float m_radius = 0.0f;
    uint32_t m_modelID = 0;
    uint32_t m_characterID = 0;
    uint32_t m_animationID = 0;
    unsigned int m_animationLoops = 1;
    EVec3 m_vPos{0.0f};
    EVec3 m_vRot{0.0f};
    EVec3 m_vRotAdd{0.0f};
    EVec3 m_centerPoint{0.0f};
    bool m_bTrigger = false;
    bool m_bReady = false;
    bool m_bDone = false;
    bool m_bHasDrawn = false;
    bool m_bSimple = true;
};
