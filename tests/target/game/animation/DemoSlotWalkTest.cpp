// A person of the demo world walks to a demo object's slot: the demo's object
// data (person and object types, the slot list, global table 150) entered as
// the simulator starts over it, the demo's locomotion clips mapped, an adult
// skeleton on the person's controller, and the routing machine run a tick at
// a time with the animator's frame after each tick.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include "target/game/EGlobal.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/DemoLocomotion.h"
#include "tools/DemoWorld.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kLotSide = 32;

FTilePt Centre(int32_t x, int32_t y)
{
    FTilePt p(x, y);
    p.CenterOnTile();
    return p;
}

class DemoSlotWalkTest : public testing::Test, protected AnimControllerResources {
protected:
    void SetUp() override
    {
        Open();
        AddChain(AdultVokAnimator::kNumNodes);
        std::vector<ResourceEntry> entries;
        ASSERT_TRUE(AddDemoLocomotionClips(entries).Ok());
        for (const ResourceEntry& e : entries)
            m_clips.push_back(MapLoaded<ERAnim>(_animman, e.payload, ResourceEntryId(e)));

        EGlobal::ResetForTest();
        m_data = std::make_unique<DemoDataSet>(DemoWorldSize{1, 1});
        ASSERT_TRUE(m_data->Ok()) << m_data->Status().Message();
        Globs::Startup();
        m_bStarted = true;
        GetFixedWorld()->SetSize(kLotSide, kLotSide, false);
        RoomManager::ResetForTest();
        RoomManager::CreateInstance();
        GetFixedWorld()->ComputeRooms(0);
        GetRoomManager()->ComputeRooms();
        XRoute::ResetForTest();
        cXPerson::ResetRoutingForTest();
        AdultVokAnimator::InitStaticAnimationElements();
        ResetSkillLookupForTest();
        InitSkillLookup();
        GetSimulator()->SetGlobal(cSimulator::kGlobalPauseFlags, 0);
        GetSimulator()->SetSpeedForDOVandCAP();
    }

    void TearDown() override
    {
        if (m_person) m_person->GetEVok()->m_AC.Shutdown();
        cXPerson::ResetRoutingForTest();
        XRoute::ResetForTest();
        ResetSkillLookupForTest();
        if (m_bStarted) {
            GetULMGlobals()->Reset();
            Globs::Shutdown();
            Globs::ResetForTest();
        }
        RoomManager::ResetForTest();
        m_data.reset();
        EGlobal::ResetForTest();
        Close();
    }

    cXObject* PlaceObject(int32_t guid, int32_t x, int32_t y)
    {
        ObjectModule* const module = GetObjectModule();
        ObjSelector* const sel = GetObjectFolder()->GetSelectorByGUID(guid);
        cXObject* const obj = sel ? module->GetObjectFromID(module->MakeNewOutOfWorldObject(sel)) : nullptr;
        if (obj) obj->Place(Centre(x, y), 1, nullptr, -1);
        return obj;
    }

    // The demo's first person type with an adult skeleton on its controller.
    cXPerson* PlacePerson(int32_t x, int32_t y)
    {
        ObjSelector* const sel = GetObjectFolder()->GetSelectorByGUID(demo_world::kFirstPersonGUID);
        if (!sel) return nullptr;
        auto* const person = new cXPerson(sel, GetObjectModule());
        if (GetObjectModule()->AddObject(person, 0, true) == 0) return nullptr;
        person->Initialize();
        // Its init tree lets it route and says where it may stand.
        person->Reset(false);
        if (!person->GetEVok() || !person->GetSAnimator()) return nullptr;
        person->GetEVok()->m_AC.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
        person->GetSAnimator()->Initialize(person);
        person->Place(Centre(x, y), 1, nullptr, -1);
        m_person = person;
        return person;
    }

    // The frame after a tick: the person's drawable moves it on.
    void Frame()
    {
        NextFrame();
        m_person->GetSAnimator()->Update();
        cXPerson::ResetNumRoutedThisFrame();
        cXPerson::ResetNumTrappedThisFrame();
    }

    std::unique_ptr<DemoDataSet> m_data;
    cXPerson* m_person = nullptr;
    bool m_bStarted = false;
};

TEST_F(DemoSlotWalkTest, APersonRoutesToTheSlotEndsThereWithItsFacingAndThenStandsInTheIdle)
{
    cXObject* const target = PlaceObject(demo_world::kHungerObjectGUID, 16, 10);
    ASSERT_NE(target, nullptr);
    ASSERT_GT(target->HierCountSlots(), 0) << "the demo object carries its slot";
    cXPerson* const person = PlacePerson(12, 20);
    ASSERT_NE(person, nullptr);
    ASSERT_EQ(person->GetData(42), 0x3) << "the demo's init tree ran";
    // Facing +x, away from where the walk starts.
    person->SetData(1, 2);

    int32_t state = 0;
    TreeReturnCode result = kEngaged;
    int32_t tick = 0;
    bool walked = false;
    for (; tick < 1200 && result == kEngaged; ++tick) {
        result = person->GotoRoutingSlot(target, target->GetRoutingSlot(0), state);
        walked = walked || person->GetSAnimator()->m_FollowMode == SAnimator2::kFollowMiddle;
        Frame();
    }
    ASSERT_EQ(result, kTrueComplete) << "after " << tick << " ticks";
    EXPECT_TRUE(walked) << "the walk went through its middle phase";
    // The slot: one tile in front of the object (direction 0, -y), facing it.
    EXPECT_EQ(person->GetLocation(), Centre(16, 9));
    EXPECT_EQ(person->GetData(1), 4) << "facing +y, towards the object";
    // Seven tiles and a half at 1.8 tiles a second take over 4 s of 60 Hz frames.
    EXPECT_GT(tick, 240);

    for (int32_t f = 0; f < 30; ++f) Frame();
    const EAnimController& ac = person->GetEVok()->m_AC;
    ASSERT_TRUE(ac.IsTrackValid(E_AC_IDLE_TRACK));
    EXPECT_EQ(ac.GetTrackAnimId(E_AC_IDLE_TRACK), DemoStandardAnimTable().animIDs[70]) << "the standing idle";
    EXPECT_EQ(person->GetLocation(), Centre(16, 9)) << "standing still";
}

}  // namespace
