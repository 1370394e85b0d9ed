// CUnlockDisplay: a small 3-D showcase drawn inside a rectangle of a
// user-interface screen: one object (two for a bed of two halves) under its
// own lights and camera, independent of the level. The showcase's camera
// and absolute lights turn with the first object's angles while the objects
// stay at the origin. The user interface makes one per 3-D entry, updates it
// every frame and has its control draw it; it owns its objects.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/animation/CUnlockDisplayObject.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class ERC;
struct ObjectDefinition;

enum eUnlockDisplayMode : int32_t {
    eUnlockDisplayMode_None = 0,
    eUnlockDisplayMode_object = 1,
    eUnlockDisplayMode_promotion = 2,
    eUnlockDisplayMode_social = 3,
    eUnlockDisplayMode_LAST = 4,
};

class CUnlockDisplay : public MainHeapObject {
public:
    enum eUnlockDisplayStates : int32_t {
        eUnlockDisplayStates_None = 0,
        eUnlockDisplayStates_Init = 1,
        eUnlockDisplayStates_WaitForObjectsReady = 2,
        eUnlockDisplayStates_TriggerAnimations = 3,
        eUnlockDisplayStates_WaitForAllDone = 4,
        eUnlockDisplayStates_Done = 5,
        eUnlockDisplayStates_LAST = 6,
    };
    // The screen rectangle, in fractions of the screen.
    struct Box {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    static constexpr int32_t kMaxDirLights = 4;
    static constexpr float kFieldOfView = 55.0f;

    CUnlockDisplay();
    virtual ~CUnlockDisplay();
    CUnlockDisplay(const CUnlockDisplay&) = delete;
    CUnlockDisplay& operator=(const CUnlockDisplay&) = delete;

    void SetupForObject(ObjectDefinition* def, const EVec3& pos, const EVec3& rot, const EVec3& rotAdd);
    void Update();
    void Draw(ERC* erc);
    // A width or height not above 0 becomes 0.01.
    void SetDisplayBox(float left, float top, float right, float bottom);
    void ManualCameraPos(float x, float y, float z) { m_vCamPosVals = EVec3(x, y, z); }
    // Light indices above 3 change nothing.
    void SetDirectLight(float r, float g, float b, int i);
    void SetDirectLightDir(EVec3 v, bool relative, int i);
    void SetAmbientLight(float r, float g, float b) { m_lights.amb.vColor = EVec3(r, g, b); }
    void SetMultiColorNumber(int number);
    void makeObjects();
    void destroyObjects();
    // A bed half's other half and that half's animation; false for any
    // other model.
    static bool GetBedOtherHalfIDs(unsigned model, unsigned& otherModel, unsigned& otherAnim);

    Box GetDisplayBox() const { return {m_displayBoxLeft, m_displayBoxTop, m_displayBoxRight, m_displayBoxBottom}; }
    int GetMultiColorNumber() const { return m_multiColorNumber; }
    const ELights& GetLights() const { return m_lights; }
    const E3DWindow& GetWindow() const { return m_win; }
    eUnlockDisplayStates GetState() const { return m_state; }
    float GetRadius() const { return m_radius; }
    bool IsObjectReady() const { return m_bObjectReady; }
    CUnlockDisplayObject* GetObjects() const { return m_objectList; }
    // Frames updated, as the user interface's update table drives them.
    int32_t CountUpdates() const { return m_updates; }

private:
    void Append(CUnlockDisplayObject* object);
    bool AllReady();
    void AimObjectCamera(EVec3& eye, EVec3& target);
    EMat4 FirstRotation() const;

    E3DWindow m_win;
    ELights m_lights;
    eUnlockDisplayStates m_state = eUnlockDisplayStates_None;
    eUnlockDisplayMode m_mode = eUnlockDisplayMode_None;
    bool m_bObjectReady = false;
    bool m_bDrawEnable = false;
    bool m_bHide = false;
    bool m_bDone = false;
    float m_radius = 0.0f;
    CUnlockDisplayObject* m_objectList = nullptr;
    float m_displayBoxLeft = 0.0f;
    float m_displayBoxTop = 0.0f;
    float m_displayBoxRight = 0.0f;
    float m_displayBoxBottom = 0.0f;
    // Counted by the display's record, read by nothing of ours yet.
    [[maybe_unused]] int32_t m_nNumberOfObjects = 0;
    [[maybe_unused]] int32_t m_nNumberOfVoks = 0;
    float nCamZoomFactor = 1.0f;
    EVec3 m_vCamPosVals{0.0f};
    bool m_bDirectLightIsRelative[kMaxDirLights] = {};
    EVec3 m_vDirLightTransform[kMaxDirLights] = {EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)};
    int m_multiColorNumber = -1;
    int32_t m_updates = 0;
};
