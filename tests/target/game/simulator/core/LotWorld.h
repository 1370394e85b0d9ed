// The world of the live lot's tests: the object world with a room manager, a
// house that lends itself the world's parts (it never initialises, so it
// destroys nothing of the fixture's), a neighbourhood save image with its 28
// houses, a person type and a plain type, and every hub switch the lot's
// load reads put back after each test.
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <memory>
#include <new>
#include <vector>

// A save image that refuses one resource type with -9.
class RefusingImage : public NghResFile {
public:
    int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, bool flag) override
    {
        if (type != m_refused) return NghResFile::Add(h, type, id, name, flag);
        SetError(-9);
        return -9;
    }
    int32_t m_refused = 0;
};

class LotWorld : public ObjectWorld {
protected:
    static constexpr int32_t kPersonType = 0x501;
    // Person types 0x502 onwards, for tests that make them the player's.
    static constexpr int32_t kVisitorType = 0x502;
    static constexpr int16_t kNumVisitorTypes = 4;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(129, kPersonType);
        person.Set<DL::type>(2);
        std::vector<ObjDefinitionRecord> types{TypeRow(128, kPlain), person};
        for (int16_t i = 0; i < kNumVisitorTypes; ++i) {
            types.push_back(TypeRow(int16_t(130 + i), kVisitorType + i));
            types.back().Set<DL::type>(2);
        }
        Load(types, m_globalTrees);
        RoomManager::CreateInstance();
        NghResFile::ResetStaticsForTest();
        m_image = std::make_unique<NghResFile>();
        m_house = std::make_unique<House>();
        Globs::pHouse = m_house.get();
        ResetHub();
    }
    void TearDown() override
    {
        Globs::pHouse = nullptr;
        m_house.reset();
        m_image.reset();
        NghResFile::ResetStaticsForTest();
        ResetHub();
        ObjectWorld::TearDown();
    }

    static void ResetHub()
    {
        EGlobal::ResetForTest();
        GameData::SetSelectedFamily(-1);
        GameData::SetAuthorMode(false);
    }

    // The simulator's clock: year, month, day, hour, minute, second.
    std::vector<int16_t> Date() const
    {
        std::vector<int16_t> d;
        for (const int32_t g : {8, 7, 1, 0, 5, 6}) d.push_back(m_sim->GetGlobal(g));
        return d;
    }

    // A record for the type in the neighbourhood.
    Neighbor* AddNeighbor(int32_t guid)
    {
        Neighbor* const n = m_hood->AddNewNeighbor(m_folder.GetSelectorByGUID(guid));
        EXPECT_NE(n, nullptr) << guid;
        return n;
    }
    // The type becomes one the player made.
    void MakeUserMade(int32_t guid)
    {
        m_folder.GetSelectorByGUID(guid)->SetVokDescription(new DovVokDescription(false));
    }

    std::unique_ptr<NghResFile> m_image;
    std::unique_ptr<House> m_house;
    // The global trees SetUp loads; a fixture fills it in its constructor.
    std::vector<std::pair<uint16_t, AssembledTree>> m_globalTrees;
};
