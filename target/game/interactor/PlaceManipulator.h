// PlaceManipulator: the build tool (kind 7) that puts a new object, bought
// in the catalogue or taken from the inventory, on the lot. The object comes
// into hand at start; a placement is recorded in the object tools' undo
// record (bought, or from the inventory) and told to the client, which may
// ask for another copy of the same type at once, turned the same way. While
// holding the tool refuses to exit. Application thread only.
#pragma once

#include "target/game/interactor/ObjectManipulator.h"

#include <cstdint>

class cXObject;

namespace InteractorModule {

class PlaceManipulator : public ObjectManipulator {
public:
    struct PlaceManipulatorParams : ObjectManipulatorParams {
        PlaceManipulatorParams() { type = PLACE_MANIPULATOR; }
        int32_t m_ObjectGUID = 0;
        uint8_t m_ColorIndex = 0;
        bool m_bSetDirection = false;
        int16_t m_Direction = 0;
        bool m_AllowCancel = true;
    };

    struct CallbackData : Interactor::CallbackData {
        // The client sets it during a success notification for another copy.
        bool m_RestartPlacement = false;
        int32_t m_ObjSelectorGUID = 0;
        cXObject* m_PlacedObject = nullptr;
    };

    PlaceManipulator();
    ~PlaceManipulator() override = default;

    void OnCreate() override;
    void OnStart(const InteractorParams* params) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;

    // False for null or when the type's object cannot be made.
    bool StartPlacement(const PlaceManipulatorParams* params);
    void TryPlacingCurrentObject();
    void CancelSession();

    cXObject* GetObjectInHand() const { return m_PlacementObject.GetObjectInHand(); }

protected:
    PlaceManipulatorParams m_params;

private:
    // Puts the arrow on the object's drawable's centre (the screen's corner
    // without one) and renews the tool's cursor show request.
    void PointArrowAt(cXObject* object, const char* tag);
};

}  // namespace InteractorModule
