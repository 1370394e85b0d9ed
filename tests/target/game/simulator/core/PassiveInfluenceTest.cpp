// Passive influence: registration and its refusals, the tiles each area
// covers, how the effects reaching a person move its motives, movables,
// portals with their lock-outs and lot name, the target pass with its waits,
// and the registered statics.
#include "tests/target/game/simulator/core/SimulatorWorld.h"

#include "common/engine/resource/AnimRef.h"
#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

using Tiles = std::set<std::pair<int32_t, int32_t>>;

// An object whose idle primitive does what the test says and answers true:
// a tree that moves or removes objects.
class ActingObject : public TestObject {
public:
    using TestObject::TestObject;
    // The deed runs inside the primitive, while the influence pass that started the tree is still
    // on the stack. That is what lets a test change the lists in the middle of their walk.
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override
    {
        if (m_act) m_act();
        return kTrueComplete;
    }
    // May stay empty, in which case the primitive does nothing and still answers true.
    std::function<void()> m_act;
};

// A person with a hand to hold things in.
class HoldingPerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    void AddObjectSlot() { fHierSlots.push_back(ObjectSlot()); }
};

// Sets up a running simulator with a small catalogue: a plain source, people, portals, and targets
// whose influence trees count, refuse or act. Tests place objects with At, register them through
// m_pis, then drive one of two passes: NotifySimulator for effects on a person, or CheckObjects
// for objects acting on targets.
class PassiveInfluenceTest : public SimulatorWorld {
protected:
    static constexpr int32_t kSource = 0x5001;
    static constexpr int32_t kPersonType = 0x5002;
    static constexpr int32_t kTargetType = 0x5003;
    static constexpr int32_t kPortalType = 0x5004;
    static constexpr int32_t kFailingTarget = 0x5005;
    static constexpr int32_t kActingTarget = 0x5006;
    static constexpr int32_t kActingPortal = 0x5007;
    // The type made for kGroups[i] has the id kGroupBase + i, so a test can go from one to the
    // other by index.
    static constexpr int32_t kGroupBase = 0x5100;
    static constexpr int16_t kTransition = 5;
    static constexpr int16_t kDestination = 12;
    static constexpr int32_t kHunger = 7;

    void SetUp() override
    {
        // Whatever an earlier test left registered, the world and the
        // simulator made next register their own.
        PassiveInfluenceMap::ResetForTest();
        PassiveInfluenceSystem::ResetForTest();
        // Has to come after the two resets: the base class makes the world and the simulator, and
        // these can register themselves only while no earlier instance is registered.
        SimulatorWorld::SetUp();
        LotToLotTransition::ResetForTest();
        // Gives transition 5 a destination, lot 12. Other transitions lead nowhere, which a portal
        // test relies on.
        LotToLotTransition::SetTransitionEndForTest(kTransition, kDestination);
        ObjDefinitionRecord person = TypeRow(131, kPersonType);
        person.Set<DL::type>(2);
        ObjDefinitionRecord target = TypeRow(132, kTargetType);
        // Group 27 is one of the groups whose objects become targets; the refusing and acting
        // targets below get it for the same reason.
        target.Set<DL::objectGroup>(27);
        ObjDefinitionRecord portal = TypeRow(133, kPortalType);
        // A portal reads its transition from static attribute 0, so its type must reserve one.
        portal.Set<DL::numStaticAttributes>(1);
        ObjDefinitionRecord failing = TypeRow(134, kFailingTarget);
        failing.Set<DL::objectGroup>(27);
        ObjDefinitionRecord actingTarget = TypeRow(135, kActingTarget);
        actingTarget.Set<DL::objectGroup>(27);
        ObjDefinitionRecord actingPortal = TypeRow(136, kActingPortal);
        actingPortal.Set<DL::numStaticAttributes>(1);
        std::vector<ObjDefinitionRecord> types = {
            TypeRow(128, kPlain), TypeRow(130, kSource), person, target, portal, failing, actingTarget, actingPortal};
        for (int16_t i = 0; i < int16_t(std::size(kGroups)); ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), kGroupBase + i);
            row.Set<DL::objectGroup>(kGroups[i]);
            types.push_back(row);
        }
        std::vector<ObjectDataFunctionTable> tables;
        // Ties each type to its influence tree by resource id: 132 and 133 run 300, 134 runs 301,
        // and 135 and 136 run 302.
        for (const auto& [res, tree] :
             {std::pair<int16_t, int16_t>{132, 300}, {133, 300}, {134, 301}, {135, 302}, {136, 302}}) {
            ObjectDataFunctionTable table;
            table.resID = res;
            table.fTreeID[kOEP_influence] = tree;
            tables.push_back(table);
        }
        // 300 leaves attribute 1 in temp 0, counts its runs in attribute 0
        // and keeps its argument in attribute 2; 301 answers false; 302 runs
        // the acting object's deed.
        AssembledTree counts = Tree({Prim(2, 1, 1, Expr(8, 0, 5, 0, 1)), Prim(2, 2, 2, Expr(0, 0, 3, 7, 1)),
                                     Prim(2, kT, kT, Expr(0, 2, 5, 9, 0))});
        // The trees take one argument, the object id of whoever is being influenced or is
        // influencing.
        counts.numParams = 1;
        AssembledTree refuses = Tree({Prim(2, kT, kBehaviorReturnFalse, Expr(7, 0, 2, 7, 1))});
        refuses.numParams = 1;
        AssembledTree acts = Tree({Prim(0, kT, kT)});
        acts.numParams = 1;
        Load(types, {{300, counts}, {301, refuses}, {302, acts}, {391, Tree({Prim(0, 0, 0)})}}, tables);
        // An area keeps to the room of its object, so the whole lot is one room until a test
        // splits it.
        SetRoomEverywhere(1);
        m_sim->Resume();
        ASSERT_EQ(m_sim->GetSpeedMultiplier(), 1.0f);
        // One step at normal speed: an effect moves a motive by its own size.
        _dt = 0.0333f;
        m_pis = m_sim->GetPassiveInfluenceSystem();
        ASSERT_EQ(PassiveInfluenceSystem::GetInstance(), m_pis);
        ASSERT_NE(PassiveInfluenceMap::GetInstance(), nullptr);
    }

    void TearDown() override
    {
        LotToLotTransition::ResetForTest();
        // This is a static, and a lot name left showing would carry over into the next test.
        PassiveInfluencePortal::lotToDisplayTextFor = 0;
        SimulatorWorld::TearDown();
    }

    // The facing is set before the object is placed. Places on level 1 outside any container, the
    // same way MoveTo does later.
    template <class T = TestObject>
    T* At(int32_t guid, int32_t x, int32_t y, int16_t facing = 0)
    {
        T* const obj = Make<T>(guid);
        obj->SetData(1, facing);
        obj->Place(FTilePt(x, y), 1, nullptr, -1);
        return obj;
    }
    cXPerson* PersonAt(int32_t x, int32_t y) { return At<cXPerson>(kPersonType, x, y); }
    static void MoveTo(cXObject* obj, int32_t x, int32_t y) { obj->Place(FTilePt(x, y), 1, nullptr, -1); }

    // A person influence of that area on a new source object.
    TestObject* Influence(int32_t x, int32_t y, int8_t type, int8_t size, int16_t facing = 0)
    {
        TestObject* const src = At(kSource, x, y, facing);
        EXPECT_TRUE(m_pis->AddObjectToMap(src, 0, type, size, PassiveInfluenceSystem::kKindPerson, 0, 0));
        return src;
    }
    // The object must have a person influence, since the result of FindPerson is used unchecked. A
    // set drops order and duplicates, so comparisons are about coverage alone.
    Tiles TilesOf(const cXObject* obj) const
    {
        Tiles out;
        for (const TilePt& t : m_pis->FindPerson(obj)->m_TileVector) out.emplace(t.x, t.y);
        return out;
    }
    // Every tile from x0..x1 on row y.
    static void Row(Tiles& tiles, int32_t y, int32_t x0, int32_t x1)
    {
        for (int32_t x = x0; x <= x1; ++x) tiles.emplace(x, y);
    }
    // Runs one notification on the person's own tile and answers the hunger motive after it. The
    // person is read again afterwards, so a test whose trigger kills the person calls
    // NotifySimulator directly.
    float Notify(cXPerson* person, PassiveInfluencePerson** dominant = nullptr)
    {
        const TilePt t(person->GetLocation().x.Integer(), person->GetLocation().y.Integer());
        PassiveInfluencePerson* const d = PassiveInfluenceMap::NotifySimulator(person, t.x, t.y);
        if (dominant) *dominant = d;
        return person->GetMotive(kHunger);
    }

    // The first three become targets. 26 and 28 stand on either side of 27 to catch a range check
    // in place of an exact one.
    static constexpr int16_t kGroups[] = {27, 43, 62, 26, 28, 0};
    PassiveInfluenceSystem* m_pis = nullptr;
    // Neighbour records outlive the people bound to them.
    Neighbor m_self;
    Neighbor m_friend;
};

TEST_F(PassiveInfluenceTest, RegistrationRefusesBadAreasAndASecondItemOfAKind)
{
    using S = PassiveInfluenceSystem;
    TestObject* const obj = At(kSource, 10, 10);
    // Order matters because all rows use one object. The person, object and movable kinds are each
    // accepted once, after rows with a bad type or size, and later rows of the same kind are
    // refused although their area may be fine.
    struct Case {
        int8_t areaType;
        int8_t areaSize;
        int8_t flags;
        bool accepted;
    } const cases[] = {
        {3, 0, S::kKindPerson, false}, {5, 2, S::kKindPerson, false}, {3, -1, S::kKindObject, false},
        {3, 2, S::kKindPerson, true},  {4, 5, S::kKindPerson, false}, {3, 2, S::kKindObject, true},
        {3, 3, S::kKindObject, false}, {0, 4, S::kKindMovable, true}, {0, 6, S::kKindMovable | 0x10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pis->AddObjectToMap(obj, 0, c.areaType, c.areaSize, c.flags, 0, 0), c.accepted)
            << int(c.areaType) << " " << int(c.areaSize) << " " << int(c.flags);
    EXPECT_FALSE(m_pis->AddObjectToMap(nullptr, 0, 3, 2, S::kKindPerson, 0, 0));
    EXPECT_EQ(m_pis->FindPerson(obj)->m_areaSize, 2) << "the first registration stays";
    // The radius is the 4 of the accepted row, so the refused row with 6 changed nothing.
    EXPECT_EQ(m_pis->FindMovable(obj)->GetRadius(), 4);

    // Effects go to the person influence first, then to the movable; a
    // motive outside the 16 is refused.
    EXPECT_TRUE(m_pis->SetInfluenceMotiveDelta(obj, kHunger, 0.5f, 50, 1));
    EXPECT_TRUE(m_pis->SetInfluenceMotiveDelta(obj, kHunger, 0.5f, 50, 1));
    EXPECT_FALSE(m_pis->SetInfluenceMotiveDelta(obj, 16, 0.5f, 50, 1));
    EXPECT_EQ(m_pis->FindPerson(obj)->m_motiveEffects.size(), 2u) << "equal effects are not merged";
    EXPECT_TRUE(m_pis->FindMovable(obj)->m_motiveEffects.empty());
    m_pis->ClearInfluenceMotiveDeltas(obj);
    EXPECT_TRUE(m_pis->FindPerson(obj)->m_motiveEffects.empty());
    // The influence keeps the pointer and not a copy, as the comparison with its address shows, so
    // the reference must outlive the registration.
    const AnimRef wave{0x1234};
    EXPECT_TRUE(m_pis->SetSkillNameID(obj, &wave));
    EXPECT_EQ(m_pis->FindPerson(obj)->GetSkillName(), &wave);

    // One call removes all three kinds registered for the object and takes the item off the tile
    // lists. Effects and skill names are refused from then on, as no item is left to receive them.
    EXPECT_TRUE(m_pis->RemoveObjectFromMap(obj));
    EXPECT_EQ(m_pis->FindPerson(obj), nullptr);
    EXPECT_EQ(m_pis->FindObject(obj), nullptr);
    EXPECT_EQ(m_pis->FindMovable(obj), nullptr);
    EXPECT_TRUE(PassiveInfluenceMap::GetInstance()->GetListForTile(10, 10)->empty());
    EXPECT_FALSE(m_pis->SetInfluenceMotiveDelta(obj, kHunger, 0.5f, 50, 1));
    EXPECT_FALSE(m_pis->SetSkillNameID(obj, &wave));
}

TEST_F(PassiveInfluenceTest, APortalNeedsADestinationAndALockoutItsPortalAndObject)
{
    using S = PassiveInfluenceSystem;
    TestObject* const noAttr = At(kSource, 10, 10);
    EXPECT_FALSE(m_pis->AddObjectToMap(noAttr, 0, 0, 3, S::kKindPortal, 1, 0)) << "no static attribute, no lot";
    TestObject* const portal = At(kPortalType, 20, 20);
    // The transition is the low byte alone: 0x0309 names transition 9 whatever the high byte says.
    portal->GetStaticAttrs()[0] = int16_t(0x0300 | 9);
    EXPECT_FALSE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 1, 0)) << "transition 9 leads nowhere";
    cXPerson* const person = PersonAt(5, 5);
    // An object id in the last argument turns the call into a request to lock that object out of
    // an existing portal, so it fails until the portal itself is registered.
    EXPECT_FALSE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 0, person->GetID())) << "no portal yet";

    portal->GetStaticAttrs()[0] = int16_t(0x0300 | kTransition);
    ASSERT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 2, 0)) << "the low byte names the transition";
    const PassiveInfluencePortal* const item = m_pis->FindPortal(portal);
    EXPECT_EQ(item->lotID, kDestination);
    // Radii are kept squared and scaled by 256, ready to compare with a squared distance: 3 tiles
    // give 2304 and 2 tiles give 1024.
    EXPECT_EQ(item->GetTextRadius(), 3 * 3 * 256);
    EXPECT_EQ(item->GetTriggerRadius(), 2 * 2 * 256);
    EXPECT_FALSE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 1, 0));

    EXPECT_FALSE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 0, 999)) << "no such object";
    EXPECT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 0, person->GetID()));
    // Asking twice for the same person succeeds both times but leaves one entry in the list.
    EXPECT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, S::kKindPortal, 0, person->GetID()));
    ASSERT_EQ(item->m_lockoutList.size(), 1u);
    EXPECT_EQ(item->m_lockoutList[0], std::make_pair(static_cast<cXObject*>(person), -1));

    TestObject* const other = At(kPortalType, 30, 30);
    other->GetStaticAttrs()[0] = kTransition;
    ASSERT_TRUE(m_pis->AddObjectToMap(other, 0, 0, 3, S::kKindPortal, 0, 0));
    EXPECT_EQ(m_pis->FindPortal(other)->GetTriggerRadius(), 0) << "no trigger radius below 1";
}

TEST_F(PassiveInfluenceTest, EachAreaTypeCoversTheTilesOfItsShape)
{
    // A hexagon of radius 2 around tile (10, 10) whatever the facing.
    Tiles hexagon;
    // The rows have 3, 5, 5, 3 and 3 tiles, 19 in all. The shape is not symmetric about row 10, so
    // all eight facings must give this same set and not a turned one.
    Row(hexagon, 8, 9, 11);
    Row(hexagon, 9, 8, 12);
    Row(hexagon, 10, 8, 12);
    Row(hexagon, 11, 9, 11);
    Row(hexagon, 12, 9, 11);
    for (int16_t facing = 0; facing < 8; ++facing)
        EXPECT_EQ(TilesOf(Influence(10, 10, 3, 2, facing)), hexagon) << facing;

    // A 60-degree cone of 4 tiles facing +x (facing 2), and facing -x.
    Tiles cone;
    Row(cone, 8, 13, 13);
    Row(cone, 9, 12, 13);
    Row(cone, 10, 10, 13);
    Row(cone, 11, 12, 13);
    Row(cone, 12, 13, 13);
    EXPECT_EQ(TilesOf(Influence(10, 10, 0, 4, 2)), cone);
    Tiles mirrored;
    // Reflects about column 10: x becomes 20 - x, so column 13 turns into 7 and the object's own
    // tile stays.
    for (const auto& [x, y] : cone) mirrored.emplace(20 - x, y);
    EXPECT_EQ(TilesOf(Influence(10, 10, 0, 4, 6)), mirrored);

    // A square of side 2u + 1 whose centre lies u tiles ahead.
    Tiles square;
    // Here u is the area size less one. Size 2 gives u = 1, a 3 by 3 square centred on (11, 10);
    // size 3 gives a 5 by 5 square centred on (12, 10).
    for (int32_t y = 9; y <= 11; ++y) Row(square, y, 10, 12);
    EXPECT_EQ(TilesOf(Influence(10, 10, 4, 2, 2)), square);
    Tiles bigSquare;
    for (int32_t y = 8; y <= 12; ++y) Row(bigSquare, y, 10, 14);
    EXPECT_EQ(TilesOf(Influence(10, 10, 4, 3, 2)), bigSquare);
    Tiles squareUp;
    for (int32_t y = 8; y <= 10; ++y) Row(squareUp, y, 9, 11);
    EXPECT_EQ(TilesOf(Influence(10, 10, 4, 2, 0)), squareUp) << "facing 0 steps toward -y";

    // The fan and the half hexagon lie in front of the object.
    for (const int8_t type : {1, 2}) {
        const Tiles fan = TilesOf(Influence(10, 10, type, 4, 2));
        EXPECT_TRUE(fan.count({10, 10})) << int(type);
        EXPECT_TRUE(fan.count({12, 10})) << int(type);
        EXPECT_FALSE(fan.count({8, 10})) << int(type);
    }

    // Type 6 and an object out of the map cover nothing, yet the item
    // exists and takes effects.
    TestObject* const odd = Influence(10, 10, 6, 3);
    EXPECT_TRUE(TilesOf(odd).empty());
    EXPECT_TRUE(m_pis->SetInfluenceMotiveDelta(odd, kHunger, 1.0f, 50, 1));
    TestObject* const away = Make(kSource);
    away->Place(FTilePt(-1, -1), 1, nullptr, -1);
    ASSERT_TRUE(m_pis->AddObjectToMap(away, 0, 3, 2, PassiveInfluenceSystem::kKindPerson, 0, 0));
    EXPECT_TRUE(TilesOf(away).empty());
    EXPECT_TRUE(m_pis->SetInfluenceMotiveDelta(away, kHunger, 1.0f, 50, 1));

    // The map lists the item on each of its tiles, in registration order.
    TestObject* const first = Influence(30, 30, 3, 2);
    TestObject* const second = Influence(31, 30, 3, 2);
    const auto* const list = PassiveInfluenceMap::GetInstance()->GetListForTile(31, 30);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], m_pis->FindPerson(first));
    EXPECT_EQ((*list)[1], m_pis->FindPerson(second));
}

TEST_F(PassiveInfluenceTest, AreasKeepTheObjectsRoomAndStayInsideTheLot)
{
    // Puts column 12 in another room. The hexagon reaches that column on rows 9 and 10, so it
    // loses two of its 19 tiles.
    for (int32_t y = 0; y < 64; ++y) GetFixedWorld()->SetRoom(CTilePt(12, y, 1), 2);
    const Tiles tiles = TilesOf(Influence(10, 10, 3, 2));
    EXPECT_EQ(tiles.size(), 19u - 2u);
    EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [](const auto& t) { return t.first == 12; }));

    // A cone at the corner facing off the lot keeps the one tile inside. The
    // lot's rim resolves to no room, so the object is given the rim's.
    TestObject* const corner = At(kSource, 0, 0, 6);
    corner->SetData(29, 1);
    ASSERT_TRUE(m_pis->AddObjectToMap(corner, 0, 0, 4, PassiveInfluenceSystem::kKindPerson, 0, 0));
    EXPECT_EQ(TilesOf(corner), (Tiles{{0, 0}}));

    // When the object moves, its area follows.
    TestObject* const mover = Influence(30, 30, 4, 2, 2);
    // The square first covers columns 30 to 32, then 40 to 42. The old tiles must lose the item
    // too, or people there would go on being influenced by an object that has left.
    MoveTo(mover, 40, 40);
    EXPECT_TRUE(TilesOf(mover).count({41, 40}));
    EXPECT_TRUE(PassiveInfluenceMap::GetInstance()->GetListForTile(31, 30)->empty());
    mover->Place(FTilePt(-1, -1), 1, nullptr, -1);
    EXPECT_TRUE(TilesOf(mover).empty());
}

TEST_F(PassiveInfluenceTest, AMotiveStopsShortOfItsLimitAndTheMarksStartAtZero)
{
    // An effect that would reach or pass its limit is dropped and not clamped: 49.9 + 0.5 leaves
    // 49.9, and 49.5 + 0.5 lands exactly on 50 and is dropped as well. An effect opposite in sign
    // to its limit pulls back toward zero, 20 to 19 or -20 to -19, but does not push a motive at 0
    // across it.
    struct Case {
        float start;
        float inc;
        int16_t limit;
        float expected;
    } const cases[] = {
        {49.9f, 0.5f, 50, 49.9f},    {10.0f, 0.5f, 50, 10.5f},  {49.5f, 0.5f, 50, 49.5f}, {-49.8f, -0.5f, -50, -49.8f},
        {-20.0f, 1.0f, -50, -19.0f}, {20.0f, -1.0f, 50, 19.0f}, {0.0f, 1.0f, -50, 0.0f},
    };
    cXPerson* const person = PersonAt(10, 10);
    for (const Case& c : cases) {
        TestObject* const src = Influence(10, 10, 3, 2);
        ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(src, kHunger, c.inc, c.limit, 1));
        person->SetMotive(kHunger, c.start);
        EXPECT_FLOAT_EQ(Notify(person), c.expected) << c.start << " " << c.inc << " " << c.limit;
        // Without this, the next case would average its effect with the old one.
        m_pis->RemoveObjectFromMap(src);
    }
}

TEST_F(PassiveInfluenceTest, OpposedEffectsCancelTheFirstIsDominantAndFrozenMotivesStay)
{
    cXPerson* const person = PersonAt(10, 10);
    TestObject* const up = Influence(10, 10, 3, 2);
    TestObject* const down = Influence(11, 10, 3, 2);
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(up, kHunger, 1.0f, 100, 1));
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(down, kHunger, -1.0f, -100, 1));
    person->SetMotive(kHunger, 30.0f);
    PassiveInfluencePerson* dominant = nullptr;
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 30.0f);
    // Both effects have strength 1, so on a tie the item registered first is dominant.
    EXPECT_EQ(dominant, m_pis->FindPerson(up));

    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(down, kHunger, -2.0f, -100, 1));
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 30.0f - 2.0f / 3.0f) << "(1 - 1 - 2) / 3";
    EXPECT_EQ(dominant, m_pis->FindPerson(down)) << "the strongest effect";

    person->SetMotive(kHunger, 30.0f);
    // Person data 10 freezes the motives. The dominant item is still worked out, so a caller must
    // not take it as proof that a motive moved.
    person->SetPersonData(10, 1);
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 30.0f);
    EXPECT_EQ(dominant, m_pis->FindPerson(down)) << "frozen motives still answer the dominant item";
    person->SetPersonData(10, 0);

    // Effects pass by kind of person: a dogs-only effect leaves a person be,
    // and a sleeper is reached only with bit 3.
    m_pis->ClearInfluenceMotiveDeltas(up);
    m_pis->ClearInfluenceMotiveDeltas(down);
    // The last argument is a mask of those reached. An effect that does not match the person can
    // neither move the motive nor be dominant.
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(up, kHunger, 1.0f, 100, 0x02));
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 30.0f);
    EXPECT_EQ(dominant, nullptr);
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(down, kHunger, 1.0f, 100, 0x01));
    person->SetMotive(11, -50.0f);  // asleep
    EXPECT_FLOAT_EQ(Notify(person), 30.0f);
    m_pis->ClearInfluenceMotiveDeltas(down);
    // 0x09 is the bit for people, 0x01, with bit 3, 0x08, added for sleepers. The motive goes up
    // by a full 1, so the unmatched effect on the other object is not counted in the average
    // either.
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(down, kHunger, 1.0f, 100, 0x09));
    EXPECT_FLOAT_EQ(Notify(person), 31.0f);

    // The switch sits in global state, so it is put back below before the next check.
    GetULMGlobals()->Cheats.m_disableAllPassiveInfluenceMotives = 1;
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 31.0f);
    EXPECT_EQ(dominant, nullptr);
    GetULMGlobals()->Cheats.m_disableAllPassiveInfluenceMotives = 0;
    up->SetData(34, 1);
    down->SetData(34, 1);
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 31.0f) << "object data 34 takes an object out";
}

TEST_F(PassiveInfluenceTest, AHeldObjectSparesItsHolderOrEveryoneAsItsFlagsSay)
{
    // Bit 0x01 spares the holder and bit 0x02 spares everyone, but only while a person holds the
    // object: on a table even 0x03 reaches both. These flags contain no kind bit for object,
    // movable or portal, so each registers a person influence.
    struct Case {
        int8_t flags;
        bool heldByPerson;
        bool holderReached;
        bool otherReached;
    } const cases[] = {
        {0x00, true, true, true},
        {0x01, true, false, true},
        {0x02, true, false, false},
        {0x03, false, true, true},
    };
    cXPerson* const other = PersonAt(20, 20);
    for (const Case& c : cases) {
        HoldingPerson* const holder = At<HoldingPerson>(kPersonType, 10, 10);
        holder->AddObjectSlot();
        TestObject* const table = At(kPlain, 12, 12);
        table->AddObjectSlot();
        TestObject* const held = Make(kSource);
        held->Place(FTilePt(10, 10), 1, c.heldByPerson ? static_cast<cXObject*>(holder) : table, 0);
        // The rows mean nothing unless the object really ended up in the hand or on the table, so
        // this is checked first.
        ASSERT_EQ(held->GetContainer(), c.heldByPerson ? static_cast<cXObject*>(holder) : table);
        ASSERT_TRUE(m_pis->AddObjectToMap(held, 0, 3, 2, c.flags, 0, 0));
        PassiveInfluencePerson* const item = m_pis->FindPerson(held);
        EXPECT_EQ(m_pis->ShouldItemAffectPerson(item, holder), c.holderReached) << int(c.flags);
        EXPECT_EQ(m_pis->ShouldItemAffectPerson(item, other), c.otherReached) << int(c.flags);
        m_pis->RemoveObjectFromMap(held);
    }
    TestObject* const loose = Influence(30, 30, 3, 2);
    EXPECT_TRUE(m_pis->ShouldItemAffectPerson(m_pis->FindPerson(loose), other));
    loose->SetData(34, 1);
    EXPECT_FALSE(m_pis->ShouldItemAffectPerson(m_pis->FindPerson(loose), other));
    ASSERT_TRUE(m_pis->AddObjectToMap(loose, 27, 3, 2, PassiveInfluenceSystem::kKindObject, 0, 0));
    EXPECT_FALSE(m_pis->ShouldItemAffectPerson(m_pis->FindObject(loose), other)) << "only person influences";
}

TEST_F(PassiveInfluenceTest, MovablesReachPeopleInTheirRadiusAndByRelationship)
{
    using S = PassiveInfluenceSystem;
    cXPerson* const person = PersonAt(10, 10);
    TestObject* const radio = At(kSource, 13, 10);
    ASSERT_TRUE(m_pis->AddObjectToMap(radio, 0, 0, 3, S::kKindMovable, 0, 0));
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(radio, kHunger, 2.0f, 100, 1));
    person->SetMotive(kHunger, 0.0f);
    PassiveInfluencePerson* dominant = nullptr;
    EXPECT_FLOAT_EQ(Notify(person, &dominant), 2.0f) << "3 tiles away, radius 3";
    EXPECT_EQ(dominant, nullptr) << "movables are never dominant";
    // Column 14 is 4 tiles from the person against a radius of 3. The motive stays at the 2
    // already gained, as leaving an area takes nothing back.
    MoveTo(radio, 14, 10);
    EXPECT_FLOAT_EQ(Notify(person), 2.0f) << "out of reach";
    // This switch turns off plain movables. The object is moved back within reach first, so
    // distance cannot explain the unchanged motive.
    GetULMGlobals()->Cheats.m_disable_PI_AllButVOVI = 1;
    MoveTo(radio, 12, 10);
    EXPECT_FLOAT_EQ(Notify(person), 2.0f);
    GetULMGlobals()->Cheats.m_disable_PI_AllButVOVI = 0;

    // A person carrying the relationship rule scales its effect by its mood
    // and by its daily relationship to the notified person.
    m_self.m_ID = 4;
    RelMatrix* const relations = m_friend.GetRelations();
    ASSERT_NE(relations, nullptr);
    person->SetNeighbor(&m_self);
    cXPerson* const pal = PersonAt(11, 10);
    pal->SetNeighbor(&m_friend);
    // Motive 3 is the mood, and 50 counts as a factor of 0.5. With a relationship of 50, also 0.5,
    // an effect of 2 comes to 0.5; a relationship of 0 or below gives nothing, not a reversed
    // effect.
    pal->SetMotive(3, 50.0f);
    m_pis->RemoveObjectFromMap(radio);
    ASSERT_TRUE(m_pis->AddObjectToMap(pal, 0, 0, 2, S::kKindMovable | S::kUseRelationshipRules, 0, 0));
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(pal, kHunger, 2.0f, 100, 1));
    person->SetMotive(kHunger, 0.0f);
    EXPECT_FLOAT_EQ(Notify(person), 0.0f) << "no relationship, no effect";
    relations->SetValue(4, 0, -10);
    EXPECT_FLOAT_EQ(Notify(person), 0.0f);
    relations->SetValue(4, 0, 50);
    EXPECT_FLOAT_EQ(Notify(person), 0.5f) << "0.5 x 0.5 x 2";
    GetULMGlobals()->Cheats.m_disable_PI_VOVI = 1;
    EXPECT_FLOAT_EQ(Notify(person), 2.5f) << "the plain rule instead";
    GetULMGlobals()->Cheats.m_disable_PI_VOVI = 0;
    m_pis->RemoveObjectFromMap(pal);
    relations->Clear();
}

TEST_F(PassiveInfluenceTest, APortalShowsItsLotAndTriggersOnceUntilThePersonLeavesBothRadii)
{
    TestObject* const portal = At(kPortalType, 20, 20);
    portal->GetStaticAttrs()[0] = kTransition;
    // The tree copies attribute 1 into temp 0, and a result other than 0 locks the person out
    // after a trigger.
    portal->SetAttr(1, 7);
    ASSERT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, PassiveInfluenceSystem::kKindPortal, 1, 0));
    cXPerson* const person = PersonAt(24, 20);
    EGlobal::SetSelectedPerson(person);
    int16_t& shown = PassiveInfluencePortal::lotToDisplayTextFor;
    // The steps depend on each other and must run in order. The portal is at column 20 with a text
    // radius of 3 and a trigger radius of 1, so column 24 is outside both, 22 is inside the first
    // alone, and 21 is inside both.
    struct Step {
        int32_t x;
        int16_t lot;
        int16_t runs;
    } const steps[] = {
        {24, 0, 0},             // outside both radii
        {22, kDestination, 0},  // inside the text radius
        {21, 0, 1},             // the trigger runs and locks the person out, hiding the lot
        {21, 0, 1},             // locked out
        {22, 0, 1},             // still locked out: neither shown nor hidden
        {24, 0, 1},             // out of both: the lock-out ends
        {22, kDestination, 1},
        {21, 0, 2},
    };
    for (const Step& s : steps) {
        MoveTo(person, s.x, 20);
        Notify(person);
        EXPECT_EQ(shown, s.lot) << s.x;
        EXPECT_EQ(portal->GetAttr(0), s.runs) << s.x;
    }
    EXPECT_EQ(portal->GetAttr(2), person->GetID()) << "the tree is given the person";

    // A trigger that leaves 0 in temp 0 locks nobody out; another person
    // than the selected one shows nothing.
    portal->SetAttr(1, 0);
    MoveTo(person, 24, 20);
    Notify(person);
    MoveTo(person, 21, 20);
    Notify(person);
    Notify(person);
    EXPECT_EQ(portal->GetAttr(0), 4);
    EXPECT_EQ(shown, kDestination);
    // With nobody selected, this person leaving the radius does not clear the lot name. It stays
    // until the portal is removed.
    EGlobal::SetSelectedPerson(nullptr);
    MoveTo(person, 24, 20);
    Notify(person);
    EXPECT_EQ(shown, kDestination);
    EXPECT_TRUE(m_pis->RemoveObjectFromMap(portal));
    EXPECT_EQ(shown, 0) << "removing the portal hides its lot";
}

TEST_F(PassiveInfluenceTest, AnObjectInfluenceActsOnceThenWaitsTheTargetsTemp0Ticks)
{
    // Temp 0 as the tree leaves it is the number of ticks before the target can be influenced
    // again; 0 means a default of 30.
    struct Case {
        int16_t temp0;
        int32_t wait;
    } const cases[] = {{5, 5}, {0, 30}};
    for (const Case& c : cases) {
        TestObject* const source = At(kSource, 10, 10);
        ASSERT_TRUE(m_pis->AddObjectToMap(source, 27, 3, 2, PassiveInfluenceSystem::kKindObject, 0, 0));
        TestObject* const target = At(kTargetType, 11, 10);
        // A group 43 object on the same tile. It is a target too, but the source was registered
        // for category 27.
        TestObject* const otherKind = At(kGroupBase + 1, 11, 10);
        target->SetAttr(1, c.temp0);
        ASSERT_NE(m_pis->FindTarget(target), nullptr);
        ASSERT_NE(m_pis->FindTarget(otherKind), nullptr);
        EXPECT_TRUE(m_pis->CheckObjects(1));
        EXPECT_EQ(target->GetAttr(0), 1) << c.temp0;
        EXPECT_EQ(target->GetAttr(2), source->GetID());
        // For a wait of 5 the loop makes 4 passes that must not run the tree, and the pass after
        // it, the fifth, must. This pins the wait to the exact tick.
        for (int32_t i = 1; i < c.wait; ++i) m_pis->CheckObjects(1);
        EXPECT_EQ(target->GetAttr(0), 1) << c.temp0;
        m_pis->CheckObjects(1);
        EXPECT_EQ(target->GetAttr(0), 2) << c.temp0;
        m_pis->RemoveObjectFromMap(source);
        // Taking both objects out of the world drops them as targets, so the second case starts
        // with an empty list.
        target->Place(FTilePt(-1, -1), 1, nullptr, -1);
        otherKind->Place(FTilePt(-1, -1), 1, nullptr, -1);
        EXPECT_EQ(m_pis->FindTarget(target), nullptr) << "a target out of the world is dropped";
    }
}

TEST_F(PassiveInfluenceTest, OnlyGroups27_43And62BecomeTargetsAndARefusingTargetIsDropped)
{
    for (int16_t i = 0; i < int16_t(std::size(kGroups)); ++i) {
        TestObject* const obj = At(kGroupBase + i, 5 + i, 5);
        const bool expected = kGroups[i] == 27 || kGroups[i] == 43 || kGroups[i] == 62;
        EXPECT_EQ(m_pis->FindTarget(obj) != nullptr, expected) << kGroups[i];
        if (expected) {
            EXPECT_EQ(m_pis->FindTarget(obj)->m_category, kGroups[i]);
        }
    }
    // Made but not placed. Placing an object is what enters it in the target list.
    TestObject* const notYet = Make(kTargetType);
    EXPECT_EQ(m_pis->FindTarget(notYet), nullptr) << "only in the world";

    TestObject* const source = At(kSource, 30, 30);
    ASSERT_TRUE(m_pis->AddObjectToMap(source, 27, 3, 2, PassiveInfluenceSystem::kKindObject, 0, 0));
    TestObject* const refusing = At(kFailingTarget, 31, 30);
    ASSERT_NE(m_pis->FindTarget(refusing), nullptr);
    m_pis->CheckObjects(1);
    // Its tree answers false, and the pass reacts by dropping the target. Placing the object again
    // is enough to bring it back.
    EXPECT_EQ(m_pis->FindTarget(refusing), nullptr);
    MoveTo(refusing, 30, 31);
    EXPECT_NE(m_pis->FindTarget(refusing), nullptr) << "back when moved";
}

TEST_F(PassiveInfluenceTest, TreesThatMoveOrRemoveObjectsEndTheirPassBeforeAChangedListIsWalked)
{
    TestObject* const source = At(kSource, 10, 10);
    ASSERT_TRUE(m_pis->AddObjectToMap(source, 27, 3, 2, PassiveInfluenceSystem::kKindObject, 0, 0));
    // Created before the counting target, so its tree runs first and the pass is cut short before
    // the second one is reached.
    ActingObject* const mover = At<ActingObject>(kActingTarget, 11, 10);
    TestObject* const counted = At(kTargetType, 9, 10);
    mover->m_act = [&] { MoveTo(mover, 30, 30); };
    EXPECT_TRUE(m_pis->CheckObjects(1));
    EXPECT_EQ(counted->GetAttr(0), 0) << "the pass ends after a target moved";
    m_pis->CheckObjects(1);
    EXPECT_EQ(counted->GetAttr(0), 1);

    // A target's tree that kills the target listed after it.
    ActingObject* const killer = At<ActingObject>(kActingTarget, 11, 11);
    // Keeps the id and not the pointer, because the object is gone after the pass and an id can
    // still be looked up.
    const int16_t victim = At(kTargetType, 10, 11)->GetID();
    killer->m_act = [&] { m_module->KillObject(victim); };
    // The mover, the counted target, the killer and the victim. Killing the victim must shorten
    // the list to 3 without the pass touching the removed entry.
    ASSERT_EQ(m_pis->GetTargetList().size(), 4u);
    EXPECT_TRUE(m_pis->CheckObjects(1));
    EXPECT_EQ(m_module->GetObjectFromID(victim), nullptr);
    EXPECT_EQ(m_pis->GetTargetList().size(), 3u);

    // A portal's trigger that takes the portal away, or kills the person,
    // ends the notification: the person's own tile would otherwise push it.
    cXPerson* const person = PersonAt(21, 20);
    // The lamp covers the person's tile and would raise hunger to 1. A motive still at 0 after the
    // trigger shows that the notification ended before the tile effects.
    TestObject* const lamp = Influence(21, 20, 3, 2);
    ASSERT_TRUE(m_pis->SetInfluenceMotiveDelta(lamp, kHunger, 1.0f, 100, 1));
    ActingObject* const portal = At<ActingObject>(kActingPortal, 20, 20);
    portal->GetStaticAttrs()[0] = kTransition;
    ASSERT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, PassiveInfluenceSystem::kKindPortal, 1, 0));
    portal->m_act = [&] { m_pis->RemoveObjectFromMap(portal); };
    person->SetMotive(kHunger, 0.0f);
    EXPECT_EQ(PassiveInfluenceMap::NotifySimulator(person, 21, 20), nullptr);
    EXPECT_EQ(m_pis->FindPortal(portal), nullptr);
    EXPECT_FLOAT_EQ(person->GetMotive(kHunger), 0.0f);

    // The portal removed itself in the step before, so it must be registered again for its second
    // deed.
    ASSERT_TRUE(m_pis->AddObjectToMap(portal, 0, 0, 3, PassiveInfluenceSystem::kKindPortal, 1, 0));
    // Read before the notification, since the person no longer exists once the trigger has run.
    const int16_t id = person->GetID();
    portal->m_act = [&] { m_module->KillObject(id); };
    EXPECT_EQ(PassiveInfluenceMap::NotifySimulator(person, 21, 20), nullptr);
    EXPECT_EQ(m_module->GetObjectFromID(id), nullptr);
}

TEST_F(PassiveInfluenceTest, RemovingAnItemAfterTheMapShrankSkipsTilesOutsideIt)
{
    // Its tiles lie far past the end of the 8 x 8 map that replaces the large
    // one: read as cells of the small map they would be out of its storage.
    TestObject* const far = Influence(40, 40, 3, 2);
    // The map takes the size of the world, while the far item keeps the tile list worked out for
    // the larger one.
    ASSERT_TRUE(GetFixedWorld()->SetSize(8, 8, false));
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    ASSERT_EQ(map->GetXSize(), 8);
    TestObject* const near = Influence(2, 2, 3, 2);
    // A copy of the tiles, so that the check below does not depend on how the item's own list
    // fares during the removal.
    const PassiveInfluenceTileVector nearTiles = m_pis->FindPerson(near)->m_TileVector;
    ASSERT_FALSE(nearTiles.empty());
    EXPECT_TRUE(m_pis->RemoveObjectFromMap(far));
    for (const TilePt& t : nearTiles) {
        const auto* const list = map->GetListForTile(t.x, t.y);
        // Exactly one entry on each tile means that removing the far item neither took the near
        // one off its tiles nor left anything of its own there.
        ASSERT_EQ(list->size(), 1u) << t.x << "," << t.y;
        EXPECT_EQ((*list)[0], m_pis->FindPerson(near));
    }
    // Columns run from 0 to 7, so 8 is the first one outside and gives null instead of a list.
    EXPECT_EQ(map->GetListForTile(8, 0), nullptr);
}

TEST_F(PassiveInfluenceTest, ATargetGoesWithItsObjectAndTheStaticsFollowTheirOwners)
{
    // Destroyed where it stands, as a failed load discards its objects.
    TestObject* const target = At(kTargetType, 5, 5);
    ASSERT_EQ(m_pis->GetTargetList().size(), 1u);
    // The object is deleted without being moved out of the world first. Its target must go with
    // it, or the next pass would follow a pointer to freed memory.
    m_module->RemoveObject(target);
    delete target;
    EXPECT_TRUE(m_pis->GetTargetList().empty());
    EXPECT_TRUE(m_pis->CheckObjects(1));

    {
        // The inner block ends this second system's life before the next check: neither making nor
        // destroying it may disturb the one already registered.
        PassiveInfluenceSystem second;
        EXPECT_EQ(PassiveInfluenceSystem::GetInstance(), m_pis) << "only the first is registered";
    }
    EXPECT_EQ(PassiveInfluenceSystem::GetInstance(), m_pis);

    // Flushing empties the map and keeps the items; moving files them again.
    TestObject* const src = Influence(10, 10, 3, 2);
    // Items survive a flush, but they are on no tile until their object is placed again, so nobody
    // is reached in between.
    m_pis->FlushSystem();
    EXPECT_TRUE(PassiveInfluenceMap::GetInstance()->GetListForTile(10, 10)->empty());
    ASSERT_NE(m_pis->FindPerson(src), nullptr);
    MoveTo(src, 11, 10);
    EXPECT_EQ(PassiveInfluenceMap::GetInstance()->GetListForTile(11, 10)->size(), 1u);

    // The map goes with the world it belongs to, and a pass without a map answers false.
    cFixedWorld::DestroyTheWorld();
    EXPECT_EQ(PassiveInfluenceMap::GetInstance(), nullptr);
    EXPECT_FALSE(m_pis->CheckObjects(1)) << "no map";
    // A new game replaces the system, and the new one is the registered one.
    m_sim->Init();
    EXPECT_NE(m_sim->GetPassiveInfluenceSystem(), nullptr);
    EXPECT_EQ(PassiveInfluenceSystem::GetInstance(), m_sim->GetPassiveInfluenceSystem());
    m_sim.reset();
    EXPECT_EQ(PassiveInfluenceSystem::GetInstance(), nullptr);
    // The simulator was destroyed above, so the global pointer to it is cleared before TearDown
    // runs.
    SetSimulator(nullptr);
}

}  // namespace
