// The console-requirement box against a root movie that hands back every
// command, with the screen manager, the paragraph test font, a player's
// controller whose pointer switch is recorded, and the display, the family
// editor and the camera director it holds while a message is up.
#include "target/game/ui/targets/TRCTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// One controller in slot 0; the pointer's switch is kept.
class PointerRecordingPads : public EControllerManager {
public:
    PointerRecordingPads() { SetSlot(0, new EController); }
    ~PointerRecordingPads() override { DeleteControllersForTest(); }
    // Records the switch without passing it on. It starts on, which is the 1 in the seventh place
    // of kNothingHeld.
    void ToggleDPD(bool on) override { m_dpd = on; }
    bool IsDPDEnabled() const override { return m_dpd; }

private:
    bool m_dpd = true;
};

// Builds what a message takes hold of (display, pads, camera director, family editor) before the
// box itself, and takes the box down first, while all of them are still registered. Tests drive
// the box through its own methods and G2DMovie, and compare Held before, during and after a
// message.
class TRCTargetTest : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        DialogScreenWorld::SetUp();
        // A display to pause; made before the player has a controller, so
        // it holds no button filter, and before the cursor starts afresh.
        m_hud.emplace();
        // Clears the static pause count, sequence and cursor state after the display is built, so
        // each test starts from known values whatever came before.
        H2DTarget::ResetPauseCountForTest();
        SequenceManager::ResetForTest();
        CURTarget::Shutdown();
        m_pads.emplace();
        m_pads->MapPlayerToController(0);
        _pCtrlMan = &*m_pads;
        m_viewer->SetPlayersControllerForTest(EControllerManager::_ctrlPads[0]);
        GetULMGlobals()->m_pCameraDirector = &m_director;
        GetGameData()->m_pCAFTarget = &m_caf;
        m_trc.emplace();
        // Sounds and commands from building the fixture are forgotten, so Played counts from zero
        // and the first TakeSent holds only the test's own commands.
        UIAUDIO::Instance()->ResetForTest();
        TakeSent();
    }
    void TearDown() override
    {
        m_trc.reset();
        GetGameData()->m_pCAFTarget = nullptr;
        GetULMGlobals()->m_pCameraDirector = nullptr;
        m_viewer->SetPlayersControllerForTest(nullptr);
        // The viewer and the global both let go of the pads before the pads are destroyed.
        _pCtrlMan = nullptr;
        m_pads.reset();
        CURTarget::Shutdown();
        SequenceManager::ResetForTest();
        m_hud.reset();
        // Shut down a second time because the display went after the first, and nothing it did to
        // the cursor on its way out should reach the next test.
        CURTarget::Shutdown();
        H2DTarget::ResetPauseCountForTest();
        DialogScreenWorld::TearDown();
    }

    TRCTarget& Box() { return *m_trc; }
    uint32_t PadFilter() const { return EControllerManager::_ctrlPads[0]->GetFilterMask(0); }
    static int32_t Played(uint32_t id)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), id));
    }
    // Copies the answer and then frees it, so the caller must not use the pointer again. A null
    // answer becomes four question marks, which keeps it apart from an empty string.
    template <class Unit>
    static std::basic_string<Unit> Answer(Unit* answer)
    {
        const std::basic_string<Unit> text = answer ? answer : std::basic_string<Unit>(4, Unit('?'));
        VoksKelFreeFunc(answer);
        return text;
    }
    // The movie loads the screen and runs its show tween to the end.
    static void Show()
    {
        // The order is the movie's: it asks for the name, reports the load, then ends the tween. A
        // test that needs a half-shown message stops before the last step.
        G2DMovie::Get("TRC_exists");
        G2DMovie::Set("TRC_loaded");
        G2DMovie::Set("TRC_show_callback");
    }
    // Everything a message holds while it is up, as one line: pause count,
    // closing-sequence pauses, story paused, HUD forced off, pad filter,
    // movie filter present, pointer on, cursor shown.
    std::string Held()
    {
        // The pads are updated first, so the filter mask below is read after an update and not
        // from before the message changed.
        m_pads->Update();
        return std::to_string(H2DTarget::GetPauseCount()) + " " + std::to_string(ClosingShowPaused()) +
               " " + std::to_string(SequenceManager::GetSingleton()->m_bPauseSequence) + " " +
               std::to_string(m_director.IsForceDisableHud()) + " " + std::to_string(PadFilter()) + " " +
               std::to_string(_gpKelViewer->GetCurrentKelButtonFilter() != 0) + " " +
               std::to_string(m_pads->IsDPDEnabled()) + " " + std::to_string(CURTarget::Instance()->IsVisible());
    }

    bool ClosingShowPaused() const
    {
        // Without a scene the answer is false, the same as for a running one. The cast is
        // unchecked, so the scene must be a DovSceneDefault.
        const auto* const stage = static_cast<const DovSceneDefault*>(m_caf.GetScene());
        return stage && stage->IsSequencePaused();
    }

    int32_t m_cursorShown = 0;
    std::optional<H2DTarget> m_hud;
    CameraDirector m_director;
    CAFTarget m_caf{false};
    std::optional<PointerRecordingPads> m_pads;
    std::optional<TRCTarget> m_trc;
};

// Both lines follow the order of Held. At rest only the pointer is on; while a message is up the
// pad filter is 4294967295, all 32 bits set, and the pointer is off.
constexpr const char* kNothingHeld = "0 0 0 0 0 0 1 0";
constexpr const char* kAllHeld = "1 1 1 1 4294967295 1 0 0";

TEST_F(TRCTargetTest, WhileAMessageIsUpTheGameStandsAndHearsNoButtonAndAHideGivesAllBack)
{
    // Shows the cursor first, so the last digit goes from 1 to 0 and back. From kNothingHeld,
    // where it is already 0, the box hiding and restoring the cursor could not be seen.
    CURTarget::Instance()->AddVisibilityRef(m_cursorShown, "test");
    const std::string before = Held();
    ASSERT_EQ(before, "0 0 0 0 0 0 1 1");
    Box().ShowExtensionDialog(PAD_DATA_TYPE_NUNCHUK, 0);
    EXPECT_TRUE(Box().IsShowing()) << "from the spawn, before the movie has loaded";
    EXPECT_EQ(Box().GetDialogState(), eTRCState_Loading);
    EXPECT_EQ(Held(), kAllHeld);
    EXPECT_EQ(Played(TRCTarget::kOpenSound), 1);
    const Sent load = [&] {
        // The load command is looked for after one update, not straight after the show call.
        KelUpdate(1);
        return TakeSent();
    }();
    const auto widget = std::find_if(load.begin(), load.end(), [](const std::string& sent) {
        return sent.rfind("LoadWidget <scr><scid>TRC</scid>", 0) == 0;
    });
    ASSERT_NE(widget, load.end());
    for (const char* element : {"TRC_swf_container", "TRC_swf", "TRC_title", "TRC_body", "TRC_picture", "TRC_icon",
                                "TRC_icon_background", "TRC_options", "TRC_button0", "TRC_button1", "TRC_button2",
                                "getloc:TRC_title_text", "getloc:TRC_body_text", "getloc:TRC_sel0"})
        EXPECT_NE(widget->find(std::string(">") + element + "<"), std::string::npos) << element;

    Show();
    EXPECT_EQ(Box().GetDialogState(), eTRCState_Visible);
    EXPECT_TRUE(Box().IsShowing());
    G2DMovie::Set("TRC_X_BUTTON");
    EXPECT_TRUE(Box().IsShowing()) << "a message without options takes no answer";

    Box().HideDialog(PAD_DATA_TYPE_NUNCHUK, 0);
    EXPECT_EQ(Box().GetDialogState(), eTRCState_Unloading);
    EXPECT_FALSE(Box().IsShowing());
    EXPECT_EQ(Held(), before);
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_TRC));
    G2DMovie::Set("TRC_hide_callback");
    EXPECT_EQ(Held(), before) << "the second hide releases nothing";
    EXPECT_FALSE(ClosingShowPaused());
}

TEST_F(TRCTargetTest, OnlyTheNunchukHasAnExtensionMessage)
{
    // All three types run on one fixture, so a refused message must also leave nothing behind for
    // the next pass.
    for (const _PADDataType type : {_PADDataType(0), PAD_DATA_TYPE_CORE, _PADDataType(4)}) {
        Box().ShowExtensionDialog(type, 0);
        EXPECT_EQ(Box().GetDialogState(), eTRCState_None) << type;
        EXPECT_EQ(Held(), kNothingHeld) << type;
        EXPECT_TRUE(m_screens->IsUIScreenUnloaded(UIScreenID_TRC)) << type;
        EXPECT_EQ(Played(TRCTarget::kOpenSound), 0) << type;
    }
}

TEST_F(TRCTargetTest, TheBatteryMessageTakesOnlyTheAcceptButtonAndOnlyOnceShown)
{
    Box().ShowBatteryLowDialog(0);
    EXPECT_EQ(Box().number_of_selections, 1);
    G2DMovie::Set("TRC_X_BUTTON");
    EXPECT_TRUE(Box().IsShowing()) << "not while loading";
    Show();
    for (const char* other : {"TRC_SELECT_BUTTON", "TRC_CANCEL_BUTTON", "TRC_DPAD_UP", "TRC_DPAD_DOWN", "TRC_ready"}) {
        G2DMovie::Set(other);
        EXPECT_EQ(Box().GetDialogState(), eTRCState_Visible) << other;
    }
    // The ignored names must not release anything either: the game stays held until the accept
    // button.
    EXPECT_EQ(Held(), kAllHeld);
    G2DMovie::Set("TRC_X_BUTTON");
    EXPECT_EQ(Played(TRCTarget::kAcceptSound), 1);
    EXPECT_FALSE(Box().IsShowing()) << "hidden at once, with no tween";
    EXPECT_EQ(Held(), kNothingHeld);
}

TEST_F(TRCTargetTest, AMessageHiddenDuringItsShowTweenStaysHidden)
{
    Box().ShowCoreDialog(0);
    G2DMovie::Get("TRC_exists");
    G2DMovie::Set("TRC_loaded");
    // Hides between the load and the end of the tween. The late show callback must not bring the
    // state back to Visible.
    Box().HideDialog();
    G2DMovie::Set("TRC_show_callback");
    EXPECT_EQ(Box().GetDialogState(), eTRCState_None);
    EXPECT_FALSE(Box().IsShowing());
}

TEST_F(TRCTargetTest, TheBoxGrowsByItsOptionsRowAndAnswersItsTexts)
{
    Box().ShowCoreDialog(0);
    // Height of a message without options, kept as the base for the battery message below. The
    // difference of 52 comes out only if the rest of the box is equally high in both.
    const uint32_t plain = Box().GetBoxHeight();
    EXPECT_EQ(G2DMovie::Get("TRC_swf_boxHeight1"), std::to_string(plain + 40));
    EXPECT_EQ(G2DMovie::Get("TRC_swf_boxHeight2"), "0") << "no title";
    EXPECT_EQ(G2DMovie::Get("TRC_swf_boxHeight3"), std::to_string(Box().GetBodyHeight()));
    EXPECT_EQ(G2DMovie::Get("TRC_swf_boxWidth"), "360");
    EXPECT_EQ(G2DMovie::Get("TRC_swf_Type"), "2");
    EXPECT_EQ(Answer(Box().GetVariable("TRC_unknown")), "") << "an unknown name answers empty";
    Box().HideDialog();

    Box().ShowBatteryLowDialog(0);
    EXPECT_EQ(Box().GetBoxHeight(), plain + 52) << "22 for the row and 30 for its one button";
    EXPECT_FLOAT_EQ(Box().GetMaxOptionWidth(), 96.0f) << "the narrowest option, 32 and 64 around it";
    // The texts are changed while the message is up, so the answers below must come from the
    // current fields.
    Box().selection0 = u"Fine";
    Box().title = u"Remote";
    EXPECT_EQ(G2DMovie::Text("TRC_sel0"), u"Fine");
    EXPECT_EQ(Answer(Box().GetLocalizable("TRC_sel7")), u"Fine") << "an option out of range answers option 0";
    EXPECT_EQ(G2DMovie::Text("TRC_title_text"), u"Remote");
    // An unknown text name answers an empty string, not null, which Answer would turn into
    // question marks.
    EXPECT_EQ(Answer(Box().GetLocalizable("TRC_nothing")), u"");
    Box().HideDialog();
}

}  // namespace
