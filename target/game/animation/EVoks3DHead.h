// EVoks3DHead: the live 3-D head of a person in a rectangle of the user
// interface (the mood panel's draw callback): a close-up camera of its own
// aimed at the face, posed each frame by the person's own animation
// controller. Every normal person's drawable makes one and deletes it with
// itself. The border shown while the person's model is being rebuilt is one
// shader shared by all heads, held from the hub's defaults to its reset.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class ERC;
class EAnimController;
class ERShader;
class EVok;
class cXPerson;
struct structDrawCBparams;

class EVoks3DHead : public MainHeapObject {
public:
    static constexpr uint32_t kHeadBorderShaderId = 0x9F93FF74;
    static constexpr float kFieldOfView = 14.0f;
    static constexpr float kNearPlane = 0.5f;
    static constexpr float kFarPlane = 500.0f;
    // The user interface's screen, in which the callback's corners are given.
    static constexpr float kUIWidth = 640.0f;
    static constexpr float kUIHeight = 448.0f;

    explicit EVoks3DHead(EVok* pEVok);
    virtual ~EVoks3DHead() = default;
    EVoks3DHead(const EVoks3DHead&) = delete;
    EVoks3DHead& operator=(const EVoks3DHead&) = delete;

    void InitHead(cXPerson* person);
    virtual void Update() {}
    virtual void Draw(ERC* prc, structDrawCBparams* params);

    // One reference however often it is called; the hub's defaults call it.
    static void InitShaders();
    // The hub's reset.
    static void ResetShaders();

    EVok* GetVok() const { return m_pEVok; }
    const E3DWindow& GetWindow() const { return m_win; }
    const EVec3& GetPos() const { return m_pos; }

    static inline ERShader* m_pHeadBorder = nullptr;

private:
    // The neck and head bones and how far above the neck the camera aims,
    // by the head's own person.
    struct Aim {
        int32_t neck;
        int32_t head;
        float raise;
    };
    Aim AimFor() const;
    void SetViewport(const structDrawCBparams& params);
    void AimCamera(const EAnimController& ac, const Aim& aim);
    void SelectAndClear(ERC* prc);
    void SetLights(ERC* prc) const;
    void DrawBody(ERC* prc, const EMat4* nodes, int32_t count) const;
    void DrawBorder(ERC* prc) const;
    static void SelectRemembered(ERC* prc, EWindow* window, E3DWindow* window3D);

    E3DWindow m_win;
    cXPerson* m_pPerson = nullptr;
    EVok* m_pEVok = nullptr;
    EMat4 m_mLastOrientMatrix;
    EVec3 m_WDH{0.0845f, 0.0f, 0.118f};
    EVec3 m_pos{0.0f};
    EVec3 m_right{0.0f};
    EVec3 m_up{0.0f};
    EVec3 m_out{0.0f};
};
