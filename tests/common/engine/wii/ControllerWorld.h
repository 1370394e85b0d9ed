// What the controller back-end tests share: the console's controller
// manager initialised over the host's remote and pad libraries, with every
// slot, device, motor, drive status and frame time put back after each test.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ControllerMotor.h"
#include "common/engine/wii/EWiiControllerManager.h"
#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/kpad/KPADHost.h"
#include "platform/pad/PADHost.h"
#include "platform/wpad/WPADHost.h"

#include <gtest/gtest.h>

class ControllerWorld : public testing::Test {
protected:
    static constexpr uint32_t kAll = EController::kNoFilter;

    void SetUp() override
    {
        ResetDevices();
        // A drive that reports busy clears the disc-error mark.
        DVDSetDriveStatusForTest(DVD_STATE_BUSY);
        _dt = 0.02f;
        m_saved = _pCtrlMan;
        _pCtrlMan = &m_manager;
        ASSERT_TRUE(m_manager.Init());
    }
    void TearDown() override
    {
        _pCtrlMan = m_saved;
        EControllerManager::DeleteControllersForTest();
        ResetDevices();
        DVDClearDriveStatusForTest();
        _dt = 0.0f;
    }

    static void ResetDevices()
    {
        KPADResetForTest();
        WPADResetForTest();
        PADResetForTest();
        EWiiController::ResetWPADInfoForTest();
        ResetControllerMotorMarkForTest();
    }

    // A remote on the channel with hold held, a nunchuk at stick when asked.
    static void Remote(int32_t channel, uint32_t hold, bool nunchuk = false, KPADVec2 stick = {}, int8_t err = 0)
    {
        KPADRemoteState s;
        s.hold = hold;
        s.devType = nunchuk ? 1 : 0;
        s.stick = stick;
        s.wpadErr = err;
        KPADSetStateForHost(channel, s);
    }
    static void Pad(const PADStatus& status) { PADSetStatusForHost(3, status); }

    EController& Slot(uint32_t i) { return *m_manager.GetController(i); }

    EWiiControllerManager m_manager;
    EControllerManager* m_saved = nullptr;
};
