// BlueprintInteractor: the base of every build and buy tool, owning the
// build view as state shared by all of them: the camera straight down at a
// fixed tilt and zoom, ceilings hidden, the on-screen cursor hidden and the
// blueprint grid up. A tool's command handler writes m_blueprintMode; its
// Update applies a change (EnterBlueprintMode or ExitBlueprintMode) and
// copies the flag into m_lastBlueprintMode. A tool stopping with the view on
// calls SetBlueprintModeInteractorChanging and the next one's start
// CheckAndReapplyBlueprintMode, which keeps the camera values saved at the
// first entry. Without a game camera entering and leaving do nothing.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/Interactor.h"

#include <cstdint>

namespace InteractorModule {

class BlueprintInteractor : public Interactor {
public:
    static constexpr float kBlueprintMaxZoom = 40.0f;
    static constexpr float kBlueprintTilt = 90.0f;
    static constexpr float kBlueprintZoom = 25.0f;

    BlueprintInteractor() = default;
    // Withdraws a cursor hide request the tool still holds.
    ~BlueprintInteractor() override;

    static bool GetIsBlueprintModeEnabled() { return m_blueprintMode != 0; }

    // A re-application keeps the camera values saved at the first entry and
    // the current zoom.
    void EnterBlueprintMode(bool reapply);
    // Restores all saved camera values but the rotation.
    void ExitBlueprintMode();
    void SetBlueprintModeInteractorChanging();
    void CheckAndReapplyBlueprintMode();
    // The catalogue closing: flags and ceilings only.
    static void BlueprintNotifyQuittingBuildbuy();

    int32_t GetBlueprintCURRefId() const { return m_blueprintCURRefId; }

    // Flags off, saved values as at start, the grid and its object in hand
    // gone.
    static void ResetStaticsForTest();

protected:
    int32_t m_blueprintCURRefId = 0;

    static inline uint8_t m_blueprintMode = 0;
    static inline uint8_t m_lastBlueprintMode = 0;
    static inline uint8_t m_blueprintModeChangeInteractor = 0;
    static inline float m_lastTilt = 0.0f;
    static inline float m_lastMaxZoom = 0.0f;
    static inline EVoksCam::CameraMode m_lastCamMode = EVoksCam::CAM_MODE_ZOOM;
    static inline float m_lastZoom = 0.0f;
    static inline float m_lastRotAng = 0.0f;
    static inline EVec3 m_vUp{0.0f, 0.0f, 1.0f};

private:
    // The attached camera, else the game camera kept as attached; null when
    // there is none.
    EVoksCam* TakeCamera();
    // Withdraws the hide request when one is held.
    void ShowCursor();
    static void DeleteGrid();
};

}  // namespace InteractorModule
