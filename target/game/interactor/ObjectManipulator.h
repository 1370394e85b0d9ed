// ObjectManipulator: the base of the build tools that carry one simulator
// object on the cursor (grab, place, hut place). It moves the object in
// hand tile by tile with the cursor, really putting it down at each tile,
// tests and shades each placement, keeps the object inside the lot, lights
// the pick-up candidates under the blueprint cursor and eases the cursor's
// height onto the one it hovers. The concrete tools add the buttons
// (OnCommandPressed, OnCommandRepeated). Application thread only.
#pragma once

#include "target/game/interactor/PlacementObject.h"
#include "target/game/interactor/RayManipulator.h"
#include "target/game/interactor/UndoRedoCommand.h"
#include "target/game/ui/core/UISimulatorSupport.h"

#include <cstdint>

class EIObjectMan;
class cXObject;

namespace InteractorModule {

class ObjectManipulator : public RayManipulator {
public:
    struct ObjectManipulatorParams : InteractorParams {
        UISimulatorSupport::FireMarshall* m_pFireMarshall = nullptr;
        bool m_IsInventoryMode = false;
    };

    // A cursor-stick value of exactly this size is one step of the
    // directional pad, not a deflection.
    static constexpr float kPadStep = 20.0f;
    static constexpr float kNoWell = 3.4e38f;
    // A turn of the object in hand; refusals play PlacementObject::kErrorSound.
    static constexpr uint32_t kTurnSound = 0x735AADB9;

    ObjectManipulator();
    ~ObjectManipulator() override = default;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void UpdateObjectHighlights(EIObjectMan* objects) override;
    void OnCommandReleased(InteractorCommand command) override;
    void OnCommandUpdate(InteractorCommand command, float value) override;
    void UpdateOverlapIntersection(OverlapData* data) override;
    void PreDraw(InteractorVisualizer& visualizer) override;
    void Draw(InteractorVisualizer& visualizer) override;
    void UpdateObjectGrabOffset(const EVec3& offset) override;

    // False with nothing in hand.
    bool ResetGrab();
    bool GradualCenterToObject();
    bool LockCursorToObject();
    void SetIsCursorModelEnabled(bool on) { m_IsCursorModelEnabled = on; }
    bool GetIsCursorModelEnabled() const { return m_IsCursorModelEnabled; }
    PlacementObject& GetPlacementObject() { return m_PlacementObject; }
    const EVec3& GetGravityWell() const { return m_gravityWell; }

    // The world point of a tile's corner: the axes are exchanged.
    static EVec3 WorldPosOf(const FTilePt& tile);

    // One record for every object tool of every player.
    static inline UndoRedoCommand m_UndoRedoCommand;
    // The shared record empty, as at start.
    static void ResetStaticsForTest();

protected:
    // Keeps the object in hand, footprint and all, off the lot's outer row.
    void ClampHeldObjectToLot();
    // Moves the object in hand to the cursor's tile when that changed.
    void FollowCursorWithObject(bool moveRequested);
    // A navigation command as one pad step of the cursor stick; false for
    // any other command.
    bool StepCursor(InteractorCommand command);
    // Turns the object in hand a notch with the turn sound; the next update
    // puts it down again at its tile.
    void TurnObjectInHand(PlacementObject::RotateDirection direction);

    const char* m_szControllerFilterDebugName = "ObjectManipulator";
    PlacementObject m_PlacementObject;
    EVec3 m_gravityWell{0.0f, 0.0f, 0.0f};
    float m_gravityWellDist2 = kNoWell;
    bool m_IsCursorModelEnabled = true;
    EVec3 m_GrabOffset{0.0f, 0.0f, 0.0f};
    bool m_UseOffsetGrabMath = true;
    bool m_RefocusingOnSelectedObject = false;
    int32_t m_RefocusSafeFramesCountdown = 0;
    FTilePt m_OldSnapPosTile{-1, -1};
    bool m_IsInventoryMode = false;
    bool m_bJustPickedUpObject = false;
    bool m_bMoveEnabled = true;
};

// False for null and for objects the player may not clone.
bool is_object_cloneable(cXObject* object);

}  // namespace InteractorModule
