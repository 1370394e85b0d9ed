// A person of the demo world walks to a demo object's slot, uses each kind of
// object and idles: the demo's object data (person and object types, the
// slot list, the action trees, global table 150 and the objects' table)
// entered as the simulator starts over it, the demo disc's adult skeleton and
// clips mapped for the person's drawable, and the trees or the routing
// machine run a tick at a time with the animator's frame after each tick.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include "target/game/hub/EGlobal.h"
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
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/DemoLocomotion.h"
#include "tools/DemoObjectClips.h"
#include "tools/DemoPersonModels.h"
#include "tools/DemoWorld.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        std::vector<ResourceEntry> entries;
        ASSERT_TRUE(AddDemoPersonEntries(entries).Ok());
        ASSERT_TRUE(AddDemoLocomotionClips(entries).Ok());
        ASSERT_TRUE(AddDemoObjectClips(entries).Ok());
        for (const ResourceEntry& e : entries) {
            if (e.kind == "characters")
                m_characters.push_back(MapLoaded<ERCharacter>(_characterman, e.payload, ResourceEntryId(e)));
            else if (e.kind == "animations")
                m_clips.push_back(MapLoaded<ERAnim>(_animman, e.payload, ResourceEntryId(e)));
        }

        EGlobal::ResetForTest();
        m_data = std::make_unique<DemoDataSet>(DemoWorldSize{1, 3});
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

    // The demo's first person type; its drawable starts it on the disc's
    // adult skeleton and first idle.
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
        // Its drawable set the controller up over the demo's adult skeleton.
        if (person->GetEVok()->m_AC.GetNumAllTracks() == 0) return nullptr;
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

// What one use of an object showed, tick by tick, until its tree left the
// animation.
struct DemoUse {
    int32_t ticksToSlot = 0;
    int32_t ticksAnimating = 0;     // at the animate node
    int32_t ticksBeforeEvent = 0;   // at it with no event counted yet
    bool clipOnSkillTrack = false;  // the object's clip seen playing
    int16_t countAtEnd = -1;        // events counted as the tree left it
    int16_t eventAtEnd = -1;        // the last event's number
    bool ended = false;
};

// The nodes of a demo action's tree, after its sound's.
constexpr int16_t kGoNode = 1, kAnimateNode = 2;

TEST_F(DemoSlotWalkTest, APersonUsingEachObjectPlaysItsClipOnceCountingItsOneEventBeforeTheNodeCompletes)
{
    const int32_t kinds[3] = {demo_world::kHungerObjectGUID, demo_world::kComfortObjectGUID,
                              demo_world::kFunObjectGUID};
    cXObject* objects[3] = {};
    for (int32_t k = 0; k < 3; ++k) {
        objects[k] = PlaceObject(kinds[k], 10 + 4 * k, 10);
        ASSERT_NE(objects[k], nullptr) << "kind " << k;
    }
    cXPerson* const person = PlacePerson(14, 14);
    ASSERT_NE(person, nullptr);
    const EAnimController& ac = person->GetEVok()->m_AC;

    int32_t tick = 0;
    for (int32_t k = 0; k < 3; ++k) {
        // As the person's main tree starts the action it found: the object's
        // one interaction.
        const ITreeTable* const interactions = objects[k]->GetTreeTab();
        const ITreeTableEntry* const use = interactions ? interactions->GetNthOrderedEntry(0) : nullptr;
        ASSERT_NE(use, nullptr) << "kind " << k;
        person->SetData(cXPerson::kFoundActionField, use->GetIndex());
        StackElem found;
        found.fObjectID = objects[k]->GetID();
        ASSERT_EQ(person->TryGosubFoundAction(&found), kStackLoaded) << "kind " << k;
        const StackElem* const frame = person->GetCurElem();
        const int16_t tree = frame->GetTreeID();

        DemoUse seen;
        for (int32_t i = 0; i < 1200 && !seen.ended; ++i) {
            person->Simulate(tick++);
            if (person->GetCurElem() != frame || frame->GetTreeID() != tree) break;
            const int16_t count = frame->GetLocals()[demo_world::kUseCountLocal];
            if (frame->fNodeNum == kGoNode) {
                ++seen.ticksToSlot;
            } else if (frame->fNodeNum == kAnimateNode) {
                ++seen.ticksAnimating;
                seen.ticksBeforeEvent += count == 0;
                seen.clipOnSkillTrack = seen.clipOnSkillTrack ||
                                       ac.GetTrackAnimId(E_AC_SKILL_TRACK) == demo_object_clips::UseClipId(k);
            } else {
                seen.countAtEnd = count;
                seen.eventAtEnd = frame->GetLocals()[demo_world::kUseEventLocal];
                seen.ended = true;
            }
            Frame();
        }
        ASSERT_TRUE(seen.ended) << "kind " << k << ": the tree never left the animation";
        EXPECT_GT(seen.ticksToSlot, 0) << "kind " << k << ": it walked to the slot first";
        EXPECT_TRUE(seen.clipOnSkillTrack) << "kind " << k;
        EXPECT_EQ(seen.countAtEnd, 1) << "kind " << k << ": one event per play";
        EXPECT_EQ(seen.eventAtEnd, demo_object_clips::kEventNumber) << "kind " << k;
        // The event comes at the clip's middle and the node holds to its end:
        // about a second of 60 Hz frames each side of it.
        EXPECT_NEAR(seen.ticksBeforeEvent, 60, 6) << "kind " << k;
        EXPECT_NEAR(seen.ticksAnimating, 120, 8) << "kind " << k;

        // Done with it: back to the main tree underneath.
        person->GetStack().Pop();
        person->StackJustPopped();
    }
}

TEST_F(DemoSlotWalkTest, AnIdlePersonPlaysTheStandingIdleAndNowAndThenAFidget)
{
    cXPerson* const person = PlacePerson(12, 12);
    ASSERT_NE(person, nullptr);
    const EAnimController& ac = person->GetEVok()->m_AC;
    const ObjectDataAnimTable table = DemoStandardAnimTable();
    const uint32_t standing = table.animIDs[70];
    const std::vector<uint32_t> fidgets = {table.animIDs[67], table.animIDs[68], table.animIDs[69]};
    ASSERT_EQ(table.animIDs[3], standing);

    // The idle track's clips in the order they came, one entry per change.
    std::vector<uint32_t> shown;
    for (int32_t f = 0; f < 900; ++f) {
        Frame();
        const uint32_t id = ac.IsTrackValid(E_AC_IDLE_TRACK) ? ac.GetTrackAnimId(E_AC_IDLE_TRACK) : 0;
        if (shown.empty() || shown.back() != id) shown.push_back(id);
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], demo_locomotion::kFirstIdleAnimId) << "the drawable's first idle";
    EXPECT_EQ(shown[1], standing);
    const auto fidget = std::find_first_of(shown.begin(), shown.end(), fidgets.begin(), fidgets.end());
    ASSERT_NE(fidget, shown.end()) << "no fidget in 15 s of idling";
    EXPECT_EQ(*(fidget - 1), standing);
    ASSERT_NE(fidget + 1, shown.end());
    EXPECT_EQ(*(fidget + 1), standing) << "back to the standing idle after it";
}

}  // namespace
