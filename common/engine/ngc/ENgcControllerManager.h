// ENgcControllerManager: the pad back end of the controller manager. It
// reads all four pads once a frame, clamps them, and feeds pad channel 3 into
// controller slot 3; the console's remote manager derives from it.
#pragma once

#include "common/engine/core/EControllerManager.h"
#include "platform/pad/PAD.h"

#include <cstdint>

class ENgcController;

class ENgcControllerManager : public EControllerManager {
public:
    static constexpr int32_t kPadChannel = 3;
    static constexpr uint32_t kPadSlot = 3;

    // Maps the player to slot 0, starts the pad library and puts the pad's
    // controller into slot 3.
    bool Init() override;
    // Reads, clamps and feeds the pad, then publishes every slot.
    void Update() override;
    void Shutdown() override {}

    PADStatus m_Pads[PAD_MAX_CONTROLLERS];

private:
    // The pad's controller, fed only while it still holds slot 3.
    ENgcController* m_pPad = nullptr;

protected:
    // Feeds one good sample's status flags and button bits (or the faked
    // ones), or handles the sample's error; false when there was no good
    // sample and nothing more is to be fed.
    static bool BeginSample(EController& controller, int32_t err, uint32_t buttons);
};
