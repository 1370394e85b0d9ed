// The home-button menu over a disc with its files, on the stepped clock: the
// ban icon's fade while the menu is disabled, the layout by console language,
// the modal menu and what each choice does, waking the picture, a disc
// without the files, and the icon drawn into the frame buffer on the
// disc-error screen, also with a short bitmap.
#include "target/game/wii/BrummHomeButton.h"

#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/XFont.h"
#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GX.h"
#include "platform/hbm/HBM.h"
#include "platform/kpad/KPADHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADHost.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/wii/TRCHomeButton.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/HomeButtonFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHomeTestPriority = 16;
// A start a few seconds before the tick counter wraps, so the icon's times
// are taken across the wrap.
constexpr OSTime kHomeTestStart = OSTime(0xFFFFFFFFu) - OSSecondsToTicks(1);

// The home button, sound, reset and platform state these tests touch is global, so each test
// starts from the resets in SetUp and TearDown puts the state back even when an assertion ends the
// body early.
class HomeButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Held in an optional so that the OS world begins here and ends inside TearDown, not with
        // the fixture object.
        m_os.emplace(kHomeTestPriority, kHomeTestStart);
        KPADResetForTest();
        WPADResetForTest();
        HBMResetForHost();
        SCResetForTest();
        ENgcResetForTest();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an
        // incomplete set of files. TearDown still runs.
        ASSERT_TRUE(AddHomeButtonFiles(m_files).Ok());
    }
    void TearDown() override
    {
        // The menu goes first, while the disc and the OS world are still there, and the OS world
        // goes last. Keep this order when adding to the list.
        _wiiHomeButton.ShutdownForTest();
        Globs::pSound = nullptr;
        gAudioEnabled = 0;
        ENgcMovie::PauseSound(false);
        ENgcResetForTest();
        VIStopForHost();
        DVDResetForTest();
        m_os.reset();
    }

    // Writes the files afresh and starts the menu; true when it can be used.
    bool Start()
    {
        // Without this, a file erased from m_files would still be found from an earlier Start in
        // the same test, and the missing-file rounds would prove nothing.
        std::filesystem::remove_all(m_disc.Root() / kHomeButtonDiscFolder);
        EXPECT_TRUE(WriteDiscFilesToHost(m_files, m_disc.Root()).Ok());
        DVDResetForTest();
        // The root has to be set before DVDInit, which mounts it. The check after it tells a mount
        // failure apart from a menu failure.
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        EXPECT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
        // Logging begins after the mount and just before Init, so the log covers the files the
        // menu itself opens.
        DVDStartReadLogForTest();
        // Init answers true on failure, hence the negation.
        return !_wiiHomeButton.Init();
    }

    // Moves the clock by a difference, not to an absolute time. Tests with a table of times must
    // subtract the time already reached.
    static void Advance(int64_t ms) { OSSetTime(OSGetTime() + OSMillisecondsToTicks(ms)); }

    // Remote 0 with buttons held: each read takes one sample of them.
    static void Hold(uint32_t buttons)
    {
        KPADRemoteState state;
        state.hold = buttons;
        KPADSetStateForHost(0, state);
    }

    // The keys of m_files are whole disc paths, so a bare file name needs this prefix before it is
    // looked up or erased.
    std::string Folder() const { return std::string(kHomeButtonDiscFolder) + "/"; }

    std::optional<OSTestWorld> m_os;
    DiscFolder m_disc;
    // The disc's contents in memory. A change here reaches the menu only at the next Start, which
    // writes the files out.
    DiscFiles m_files;
};

// The expected alphas fit straight fades of 250 ms around a hold of 1000 ms: at 125 ms, 255 * 125
// / 250 = 127.5, cut to 127; full from 250 to 1250; half gone at 1375; clear and inactive at 1500.
// The clock starts one second below the 32-bit limit, so the steps from 1249 on fall past the
// wrap.
TEST_F(HomeButtonTest, HomeWhileDisabledFadesTheBanIconInHoldsItAndFadesItOut)
{
    ASSERT_TRUE(Start());
    _wiiHomeButton.Disable(0, 0);
    TRCHomeButton* const driver = _wiiHomeButton.GetTRCHomeButton();
    _wiiHomeButton.UpdateDraw(true);
    ASSERT_TRUE(driver->IsBanIconActive());
    EXPECT_EQ(driver->GetBanIconAlpha(), 0);

    // Milliseconds after the press, one frame each, and the alpha drawn.
    const struct {
        int64_t at;
        int alpha;
        bool active;
    } steps[] = {{125, 127, true},  {250, 255, true},  {700, 255, true}, {1249, 255, true},
                 {1250, 255, true}, {1375, 127, true}, {1500, 0, false}};
    int64_t now = 0;
    for (const auto& step : steps) {
        // From the step at 250 to the one at 700 this advances 450 ms.
        Advance(step.at - now);
        now = step.at;
        // A second press while the icon shows does not start it again.
        _wiiHomeButton.UpdateDraw(step.at == 1375);
        // Had the press at 1375 restarted the fade, the alpha would be 0 there and 127, still
        // active, at 1500.
        EXPECT_EQ(driver->GetBanIconAlpha(), step.alpha) << "at " << step.at << " ms";
        EXPECT_EQ(driver->IsBanIconActive(), step.active) << "at " << step.at << " ms";
    }
    EXPECT_EQ(HBMGetStateForHost().calcs, 0u) << "the menu never opened";
}

TEST_F(HomeButtonTest, TheLayoutFollowsTheConsoleLanguageAndAnUnknownOneTakesTheDefault)
{
    const struct {
        uint8_t language;
        const char* layout;
        int32_t region;
    } cases[] = {{0, "homebtn.arc", 0}, {2, "homebtn_ger.arc", 2}, {6, "homebtn_ned.arc", 6}, {7, "homebtn.arc", 0}};
    for (const auto& c : cases) {
        // Must come before Start, since the layout is chosen while the menu initialises.
        SCSetLanguageForHost(c.language);
        ASSERT_TRUE(Start()) << "language " << int(c.language);
        // Without this flag the loop would pass if no layout were read at all.
        bool readLayout = false;
        for (const DVDReadRecord& read : DVDGetReadLogForTest()) {
            if (read.path.find("homebtn") != std::string::npos && read.path.find(".arc") != std::string::npos) {
                // A substring is enough to tell the layouts apart, as "homebtn_ger.arc" does not
                // contain "homebtn.arc".
                EXPECT_NE(read.path.find(c.layout), std::string::npos) << read.path;
                readLayout = true;
            }
        }
        EXPECT_TRUE(readLayout);
        EXPECT_EQ(HBMGetStateForHost().region, c.region) << "language " << int(c.language);
        EXPECT_STREQ(HBMGetStateForHost().soundPath, "data/HomeButton2/HomeButtonSe.brsar");
        _wiiHomeButton.ShutdownForTest();
    }
}

TEST_F(HomeButtonTest, TheModalMenuPausesEverySoundAndEachChoiceEndsItsOwnWay)
{
    // The two choices that leave the game request a reset and keep the sounds paused. Only closing
    // the menu brings them back.
    const struct {
        HBMSelectBtnNum choice;
        ResetType reset;
        bool soundsPaused;
    } cases[] = {{HBM_SELECT_BTN1, RESET_RETURN_TO_MENU, true},
                 {HBM_SELECT_BTN2, RESET_RESTART_GAME, true},
                 {HBM_SELECT_HOMEBTN, RESET_NONE, false}};
    for (const auto& c : cases) {
        // Made anew each round, like the reset state below, so that a pause or reset request left
        // by one choice cannot decide the next round's result.
        const SoundPlayerOn sound;
        ENgcResetForTest();
        gAudioEnabled = 1;
        ASSERT_TRUE(Start());
        _wiiHomeButton.Enable();
        const uint32_t calcs = HBMGetStateForHost().calcs;
        _wiiHomeButton.PostFrameUpdate(false);
        EXPECT_EQ(HBMGetStateForHost().calcs, calcs) << "no press, no menu";

        // The call returns the previous setting, which is kept here while the default is put in
        // place. The same call at the end restores it, and its return value shows what the menu
        // left behind.
        const uint32_t dimming = VISetTimeToDimming(VI_DM_DEFAULT);
        // The choice is queued in advance because the modal call below does not return until one
        // is made.
        HBMSelectForHost(c.choice);
        _wiiHomeButton.PostFrameUpdate(true);
        EXPECT_EQ(HBMGetStateForHost().calcs, calcs + 1) << "one modal frame until the choice";
        EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton()->GetShutdownButton(), c.choice);
        EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton()->GetHomeMenuState(), MENU_NOTVISIBLE);
        EXPECT_EQ(s_RequestedReset, c.reset) << "choice " << c.choice;
        EXPECT_EQ(gAudioEnabled, c.soundsPaused ? 0 : 1);
        EXPECT_EQ(GetSoundPlayer()->IsPaused(), c.soundsPaused);
        EXPECT_EQ(g_pBoxX->m_musicPauseCount != 0, c.soundsPaused);
        EXPECT_EQ(ENgcMovie::IsSoundPaused(), c.soundsPaused);
        EXPECT_EQ(VISetTimeToDimming(dimming), VI_DM_DEFAULT) << "the dimming setting comes back";
        _wiiHomeButton.ShutdownForTest();
    }
}

TEST_F(HomeButtonTest, HomeAgainClosesTheMenuThroughTheRemotes)
{
    ASSERT_TRUE(Start());
    _wiiHomeButton.Enable();
    // No choice is queued here, so the menu can end only through the home button read from the
    // remote.
    Hold(KPAD_BUTTON_HOME);
    _wiiHomeButton.PostFrameUpdate(true);
    EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton()->GetShutdownButton(), HBM_SELECT_HOMEBTN);
    EXPECT_EQ(s_RequestedReset, RESET_NONE);
}

TEST_F(HomeButtonTest, OnlyButtonOneAloneWakesABlackPicture)
{
    ASSERT_TRUE(Start());
    TRCHomeButton* const driver = _wiiHomeButton.GetTRCHomeButton();
    const struct {
        uint32_t pressed;
        bool black;
        bool home;
    } cases[] = {{KPAD_BUTTON_1, false, false},
                 {KPAD_BUTTON_1 | KPAD_BUTTON_A, true, false},
                 {KPAD_BUTTON_HOME, true, true}};
    for (const auto& c : cases) {
        VISetBlack(true);
        // VISetBlack takes effect only once it is flushed, so without this the picture would not
        // be black yet.
        VIFlush();
        Hold(0);
        // This read takes a sample with nothing held, so the buttons of the next sample count as
        // newly pressed and not as held over from the previous row.
        EXPECT_FALSE(driver->WasHomeButtonPressedThisFrame());
        Hold(c.pressed);
        EXPECT_EQ(driver->WasHomeButtonPressedThisFrame(), c.home) << std::hex << c.pressed;
        EXPECT_EQ(VIIsBlackForHost(), c.black) << std::hex << c.pressed;
        EXPECT_FALSE(driver->WasHomeButtonPressedThisFrame()) << "a press counts in its own frame only";
    }
}

TEST_F(HomeButtonTest, WithoutAnyOfItsFilesTheMenuIsGoneAndNothingShows)
{
    // One file is taken away per round. "homeBtnIcon.dat" is not in the list, because the menu
    // starts without a usable one, as the short-bitmap test shows.
    for (const char* missing : {"homeBtn_ENG.arc", "SpeakerSe.arc", "home.csv", "config.txt", "homeBtnIcon.tpl"}) {
        const DiscFiles all = m_files;
        m_files.erase(Folder() + missing);
        EXPECT_FALSE(Start()) << missing;
        // Puts the erased file back, so that the next round lacks only its own.
        m_files = all;
        EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton(), nullptr) << missing;
        _wiiHomeButton.Disable(0, 0);
        Hold(0);
        Hold(KPAD_BUTTON_HOME);
        _wiiHomeButton.UpdateDraw(true);
        EXPECT_FALSE(HomeButton_DiskEjectUpdate()) << missing;
        EXPECT_EQ(HBMGetStateForHost().calcs, 0u);
    }
}

// The disc-error screen: a frame buffer of the video's form, black.
class HomeButtonDiscErrorTest : public HomeButtonTest {
protected:
    void SetUp() override
    {
        HomeButtonTest::SetUp();
        // Two bytes per pixel: 640 * 480 * 2 = 614400 bytes, all zero, so any luminance other than
        // 0 was drawn.
        m_xfb.assign(size_t(kWidth) * kHeight * 2, 0);
        XFONTInit(kWidth, uint32_t(m_xfb.size()));
        XFONTSetFrameBuffer(m_xfb.data());
    }
    void TearDown() override
    {
        // Detached before the fixture and its buffer are destroyed, so no pointer to freed memory
        // stays behind in the font code.
        XFONTSetFrameBuffer(nullptr);
        HomeButtonTest::TearDown();
    }

    // The frame buffer's luminance at a pixel.
    uint8_t LumaAt(int x, int y) const { return m_xfb[(size_t(y) * kWidth + size_t(x)) * 2]; }

    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    std::vector<uint8_t> m_xfb;
};

TEST_F(HomeButtonDiscErrorTest, HomeBlendsTheBitmapIconIntoTheFrameBufferAt64And64)
{
    ASSERT_TRUE(Start());
    Hold(0);
    EXPECT_FALSE(HomeButton_DiskEjectUpdate()) << "nothing before home is pressed";
    Hold(KPAD_BUTTON_HOME);
    EXPECT_TRUE(HomeButton_DiskEjectUpdate());
    // Past the fade-in, so the icon is opaque and the buffer must hold its exact luminance, not a
    // mix with the black behind it.
    Advance(600);
    EXPECT_TRUE(HomeButton_DiskEjectUpdate());
    EXPECT_TRUE(HomeButton_DiskEjectUpdate()) << "held: fully shown";

    // Every pixel of the picture, top row first, against its own place.
    const std::vector<uint8_t> bitmap = BuildBanIconBitmap();
    uint32_t drawn = 0;
    for (int y = 0; y < int(kBanIconSide); ++y) {
        for (int x = 0; x < int(kBanIconSide); ++x) {
            // The bitmap stores its bottom row first and each pixel as blue, green, red. Screen
            // row 0 is therefore the last stored row, and the bytes are swapped before the
            // conversion.
            const uint8_t* bgr = &bitmap[kBanIconBmpHeader + (size_t(kBanIconSide - 1 - y) * kBanIconSide + x) * 3];
            const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
            uint32_t yuv[3];
            RGBtoYUV(rgb, yuv, 100);
            ASSERT_EQ(LumaAt(64 + x, 64 + y), yuv[0]) << x << ", " << y;
            drawn += rgb[0] != 0;
        }
    }
    EXPECT_GT(drawn, 100u) << "the picture is not empty";
    EXPECT_EQ(LumaAt(63, 64), 0) << "nothing left of it";
    EXPECT_EQ(LumaAt(64, 64 + int(kBanIconSide)), 0) << "nothing below it";

    // The update at 1600 ms matters. The clear frame expected at 1900 shows that the fade-out runs
    // from the frame that enters it, not from a fixed 1250 ms after the press.
    Advance(1000);
    HomeButton_DiskEjectUpdate();
    Advance(300);
    EXPECT_TRUE(HomeButton_DiskEjectUpdate()) << "the last, clear, frame";
    EXPECT_FALSE(HomeButton_DiskEjectUpdate()) << "then nothing";
}

TEST_F(HomeButtonDiscErrorTest, AShortBitmapIsNotDrawnButTheMenuStillWorks)
{
    std::vector<uint8_t>& bitmap = m_files[Folder() + "homeBtnIcon.dat"];
    // One byte short is the nearest size that must be refused.
    bitmap.resize(kBanIconBmpSize - 1);
    ASSERT_TRUE(Start()) << "the bitmap is not needed by the menu";
    Hold(KPAD_BUTTON_HOME);
    EXPECT_FALSE(HomeButton_DiskEjectUpdate());
    // This stretch of row 64 takes in the place where the icon's top row would begin, at x = 64.
    for (int x = 0; x < 200; ++x) ASSERT_EQ(LumaAt(x, 64), 0);

    _wiiHomeButton.Disable(0, 0);
    _wiiHomeButton.UpdateDraw(true);
    EXPECT_TRUE(_wiiHomeButton.GetTRCHomeButton()->IsBanIconActive()) << "the textured icon still shows";
}

TEST_F(HomeButtonTest, DrawingTheIconLeavesTheProcessorsInputsAndProjectionAsTheyWere)
{
    ASSERT_TRUE(Start());
    GXResetForHost();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 7);
    // The off-centre terms 0.25 and -0.5 are part of what GXGetProjectionv returns, so a restore
    // that rebuilt a plain centred projection would be caught.
    const float perspective[4][4] = {{1.5f, 0, 0.25f, 0}, {0, 2.0f, -0.5f, 0}, {0, 0, -1.01f, -2.0f}, {0, 0, -1, 0}};
    GXSetProjection(perspective, GX_PERSPECTIVE);
    // Room for every attribute up to GX_VA_TEX7 and one closing entry. The format list starts at
    // GX_VA_POS instead of 0.
    GXVtxDescList descBefore[GX_VA_TEX7 + 2];
    GXVtxAttrFmtList fmtBefore[GX_VA_TEX7 - GX_VA_POS + 2];
    float projBefore[GX_PROJECTION_SZ];
    GXGetVtxDescv(descBefore);
    GXGetVtxAttrFmtv(GX_VTXFMT0, fmtBefore);
    GXGetProjectionv(projBefore);

    _wiiHomeButton.Disable(0, 0);
    _wiiHomeButton.UpdateDraw(true);
    // 300 ms is past the fade-in, so the second frame draws the icon at full alpha.
    Advance(300);
    _wiiHomeButton.UpdateDraw(false);
    // Makes sure the icon was really showing. Otherwise the comparisons below would pass because
    // nothing had touched the state.
    ASSERT_TRUE(_wiiHomeButton.GetTRCHomeButton()->IsBanIconActive());

    GXVtxDescList desc[GX_VA_TEX7 + 2];
    GXVtxAttrFmtList fmt[GX_VA_TEX7 - GX_VA_POS + 2];
    float proj[GX_PROJECTION_SZ];
    GXGetVtxDescv(desc);
    GXGetVtxAttrFmtv(GX_VTXFMT0, fmt);
    GXGetProjectionv(proj);
    for (size_t i = 0; i < std::size(desc); ++i) {
        EXPECT_EQ(desc[i].attr, descBefore[i].attr);
        EXPECT_EQ(desc[i].type, descBefore[i].type) << "attribute " << desc[i].attr;
    }
    for (size_t i = 0; i < std::size(fmt); ++i) {
        EXPECT_EQ(fmt[i].cnt, fmtBefore[i].cnt) << "attribute " << fmt[i].attr;
        EXPECT_EQ(fmt[i].type, fmtBefore[i].type) << "attribute " << fmt[i].attr;
        EXPECT_EQ(fmt[i].frac, fmtBefore[i].frac) << "attribute " << fmt[i].attr;
    }
    for (size_t i = 0; i < GX_PROJECTION_SZ; ++i) EXPECT_EQ(proj[i], projBefore[i]) << i;
    // The first value is the projection's type. Checking it shows that the perspective set above
    // was in force, which two equal arrays alone would not.
    EXPECT_EQ(proj[0], float(GX_PERSPECTIVE));
}

}  // namespace
