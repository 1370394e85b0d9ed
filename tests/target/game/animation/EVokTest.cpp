// The person drawable over the object world with the resource loader
// running in lockstep: the model load waiting for a complete person (and
// giving up for a drawable destroyed first), the render sync of persons made
// together, outfit changes one person at a time behind the curtain, service
// persons, the censor's alpha, and what goes back to the person model cache.
#include "tests/target/game/animation/EVokWorld.h"

#include "common/engine/graphics/E3DWindow.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/animation/VokCache.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/simulator/qdata/VokNPC.h"

#include <gtest/gtest.h>

class EVokTest : public EVokWorld {};

TEST_F(EVokTest, AnIncompletePersonStaysUnloadedUntilMarkedAndADrawableDestroyedMeanwhileStopsTheWait)
{
    cXPerson* const person = Person(kPersonGUID, false);
    EVok* const vok = person->GetEVok();
    ASSERT_NE(vok, nullptr);
    Wait(100);
    EXPECT_FALSE(vok->GetIsModelLoaded()) << "the loader waits for the complete mark";
    EXPECT_TRUE(vok->HasQueuedOperation());
    EXPECT_FALSE(vok->m_bDrawVok);
    E3DWindow window;
    EXPECT_EQ(vok->VisibilityTest(window), 1u) << "never visible with an operation queued";

    Complete(person);
    EXPECT_TRUE(vok->GetIsModelLoaded());
    EXPECT_NE(vok->GetVokModel(), nullptr);
    EXPECT_NE(vok->GetVokHead(), nullptr);
    EXPECT_FALSE(vok->m_bDrawVok) << "undrawn in play until the animator shows it";
    EXPECT_TRUE(vok->m_bSkipDrawNextFrame);
    vok->Update();
    EXPECT_FALSE(vok->HasQueuedOperation());

    // The destructor flushes the data manager, which waits for the loader:
    // the load must give up rather than wait for a mark that never comes.
    cXPerson* const doomed = Person(kOtherGUID, false);
    Wait(30);
    Destroy(doomed);
    EXPECT_EQ(_voksdataman.GetWorkQueued(), 0);
    EXPECT_EQ(Cache().GetModelFromCacheByGUID(kOtherGUID), nullptr) << "no model was built";
}

TEST_F(EVokTest, PersonsMadeTogetherKeepTheRenderSyncUntilTheLaterCountdownEnds)
{
    EVok* const a = Person(kPersonGUID)->GetEVok();
    EVok* const b = Person(kOtherGUID)->GetEVok();
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 2);
    Frame({a, b});
    a->DrawVok(true);
    b->DrawVok(true);
    ELevelDrawData dd;
    a->Draw(dd);  // the first frame after the load is skipped
    b->Draw(dd);
    for (int32_t frame = 0; frame < EVok::kSyncFrames; ++frame) a->Draw(dd);
    b->Draw(dd);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 1) << "b still counts down";
    for (int32_t frame = 1; frame < EVok::kSyncFrames; ++frame) b->Draw(dd);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 0);
    a->Draw(dd);
    b->Draw(dd);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 0) << "never below 0";

    cXPerson* const late = Person(kPersonGUID);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 1);
    Destroy(late);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 0) << "a drawable gone mid-countdown ends its share";
}

TEST_F(EVokTest, OneOutfitChangeAtATimeAndTheCurtainBoundsIt)
{
    cXPerson* const first = Person(kPersonGUID);
    cXPerson* const second = Person(kOtherGUID);
    EVok* const a = first->GetEVok();
    EVok* const b = second->GetEVok();
    // The curtain shows at height 0, then rises 2 x 0.125 s a frame.
    first->SetPersonData(EVok::kPersonDataCensor, EVok::kCurtainCensorBit);
    Frame({a});
    EXPECT_TRUE(a->m_curtainIsVisible);
    EXPECT_EQ(a->m_curtainCurrentHeight, 0.0f);
    a->UpdateVokModel();
    b->UpdateVokModel();
    for (int32_t frame = 0; frame < 4; ++frame) {
        Frame({a});
        EXPECT_EQ(a->m_SkinChangeStage, 0) << "the change waits for the curtain at frame " << frame;
    }
    EXPECT_EQ(a->m_curtainCurrentHeight, 1.0f) << "fully up after half a second";

    // The curtain is no longer wanted, but stays up until the parts are in.
    first->SetPersonData(EVok::kPersonDataCensor, 0);
    a->Update();
    EXPECT_EQ(a->m_SkinChangeStage, 1);
    EXPECT_EQ(EVok::GetChangingVok(), a);
    b->Update();
    EXPECT_EQ(b->m_SkinChangeStage, 0) << "another change is under way";
    EXPECT_TRUE(a->HasQueuedOperation());
    EXPECT_EQ(a->m_curtainCurrentHeight, 1.0f) << "no lowering in stage 1";
    _voksdataman.FlushCommands();
    EXPECT_TRUE(a->GetVokModel()->HasChangingData()) << "the changing set is built on the loader";

    Frame({a, b});
    EXPECT_EQ(a->m_SkinChangeStage, 2);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 3) << "the new parts start a render sync";
    EXPECT_EQ(b->m_SkinChangeStage, 1) << "b goes once a is through its build";
    EXPECT_LT(a->m_curtainCurrentHeight, 1.0f) << "lowering after stage 1";
    while (a->m_curtainIsVisible) Frame({a, b});
    Frame({a, b});
    EXPECT_EQ(a->m_SkinChangeStage, -1);
    EXPECT_FALSE(a->GetVokModel()->HasChangingData()) << "swapped in and freed";
    EXPECT_FALSE(a->GetIsChangingOutfit());
    EXPECT_EQ(b->m_SkinChangeStage, -1) << "without a curtain b ends as soon as it is built";
}

TEST_F(EVokTest, AServicePersonGetsNoModelHeadOrCacheEntryAndEndsAChangeAtOnce)
{
    TStoredRecord<VokNPCLayout> npc;
    m_folder.GetSelectorByGUID(kPersonGUID)->SetServiceNPC(Vok::NPC(npc.Bytes()));
    EVok* const vok = Person(kPersonGUID)->GetEVok();
    EXPECT_TRUE(vok->GetIsModelLoaded());
    EXPECT_EQ(vok->GetVokModel(), nullptr);
    EXPECT_EQ(vok->GetVokHead(), nullptr);
    EXPECT_EQ(Cache().GetNumCachedVoks(), 0);
    EXPECT_EQ(EVok::GetNumInitializingVoks(), 0) << "no render sync for a service person";
    vok->UpdateVokModel();
    vok->Update();
    EXPECT_EQ(vok->m_SkinChangeStage, -1);
    EXPECT_FALSE(vok->m_bCurrentlyChangingOutfit);
}

TEST_F(EVokTest, CensorBitsBackToZeroRestoreFullAlpha)
{
    cXPerson* const person = Person(kPersonGUID);
    EVok* const vok = person->GetEVok();
    person->SetPersonData(EVok::kPersonDataCensor, 0x4);
    vok->Update();
    vok->m_instanceAlpha = 0.25f;
    vok->Update();
    EXPECT_EQ(vok->m_instanceAlpha, 0.25f) << "still censored";
    person->SetPersonData(EVok::kPersonDataCensor, 0);
    vok->Update();
    EXPECT_EQ(vok->m_instanceAlpha, 1.0f);
}

TEST_F(EVokTest, WhatTheCacheKeepsWhenADrawableGoes)
{
    // Built in everyday clothes: the cache takes the model and keeps it.
    cXPerson* const everyday = Person(kPersonGUID);
    VokModelMorvo* const model = everyday->GetEVok()->GetVokModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Cache().GetModelFromCacheByGUID(kPersonGUID), model);
    Destroy(everyday);
    EXPECT_EQ(Cache().GetModelFromCacheByGUID(kPersonGUID), model);

    // A person of that type put in a suit: its model and entry go with it.
    cXPerson* const suited = Person(kPersonGUID);
    EXPECT_EQ(suited->GetEVok()->GetVokModel(), model) << "taken from the cache";
    suited->SetPersonData(EVok::kPersonDataSuit, 3);
    Destroy(suited);
    EXPECT_EQ(Cache().GetNumCachedVoks(), 0);

    // Built in a suit beside an older cached model: handing the new model
    // back later deletes the older one instead of losing it.
    bool olderDeleted = false;
    Cache().TransferModelToCache(kOtherGUID, new WatchedVokModel(&olderDeleted));
    cXPerson* const other = Make<cXPerson>(kOtherGUID);
    other->SetPersonData(EVok::kPersonDataSuit, 3);
    Complete(other);
    VokModelMorvo* const built = other->GetEVok()->GetVokModel();
    EXPECT_FALSE(olderDeleted);
    other->SetPersonData(EVok::kPersonDataSuit, 0);
    Destroy(other);
    EXPECT_TRUE(olderDeleted);
    EXPECT_EQ(Cache().GetNumCachedVoks(), 1);
    EXPECT_EQ(Cache().GetModelFromCacheByGUID(kOtherGUID), built);
}

TEST(EVokTypeTest, TheStreamTypeIsRegisteredAtStartUp)
{
    ASSERT_TRUE(EVok::m_typeInfo.IsRegistered());
    EXPECT_STREQ(EVok::m_typeInfo.GetName(), "EVok");
    EXPECT_EQ(EVok::m_typeInfo.GetBaseClass(), &IVokInstance::m_typeInfo);
}
