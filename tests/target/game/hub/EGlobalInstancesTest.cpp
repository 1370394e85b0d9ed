// The hub's drawables of simulated objects over the object world: made by
// the house's object manager, re-oriented, let go with the selection they
// show; people's drawables with and without a house; their sprites, and the
// zero-footprint test.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVoksObjectModel.h"
#include "tests/target/game/level/ObjectManDoubles.h"
#include "target/game/simulator/object/RoomManager.h"

#include <gtest/gtest.h>

namespace {

// The numbers the tests make objects by. Each type gets one trait in SetUp: a model for the plain
// one, the person's type for the second, and different misc flags for the last two.
constexpr int32_t kDrawnPlain = 0xC00;
constexpr int32_t kDrawnPerson = 0xC01;
constexpr int32_t kZeroFootprint = 0xC02;
constexpr int32_t kOtherFootprint = 0xC03;

// The house and its object manager belong to the fixture, and the house is not current until
// ShowHouse is called, so a test can run the same call without a house and with one.
class EGlobalInstancesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(151, kDrawnPerson);
        person.Set<DL::type>(2);
        ObjDefinitionRecord zero = TypeRow(152, kZeroFootprint);
        // A footprint is overridden by misc flag 2 or 4. This type has 0x2, while 0x9 below is 8 +
        // 1 and contains neither.
        zero.Set<DL::miscFlags>(0x2);
        ObjDefinitionRecord other = TypeRow(153, kOtherFootprint);
        other.Set<DL::miscFlags>(0x9);
        // Only the plain type has a model to show.
        ObjectDataResData drawn;
        drawn.states.resize(1);
        drawn.states[0].SetModelID(0x3001);
        m_resData = {drawn};
        Load({TypeRow(150, kDrawnPlain), person, zero, other});
        m_house.m_pObjectMan = &m_objects;
    }

    void TearDown() override
    {
        // The objects die with the world, after the house is forgotten; the
        // object manager is the test's, not the house's.
        m_objects.RemoveObjectsFromHouse(m_house.GetRLevel());
        m_house.m_pObjectMan = nullptr;
        // The house lets its level go while the objects its drawables
        // stand for still live.
        m_house.Cleanup();
        // The globals point at the fixture's house and at a sprite manager local to one test. Both
        // pointers are cleared before the base class tears down the world, so nothing there can
        // follow them.
        GetULMGlobals()->_pCurHouse = nullptr;
        GetULMGlobals()->m_pSpriteMan = nullptr;
        ObjectWorld::TearDown();
    }
    void ShowHouse() { GetULMGlobals()->_pCurHouse = &m_house; }
    // Tests also ask this about a drawable that has just been freed, so the lookup must go by the
    // address and not read the object.
    bool Holds(const IVokInstance* drawable) const { return m_objects.GetHandle(drawable) != EIObjectMan::kNoHandle; }
    // An object stores its drawable behind the base interface. Null means that it has none yet.
    IVokInstance* DrawableOf(cXObject* obj)
    {
        IBaseVokInstance* const base = obj->GetBaseIVokInstance();
        return base ? base->GetVokInstance() : nullptr;
    }

    // Built before m_house, so its constructor may do no more than keep the pointer. The house is
    // destroyed first, which is one reason TearDown takes the manager off it.
    EIObjectMan m_objects{&m_house};
    EHouse m_house;
};

TEST_F(EGlobalInstancesTest, AnObjectIsDrawnByTheHousesManagerAndReorientedAfterwards)
{
    cXObject* const plain = Make(kDrawnPlain);
    // Without a house the request does nothing and leaves no trace, so the same object can be
    // given its drawable later.
    EGlobal::AllocInstance(plain);
    EXPECT_EQ(DrawableOf(plain), nullptr) << "no house";

    ShowHouse();
    EGlobal::AllocInstance(plain);
    IVokInstance* const drawable = DrawableOf(plain);
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(Holds(drawable));
    EXPECT_EQ(drawable->GetXOb(), plain);
    EXPECT_NE(StorableCast<IVoksObjectModel>(drawable), nullptr) << "an object model";
    // Asking again must not make a second drawable, since the object has room for one pointer and
    // the first would be lost.
    EGlobal::AllocInstance(plain);
    EXPECT_EQ(DrawableOf(plain), drawable) << "one drawable";
    EXPECT_EQ(GetObjectInstance(plain), drawable);
    // This drawable lives on the stack and is hung on the object directly, without the manager, so
    // it must be taken off again below before it goes out of scope.
    CountingDrawable counted;
    cXObject* const placed = Make(kDrawnPlain);
    placed->SetIVokInstance(&counted);
    EGlobal::AllocInstance(placed);
    EXPECT_EQ(counted.orients, 1) << "a drawn object is only placed again";
    OrientObjectInstance(placed);
    EXPECT_EQ(counted.orients, 2);
    placed->SetIVokInstance(nullptr);
    EXPECT_EQ(GetObjectInstance(nullptr), nullptr);

    cXPerson* const person = Make<cXPerson>(kDrawnPerson);
    // The person had its drawable when it was made, so AllocInstance has nothing to add and must
    // leave the pointer as it is.
    IBaseVokInstance* const own = person->GetBaseIVokInstance();
    EGlobal::AllocInstance(person);
    EXPECT_EQ(person->GetBaseIVokInstance(), own) << "a person's drawable is not the manager's";

    cXObject* const undrawn = Make(kZeroFootprint);  // a type without a model
    EGlobal::AllocInstance(undrawn);
    EXPECT_EQ(DrawableOf(undrawn), nullptr);
}

TEST_F(EGlobalInstancesTest, LettingADrawableGoTakesItOutOfTheHouseAndClearsTheSelectionItShows)
{
    ShowHouse();
    cXPerson* const person = Make<cXPerson>(kDrawnPerson);
    person->SetLocation(FTilePt(10, 10), 1);
    EGlobal::SetSelectedPerson(person);
    auto* const shown = new CountingDrawable;
    // The drawable is tied to the selected person, and that link is how DestroyInstance knows to
    // clear the selection.
    shown->SetXOb(person);
    m_objects.AttachObject(shown);
    m_house.GetRLevel()->InsertInstance(shown);
    IBaseVokInstance* slot = shown;
    // Read beforehand and required to be non-zero; were it 0 already, the later comparison could
    // not show whether the call had cleared it.
    const int16_t global = m_sim->GetGlobal(cSimulator::kGlobalSelectedPerson);
    ASSERT_NE(global, 0);

    // The address of the pointer is passed so that the call can null it. It also takes the
    // drawable out of both the level and the manager, in each of which the test had entered it.
    EGlobal::DestroyInstance(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), nullptr);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalSelectedPerson), global) << "global 3 is not touched";
    EXPECT_FALSE(m_house.GetRLevel()->HoldsInstance(shown));
    EXPECT_FALSE(Holds(shown)) << "the manager freed it";

    cXObject* const plain = Make(kDrawnPlain);
    EGlobal::AllocInstance(plain);
    IVokInstance* const drawable = DrawableOf(plain);
    ASSERT_NE(drawable, nullptr);
    // The manager is reached through the current house. With none set, the caller's pointer is
    // still nulled but the drawable stays where it was.
    GetULMGlobals()->_pCurHouse = nullptr;
    IBaseVokInstance* kept = drawable;
    EGlobal::DestroyInstance(&kept);
    EXPECT_EQ(kept, nullptr);
    EXPECT_TRUE(Holds(drawable)) << "without a house it stays its manager's";
    // A null address is accepted and ignored.
    EGlobal::DestroyInstance(nullptr);
}

// Making a person is enough here: its drawable, shadow and animator are set up along the way, with
// no AllocInstance call.
TEST_F(EGlobalInstancesTest, APersonInAHouseIsTheManagersWithItsShadowInTheLevelPlacedAndHiddenByThePerson)
{
    ShowHouse();
    ERLevel* const level = m_house.GetRLevel();
    cXPerson* const person = Make<cXPerson>(kDrawnPerson);
    EVok* const vok = person->GetEVokPerson();
    ASSERT_NE(vok, nullptr);
    EXPECT_EQ(person->GetBaseIVokInstance(), static_cast<IBaseVokInstance*>(vok));
    EXPECT_EQ(vok->GetPerson(), person);
    EXPECT_TRUE(Holds(vok));
    EXPECT_EQ(EGlobal::CountPersonInstances(), 0) << "the hub keeps none of its own";
    EXPECT_NE(person->GetSAnimator(), nullptr);
    EVokShadow* const shadow = vok->GetShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetPerson(), person);
    // The level counts only the person's drawable. The shadow is held in a separate list, so it
    // does not raise this number.
    EXPECT_EQ(level->GetNumInstances(), 1);
    EXPECT_EQ(level->GetInstance(0), vok);
    EXPECT_TRUE(level->HoldsInstance(shadow)) << "a caster-only shadow is held in the caster list";
    // The whole flag word is compared, so a flag too many fails as surely as one missing.
    EXPECT_EQ(shadow->m_instanceFlags, 0xFu | EInstance::kModelInstance | 0x40000u);
    EXPECT_EQ(vok->m_instanceFlags, 0xFu | EInstance::kAlwaysUpdate | EInstance::kObjectDrawable)
        << "a person's drawable is updated every frame and is no plain model instance";

    for (const EInstance* instance : {static_cast<const EInstance*>(vok), static_cast<const EInstance*>(shadow)}) {
        // Data 34 hides a person. Both instances answer from the person when asked, so no further
        // call is needed after the change.
        person->SetData(34, 1);
        EXPECT_TRUE(instance->IsHidden());
        person->SetData(34, 0);
        EXPECT_FALSE(instance->IsHidden());
    }

    // The room stands for its own lighting group unless the room manager
    // knows the room.
    struct Case {
        // Room 3 is put in group 5, so a known room answers 5. Without a room manager room 3
        // answers 3, and room 4, which the manager lacks, answers 4.
        const char* name;
        int16_t room;
        bool withRooms;
        int16_t group;
    } const cases[] = {
        {"no room manager", 3, false, 3},
        {"a known room", 3, true, 5},
        {"an unknown room", 4, true, 4},
        {"a split tile", kNoRoom, true, kNoRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset removes the room manager of the case before, so each case starts with none.
        RoomManager::ResetForTest();
        if (c.withRooms) RoomManager::CreateInstance()->GetNewRoom(3)->SetLightingGroup(5);
        person->SetData(29, c.room);
        for (const EInstance* instance : {static_cast<const EInstance*>(vok), static_cast<const EInstance*>(shadow)}) {
            int16_t room = -1;
            int16_t group = -1;
            instance->GetLocationId(room, group);
            EXPECT_EQ(room, c.room);
            EXPECT_EQ(group, c.group);
        }
    }

    // Let go, the drawable takes its shadow out of the level with it.
    IBaseVokInstance* slot = person->GetBaseIVokInstance();
    // The slot is a copy of the pointer, so DestroyInstance can't clear the person's own two. They
    // are cleared first, or the person would be left pointing at a freed drawable.
    person->SetIVokInstance(nullptr);
    person->SetEVokPerson(nullptr);
    EGlobal::DestroyInstance(&slot);
    EXPECT_EQ(level->GetNumInstances(), 0);
    EXPECT_TRUE(level->m_shadowCasterList.IsEmpty());
    EXPECT_FALSE(Holds(vok));

    // This one outlives the house's level and is deleted by its manager.
    cXPerson* const staying = Make<cXPerson>(kDrawnPerson);
    // Nothing lets this drawable go here, so TearDown's cleaning up meets one that is still in the
    // level.
    ASSERT_NE(staying->GetEVokPerson(), nullptr);
    EXPECT_EQ(staying->GetEVokPerson()->GetLevel(), level);
}

TEST_F(EGlobalInstancesTest, WithoutAHousesManagerAndLevelAPersonStillGetsAPlainDrawableAndItsAnimator)
{
    // A person's drawable goes to the house only when house, manager and level are all there. Each
    // case takes at least one away, and then the hub keeps the drawable itself.
    struct Case {
        const char* name;
        bool house;
        bool manager;
        bool level;
    } const cases[] = {
        {"no house", false, false, false},
        {"no object manager", true, false, true},
        {"no level", true, true, false},
    };
    // Kept aside because the last case takes the level off the house. It is also the level to
    // check, as the house's own pointer may be null.
    ERLevel* const ownLevel = m_house.GetRLevel();
    int32_t kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetULMGlobals()->_pCurHouse = c.house ? &m_house : nullptr;
        m_house.m_pObjectMan = c.manager ? &m_objects : nullptr;
        m_house.m_pLevel = c.level ? ownLevel : nullptr;
        cXPerson* const person = Make<cXPerson>(kDrawnPerson);
        EVok* const vok = person->GetEVokPerson();
        ASSERT_NE(vok, nullptr);
        EXPECT_EQ(person->GetBaseIVokInstance(), static_cast<IBaseVokInstance*>(vok));
        ASSERT_NE(vok->GetShadow(), nullptr);
        EXPECT_FALSE(ownLevel->HoldsInstance(vok->GetShadow()));
        EXPECT_NE(person->GetSAnimator(), nullptr);
        // The hub's count rises by one with each case, to 1, 2 and 3, as no drawable made earlier
        // is let go.
        EXPECT_EQ(EGlobal::CountPersonInstances(), ++kept);
        EXPECT_FALSE(Holds(vok));
        EXPECT_TRUE(ownLevel->GetNumInstances() == 0);
    }

    // Both pointers are put back, since the rest of the test and TearDown need the house whole.
    m_house.m_pObjectMan = &m_objects;
    m_house.m_pLevel = ownLevel;
    ShowHouse();
    // Let go once a house is up, a drawable made headless is still the
    // hub's: deleted once, by it (the sanitizer build sees a second free).
    GetULMGlobals()->_pCurHouse = nullptr;
    // Made while no house is current, so the hub keeps this one as its fourth.
    cXPerson* const early = Make<cXPerson>(kDrawnPerson);
    ShowHouse();
    IBaseVokInstance* slot = early->GetBaseIVokInstance();
    early->SetIVokInstance(nullptr);
    early->SetEVokPerson(nullptr);
    EGlobal::DestroyInstance(&slot);
    // Back from 4 to 3, although a house was current when it was let go: what counts is who keeps
    // the drawable, not whether there is a house now.
    EXPECT_EQ(EGlobal::CountPersonInstances(), kept);
    // With the drawable forced to fail the person is still made, but its drawable and animator are
    // null, so code that uses them has to check.
    EGlobal::SetPersonInstanceFailsForTest(true);
    cXPerson* const undrawn = Make<cXPerson>(kDrawnPerson);
    EXPECT_EQ(undrawn->GetBaseIVokInstance(), nullptr);
    EXPECT_EQ(undrawn->GetEVokPerson(), nullptr);
    EXPECT_EQ(undrawn->GetSAnimator(), nullptr) << "no drawable, no animator";
    EXPECT_TRUE(ownLevel->GetNumInstances() == 0);
}

TEST_F(EGlobalInstancesTest, SpritesGoToTheSpriteManagerWhenThereIsOne)
{
    cXObject* const plain = Make(kDrawnPlain);
    EXPECT_EQ(EGlobal::AllocSpriteRenderer(plain), nullptr) << "no sprite manager";
    // Freeing without a sprite manager must pass quietly, as there is no sprite to find.
    EGlobal::FreeSpriteRenderer(plain);
    SpriteSlot slot(plain);
    ESpriteRenderMan sprites;
    GetULMGlobals()->m_pSpriteMan = &sprites;
    ESpriteRender* const made = EGlobal::AllocSpriteRenderer(plain);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject(), plain);
    EXPECT_EQ(sprites.GetSprites(), std::vector<ESpriteRender*>{made});
    EGlobal::UpdateSpriteRenderer(&slot);
    EXPECT_TRUE(made->GetMarkedAsNew());
    EXPECT_FALSE(made->GetMarked());
    EGlobal::FreeSpriteRenderer(plain);
    // Freeing only marks the sprite and does not delete it at once, so it can still be read here.
    EXPECT_TRUE(made->GetMarked());
}

TEST_F(EGlobalInstancesTest, AZeroFootprintIsAskedByMiscFlag2Or4OfAnotherObjectOnTheTile)
{
    cXObject* const zero = Make(kZeroFootprint);
    cXObject* const other = Make(kOtherFootprint);
    EXPECT_TRUE(EGlobal::CheckForZeroExtentOverride(zero));
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(other)) << "flags 0x9";
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(static_cast<const cXObject*>(nullptr)));

    const CTilePt tile(4, 4, 1);
    other->Place(FTilePt(4, 4), 1, nullptr, -1);
    // Only the object with flags 0x9 stands on the tile so far, so nothing overrides the
    // footprint.
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(tile, nullptr));
    zero->Place(FTilePt(4, 4), 1, nullptr, -1);
    EXPECT_TRUE(EGlobal::CheckForZeroExtentOverride(tile, nullptr));
    // Leaving out the object with 0x9 changes nothing, because the one with 0x2 is still there.
    // Leaving out that one, as below, removes the only reason for the override.
    EXPECT_TRUE(EGlobal::CheckForZeroExtentOverride(tile, other));
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(tile, zero)) << "the one ignored";
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(CTilePt(5, 4, 1), nullptr));
}

}  // namespace
