// A person drawable's frame in a level: which entries reach the order
// table at each alpha (censored or not), the lights with the edge light and
// the ambient floor, the callbacks without a pose, the ring the selected
// person never shows, the switch between the marker and the skill meter,
// and the marker hidden over a pet or a shown meter.
#include "tests/target/game/animation/EVokWorld.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/HalomarkModel.h"
#include "target/game/level/EILight.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/Neighbor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts what reaches the context.
class PersonDrawRC : public ERC {
public:
    // Each override counts calls and passes nothing on, so a call with several matrices still adds
    // one.
    void ModelMatrices(const EMat4*, int) override { ++matrices; }
    void DisplayList(EDL*) override { ++lists; }
    void Lights(const ELights*) override { ++lights; }
    int matrices = 0;
    int lists = 0;
    int lights = 0;
};

using Callback = EOrderTableData::Callback;

// Places a loaded person in a level of its own and leaves it ready to draw: no operation queued,
// drawing on, no frame to skip and full alpha. Tests then either call Draw and read the order
// table, or call an entry's static callback directly with the level's draw data. Both ways draw
// into the counting context, so a test can tell an entry that was inserted from work that was
// actually done.
class PersonDrawTest : public EVokWorld {
protected:
    void SetUp() override
    {
        EVokWorld::SetUp();
        m_level = std::make_unique<ERLevel>();
        m_level->m_dd.prc = &m_rc;
        m_person = Person(kPersonGUID);
        m_vok = m_person->GetEVok();
        ASSERT_NE(m_vok, nullptr);
        ASSERT_TRUE(m_vok->GetIsModelLoaded());
        // The person must be in the level before the frame runs, and the frame must finish the
        // queued operations before the drawing flags are set by hand.
        m_level->InsertInstance(m_vok);
        Frame({m_vok});
        ASSERT_FALSE(m_vok->HasQueuedOperation());
        m_vok->DrawVok(true);
        m_vok->m_bSkipDrawNextFrame = false;
        m_vok->m_instanceAlpha = 1.0f;
    }
    void TearDown() override
    {
        GetULMGlobals()->_pSelectedVok = nullptr;
        Halomark::ShutdownAll();
        // The person leaves the level before the level is destroyed, and the selection is cleared
        // before the base world takes the person away.
        if (m_vok) m_vok->RemoveFromLevel();
        m_level.reset();
        EVokWorld::TearDown();
    }

    // The callbacks of the entries the drawable put in the order table.
    std::vector<Callback> Entries() const
    {
        std::vector<Callback> out;
        // The walk starts at the head, where the latest insertion sits, so callbacks come out in
        // reverse order of insertion.
        for (const EOrderTableData* e = m_level->m_orderTable.head; e; e = e->pNext) out.push_back(e->pfnCallback);
        return out;
    }
    void ClearOrderTable()
    {
        // Freeing the list leaves the table's head pointing at freed entries, so the whole table
        // is reset as well. Without this a later case would also see the entries of earlier ones.
        ERLevel::FreeOTDList(m_level->m_orderTable.head);
        m_level->m_orderTable = {};
    }
    void SetOutsideLights(const EVec3& ambient, int32_t numDir)
    {
        ELightGrid::RoomData& room = *m_level->m_lightGrid.GetRoomData(0);
        room.m_ambient = {EVec3(0.0f), 0.0f, ambient, &m_lamp};
        for (int32_t i = 0; i < numDir; ++i)
            room.m_directional[i] = {EVec3(0.0f, 0.0f, -1.0f), 0.0f, EVec3(0.5f), &m_lamp};
        room.m_nNumDirectional = numDir;
    }

    std::unique_ptr<ERLevel> m_level;
    PersonDrawRC m_rc;
    EIDirLight m_lamp;
    cXPerson* m_person = nullptr;
    EVok* m_vok = nullptr;
};

TEST_F(PersonDrawTest, TheEntriesEachAlphaInserts)
{
    const Callback body = &EVok::VokOrderTableCallback, props = &EVok::PropOrderTableCallback,
                   censor = &EVok::CensorOrderTableCallback, meter = &EVok::SkillMeterOrderTableCallback;
    struct Case {
        float alpha;
        int16_t censorBits;
        std::vector<Callback> entries;  // newest first
        float alphaAfter;
    };
    const Case cases[] = {
        {0.0f, 0, {}, 0.0f},
        {0.5f, 0, {meter, props, body}, 0.5f},  // sorted, and no censor entry
        {1.0f, 0, {meter, censor}, 1.0f},       // body and opaque props drawn at once
        {0.5f, 0x4, {}, 0.0f},                  // censored: whole or gone
        {1.0f, 0x4, {meter, censor}, 1.0f},
    };
    for (const Case& c : cases) {
        // Both the censor bits and the alpha are set again for each case, because a draw can
        // change the alpha: censored at 0.5 it ends at 0, with nothing inserted.
        m_person->SetPersonData(EVok::kPersonDataCensor, c.censorBits);
        m_vok->m_instanceAlpha = c.alpha;
        m_vok->Draw(m_level->m_dd);
        EXPECT_EQ(Entries(), c.entries) << "alpha " << c.alpha << " censor " << c.censorBits;
        EXPECT_EQ(m_vok->m_instanceAlpha, c.alphaAfter) << "alpha " << c.alpha << " censor " << c.censorBits;
        ClearOrderTable();
    }
}

TEST_F(PersonDrawTest, TheEdgeLightTakesTheFourthPlaceOrIsAdded)
{
    struct Case {
        int32_t numDir;
        EVec3 ambient;
        int32_t numDirAfter;
        EVec3 ambientAfter;
    };
    // With four lights the last one is replaced and the count stays 4; with two the edge light
    // becomes the third. In the dim row the expected red is 0.2 / 0.3, about 0.667, which is what
    // raising the brightness to 0.2 gives when red counts for 0.3 of it: 0.1 red has brightness
    // 0.03 and is scaled by about 6.67.
    const Case cases[] = {
        {4, EVec3(0.5f), 4, EVec3(0.5f)},
        {2, EVec3(0.5f), 3, EVec3(0.5f)},
        {0, EVec3(0.0f), 1, EVec3(0.2f)},                     // no ambient: the least grey
        {1, EVec3(0.1f, 0.0f, 0.0f), 2, EVec3(0.2f / 0.3f, 0.0f, 0.0f)},  // dim: scaled up to the least
    };
    for (const Case& c : cases) {
        SetOutsideLights(c.ambient, c.numDir);
        m_vok->Draw(m_level->m_dd);
        const ELights& lights = m_vok->m_instanceData.m_lights;
        // Fatal, because the checks below use numDir - 1 as an index. In each case that is the
        // edge light, whether it replaced a light or was added.
        ASSERT_EQ(lights.numDir, c.numDirAfter) << c.numDir << " directional lights";
        EXPECT_EQ(lights.dir[lights.numDir - 1].vColor, EVec3(0.8f)) << c.numDir << " directional lights";
        EXPECT_EQ(lights.dir[lights.numDir - 1].vDir, EVec3(1.0f, 0.0f, 0.0f)) << "the window's identity view";
        EXPECT_NEAR(lights.amb.vColor.x, c.ambientAfter.x, 1e-6f) << c.numDir << " directional lights";
        EXPECT_NEAR(lights.amb.vColor.y, c.ambientAfter.y, 1e-6f) << c.numDir << " directional lights";
        EXPECT_EQ(m_vok->m_propLights.numDir, c.numDir) << "the props keep the lot's lights";
        ClearOrderTable();
    }
}

TEST_F(PersonDrawTest, WithoutAPoseTheBodyCallbackDrawsNothingAndLeavesTheDrawState)
{
    // Drawing, visibility and the cursor highlight are all switched on, so the missing pose is the
    // only thing left to stop the body and the ring.
    m_vok->m_drawVokThisFrame = true;
    m_vok->m_curtainIsVisible = true;
    m_vok->SetCursFlags(IVokInstance::kCursorHighlight);
    ASSERT_EQ(m_vok->GetAnimController()->GetNodeMatrices(), nullptr);
    ELevelDrawData& dd = m_level->m_dd;
    const EMat4 model = EMat4().Id();
    ELights lights;
    // The draw state gets recognisable values first; if it started out null, a callback that
    // cleared it could not be told from one that left it alone.
    dd.m_pmCurrModelMatrix = &model;
    dd.m_plCurrLights = &lights;
    dd.m_pCurrShader = 0x40;
    EOrderTableData* const entry = &m_vok->m_otd;
    EVok::VokOrderTableCallback(dd, entry);
    EXPECT_EQ(dd.m_pmCurrModelMatrix, &model);
    EXPECT_EQ(dd.m_plCurrLights, &lights);
    EXPECT_EQ(dd.m_pCurrShader, 0x40u);
    EXPECT_EQ(m_rc.matrices + m_rc.lists + m_rc.lights, 0);
    EXPECT_EQ(m_vok->m_scaletime, 0.0f) << "no ring either";

    m_vok->m_drawVokThisFrame = false;
    EVok::VokOrderTableCallback(dd, entry);
    EXPECT_EQ(dd.m_pmCurrModelMatrix, nullptr) << "an undrawn body still ends by dirtying the state";
    EXPECT_EQ(dd.m_plCurrLights, nullptr);
}

TEST_F(PersonDrawTest, TheRingPulsesUnderTheCursorExceptForTheSelectedPerson)
{
    m_vok->SetCursFlags(IVokInstance::kCursorHighlight);
    EVok::VokOrderTableCallback(m_level->m_dd, &m_vok->m_otd);
    EXPECT_FLOAT_EQ(m_vok->m_scaletime, 0.125f);
    // The highlight flag stays set, so only the selection can stop the second callback from
    // advancing the time past 0.125.
    GetULMGlobals()->_pSelectedVok = m_person;
    EVok::VokOrderTableCallback(m_level->m_dd, &m_vok->m_otd);
    EXPECT_FLOAT_EQ(m_vok->m_scaletime, 0.125f) << "the selected person has no ring";
}

TEST_F(PersonDrawTest, MarkerRequestsFollowTheStateTable)
{
    struct Case {
        uint32_t from;
        uint32_t request;
        uint32_t to;
    };
    // Rows read as state, request and resulting state. Request 1 leads to 3 from state 0 but to 8
    // from 5, 7 and 10; request 0 sends 3, 8 and 10 to 7 but 1 to 5. Request 10 is taken at once,
    // and request 2 leaves state 3 as it was.
    const Case cases[] = {
        {0, 1, 3}, {1, 1, 1}, {3, 1, 3}, {8, 1, 8}, {5, 1, 8}, {7, 1, 8}, {10, 1, 8},
        {1, 0, 5}, {0, 0, 0}, {5, 0, 5}, {7, 0, 7}, {3, 0, 7}, {8, 0, 7}, {10, 0, 7},
        {0, 10, 10}, {5, 10, 10}, {3, 2, 3},
    };
    for (const Case& c : cases) {
        m_vok->m_halomarkState = c.from;
        m_vok->m_halomarkTransitionTime = 0.1f;
        m_vok->SetHalomarkState(c.request);
        EXPECT_EQ(m_vok->GetHalomarkState(), c.to) << "request " << c.request << " in state " << c.from;
        // The transition time starts over only when the state really changes, and a change to the
        // sprite state keeps the old time. So 0 to 3 gives 0, while asking for 1 in state 1 leaves
        // 0.1.
        const bool restarted = c.to != c.from && c.to != EVok::kVokMarkerSprite;
        EXPECT_EQ(m_vok->m_halomarkTransitionTime, restarted ? 0.0f : 0.1f)
            << "request " << c.request << " in state " << c.from;
    }
}

TEST_F(PersonDrawTest, TheOwnerEndsTheMarkerTransitionsAndTheMeterEntryEndsItsOwn)
{
    // Each step runs the owner's update and then the meter's callback, as either may end a
    // transition. A step is 0.125 seconds, which a float holds exactly, so run(0.375f) makes three
    // steps and run(0.5f) four.
    const auto run = [this](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.125f) {
            m_vok->UpdateHalomark();
            EVok::SkillMeterOrderTableCallback(m_level->m_dd, &m_vok->m_otdSkillMeter);
        }
    };
    m_vok->SetHalomarkState(EVok::kRequestSkillMeter);
    run(0.5f);
    EXPECT_EQ(m_vok->GetHalomarkState(), EVok::kVokMarkerHalomarkOut) << "only the marker's owner ends it";
    // Until this grab the person does not own the marker, so four steps left the state at
    // HalomarkOut. Once it is the owner, three steps are enough to move on to the meter.
    m_vok->GrabHalomark(m_vok);
    run(0.375f);
    EXPECT_EQ(m_vok->GetHalomarkState(), EVok::kVokMarkerSkillMeterIn);
    run(0.375f);
    EXPECT_EQ(m_vok->GetHalomarkState(), EVok::kVokMarkerSkillMeter);
    m_vok->SetHalomarkState(EVok::kRequestHalomark);
    run(0.375f);
    EXPECT_EQ(m_vok->GetHalomarkState(), EVok::kVokMarkerHalomarkIn);
    run(0.375f);
    EXPECT_EQ(m_vok->GetHalomarkState(), EVok::kVokMarkerHalomark);
}

TEST_F(PersonDrawTest, APetOrAShownMeterHidesTheMarker)
{
    // The world keeps no models: a manager of this test's own holds one
    // that stands in for the marker's.
    constexpr uint32_t kTestMarkerId = 0x4A21;
    _modelman.Init("models");
    ASSERT_TRUE(_modelman.AddResource(new ERModel, kTestMarkerId));
    Halomark::StartupAll();
    Halomark* const marker = Halomark::GetHalomark();
    marker->SetModel(kTestMarkerId);
    // Without a model nothing is drawn for anyone, and the cases that expect a hidden marker would
    // pass for the wrong reason.
    ASSERT_NE(marker->GetModel()->GetModel(), nullptr);
    GetULMGlobals()->_pSelectedVok = m_person;
    Neighbor neighbor;
    m_person->SetNeighbor(&neighbor);

    struct Case {
        int32_t type;
        uint32_t state;
        bool drawn;
    };
    // The cat and both dogs hide the marker, but the boar does not. For an adult the state
    // decides: the meter hides it while shown, coming in or going out, whereas a marker still
    // coming in is already drawn.
    const Case cases[] = {
        {cXPerson::kAdult, EVok::kVokMarkerHalomark, true},
        {cXPerson::kCat, EVok::kVokMarkerHalomark, false},
        {cXPerson::kLargeDog, EVok::kVokMarkerHalomark, false},
        {cXPerson::kSmallDog, EVok::kVokMarkerHalomark, false},
        {cXPerson::kBoar, EVok::kVokMarkerHalomark, true},
        {cXPerson::kAdult, EVok::kVokMarkerSkillMeter, false},
        {cXPerson::kAdult, EVok::kVokMarkerSkillMeterOut, false},
        {cXPerson::kAdult, EVok::kVokMarkerSkillMeterIn, false},
        {cXPerson::kAdult, EVok::kVokMarkerHalomarkIn, true},
    };
    for (const Case& c : cases) {
        neighbor.SetVokType(c.type);
        m_vok->m_halomarkState = c.state;
        // A new context for each case, so the count starts from zero.
        PersonDrawRC rc;
        marker->Draw(&rc);
        EXPECT_EQ(rc.matrices > 0, c.drawn) << "type " << c.type << " state " << c.state;
    }
    // The neighbor is a local and the person outlives it, so it is detached before the test
    // returns. The marker is shut down before the model manager because it still holds a model
    // from it.
    m_person->SetNeighbor(nullptr);
    Halomark::ShutdownAll();
    _modelman.Shutdown();
}

}  // namespace
