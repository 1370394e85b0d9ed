// What the foot IK, animal and free-move tests share: the walking world's
// person on a writer-built skeleton (the 58-node adult, the 57-node chimp
// or the 49-node boar) on a lot whose ground collision mesh climbs a
// quarter unit with every tile along world x (the person's right while it
// faces along +x in animation units). The animals' standard tables name
// clips built for their skeletons; the frame step updates whichever
// animator the person has.
#pragma once

#include "tests/target/game/animation/AnimatorWalkWorld.h"
#include "tests/target/game/level/GroundMesh.h"

#include "target/game/animation/AnimatorFactory.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "tools/DemoPersonModels.h"
#include "tools/SkeletonWriter.h"

class TerrainWorld : public AnimatorWalkWorld {
protected:
    enum class Body { kAdult, kChimp, kBoar };
    static constexpr uint32_t kAdultSkeleton = 0x5E20;
    static constexpr uint32_t kChimpSkeleton = 0x5E21;
    static constexpr uint32_t kBoarSkeleton = 0x5E22;
    static constexpr float kRise = 0.25f;
    static constexpr uint16_t kWalkable = 0x10;
    static constexpr uint32_t kChimpClipBase = 0xC000;
    static constexpr uint32_t kBoarClipBase = 0xB000;
    static uint32_t ChimpClip(int32_t idx) { return kChimpClipBase + uint32_t(idx); }
    static uint32_t BoarClip(int32_t idx) { return kBoarClipBase + uint32_t(idx); }

    void SetUp() override
    {
        m_globalAnimTables = {{GlobalSkillTables::kChimpID, AnimalTable(kChimpClipBase)},
                              {GlobalSkillTables::kBoarID, AnimalTable(kBoarClipBase)}};
        AnimatorWalkWorld::SetUp();
        AddSkeleton(demo_people::AdultCharacter().nodes, kAdultSkeleton);
        AddSkeleton(ChimpCharacter().nodes, kChimpSkeleton);
        AddSkeleton(BoarCharacter().nodes, kBoarSkeleton);
        for (int32_t i = 0; i < 88; ++i) {
            AddClip(ChimpClip(i), AcStillClip(animal_skeletons::kChimpNodes, 16));
            AddClip(BoarClip(i), AcStillClip(animal_skeletons::kBoarNodes, 16));
        }
        for (int32_t x = 0; x < m_ground.m_grid.xSize; ++x)
            m_ground.m_grid.Set(x, 0, x + 1, m_ground.m_grid.ySize, {kRise * float(x), kWalkable});
        m_ground.Install(*m_house.GetRLevel());
        GetULMGlobals()->_pCurHouse = &m_house;
        Become(Body::kAdult);
    }

    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        m_folder.GetSelectorByGUID(kPersonGUID)->SetServiceNPC(Vok::NPC());
        m_person->SetNeighbor(nullptr);
        AnimatorWalkWorld::TearDown();
    }

    static std::vector<uint32_t> AnimalTable(uint32_t base)
    {
        std::vector<uint32_t> ids(88);
        for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = base + i;
        return ids;
    }

    // The person takes the body's species, the factory's animator for it
    // and its skeleton.
    void Become(Body body)
    {
        ObjSelector* const sel = m_folder.GetSelectorByGUID(kPersonGUID);
        // An animal is one by its service record and by its neighbour's
        // species, which picks its animation tables.
        if (body == Body::kAdult) {
            sel->SetServiceNPC(Vok::NPC());
            m_person->SetNeighbor(nullptr);
        } else {
            const int32_t species = body == Body::kChimp ? cXPerson::kChimp : cXPerson::kBoar;
            m_npc.Set<VokNPCLayout::age>(int16_t(species));
            sel->SetServiceNPC(Vok::NPC(m_npc.Bytes()));
            m_neighbor.SetVokType(species);
            m_person->SetNeighbor(&m_neighbor);
        }
        const uint32_t skeleton = body == Body::kChimp ? kChimpSkeleton : body == Body::kBoar ? kBoarSkeleton : kAdultSkeleton;
        AC().Init(skeleton, E_AC_VOK_TYPE, 0);
        const int32_t type = body == Body::kChimp  ? AnimatorFactory::kAnimatorTypeChimp
                             : body == Body::kBoar ? AnimatorFactory::kAnimatorTypeBoar
                                                   : AnimatorFactory::kAnimatorTypeAdultFemale;
        m_person->ReplaceSAnimator(AnimatorFactory::GetSingleton().CreateAnimator(type));
        m_anim = m_person->GetSAnimator();
        m_animator = dynamic_cast<AdultVokAnimator*>(m_anim);
    }

    // One frame of whichever animator the person has.
    void Frame()
    {
        NextFrame();
        m_anim->Update();
    }

    // The ground's height under world x.
    static float GroundAt(float worldX) { return kRise * std::floor(worldX); }

    EHouse m_house;
    LotGround m_ground{64, 64, {0.0f, kWalkable}};
    TStoredRecord<VokNPCLayout> m_npc;
    Neighbor m_neighbor;
    SAnimator2* m_anim = nullptr;
};
