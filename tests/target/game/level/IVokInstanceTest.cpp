// The drawable interface over objects of the object module: an unbound
// drawable's answers, the cursor flags and the placement lights, the cached
// interaction answer, and a window drawable let go by the hub.
#include "tests/target/game/level/DrawableWorld.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/level/ERLevel.h"

#include <gtest/gtest.h>

namespace {

// Asks drawables for their answers with no object behind them, then through a person, a chair and
// a window loaded by the fixture. The interaction test depends on two globals: the frame counter
// ages the cached answer, and a person has to be selected, which the test undoes at its end. The
// window test watches the level, its light grid and the hub's handles while a drawable is taken
// away.
constexpr int16_t kMenuTable = 10;
constexpr int32_t kPersonGUID = 0xE00;
constexpr int32_t kChairGUID = 0xE01;
constexpr int32_t kWindowGUID = 0xE02;
constexpr uint32_t kChairModel = 0x7001;

class IVokInstanceTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        m_treeTables = {UseTable(kMenuTable, 500)};
        ObjDefinitionRecord chair = TypeRow(150, kChairGUID);
        chair.Set<DL::treeTableID>(kMenuTable);
        ObjDefinitionRecord window = TypeRow(151, kWindowGUID);
        // Type 8 is what makes IsWindow answer true later on, and type 2 below makes the person
        // count as one.
        window.Set<DL::type>(8);
        ObjDefinitionRecord person = TypeRow(152, kPersonGUID);
        person.Set<DL::type>(2);
        Drawn(0, {{.model = kChairModel}});
        Drawn(1, {{.model = kChairModel}});
        Load({chair, window, person}, {{500, Tree({Prim(0, 0, 0)})}});
        AddModel(kChairModel);
    }
};

TEST_F(IVokInstanceTest, AnUnboundDrawableAnswersWithoutAnObject)
{
    IVokInstance unbound;
    // A recognisable centre shows that GetObCenter falls back to the bounding sphere when there is
    // no object to ask.
    unbound.m_instanceData.m_boundSphere = EBoundSphere(EVec3(1.0f, 2.0f, 3.0f), 4.0f);
    EXPECT_FALSE(unbound.GetIsPerson());
    EXPECT_EQ(unbound.GetSelector(), nullptr);
    EXPECT_EQ(unbound.GetTreeType(), WindTree::kErrorTree);
    EXPECT_EQ(unbound.GetObCenter(), EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(unbound.GetLastNodePos(), EVec3(0.0f)) << "no nodes";
    EXPECT_NE(unbound.GetInstanceFlags() & EInstance::kObjectDrawable, 0u);
    EXPECT_EQ(IVokInstance::_ERRORLightCur.amb.vColor, EVec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(IVokInstance::_ERRORLightCur.numDir + IVokInstance::_ERRORLightCur.numPoint, 0);
    IBaseVokInstance* const base = &unbound;
    EXPECT_EQ(base->GetVokInstance(), &unbound) << "the base part leads back to the drawable";

    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    unbound.SetXOb(person);
    EXPECT_TRUE(unbound.GetIsPerson());
    EXPECT_EQ(unbound.GetSelector(), person->GetSelector());
}

TEST_F(IVokInstanceTest, HighlightsClearOnlyTheirBitsAndAPlacementErrorWinsInRed)
{
    cXObject* const chair = MakeDrawn(kChairGUID);
    IVoksObjectModel* const drawable = ModelOf(chair);
    ASSERT_NE(drawable, nullptr);
    drawable->SetCursFlags(0x1FF);
    // The call clears the bits it is given: 0x1FF without 0x05 is 0x1FA. The placement error then
    // adds 0x04, which gives 0x1FE.
    drawable->SetHighlight(0x05, false);
    EXPECT_EQ(drawable->GetCursFlags(), 0x1FAu) << "0x02, 0x08 and the carry bits stay";
    drawable->SetPlacementError(true);
    EXPECT_EQ(drawable->GetFlags(), 0x1FEu);

    struct Case {
        const char* what;
        uint32_t flags;
        EVec3 ambient;
    } const cases[] = {
        {"valid placement", 0x02, EVec3(0.0f, 2.0f, 0.0f)},
        {"placement error", 0x04, EVec3(2.0f, 0.0f, 0.0f)},
        {"both: the error wins", 0x06, EVec3(2.0f, 0.0f, 0.0f)},
        {"and the cursor highlight adds nothing", 0x07, EVec3(2.0f, 0.0f, 0.0f)},
    };
    drawable->m_isLitFromBothSides = 1;
    for (const Case& c : cases) {
        drawable->SetCursFlags(c.flags);
        drawable->DoLightingCalculation();
        EXPECT_EQ(drawable->m_instanceData.m_lights.amb.vColor, c.ambient) << c.what;
        EXPECT_EQ(drawable->m_instanceData.m_lights.numDir, 0) << c.what;
        EXPECT_EQ(drawable->m_instanceData.m_lights.numPoint, 0) << c.what;
        EXPECT_EQ(drawable->m_instanceData.m_lights2.amb.vColor, c.ambient) << c.what << ", the second set too";
    }
}

TEST_F(IVokInstanceTest, AHiddenObjectOffersNothingOnceItsCachedAnswerExpires)
{
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    GetULMGlobals()->_pSelectedVok = person;
    cXObject* const chair = MakeDrawn(kChairGUID);
    IVokInstance* const drawable = chair->GetIVokInstance();
    ASSERT_NE(drawable, nullptr);
    _framecount = 100;
    EXPECT_TRUE(drawable->HasInteractions());
    // The answer lasts 10 to 25 frames from frame 100, so the test reads the actual expiry instead
    // of assuming one.
    const int32_t expires = drawable->m_cachedInteractionExpires;
    EXPECT_GE(expires, 110);
    EXPECT_LE(expires, 125);

    chair->SetData(34, 1);
    // One frame before expiry the old yes still stands though the chair is hidden; at the expiry
    // frame itself the question is asked again.
    _framecount = uint32_t(expires - 1);
    EXPECT_TRUE(drawable->HasInteractions()) << "the cached answer stands until it expires";
    _framecount = uint32_t(expires);
    EXPECT_FALSE(drawable->HasInteractions()) << "hidden, it has none";
    chair->SetData(34, 0);
    EXPECT_FALSE(drawable->HasInteractions()) << "cached again";
    _framecount = uint32_t(drawable->m_cachedInteractionExpires);
    // The frame counter has reached the new expiry, so what keeps the old no is the stall; once it
    // ends, the same frame gives a yes.
    m_sim->SetStalledForTest(true);
    EXPECT_FALSE(drawable->HasInteractions()) << "a stalled simulator keeps the cached answer";
    m_sim->SetStalledForTest(false);
    EXPECT_TRUE(drawable->HasInteractions());
    GetULMGlobals()->_pSelectedVok = nullptr;
}

TEST_F(IVokInstanceTest, AWindowDrawableLetGoTakesItsTwoLightsWithIt)
{
    cXObject* const window = MakeDrawn(kWindowGUID);
    ASSERT_TRUE(window->IsWindow());
    IVokInstance* const drawable = window->GetIVokInstance();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->GetPortalType(), ePortalStandardWindow);
    ASSERT_NE(drawable->m_pPortalLight[0], nullptr);
    ASSERT_NE(drawable->m_pPortalLight[1], nullptr);
    EXPECT_EQ(drawable->m_pPortalLight[0]->m_isFlip, 0);
    EXPECT_EQ(drawable->m_pPortalLight[1]->m_isFlip, 1);
    EXPECT_EQ(drawable->m_pPortalLight[1]->m_pPortalObject, static_cast<EInstance*>(drawable));

    ERLevel* const level = m_house.GetRLevel();
    // Cleared first, so that a set flag afterwards comes from the removal.
    level->m_lightGrid.SetOutdated(false);
    // Fetched before the object lets go of its drawable, because afterwards the object no longer
    // leads to it.
    IBaseVokInstance* slot = window->GetBaseIVokInstance();
    window->SetIVokInstance(nullptr);
    EGlobal::DestroyInstance(&slot);
    EXPECT_TRUE(level->m_lightGrid.IsOutdated()) << "the lights left the level";
    // The old pointer serves as a key in these two lookups and must not be read through after the
    // destruction.
    EXPECT_FALSE(level->HoldsInstance(drawable));
    EXPECT_EQ(m_objects.GetHandle(drawable), EIObjectMan::kNoHandle);
}

}  // namespace
