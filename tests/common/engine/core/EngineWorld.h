// What the tests of the engine's spine share: the console's static objects,
// a lockstep world whose test thread stands for the application thread, a
// disc built at test time, and every process-wide piece of the spine reset
// around each test.
#pragma once

#include "common/base/core/EGlobalManager.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/EResPrefetch.h"
#include "common/engine/core/EScratchBuffMan.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "platform/vi/VI.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline constexpr int32_t kAppThreadPriority = 24;
inline constexpr OSTime kRetrace = OS_TIMER_CLOCK / 50;

// An application that counts what the engine calls on it.
class CountingApp : public EApp {
public:
    void Init() override { ++m_inits; }
    void Update() override { ++m_updates; }
    void Shutdown() override { ++m_shutdowns; }

    int m_inits = 0;
    int m_updates = 0;
    int m_shutdowns = 0;
};

class EngineWorld : public testing::Test {
protected:
    EngineWorld() { BuildConsoleStaticObjects(); }

    void SetUp() override { ResetAll(); }
    void TearDown() override
    {
        EGlobalManager::Shutdown();
        VIStopForHost();
        // The graphics start-up started the scheduler's thread.
        static_cast<ENgcScheduler*>(_pSched)->Stop();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        ResetAll();
    }

    static void ResetAll()
    {
        VIStopForHost();
        ENgcRenderer::ResetForTest();
        EResourceLoaderImpl::ResetForTest();
        BackgroundImpl::ResetForTest();
        _resPrefetch.ResetForTest();
        _scratchBuffMan.ResetForTest();
        UlmFileSys().ResetForTest();
        DVDResetForTest();
        EApp::ResetDiscErrorForTest();
        ResetSysClockForTest();
    }

    void BuildDisc(const std::vector<ResourceEntry>& entries)
    {
        const WriteStatus status = WriteResourceTree(entries, ResourceTreeOptions{}, m_disc.Root());
        ASSERT_TRUE(status.Ok()) << status.Message();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
    }

    // Frames can be paced: the graphics manager (and the retrace) started,
    // two frame permits, the frame clock running from now.
    static void StartFrames()
    {
        ASSERT_TRUE(_pGfx->Init());
        _pEngine->m_frameEvent.Create(EEngine::kFramesInFlight, EEngine::kFramesInFlight);
        _pEngine->m_frameClock.Start();
    }

    OSTestWorld m_world{kAppThreadPriority, OSSecondsToTicks(1000)};
    DiscFolder m_disc;
};
