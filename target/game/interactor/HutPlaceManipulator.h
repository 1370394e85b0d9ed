// HutPlaceManipulator: the object tool that places a whole hut. The cursor
// carries a marker object of the hut's type tile by tile; the hut's
// footprint preview stays centred under it, is pulled inwards along the
// line to the lot's middle where it would stick out, and a confirmation
// builds the hut there. Huts cost nothing here and are not undone; the
// starter hears of the build, the cancel, the catalogue and the exit.
// Application thread only.
#pragma once

#include "target/game/interactor/ObjectManipulator.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class HUTIO;
class HutRecipe;
class cXObject;

namespace InteractorModule {

class HutPlaceManipulator : public ObjectManipulator {
public:
    struct HutPlaceManipulatorParams : ObjectManipulatorParams {
        HutPlaceManipulatorParams()
        {
            type = HUT_PLACE_MANIPULATOR;
            m_AllowCancel = true;
        }
        uint32_t m_ObjectGUID = 0;
        uint8_t m_ColorIndex = 0;
        bool m_bSetDirection = false;
        int32_t m_Direction = 0;
        bool m_AllowCancel = true;
        bool m_UseStartPos = false;
        EVec3 m_StartPos{0.0f, 0.0f, 0.0f};
        // Filled by the tool.
        CTilePt m_cTilePtLastPlace;
        HutRecipe* m_pHutRecipe = nullptr;
        HUTIO* m_pHutio = nullptr;
        int32_t m_binaryGUID = 0;
    };

    struct CallbackData : Interactor::CallbackData {
        bool m_RestartPlacement = false;
        int32_t m_ObjSelectorGUID = 0;
        cXObject* m_PlacedObject = nullptr;
    };

    // The marker direction at the last preview of any hut tool; -1 before
    // the first.
    static inline int16_t lastPlacementDir = -1;
    static void ResetStaticsForTest() { lastPlacementDir = -1; }

    HutPlaceManipulator();
    // The last reader and any recipe not yet built go with the tool.
    ~HutPlaceManipulator() override;

    void OnCreate() override;
    void OnStart(const InteractorParams* params) override;
    void Update(float dt) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;

    // Nothing for null. The reader of the placement before is let go: a
    // reader lives as long as the placement it serves.
    void StartPlacement(const HutPlaceManipulatorParams* params);
    void TryPlacingCurrentObject();
    void CancelSession();

    const HutPlaceManipulatorParams& GetParams() const { return m_params; }

private:
    // Moves the footprint under the marker when its tile or turn changed.
    void FollowMarkerWithFootprint();
    // The outermost spot along the line to the lot's middle that fits.
    void WalkFootprintInwards(const CTilePt& origin, int32_t halfX, int32_t halfY, int32_t direction);
    // A blueprint-mode pad step moves the cursor; unlike the place tool's it
    // asks no move of the marker.
    void StepCursorOnly(InteractorCommand command);
    void Notify(ClientNotificationState state, CallbackData& data) { NotifyClient(state, data, m_params); }
    // Show the cursor again and the arrow at a, as after a build or cancel.
    void RestoreCursor(const EVec2& arrow, const char* tag);
    void ReleaseRecipe();

    HutPlaceManipulatorParams m_params;
};

}  // namespace InteractorModule
