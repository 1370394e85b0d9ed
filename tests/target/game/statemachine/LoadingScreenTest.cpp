// The loading screen: the machine's states around one load in lockstep at
// 50 Hz (the requirement checks and the home menu suspended while the iris
// moves), loads that finish early or join or restart, the footprints' walk
// and fade, and what the screen draws.
#include "target/game/statemachine/LoadingScreenStateMachine.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EApp.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/wii/BrummHomeButton.h"
#include "tests/common/engine/graphics/RCWorld.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"
#include "tools/FontWriter.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/UIStringTablesWriter.h"

#include <string>
#include <vector>

namespace {

// Steps a loading screen machine through loads one 0.02 s frame at a time, and drives
// CLoadingScreen by itself to check its walk, drawing and blur. The machine tests make requests
// through static calls, advance with Frame(), and compare the samples RunUntil() gathers, since a
// request shows in the state only at a later frame. The drawing tests add shaders, a font and one
// text to the same fixture, then read the recorded commands back instead of pixels. Much of the
// state is global (the managers, GetULMGlobals(), _pGfx, _pApp), so the order of set-up and the
// clearing of borrowed pointers matter.
constexpr float kFrame50Hz = 0.02f;

// What one frame left behind.
struct LoadFrame {
    // 0 is idle, 2 the iris closing over the game, 1 the screen fully up, 3 the iris opening
    // again; a plain load passes through 0, 2, 1, 3, 0.
    int32_t state;
    bool fadedIn;
    bool inProgress;
    bool trcArmed;
    bool homeEnabled;
};

class LoadingScreenTest : public RCWorld {
protected:
    // The manager must be started before the machines can be added to it. The home button is
    // enabled here so that a later disabled reading comes from the machine, and the one frame
    // gives both machines an update before a test makes its first request.
    void SetUp() override
    {
        RCWorld::SetUp();
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        _shaderman.Init("shaders");
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_loading);
        StateMachineManager::GetManager()->AddMachine(&m_trc);
        _wiiHomeButton.Enable();
        Frame();
    }
    void TearDown() override
    {
        // The manager goes first, while the two machines it was given still live as members of the
        // fixture. The camera director pointer is cleared here too, because a test that stops at a
        // failed assertion would leave it pointing at a dead local.
        StateMachineManager::Shutdown();
        GetULMGlobals()->m_pCameraDirector = nullptr;
        _shaderman.Shutdown();
        _wiiHomeButton.Disable(0, 0);
        RCWorld::TearDown();
    }

    // The movies advance before the machines, and the sample is taken after both, so it shows what
    // the frame left. The values are listed in the order of LoadFrame's fields, which the braces
    // fill by position.
    LoadFrame Frame()
    {
        m_movies.Frame();
        StateMachineManager::UpdateMachines(kFrame50Hz);
        return {m_loading.GetCurStateId(), LoadingScreenStateMachine::IsFadedIn(),
                LoadingScreenStateMachine::LoadInProgress(), m_trc.IsEnabled(), _wiiHomeButton.IsEnabled()};
    }

    // Frames until the machine is in `state` (at most limit); the frames run.
    std::vector<LoadFrame> RunUntil(int32_t state, int limit = 200)
    {
        std::vector<LoadFrame> frames;
        // At least one frame runs even when the machine is already in the wanted state, and the
        // frame that reaches it is kept as the last. Reaching the limit (200 frames, 4 s) is no
        // failure here, so a caller that depends on the state has to check the last frame.
        while (int(frames.size()) < limit) {
            frames.push_back(Frame());
            if (frames.back().state == state) break;
        }
        return frames;
    }

    // Folds runs of the same state into one entry. With from = 0 and frames in states 0, 2, 2, 1
    // the result is 0, 2, 1: the leading 0 adds nothing because from already stands for it.
    static std::vector<int32_t> StatesOf(const std::vector<LoadFrame>& frames, int32_t from)
    {
        std::vector<int32_t> states{from};
        for (const LoadFrame& f : frames) {
            if (f.state != states.back()) states.push_back(f.state);
        }
        return states;
    }

    IrisLogoMovies m_movies;
    LoadingScreenStateMachine m_loading;
    TRCStateMachine m_trc;
};

TEST_F(LoadingScreenTest, ALoadRunsIrisInScreenIrisOutWithTheChecksSuspended)
{
    ASSERT_EQ(m_loading.GetCurStateId(), 0);
    // Counted before the load so that the same count at the end shows the iris left no live
    // interface objects behind.
    const int32_t targets = UIObjectBase::CountLive();
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress()) << "from the call";
    EXPECT_TRUE(LoadingScreenStateMachine::IsFadingIn());

    std::vector<LoadFrame> frames = RunUntil(1);
    ASSERT_EQ(frames.back().state, 1);
    // The state changes one frame after the request; the iris's movie
    // reports itself loaded the frame after the iris is made, and the wipe
    // takes 25 frames.
    EXPECT_EQ(frames.size(), 29u);
    // Another 0.6 s without LoadFinishing(), to show that state 1 has no time limit of that
    // length.
    for (int i = 0; i < 30; ++i) frames.push_back(Frame());
    EXPECT_EQ(frames.back().state, 1) << "the screen stays up until the load finishes";
    LoadingScreenStateMachine::LoadFinishing();
    for (const LoadFrame& f : RunUntil(0)) frames.push_back(f);
    ASSERT_EQ(frames.back().state, 0);
    EXPECT_EQ(StatesOf(frames, 0), (std::vector<int32_t>{0, 2, 1, 3, 0}));

    for (size_t i = 0; i < frames.size(); ++i) {
        const LoadFrame& f = frames[i];
        // Only the last sample may say no load is in progress, because RunUntil(0) stops at the
        // first frame back in state 0. The first sample still reads state 0 but must already count
        // as in progress, since the request came before it.
        EXPECT_EQ(f.inProgress, i + 1 < frames.size()) << "until the machine is back in state 0";
        if (f.state == 1) {
            EXPECT_TRUE(f.fadedIn);
        }
        if (f.state == 2 || f.state == 3) {
            EXPECT_FALSE(f.trcArmed) << "state " << f.state;
            EXPECT_FALSE(f.homeEnabled) << "state " << f.state;
        }
    }
    EXPECT_TRUE(frames.back().trcArmed) << "leaving state 3 arms the checks again";
    EXPECT_TRUE(frames.back().homeEnabled);
    EXPECT_EQ(m_loading.GetLoadingScreen(), nullptr);
    EXPECT_EQ(m_loading.GetIris(), nullptr);
    EXPECT_EQ(UIObjectBase::CountLive(), targets) << "the iris deleted";
}

TEST_F(LoadingScreenTest, FinishingBeforeTheIrisClosesSkipsToTheScreenThenOut)
{
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
    std::vector<LoadFrame> frames = RunUntil(2);
    // Three frames let the new iris get its movie and start moving, yet fall far short of the 25
    // the wipe takes, so the finish arrives in the middle of it.
    for (int i = 0; i < 3; ++i) frames.push_back(Frame());
    ASSERT_TRUE(m_loading.IsIrisTransitionInProgress());
    LoadingScreenStateMachine::LoadFinishing();
    frames.push_back(Frame());
    EXPECT_EQ(frames.back().state, 2) << "the change shows at the next frame";
    frames.push_back(Frame());
    EXPECT_EQ(frames.back().state, 1);
    frames.push_back(Frame());
    EXPECT_EQ(frames.back().state, 3) << "state 1 passes straight on";
    for (const LoadFrame& f : RunUntil(0)) frames.push_back(f);
    EXPECT_EQ(StatesOf(frames, 0), (std::vector<int32_t>{0, 2, 1, 3, 0}));
}

TEST_F(LoadingScreenTest, ALoadStartedWhileShownJoinsTheCurrentOne)
{
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_dov);
    RunUntil(1);
    const CLoadingScreen* const screen = m_loading.GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    // The second request asks for another mode, so a screen made anew would show both in the
    // pointer and in GetMode(). The single LoadFinishing() below ends both loads: requests are not
    // counted.
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_LAST);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Frame().state, 1);
    EXPECT_EQ(m_loading.GetLoadingScreen(), screen);
    EXPECT_EQ(screen->GetMode(), CLoadingScreen::eLoadingScreenMode_to_dov) << "the screen keeps its mode";
    LoadingScreenStateMachine::LoadFinishing();
    EXPECT_EQ(StatesOf(RunUntil(0), 1), (std::vector<int32_t>{1, 3, 0}));
}

TEST_F(LoadingScreenTest, ALoadStartedWhileTheIrisOpensClosesItAgain)
{
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
    RunUntil(1);
    LoadingScreenStateMachine::LoadFinishing();
    RunUntil(3);
    // The opening half's new iris reports itself loaded a frame later.
    Frame();
    Frame();
    ASSERT_TRUE(m_loading.IsIrisTransitionInProgress());
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
    // The request is accepted in state 3, but unlike one made in state 0 it does not report fading
    // in straight away. The machine then goes from 3 directly to 2, without passing through 0.
    EXPECT_FALSE(LoadingScreenStateMachine::IsFadingIn());
    std::vector<LoadFrame> frames = RunUntil(1);
    EXPECT_EQ(StatesOf(frames, 3), (std::vector<int32_t>{3, 2, 1}));
    // Leaving state 3 normally arms the checks, so this covers the turn from 3 to 2, where they
    // must not show as armed even for one frame.
    for (const LoadFrame& f : frames) EXPECT_FALSE(f.trcArmed) << "the checks stay suspended";
}

TEST_F(LoadingScreenTest, WithoutAMachineTheCallsDoNothing)
{
    StateMachineManager::Shutdown();
    {
        // The block makes a second machine and destroys it at once; the singleton must be null
        // afterwards, although the fixture's m_loading still exists. TearDown() shuts the manager
        // down once more, so Shutdown() has to bear being called twice.
        LoadingScreenStateMachine other;
    }
    EXPECT_EQ(LoadingScreenStateMachine::GetSingleton(), nullptr);
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
    LoadingScreenStateMachine::LoadFinishing();
    EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_FALSE(LoadingScreenStateMachine::IsFadedIn());
    EXPECT_FALSE(LoadingScreenStateMachine::IsFadingIn());
}

TEST(LoadingScreenFeetTest, AFootLightsAfterThreeQuartersOfASecondAndFadesIn200Updates)
{
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    EXPECT_FALSE(screen.IsDrawEnabled());
    int updates = 0;
    // The bound of 100 updates ends the loop if no foot is ever lit; 37 updates make 0.74 s, still
    // too little, and the 38th makes 0.76 s.
    while (screen.GetCurrentFoot() == 0 && updates < 100) {
        screen.Update(kFrame50Hz);
        ++updates;
    }
    EXPECT_TRUE(screen.IsDrawEnabled()) << "the first update turns drawing on";
    EXPECT_EQ(updates, 38) << "0.76 s is the first sum above 0.75";
    EXPECT_FLOAT_EQ(screen.GetFootAlpha(0), 0.995f) << "lit, then faded once in the same update";
    // The fade is 0.005 for each update, whatever time has passed, so updates of 0 s fade the foot
    // without lighting another. These 198 bring it to 199 fades, near 0.005; the 200th reaches
    // about 0, and one more covers rounding and the lower bound.
    for (int i = 1; i < 199; ++i) screen.Update(0.0f);
    EXPECT_GT(screen.GetFootAlpha(0), 0.0f);
    screen.Update(0.0f);
    screen.Update(0.0f);
    EXPECT_EQ(screen.GetFootAlpha(0), 0.0f) << "by 200 updates, and never below 0";

    // Fourteen feet make the walk: it repeats after 14 lightings (10.5 s).
    CLoadingScreen walk(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    // Each step is just over 0.75 s, so each update lights one foot: thirteen light feet 0 to 12,
    // and the fourteenth lights foot 13 and wraps to 0. By then foot 0 has faded 14 times (about
    // 0.93) and foot 1 has faded 13 times (about 0.935).
    for (int i = 0; i < 13; ++i) walk.Update(0.7501f);
    EXPECT_EQ(walk.GetCurrentFoot(), 13);
    walk.Update(0.7501f);
    EXPECT_EQ(walk.GetCurrentFoot(), 0);
    EXPECT_GT(walk.GetFootAlpha(13), 0.99f);
    EXPECT_LT(walk.GetFootAlpha(0), walk.GetFootAlpha(1)) << "the first foot lit first, faded longest";
}

}  // namespace

namespace {

// The screen's glyphs, each 10 pixels wide on one page.
ERFont* LoadingTextFont()
{
    FontSizeFields size;
    int32_t left = 0;
    // The 27 characters take 270 of the page's 512 pixels; 'l', the twelfth, spans 110 to 120. A
    // character missing here would have no glyph in the font.
    for (const char c : std::string("abcdefghijklmnopqrstuvwxyz_")) {
        FontGlyphFields g;
        g.code = uint32_t(c);
        g.left = left;
        g.right = left + 10;
        size.glyphs.push_back(g);
        left += 10;
    }
    size.pages = {FontPageFields{0, 512, 256}};
    FontFields fields;
    fields.sizes = {size};
    std::vector<uint8_t> entry;
    // An EXPECT, because an ASSERT can only be used in a function returning void; SetUp() checks
    // the returned pointer instead.
    EXPECT_TRUE(BuildFontEntry("font", fields, true, entry).Ok());
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERFont*>(_fontman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7000));
}

class LoadingScreenDrawTest : public LoadingScreenTest {
protected:
    // The base set-up comes first because it starts the shader manager used here. Default-made
    // shaders will do, as these tests look at recorded commands. An ASSERT inside
    // EnterLoadingText() leaves only that function, so the wrapper is needed to stop SetUp() as
    // well.
    void SetUp() override
    {
        LoadingScreenTest::SetUp();
        ASSERT_TRUE(_shaderman.AddResource(new ERShader, CLoadingScreen::kLeftFootShaderId));
        ASSERT_TRUE(_shaderman.AddResource(new ERShader, CLoadingScreen::kRightFootShaderId));
        m_font = LoadingTextFont();
        ASSERT_NE(m_font, nullptr);
        GetULMGlobals()->m_pFont = m_font;
        ASSERT_NO_FATAL_FAILURE(EnterLoadingText());
    }
    // The global pointers are cleared before the font and texts behind them are released. The null
    // checks matter because TearDown() also runs when SetUp() stopped early. Widescreen is
    // switched off here so that a failed assertion in the wide test cannot carry it into the next
    // one.
    void TearDown() override
    {
        GetULMGlobals()->m_pFont = nullptr;
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        if (m_texts) _quickdataman.DelRef(m_texts, DISABLE_CACHING);
        _quickdataman.Shutdown();
        if (m_font) m_font->SafeDelete();
        _pGfx->SetWiiWideScreen(false);
        LoadingScreenTest::TearDown();
    }

    // The rectangles one draw records, the depth clears left out, and the
    // glyph lists.
    struct Drawn {
        // Kept in drawing order: the background at 0, the seven left feet at 1 to 7, the seven
        // right feet at 8 to 14. The walk alternates sides, so foot 1 is rectangle 8 and foot 2 is
        // rectangle 2.
        std::vector<TracedCommand> rects;
        size_t glyphLists = 0;
    };
    static Drawn Draw(CLoadingScreen& screen, float alpha)
    {
        TracedRC rc;
        screen.DrawTopmost(rc.Get(), alpha);
        Drawn d;
        for (TracedCommand& c : rc.Commands()) {
            if (c.name == "RectList") ++d.glyphLists;
            // Depth tells the two kinds of rectangle apart: the screen's own are recorded at 0,
            // and a clear at another depth is dropped.
            if (c.name == "Rect" && c.Float("depth") == 0.0f) d.rects.push_back(std::move(c));
        }
        return d;
    }

    // The interface's texts with the screen's line, as the hub holds them.
    void EnterLoadingText()
    {
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, {{"loading_please_wait", u"loading"}});
        std::vector<uint8_t> entry;
        ASSERT_TRUE(b.Build(entry).Ok());
        _quickdataman.Init("quickdatas");
        // Held in the member from the start, so TearDown() can release it, and registered under
        // the hub's id as well as set in the globals.
        m_texts = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_texts->Load(file, 0, uint32_t(entry.size())));
        ASSERT_TRUE(_quickdataman.AddResource(m_texts, EGlobal::kPelmoUiDataID));
        GetULMGlobals()->m_pPelmoUiData = m_texts;
    }

    ERFont* m_font = nullptr;
    ERQuickdata* m_texts = nullptr;
};

TEST_F(LoadingScreenDrawTest, OnFourThreeTheBackgroundAndTheFeetSitAtTheirPlaces)
{
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    EXPECT_EQ(Draw(screen, 1.0f).rects.size(), 0u) << "nothing before the first update";
    screen.Update(0.76f);
    const Drawn d = Draw(screen, 0.5f);
    ASSERT_EQ(d.rects.size(), 15u) << "the background and fourteen feet";
    EXPECT_EQ(d.rects[0].Floats("ul"), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(d.rects[0].Floats("lr"), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(d.rects[0].Floats("color"),
              (std::vector<float>{217.0f / 255.0f, 213.0f / 255.0f, 188.0f / 255.0f, 0.5f}));

    const TracedCommand& firstLeft = d.rects[1];
    // The start is a quarter of the 104 stride to either side of the edge: left feet at -26, 78
    // and so on, right feet from 26, halfway between two left ones. The first left foot therefore
    // begins off the screen.
    EXPECT_FLOAT_EQ(firstLeft.Floats("ul")[0], -26.0f / 640.0f);
    EXPECT_FLOAT_EQ(firstLeft.Floats("ul")[1], 0.6f);
    EXPECT_FLOAT_EQ(firstLeft.Floats("lr")[1], 0.6f + 32.0f / 448.0f);
    EXPECT_FLOAT_EQ(firstLeft.Floats("color")[3], 0.995f) << "the feet ignore the alpha argument";
    EXPECT_FLOAT_EQ(d.rects[2].Floats("ul")[0], (-26.0f + 104.0f) / 640.0f) << "stride 64 + 40";
    const TracedCommand& firstRight = d.rects[8];
    EXPECT_FLOAT_EQ(firstRight.Floats("ul")[0], 26.0f / 640.0f);
    EXPECT_FLOAT_EQ(firstRight.Floats("ul")[1], 0.7f);
    EXPECT_FLOAT_EQ(firstRight.Floats("color")[3], 0.0f);
    EXPECT_EQ(d.glyphLists, 2u) << "the loading text and its shadow";
}

// Rectangles are drawn in the unit square: text laid out in pixels would
// cover the screen many times over with a piece of one glyph.
TEST_F(LoadingScreenDrawTest, TheTextIsCentredAtItsPlaceInWindowUnits)
{
    const int screenW = _pGfx->GetScreenXSize(), screenH = _pGfx->GetScreenYSize();
    _pGfx->SetScreenSize(640, 480);
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    screen.Update(0.0f);
    TracedRC rc;
    screen.DrawTopmost(rc.Get(), 1.0f);
    // The size is put back straight after the draw and before any assertion, so a failure below
    // cannot leave 640 by 480 behind.
    _pGfx->SetScreenSize(screenW, screenH);
    const std::vector<TracedCommand> lists = rc.Named("RectList");
    ASSERT_EQ(lists.size(), 2u) << "the shadow, then the text";
    const std::vector<std::vector<float>> glyphs = lists[1].AllFloats("r");
    ASSERT_EQ(glyphs.size(), 7u) << "\"loading\"";
    // A glyph's floats are left, top, right, bottom, so the line runs from the first glyph's [0]
    // to the last one's [2], and its height is centred between [1] and [3].
    const float left = glyphs.front()[0];
    const float right = glyphs.back()[2];
    EXPECT_NEAR((left + right) / 2.0f, 0.5f, 0.01f);
    EXPECT_GT(right - left, 0.0f);
    EXPECT_LT(right - left, 0.5f);
    EXPECT_NEAR((glyphs[0][1] + glyphs[0][3]) / 2.0f, 0.85f, 0.02f);
    const std::vector<float> shadow = lists[0].AllFloats("r").front();
    EXPECT_GT(shadow[0], left) << "the shadow lies a little right of the text";
    EXPECT_LT(shadow[0] - left, 0.01f);
}

TEST_F(LoadingScreenDrawTest, OnAWideScreenTheStepsWidenAndTheRowsShift)
{
    _pGfx->SetWiiWideScreen(true);
    const float o = _pGfx->GetWiiWideScreenXOffset();
    const float w = _pGfx->GetWiiWideScreenXOffsetScaled();
    // With an offset of zero the shifted positions below would prove nothing about widescreen.
    ASSERT_GT(o, 0.0f);
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    screen.Update(0.0f);
    const Drawn d = Draw(screen, 1.0f);
    ASSERT_EQ(d.rects.size(), 15u);
    EXPECT_FLOAT_EQ(d.rects[0].Floats("ul")[0], -w);
    EXPECT_FLOAT_EQ(d.rects[0].Floats("lr")[0], 1.0f + w);
    EXPECT_FLOAT_EQ(d.rects[1].Floats("ul")[0], (-32.0f - o) / 640.0f) << "a quarter of 64 + 64";
    // The second right foot: a quarter of the 128 stride, plus one full stride, less the offset,
    // which moves both rows left.
    EXPECT_FLOAT_EQ(d.rects[9].Floats("ul")[0], (32.0f + 128.0f - o) / 640.0f);
}

TEST_F(LoadingScreenDrawTest, TheLastModeDrawsNoTextAndAMovieHidesEverything)
{
    CLoadingScreen last(CLoadingScreen::eLoadingScreenMode_LAST, nullptr);
    last.Update(0.0f);
    const Drawn d = Draw(last, 1.0f);
    EXPECT_EQ(d.rects.size(), 15u);
    EXPECT_EQ(d.glyphLists, 0u);

    struct MovieApp : EApp {
        bool IsMoviePlaying() const override { return true; }
    } app;
    EApp* const before = _pApp;
    // The app is a local, so the global must get its old value back before the test returns; that
    // is done right after the draw, ahead of the checks.
    _pApp = &app;
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
    screen.Update(0.76f);
    const Drawn hidden = Draw(screen, 1.0f);
    _pApp = before;
    EXPECT_EQ(hidden.rects.size(), 0u);
    EXPECT_EQ(hidden.glyphLists, 0u);
    EXPECT_GT(screen.GetFootAlpha(0), 0.0f) << "the feet still walk";
}

TEST_F(LoadingScreenDrawTest, TheScreenBlursTheGameWhileItLives)
{
    CameraDirector director;
    ASSERT_NE(director.GetFrameEffectsManager(), nullptr);
    FrameEffectsManager& effects = *director.GetFrameEffectsManager();
    GetULMGlobals()->m_pCameraDirector = &director;
    DepthOfField* const blur = effects.DepthOfFieldObject();
    ASSERT_NE(blur, nullptr);
    {
        // The inner block ends the screen while the director is still alive and still set in the
        // globals, so its destructor can reach the blur. Making the screen leaves the blur alone;
        // the first update starts it.
        CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
        EXPECT_EQ(blur->GetEffectState(), FrameEffect::kNotRunning);
        screen.Update(0.02f);
        EXPECT_NE(blur->GetEffectState(), FrameEffect::kNotRunning);
        EXPECT_FLOAT_EQ(blur->GetTargetSettings().m_blurFactor, 0.3f);
    }
    // Only running and fading in are ruled out, so the blur need not have stopped at once when the
    // screen ends.
    EXPECT_NE(blur->GetEffectState(), FrameEffect::kRunning) << "its end turns the blur off";
    EXPECT_NE(blur->GetEffectState(), FrameEffect::kFadingIn);
    GetULMGlobals()->m_pCameraDirector = nullptr;
}

}  // namespace
