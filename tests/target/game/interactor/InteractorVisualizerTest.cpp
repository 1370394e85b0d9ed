// The tools' feedback in the house's drawing: the active tool's entry in
// the house's list, the level's callback into the tool, the marker over the
// selected person, and the tools' resource sets, shaders and lit models.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/animation/Halomark.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/FloorPainter.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/interactor/SocialModeInteractor.h"
#include "target/game/interactor/WallPainter.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/level/DrawableWorld.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace visualizer_test {

using InteractorModule::DirectInteractor;
using InteractorModule::InteractorManager;
using InteractorModule::InteractorVisualizer;

// Exercises the route from an active tool to the screen: SetupDrawCallback links an entry into the
// house's list, the level copies it to its order table and draws it, and the callback looks up the
// player's tool and has it draw. A recording render context and a recording tool stand at the far
// end, so the tests judge what arrives there. The first fixture runs the full route through the
// interactor manager and the marker; the second uses a visualizer of its own to check resource
// sets, shader selection and model lighting. Tools are mostly locals handed over by pointer, so
// they must leave the manager's slot before they go out of scope.
constexpr int32_t kPersonGUID = 0x5A10;

// Keeps the lights and model matrices it is sent.
class VisualizerRC : public ERC {
public:
    // The address shows whose lights were sent, and the copy keeps their values at the time of the
    // call. A null set is noted in lightSets only, so the two vectors can differ in length and
    // must not be indexed together.
    void Lights(const ELights* l) override
    {
        lightSets.push_back(l);
        if (l) lights.push_back(*l);
    }
    // Keeps the first matrix of the array and ignores the count.
    void ModelMatrices(const EMat4* m, int) override { models.push_back(*m); }
    std::vector<const ELights*> lightSets;
    std::vector<ELights> lights;
    std::vector<EMat4> models;
};

// A direct tool that notes the context and draw state of every draw.
class DrawnTool : public DirectInteractor {
public:
    // Notes the shared context and draw state before the base class draws, so the record shows
    // what the callback had set up and not what drawing left behind.
    void Draw(InteractorVisualizer& visualizer) override
    {
        draws.push_back({InteractorVisualizer::s_pERC, GetDrawState()});
        DirectInteractor::Draw(visualizer);
    }
    struct Drawn {
        ERC* rc;
        int32_t state;
    };
    std::vector<Drawn> draws;
};

// Sets up the marker and the manager in order and takes them down in reverse. Tests here use the
// manager's visualizer, not one of their own.
class InteractorVisualizerTest : public DrawableWorld {
protected:
    // The marker's model has to be registered before StartupAll, and the marker has to exist
    // before a tool starts, because a started tool holds a pointer to it.
    void SetUp() override
    {
        DrawableWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(181, kPersonGUID);
        person.Set<DL::type>(2);
        Load({person});
        AddModel(Halomark::kModelId);
        Halomark::StartupAll();
        ASSERT_NE(Halomark::GetHalomark(), nullptr);
        Manager().Initialize({2, 2});
        ASSERT_NE(InteractorManager::GetVisualizer(), nullptr);
    }
    // The manager goes before the marker its tools may point to. The selected person and the
    // camera director are cleared because they point to objects of the finished test, the director
    // being a local there.
    void TearDown() override
    {
        InteractorManager::ResetForTest();
        Halomark::ShutdownAll();
        GetULMGlobals()->_pSelectedVok = nullptr;
        GetULMGlobals()->m_pCameraDirector = nullptr;
        DrawableWorld::TearDown();
    }

    static InteractorManager& Manager() { return *InteractorManager::GetSingleton(); }
    static InteractorVisualizer& Visualizer() { return *InteractorManager::GetVisualizer(); }
    static Halomark& Marker() { return *Halomark::GetHalomark(); }

    // The tool becomes the player's active one, started as the manager
    // starts it.
    static void Activate(DirectInteractor& tool, int32_t player)
    {
        // Fills the player's slot with a bare pointer to the caller's tool, which therefore has to
        // outlive its stay there. The player id goes in twice, for the slot and in the start
        // parameters, and the two must agree.
        Manager().SetPlayerInteractorForTest(player, InteractorModule::DIRECT_INTERACTOR, &tool);
        InteractorModule::Interactor::InteractorParams params;
        params.type = InteractorModule::DIRECT_INTERACTOR;
        params.iPlayerID = player;
        tool.OnStart(&params);
    }

    // Selects the person whether or not it is placed, so a test can have a selected person who is
    // outside the world. If Make fails the selection becomes null and null is returned.
    cXPerson* SelectPerson(bool inWorld)
    {
        cXPerson* const person = Make<cXPerson>(kPersonGUID);
        if (person && inWorld) person->SetLocation(FTilePt(4, 5), 1);
        GetULMGlobals()->_pSelectedVok = person;
        return person;
    }

    // What the level does with the house's list in a frame: each entry
    // copied into the order table, the list emptied, the table drawn.
    void DrawHouseObjects(VisualizerRC& rc)
    {
        // The recording context goes into the level's draw data, from which the order table
        // callback receives it. The list is emptied before drawing because the visualizer links
        // the same entry again next frame; the head left in place would make the hook's entry look
        // queued already.
        ERLevel& level = *m_house.GetRLevel();
        level.m_dd.prc = &rc;
        for (EOrderTableData* d = level.m_houseObjectList; d; d = d->pNext) level.InsertInOrderTable(*d);
        level.m_houseObjectList = nullptr;
        level.DrawOrderTable();
    }
};

// One entry per player serves all frames, so the hook must link it afresh each time and must also
// notice when it is already in the list. Three frames show that neither a lost entry nor a
// leftover link builds up.
TEST_F(InteractorVisualizerTest, TheActiveToolsEntryGoesInOnceAFrameWithItsPlayerAndPosition)
{
    DrawnTool tool;
    Activate(tool, 1);
    tool.GetPos() = EVec3(3.0f, 4.0f, 0.5f);
    ERLevel& level = *m_house.GetRLevel();

    InteractorVisualizer::SetupDrawCallback(&m_house, 0);
    EXPECT_EQ(level.m_houseObjectList, nullptr) << "player 0 has no active tool";

    VisualizerRC rc;
    for (int32_t frame = 1; frame <= 3; ++frame) {
        InteractorVisualizer::SetupDrawCallback(&m_house, 1);
        const EOrderTableData* const entry = level.m_houseObjectList;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, Visualizer().GetDefaultDrawOrderTableData(1));
        EXPECT_EQ(entry->pNext, nullptr);
        EXPECT_EQ(entry->callbackParam1, 1u);
        // The entry points at the tool's position and holds no copy, so a move after the hook
        // still counts when the level draws.
        EXPECT_EQ(entry->pvPos, &tool.GetPos());
        EXPECT_EQ(entry->pInstance, &m_house.m_cursorInstance);
        EXPECT_EQ(entry->pfnCallback, &InteractorVisualizer::InteractorOrderTableCallback);
        // A second hook before the level drew the list queues nothing more.
        InteractorVisualizer::SetupDrawCallback(&m_house, 1);
        // Linking the entry a second time would make it its own successor, and the level's walk
        // over pNext would not end.
        EXPECT_EQ(level.m_houseObjectList, entry);
        ASSERT_EQ(entry->pNext, nullptr) << "linked to itself";
        DrawHouseObjects(rc);
        ASSERT_EQ(tool.draws.size(), size_t(frame));
        EXPECT_EQ(tool.draws.back().rc, &rc);
        EXPECT_EQ(tool.draws.back().state, 0) << "the default entry's draw state";
    }

    // Without a current house the entry goes nowhere.
    GetULMGlobals()->_pCurHouse = nullptr;
    // The house is still passed as an argument here; the current-house global alone decides that
    // nothing is queued.
    InteractorVisualizer::SetupDrawCallback(&m_house, 1);
    EXPECT_EQ(level.m_houseObjectList, nullptr);
}

// The callback is called directly, without a level. The entry's first parameter picks the player's
// tool and the second becomes the visualizer's draw state: player 1 with state 7 gives one draw
// that reads 7. The four states are reset even when no tool is found, so the level cannot go on
// relying on matrices, lights or a shader cached earlier.
TEST_F(InteractorVisualizerTest, TheCallbackDrawsThePlayersToolThenDirtiesTheFourStates)
{
    DrawnTool tool;
    Activate(tool, 1);
    const struct {
        const char* what;
        uintptr_t player;
        uintptr_t state;
        bool drawn;
    } cases[] = {
        {"active tool", 1, 1, true},
        {"other draw state", 1, 7, true},
        {"player without a tool", 0, 1, false},
        {"no such player", 5, 1, false},
    };
    for (const auto& c : cases) {
        tool.draws.clear();
        VisualizerRC rc;
        ELevelDrawData dd;
        dd.prc = &rc;
        // These locals and the shader value 0x40 serve only as non-null starting values, so that a
        // state the callback failed to reset would be noticed.
        EMat4 held;
        ELights lights;
        dd.m_pmCurrModelMatrix = &held;
        dd.m_pmCurrViewMatrix = &held;
        dd.m_plCurrLights = &lights;
        dd.m_pCurrShader = 0x40;
        EOrderTableData entry;
        entry.callbackParam1 = c.player;
        entry.callbackParam2 = c.state;
        InteractorVisualizer::InteractorOrderTableCallback(dd, &entry);
        ASSERT_EQ(tool.draws.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_EQ(tool.draws[0].rc, &rc) << c.what;
            EXPECT_EQ(tool.draws[0].state, int32_t(c.state)) << c.what;
        }
        EXPECT_EQ(dd.m_pmCurrModelMatrix, nullptr) << c.what;
        EXPECT_EQ(dd.m_pmCurrViewMatrix, nullptr) << c.what;
        EXPECT_EQ(dd.m_plCurrLights, nullptr) << c.what;
        EXPECT_EQ(dd.m_pCurrShader, 0u) << c.what;
    }
}

// The first row draws the marker and each later row spoils one of its conditions; without a
// person, inWorld is not read. The tool itself is drawn in all five rows, so the conditions govern
// the marker and not the tool's entry.
TEST_F(InteractorVisualizerTest, TheMarkerIsDrawnOnlyOverASelectedPersonInTheWorldWithField34Clear)
{
    CameraDirector director;
    const struct {
        const char* what;
        bool person, inWorld;
        int16_t field34;
        bool socialCamera;
        bool drawn;
    } cases[] = {
        {"in the world", true, true, 0, false, true},
        {"no selected person", false, false, 0, false, false},
        {"outside the world", true, false, 0, false, false},
        {"field 34 set", true, true, 1, false, false},
        {"social-mode camera", true, true, 0, true, false},
    };
    // Differs from the player's colour, so the colour check at the end of a row passes only if
    // that row's draw set it.
    const EVec3 other(0.1f, 0.2f, 0.3f);
    for (const auto& c : cases) {
        DrawnTool tool;
        Activate(tool, 0);
        ASSERT_EQ(tool.GetHalomark(), &Marker()) << c.what;
        GetULMGlobals()->_pSelectedVok = nullptr;
        if (c.person) SelectPerson(c.inWorld)->SetData(34, c.field34);
        director.m_cameraMode =
            c.socialCamera ? CameraDirector::CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED : CameraDirector::CAMDIR_MODE_NONE;
        // The director outlives the loop, but the global still points to it when the test ends;
        // TearDown clears it.
        GetULMGlobals()->m_pCameraDirector = &director;
        Marker().SetColor(&other);

        InteractorVisualizer::SetupDrawCallback(&m_house, 0);
        VisualizerRC rc;
        DrawHouseObjects(rc);
        ASSERT_EQ(tool.draws.size(), 1u) << c.what;
        bool drawn = false;
        // The marker is recognised by the address of its own light set among those sent, so other
        // lights in the frame do not matter.
        for (const ELights* l : rc.lightSets) drawn = drawn || l == &Marker().m_lights;
        EXPECT_EQ(drawn, c.drawn) << c.what;
        EXPECT_EQ(Marker().m_lights.dir[0].vColor, Halomark::s_halomarkParms.m_playerColor)
            << c.what << ": the player's colour, drawn or not";
        // The tool dies at the end of this pass, so the slot is emptied first; otherwise the
        // manager would keep a dangling pointer.
        Manager().SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, nullptr);
    }
}

// The selected person is in the world, the situation in which the direct tool does draw the
// marker, so its absence here comes from the tool in use.
TEST_F(InteractorVisualizerTest, TheSocialToolsEntryGoesInAtItsPositionAndDrawsNoMarker)
{
    InteractorModule::SocialModeInteractor tool;
    Manager().SetPlayerInteractorForTest(0, InteractorModule::SOCIALMODE_INTERACTOR, &tool);
    SelectPerson(true);
    tool.GetPos() = EVec3(1.0f, 2.0f, 0.0f);
    InteractorVisualizer::SetupDrawCallback(&m_house, 0);
    const EOrderTableData* const entry = m_house.GetRLevel()->m_houseObjectList;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->callbackParam1, 0u);
    EXPECT_EQ(entry->pvPos, &tool.GetPos());
    VisualizerRC rc;
    DrawHouseObjects(rc);
    for (const ELights* l : rc.lightSets) EXPECT_NE(l, &Marker().m_lights);
}

// Follows the tool through its whole life: OnCreate makes its resource set, OnStart readies it for
// drawing, and OnDestroy drops the set, after which the lookup by address gives null.
TEST_F(InteractorVisualizerTest, ThePointerToolHoldsTheBeamModelAndDrawsTheMarkerFromThePlayersEntry)
{
    InteractorModule::RayInteractor tool;
    tool.OnCreate();
    const InteractorResourceSet* const set = Visualizer().GetInteractorResourceSet(&tool);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_ModelLoadRequestSet, std::vector<uint32_t>{0x13187659u});
    EXPECT_TRUE(set->m_ShaderLoadRequestSet.empty());
    EXPECT_TRUE(set->m_DrawOrderTableDataSet.empty()) << "it draws from the player's default entry";

    Manager().SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, &tool);
    // This tool accepts null start parameters; the player is known from the slot it was put into,
    // whose number becomes the entry's player.
    tool.OnStart(nullptr);
    SelectPerson(true);
    tool.GetPos() = EVec3(1.0f, 2.0f, 0.0f);
    InteractorVisualizer::SetupDrawCallback(&m_house, 0);
    const EOrderTableData* const entry = m_house.GetRLevel()->m_houseObjectList;
    ASSERT_EQ(entry, Visualizer().GetDefaultDrawOrderTableData(0));
    EXPECT_EQ(entry->pvPos, &tool.GetPos());
    VisualizerRC rc;
    DrawHouseObjects(rc);
    bool drawn = false;
    for (const ELights* l : rc.lightSets) drawn = drawn || l == &Marker().m_lights;
    EXPECT_TRUE(drawn) << "the marker over the selected person";

    tool.OnStop();
    // The slot is emptied before OnDestroy, so the manager does not hold a tool whose resources
    // are gone.
    Manager().SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    tool.OnDestroy();
    EXPECT_EQ(Visualizer().GetInteractorResourceSet(&tool), nullptr);
}

// Lots 1 to 27 are valid, and the numbers on either side, 0 and 28, give 0. Lot 2 gives 0 as well,
// so a zero result does not tell a bad lot number from a level one.
TEST(InteractorVisualizerLots, ToolFeedbackHeightsAreIndexedFromLotOne)
{
    EXPECT_FLOAT_EQ(InteractorVisualizer::GetGridDrawOffset(1), 0.306f);
    EXPECT_FLOAT_EQ(InteractorVisualizer::GetGridDrawOffset(2), 0.0f);
    EXPECT_FLOAT_EQ(InteractorVisualizer::GetGridDrawOffset(27), 9.466f);
    EXPECT_FLOAT_EQ(InteractorVisualizer::GetGridDrawOffset(0), 0.0f);
    EXPECT_FLOAT_EQ(InteractorVisualizer::GetGridDrawOffset(28), 0.0f);
}

// Resource sets over the disc's shaders and models built in code.
// The painters' own entries: the floor tool's from far off the lot, so its
// preview sorts before the house's objects, the wallpaper tool's at the
// tool; a painter whose set is gone puts nothing in.
TEST_F(InteractorVisualizerTest, ThePaintersPutTheirOwnEntriesInUntilTheirSetsGo)
{
    // Neither painter is put into a player's slot; PreDraw is called straight on the tool, so the
    // entry seen is the one from its own set and not the player's default entry.
    InteractorModule::FloorPainter floor;
    InteractorModule::WallPainter paper;
    const struct {
        InteractorModule::Interactor* tool;
        const char* kind;
        int32_t sortMode;
        bool atTool;
    } cases[] = {{&floor, "floor", 0x1000, false}, {&paper, "paper", 0x2000, true}};
    ERLevel& level = *m_house.GetRLevel();
    for (const auto& c : cases) {
        InteractorModule::Interactor* const tool = c.tool;
        tool->OnCreate();
        level.m_houseObjectList = nullptr;
        tool->PreDraw(Visualizer());
        const EOrderTableData* const entry = level.m_houseObjectList;
        ASSERT_NE(entry, nullptr) << c.kind;
        EXPECT_EQ(entry, Visualizer().GetInteractorResourceSet(tool)->GetOrderTableData(0)) << c.kind;
        EXPECT_EQ(entry->sortMode, c.sortMode) << c.kind;
        EXPECT_EQ(entry->callbackParam1, uintptr_t(tool->GetPlayerId())) << c.kind;
        EXPECT_EQ(entry->callbackParam2, 1u) << c.kind;
        ASSERT_NE(entry->pvPos, nullptr) << c.kind;
        // The wallpaper entry is compared by address, since it must follow the tool, while the
        // floor entry is compared by value, since its position is fixed wherever the tool stands.
        if (c.atTool)
            EXPECT_EQ(entry->pvPos, &tool->GetPos()) << c.kind;
        else
            EXPECT_EQ(*entry->pvPos, EVec3(-1000.0f, -1000.0f, -1000.0f)) << c.kind;

        // The entry in the list belongs to the tool's set, so the list is emptied before OnDestroy
        // drops that set and leaves the pointer stale.
        level.m_houseObjectList = nullptr;
        tool->OnDestroy();
        tool->PreDraw(Visualizer());
        EXPECT_EQ(level.m_houseObjectList, nullptr) << c.kind << " without a set";
    }
}

class InteractorVisualizerResourceTest : public LevelModelWorld {
protected:
    void TearDown() override
    {
        InteractorVisualizer::ResetForTest();
        LevelModelWorld::TearDown();
    }
    // Any tool will do: the sets are keyed by the tool's address.
    class KeyTool : public InteractorModule::Interactor {
    public:
        // Makes no resource set, unlike the real tools above, so a set exists only after a test
        // calls CreateResourceSet.
        void OnCreate() override {}
        void OnDestroy() override {}
        void OnStart(const InteractorParams*) override {}
        void OnStop() override {}
        void Update(float) override {}
        void PreDraw(InteractorVisualizer&) override {}
        void Draw(InteractorVisualizer&) override {}
    } m_tool;
    InteractorVisualizer m_visualizer;
};

// Creating a set twice for one tool must return the first one untouched, or the model reference it
// holds would be lost. Destroying reports whether there was a set, hence true and then false.
TEST_F(InteractorVisualizerResourceTest, ASetIsMadeOnceKeptUntilDestroyedAndReleasesItsResources)
{
    ERModel* const head = AddModel("head", {"wood"});
    const int16_t held = head->GetNumRefs();
    EXPECT_EQ(m_visualizer.GetInteractorResourceSet(&m_tool), nullptr);
    EXPECT_EQ(m_visualizer.GetInteractorResourceSet(nullptr), nullptr);

    InteractorResourceSet* const set = m_visualizer.CreateResourceSet(m_tool);
    ASSERT_NE(set, nullptr);
    set->AddModel(ResId("head"));
    EXPECT_EQ(head->GetNumRefs(), held + 1);
    InteractorResourceSet* const again = m_visualizer.CreateResourceSet(m_tool);
    EXPECT_EQ(again, set);
    EXPECT_EQ(again->GetModel(ResId("head")), head) << "an existing set stays as it was";
    EXPECT_EQ(m_visualizer.GetInteractorResourceSet(&m_tool), set);

    EXPECT_TRUE(m_visualizer.DestroyResourceSet(m_tool));
    EXPECT_EQ(head->GetNumRefs(), held) << "the set's reference is given back";
    EXPECT_EQ(m_visualizer.GetInteractorResourceSet(&m_tool), nullptr);
    EXPECT_FALSE(m_visualizer.DestroyResourceSet(m_tool));
}

TEST_F(InteractorVisualizerResourceTest, ShadersAreSelectedByTheOrderTheSetTookThem)
{
    VisualizerRC rc;
    // No order table callback runs in this test, so the shared context has to be set by hand.
    InteractorVisualizer::s_pERC = &rc;
    EXPECT_FALSE(m_visualizer.SelectShader(m_tool, 0)) << "no set";
    InteractorResourceSet* const set = m_visualizer.CreateResourceSet(m_tool);
    // Sorted by id the map would put them otherwise; the order added counts.
    const uint32_t ids[] = {ResId("wood"), ResId("glass"), ResId("no such shader")};
    // All three ids take an index, the one without a shader too: wood is 0, glass 1 and the
    // missing one 2. A failed load therefore does not shift the indices of those after it.
    for (const uint32_t id : ids) set->AddShader(id);
    EShader::DirtyShader();
    EXPECT_TRUE(m_visualizer.SelectShader(m_tool, 0));
    EXPECT_EQ(EShader::m_gLastShaderSet, set->GetShader(ResId("wood"))->GetShader());
    EXPECT_TRUE(m_visualizer.SelectShader(m_tool, 1));
    EXPECT_EQ(EShader::m_gLastShaderSet, set->GetShader(ResId("glass"))->GetShader());
    EXPECT_FALSE(m_visualizer.SelectShader(m_tool, 2)) << "not loaded";
    // Index 3 is one past the last id and -1 lies before the first; both are refused without a
    // lookup result.
    EXPECT_FALSE(m_visualizer.SelectShader(m_tool, 3));
    EXPECT_FALSE(m_visualizer.SelectShader(m_tool, -1));
    m_visualizer.DestroyResourceSet(m_tool);
}

// Checks one draw from end to end: the light direction from the camera, the colour and its ambient
// share, and the matrix that combines the model's scale with the caller's placement. The scale of
// 2 and the translation (1, 2, 3) are chosen so that a wrong order of the two would show.
TEST_F(InteractorVisualizerResourceTest, AModelIsDrawnScaledAndLitInItsColourAndDefaultLightsAreWhite)
{
    AddModel("beam", {"wood"}, 2.0f);
    VisualizerRC rc;
    InteractorVisualizer::s_pERC = &rc;
    InteractorResourceSet* const set = m_visualizer.CreateResourceSet(m_tool);
    set->AddModel(ResId("beam"));
    const EVec3 colour(0.5f, 1.0f, 0.25f);
    EMat4 orient;
    orient.Id();
    orient.PostTranslate(1.0f, 2.0f, 3.0f);

    m_visualizer.DrawResource(m_tool, ResId("missing"), colour, &orient);
    EXPECT_TRUE(rc.models.empty()) << "a model the set lacks draws nothing";

    // Lit from the camera's view turned a quarter about the vertical.
    EVoksCam camera;
    // The camera looks from (1,1,1) to (4,1,5), a step of (3,0,4) with length 5, so the view
    // direction is (0.6, 0, 0.8). A quarter turn about z takes x to y and gives the (0, 0.6, 0.8)
    // expected below.
    camera.SetPos(EVec3(1.0f, 1.0f, 1.0f), EVec3(4.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, 1.0f));
    GetULMGlobals()->_pCurCam = &camera;
    m_visualizer.DrawResource(m_tool, ResId("beam"), colour, &orient);
    // The camera is a local, so the global must not keep pointing to it.
    GetULMGlobals()->_pCurCam = nullptr;
    ASSERT_EQ(rc.lights.size(), 1u);
    const ELights& lit = rc.lights[0];
    EXPECT_NEAR(lit.dir[0].vDir.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lit.dir[0].vDir.y, 0.6f, 1e-5f);
    EXPECT_NEAR(lit.dir[0].vDir.z, 0.8f, 1e-5f);
    EXPECT_EQ(lit.numDir, 1);
    EXPECT_EQ(lit.numPoint, 0);
    EXPECT_EQ(lit.dir[0].vColor, colour);
    EXPECT_EQ(lit.amb.vColor, colour * Halomark::s_halomarkParms.m_ambScale);
    ASSERT_FALSE(rc.models.empty());
    // The identity's 1 becomes 2 while the translation stays at 1 and 3. Scaling after the
    // translation would have given 2 and 6.
    EXPECT_FLOAT_EQ(rc.models[0][0][0], 2.0f) << "pre-scaled by the model's scaler";
    EXPECT_FLOAT_EQ(rc.models[0][3][0], 1.0f) << "where it was put";
    EXPECT_FLOAT_EQ(rc.models[0][3][2], 3.0f);

    m_visualizer.SetDefaultLights();
    // The default lights arrive as a second set with no directional or point lights, so white
    // ambient light alone remains and the tool's colour does not carry over to later draws.
    ASSERT_EQ(rc.lights.size(), 2u);
    EXPECT_EQ(rc.lights[1].numDir, 0);
    EXPECT_EQ(rc.lights[1].numPoint, 0);
    EXPECT_EQ(rc.lights[1].amb.vColor, InteractorVisualizer::white);
    m_visualizer.DestroyResourceSet(m_tool);
}

}  // namespace visualizer_test
