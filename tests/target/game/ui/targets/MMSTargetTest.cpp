// The main menu's background scene over the game disc (the demo disc's
// resources and the game's share of them, built at test time), lockstep at
// 50 Hz: the resource loader on its console thread, the scene updated and
// drawn through the interface's tables before the movies, frames drawn by the
// console's renderer on our rasteriser and read back as PNGs. The world map
// (its level, map model, skeleton, clip, rig and camera clip) as the disc
// holds it or with its level left out or broken; the slideshow over the
// demo's one house.
#include "target/game/ui/targets/MMSTarget.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/DatasetWriter.h"
#include "tools/DemoDisc.h"
#include "tools/DemoGameDisc.h"
#include "tools/DemoWorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the console's embedded frame buffer, which the pictures are read back from.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 528;
// The scene moves on by this many seconds a frame, and the tests turn seconds into frames with the
// rate below, so the two must agree: 50 x 0.02 = 1.
constexpr float kFrame = 0.02f;
constexpr int kFramesPerSecond = 50;
// Magenta fails each colour test made on the map: its green isn't above its red, its red isn't
// above its blue, nor its blue above its red. A pixel that nothing drew on can't pass for land,
// sand or sea.
constexpr GXColor kClear{255, 0, 255, 255};

// The game disc's resources, built once: the writers give the same bytes
// every time.
const std::vector<ResourceEntry>& GameDiscEntries()
{
    // A function-local static is built on the first call and kept for the whole program. It is
    // const, so a test that wants a different disc changes a copy.
    static const std::vector<ResourceEntry> entries = [] {
        std::vector<ResourceEntry> e;
        EXPECT_TRUE(BuildDemoDiscEntries(e).Ok());
        EXPECT_TRUE(AddDemoGameEntries(e).Ok());
        return e;
    }();
    return entries;
}

// The level can be missing in two ways: left out, the disc has no entry for it; broken, the entry
// is found but its contents can't be loaded. The scene gives up at once on the first and only
// after a wait on the second.
enum class WorldLevel { kOnDisc, kLeftOut, kBroken };

// A file that can't be opened gives an empty vector, so callers make sure their pictures were read
// before they compare the bytes.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Matches part of a line, so the tests needn't know what else a trace line holds.
bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class MMSTargetTest : public PictureKindsWorld {
protected:
    MMSTargetTest() : PictureKindsWorld(int(kWidth), int(kHeight))
    {
        static_cast<ENgcGraphics*>(_pGfx)->InitShadowSurface();
    }
    ~MMSTargetTest() override
    {
        // This runs before the base class is destroyed, while the graphics that own the map can
        // still take it back. There may be no map to destroy.
        if (ETexture* const map = _pGfx->GetShadowMapTexture()) _pGfx->Destroy(map);
    }

    // Building the disc here keeps its cost out of the first test. The slideshow suite inherits
    // this and finds the entries already made.
    static void SetUpTestSuite() { GameDiscEntries(); }
    // The managers aren't started here, because each test chooses its disc first and then calls
    // Start.
    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        EGlobal::ResetForTest();
        // The clock is a set of globals, put to the same values before every test so that frame
        // counts start level.
        _dt = kFrame;
        _framecount = 1;
        _evenodd = 0;
    }
    void TearDown() override
    {
        // The scene and the loading screen go first, while the managers and tables they use are
        // still up.
        m_target.reset();
        m_loading.reset();
        // The releases the loader has queued.
        LetOthersRun();
        // The flag is set at the end of Start, so a test that never got that far has no managers
        // to stop.
        if (m_bStarted) StopManagers();
        ShutdownUITablesForTest();
        EGlobal::ResetForTest();
        _dt = 0.0f;
        PictureKindsWorld::TearDown();
    }

    // The disc with the world map's level as asked, plus the extra
    // resources; the managers and the hub's share of them started.
    void Start(WorldLevel level = WorldLevel::kOnDisc, const std::vector<ResourceEntry>& extra = {})
    {
        // A copy, since the shared entries must stay whole for the other tests.
        std::vector<ResourceEntry> entries = GameDiscEntries();
        for (ResourceEntry& e : entries) {
            if (e.kind != "levels" || ResourceEntryId(e) != CHouseSelectMap::kWorldLevelId) continue;
            // The entry keeps its kind and id, so a lookup still finds it, but its contents are
            // now 64 bytes that form no level.
            if (level == WorldLevel::kBroken) e.payload.assign(64, 0xEE);
        }
        if (level == WorldLevel::kLeftOut)
            std::erase_if(entries, [](const ResourceEntry& e) {
                return e.kind == "levels" && ResourceEntryId(e) == CHouseSelectMap::kWorldLevelId;
            });
        // The extra resources join before the disc is handed over, because the managers start
        // right after and read from it.
        entries.insert(entries.end(), extra.begin(), extra.end());
        StartKinds(entries);
        StartManagers();
        m_bStarted = true;
    }

    // The kinds the scene reads, from empty caches; the hub's tables and
    // white picture, and its camera director over the disc's rig.
    static void StartManagers()
    {
        _modelman.Init("models");
        _characterman.Init("characters");
        _animman.Init("animations");
        _levelman.Init("levels");
        _datasetman.Init("datasets");
        _quickdataman.Init("quickdatas");
        EGlobal* const hub = GetULMGlobals();
        // The hub's references come from the managers, so this follows their Init calls. The
        // shader manager isn't among those and must already be running.
        hub->m_pPelmoUiData = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kPelmoUiDataID));
        hub->m_pWorldQuickdata = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kWorldQuickdataID));
        hub->m_pWhiteShader = static_cast<ERShader*>(_shaderman.AddRef(EGlobal::kWhiteShaderID));
        hub->m_pCameraDirector = new CameraDirector;
    }
    static void StopManagers()
    {
        // The hub is reset before any manager stops, while those its references came from are
        // still there. The managers then stop in the reverse of their starting order.
        GetULMGlobals()->Reset();
        _quickdataman.Shutdown();
        _datasetman.Shutdown();
        _levelman.Shutdown();
        // The levels' drawing and their trees made the branch manager, which
        // holds the fronds; the trees went with their levels.
        TreeBranchManager::ResetForTest();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
        _modelman.Shutdown();
    }
    // Every kind again from nothing cached, for a second run.
    void RestartManagers()
    {
        // The scene goes first, and the loader then gets a turn to work off the releases this
        // queued before the managers stop.
        m_target.reset();
        LetOthersRun();
        StopManagers();
        ForgetSelections();
        // StopManagers leaves shaders and textures alone, so they are emptied here. They must be
        // up again before StartManagers, which takes the white shader.
        _shaderman.Shutdown();
        _textureman.Shutdown();
        _shaderman.Init("shaders");
        _textureman.Init("textures");
        StartManagers();
    }

    // Tests that check the end of loading call this before they make the target, since a scene can
    // finish or give up its load while it is being constructed.
    void StartLoadingScreen() { m_loading = std::make_unique<LoadingScreenStateMachine>(); }

    // One frame: the clock, the interface's updates, then the loader's turn.
    void Frame()
    {
        ++_framecount;
        _evenodd ^= 1;
        // The updates come before the loader's turn, so what the scene asks for in a frame can be
        // worked on in that same frame.
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
        LetOthersRun();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the predicate holds, at most limit; whether it did.
    template <class Pred>
    bool FramesUntil(Pred done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            // The check comes before the frame, so a condition that already holds costs no frames.
            if (done()) return true;
            Frame();
        }
        // One last look, for a condition met by the final frame.
        return done();
    }

    // Clears the buffer, draws what the interface has registered and reads the result back. No
    // update runs, so the scene's clock and clips don't move while a picture is taken.
    PngImage Picture(const std::string& name)
    {
        ClearTo(kClear);
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        UIDrawTable::Instance()->ExecuteDrawsPreFlash(&rc);
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    // Needs a target: it follows the pointer without a check.
    CHouseSelectMap& Scene() const { return *m_target->GetBackgroundLot(); }
    // Asks for both the map's clip and its level. Tests that only follow the level's loading wait
    // for m_pWorldBg alone.
    bool MapDrawable() const { return Scene().m_pAC != nullptr && Scene().m_pWorldBg != nullptr; }

    // Gives the colour at a point of the world as the scene's camera sees it. The transform
    // answers in fractions of the screen, so 0.5 across becomes column 320 of 640.
    Rgb PixelAt(const PngImage& png, const EVec3& p) const
    {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(Scene().m_pCamera->GetWin()->TransformToScreen(p, at));
        return PixelOf(png, uint32_t(at.x * float(kWidth)), uint32_t(at.y * float(kHeight)));
    }

    std::unique_ptr<MMSTarget> m_target;
    std::unique_ptr<LoadingScreenStateMachine> m_loading;
    bool m_bStarted = false;
};

// ---------------------------------------------------------------- the world map

TEST_F(MMSTargetTest, TheWorldMapDrawsItsIslandsOnTheSeaInTheScenesRectangleAndTwoRunsDrawAlike)
{
    // A fatal failure inside Start only leaves Start, and this wrapper makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<std::string> files;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        // The second run starts with nothing cached, so it has to load everything again as the
        // first did.
        if (run == 1) RestartManagers();
        m_target = std::make_unique<MMSTarget>();
        ASSERT_TRUE(FramesUntil([&] { return MapDrawable(); }, 100)) << "the map never came";
        // Counted frames rather than real time bring the clock and clips to the same point in both
        // runs, which the byte comparison at the end relies on.
        Frames(2 * kFramesPerSecond);
        const std::string name = "mms-world-map-" + std::to_string(run + 1);
        const PngImage png = Picture(name);
        ASSERT_TRUE(png.ok);
        files.push_back(PicturePath(name));

        for (const demo_world_map::Island& i : demo_world_map::kIslands) {
            const Rgb middle = PixelAt(png, EVec3(i.x, i.y, 0.1f));
            EXPECT_GT(middle.g, middle.r) << "an island's green middle at " << i.x << ", " << i.y;
            EXPECT_GT(middle.g, middle.b) << "an island's green middle at " << i.x << ", " << i.y;
            // Half the shore's width beyond the island's edge is the middle of the sand, well
            // clear of both the green and the water.
            const Rgb shore = PixelAt(png, EVec3(i.x, i.y + i.halfHeight + demo_world_map::kShore / 2, 0.05f));
            EXPECT_GT(shore.r, shore.b) << "its sand shore";
            EXPECT_GT(shore.g, shore.b) << "its sand shore";
        }
        const Rgb sea = PixelAt(png, EVec3(0.0f, -6.0f, 0.0f));
        EXPECT_GT(sea.b, sea.r) << "the sea between the islands";
        EXPECT_GT(sea.b, sea.g) << "the sea between the islands";
        // The scene keeps to the middle of the screen; the menu's own
        // columns are beside it.
        for (const uint32_t x : {10u, kWidth - 10})
            EXPECT_EQ(PixelOf(png, x, kHeight / 2), (Rgb{kClear.r, kClear.g, kClear.b})) << "column at " << x;
    }
    EXPECT_EQ(FileBytes(files[0]), FileBytes(files[1])) << "the two runs' frames differ";
}

TEST_F(MMSTargetTest, WithoutTheWorldDatasetTheLevelIsTakenDirectlyAndWithItTheDatasetComesFirst)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    StartLoadingScreen();
    m_target = std::make_unique<MMSTarget>();
    // No frame has run yet, so the choice to do without a dataset is made while the target is
    // constructed.
    EXPECT_EQ(Scene().m_nLotDatasetID, 0u) << "no dataset is used";
    EXPECT_FALSE(Scene().m_bWaitingForDatasetLoad);
    ASSERT_TRUE(FramesUntil([&] { return Scene().m_pWorldBg != nullptr; }, 20));
    EXPECT_EQ(Scene().m_pWorldBg->GetResId(), CHouseSelectMap::kWorldLevelId);
    EXPECT_TRUE(m_loading->IsLoadComplete()) << "the loading screen was told the load finished";
}

TEST_F(MMSTargetTest, AKnownWorldDatasetIsWaitedForBeforeTheLevel)
{
    std::vector<uint8_t> picture, dataset;
    ShaderFields one;
    // One shader with one pass is enough, as the dataset only needs a member to load.
    one.passes.resize(1);
    ASSERT_TRUE(BuildShaderEntry("worldmap-member", one, picture).Ok());
    ASSERT_TRUE(
        BuildDatasetEntry(CHouseSelectMap::kWorldDatasetName, {{"shaders", "worldmap-member", picture, {}}}, dataset)
            .Ok());
    // The disc's own entries don't include this dataset, so it is added as an extra, under the
    // name the scene looks for.
    ASSERT_NO_FATAL_FAILURE(Start(WorldLevel::kOnDisc, {{"datasets", CHouseSelectMap::kWorldDatasetName, dataset, 0}}));
    StartLoadingScreen();
    m_target = std::make_unique<MMSTarget>();
    EXPECT_EQ(Scene().m_nLotDatasetID, CalcResourceId(CHouseSelectMap::kWorldDatasetName));
    EXPECT_TRUE(Scene().m_bWaitingForDatasetLoad);
    EXPECT_EQ(Scene().m_pWorldBg, nullptr) << "the level waits for the dataset";
    EXPECT_FALSE(m_loading->IsLoadComplete());
    // The frames stop as soon as the level appears, so the checks below see the state at that
    // moment and show that the dataset was no longer waited for.
    ASSERT_TRUE(FramesUntil([&] { return Scene().m_pWorldBg != nullptr; }, 20));
    EXPECT_FALSE(Scene().m_bWaitingForDatasetLoad);
    EXPECT_TRUE(_datasetman.IsLoaded(Scene().m_nLotDatasetID)) << "the dataset came first";
    EXPECT_TRUE(m_loading->IsLoadComplete());
}

// The map's clip turns the clouds; the director's clip holds the eye; the
// light follows the map's clock. None moves while animation is off.
TEST_F(MMSTargetTest, TheMapsClockRuns1800GameSecondsASecondAndNothingMovesWithAnimationOff)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_target = std::make_unique<MMSTarget>();
    ASSERT_TRUE(FramesUntil([&] { return MapDrawable(); }, 100));
    const float hours = Scene().m_timeInHours;
    Frames(kFramesPerSecond);
    // 50 frames of 0.02 s are one second, which is 1800 game seconds or 0.5 hours.
    EXPECT_NEAR(Scene().m_timeInHours - hours, 0.5f, 1e-3f) << "half an hour of light a second";

    Scene().m_bAnimateEnable = false;
    // One frame passes with animation off before anything is noted, so the values come from a
    // scene that has already seen the switch.
    Frame();
    const float stillHours = Scene().m_timeInHours;
    const float cloudFrame = Scene().m_pAC->GetTrackFrame(E_AC_MAIN_TRACK);
    const EVec3 sun = Scene().m_pWorldBg->GetSun()->GetColor();
    const PngImage before = Picture("mms-world-map-still-1");
    // With animation on, this second would move the clock by half an hour.
    Frames(kFramesPerSecond);
    EXPECT_EQ(Scene().m_timeInHours, stillHours) << "the clock";
    EXPECT_EQ(Scene().m_pAC->GetTrackFrame(E_AC_MAIN_TRACK), cloudFrame) << "the clouds' clip";
    EXPECT_TRUE(Scene().m_pWorldBg->GetSun()->GetColor() == sun) << "the light";
    const PngImage after = Picture("mms-world-map-still-2");
    ASSERT_TRUE(before.ok && after.ok);
    // Comparing the whole picture also covers what isn't read above, such as the camera's eye.
    EXPECT_EQ(FileBytes(PicturePath("mms-world-map-still-1")), FileBytes(PicturePath("mms-world-map-still-2")));

    Scene().m_bAnimateEnable = true;
    // Five frames are 0.1 s, or 180 game seconds: 0.05 hours on the clock.
    Frames(5);
    EXPECT_GT(Scene().m_timeInHours, stillHours) << "and it runs again";
    EXPECT_NE(Scene().m_pAC->GetTrackFrame(E_AC_MAIN_TRACK), cloudFrame);
}

// ---------------------------------------------------------------- the mend

TEST_F(MMSTargetTest, AWorldLevelTheDiscLacksIsTracedAndLeavesNoLoadingScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start(WorldLevel::kLeftOut));
    StartLoadingScreen();
    // The capture has to be in place before the target, because the missing level is traced during
    // construction and read back before any frame.
    TraceCapture trace;
    m_target = std::make_unique<MMSTarget>();
    EXPECT_TRUE(Mentions(trace.Take(), "no level BAFAC2DB"));
    EXPECT_TRUE(Scene().LoadAbandoned());
    EXPECT_TRUE(m_loading->IsLoadComplete()) << "the loading screen is finished at once";
    Frames(10);
    const PngImage png = Picture("mms-world-map-missing");
    ASSERT_TRUE(png.ok);
    // The middle of the screen belongs to the scene, so the clear colour there means that it drew
    // nothing.
    EXPECT_EQ(PixelOf(png, kWidth / 2, kHeight / 2), (Rgb{kClear.r, kClear.g, kClear.b})) << "nothing is drawn";
}

TEST_F(MMSTargetTest, AWorldLevelThatNeverArrivesIsGivenUpAfterTenSecondsOfFrames)
{
    ASSERT_NO_FATAL_FAILURE(Start(WorldLevel::kBroken));
    StartLoadingScreen();
    TraceCapture trace;
    m_target = std::make_unique<MMSTarget>();
    // 495 frames are 9.9 s, just short of the limit. The ten after them reach 505 frames, or 10.1
    // s, so the test allows five frames either side of the exact moment.
    Frames(10 * kFramesPerSecond - 5);
    EXPECT_FALSE(Scene().LoadAbandoned()) << "still waited for";
    EXPECT_FALSE(m_loading->IsLoadComplete()) << "under the loading screen";
    Frames(10);
    EXPECT_TRUE(Scene().LoadAbandoned());
    EXPECT_TRUE(Mentions(trace.Take(), "level BAFAC2DB not loaded after 10 s"));
    EXPECT_TRUE(m_loading->IsLoadComplete()) << "the loading screen is finished";
    EXPECT_EQ(Scene().m_pWorldBg, nullptr);
}

// ---------------------------------------------------------------- the slideshow

// The demo has one house, with a level: counted as the neighbourhood's only
// one, every lot's house is it, each lot seen from its own row's eye.
class MMSSlideshowTest : public MMSTargetTest {
protected:
    void SetUp() override
    {
        MMSTargetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start());
        // The house count and the switch to the slideshow are both set before the target is made,
        // since it picks its first lot while it is constructed.
        NghResFile::SetNumHousesForTest(1);
        GetULMGlobals()->Cheats.m_bUseAlternateMainMenu = true;
        m_target = std::make_unique<MMSTarget>();
        ASSERT_TRUE(Scene().IsSlideshow());
        ASSERT_TRUE(FramesUntil([&] { return Scene().m_pWorldBg != nullptr; }, 50)) << "the first lot never came";
    }

    void TearDown() override
    {
        // The scene goes first, so the house count doesn't change under a running slideshow.
        MMSTargetTest::TearDown();
        NghResFile::ResetStaticsForTest();
    }

    // Frames while the slideshow stays in state; how many.
    int FramesIn(int32_t state, int limit)
    {
        int n = 0;
        // The limit keeps a slideshow stuck in one state from hanging the test; the count returned
        // then fails the caller's check.
        while (Scene().m_nNextLoadState == state && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
};

TEST_F(MMSSlideshowTest, EachLotHolds15SecondsFadesToBlackIn075AndBackIn125)
{
    EXPECT_EQ(Scene().m_nNextLoadState, CHouseSelectMap::kWait);
    // 15 s at 50 frames a second are 750 frames, give or take one.
    EXPECT_NEAR(FramesIn(CHouseSelectMap::kWait, 2000), 15 * kFramesPerSecond, 1);
    ASSERT_EQ(Scene().m_nNextLoadState, CHouseSelectMap::kFadeToBlack);
    EXPECT_TRUE(Scene().m_fader.IsActive());
    const int32_t shown = Scene().m_nRandomLotIndex;
    // 19 frames are 0.38 s, about half of the 0.75 s fade.
    Frames(19);
    EXPECT_NEAR(Scene().m_fader.GetFadeOpacity(), 0.5f, 0.05f) << "half way to black";
    const int toBlack = 19 + FramesIn(CHouseSelectMap::kFadeToBlack, 200);
    // The fade's 0.75 s are 37.5 frames, so 37 or 38 will do.
    EXPECT_NEAR(toBlack, 0.75f * kFramesPerSecond, 1.0f);
    // The next lot is put in place between the two fades, and that time counts towards neither.
    ASSERT_TRUE(FramesUntil([&] { return Scene().m_nNextLoadState == CHouseSelectMap::kFadeIn; }, 100));
    EXPECT_NE(Scene().m_nRandomLotIndex, shown) << "the next lot is in place";
    ASSERT_NE(Scene().m_pWorldBg, nullptr);
    // Taken as soon as the fade in begins, when the black should still cover everything.
    const PngImage black = Picture("mms-slideshow-black");
    ASSERT_TRUE(black.ok);
    EXPECT_EQ(PixelOf(black, kWidth / 2, kHeight / 2), (Rgb{0, 0, 0})) << "the new lot starts covered";
    EXPECT_EQ(PixelOf(black, 10, kHeight / 2), (Rgb{0, 0, 0})) << "the fade covers the whole screen";
    const int back = FramesIn(CHouseSelectMap::kFadeIn, 200);
    // 1.25 s are 62.5 frames, so 62 or 63 pass.
    EXPECT_NEAR(back, 1.25f * kFramesPerSecond, 1.0f);
    EXPECT_EQ(Scene().m_nNextLoadState, CHouseSelectMap::kWait);
    EXPECT_FALSE(Scene().m_fader.IsActive());
    EXPECT_EQ(Scene().m_fNextLotWaitTime, CHouseSelectMap::kLotHoldSeconds);
    const PngImage lot = Picture("mms-slideshow-lot");
    ASSERT_TRUE(lot.ok);
    const Rgb middle = PixelOf(lot, kWidth / 2, kHeight / 2);
    EXPECT_NE(middle, (Rgb{0, 0, 0})) << "the lot shows again";
    // Black would mean that the cover stayed, and the clear colour that no lot was drawn.
    EXPECT_NE(middle, (Rgb{kClear.r, kClear.g, kClear.b}));
}

TEST_F(MMSSlideshowTest, ItNeverShowsALotTwiceRunningNorLot2)
{
    std::vector<int32_t> shown{Scene().m_nRandomLotIndex};
    while (shown.size() < 40) {
        // The holds are the previous case's; here only the choices count.
        if (Scene().m_nNextLoadState == CHouseSelectMap::kWait) Scene().m_fNextLotWaitTime = kFrame;
        Frame();
        if (Scene().m_nRandomLotIndex != shown.back()) shown.push_back(Scene().m_nRandomLotIndex);
        // Forty changes at 200 frames each give 8000 frames. A change takes about 100 for its two
        // fades, which leaves time for loading.
        ASSERT_LT(_framecount, 40u * 200u) << "the slideshow stopped changing";
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_GE(shown[i], 0);
        ASSERT_LT(shown[i], CHouseSelectMap::kNumLots);
        // The values noted are places in the table, so the lot's number has to be looked up: it is
        // number 2 that must not appear, whatever its place.
        EXPECT_NE(CHouseSelectMap::s_lots[shown[i]].lot, 2);
        if (i > 0) {
            EXPECT_NE(shown[i], shown[i - 1]) << "change " << i;
        }
    }
    // std::unique only drops equal neighbours, so the list is sorted first. That loses the order
    // shown, which is why the check on neighbours comes before it.
    std::sort(shown.begin(), shown.end());
    EXPECT_GT(std::unique(shown.begin(), shown.end()) - shown.begin(), 10) << "the lots are drawn at random";
}

TEST_F(MMSSlideshowTest, PausingInTheWaitStopsTheCountdownAndUnpausingGoesOnWithWhatWasLeft)
{
    Frames(5 * kFramesPerSecond);
    const float left = Scene().m_fNextLotWaitTime;
    // 15 s less the 5 s just run. The two frames of slack cover the frame in which the first lot
    // arrived.
    EXPECT_NEAR(left, 10.0f, 2 * kFrame) << "the first lot's frame counts";
    m_target->PauseSlideshow();
    // 20 s is longer than the 10 s left, so a countdown that still ran would have ended the wait.
    Frames(20 * kFramesPerSecond);
    EXPECT_EQ(Scene().m_fNextLotWaitTime, left);
    EXPECT_EQ(Scene().m_nNextLoadState, CHouseSelectMap::kWait);
    m_target->UnpauseSlideshow();
    // About 10 s were left, so some 500 more frames pass before the fade.
    EXPECT_NEAR(FramesIn(CHouseSelectMap::kWait, 2000), left * kFramesPerSecond, 1);
}

TEST_F(MMSSlideshowTest, ItsClockRuns600GameSecondsASecond)
{
    const GameTime start = Scene().m_currentTime;
    const float hours = Scene().m_timeInHours;
    Frames(kFramesPerSecond);
    EXPECT_EQ(start.GetDeltaSeconds(Scene().m_currentTime), 600);
    EXPECT_NEAR(Scene().m_timeInHours - hours, 600.0f / 3600.0f, 1e-4f);
    // 0.02 s x 600 is 12 game seconds a frame, and 50 such frames make the 600 above.
    EXPECT_EQ(Scene().m_dt, kFrame * 600.0f) << "game seconds a frame";
}

// With the neighbourhood's 28 houses only lot 1's has a level on the demo
// disc: the others are skipped, and the slideshow stays on lot 1.
TEST_F(MMSTargetTest, ASlideshowLotWhoseHouseHasNoLevelIsSkipped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    GetULMGlobals()->Cheats.m_bUseAlternateMainMenu = true;
    m_target = std::make_unique<MMSTarget>();
    // Lots without a level are passed over in the very first choice too, before any frame has run.
    EXPECT_EQ(CHouseSelectMap::s_lots[Scene().m_nRandomLotIndex].lot, 1);
    ASSERT_TRUE(FramesUntil([&] { return Scene().m_pWorldBg != nullptr; }, 50));
    EXPECT_EQ(Scene().m_nNextRandomLotIndex, CHouseSelectMap::kNoLot) << "no other lot to show";
    // 20 s is past the 15 s hold, so a slideshow with another lot to show would have begun its
    // fade by now.
    Frames(20 * kFramesPerSecond);
    EXPECT_EQ(Scene().m_nNextLoadState, CHouseSelectMap::kWait);
    EXPECT_FALSE(Scene().m_fader.IsActive()) << "it does not fade to a lot it cannot show";
    EXPECT_NE(Scene().m_pWorldBg, nullptr);
}

}  // namespace
