// The world of the saving tests: the demo world's default neighbourhood,
// written at test time and copied from a scratch disc into the save image,
// its lists and the neighbourhood loaded from it, over the simulator started
// on the demo data set; the console's save storage over a scratch
// internal-memory folder; and the hub with an options record of its own.
// Lot 1 is entered on request.
#pragma once

#include "common/engine/core/EApp.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/dvd/DVDHost.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/cXPerson.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/platform/nand/NandFolder.h"
#include "tests/target/game/HubWorld.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class SavedHoodWorld : public HubWorld {
protected:
    static constexpr DemoWorldSize kSize{3, 4};
    static constexpr const char* kDefaultName = "DEFAULT.NGH";

    void SetUp() override
    {
        HubWorld::SetUp();
        m_previousCard = _pMemoryCard;
        _pMemoryCard = &m_card;
        // The default neighbourhood is found under the application's root.
        m_previousApp = _pApp;
        _pApp = nullptr;
        std::vector<uint8_t> image;
        {
            DemoDataSet data(kSize);
            ASSERT_TRUE(data.Ok()) << data.Status().Message();
            Globs::Startup();
            SetNghResFile(new NghResFile);
            const WriteStatus status = BuildDemoNeighborhood(kSize, image);
            Globs::Shutdown();
            Globs::ResetForTest();
            NghResFile::ResetStaticsForTest();
            ASSERT_TRUE(status.Ok()) << status.Message();
        }
        m_disc.Add(kDefaultName, image);
        DVDResetForTest();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();

        m_data = std::make_unique<DemoDataSet>(kSize);
        ASSERT_TRUE(m_data->Ok()) << m_data->Status().Message();
        Globs::Startup();
        SetNghResFile(new NghResFile);
        ASSERT_EQ(Image().CopyDefaultNghToCache(kDefaultName), EMC_SUCCESS);
        ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        ASSERT_EQ(Hood().Load(&Image()), 0);
        Hub().m_pOptionsRecon = new OptionsRecon;
    }
    void TearDown() override
    {
        HubWorld::TearDown();
        m_data.reset();
        NghResFile::ResetStaticsForTest();
        DVDResetForTest();
        _pMemoryCard = m_previousCard;
        _pApp = m_previousApp;
    }

    // Lot 1 entered as a new game's first lot, in live play's simulation
    // mode at medium speed, with the people's choices the game's start-up
    // installs; the caller's tear-down takes the choices out again.
    static void EnterNewGameLotOne()
    {
        Autonomy::Install();
        cXPerson::SetInteractionTest(&ObjTestZad::TestForImmediateAction);
        Hood().GetLotManager().Reset();
        ASSERT_EQ(Image().LoadHouseContents(1, nullptr, true), EMC_SUCCESS);
        EGlobal::SetTransitionType(Globs::kTTNewGame);
        ASSERT_EQ(Hood().LoadHouse(&Image(), 1, Globs::kTTNewGame), 0);
        GetHouse()->EnterLiveMode();
        cSimulator& sim = *GetSimulator();
        sim.SetMode(cSimulator::kZadMode);
        sim.SetSpeed(cSimulator::kSpeedMed);
        sim.Resume();
    }

    static NghResFile& Image() { return *GetNghResFile(); }
    static Neighborhood& Hood() { return *GetNeighborhood(); }
    static OptionsRecon& Options() { return *Hub().m_pOptionsRecon; }

    NandFolder m_nand;
    EWiiMemoryCard m_card;
    DiscFolder m_disc;
    std::unique_ptr<DemoDataSet> m_data;
    EMemoryCard* m_previousCard = nullptr;
    EApp* m_previousApp = nullptr;
};
