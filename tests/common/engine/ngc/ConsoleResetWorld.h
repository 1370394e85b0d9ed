// What the tests of the console reset and the disc-error screen share: the
// console's static objects, a disc with the resource index, the event thread
// running on the stepped clock, and every piece of the reset, the disc
// check, the video and the recorded devices put back around each test. The
// test thread runs at priority 1, above the freeze, so that it goes on
// while the game's threads are held.
#pragma once

#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcDiscCheck.h"
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcEventThread.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/ax/AX.h"
#include "platform/os/OSPowerReset.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADHost.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

inline constexpr int32_t kAboveTheFreeze = 1;
inline constexpr OSTime kOneMs = OS_TIMER_CLOCK / 1000;

class ConsoleResetWorld : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        ResetAll();
        m_disc.Add("DATA/INDEX.IND", DiscPattern(64, 3));
        Mount();
        UlmFileSys().Init(EFile::DT_UNSPECIFIED);
        ASSERT_TRUE(ENgcEngine::InitConsole());
    }
    void TearDown() override
    {
        ENgcEngine::ShutdownConsole();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        ResetAll();
        DiscTest::TearDown();
    }

    static void ResetAll()
    {
        ENgcDiscCheckResetForTest();
        ENgcResetForTest();
        // Points the reset at the save storage's count again.
        BuildConsoleStaticObjects();
        Storage().m_nandOperationCount = 0;
        VIStopForHost();
        ENgcRenderer::ResetForTest();
        WPADResetForTest();
        AXResetForTest();
        SCResetForTest();
        UlmFileSys().ResetForTest();
        OSSetEndHookForTest(nullptr);
        SelectedLanguage = -1;
        gAudioEnabled = 0;
        gAudioInitialised = 0;
        streamer = nullptr;
        _pEngine->SetResetAllowed(true);
        static_cast<ENgcEngine*>(_pEngine)->statusCallback = nullptr;
    }

    static EWiiMemoryCard& Storage() { return *static_cast<EWiiMemoryCard*>(_pMemoryCard); }

    // Lets the world run for the given time: the event thread's ticks, the
    // retraces and every thread they wake, as the stepped clock reaches them.
    static void RunFor(OSTime ticks)
    {
        OSSemaphore never;
        OSInitSemaphore(&never, 0);
        OSTestWaitSemaphore(&never, ticks);
    }

    OSTestWorld m_world{kAboveTheFreeze, OSSecondsToTicks(1000)};
};
