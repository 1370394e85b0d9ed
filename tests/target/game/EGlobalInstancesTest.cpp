// The hub's drawables of simulated objects over the object world: made by
// the house's object manager, re-oriented, let go with the selection they
// show, their sprites, and the zero-footprint test.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"

#include <gtest/gtest.h>

namespace {

// Runs the hub's static calls for drawables, sprites and footprints against a small object world
// and checks what each leaves behind in the object manager, the house's level and the sprite
// manager. The fixture loads four object types and ties its own manager to its own house, but does
// not make that house current. A test that needs the house calls ShowHouse, so the behaviour
// without one can be checked first. Tear-down clears the global pointers before the world's
// objects go.
constexpr int32_t kDrawnPlain = 0xC00;
constexpr int32_t kDrawnPerson = 0xC01;
constexpr int32_t kZeroFootprint = 0xC02;
constexpr int32_t kOtherFootprint = 0xC03;

class EGlobalInstancesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(151, kDrawnPerson);
        person.Set<DL::type>(2);
        ObjDefinitionRecord zero = TypeRow(152, kZeroFootprint);
        zero.Set<DL::miscFlags>(0x2);
        // Flags 0x9 are bits 1 and 8, so neither 2 nor 4 is set (0x9 & 0x6 is 0). The object has
        // flags but must still not count as having a zero footprint, while 0x2 above does.
        ObjDefinitionRecord other = TypeRow(153, kOtherFootprint);
        other.Set<DL::miscFlags>(0x9);
        Load({TypeRow(150, kDrawnPlain), person, zero, other});
        m_house.m_pObjectMan = &m_objects;
    }
    void TearDown() override
    {
        // The objects die with the world, after the house is forgotten.
        GetULMGlobals()->_pCurHouse = nullptr;
        // The sprite test points this at a local of its own body, which is gone by now, so it is
        // cleared before the world's tear-down can reach it.
        GetULMGlobals()->m_pSpriteMan = nullptr;
        ObjectWorld::TearDown();
    }
    void ShowHouse() { GetULMGlobals()->_pCurHouse = &m_house; }
    // Null both for an object without a base instance and for one whose base gives no drawable.
    IVokInstance* DrawableOf(cXObject* obj)
    {
        IBaseVokInstance* const base = obj->GetBaseIVokInstance();
        return base ? base->GetVokInstance() : nullptr;
    }

    // Declared before the house that points to it, so it is destroyed after the house.
    EIObjectMan m_objects;
    EHouse m_house;
};

TEST_F(EGlobalInstancesTest, AnObjectIsDrawnByTheHousesManagerAndReorientedAfterwards)
{
    cXObject* const plain = Make(kDrawnPlain);
    EGlobal::AllocInstance(plain);
    EXPECT_EQ(DrawableOf(plain), nullptr) << "no house";

    ShowHouse();
    EGlobal::AllocInstance(plain);
    IVokInstance* const drawable = DrawableOf(plain);
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(m_objects.Holds(drawable));
    EXPECT_EQ(drawable->GetXOb(), plain);
    // A repeated call must neither replace the drawable nor orient it again: the count below is
    // still 1 after two calls.
    EGlobal::AllocInstance(plain);
    EXPECT_EQ(DrawableOf(plain), drawable) << "one drawable";
    EXPECT_EQ(drawable->m_OrientCalls, 1);
    OrientObjectInstance(plain);
    EXPECT_EQ(drawable->m_OrientCalls, 2);
    EXPECT_EQ(GetObjectInstance(plain), drawable);
    EXPECT_EQ(GetObjectInstance(nullptr), nullptr);

    cXPerson* const person = Make<cXPerson>(kDrawnPerson);
    // Taken before the call, so the check holds whatever the person starts with.
    IBaseVokInstance* const own = person->GetBaseIVokInstance();
    EGlobal::AllocInstance(person);
    EXPECT_EQ(person->GetBaseIVokInstance(), own) << "a person's drawable is not the manager's";

    m_objects.SetAddFailsForTest(true);
    cXObject* const undrawn = Make(kDrawnPlain);
    EGlobal::AllocInstance(undrawn);
    EXPECT_EQ(DrawableOf(undrawn), nullptr);
}

TEST_F(EGlobalInstancesTest, LettingADrawableGoTakesItOutOfTheHouseAndClearsTheSelectionItShows)
{
    ShowHouse();
    cXPerson* const person = Make<cXPerson>(kDrawnPerson);
    person->SetLocation(FTilePt(10, 10), 1);
    EGlobal::SetSelectedPerson(person);
    // Added through the manager directly, because AllocInstance leaves a person's instance as it
    // is.
    IVokInstance* const shown = m_objects.AddObject(person, m_house.GetRLevel());
    m_house.GetRLevel()->InsertInstance(shown);
    IBaseVokInstance* slot = shown;
    // Must be nonzero, or the later comparison could not tell an untouched global from a cleared
    // one.
    const int16_t global = m_sim->GetGlobal(cSimulator::kGlobalSelectedPerson);
    ASSERT_NE(global, 0);

    // Takes the address of the slot so that it can null the caller's pointer. Afterwards shown is
    // only an address to look up, since its object has been freed.
    EGlobal::DestroyInstance(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), nullptr);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalSelectedPerson), global) << "global 3 is not touched";
    EXPECT_FALSE(m_house.GetRLevel()->HoldsInstance(shown));
    EXPECT_FALSE(m_objects.Holds(shown)) << "the manager freed it";

    cXObject* const plain = Make(kDrawnPlain);
    EGlobal::AllocInstance(plain);
    IVokInstance* const drawable = DrawableOf(plain);
    ASSERT_NE(drawable, nullptr);
    // Without a current house the caller's slot is still nulled, but the manager keeps the
    // drawable.
    GetULMGlobals()->_pCurHouse = nullptr;
    IBaseVokInstance* kept = drawable;
    EGlobal::DestroyInstance(&kept);
    EXPECT_EQ(kept, nullptr);
    EXPECT_TRUE(m_objects.Holds(drawable)) << "without a house it stays its manager's";
    EGlobal::DestroyInstance(nullptr);
}

TEST_F(EGlobalInstancesTest, SpritesGoToTheSpriteManagerWhenThereIsOne)
{
    cXObject* const plain = Make(kDrawnPlain);
    EXPECT_EQ(EGlobal::AllocSpriteRenderer(plain), nullptr) << "no sprite manager";
    // With no manager set, this has nothing to act on and must simply return.
    EGlobal::FreeSpriteRenderer(plain);
    ESpriteRenderMan sprites;
    GetULMGlobals()->m_pSpriteMan = &sprites;
    EGlobal::AllocSpriteRenderer(plain);
    EGlobal::UpdateSpriteRenderer(nullptr);
    EGlobal::FreeSpriteRenderer(plain);
    EXPECT_EQ(sprites.m_Added, 1);
    EXPECT_EQ(sprites.m_Updates, 1);
    EXPECT_EQ(sprites.m_Marked, std::vector<cXObject*>{plain});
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
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(tile, nullptr));
    zero->Place(FTilePt(4, 4), 1, nullptr, -1);
    EXPECT_TRUE(EGlobal::CheckForZeroExtentOverride(tile, nullptr));
    EXPECT_TRUE(EGlobal::CheckForZeroExtentOverride(tile, other));
    // Both objects stand on the tile. Ignoring zero leaves only flags 0x9, so the answer is no;
    // ignoring other, one line up, leaves flags 0x2, so it is yes.
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(tile, zero)) << "the one ignored";
    EXPECT_FALSE(EGlobal::CheckForZeroExtentOverride(CTilePt(5, 4, 1), nullptr));
}

}  // namespace
