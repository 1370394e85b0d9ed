// GrabManipulator: the build tool (kind 3) that picks up an object standing
// on the lot, moves and turns it and puts it down elsewhere, takes a bought
// copy of one into hand (clone), and hands the object in hand to the screens
// that sell, delete or store it. Every completed act is written into the
// object tools' one undo record, which this tool also applies: an undo does
// the inverse act and leaves the inverse behind, so a second undo redoes.
// Every refusal plays the error sound and changes nothing. The screens hear
// of each result through the notification callback of the start record.
// Application thread only.
#pragma once

#include "target/game/interactor/ObjectManipulator.h"

#include <cstdint>

class cXObject;

namespace InteractorModule {

class GrabManipulator : public ObjectManipulator {
public:
    struct GrabManipulatorParams : ObjectManipulatorParams {
        GrabManipulatorParams() { type = GRAB_MANIPULATOR; }
        bool m_IsCloneMode = false;
        bool m_UseStartPos = false;
        EVec3 m_StartPos{0.0f, 0.0f, 0.0f};
    };

    struct CallbackData : Interactor::CallbackData {
        explicit CallbackData(bool cloneMode) : m_IsCloneMode(cloneMode) {}
        bool m_IsCloneMode;
        cXObject* m_pCurrentObject = nullptr;
        bool m_bAddToInventorySuccessful = false;
    };

    // Why the object in hand leaves the world.
    enum eDestroyObjectContext : int32_t {
        kDOC_None = 0,
        kDOC_Delete = 1,
        kDOC_Sell = 2,
        kDOC_Inventory = 3,
    };

    static constexpr uint32_t kSoundCancel = 0x2AAFF358;
    static constexpr uint32_t kSoundBlueprint = 0x427A1515;
    static constexpr uint32_t kSoundClone = 0x89B47036;
    static constexpr uint32_t kSoundPickup = 0x66DEDE72;
    static constexpr uint32_t kSoundBuyBack = 0x80E1A9CD;
    static constexpr uint32_t kSoundSellBack = 0x590D3A50;

    GrabManipulator();
    ~GrabManipulator() override = default;

    void OnStart(const InteractorParams* params) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;

    void CancelCurrentGrab();
    // Takes the one lit object, or asks which of several; false when none
    // was taken now.
    bool TryGrabbingWorldObject();
    // Also the interaction menu's way in once the player chose one object.
    bool TryGrabbingWorldObjectFromId(int16_t id);
    // Records the act for undo, then the object leaves the world.
    void DestroyObjectInHand(eDestroyObjectContext context);
    // False when nothing is in hand or the lot refuses the tile (the
    // object then stays in hand where it was).
    bool DropCurrentObject();
    void TryRemoveCurrentObjectFromWorld();
    // False, doing nothing, while holding or with nothing recorded.
    bool OnUndoButton();
    static bool CanPickupObject(cXObject* object);

    cXObject* GetObjectInHand() const { return m_PlacementObject.GetObjectInHand(); }
    bool IsCloneMode() const { return m_params.m_IsCloneMode; }

protected:
    GrabManipulatorParams m_params;
    // The frame of the last select-2 or cancel: each acts once a frame.
    int32_t m_actionTakenFrame = -1;

private:
    void Notify(ClientNotificationState state, cXObject* object, bool addedToInventory = false);
    // Both once-a-frame buttons share the one frame mark.
    bool TakeFrameAction();
};

}  // namespace InteractorModule
