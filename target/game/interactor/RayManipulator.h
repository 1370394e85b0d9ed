// RayManipulator: the common base of the build and buy tools. It keeps a
// pointer cursor on the screen, casts its ray into the lot's box at the
// lot's grid height, pans the camera at the screen's edges or while the pan
// button is held, keeps the point the build camera turns about, picks the
// objects the user may pick up and the wall pieces under the pointer, and
// converts between world points and cursor pixels. The concrete tools start
// and stop it and call its update; the game camera reads the rotation point.
// Without a window, camera, controller or input session the calls that need
// them do nothing and answer null or false. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/RayPicker.h"

#include <cstdint>
#include <vector>

class EIObjectMan;
class EIWallPart;
class EInstance;
class IVokInstance;

namespace InteractorModule {

class RayManipulator : public BlueprintInteractor {
public:
    RayManipulator();
    ~RayManipulator() override;

    void Update(float dt) override;
    void GetInteractorInfo(InteractorInfo& info) override;
    // What a tool that carries an object does when the grab point moves.
    virtual void UpdateObjectGrabOffset(const EVec3&) {}

    void Initialize();
    void ParseControls();
    void CastRay();
    bool CurrentHitPointisValid() const { return m_RayIntersectPos.z >= 0.0f; }
    // Inside the lot by the margin (a fraction of its size; the member's
    // without one), at the lot's grid height.
    void ClampPosToLot(EVec3& pos, float* scale = nullptr) const;
    EVec3 GetPositionAlongCamZ(float distance) const;
    float GetCameraSpeedScaledByZoom();
    void CalculateCameraRotationPoint();
    void UpdateCameraPosition();
    void SetCameraRotationPoint(const EVec3& point) { m_CameraRotationPoint = point; }
    const EVec3& GetCameraRotationPoint() const { return m_CameraRotationPoint; }
    void UpdateInteractorOnFloorPosition() { m_pos = m_RayIntersectPos; }

    void ResetCursor();
    void SetNewArrowPosition(const EVec2& point);
    // The cursor pixel of a world point; (0.5, 0.5) without a window, the
    // screen's centre for a point the window cannot project.
    EVec2 CalculateArrowPos(const EVec3& world) const;
    // The cursor as a fraction of the screen.
    EVec2 GetArrowPos() const { return EVec2(m_CursorPoint.x / m_ScreenWidth, m_CursorPoint.y / m_ScreenHeight); }
    // A controller command of the tool's player, read through its session's
    // filter.
    bool IsCmdDown(uint32_t cmd) const;
    bool AllowCursorNavigate() const;
    void UpdateFloorOffset(float offset) { m_FloorOffset = offset; }

    // The ray against one drawable's box, grown into its sphere.
    bool VokInstanceHitAABB(const EVec3& dir, const EVec3& origin, IVokInstance* inst, EVec3& hit, float& dist);
    // Lights what the user may pick up under the pointer; runs on one call
    // in five, true when something is lit.
    bool RaySceneObjectsIntersectTest(EIObjectMan* objects);
    // The wall piece under the pointer; unless forced, four calls in five
    // answer the last pick's wall and hit point. A house that rebuilt its
    // walls since then has freed that piece, so the pick is made afresh.
    EIWallPart* FindClosestWall(EVec3& hitPos, bool force);
    // The corner of the wall's bounds at height 0 nearer to the point.
    static EVec3 GetWallCorner(EInstance* wall, const EVec3& point);

    const EVec3& GetRayIntersectPos() const { return m_RayIntersectPos; }
    const EVec2& GetCursorPoint() const { return m_CursorPoint; }
    bool IsObjectHighlighted() const { return m_bObjectHighlighted; }
    const std::vector<IVokInstance*>& GetObjectsHitByRay() const { return m_FinalObjectsHitByRay; }

    // The pick counters run across every tool; tests start them from zero.
    static void ResetPickCountersForTest();

protected:
    // The lot's grid height: the visualiser's grid offset of the current lot.
    static float GridHeight();
    // The pointer ray's world direction, kept from the last frame when the
    // window cannot form one; false without a window.
    bool PointerRay(EVec3& origin, EVec3& dir);
    void ClearPicks();
    void SetNearestWall(EIWallPart* wall);

    EVec3 m_RayIntersectPos{0.0f, 0.0f, -1.0f};
    EVec3 m_LastSelectedRayIntersectPos{0.0f, 0.0f, -1.0f};
    bool m_bResetArrow = false;
    bool m_bObjectHighlighted = false;
    EVec3 m_RayDirectionLast{0.0f};
    RayPicker m_RayPicker;
    float m_MaxCursorSpeed = 0.0f;
    EVec3 m_CameraRotationPoint{0.0f};
    EVec3 m_PreviousWallHitPos{0.0f};
    float m_CurrentCursorSpeed = 0.0f;
    std::vector<IVokInstance*> m_RayHitObjectList;
    std::vector<IVokInstance*> m_FinalObjectsHitByRay;
    EIWallPart* m_NearestWall = nullptr;
    std::vector<EInstance*> m_vNearestWalls;
    std::vector<EInstance*> m_FinalObjectsHitByRayWithWalls;
    float m_FloorPosScaleFactor = 5.0f;
    float m_CameraSpeedScaleFactor = 2.0f;
    float m_ScreenWidth = 640.0f;
    float m_ScreenHeight = 448.0f;
    uint16_t m_TextureWidth = 128;
    uint16_t m_TextureHeight = 64;
    uint8_t m_TextureDepth = 32;
    float m_cameraPanningSpeed = 10.0f;
    float m_LotScaleFactor = 0.1f;
    float m_MinimumCameraTurnRadius = 6.0f;
    CursorMovementTracker m_CursorTracker{-50, 660, -35, 468};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    EVec2 m_CameraDelta{0.0f, 0.0f};
    float m_FloorOffset = 0.0f;
    bool m_bIsPanningMode = false;

private:
    // The house wall generation m_NearestWall and the wall vector were
    // picked in.
    uint32_t m_WallGeneration = 0;

    static inline uint32_t s_ObjectPickCount = 0;
    static inline uint32_t s_WallPickCount = 0;
};

}  // namespace InteractorModule
