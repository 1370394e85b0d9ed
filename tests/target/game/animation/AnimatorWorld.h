// What the animator's tests share: a person of the object world whose
// drawable's controller holds an adult skeleton of 58 nodes built by the
// character writer, clips built by the clip writer, and the person's adult
// animator initialised over that controller.
#pragma once

#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/EVok.h"

class AnimatorWorld : public ObjectWorld, protected AnimControllerResources {
protected:
    static constexpr int32_t kPersonGUID = 0xB10;
    static constexpr uint32_t kAnimalSkeleton = 0x5E1F;
    static constexpr uint32_t kClip = 0xC11;
    static constexpr uint32_t kClip2 = 0xC12;
    static constexpr uint32_t kClip3 = 0xC13;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        Open();
        AdultVokAnimator::InitStaticAnimationElements();
        AddChain(AdultVokAnimator::kNumNodes);
        AddChain(40, kAnimalSkeleton);
        for (const uint32_t id : {kClip, kClip2, kClip3, AdultVokAnimator::kHappyAnimId, AdultVokAnimator::kSadAnimId})
            AddClip(id, AcStillClip(AdultVokAnimator::kNumNodes));
        ObjDefinitionRecord row = TypeRow(160, kPersonGUID);
        row.Set<DL::type>(2);
        Load({row});
        m_person = Make<cXPerson>(kPersonGUID);
        m_person->SetLocation(FTilePt(10, 10), 1);
        m_vok = m_person->GetEVok();
        ASSERT_NE(m_vok, nullptr);
        m_vok->m_AC.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
        m_animator = dynamic_cast<AdultVokAnimator*>(m_person->GetSAnimator());
        ASSERT_NE(m_animator, nullptr);
        // Again, now that the controller has its skeleton.
        m_animator->Initialize(m_person);
        m_sim->SetSpeedForDOVandCAP();
    }

    void TearDown() override
    {
        if (m_vok) m_vok->m_AC.Shutdown();
        Close();
        GetULMGlobals()->Cheats.SetStartingValues();
        ObjectWorld::TearDown();
    }

    EAnimController& AC() { return m_vok->m_AC; }

    cXPerson* m_person = nullptr;
    EVok* m_vok = nullptr;
    AdultVokAnimator* m_animator = nullptr;
};
