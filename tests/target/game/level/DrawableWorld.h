// What the object drawable tests share: the object tests' world with types
// whose drawable data the test writes (Drawn), models built in code and
// added to the model manager (AddModel; a model left out counts as still
// loading), effects attachments the test adds, and a house with its own
// level and object manager made the hub's current house. Each test's
// drawables and effects go with it.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVoksObjectModel.h"
#include "tests/target/game/animation/EffectsResources.h"
#include "tests/target/game/level/ChainSkeleton.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tools/CharacterWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// One graphic state: its graphic number, model, animation, effect
// attachment and light.
struct DrawnState {
    int32_t graphic = -1;
    uint32_t model = 0;
    uint32_t animation = 0;
    uint32_t effect = 0;
    EObjeLightOnOff light = OFF;
};

class DrawableWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        _modelman.Init("models");
        _animman.Init("anims");
        _characterman.Init("characters");
        _shaderman.Init("shaders");
        m_effects.Open();
        TreeBranchManager::ResetForTest();
        m_house.m_pObjectMan = &m_objects;
        GetULMGlobals()->_pCurHouse = &m_house;
    }

    void TearDown() override
    {
        // The house lets its drawables go while their objects live, as it
        // does when it leaves its level.
        m_objects.RemoveObjectsFromHouse(m_house.GetRLevel());
        m_house.m_pObjectMan = nullptr;
        GetULMGlobals()->_pCurHouse = nullptr;
        ObjectWorld::TearDown();
        m_effects.Close();
        _shaderman.Shutdown();
        _animman.Shutdown();
        _modelman.Shutdown();
        for (ERCharacter* c : m_characters) _characterman.DelRef(c, DISABLE_CACHING);
        _characterman.Shutdown();
        TreeBranchManager::ResetForTest();
    }

    // The type row at index definition of the next Load gets these states.
    void Drawn(size_t definition, std::initializer_list<DrawnState> states, ResDataRecord record = ResDataRecord())
    {
        ObjectDataResData data;
        data.definition = definition;
        data.record = record;
        for (const DrawnState& s : states) {
            ObjAnimDefRecord state;
            state.SetModelID(s.model);
            state.SetAnimationID(s.animation);
            state.Set<ObjAnimDefLayout::effectAttachmentId>(s.effect);
            state.SetLight(s.light);
            state.Set<ObjAnimDefLayout::graphic>(s.graphic);
            data.states.push_back(state);
        }
        m_resData.push_back(data);
    }

    // A model under id in the manager, which keeps it.
    static ERModel* AddModel(uint32_t id, uint32_t size = 0, bool receivesShadows = false)
    {
        auto* const model = new ERModel;
        model->m_boundBox = EBound3(EVec3(-1.0f), EVec3(1.0f));
        model->m_boundSphere = EBoundSphere(EVec3(0.0f, 0.0f, 0.5f), 1.0f);
        model->m_mdfData.receivesShadows = receivesShadows;
        model->SetResSize(size);
        EXPECT_TRUE(_modelman.AddResource(model, id));
        return model;
    }

    // A chain of that many nodes in the character manager under id.
    void AddSkeleton(uint32_t id, size_t nodes) { AddChainSkeleton(id, nodes, EVec3(0.0f), m_characters); }

    // A new object of the type, given its drawable as the hub does when the
    // module makes one.
    template <class T = TestObject>
    T* MakeDrawn(int32_t guid)
    {
        T* const obj = Make<T>(guid);
        EGlobal::AllocInstance(obj);
        return obj;
    }

    IVoksObjectModel* ModelOf(cXObject* obj)
    {
        return StorableCast<IVoksObjectModel>(obj ? obj->GetIVokInstance() : nullptr);
    }

    std::vector<ERCharacter*> m_characters;
    EffectsResources m_effects;
    EHouse m_house;
    EIObjectMan m_objects{&m_house};
};
