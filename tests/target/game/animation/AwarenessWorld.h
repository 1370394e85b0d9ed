// What the awareness tests share: the request world with the adults'
// miscellaneous table 156 (clip i is kMiscClipBase + i, mapped only where a
// test maps it), a person whose drawable has loaded and plays an idle, a
// second person to look at, the passive-influence system of the lot, and
// the person's awareness manager.
#pragma once

#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "target/game/animation/AwarenessManager.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"

#include <cmath>
#include <memory>

class AwarenessWorld : public AnimatorRequestWorld {
protected:
    static constexpr uint32_t kMiscClipBase = 0xB000;
    static constexpr int32_t kMiscCount = 330;
    static constexpr float kDegree = 3.1415927f / 180.0f;

    void SetUp() override
    {
        PassiveInfluenceMap::ResetForTest();
        PassiveInfluenceSystem::ResetForTest();
        std::vector<uint32_t> misc(kMiscCount);
        for (int32_t i = 0; i < kMiscCount; ++i) misc[size_t(i)] = kMiscClipBase + uint32_t(i);
        m_globalAnimTables.push_back({GlobalSkillTables::kFirstMiscID, misc});
        AnimatorRequestWorld::SetUp();
        m_pis = std::make_unique<PassiveInfluenceSystem>();
        m_sim->SetPassiveInfluenceSystem(m_pis.get());
        SetRoomEverywhere(1);
        m_vok->m_bIsModelLoaded = true;
        // Where the first frame would put the person.
        m_animator->SnapToGrid();
        m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);
        ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr), nullptr);
        m_aware = m_animator->m_pAwarenessManager;
        ASSERT_NE(m_aware, nullptr);
        m_aware->m_timeMultiplier = 1.0f;
        m_aware->m_pauseMultiplier = 1.0f;
        m_other = Make<cXPerson>(kPersonGUID);
        m_other->SetLocation(FTilePt(12, 10), 1);
        _dt = 0.02f;
    }

    void TearDown() override
    {
        GetULMGlobals()->_pSelectedVok = nullptr;
        m_sim->SetPassiveInfluenceSystem(nullptr);
        m_pis.reset();
        AnimatorRequestWorld::TearDown();
    }

    static uint32_t MiscClip(int32_t index) { return kMiscClipBase + uint32_t(index); }
    void MapMisc(int32_t index) { AddClip(MiscClip(index), AcStillClip(AdultVokAnimator::kNumNodes, 6)); }

    // A person next to this one whose influence reaches its tile, with an
    // overlay of that kind.
    cXObject* InfluenceHere(int8_t kind)
    {
        cXPerson* const src = Make<cXPerson>(kPersonGUID);
        src->SetLocation(FTilePt(11, 10), 1);
        EXPECT_TRUE(m_pis->AddObjectToMap(src, 0, 3, 2, PassiveInfluenceSystem::kKindPerson, 0, 0));
        EXPECT_TRUE(m_pis->SetInfluenceMotiveDelta(src, 7, 1.0f, 100, 1));
        m_pis->FindPerson(src)->m_animationOverlay = kind;
        return src;
    }

    std::unique_ptr<PassiveInfluenceSystem> m_pis;
    AwarenessManager* m_aware = nullptr;
    cXPerson* m_other = nullptr;
};
