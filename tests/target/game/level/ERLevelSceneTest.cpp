// The level scene: its instance array with the wall group and the full
// array, rooms and shadow lists, the light list, the per-frame update, the
// mid-lot records and what the level owns when it goes.
#include "target/game/level/ERLevel.h"

#include "common/engine/resource/ERShader.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An instance placed in a room by the test.
struct RoomedInstance : EInstance {
    // The flags replace the base's instead of adding to them, so a caller that wants an extra flag
    // passes it joined to kInitialFlags.
    explicit RoomedInstance(int16_t room = 0, uint32_t flags = kInitialFlags)
    {
        m_instanceFlags = flags;
        m_group = room;
        // What is registered is the address of m_group, not its value. A test can change m_group
        // later and the next query for the room gives the new one, without registering again. The
        // address points into this object, so the object has to stay where it was built.
        RegisterThisSideFn(reinterpret_cast<uintptr_t>(&m_group), &Side);
    }
    // Reads the room through the registered address and gives the same number as room and as
    // group.
    static void Side(uintptr_t data, bool, int16_t& roomId, int16_t& group)
    {
        group = *reinterpret_cast<const int16_t*>(data);
        roomId = group;
    }
    int16_t m_group;
};

// Copies the array in order, null slots included, so a test can compare positions as well as
// contents.
std::vector<EInstance*> InstancesOf(const ERLevel& level)
{
    std::vector<EInstance*> out;
    for (int32_t i = 0; i < level.GetNumInstances(); ++i) out.push_back(level.GetInstance(i));
    return out;
}

// The walls borrow the test's shaders: each lets go of its paper before it
// goes, so nothing releases what the manager never gave.
struct SceneBorrowingWall : EIWallPart {
    // Runs before the EIWallPart destructor, which therefore finds the paper pointer already null.
    ~SceneBorrowingWall() override { m_pPaperShader = nullptr; }
};

// The shader stays the caller's and must outlive the wall. A null paper makes a bare wall.
std::unique_ptr<EIWallPart> MakeSceneWall(ERShader* paper, uint32_t model)
{
    std::unique_ptr<EIWallPart> w = std::make_unique<SceneBorrowingWall>();
    w->m_pPaperShader = paper;
    w->m_instanceData.m_modelId = model;
    return w;
}

// Each test gets a new level. Instances declared in a test body are destroyed before this member,
// so unless a test resets the level first, they go while the level still exists.
class ERLevelSceneTest : public ::testing::Test {
protected:
    std::unique_ptr<ERLevel> m_level = std::make_unique<ERLevel>();
};

TEST_F(ERLevelSceneTest, ALevelComesFromTheLevelHeapAndListsItsOutdoorLights)
{
    ASSERT_NE(m_level, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m_level.get()) % 16, 0u);
    // The tests that add lights count up from these three.
    EXPECT_EQ(m_level->m_lightList.GetSize(), 3);
    int16_t room = -1, group = -1;
    // Both variables start at -1, so the zeros below can only have been written by this call.
    m_level->GetSun()->GetLocationId(room, group);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(group, 0) << "no room manager";
    // -1 stands for a level that has no walls in its array.
    EXPECT_EQ(m_level->m_firstWall, -1);
    EXPECT_EQ(m_level->m_rainBlend, -1.0f);
}

// Only the reported type differs from a plain EILight, so the type alone must keep it out of the
// list.
struct PortalLight : EILight {
    LightType GetLightType() const override { return ePortalLight; }
};

TEST_F(ERLevelSceneTest, APortalLightIsNotListedAndLeavesTheGridAlone)
{
    // Cleared by hand, so that a grid found outdated later must have been marked by the call under
    // test.
    m_level->m_lightGrid.m_isOutdated = 0;
    PortalLight portal;
    m_level->InsertLight(&portal);
    EXPECT_EQ(m_level->m_lightList.GetSize(), 3);
    EXPECT_FALSE(m_level->m_lightGrid.IsOutdated());
    // A null m_iLevelList is how a light shows that it is in no list.
    EXPECT_EQ(portal.m_iLevelList, nullptr);

    EIAmbLight lamp;
    m_level->InsertLight(&lamp);
    EXPECT_EQ(m_level->m_lightList.GetSize(), 4);
    EXPECT_NE(lamp.m_iLevelList, nullptr);
    EXPECT_TRUE(m_level->m_lightGrid.IsOutdated());
    // Cleared again because inserting the lamp has set it; the removal has to mark the grid by
    // itself.
    m_level->m_lightGrid.m_isOutdated = 0;
    m_level->RemoveLight(&lamp);
    EXPECT_EQ(m_level->m_lightList.GetSize(), 3);
    EXPECT_EQ(lamp.m_iLevelList, nullptr);
    EXPECT_TRUE(m_level->m_lightGrid.IsOutdated());
}

TEST_F(ERLevelSceneTest, TheSunIsTheOutsidesStrongestDirectionalLight)
{
    // A start value other than zero shows that GetSunLight writes the ambient colour even when it
    // has no light to report.
    EVec3 ambient(9.0f);
    EDirLight sun;
    m_level->GetSunLight(ambient, sun);
    EXPECT_EQ(ambient, EVec3(0.0f));
    EXPECT_EQ(sun.vColor, EVec3(0.0f));
    EXPECT_EQ(sun.vDir, EVec3(0.0f, 0.0f, 1.0f)) << "no directional light";

    // The data of room 0, the outside, is filled by hand, so the choice of light is tested without
    // computing a grid.
    ELightGrid::RoomData& outside = *m_level->m_lightGrid.GetRoomData(0);
    m_level->GetMoon()->SetIntensity(0.2f);
    outside.m_ambient.m_color = EVec3(0.25f);
    // The weaker moon takes the first slot and the sun the second, with colours 0.1 and 0.8.
    // Simply returning the first entry would fail the checks below.
    outside.m_directional[0] = {EVec3(0.0f, 1.0f, 0.0f), 0.0f, EVec3(0.1f), m_level->GetMoon()};
    outside.m_directional[1] = {EVec3(0.0f, 0.0f, -1.0f), 0.0f, EVec3(0.8f), m_level->GetSun()};
    outside.m_nNumDirectional = 2;
    m_level->GetSunLight(ambient, sun);
    EXPECT_EQ(ambient, EVec3(0.25f));
    EXPECT_EQ(sun.vColor, EVec3(0.8f));
    EXPECT_EQ(sun.vDir, EVec3(0.0f, 0.0f, -1.0f));
}

// The insertion order here is nearly the reverse of the expected one, so each kind of insertion
// has to find its own place.
TEST_F(ERLevelSceneTest, TheSkyGoesFirstAndTheHeadInsertionsAheadOfTheRest)
{
    RoomedInstance later, head, sky1, sky2;
    RoomedInstance caster(0, EInstance::kInitialFlags | EInstance::kShadowCasterOnly);
    RoomedInstance firstCaster(0, EInstance::kInitialFlags | EInstance::kShadowCasterOnly);
    m_level->InsertInstance(&later);
    m_level->InsertInstance(&caster);
    m_level->AddInstanceToLevelHead(&head);
    m_level->AddInstanceToLevelHead(&firstCaster);
    m_level->InsertSkydomeInstance(&sky1);
    m_level->InsertSkydomeInstance(&sky2);
    // Traced: later goes in alone, head goes ahead of it, sky1 goes ahead of both, and sky2 goes
    // behind sky1 but still before head. The two shadow-only casters are missing, since they live
    // only in the shadow caster list.
    EXPECT_EQ(InstancesOf(*m_level), (std::vector<EInstance*>{&sky1, &sky2, &head, &later}));
    EXPECT_EQ(m_level->m_numSkySubModels, 2);
    EXPECT_EQ(m_level->GetNumOuterLotInstances(), 2);
    // The caster added through the head call comes before the one inserted earlier, so the head
    // rule holds for this list too.
    EXPECT_EQ(TNodeList<EInstance*>::GetData(m_level->m_shadowCasterList.Head()), &firstCaster);
    EXPECT_EQ(firstCaster.m_iLevelList, m_level->m_shadowCasterList.Head());
    m_level->RemoveInstance(&firstCaster);
    EXPECT_EQ(firstCaster.m_iLevelList, nullptr);
    EXPECT_EQ(m_level->m_shadowCasterList.GetSize(), 1);
}

// The same instance is inserted twice, once on each side of the wall, so that removing it tests
// both the compaction of the array and the shift of the wall indices.
TEST_F(ERLevelSceneTest, RemovingAnInstanceTakesEveryOccurrenceAndClosesTheWallGroup)
{
    RoomedInstance a, twice, b;
    EIWallPart wall;
    m_level->InsertInstance(&twice);
    m_level->InsertInstance(&a);
    m_level->InsertWall(&wall, true);
    m_level->InsertInstance(&twice);
    m_level->InsertInstance(&b);
    m_level->m_numouterlotinstances = 1;
    ASSERT_EQ(m_level->GetNumInstances(), 5);
    // The array is now twice, a, wall, twice, b, which puts the wall at index 2.
    ASSERT_EQ(m_level->m_firstWall, 2);

    m_level->RemoveInstance(&twice);
    // Slots 0 and 3 are gone. Only slot 0 lay before the wall, so the wall index drops by one,
    // from 2 to 1, and not by the two entries removed.
    EXPECT_EQ(InstancesOf(*m_level), (std::vector<EInstance*>{&a, &wall, &b}));
    EXPECT_EQ(twice.GetLevel(), nullptr);
    EXPECT_EQ(m_level->m_firstWall, 1) << "one removed before the wall";
    EXPECT_EQ(m_level->m_lastWall, 1);
    EXPECT_EQ(m_level->GetNumOuterLotInstances(), 1) << "the outer lot is the file's to keep";

    EXPECT_EQ(m_level->m_outsideWallList.GetSize(), 1);
    m_level->RemoveWall(&wall);
    EXPECT_TRUE(m_level->m_outsideWallList.IsEmpty());
    // The wall has to leave its list and forget its place there, or the stored position would
    // point at an entry that no longer exists.
    EXPECT_EQ(wall.m_iLevelList, nullptr);
    EXPECT_EQ(m_level->m_firstWall, -1) << "the last wall gone";
    EXPECT_EQ(m_level->m_lastWall, -1);
}

// New walls are placed beside walls with the same paper, and within a paper beside the same model,
// whatever order they arrive in.
TEST_F(ERLevelSceneTest, WallsStayGroupedByWallpaperAndModel)
{
    ERShader paperA, paperB;
    paperA.SetResId(0xA);
    paperB.SetResId(0xB);
    RoomedInstance other;
    auto a1 = MakeSceneWall(&paperA, 1), b2 = MakeSceneWall(&paperB, 2), a3 = MakeSceneWall(&paperA, 3),
         a1Again = MakeSceneWall(&paperA, 1), bare = MakeSceneWall(nullptr, 5);
    m_level->InsertInstance(&other);
    m_level->InsertInstance(a1.get());
    EXPECT_EQ(m_level->m_firstWall, 1);
    EXPECT_EQ(m_level->m_lastWall, 1);
    for (EIWallPart* w : {b2.get(), a3.get(), a1Again.get(), bare.get()}) m_level->InsertInstance(w);
    // Traced from a1: b2 brings a new paper and goes last, a3 shares paper A and goes between a1
    // and b2, a1Again matches a1 in both and lands just before it, and the bare wall goes to the
    // front of the group.
    EXPECT_EQ(InstancesOf(*m_level),
              (std::vector<EInstance*>{&other, bare.get(), a1Again.get(), a1.get(), a3.get(), b2.get()}));
    EXPECT_EQ(m_level->m_firstWall, 1);
    // Five walls after one other instance fill slots 1 to 5; the last index is inclusive.
    EXPECT_EQ(m_level->m_lastWall, 5);
}

// The group starts at index 2, behind two other instances. Removing both must bring it down to 0,
// since the next wall's place is worked out from it. With a last wall still at 2, b would go to
// slot 3 of an array that holds one entry.
TEST_F(ERLevelSceneTest, AWallAddedAfterARemovalStaysWithinTheCount)
{
    ERShader paperA, paperB;
    paperA.SetResId(0xA);
    paperB.SetResId(0xB);
    RoomedInstance first, second;
    auto a = MakeSceneWall(&paperA, 1), b = MakeSceneWall(&paperB, 2);
    m_level->InsertInstance(&first);
    m_level->InsertInstance(&second);
    m_level->InsertInstance(a.get());
    m_level->RemoveInstance(&first);
    m_level->RemoveInstance(&second);
    // A wallpaper the group lacks goes one past its last wall.
    m_level->InsertInstance(b.get());
    EXPECT_EQ(InstancesOf(*m_level), (std::vector<EInstance*>{a.get(), b.get()}));
    EXPECT_EQ(m_level->m_firstWall, 0);
    EXPECT_EQ(m_level->m_lastWall, 1);
}

TEST_F(ERLevelSceneTest, RoomIndicesOutsideTheRoomsMeanTheExtraSlot)
{
    // A count of zero still allocates the per-room arrays, because the extra slot is there for any
    // number of rooms.
    m_level->SetRoomCount(0);
    ASSERT_NE(m_level->m_floorPerRoom, nullptr);
    EXPECT_EQ(m_level->m_floorPerRoom[0], nullptr) << "one slot";
    EXPECT_EQ(m_level->m_floorItemsPerRoom[0], nullptr);

    m_level->SetRoomCount(3);
    const struct {
        int16_t group;
        // With three rooms the slots 0 to 2 are rooms and 3 is the extra one. Group 3 is the first
        // index past the rooms, so it checks the boundary itself.
        int32_t index;
    } cases[] = {{-1, 3}, {3, 3}, {4, 3}, {0, 0}, {2, 2}};
    for (const auto& c : cases) {
        // The instance never enters the level: the index follows from its group and the level's
        // room count.
        const RoomedInstance inst(c.group);
        EXPECT_EQ(m_level->GetRoomIndex(&inst), c.index) << c.group;
    }
}

TEST_F(ERLevelSceneTest, RoomsAreRefilledWithoutListingAnInstanceTwice)
{
    // Being caster and receiver at once, this instance belongs to the array and to both shadow
    // lists, so a refill that appended blindly would show up in either count.
    RoomedInstance both(1, EInstance::kInitialFlags | EInstance::kShadowCaster | EInstance::kShadowReceiver);
    RoomedInstance casterOnly(0, EInstance::kInitialFlags | EInstance::kShadowCasterOnly);
    m_level->SetRoomCount(2);
    m_level->InsertInstance(&both);
    m_level->InsertInstance(&casterOnly);
    EXPECT_EQ(InstancesOf(*m_level), std::vector<EInstance*>{&both});
    EXPECT_TRUE(m_level->HoldsInstance(&casterOnly));
    // Both calls come after the insertions, so the instances already listed pass through the room
    // setup again. The lists must still hold two casters and one receiver.
    m_level->SetRoomCount(4);
    m_level->UpdateRooms(4);
    EXPECT_EQ(m_level->m_shadowCasterList.GetSize(), 2);
    EXPECT_EQ(m_level->m_shadowReceiverList.GetSize(), 1);
    EXPECT_EQ(both.m_levelRoomIx, 1);

    both.m_group = 3;
    // Changing m_group alone tells the level nothing; the stored room index follows only once the
    // level is notified.
    m_level->NotifyInstanceMoved(&both);
    EXPECT_EQ(both.m_levelRoomIx, 3);
    EXPECT_EQ(m_level->m_shadowReceiverList.GetSize(), 1);

    m_level->RemoveInstance(&both);
    m_level->RemoveInstance(&casterOnly);
    EXPECT_TRUE(m_level->m_shadowCasterList.IsEmpty());
    EXPECT_TRUE(m_level->m_shadowReceiverList.IsEmpty());
    // -1 marks an instance that is in no room of a level.
    EXPECT_EQ(both.m_levelRoomIx, -1);
}

// Two instances may share an id, so removal has to match the instance as well as the id.
TEST_F(ERLevelSceneTest, TheIdMapKeepsDuplicatesAndForgetsTheRightOne)
{
    RoomedInstance first, second, unnamed;
    first.m_instanceId = second.m_instanceId = 77;
    for (EInstance* i : {static_cast<EInstance*>(&first), static_cast<EInstance*>(&second),
                         static_cast<EInstance*>(&unnamed)})
        m_level->InsertInstance(i);
    // Three went in but the map holds two: the instance left without an id is not entered.
    EXPECT_EQ(m_level->m_idmap.GetSize(), 2);
    m_level->RemoveInstance(&first);
    EInstance* found = nullptr;
    ASSERT_NE(m_level->m_idmap.Find(77, &found), nullptr);
    // Had the removal gone by id alone, it could have dropped the entry of second and left one for
    // an instance that is gone.
    EXPECT_EQ(found, &second);
    EXPECT_EQ(m_level->m_idmap.GetSize(), 1);
    m_level->RemoveInstance(&second);
    m_level->RemoveInstance(&unnamed);
}

// Records its updates in a shared log; the leaver leaves the level from
// its own update.
struct UpdatingInstance : EInstance {
    // The log is held by reference and has to outlive the instance. The flag is set here, before
    // the instance can be inserted.
    UpdatingInstance(std::vector<UpdatingInstance*>& log, uint32_t priority, bool leaves)
        : m_log(log), m_priority(priority), m_leaves(leaves)
    {
        m_instanceFlags |= kAlwaysUpdate;
    }
    uint32_t GetUpdatePriority() override { return m_priority; }
    void Update() override
    {
        m_log.push_back(this);
        // Leaving here changes the level's update list while the level is walking it. The entry is
        // logged first, so the leaver still shows up once.
        if (m_leaves) RemoveFromLevel();
    }
    void DoAnimation() override { ++m_animations; }
    std::vector<UpdatingInstance*>& m_log;
    uint32_t m_priority;
    bool m_leaves;
    int m_animations = 0;
};

// The instances go in with priorities 60, 10, 5 and 50, so insertion order cannot pass for
// priority order.
TEST_F(ERLevelSceneTest, AlwaysUpdateInstancesRunByPriorityAndMayLeaveOnTheWay)
{
    std::vector<UpdatingInstance*> log;
    UpdatingInstance late(log, 60, false), leaver(log, 10, true), skipped(log, 5, false), middle(log, 50, false);
    // With priority 5 it would run first, so its absence from the log is the flag's doing. The
    // flag holds back Update only; the animation still runs once.
    skipped.m_instanceFlags |= EInstance::kSkipUpdate;
    for (UpdatingInstance* i : {&late, &leaver, &skipped, &middle}) m_level->InsertInstance(i);
    m_level->Update();
    EXPECT_EQ(log, (std::vector<UpdatingInstance*>{&leaver, &middle, &late}));
    EXPECT_EQ(leaver.GetLevel(), nullptr);
    EXPECT_EQ(leaver.m_iAlwaysUpdate, nullptr);
    EXPECT_EQ(leaver.m_animations, 0) << "gone before the animations";
    EXPECT_EQ(skipped.m_animations, 1);
    log.clear();
    m_level->Update();
    // The second frame shows that the leaver is really off the list and that the others were not
    // lost when it left.
    EXPECT_EQ(log, (std::vector<UpdatingInstance*>{&middle, &late}));
}

// A refused instance must leave no trace in any list, or the level would keep a pointer to
// something it does not hold.
TEST_F(ERLevelSceneTest, AFullArrayRefusesAndTracesTheNextInstance)
{
    std::vector<std::unique_ptr<EInstance>> held;
    for (int32_t i = 0; i < ERLevel::kMaxInstances; ++i) {
        held.push_back(std::make_unique<EInstance>());
        m_level->InsertInstance(held.back().get());
    }
    ASSERT_EQ(m_level->GetNumInstances(), ERLevel::kMaxInstances);
    // The flags and the id would normally enter it in the update list, the receiver list and the
    // id map, so each can be checked for leftovers.
    RoomedInstance extra(0, EInstance::kInitialFlags | EInstance::kAlwaysUpdate | EInstance::kShadowReceiver);
    extra.m_instanceId = 5;
    EIWallPart wall;
    m_level->InsertInstance(&extra);
    m_level->InsertWall(&wall, true);
    m_level->InsertSkydomeInstance(&wall);
    // One refusal for extra and two for the wall, which is tried through two different insertion
    // calls.
    EXPECT_EQ(m_level->CountRefusedInstances(), 3);
    EXPECT_EQ(m_level->GetNumInstances(), ERLevel::kMaxInstances);
    EXPECT_EQ(extra.GetLevel(), nullptr);
    EXPECT_EQ(wall.GetLevel(), nullptr);
    EXPECT_EQ(extra.m_iAlwaysUpdate, nullptr);
    EXPECT_TRUE(m_level->m_shadowReceiverList.IsEmpty());
    EXPECT_TRUE(m_level->m_outsideWallList.IsEmpty());
    EXPECT_EQ(m_level->m_idmap.GetSize(), 0);
    // The level goes while the held instances are still alive, so it has to clear their level
    // pointers itself.
    m_level.reset();
    EXPECT_EQ(held.front()->GetLevel(), nullptr);
}

// Counts its deletions.
struct CountedInstance : EInstance {
    // The flags are added to the initial ones here, unlike in RoomedInstance.
    explicit CountedInstance(int& deleted, uint32_t flags) : m_deleted(deleted) { m_instanceFlags |= flags; }
    ~CountedInstance() override { ++m_deleted; }
    void DoAnimation() override { ++m_animations; }
    int& m_deleted;
    int m_animations = 0;
};

TEST_F(ERLevelSceneTest, TheLevelDeletesWhatItReadLeavesNullSlotsAndWalksPastThem)
{
    int deleted = 0;
    // These two are made with plain new because the level deletes instances that carry
    // kReadByLevel; the test must not delete them.
    auto* const dropped = new CountedInstance(deleted, EInstance::kReadByLevel);
    auto* const kept = new CountedInstance(deleted, EInstance::kReadByLevel | EInstance::kKeepOnRefresh);
    // This one lives on the stack without that flag, so the level may only let go of it. Its own
    // destructor raises the count after the last check.
    CountedInstance runtime(deleted, 0);
    m_level->InsertInstance(dropped);
    m_level->InsertInstance(kept);
    m_level->InsertInstance(&runtime);
    m_level->m_numouterlotinstances = 0;

    m_level->DestroyInstancesOriginallyReadByLevel();
    EXPECT_EQ(deleted, 1);
    // The slot of the deleted instance becomes null instead of being closed, so the others keep
    // their indices.
    EXPECT_EQ(InstancesOf(*m_level), (std::vector<EInstance*>{nullptr, kept, &runtime}));
    // The update, the room setup and the bounds each have to cope with the null in slot 0.
    m_level->Update();
    m_level->SetRoomCount(2);
    EXPECT_EQ(m_level->CalcBounds().vMax, EVec3(0.0f));
    EXPECT_EQ(kept->m_animations, 1);
    EXPECT_EQ(runtime.m_animations, 1);

    m_level.reset();
    EXPECT_EQ(deleted, 2) << "the kept file instance goes with the level, the run-time one stays";
    EXPECT_EQ(runtime.GetLevel(), nullptr);
}

TEST_F(ERLevelSceneTest, MidLotRecordsBecomeTheirKinds)
{
    const auto record = [](uint32_t model, uint32_t anim) {
        MidLotObject o;
        o.modelID = model;
        o.animID = anim;
        o.charID = 0x1234;
        // The kind is worked out last, once the ids it depends on are in place.
        o.magicCookie = uint32_t(ERLevel::MidLotObjectType(o));
        return o;
    };
    // The first two records share a model and differ only in animation, as do the next two: a prop
    // needs both ids to match, and otherwise the record is generic.
    const struct {
        MidLotObject o;
        EMidLotInstance::eMidLotObjectType type;
    } cases[] = {
        {record(0x5C7DC2C5, 0x11111111), EMidLotInstance::kGenericObject},
        {record(0x5C7DC2C5, 0x9C84F2FE), EMidLotInstance::kPropVok4Pole},
        {record(0xCF8ED5A0, 0x3C575BA0), EMidLotInstance::kPropVok3Cup},
        {record(0xCF8ED5A0, 0x0), EMidLotInstance::kGenericObject},
        {record(0x1D65D74F, 0x0), EMidLotInstance::kPalmTree},
        {record(0xAE69404C, 0x0), EMidLotInstance::kPapayaTree},
        {record(0x75D49F2D, 0x0), EMidLotInstance::kPropVokMicrophone},
        {record(0x02349809, 0x0), EMidLotInstance::kGenericObject},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ERLevel::MidLotObjectType(c.o), c.type) << std::hex << c.o.modelID << " " << c.o.animID;
        m_level->m_midLotObj.push_back(c.o);
    }
    // One more than the records read: the count is held to them.
    m_level->m_numMidlotInstances = int32_t(m_level->m_midLotObj.size()) + 1;
    m_level->CreateMidLotObjects();
    EXPECT_TRUE(m_level->MidLotInitDone());
    // The count asked for nine and there are eight records, so creation must lower it to eight.
    ASSERT_EQ(m_level->m_numMidlotInstances, int32_t(std::size(cases)));
    const EMidLotInstance* const palm = m_level->FindMidLotInstance(EMidLotInstance::kPalmTree);
    ASSERT_NE(palm, nullptr);
    // The record went in with charID 0x1234, so creation has replaced the ids of the tree.
    EXPECT_EQ(palm->m_pObjectData->charID, 0xD4511347u);
    EXPECT_EQ(palm->m_pObjectData->modelID, 0x0AA65934u);
    EXPECT_EQ(palm->m_pObjectData->animID, 0x6E6F0999u);
    EXPECT_EQ(palm->m_pLevel, m_level.get());
    std::vector<EMidLotInstance*> generic;
    m_level->GetAllMidLotInstances(EMidLotInstance::kGenericObject, generic);
    EXPECT_EQ(generic.size(), 3u);
    EXPECT_EQ(generic[0]->m_pObjectData->charID, 0x1234u) << "only trees change their ids";

    // CountLive is static and not tied to one level, so the test compares the difference and not
    // the total.
    const int32_t live = EMidLotInstance::CountLive();
    m_level->Update();
    m_level.reset();
    EXPECT_EQ(EMidLotInstance::CountLive(), live - int32_t(std::size(cases)));
}

TEST_F(ERLevelSceneTest, PostEarthquakeSceneryWaitsForTheNeighbourhoodsUnlock)
{
    // Each call builds a level of its own, since the neighbourhood has to be in place before the
    // objects are created.
    const auto hiddenAfterCreation = [](Neighborhood* hood) {
        Globs::pNeighborhood = hood;
        auto level = std::make_unique<ERLevel>();
        MidLotObject o;
        o.modelID = 0x02349808;
        // The kind is written straight into the record here, without going through
        // MidLotObjectType.
        o.magicCookie = EMidLotInstance::kPostEarthquakeOnly;
        level->m_midLotObj = {o};
        level->m_numMidlotInstances = 1;
        level->CreateMidLotObjects();
        // Cleared before the result is read, so the flag reflects what held at creation, and no
        // pointer to the test's neighbourhood stays behind.
        Globs::pNeighborhood = nullptr;
        EMidLotInstance* const inst = level->FindMidLotInstance(EMidLotInstance::kPostEarthquakeOnly);
        // 1 hidden, 0 shown, -1 not made.
        return inst ? int(inst->m_visMidFlags) : -1;
    };
    EXPECT_EQ(hiddenAfterCreation(nullptr), 1) << "no neighbourhood";
    Neighborhood hood;
    EXPECT_EQ(hiddenAfterCreation(&hood), 1) << "before the earthquake";
    // The same neighbourhood is used before and after, so the unlock is the only thing that can
    // change the result.
    hood.GetGoalAndUnlockData().GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, 17);
    EXPECT_EQ(hiddenAfterCreation(&hood), 0) << "after it";
}

}  // namespace
