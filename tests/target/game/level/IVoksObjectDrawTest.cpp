// An object model in the level's frame: the placement tool's lights and
// the highlights by render pass, the brightened light set, the ring's pulse,
// transparent pieces in the order table, and the seat on uneven ground.
#include "tests/target/game/level/DrawableWorld.h"

#include "common/engine/graphics/ERC.h"
#include "target/game/animation/Halomark.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/Slots.h"
#include "tests/target/game/level/GroundMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace object_draw_test {

// Draws objects with a render context that records what it is given, and reads the results there,
// in the model's light sets or in the level's order table. Thing makes and places an object, and
// Pieces swaps its model's pieces for empty ones a test can flag. Cursor flags, render pass and
// the Cheats switches have to be set before DoLightingCalculation, which works out the lights, and
// Draw, which issues the ring. The pass, the switches, the error light and _dt are shared beyond
// one test, so the fixture resets them.
enum : int32_t { kThingGUID = 0x1400, kPersonGUID };
constexpr uint32_t kModel = 0x7331;

EVec3 Translation(const EMat4& m) { return EVec3(m[3][0], m[3][1], m[3][2]); }

// An object that answers as a person's, as a carrier does.
class Carrier : public TestObject {
public:
    using TestObject::TestObject;
    // Null until a test sets m_person, so a carrier begins as plain furniture and can become a
    // person in mid-test.
    cXPerson* GetPerson() override { return m_person; }
    cXPerson* m_person = nullptr;
};

// Keeps the model matrices and the lights it was given.
class RingRC : public ERC {
public:
    // Copied by value, because the caller's matrix may be gone by the time a test looks. A ring
    // issues one matrix here, so the length of models counts rings.
    void ModelMatrices(const EMat4* m, int) override { models.push_back(*m); }
    void Lights(const ELights* l) override { lights.push_back(*l); }
    void DisplayList(EDL*) override { ++lists; }
    int32_t lists = 0;
    std::vector<EMat4> models;
    std::vector<ELights> lights;
};

class IVoksObjectDrawTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        Drawn(0, {{.model = kModel}});
        ObjDefinitionRecord person = TypeRow(181, kPersonGUID);
        person.Set<DL::type>(2);
        Load({TypeRow(180, kThingGUID), person});
        AddModel(kModel);
        AddModel(IVoksObjectModel::kTrackBaseModel);
        GetULMGlobals()->Cheats.m_enableUnevenTerrain = true;
        GetULMGlobals()->Cheats.m_debugDisableObjectHighlighting = false;
        IVokInstance::_ERRORLightCur = ELights();
        IVokInstance::_ERRORLightCur.amb.vColor = IVokInstance::_ERRORLight;
        _dt = 0.1f;
    }

    void TearDown() override
    {
        GetULMGlobals()->m_renderPass = 0;
        DrawableWorld::TearDown();
        _dt = 0.0f;
    }

    IVoksObjectModel* Thing(int32_t x = 4, int32_t y = 4)
    {
        TestObject* const obj = MakeDrawn(kThingGUID);
        obj->Place(FTilePt(x, y), 1, nullptr, 0);
        IVoksObjectModel* const model = ModelOf(obj);
        // Placing changes the object; this brings the model's matrix in line with the new tile
        // before a test draws it.
        model->SetObjOrient();
        return model;
    }

    // Pieces of no shader or display list; the first one's node hidden
    // when asked.
    static void Pieces(IVoksObjectModel* model, int32_t n, bool firstHidden = false)
    {
        InstanceData& data = model->m_instanceData;
        data.ReleaseDigest();
        data.m_pDigest = new DigestGeomShaderPtr[size_t(n)];
        data.m_nDigest = n;
        // Node -1 ties a piece to no node. The piece to be hidden needs a real one, so below it
        // gets node 0 together with the hidden state.
        for (int32_t i = 0; i < n; ++i) data.m_pDigest[i].m_nNode = -1;
        if (firstHidden) {
            data.m_pDigest[0].m_nNode = 0;
            data.m_pDigest[0].m_nNodeStateFlags = DigestGeomShaderPtr::kNodeHidden;
        }
    }
};

TEST_F(IVoksObjectDrawTest, PlacementLightsWinAndHighlightsShowByRenderPass)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t pass;
        bool red;
        bool brighter;
        int32_t rings;
    } const cases[] = {
        {"both placement flags: only the error's red", 0x07, 0, true, false, 1},
        {"pointed at, first pass", 0x01, 0, false, true, 1},
        {"pointed at, second pass: nothing", 0x01, 1, false, false, 0},
        {"direct highlight, second pass: lights, no ring", 0x08, 1, false, true, 0},
        {"direct highlight, first pass: a ring only", 0x08, 0, false, false, 1},
        {"no highlight", 0x00, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        IVoksObjectModel* const model = Thing();
        RingRC rc;
        ELevelDrawData dd;
        dd.prc = &rc;
        // The pass has to be in place before both calls: the same flag 0x08 gives a ring in pass 0
        // and lights in pass 1.
        GetULMGlobals()->m_renderPass = c.pass;
        model->SetCursFlags(c.flags);
        model->DoLightingCalculation();
        model->Draw(dd);
        const ELights& lights = model->m_instanceData.m_lights;
        EXPECT_EQ(lights.amb.vColor == EVec3(2.0f, 0.0f, 0.0f), c.red) << c.what;
        // Without a highlight the light set here has no three directional lights, so a count of 3
        // is the mark of the brightening.
        EXPECT_EQ(lights.numDir == 3, c.brighter) << c.what;
        EXPECT_EQ(int32_t(rc.models.size()), c.rings) << c.what;
    }
}

TEST_F(IVoksObjectDrawTest, TheDebugSwitchTurnsHighlightsOff)
{
    GetULMGlobals()->Cheats.m_debugDisableObjectHighlighting = true;
    IVoksObjectModel* const model = Thing();
    RingRC rc;
    ELevelDrawData dd;
    dd.prc = &rc;
    // The same flag in pass 0 gives lights and a ring in the test above, so their absence here is
    // due to the switch.
    model->SetCursFlags(0x01);
    model->DoLightingCalculation();
    model->Draw(dd);
    EXPECT_EQ(model->m_instanceData.m_lights.numDir, 0);
    EXPECT_TRUE(rc.models.empty());
}

TEST_F(IVoksObjectDrawTest, AHighlightBrightensTheLightsAndAddsUpToThree)
{
    const IVoksObjectModel* const model = Thing();
    const bool kinds[2] = {true, false};
    ELights one;
    one.numDir = 1;
    one.dir[0].vColor = EVec3(0.25f);
    one.dir[0].vDir = EVec3(1.0f, 0.0f, 0.0f);
    model->BlendHighlights(&one, kinds);
    EXPECT_EQ(one.numDir, 3);
    // The gain is not a fixed amount: red 0.25 becomes 0.8, up 0.55, while red 1.0 below becomes
    // 1.6, up 0.6. The first light leans to red and the second to green, by 0.1 each.
    EXPECT_EQ(one.dir[0].vColor, EVec3(0.8f, 0.7f, 0.7f));
    EXPECT_EQ(one.dir[0].vDir, EVec3(1.0f, 0.0f, 0.0f)) << "keeps its direction";
    EXPECT_EQ(one.dir[1].vColor, EVec3(0.7f, 0.8f, 0.7f));
    EXPECT_EQ(one.dir[2].vColor, EVec3(0.3f, 0.3f, 0.6f));
    EXPECT_EQ(one.dir[2].vDir, EVec3(0.0f, 0.0f, 1.0f));
    // Without a player camera the new lights come from angle 0.
    EXPECT_NEAR(one.dir[1].vDir.x, -std::sin(0.7853982f) / std::sqrt(1.04f), 1e-5f);
    // The flat part is (-sin, cos) of 45 degrees, of length 1, and the height part is 0.2 in size.
    // The squared length is 1 + 0.04 = 1.04, so y is 0.7071 / 1.0198, about 0.693.
    EXPECT_NEAR(one.dir[1].vDir.y, std::cos(0.7853982f) / std::sqrt(1.04f), 1e-5f);

    ELights bright;
    bright.numDir = 3;
    for (EDirLight& d : bright.dir) d.vColor = EVec3(1.0f);
    model->BlendHighlights(&bright, kinds);
    EXPECT_EQ(bright.numDir, 3);
    EXPECT_EQ(bright.dir[0].vColor, EVec3(1.6f, 1.5f, 1.5f));
    EXPECT_EQ(bright.dir[1].vColor, EVec3(1.5f, 1.6f, 1.5f));
    EXPECT_EQ(bright.dir[2].vColor, EVec3(1.0f)) << "a third light stays";
}

TEST_F(IVoksObjectDrawTest, TheRingPulsesBetweenItsTwoScalesEvery800Milliseconds)
{
    // A triangle wave: 0.4 s up from 1.1 to 1.6 and 0.4 s down again, at 1.25 a second. At 0.2 s
    // that is 1.1 + 0.25 = 1.35, and at 0.6 s the same value on the way down.
    const struct {
        float seconds;
        float scale;
    } cases[] = {{0.0f, 1.1f}, {0.2f, 1.35f}, {0.3995f, 1.6f}, {0.4f, 1.6f}, {0.6f, 1.35f}, {0.8f, 1.1f}};
    for (const auto& c : cases) EXPECT_NEAR(IVoksObjectModel::RingScale(c.seconds), c.scale, 1e-3f) << c.seconds;

    // A pointed-at ring pulses in the player's colour; a direct one stays
    // small and cyan and restarts the pulse.
    IVoksObjectModel* const model = Thing();
    RingRC rc;
    // The frame time is added before the scale is taken, so a single draw from pulse time 0
    // already shows 1.35, the value for 0.2 s.
    _dt = 0.2f;
    model->DrawCursorHighLight(&rc, EVec3(1.0f, 2.0f, 0.0f), true);
    ASSERT_EQ(rc.models.size(), 1u);
    EXPECT_NEAR(rc.models[0][0][0], 1.35f, 1e-3f);
    EXPECT_NEAR(rc.models[0][3][2], 0.1f, 1e-6f) << "a little above the object";
    EXPECT_EQ(rc.lights[0].amb.vColor, Halomark::s_halomarkParms.m_playerColor);
    EXPECT_EQ(rc.lights[0].numDir, 0);
    model->DrawCursorHighLight(&rc, EVec3(1.0f, 2.0f, 0.0f), false);
    EXPECT_NEAR(rc.models[1][0][0], 1.1f, 1e-6f);
    EXPECT_EQ(rc.lights[1].amb.vColor, EVec3(0.0f, 1.0f, 1.0f));
    // Back at 0, the next pointed-at ring begins its pulse from the smallest scale.
    EXPECT_EQ(model->m_scaletime, 0.0f);
}

TEST_F(IVoksObjectDrawTest, TransparentPiecesGoToTheOrderTableWithTheControllerOrTheirMatrix)
{
    ERLevel* const level = m_house.GetRLevel();
    struct Case {
        const char* what;
        uint32_t tracks;
    } const cases[] = {{"animated", 1}, {"still", 0}};
    for (const Case& c : cases) {
        IVoksObjectModel* const model = Thing();
        if (!model->GetLevel()) level->InsertInstance(model);
        Pieces(model, 3, true);
        // The count is set by hand, with no real track, to choose the case. It goes back to 0 at
        // the end of the loop body so that nothing later looks for a track that is not there.
        model->m_nTracks = c.tracks;
        model->SetInstAlpha(0.5f);
        // The table is not emptied between the cases, so new entries are counted as a difference.
        const int32_t before = level->m_orderTable.entries;
        ELevelDrawData dd;
        model->Draw(dd);
        ASSERT_EQ(level->m_orderTable.entries - before, 2) << c.what << ": the hidden piece is left out";
        const EOrderTableData* const e = level->m_orderTable.head;
        EXPECT_EQ(e->pInstance, model) << c.what;
        if (c.tracks != 0) {
            // The lowest bit is masked off because it may be set beside the controller's address.
            EXPECT_EQ(e->callbackParam2 & ~uintptr_t(1), reinterpret_cast<uintptr_t>(model->GetAnimController()))
                << c.what;
        } else {
            EXPECT_EQ(e->callbackParam2, 0u) << c.what;
            // The entry keeps a pointer into the model and not a copy of the matrix, so the model
            // has to outlive the entry's use.
            EXPECT_EQ(e->pmOrient, &model->GetAdjDrawMatrix()) << c.what;
            EXPECT_EQ(Translation(model->GetAdjDrawMatrix()), Translation(model->GetDrawMatrix())) << c.what;
        }
        model->m_nTracks = 0;
    }
}

TEST_F(IVoksObjectDrawTest, OnlyPiecesThatCastAShadowAreDrawnIntoIt)
{
    IVoksObjectModel* const model = Thing();
    Pieces(model, 4, true);
    model->m_instanceData.m_pDigest[1].m_nShaderFlags = 0x1;
    // Of the four pieces, 0 is hidden and 1 and 2 are kept out by their flags, which leaves piece
    // 3 to reach DisplayList.
    model->m_instanceData.m_pDigest[2].m_nShaderFlags = 0x800;
    RingRC rc;
    ELevelDrawData dd;
    dd.prc = &rc;
    model->DrawAsShadow(dd);
    EXPECT_EQ(rc.lists, 1) << "not the hidden piece, nor those flagged 0x1 or 0x800";
    model->GetXOb()->SetData(34, 1);
    model->RegisterHiddenFn(reinterpret_cast<uintptr_t>(model->GetXOb()), Hidden);
    model->DrawAsShadow(dd);
    EXPECT_EQ(rc.lists, 1) << "a hidden object casts none";
}

TEST_F(IVoksObjectDrawTest, AStillObjectSitsOnTheGroundOnlyWithUnevenTerrain)
{
    ERLevel* const level = m_house.GetRLevel();
    LotGround ground(16, 16, {0.25f, 0x10});
    ground.Install(*level);
    struct Case {
        bool uneven;
        float lift;
        float elevation;
    } const cases[] = {{false, 0.0f, 0.0f}, {true, 0.25f, 4.0f}};
    for (const auto& c : cases) {
        GetULMGlobals()->Cheats.m_enableUnevenTerrain = c.uneven;
        IVoksObjectModel* const model = Thing(5, 6);
        Pieces(model, 1);
        // Read after placing and before drawing, so that a rise in the count comes from Draw.
        const int32_t casts = level->CountOuterLotCasts();
        ELevelDrawData dd;
        model->Draw(dd);
        EXPECT_EQ(level->CountOuterLotCasts() > casts, c.uneven) << c.uneven;
        // The tile height 0.25 lifts the matrix by 0.25 and reads back as elevation 4.0, sixteen
        // times as much.
        EXPECT_FLOAT_EQ(model->GetAdjDrawMatrix()[3][2], c.lift) << c.uneven;
        EXPECT_FLOAT_EQ(model->GetXOb()->GetElevation(), c.elevation) << c.uneven;
    }
}

TEST_F(IVoksObjectDrawTest, SomeSlotsAndEveryCarryKeepAnObjectOffTheGround)
{
    Carrier* const carrier = MakeDrawn<Carrier>(kThingGUID);
    carrier->Place(FTilePt(3, 3), 1, nullptr, 0);
    carrier->AddObjectSlot();
    carrier->AddObjectSlot();
    TestObject* const shelf = MakeDrawn(kThingGUID);
    shelf->Place(FTilePt(5, 5), 1, nullptr, 0);
    shelf->AddObjectSlot();
    TestObject* const box = MakeDrawn(kThingGUID);
    box->AddObjectSlot();
    box->Place(FTilePt(3, 3), 1, carrier, 1);
    TestObject* const cup = MakeDrawn(kThingGUID);
    cup->Place(FTilePt(5, 5), 1, shelf, 0);
    IVoksObjectModel* const model = ModelOf(cup);
    ASSERT_TRUE(model->ShouldPlaceOnTerrain()) << "a standard slot follows the ground";
    ObjectSlot* const slot = shelf->GetObjectSlot(0);
    slot->height = kHeightNonStandard;
    EXPECT_FALSE(model->ShouldPlaceOnTerrain()) << "a non-standard slot at altitude 0";
    // The offset stays set from here on, so that the water flag and the terrain switch below are
    // the cause of their own refusals.
    slot->altOffset = 0.5f;
    EXPECT_TRUE(model->ShouldPlaceOnTerrain()) << "a non-standard slot above it";
    cup->SetData(42, 0x0080);
    EXPECT_FALSE(model->ShouldPlaceOnTerrain()) << "on water";
    cup->SetData(42, 0);
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = false;
    EXPECT_FALSE(model->ShouldPlaceOnTerrain()) << "uneven terrain off";
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = true;

    cup->Pickup();
    // The cup is now two containers deep, in the box in the carrier's slot 1. The last two checks
    // differ in m_person alone, so the rule looks past the box to what holds it.
    cup->Place(FTilePt(3, 3), 1, box, 0);
    ASSERT_EQ(cup->GetContainer(), box);
    EXPECT_TRUE(model->ShouldPlaceOnTerrain()) << "in a box on a table";
    carrier->m_person = Make<cXPerson>(kPersonGUID);
    EXPECT_FALSE(model->ShouldPlaceOnTerrain()) << "in a box a person carries";
}

}  // namespace object_draw_test
