// The person drawable over the object world with the resource loader
// running in lockstep on a disc built at test time: persons of two types
// made on the lot, their model built unless left incomplete, and a frame of
// their updates with the loader's turn.
#pragma once

#include "target/game/animation/EVok.h"

#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/resource/ResourceLoader.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSTestSupport.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/animation/VokCache.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/target/game/animation/WatchedVokModel.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

namespace evok_world {

constexpr int32_t kPersonGUID = 0xB10;
constexpr int32_t kOtherGUID = 0xB11;
constexpr int32_t kApplicationPriority = 24;

}  // namespace evok_world

using namespace evok_world;

class EVokWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        EResourceLoaderImpl::ResetForTest();
        UlmFileSys().ResetForTest();
        DVDResetForTest();
        EVok::ResetStaticsForTest();
        const WriteStatus written = WriteResourceTree({{"models", "unused", {0, 1, 2, 3}, 0}}, {}, m_disc.Root());
        ASSERT_TRUE(written.Ok()) << written.Message();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(_pResLoader->Init());
        _voksdataman.Init(EVoksDataManager::kTypeName);
        ObjDefinitionRecord person = TypeRow(160, kPersonGUID), other = TypeRow(161, kOtherGUID);
        person.Set<DL::type>(2);
        other.Set<DL::type>(2);
        Load({person, other});
        m_sim->SetSpeedForDOVandCAP();
        _dt = 0.125f;
    }

    void TearDown() override
    {
        ObjectWorld::TearDown();
        _voksdataman.Shutdown();
        _pResLoader->Shutdown();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        EResourceLoaderImpl::ResetForTest();
        UlmFileSys().ResetForTest();
        DVDResetForTest();
        EVok::ResetStaticsForTest();
    }

    // A person of the type on the lot, its model built unless it is left
    // incomplete.
    cXPerson* Person(int32_t guid, bool complete = true)
    {
        cXPerson* const person = Make<cXPerson>(guid);
        person->SetLocation(FTilePt(10, 10), 1);
        if (complete) Complete(person);
        return person;
    }
    static void Complete(cXPerson* person)
    {
        person->SetMiscFlag(cXObject::kMF_OutOfWorld, true);
        _voksdataman.FlushCommands();
    }
    // Lets the loader run for the given lockstep time.
    static void Wait(int32_t ms)
    {
        OSSemaphore never;
        OSInitSemaphore(&never, 0);
        OSTestWaitSemaphore(&never, OSMillisecondsToTicks(ms));
    }
    // One frame's update of each drawable, and the loader's turn.
    static void Frame(std::initializer_list<EVok*> voks)
    {
        for (EVok* const vok : voks) vok->Update();
        _voksdataman.FlushCommands();
    }
    // Deletes the person's drawable as the hub does.
    static void Destroy(cXPerson* person)
    {
        IBaseVokInstance* base = person->GetBaseIVokInstance();
        EGlobal::DestroyInstance(&base);
        person->SetIVokInstance(nullptr);
        person->SetEVokPerson(nullptr);
    }
    VokCache& Cache() { return m_hood->GetVokCache(); }

    OSTestWorld m_world{kApplicationPriority};
    DiscFolder m_disc;
};

