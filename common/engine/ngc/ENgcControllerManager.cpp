/*
 * Feeds one pad into the engine's controller slots each frame. Update reads and clamps the pads,
 * passes the pad's error code to BeginSample, adds the stick values only when that reports a good
 * sample, and lets the base class finish. Init must have run first, since it starts the pad
 * library and makes the controller that Update feeds.
 */
#include "common/engine/ngc/ENgcControllerManager.h"

#include "common/engine/ngc/ENgcController.h"
#include "common/engine/ngc/PADClamp.h"

namespace {

constexpr uint32_t kAllPadChannels = 0xF0000000u;
constexpr int32_t kErrUnstableFirst = -3;
constexpr int32_t kErrUnstableLast = -2;

}  // namespace

bool ENgcControllerManager::Init()
{
    // The player starts on slot 0, as the engine's own Init maps it.
    EControllerManager::Init();
    PADInit();
    PADRecalibrate(kAllPadChannels);
    // The remote made for slot 3 is deleted here: the pad takes its place.
    m_pPad = new ENgcController(kPadChannel);
    SetSlot(kPadSlot, m_pPad);
    return true;
}

bool ENgcControllerManager::BeginSample(EController& controller, int32_t err, uint32_t buttons)
{
    if (err == 0) {
        controller.SetStatus(controller.GetStatus() |
                             int32_t(EController::kStatusAnswers | EController::kStatusStable));
        controller.ResetControllerData(true);
        // Faked input replaces the button bits only; Update still feeds the pad's real stick
        // values afterwards.
        controller.UpdateButtonData(controller.m_bIsControlFaked ? controller.m_fakeButtons : buttons);
        return true;
    }
    if (err >= kErrUnstableFirst && err <= kErrUnstableLast) {
        // Busy or a transfer fault: the last good data stands.
        controller.SetStatus(controller.GetStatus() & ~int32_t(EController::kStatusStable));
        return false;
    }
    // The remaining errors, such as -1 for no controller, also wipe the data, so that no button
    // stays held after the pad is pulled out.
    controller.SetStatus(controller.GetStatus() & ~int32_t(EController::kStatusAnswers | EController::kStatusStable));
    controller.ClearAllData();
    return false;
}

void ENgcControllerManager::Update()
{
    PADRead(m_Pads);
    PADClampCircle(m_Pads);
    if (m_Pads[kPadChannel].err == PAD_ERR_NO_CONTROLLER) PADReset(PADChannelBit(kPadChannel));
    const PADStatus status = m_Pads[kPadChannel];
    // The pointers are compared before m_pPad is used: a controller replaced in its slot is
    // deleted, which would leave m_pPad dangling.
    if (ENgcController* const pad = _ctrlPads[kPadSlot] == m_pPad ? m_pPad : nullptr) {
        pad->UpdateVibration();
        if (BeginSample(*pad, status.err, status.err == PAD_ERR_NONE ? pad->GetButtons(status) : 0)) {
            for (int32_t stick = 0; stick < 2; ++stick)
                for (int32_t axis = 0; axis < 2; ++axis)
                    pad->UpdateStickData(stick, axis, pad->GetStick(status, stick, axis));
        }
    }
    // Runs last so that it publishes the data fed in this frame.
    EControllerManager::Update();
}
