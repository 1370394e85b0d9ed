// The character-creation stages over the demo disc's stage levels, loaded
// in lockstep: the camera's viewpoints, blends and zoom, the focus table,
// the lights handed to the people, the frame with and without a room, the
// new family's stage objects, props, crew positions and closing show, the
// mirror, and a stage drawn with a demo person as a PNG.
#include "target/game/dov/DovScene.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EMirrorPortal.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovFamilyScript.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "platform/os/OSHostFolder.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/target/game/dov/ImageGraphics.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/dov/DovSceneInGame.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/targets/CELTarget.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/LevelLighting.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/common/engine/core/Port0Pad.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tests/target/game/weather/WeatherTablesForTest.h"
#include "tools/DemoAmbientScore.h"
#include "tools/DemoDecor.h"
#include "tools/DemoLevel.h"
#include "tools/LevelWriter.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Focus = DovEventChangeFocus;
using M = EMidLotInstance;
// The zoom and delay checks count on this step: 25 frames make 0.5 s and 20 frames make 0.4 s.
// SetUp also puts it in the global _dt, which is a separate input from the argument a test passes
// to Update.
constexpr float kFrame = 0.02f;
// A frame the slide times sum exactly: 160 of them make the show's 5 s.
constexpr float kShowFrame = 1.0f / 32.0f;
// These are button masks of the test pad. The fixture's m_map ties each to a camera command, so a
// test that passes one to Hold drives the zoom through the real command mapping.
constexpr uint32_t kZoomIn = 0x1;
constexpr uint32_t kZoomOut = 0x2;

// Every movie function the scene calls, in order.
std::vector<std::string>* s_pDovSceneCalls = nullptr;
void HeardDovSceneCall(const char* name, int32_t, const char* const*)
{
    // The viewer's hook is a plain function without a context argument, so the names go through
    // this pointer to the running fixture's m_calls. It is null outside a test, and calls heard
    // then are dropped.
    if (s_pDovSceneCalls) s_pDovSceneCalls->push_back(name);
}

// A stage whose room the disc does not hold.
class RoomlessScene : public DovSceneInGame {
public:
    // With an id that no level entry answers to, GetRoom gives null. The rest of the in-game stage
    // is kept, so a test can see which parts of Update and Init need a room.
    uint32_t GetRoomModelId() const override { return 0x0BADF00D; }
};

// The tolerance applies to each axis by itself, not to the distance: with e = 0.1, points that
// differ by 0.09 on all three axes still count as near.
bool Near(const EVec3& a, const EVec3& b, float e = 1e-4f)
{
    return std::fabs(a.x - b.x) <= e && std::fabs(a.y - b.y) <= e && std::fabs(a.z - b.z) <= e;
}

std::string Str(const EVec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A grey ambient and a warm sun from the front left, all day.
LightingSequenceEntry StageDay()
{
    LightingTimeEntry t;
    t.outsideAmbient = {0.5f, 0.5f, 0.5f};
    t.outsideAmbientIntensity = 1.0f;
    t.insideAmbient = {0.5f, 0.5f, 0.5f};
    t.insideAmbientIntensity = 1.0f;
    t.sunPitch = -50.0f;
    t.sunYaw = 200.0f;
    t.sun = {1.0f, 0.95f, 0.85f};
    t.sunIntensity = 0.6f;
    // Both keys hold the same values and differ only in the hour, so a blend between 6:00 and
    // 18:00 gives the same light at any time of day. Tests that set another game time or compare
    // pixels don't depend on the clock.
    LightingTimeEntry morning = t, evening = t;
    morning.hour = 6.0f;
    evening.hour = 18.0f;
    return {"Default", {morning, evening}, 0, 1};
}

// SetUp swaps the program's globals (engine, weather, viewer, family data, frame time) for objects
// the fixture owns, and TearDown puts them back. A global added to one needs its counterpart in
// the other, or the next test in the process inherits a pointer into a destroyed fixture.
class DovSceneTest : public PersonPictureWorld {
protected:
    // The entries must be in the list before the level, dataset and score managers are initialised
    // in SetUp. A failing ASSERT leaves only this function, so the entries after it would be
    // absent while the failure is recorded.
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        AddWhiteShader(entries, "white", EGlobal::kWhiteShaderID);
        ASSERT_TRUE(AddDemoDecorEntries(entries).Ok());
        ASSERT_TRUE(AddDemoStageEntries(entries).Ok());
        ASSERT_TRUE(AddDemoAmbientScores(entries).Ok());
    }
    void SetUp() override
    {
        // These two resets come before the base SetUp, and TearDown repeats them after the base
        // TearDown, so values left in the UI database or the globals by one test, such as
        // DOV_mode, don't reach the next.
        EGlobal::ResetForTest();
        UIDB::ResetForTest();
        PersonPictureWorld::SetUp();
        _levelman.Init("levels");
        _datasetman.Init("datasets");
        g_ambientscoreman.Init("ambientscores");
        // The fixture holds its own reference to the shader for as long as the global points at
        // it. TearDown clears the global first and then gives the reference back, if AddRef gave a
        // shader at all.
        m_white = _shaderman.AddRef(EGlobal::kWhiteShaderID);
        GetULMGlobals()->m_pWhiteShader = m_white;
        m_savedEngine = _pEngine;
        _pEngine = &Engine();
        // Clear once, hurricane three times, rainy and stormy twice: the
        // show's sequence numbers stand as asked. The default day lights
        // the room.
        m_weather = std::make_unique<WeatherTablesForTest>(std::array<int32_t, NUM_WEATHER_STATES>{1, 3, 2, 2}, 0,
                                                           std::vector<LightingSequenceEntry>{StageDay()});
        Globs::pWeatherManager = &m_weather->Weather();
        // The stages read this global besides the time passed to Update: one test calls
        // Update(0.25) and finds 0.02 handed to the weather. It therefore needs a known value in
        // every test.
        m_savedDt = _dt;
        _dt = kFrame;
        UIAUDIO::Instance()->ResetForTest();
        m_savedViewer = _gpKelViewer;
        _gpKelViewer = &m_viewer;
        m_viewer.SetAnimLoadedForTest(true);
        // The list is in place before the watcher is installed, and TearDown removes the watcher
        // before the list, so a call heard in between always finds either a live list or none.
        s_pDovSceneCalls = &m_calls;
        KelViewer::s_callWatcherForHost = HeardDovSceneCall;
        m_mediator.SetNavTarget(&m_editor);
        // The family screen works on the data found through this global, so the swap must come
        // before MakeFamily builds a screen. The old pointer is kept for TearDown.
        m_savedFamily = std::exchange(GetGameData()->m_pFamilyConstructData, &m_family);
        m_family.m_pFamilyName = new StackString2<256>;

        ASSERT_TRUE(m_pad.Install(m_map, int32_t(std::size(m_map)), true));
    }
    void TearDown() override
    {
        // The family screen goes first, while the family data, weather, engine and viewer it was
        // built over are still in place.
        m_caf.reset();
        // A finished script leaves a portrait texture in its slot. It has to be destroyed while
        // _pGfx still stands, before the base TearDown, and the slot's pointer is cleared so that
        // nothing refers to the destroyed texture.
        for (ENeighborhoodCustomChar& slot : m_family.m_vokCustomData) {
            if (slot.GetThumbnailTexturePtr()) _pGfx->Destroy(slot.GetThumbnailTexturePtr());
            slot.SetThumbnailTexturePtr(nullptr);
        }
        GetGameData()->m_pFamilyConstructData = m_savedFamily;
        m_mediator.RemoveAllListeners();
        // Dropping the scene has effects: it clears the engine's current level, suspends the
        // weather and takes the forced rain off. So it must happen before the weather and engine
        // pointers below are withdrawn.
        m_mediator.SetScene(nullptr);
        m_pad.Remove();
        KelViewer::s_callWatcherForHost = nullptr;
        s_pDovSceneCalls = nullptr;
        _gpKelViewer = m_savedViewer;
        Globs::pWeatherManager = nullptr;
        m_weather.reset();
        _dt = m_savedDt;
        _pEngine = m_savedEngine;
        GetULMGlobals()->m_pWhiteShader = nullptr;
        if (m_white) m_white->DelRef();
        g_ambientscoreman.Shutdown();
        _datasetman.Shutdown();
        _levelman.Shutdown();
        // Two tests switch the show off. Resetting the flag here also covers a test that a failed
        // ASSERT ended early.
        GetULMGlobals()->Cheats.m_disableSlideShow = false;
        UIAUDIO::Instance()->ResetForTest();
        PersonPictureWorld::TearDown();
        UIDB::ResetForTest();
        EGlobal::ResetForTest();
    }

    // The family screen over the test's family data, a person in each of
    // the slots; its stage is its own.
    CAFTarget& MakeFamily(std::initializer_list<int32_t> slots)
    {
        // The slots are marked before the screen is constructed, since the constructor is what
        // gives each filled slot its renderer: the callers ask for GetVokRenderer(1) straight
        // after. Marking a slot later would be too late for them.
        for (const int32_t slot : slots) m_family.m_vokCustomData[slot].SetVokInSlot(true);
        m_caf = std::make_unique<CAFTarget>(true);
        return *m_caf;
    }
    // The cast is unchecked and m_caf is dereferenced, so this may be called only after
    // MakeFamily, and only while the screen's scene is a DovSceneDefault.
    DovSceneDefault* FamilyStage() const { return static_cast<DovSceneDefault*>(m_caf->GetScene()); }

    static EEngine& Engine()
    {
        // One engine is built on first use and shared by all the tests in the process, so its
        // current level carries over unless the scene that set it is let go. TearDown does that
        // through SetScene(nullptr).
        static EEngine engine;
        return engine;
    }

    // A scene made, handed to the mediator (its only reference) and
    // registered there, then started.
    template <class Scene>
    Scene* Make()
    {
        // The pointer returned is borrowed. It dangles once the mediator gives up its reference,
        // so a test must not touch it after SetScene(nullptr), and must not delete it.
        Scene* const scene = new Scene;
        m_mediator.SetScene(scene);
        m_mediator.AddListener(scene);
        scene->Init();
        return scene;
    }
    void Hold(uint32_t buttons)
    {
        // The state lasts over the following frames until the next call. Hold(0) releases
        // everything.
        m_pad.Press(0, buttons);
    }
    WeatherManager& Weather() { return m_weather->Weather(); }
    EFamilyConstructData m_family;
    EFamilyConstructData* m_savedFamily = nullptr;
    std::unique_ptr<CAFTarget> m_caf;
    std::string WeatherState()
    {
        // A state without a name becomes "none", since building a std::string from a null pointer
        // is undefined; a comparison then fails with a readable value.
        const char* const name = Weather().GetWeatherStateName(Weather().GetWeatherState());
        return name ? name : "none";
    }

    DovMediator m_mediator;
    DOVTargetMorvo m_editor{true};
    std::unique_ptr<WeatherTablesForTest> m_weather;
    std::vector<std::string> m_calls;
    KelViewer m_viewer;

private:
    // The array is declared before the pad that is installed over it, so it is also destroyed
    // after it. Its full length, the buttonless last entry included, is what SetUp passes to
    // Install.
    EBtnToCmdAssoc m_map[3] = {
        {ECTRL_CMD_CAMERA_ZOOM_IN, kZoomIn}, {ECTRL_CMD_CAMERA_ZOOM_OUT, kZoomOut}, {0x7FFFFFFF, 0}};
    Port0Pad m_pad;
    KelViewer* m_savedViewer = nullptr;
    EEngine* m_savedEngine = nullptr;
    ERShader* m_white = nullptr;
    float m_savedDt = 0.0f;
};

// ---------------------------------------------------------------- the base scene

TEST_F(DovSceneTest, PositionsAndInterfacesAnswerAsTheStageHasThem)
{
    DovScene* const scene = Make<DovSceneInGame>();
    // Position and facing start at 9, a value the stage doesn't give, so the checks after the
    // first call prove that both were written.
    EVec3 pos(9.0f);
    float facing = 9.0f;
    ASSERT_TRUE(scene->GetObjectPosition(0, pos, facing));
    EXPECT_TRUE(Near(pos, EVec3(0.0f)));
    EXPECT_NEAR(facing, 3.14159265f, 1e-6f);
    ASSERT_TRUE(scene->GetObjectPosition(3, pos, facing));
    EXPECT_TRUE(Near(pos, EVec3(-4.258f, -6.391f, 0.0f))) << Str(pos);
    EXPECT_FLOAT_EQ(facing, -0.7854f);
    // Index 7 has no place on the stage. The call must return false and leave both outputs alone,
    // so the values of index 3 are expected to survive it.
    EXPECT_FALSE(scene->GetObjectPosition(7, pos, facing));
    EXPECT_TRUE(Near(pos, EVec3(-4.258f, -6.391f, 0.0f))) << "unchanged";
    EXPECT_FLOAT_EQ(facing, -0.7854f);

    ASSERT_EQ(scene->GetRefCount(), 1u);
    void* out = nullptr;
    // Each successful query adds a reference, here from 1 to 3. An unknown id or a null output
    // adds none. The two Releases then bring the count back to the mediator's 1; one more would
    // destroy the scene under it.
    EXPECT_TRUE(scene->QueryInterface(0xDF5C48C6, &out));
    EXPECT_EQ(out, scene);
    EXPECT_TRUE(scene->QueryInterface(IID_IConsoleUnknown, &out));
    EXPECT_EQ(scene->GetRefCount(), 3u);
    // Cleared again so that the later null check shows that the refused query stored no pointer,
    // rather than finding the one from the query before.
    out = nullptr;
    EXPECT_FALSE(scene->QueryInterface(2, &out));
    EXPECT_FALSE(scene->QueryInterface(IID_DovScene, nullptr));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(scene->GetRefCount(), 3u);
    EXPECT_EQ(scene->Release(), 2u);
    EXPECT_EQ(scene->Release(), 1u);
    EXPECT_STREQ(scene->GetSceneName(), "ingame");
    EXPECT_STREQ(scene->GetAmbientScoreName(), "scoreDOV");
    EXPECT_EQ(scene->GetClipNear(), 0.65f);
}

// A new move takes over from one under way at the smaller of p and 1 - p, where p is the progress
// so far. At 0.7 it starts at 0.3, at 0.3 it starts at 0.3, and from rest, where p is 1, it starts
// at 0.
TEST_F(DovSceneTest, AMoveStartsFromTheMirroredProgressOfTheOneUnderWay)
{
    DovScene* const scene = Make<DovSceneInGame>();
    const EVec3 rest = DovScene::m_cameraAngles[0].eye;
    ASSERT_TRUE(Near(scene->GetCameraPos(), rest));
    // The index is out of range, so the call must be ignored as a whole. Blend 1 means at rest;
    // had a move begun, it would have dropped to 0.
    scene->RepositionCamera(9, 1.0f, 0.0f);
    EXPECT_EQ(scene->GetCurrentAngle(), 0) << "a viewpoint of 9 changes nothing";
    EXPECT_EQ(scene->GetCameraBlend(), 1.0f);

    struct Case {
        float progress;  // of the move under way; 1 at rest
        float start;
    } const cases[] = {{0.7f, 0.3f}, {0.3f, 0.3f}, {1.0f, 0.0f}};
    for (const Case& c : cases) {
        scene->InitCamera(0);
        // Progress 1 is the resting state that InitCamera has just set, so that case starts no
        // first move. For the others a one-second move is advanced by c.progress seconds, which
        // makes the blend equal to it.
        if (c.progress < 1.0f) {
            scene->RepositionCamera(3, 1.0f, 0.0f);
            scene->UpdateCamera(c.progress);
            ASSERT_NEAR(scene->GetCameraBlend(), c.progress, 1e-5f);
        }
        scene->RepositionCamera(5, 1.0f, 0.0f);
        EXPECT_NEAR(scene->GetCameraBlend(), c.start, 1e-5f) << "requested at " << c.progress;
    }
    // Half way through a one-second blend the eye is half way along.
    scene->InitCamera(0);
    scene->RepositionCamera(4, 1.0f, 0.0f);
    scene->UpdateCamera(0.5f);
    const EVec3 end = DovScene::m_cameraAngles[4].eye;
    // The midpoint shows where the eye is at half time, but not the shape of the path: an easing
    // that is symmetric about the middle would give the same point.
    EXPECT_TRUE(Near(scene->GetCameraPos(), rest + (end - rest) * 0.5f)) << Str(scene->GetCameraPos());
    // The time adds up to 1.1 s for a one-second move, so the blend must be clamped to exactly 1
    // and the eye must land on the end point without passing it.
    scene->UpdateCamera(0.6f);
    EXPECT_EQ(scene->GetCameraBlend(), 1.0f);
    EXPECT_TRUE(Near(scene->GetCameraPos(), end));
}

TEST_F(DovSceneTest, HoldingZoomOutReachesTheAlternativeViewpointAndANewMoveResetsIt)
{
    DovScene* const scene = Make<DovSceneInGame>();
    scene->InitCamera(4);
    Hold(kZoomOut);
    // Ten frames of 0.02 s are 0.2 s out of the 0.5 s a full zoom takes, which gives 0.2 / 0.5 =
    // 0.4. The 15 frames further down bring the total to 25 frames, 0.5 s, and so to 1.
    for (int i = 0; i < 10; ++i) scene->UpdateCamera(kFrame);
    EXPECT_NEAR(scene->GetAltCameraBlend(), 0.4f, 1e-5f);
    // From the resting camera, not from the origin.
    const EVec3 rest = DovScene::m_cameraAngles[4].eye, alt = DovScene::m_altCameraAngles[4].eye;
    EXPECT_GT(scene->GetCameraPos().z, 1.8f) << Str(scene->GetCameraPos());
    for (int i = 0; i < 15; ++i) scene->UpdateCamera(kFrame);
    EXPECT_NEAR(scene->GetAltCameraBlend(), 1.0f, 1e-5f) << "0.5 s of zoom out";
    EXPECT_TRUE(Near(scene->GetCameraPos(), alt)) << Str(scene->GetCameraPos());
    Hold(0);
    scene->UpdateCamera(kFrame);
    EXPECT_TRUE(Near(scene->GetCameraPos(), alt)) << "released, it stays";
    Hold(kZoomIn);
    // Thirty frames are 0.6 s, more than the 0.5 s needed to come back. The surplus makes the
    // blend reach its lower limit, so it can be compared with exactly 0.
    for (int i = 0; i < 30; ++i) scene->UpdateCamera(kFrame);
    EXPECT_EQ(scene->GetAltCameraBlend(), 0.0f);
    EXPECT_TRUE(Near(scene->GetCameraPos(), rest));
    // One frame of zoom out makes the alternative blend non-zero, about 0.04, so that the reset by
    // RepositionCamera has something to reset.
    Hold(kZoomOut);
    scene->UpdateCamera(kFrame);
    scene->RepositionCamera(2, 1.0f, 0.0f);
    EXPECT_EQ(scene->GetAltCameraBlend(), 0.0f);
}

TEST_F(DovSceneTest, FocusMovesTheCameraByTheModeAndTheTable)
{
    DovScene* const scene = Make<DovSceneInGame>();
    // The mode decides how a focus is read. On the family stage focus 0 moves to viewpoint 8
    // without delay and takes the sound listener to a crew place, while in mode 0, further down,
    // the same focus 0 moves nothing.
    UIDB::UIDBSetInt("DOV_mode", DovScene::kDovModeFamilyStage);
    m_mediator.PostEvent(Focus(Focus::VOK_UPPERBODY, 0, 0, 0));
    EXPECT_EQ(scene->GetCurrentAngle(), 8);
    EXPECT_EQ(scene->GetCameraMoveDelay(), 0.0f);
    ASSERT_FALSE(scene->GetAmbientPlayer()->GetListenerInfos().empty());
    EXPECT_TRUE(Near(scene->GetAmbientPlayer()->GetListenerInfos()[0].m_pos, DovScene::kPosVokCAR[1]));
    m_mediator.PostEvent(Focus(Focus::VOK_UPPERBODY, 14, 0, 0));
    EXPECT_EQ(scene->GetCurrentAngle(), 0);
    EXPECT_TRUE(Near(scene->GetAmbientPlayer()->GetListenerInfos()[0].m_pos, DovScene::kVokPosDefault));

    UIDB::UIDBSetInt("DOV_mode", 0);
    struct Case {
        int32_t focus;
        int32_t viewpoint;  // -1: none
    } const cases[] = {{14, 2}, {41, 6}, {13, -1}, {2, 1},   {28, 1},  {12, 4}, {33, 4},
                       {37, 3}, {38, 5}, {42, 7},  {23, -1}, {52, -1}, {0, -1}};
    // InitCamera puts the camera at viewpoint 0 with blend 1 before each row. A focus without a
    // viewpoint must leave exactly that; a focus with one changes the angle at once and sets the
    // blend to 0, although the camera itself hasn't moved yet.
    for (const Case& c : cases) {
        scene->InitCamera(0);
        m_mediator.PostEvent(Focus(Focus::VOK_UPPERBODY, c.focus, 0, 0));
        EXPECT_EQ(scene->GetCurrentAngle(), c.viewpoint < 0 ? 0 : c.viewpoint) << "focus " << c.focus;
        EXPECT_EQ(scene->GetCameraBlend(), c.viewpoint < 0 ? 1.0f : 0.0f) << "focus " << c.focus;
        if (c.viewpoint >= 0) {
            EXPECT_EQ(scene->GetCameraMoveDelay(), 0.4f) << "focus " << c.focus;
        }
    }
    // Focus 14's move waits 0.4 s before it blends.
    scene->InitCamera(0);
    m_mediator.PostEvent(Focus(Focus::VOK_UPPERBODY, 14, 0, 0));
    // Nineteen frames are 0.38 s, just short of the 0.4 s delay. The twentieth reaches it, and the
    // second of the two updates below gives the blend time to advance whichever way the float sum
    // rounds.
    for (int i = 0; i < 19; ++i) scene->Update(kFrame);
    EXPECT_FALSE(scene->IsCameraMoving());
    EXPECT_TRUE(Near(scene->GetCameraPos(), DovScene::m_cameraAngles[0].eye));
    scene->Update(kFrame);
    scene->Update(kFrame);
    EXPECT_TRUE(scene->IsCameraMoving());
    EXPECT_GT(scene->GetCameraBlend(), 0.0f);
}

TEST_F(DovSceneTest, WithoutARoomTheCameraAndScoreRunButNotTheWeatherTimeOrLights)
{
    // Suspended and -1 are set beforehand as marks. If they are still there after the update, the
    // roomless stage hasn't touched the weather.
    Weather().Suspend();
    Weather().SetShaderDT(-1.0f);
    DovScene* const roomless = Make<RoomlessScene>();
    EXPECT_EQ(roomless->GetRoom(), nullptr);
    ASSERT_NE(roomless->GetAmbientPlayer()->GetAmbientScore(), nullptr) << "scoreDOV";
    EXPECT_EQ(roomless->GetAmbientPlayer()->GetState(), SCORE_RUNNING);
    roomless->RepositionCamera(3, 1.0f, 0.0f);
    roomless->Update(0.25f);
    EXPECT_NEAR(roomless->GetCameraBlend(), 0.25f, 1e-5f);
    EXPECT_EQ(Weather().GetShaderDT(), -1.0f);
    EXPECT_TRUE(Weather().IsSuspended());
    EXPECT_FALSE(Weather().IsForceRain());
    // Gone with the mediator's reference, it leaves the mediator's
    // listeners too: the next event reaches nobody.
    m_mediator.SetScene(nullptr);
    m_mediator.PostEvent(Focus(Focus::VOK_UPPERBODY, 14, 0, 0));

    // The in-game stage keeps the running game's time.
    const int32_t afternoon = GameTime::SecondsInADay * 3 + 15 * GameTime::SecondsInAnHour;
    // The time must be in the UI database before the stage is made, because the stage picks it up
    // when it starts. It is 15:00 on a day three days past the epoch, unlike a new family's start
    // time.
    UIDB::UIDBSetInt("DOV_CurrentGameTime", afternoon);
    DovScene* const scene = Make<DovSceneInGame>();
    ASSERT_NE(scene->GetRoom(), nullptr);
    EXPECT_EQ(scene->GetCurrentGameTime().GetSecondsSinceEpoch(), afternoon);
    EXPECT_EQ(Engine().GetCurrentLevel(), scene->GetRoom());
    // The 0.25 passed here differs from the global frame time on purpose: the weather must receive
    // the global 0.02 and not the argument.
    scene->Update(0.25f);
    EXPECT_EQ(Weather().GetShaderDT(), kFrame) << "the global frame time";
    EXPECT_FALSE(Weather().IsSuspended());
    EXPECT_TRUE(Weather().IsForceRain());
    // Letting the scene go has to undo what it did to shared state: the engine's level, the
    // running weather and the forced rain. Otherwise the engine would keep a pointer to a room
    // that belonged to a stage already gone.
    m_mediator.SetScene(nullptr);
    EXPECT_EQ(Engine().GetCurrentLevel(), nullptr);
    EXPECT_TRUE(Weather().IsSuspended());
    EXPECT_FALSE(Weather().IsForceRain()) << "the in-game stage's rain goes with it";
}

TEST_F(DovSceneTest, ThePeoplesLightsRaiseTheAmbientScaleTheLightsAndAddAnEdgeLight)
{
    DovScene* const scene = Make<DovSceneInGame>();
    ERLevel* const room = scene->GetRoom();
    ASSERT_NE(room, nullptr);
    ViewRecordingRC rc;
    rc.Init(RC_IMMEDIATE);
    scene->SetUpWindow(&rc);
    // The tuning is a global, so it is copied and put back afterwards. A contrast of 0.5 makes a
    // direction light of 1.0 come out as 0.5, which is easy to tell from an untouched one.
    const VokLightingTuning saved = g_vokLightingTuning;
    g_vokLightingTuning.m_vokContrast = 0.5f;
    ELightGrid::RoomData& outside = *room->m_lightGrid.GetRoomData(0);

    // Below a brightness of 0.2 the ambient is raised. Black has nothing to scale and becomes grey
    // 0.2. Red 0.1 has a brightness of 0.03, so it is multiplied by 0.2 / 0.03 and becomes about
    // 0.667, still pure red. Grey 0.5 is bright enough and stays. The last row asks for no edge
    // light, and then neither the ambient nor the lights are changed.
    struct Case {
        EVec3 ambient;  // on when not black
        int32_t dirs;
        bool edge;
        EVec3 lit;
        int32_t litDirs;
    } const cases[] = {
        {EVec3(0.0f), 0, true, EVec3(0.2f), 1},
        {EVec3(0.1f, 0.0f, 0.0f), 1, true, EVec3(0.2f / 0.03f * 0.1f, 0.0f, 0.0f), 2},
        {EVec3(0.5f), 4, true, EVec3(0.5f), 4},
        {EVec3(0.0f), 2, false, EVec3(0.0f), 2},
    };
    for (const Case& c : cases) {
        outside.m_ambient.m_color = c.ambient;
        // A black ambient goes with no light source, the state of a room whose ambient is off. The
        // grid is edited in place, so each row must set both fields and the light count anew.
        outside.m_ambient.m_light = c.ambient == EVec3(0.0f) ? nullptr : room->GetSunAmbient();
        outside.m_nNumDirectional = c.dirs;
        for (int32_t i = 0; i < c.dirs; ++i) outside.m_directional[i].m_color = EVec3(1.0f);
        rc.lights.clear();
        scene->ApplyLighting(&rc, EVec3(0.0f), c.edge);
        ASSERT_EQ(rc.lights.size(), 1u);
        const ELights& l = rc.lights.back();
        EXPECT_TRUE(Near(l.amb.vColor, c.lit)) << Str(c.ambient) << " gives " << Str(l.amb.vColor);
        ASSERT_EQ(l.numDir, c.litDirs) << Str(c.ambient);
        // The edge light, when asked for, is the last in the list and is left out here. With four
        // room lights the list is full, so three scaled ones remain and the edge light takes the
        // fourth place.
        for (int32_t i = 0; i < c.litDirs - (c.edge ? 1 : 0); ++i)
            EXPECT_FLOAT_EQ(l.dir[i].vColor.x, c.edge ? 0.5f : 1.0f) << "light " << i;
        if (!c.edge) continue;
        // The edge light comes from the side of the view, at the tuned grey,
        // in place of a fourth light.
        const EDirLight& e = l.dir[c.litDirs - 1];
        EXPECT_TRUE(Near(e.vColor, EVec3(g_vokLightingTuning.m_vokEdgeLightIntensity)));
        EVec3 view = scene->GetCameraTarget() - scene->GetCameraPos();
        view.Normalize();
        // The product of two EVec3 is the dot product: 1 with itself means unit length, and 0 with
        // the view direction means that the light falls exactly from the side.
        EXPECT_NEAR(e.vDir * e.vDir, 1.0f, 1e-4f);
        EXPECT_NEAR(e.vDir * view, 0.0f, 1e-4f);
    }
    g_vokLightingTuning = saved;
    rc.Terminate();
    // Without a current level there is no light grid to read, and ApplyLighting must send nothing
    // at all. The room is put back afterwards, because the scene is still alive and is let go only
    // in TearDown.
    _pEngine->SetCurrentLevel(nullptr);
    rc.lights.clear();
    scene->ApplyLighting(&rc, EVec3(0.0f), true);
    EXPECT_TRUE(rc.lights.empty()) << "without a current level";
    _pEngine->SetCurrentLevel(room);
}

// ---------------------------------------------------------------- the new family's stage

TEST_F(DovSceneTest, TheFamilyStageHoldsItsObjectsPropsAndCrewPositions)
{
    auto* const scene = Make<DovSceneDefault>();
    ASSERT_NE(scene->GetRoom(), nullptr);
    EXPECT_EQ(scene->GetClipNear(), 0.7f);
    EXPECT_EQ(scene->GetCurrentGameTime(), GameTime::GetGameStartTime());
    ASSERT_NE(scene->GetBoat(), nullptr);
    ASSERT_NE(scene->GetDock(), nullptr);
    EXPECT_EQ(scene->GetBoat()->m_visMidFlags, 0u);
    // A prop's flag is 1 while hidden, whereas the boat's is 0. The stage must find all ten kinds
    // when it starts, even though none is shown before the show.
    for (uint32_t kind = 1; kind <= 10; ++kind) {
        ASSERT_NE(scene->GetPropOfKind(kind), nullptr) << "kind " << kind;
        EXPECT_EQ(scene->GetPropOfKind(kind)->m_visMidFlags, 1u) << "kind " << kind << " hidden";
    }
    EXPECT_NE(scene->GetPropOfKind(2), scene->GetPropOfKind(3));
    EXPECT_EQ(scene->GetPropOfKind(11), nullptr);

    // A prop is found in two steps, from member to crew position and from position to kind. Member
    // 1 stands at position 0, which holds kind 1 at bone 53; member 3 is at position 5 with kind
    // 6; member 0 is at position 4, which holds nothing.
    const uint32_t before[6] = {4, 0, 1, 5, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(scene->MapVokIndexToCrewPosition(i), before[i]) << "member " << i;
    EXPECT_EQ(scene->GetPropForVok(1), scene->GetPropOfKind(1));
    EXPECT_EQ(scene->GetPropBoneForVok(1), 53u);
    EXPECT_EQ(scene->GetPropForVok(0), nullptr);
    EXPECT_EQ(scene->GetPropBoneForVok(0), 0u);
    EXPECT_EQ(scene->GetPropForVok(3), scene->GetPropOfKind(6)) << "crew position 5 holds kind 6";
    // Past the table: the member's own index, and nothing held.
    EXPECT_EQ(scene->MapVokIndexToCrewPosition(6), 6u);
    EXPECT_EQ(scene->GetPropForVok(6), nullptr);
    EXPECT_EQ(scene->GetPropBoneForVok(7), 0u);

    // A seat is the boat's bone; a bone the boat lacks gives the identity.
    EMat4 seat, bone;
    // Member 0 has crew position 4, whose seat is the boat's bone 24. Elements 12 to 14 of the
    // matrix are its translation, so the two places are compared without regard to rotation.
    scene->GetVokOrient(0, seat);
    scene->GetBoat()->GetAnimController()->CalcNodeOrient(24, bone);
    EXPECT_TRUE(Near(EVec3(seat.d[12], seat.d[13], seat.d[14]), EVec3(bone.d[12], bone.d[13], bone.d[14])));
    EXPECT_GT(std::fabs(seat.d[12]) + std::fabs(seat.d[13]), 1.0f) << "a seat on the boat, not the origin";
    // The boat's controller is given the tree's skeleton instead. Bone 24 needs at least 25 nodes,
    // and the ASSERT makes sure that the tree has fewer; otherwise the identity expected below
    // would prove nothing.
    scene->GetBoat()->GetAnimController()->Init(demo_decor::kTreeCharacterId, E_AC_OBJECT_TYPE, 0);
    ASSERT_LT(scene->GetBoat()->GetAnimController()->GetNodeCount(), 25);
    scene->GetVokOrient(0, seat);
    EMat4 identity;
    identity.Id();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(seat.d[i], identity.d[i]) << i;
}

TEST_F(DovSceneTest, TheMirrorStandsOffTheGlassAndIsDrawnOnlyWhileTheEditorLooksIntoIt)
{
    auto* const scene = Make<DovSceneDefault>();
    const DovSceneMirror& mirror = scene->GetMirror();
    ASSERT_NE(mirror.GetPortal(), nullptr);
    ASSERT_NE(mirror.GetModel(), nullptr);
    EXPECT_TRUE(Near(mirror.GetPortalCorner(0), EVec3(-0.9848f, 0.1147f, 0.2354f))) << Str(mirror.GetPortalCorner(0));
    EXPECT_FALSE(scene->GetMirrorCorners(nullptr));

    ViewRecordingRC rc;
    auto draw = [&](bool viewing) {
        // The family of several is the one mode not looking into the mirror.
        m_editor.GetMediator()->SetDovMode(viewing ? 0 : 3);
        // The counters start from zero for each frame, so the two draws can be compared with each
        // other. The plain frame serves as the baseline, which keeps the test independent of how
        // many lights drawing the room sets.
        rc.zClears = 0;
        rc.lights.clear();
        rc.Init(RC_IMMEDIATE);
        scene->Draw(&rc);
        rc.Terminate();
    };
    draw(false);
    const int plainClears = rc.zClears;
    const size_t plainLights = rc.lights.size();
    draw(true);
    EXPECT_EQ(rc.zClears, plainClears + 1) << "the reflection's depth reset";
    EXPECT_EQ(rc.lights.size(), 2 * plainLights + 1) << "the room reflected, then the frame lit";
    // The portal's flag is up only while the reflection is drawn. Left up after the frame, it
    // would make later drawing look like part of a reflection.
    EXPECT_FALSE(mirror.GetPortal()->IsRendering());
}

// One renderer in slot 1 of the family screen; the show run frame by frame
// to its end, each change of slide noted with what came with it.
TEST_F(DovSceneTest, TheClosingShowRunsItsSlidesPhoneWeatherSoundsAndProps)
{
    CAFTarget& family = MakeFamily({1});
    ASSERT_NE(family.GetVokRenderer(1), nullptr);
    DovVokRenderer& renderer = *family.GetVokRenderer(1);
    DovSceneDefault* const scene = FamilyStage();
    scene->Update(kFrame);
    // The opening dataset must not be loaded by merely having the stage: PlayClosingSequence
    // brings it in, and the check after that call relies on it having been absent here.
    const uint32_t opening = EResourceManager::CalcId(DovSceneDefault::kOpeningDatasetName);
    EXPECT_FALSE(_datasetman.IsLoaded(opening));
    EXPECT_FALSE(scene->IsClosingSequenceStarted());
    EXPECT_FALSE(scene->IsClosingSequenceComplete());

    scene->PlayClosingSequence();
    // The phone's movie has loaded.
    ASSERT_NE(scene->GetCelPhoneScreen(), nullptr);
    // The call goes through the phone's movie, and the value it returns belongs to the caller, who
    // has to free it. The value itself isn't examined.
    VoksKelFreeFunc(scene->GetCelPhoneScreen()->GetVariable("CEL_exists"));
    EXPECT_TRUE(_datasetman.IsLoaded(opening)) << "resident, though let go";
    EXPECT_TRUE(scene->IsClosingSequenceStarted());
    EXPECT_TRUE(renderer.AreAnimationsFrozen()) << "the family stands still for the show";
    EXPECT_EQ(scene->GetBoat()->m_bFreezeAnimation, 1);
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{1893605062u});
    UIAUDIO::Instance()->ResetForTest();

    // One record holds the state at the frame where the slide changed. The calls and sounds are
    // those heard since the change before, because both lists are emptied after each record.
    struct Change {
        int32_t frame;
        eSlideShowSequence slide;
        std::vector<std::string> calls;
        std::string weather;
        int32_t sequence;
        bool rain;
        std::vector<uint32_t> sounds;
        uint32_t boatAnim;
        const EMidLotInstance* prop;
        uint32_t bone;
    };
    std::vector<Change> changes;
    int32_t completeFrom = -1;
    // The calls made while the show was being started are dropped, so the first record holds only
    // what the opening slide itself caused.
    m_calls.clear();
    eSlideShowSequence slide = scene->GetCurrentSlide();
    // The global frame time and the argument of Update are set to the same 1/32 s. It is exact in
    // binary, so the sums carry no rounding and the changes can be expected at exact frames.
    _dt = kShowFrame;
    // The expected end is at frame 864. The limit of 1000 ends the loop if the show never
    // completes, and the count of changes then fails instead of the test hanging.
    for (int32_t frame = 1; frame <= 1000 && slide != DOV_SCENE_SLIDE_COMPLETED; ++frame) {
        scene->Update(kShowFrame);
        if (completeFrom < 0 && scene->IsClosingSequenceComplete()) completeFrom = frame;
        if (scene->GetCurrentSlide() == slide) continue;
        slide = scene->GetCurrentSlide();
        // The boat's idle track may be absent, in which case 0 is recorded, rather than reading
        // through a null pointer.
        const EACTrack* const track = scene->GetBoat()->GetAnimController()->FindTrack(E_AC_IDLE_TRACK);
        changes.push_back({frame, slide, m_calls, WeatherState(), Weather().GetWeatherStateSequenceNumber(),
                           Weather().IsForceRain(), UIAUDIO::Instance()->PlayedForTest(), track ? track->animID : 0u,
                           renderer.GetProp(), renderer.GetPropBone()});
        m_calls.clear();
        UIAUDIO::Instance()->ResetForTest();
        // The capsizing reseats three of the six: member 0 goes from position 4 to 5, member 3
        // from 5 to 3 and member 5 from 3 to 4. The others keep their places. The table stays a
        // permutation, so no two members share a seat.
        if (slide == DOV_SCENE_SLIDE_CAPSIZING) {
            const uint32_t after[6] = {5, 0, 1, 3, 2, 4};
            for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(scene->MapVokIndexToCrewPosition(i), after[i]) << "member " << i;
        }
    }
    constexpr uint32_t kPhone = DovSceneDefault::kPhoneSound;
    const EMidLotInstance* const cup0 = scene->GetPropOfKind(1);
    // Frames divided by 32 give seconds: the first four slides last 5 s each, up to frame 640, and
    // the capsizing lasts 7 s, up to 864 or 27 s. The weather's sequence numbers stay below the
    // counts given in SetUp, for instance 2 of 3 for the hurricane. Member 1, at position 0, holds
    // the first cup during the singing only.
    const Change expected[] = {
        {160,
         DOV_SCENE_SLIDE_FISHING,
         {"celGotoNoPower", "celGotoMidPower"},
         "clear",
         0,
         true,
         {kPhone, kPhone, 3923201916u},
         0x2549ADE0,
         nullptr,
         0},
        {320,
         DOV_SCENE_SLIDE_SINGING,
         {"celGotoRedPower"},
         "stormy",
         1,
         true,
         {kPhone, 2664464362u},
         0xCB47CCCC,
         cup0,
         53},
        {480,
         DOV_SCENE_SLIDE_DRINKING,
         {"celGotoYellowPower"},
         "hurricane",
         2,
         true,
         {kPhone, 11856457u},
         0xBC40FC5A,
         nullptr,
         0},
        {640,
         DOV_SCENE_SLIDE_CAPSIZING,
         {"celGotoNoPower"},
         "rainy",
         1,
         true,
         {kPhone, 2008275679u},
         0x5523596F,
         nullptr,
         0},
        {864, DOV_SCENE_SLIDE_COMPLETED, {}, "clear", 0, false, {}, 0x5523596F, nullptr, 0},
    };
    // The sizes must match before the loop, which indexes both lists with the same i. Comparing
    // field by field lets a failure name the change and the value that differ.
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& got = changes[i];
        const Change& want = expected[i];
        EXPECT_EQ(got.frame, want.frame) << "change " << i;
        EXPECT_EQ(got.slide, want.slide) << "change " << i;
        EXPECT_EQ(got.calls, want.calls) << "change " << i;
        EXPECT_EQ(got.weather, want.weather) << "change " << i;
        EXPECT_EQ(got.sequence, want.sequence) << "change " << i;
        EXPECT_EQ(got.rain, want.rain) << "change " << i;
        EXPECT_EQ(got.sounds, want.sounds) << "change " << i;
        EXPECT_EQ(got.boatAnim, want.boatAnim) << "change " << i;
        EXPECT_EQ(got.prop, want.prop) << "change " << i;
        EXPECT_EQ(got.bone, want.bone) << "change " << i;
    }
    // Complete once the last fade-in starts, 0.75 s before the end.
    EXPECT_EQ(completeFrom, 840) << "26.25 s";
    EXPECT_EQ(scene->GetSceneFade(), 1.0f);

    m_mediator.SetScene(nullptr);
    m_mediator.SetCAFTarget(nullptr);
}

TEST_F(DovSceneTest, APausedShowHoldsAndADisabledOneStartsComplete)
{
    auto* const scene = Make<DovSceneDefault>();
    scene->PlayClosingSequence();
    scene->PauseSequence();
    // 300 frames are 6 s, more than the opening's 5 s. A paused show must stay on the opening with
    // no time counted; after the unpausing, the same 6 s lead into the second slide, which runs
    // from 5 to 10 s.
    for (int i = 0; i < 300; ++i) scene->Update(kFrame);
    EXPECT_EQ(scene->GetCurrentSlide(), DOV_SCENE_SLIDE_OPENING);
    EXPECT_EQ(scene->GetCurrentSlideDuration(), 0.0f);
    scene->UnpauseSequence();
    for (int i = 0; i < 300; ++i) scene->Update(kFrame);
    EXPECT_EQ(scene->GetCurrentSlide(), DOV_SCENE_SLIDE_FISHING);
    m_mediator.SetScene(nullptr);

    // The flag must be set before the stage is made, because the stage chooses its first slide
    // when it starts.
    GetULMGlobals()->Cheats.m_disableSlideShow = true;
    auto* const disabled = Make<DovSceneDefault>();
    EXPECT_EQ(disabled->GetCurrentSlide(), DOV_SCENE_SLIDE_COMPLETED);
    EXPECT_TRUE(disabled->IsClosingSequenceComplete());
    EXPECT_EQ(disabled->GetSceneFade(), 1.0f);
    EXPECT_EQ(disabled->MapVokIndexToCrewPosition(0), 4u) << "the show never started";
    // On a stage waiting for its show member 1 already has a prop assigned. On one that starts
    // completed nobody has, though the crew positions are still the starting ones.
    EXPECT_EQ(disabled->GetPropForVok(1), nullptr);
}

// The stage's first frame forces rain on: whether the show ended, never
// ran or was disabled, the stage takes it away when it goes.
TEST_F(DovSceneTest, LeavingTheFamilyStageTurnsItsForcedRainOff)
{
    for (const bool disabled : {false, true}) {
        GetULMGlobals()->Cheats.m_disableSlideShow = disabled;
        auto* const scene = Make<DovSceneDefault>();
        scene->Update(kFrame);
        ASSERT_TRUE(Weather().IsForceRain());
        EXPECT_EQ(WeatherState(), "clear") << "the default weather";
        if (!disabled) {
            scene->PlayClosingSequence();
            // 1100 frames are 22 s, which lies within the capsizing, from 20 to 27 s. So the stage
            // is left in mid-show, and the rain has to be removed by its going and not by the last
            // slide.
            for (int i = 0; i < 1100; ++i) scene->Update(kFrame);
            ASSERT_EQ(scene->GetCurrentSlide(), DOV_SCENE_SLIDE_CAPSIZING) << "left before the last slide";
        }
        m_mediator.SetScene(nullptr);
        EXPECT_FALSE(Weather().IsForceRain()) << (disabled ? "show disabled" : "show left early");
    }
}

// ---------------------------------------------------------------- the stage without its props

class DovSceneBareStageTest : public DovSceneTest {
protected:
    // The family's room with only its dock and a boat without a skeleton.
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        DovSceneTest::AddEntries(entries);
        LevelFields bare = DemoStageLevelFields(false);
        // Two objects remain, the boat first and the dock second. Character 0 leaves the boat
        // without a skeleton, so both the props and the bones a seat needs are missing.
        bare.midLots.resize(2);
        bare.midLots[0].charID = 0;
        EByteWriter level;
        ASSERT_TRUE(WriteLevelData(level, bare).Ok());
        // The payload is replaced within the existing entry, so the bare room is found under the
        // same kind and id as the full one, and the stage code needs no special path to load it.
        for (ResourceEntry& e : entries)
            if (e.kind == "levels" && ResourceEntryId(e) == DovSceneDefault::DOV_DEFAULT_ROOM_ID)
                e.payload = level.Take();
    }
};

TEST_F(DovSceneBareStageTest, MissingStageObjectsGiveNoPropsAndTheRenderersNone)
{
    CAFTarget& family = MakeFamily({1});
    ASSERT_NE(family.GetVokRenderer(1), nullptr);
    DovVokRenderer& renderer = *family.GetVokRenderer(1);
    DovSceneDefault* const scene = FamilyStage();
    ASSERT_NE(scene->GetBoat(), nullptr);
    for (uint32_t kind = 1; kind <= 10; ++kind) EXPECT_EQ(scene->GetPropOfKind(kind), nullptr) << "kind " << kind;
    EXPECT_EQ(scene->GetPropForVok(1), nullptr);
    EMat4 seat;
    scene->GetVokOrient(0, seat);
    EXPECT_EQ(EVec3(seat.d[12], seat.d[13], seat.d[14]), EVec3(0.0f)) << "a boat without bones seats nobody";
    EXPECT_EQ(seat.d[0], 1.0f);
    scene->PlayClosingSequence();
    // The singing starts at 10 s, about frame 500 at 0.02 s each. The limit of 520 leaves room for
    // rounding in the sums.
    for (int i = 0; i < 520 && scene->GetCurrentSlide() != DOV_SCENE_SLIDE_SINGING; ++i) scene->Update(kFrame);
    ASSERT_EQ(scene->GetCurrentSlide(), DOV_SCENE_SLIDE_SINGING);
    EXPECT_EQ(renderer.GetProp(), nullptr);
    // The bone comes from the kind's table and not from an object on the stage. So a bone other
    // than 0 doesn't mean that something is held; the prop pointer has to be checked for that.
    EXPECT_EQ(renderer.GetPropBone(), 53u) << "the bone of the kind the stage lacks";
    m_mediator.SetScene(nullptr);
    m_mediator.SetCAFTarget(nullptr);
}

// ---------------------------------------------------------------- the picture

TEST_F(DovSceneTest, TheStageIsDrawnWithADemoPersonAtTheEditorsPlace)
{
    auto* const scene = Make<DovSceneDefault>();
    scene->Update(kFrame);
    VokModelMorvo model;
    DovVokDescription description;
    DressDemoPerson(model, description, false);
    EAnimController ac;
    // The model is stored in units of which kModelUnits make one world unit. The inverse scale
    // brings the person to the size of the stage, for which the sample points below are chosen.
    ac.SetModelScaler(1.0f / demo_people::kModelUnits);
    ac.Init(demo_people::kAdultCharacterId, E_AC_VOK_TYPE, 0);
    ac.SetTrackAnim(E_AC_IDLE_TRACK, kAdultStillClipId, -1, -1.0f, nullptr);
    ac.Update(nullptr, nullptr, EVec3(1.0f));
    EVec3 at(0.0f);
    float facing = 0.0f;
    ASSERT_TRUE(scene->GetObjectPosition(0, at, facing));
    EMat4 orient;
    EAnimController::CalcOrientMatrix(at, EVec3(0.0f, 0.0f, facing), EVec3(1.0f), orient);
    // Drawing reads the node matrices directly, so they must be computed with the placed
    // orientation first. Without this the person wouldn't stand at the editor's place.
    ac.Compute(orient);

    ViewRecordingRC rc;
    auto stage = [&](bool person) {
        // The inner lambda runs after the outer one has returned, so person is captured by value;
        // a reference to that parameter would dangle. The other captures are locals of the test
        // and outlive both pictures.
        return [&, person](ViewRecordingRC* r) {
            scene->Draw(r);
            if (!person) return;
            // The person needs her own matrices and lights, set after the room is drawn and before
            // Render. In the other order the room's drawing would leave its own lights in force
            // for her.
            r->ModelMatrixList(ac.GetNodeMatrices(), ac.GetNodeCount());
            scene->ApplyLighting(r, at, true);
            VokRenderer::Render(r, &model, ac, nullptr, ac.GetNodeMatrices(), unsigned(ac.GetNodeCount()), true, true,
                                true);
        };
    };
    // The same stage is drawn twice with the camera unmoved, so a pixel that differs between the
    // two pictures can only be due to the person.
    const PngImage room = DrawFrame("dov-stage-room", stage(false), rc);
    const PngImage png = DrawFrame("dov-stage", stage(true), rc);
    auto pixel = [&](const PngImage& p, const EVec3& world) {
        EVec2 s(0.0f, 0.0f);
        // The window's transform gives screen coordinates as fractions from 0 to 1, which are then
        // scaled by the picture's width and height. A point outside that range isn't read and
        // yields -1 in each channel, which no drawn pixel has.
        EXPECT_TRUE(scene->Get3DWindow()->TransformToScreen(world, s)) << Str(world);
        const bool inside = s.x >= 0.0f && s.x < 1.0f && s.y >= 0.0f && s.y < 1.0f;
        EXPECT_TRUE(inside) << Str(world) << " at " << s.x << ", " << s.y << " from " << Str(scene->GetCameraPos());
        return inside ? PixelOf(p, uint32_t(s.x * float(kWidth)), uint32_t(s.y * float(kHeight))) : Rgb{-1, -1, -1};
    };
    // The back wall and the floor beside the person: the room, as drawn
    // with her or without.
    const EVec3 wall(-2.5f, demo_stage_level::kBackWallY, 1.5f), floor(-1.2f, 1.5f, 0.0f);
    for (const EVec3& p : {wall, floor}) {
        EXPECT_NE(pixel(png, p), Backdrop()) << Str(p);
        EXPECT_EQ(pixel(png, p), pixel(room, p)) << Str(p);
    }
    EXPECT_NE(pixel(png, wall), pixel(png, floor)) << "wall and floor have their own colours";
    // Her middle stands in front of the wall.
    const EVec3 chest(0.0f, 0.0f, 1.2f);
    const Rgb person = pixel(png, chest), behind = pixel(room, chest);
    // The differences of the three channels are added up: 25 + 20 + 20 = 65 would pass, 20 + 20 +
    // 20 would not. A slight change in shading is therefore not taken for a person.
    EXPECT_GT(std::abs(person.r - behind.r) + std::abs(person.g - behind.g) + std::abs(person.b - behind.b), 60)
        << "the person is drawn over the room";
    ac.Shutdown();
}

// ---------------------------------------------------------- the scripted family

// The family screen under a script, over the test's family data with no
// one in it and a host folder of its own.
class DovScriptFamilyTest : public DovSceneTest {
protected:
    void SetUp() override
    {
        // The base fixture must be up first, since it resets the globals and installs the family
        // data that the scripted screen works on.
        DovSceneTest::SetUp();
        StateMachineFlow::ResetForTest();
        m_savedHood = std::exchange(Globs::pNeighborhood, &m_hood);
        // The process id keeps test processes running side by side out of each other's folders. A
        // folder left by an earlier process with the same id is removed, so a portrait found later
        // was surely written by this test.
        m_folder = ::testing::TempDir() + "dov-script-host-" + std::to_string(getpid());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        OSSetHostFolder(m_folder.c_str());
    }
    void TearDown() override
    {
        // A stored family's models went into the neighbourhood's cache.
        m_caf.reset();
        // The cache is emptied once the screen is gone and before the base TearDown, while the
        // managers behind the cached models are still running.
        m_hood.GetVokCache().ClearVokCache();
        Globs::pNeighborhood = m_savedHood;
        OSSetHostFolder(nullptr);
        // With an error_code the removal reports a failure instead of throwing, so a file that
        // can't be deleted doesn't cut the rest of the TearDown short.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        StateMachineFlow::ResetForTest();
        DovSceneTest::TearDown();
    }
    CAFTarget& Start(const std::string& text, std::initializer_list<int32_t> prepared)
    {
        CAFTarget& caf = MakeFamily(prepared);
        // This is an EXPECT because ASSERT returns without a value and can't be used in a function
        // that returns one. After a failure the caller still gets the screen, and its own checks
        // fail next.
        EXPECT_TRUE(caf.StartScript(std::make_unique<DovFamilyScript>(text.c_str(), uint32_t(text.size()))));
        return caf;
    }
    // Frames until the script ends, at most limit.
    void RunScript(CAFTarget& caf, int limit = 400)
    {
        // Two conditions end the run. A script that breaks off makes IsScripted false, while one
        // that reaches its "done" stays scripted and leaves a flow request pending. Waiting for
        // the first alone would run on to the limit after a success.
        for (int i = 0; i < limit && caf.IsScripted() && !StateMachineFlow::IsFlowRequestPending(); ++i) caf.Update();
    }
    bool Traced(const std::string& text)
    {
        // The text is looked for anywhere within a trace, so an expected message may be just a
        // part of it.
        for (const std::string& t : m_trace.Take())
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

    // The portraits' render surfaces, the world's graphics for the test.
    ImageGraphics m_graphics;
    // Where the done family is stored.
    Neighborhood m_hood;
    Neighborhood* m_savedHood = nullptr;
    std::string m_folder;
    TraceCapture m_trace;
};

TEST_F(DovScriptFamilyTest, AnUnknownPartTracesItsLineGivesBackThePreparedFamilyAndLeavesThePlayerTheMenu)
{
    // The family in slot 2 stands for one already under construction. The bad command comes
    // second, so the script has by then made its own family with a person in slot 0, and all of
    // that has to be rolled back.
    CAFTarget& caf = Start("name Ada Moss\nset wings 1\ndone\n", {2});
    EXPECT_EQ(caf.GetScriptSlot(), 0) << "the first free slot of the family made anew";
    EXPECT_EQ(caf.GetVokRenderer(2), nullptr) << "the prepared member left the stage";
    RunScript(caf);
    EXPECT_TRUE(Traced("dov script line 2"));
    EXPECT_FALSE(caf.IsScripted());
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending()) << "the player carries on";
    EXPECT_FALSE(m_family.m_vokCustomData[0].IsVokInSlot()) << "nothing of the script is stored";
    EXPECT_EQ(caf.GetVokRenderer(0), nullptr);
    EXPECT_TRUE(m_family.m_vokCustomData[2].IsVokInSlot()) << "the prepared family stands";
    EXPECT_NE(caf.GetVokRenderer(2), nullptr);
    // The portrait is written only when a script completes, so one that breaks off leaves no file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/portrait0.png"));
}

TEST_F(DovScriptFamilyTest, DoneStoresThePersonAsANewFamilysFirstWithAnUprightPortraitAndGoesToTheGame)
{
    // A prepared member is let go of: the family is made anew.
    CAFTarget& caf = Start("name Ada Moss\nmorph nose 0.5\nwait 3\ndone\n", {2});
    ASSERT_EQ(caf.GetScriptSlot(), 0);
    EXPECT_FALSE(m_family.m_vokCustomData[2].IsVokInSlot());
    // The person the script edits is the one on stage in slot 0: the screen and its mediator must
    // share one renderer, or the script's changes wouldn't show.
    EXPECT_EQ(caf.GetVokRenderer(0), caf.GetMediator().GetVokRenderer());
    RunScript(caf);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    const ENeighborhoodCustomChar& slot = m_family.m_vokCustomData[0];
    ASSERT_TRUE(slot.IsVokInSlot());
    ASSERT_NE(slot.GetCustomVokDescription(), nullptr);
    EXPECT_TRUE(slot.GetCustomVokDescription()->GetFirstName() == BString2(u"Ada"));
    EXPECT_FLOAT_EQ(slot.GetCustomVokDescription()->GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_NOSE), 0.5f);
    // The archetype is stored twice, in the description and in the neighbour data at index 48, and
    // the two must agree. Access through at() throws if the data is too short, instead of reading
    // past its end.
    EXPECT_EQ(slot.GetNeighborData().at(48), slot.GetCustomVokDescription()->GetArchetype());
    ASSERT_NE(slot.GetThumbnailTexturePtr(), nullptr);
    EXPECT_EQ(slot.GetThumbnailTexturePtr()->GetXSize(), 32u);
    EXPECT_EQ(slot.GetThumbnailTexturePtr()->GetYSize(), 32u);
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/portrait0.png"));
    EXPECT_TRUE(Traced("dov script done at line 4: Ada Moss in slot 0"));
    // The closing sequence is the stage's show.
    ASSERT_TRUE(caf.IsScripted());
    caf.PlayClosingSequence();
    EXPECT_FALSE(caf.IsClosingSequenceComplete());
    int frames = 0;
    // The limit stops a show that never completes, and the check for more than 100 frames
    // afterwards rules out one that was over at once, as a disabled show would be.
    while (!caf.IsClosingSequenceComplete() && frames < 2000) {
        caf.Update();
        ++frames;
    }
    EXPECT_TRUE(caf.IsClosingSequenceComplete()) << frames << " frames";
    EXPECT_GT(frames, 100);
}

}  // namespace
