// The whole demo disc as voks-demodisc writes it, mounted, with the resource
// loader and the managers the game flow reads through; on asking, the
// simulator over the disc's database and the console's save storage over a
// scratch folder. The tests of the disc and of what the game does on it
// share it.
#pragma once

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "target/game/app/VoksApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tests/platform/nand/NandFolder.h"
#include "tools/DemoDisc.h"

#include <gtest/gtest.h>

class DemoGameDiscWorld : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        m_previousCard = _pMemoryCard;
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        const WriteStatus status = WriteDemoDisc(m_disc.Root());
        // The default neighbourhood was built on a simulator of its own.
        Globs::ResetForTest();
        NghResFile::ResetStaticsForTest();
        ASSERT_TRUE(status.Ok()) << status.Message();
    }
    void TearDown() override
    {
        if (m_bWorld) Globs::Shutdown();
        Globs::ResetForTest();
        NghResFile::ResetStaticsForTest();
        GetULMGlobals()->Reset();
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        EVoksApp::ResetStartForTest();
        SetDbgTraceCapture(nullptr, nullptr);
        _pMemoryCard = m_previousCard;
        if (m_bManagers) {
            _datasetman.Shutdown();
            _quickdataman.Shutdown();
            _orveltreesetman.Shutdown();
            _shaderman.Shutdown();
        }
        ResourceWorld::TearDown();
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(MountDisc());
        StartLoader();
        _shaderman.Init("shaders");
        _quickdataman.Init("quickdatas");
        _orveltreesetman.Init("orveltreesets");
        _datasetman.Init("datasets");
        m_bManagers = true;
    }
    // The simulator over the disc's database, as the game starts it, and the
    // console's save storage over a scratch folder.
    void StartWorld()
    {
        _pMemoryCard = &m_card;
        Globs::Startup();
        m_bWorld = true;
        SetNghResFile(new NghResFile);
    }

    NandFolder m_nand;
    EWiiMemoryCard m_card;
    EMemoryCard* m_previousCard = nullptr;
    bool m_bManagers = false;
    bool m_bWorld = false;
};
