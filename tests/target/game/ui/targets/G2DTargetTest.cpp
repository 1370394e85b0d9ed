// The dialog service against a root movie that hands back every command,
// with the screen manager, the paragraph test font and the G2D movie's side
// of the protocol played through the command tables: spawning and the
// waiting slot, the answer by buttons and time-out, the minimum frames of a
// no-input dialog, the layout's answers and the texts.
#include "target/game/ui/targets/G2DTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {


// A request that writes down what it is called back with.
class RecordingDialog : public UIDialog {
public:
    // The callbacks are bound to this very object, so when the service shows a copy of the
    // request, the answer is still recorded here. The object therefore has to outlive its dialog
    // or be withdrawn with ForgetCallee.
    RecordingDialog(const char16_t* text, int32_t options)
    {
        body = text;
        number_of_selections = options;
        const char16_t* const labels[] = {u"Yes", u"No", u"Maybe"};
        BString2* const slots[] = {&selection0, &selection1, &selection2};
        // There are three label slots: a count of 5 fills all three and keeps number_of_selections
        // at 5, and a count of -2 fills none. Both odd counts reach the service as given, which
        // the clamping test needs.
        for (int32_t i = 0; i < std::min(options, 3); ++i) *slots[i] = labels[i];
        m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &RecordingDialog::SelectionCallback);
        m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &RecordingDialog::ZeroInputCallback);
        m_cbFtorDialogClosed =
            makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &RecordingDialog::DialogClosedCallback);
    }
    void SelectionCallback(int i) override
    {
        // The answer is recorded before the hook runs, so a hook that spawns a follow-up dialog
        // from inside the callback cannot lose it.
        selections.push_back(i);
        if (onSelection) onSelection();
    }
    void ZeroInputCallback() override { ++zeroInputs; }
    void DialogClosedCallback() override { ++closes; }

    std::vector<int> selections;
    int zeroInputs = 0;
    int closes = 0;
    std::function<void()> onSelection;
};

// Holds a service and a screen manager of its own on the hub, so each test starts with no dialog,
// no pause and an empty waiting slot. Tests step the service with G2DMovie::Frame and the root
// movie with Calls.
class G2DTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        gpParagraphFont = m_font;
        UIDB::UIDBInit();
        // Half a second a frame makes the time-out easy to count: 10 frames take 5 s and 120
        // frames take the full 60 s. The old step is put back in TearDown, since _dt is a global
        // that other tests read.
        m_savedDt = _dt;
        _dt = 0.5f;
        H2DTarget::ResetPauseCountForTest();
        CURTarget::Shutdown();
        // The hub gets plain pointers to objects this fixture owns, so both must stay in place
        // until TearDown has cleared the pointers.
        m_screens.emplace();
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
        m_service.emplace();
        GetULMGlobals()->m_pG2DTarget = &*m_service;
        UIAUDIO::Instance()->ResetForTest();
        // Drops the commands sent during set-up, so that a test's first Calls or ButtonActions
        // starts from an empty list.
        TakeSent();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: each hub pointer is cleared before the object
        // behind it is destroyed, and the service goes before the screen manager.
        GetULMGlobals()->m_pG2DTarget = nullptr;
        m_service.reset();
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        CURTarget::Shutdown();
        H2DTarget::ResetPauseCountForTest();
        GetGameData()->m_VokSwitcherLockout = false;
        // One test turns this switch on. Left on, it would give the dialogs of later tests a
        // half-second time-out.
        GetULMGlobals()->Cheats.m_debugEnableModalDialogTimeout = false;
        _dt = m_savedDt;
        UIDB::UIDBShutdown();
        // The global font pointer is cleared before the font is deleted, so nothing can reach the
        // font through it afterwards. The font is null when MakeParagraphTestFont failed, because
        // TearDown runs even after a failed SetUp.
        gpParagraphFont = nullptr;
        if (m_font) m_font->SafeDelete();
        UIRootMovieWorld::TearDown();
    }

    G2DTarget& Service() { return *m_service; }
    eG2DState State() const { return m_service->GetDialogState(); }
    // The commands the movie was sent since the last call, once its frame ran.
    Sent Calls()
    {
        // Commands are collected after the root movie has run one frame. This does not step the
        // dialog service, so calling it leaves the state and the timer alone.
        KelUpdate(1);
        return TakeSent();
    }
    // The "Select"/"Unselect" entries of every reflow sent since the last
    // call, as "button action".
    std::vector<std::string> ButtonActions()
    {
        std::vector<std::string> out;
        for (const std::string& sent : Calls()) {
            // Looks through each command for button ids. One reflow may carry several buttons, so
            // the search goes on one character past the last match.
            for (size_t at = sent.find("<id>G2D_button"); at != std::string::npos;
                 at = sent.find("<id>G2D_button", at + 1)) {
                const size_t action = sent.find("<ga>", at);
                // An action belongs to this button when it stands before the next id. A button
                // entry with no action of its own is skipped, or it would be given the action of a
                // later element.
                const size_t next = sent.find("<id>", at + 1);
                if (action == std::string::npos || (next != std::string::npos && action > next)) continue;
                const size_t end = sent.find("</ga>", action);
                // The offset 4 steps over "<id>" and 11 is the length of "G2D_button0". In
                // "<ga>Select</ga>" the end lies 10 past the action, so 10 - 4 = 6 characters are
                // taken.
                out.push_back(sent.substr(at + 4, 11) + " " + sent.substr(action + 4, end - action - 4));
            }
        }
        return out;
    }
    // An empty BString2 may hold a null pointer, which a std::u16string cannot be built from.
    static std::u16string Text(const BString2& s) { return s.c_str() ? std::u16string(s.c_str()) : u""; }
    // Counts since the last ResetForTest of UIAUDIO, so a test that loops over cases has to reset
    // it for each one.
    static int32_t Played(uint32_t id)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), id));
    }

    ERFont* m_font = nullptr;
    float m_savedDt = 0.0f;
    std::optional<UIScreenManager> m_screens;
    std::optional<G2DTarget> m_service;
};

// Walks one dialog through its states: ShowTweenStart at the spawn, ShowTweening once loaded,
// Visible after the show tween, Removing on a button, HideTweening a frame later, UnloadingUI
// after the hide tween, and None once the screen has reported itself gone.
TEST_F(G2DTargetTest, ADialogRunsFromItsScreenLoadToItsAnswerAfterTheScreenHasGone)
{
    // The pad lives on this test's stack, so the viewer must be given null again before the test
    // ends, as the last line does.
    EController pad;
    m_viewer->SetPlayersControllerForTest(&pad);
    InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton();
    RecordingTool<> tool;
    tools->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, &tool);
    // Making the player's tools sets the pointer's cursor up: only the
    // dialog's own calls count here.
    Calls();
    RecordingDialog d(u"Save now", 2);
    d.SpawnDialog();
    // The tool is a local too. The manager is reset as soon as the spawn has used it, well before
    // it goes out of scope.
    InteractorModule::InteractorManager::ResetForTest();
    EXPECT_EQ(tool.m_InputResets, 1) << "player 0's tool forgets what it was reading";
    EXPECT_EQ(State(), eG2DState_ShowTweenStart);
    EXPECT_TRUE(Service().HasPendingTransition());
    EXPECT_TRUE(GetGameData()->m_VokSwitcherLockout);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_EQ(Played(G2DTarget::kOpenSound), 1);
    EXPECT_TRUE(CURTarget::Instance()->IsVisible()) << "the pointer answers a dialog";
    const Sent load = Calls();
    ASSERT_FALSE(load.empty());
    // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
    // test.
    EXPECT_EQ(load[0].rfind("LoadWidget <scr><scid>G2D</scid>", 0), 0u);
    EXPECT_NE(load[0].find("</scr>"), std::string::npos) << "the whole layout is valid";
    // Each name is looked for between ">" and "<", so that "G2D_swf" is not found inside
    // "G2D_swf_container", nor "G2D_body" inside "G2D_body2".
    for (const char* element :
         {"G2D_swf_container", "G2D_swf", "G2D_title", "G2D_body", "G2D_body2", "G2D_picture", "G2D_icon",
          "G2D_icon_background", "G2D_options", "G2D_button0", "G2D_button1", "G2D_button2", "getloc:G2D_title_text",
          "getloc:G2D_body_text", "getloc:G2D_body2_text", "getloc:G2D_sel0", "getloc:G2D_sel1", "getloc:G2D_sel2"})
        EXPECT_NE(load[0].find(std::string(">") + element + "<"), std::string::npos) << element;

    // The two steps of G2DMovie::Load are played apart here, because the service already counts as
    // active between them.
    EXPECT_EQ(G2DMovie::Get("G2D_exists"), "loaded");
    EXPECT_TRUE(Service().IsG2DActive());
    G2DMovie::Set("G2D_loaded");
    EXPECT_EQ(State(), eG2DState_ShowTweening);
    EXPECT_NE(_gpKelViewer->GetCurrentKelButtonFilter(), 0u) << "the other screens hear no buttons";
    const Sent shown = Calls();
    // The screen is first reflowed with a at 0, then tweened to 100. The tween names the callback
    // that the movie must set at its end; without that report the dialog would stay in
    // ShowTweening.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Reflow <re><id>G2D</id><v>1</v><a>0</a></re>"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Tween <tw><id>G2D</id><d>175</d><m>0</m><cb>G2D_show_callback</cb><a>100</a></tw>"),
              shown.end());
    G2DMovie::Set("G2D_show_callback");
    EXPECT_EQ(State(), eG2DState_Visible);
    EXPECT_FALSE(Service().HasPendingTransition());
    d.HideDialogCursor(true);
    EXPECT_FALSE(CURTarget::Instance()->IsVisible());
    d.HideDialogCursor(false);
    EXPECT_TRUE(CURTarget::Instance()->IsVisible());

    // Moves the highlight from option 0 to option 1, which is why the answer below is 1.
    G2DMovie::Set("G2D_DPAD_DOWN");
    G2DMovie::Set("G2D_X_BUTTON");
    EXPECT_EQ(State(), eG2DState_Removing);
    EXPECT_EQ(Played(G2DTarget::kAcceptSound), 1);
    // The button press leaves the dialog in Removing; it takes an update pass to start the hide
    // tween.
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_HideTweening);
    G2DMovie::Set("G2D_hide_callback");
    EXPECT_EQ(State(), eG2DState_UnloadingUI);
    EXPECT_FALSE(GetGameData()->m_VokSwitcherLockout);
    EXPECT_FALSE(CURTarget::Instance()->IsVisible());
    Calls();
    // A frame without the unload report must not deliver the answer, so a callback cannot open a
    // new dialog while the old screen is still there.
    G2DMovie::Frame();
    EXPECT_TRUE(d.selections.empty()) << "the screen has not reported itself gone";
    // The report goes to the screen manager and not to the service, which acts on it in its next
    // update pass.
    m_screens->SetVariable(kUIScreenUnloaded, "G2D");
    G2DMovie::Frame();
    EXPECT_EQ(d.selections, std::vector<int>{1});
    EXPECT_EQ(d.closes, 0) << "a selection callback answers instead";
    EXPECT_EQ(State(), eG2DState_None);
    EXPECT_FALSE(Service().IsG2DActive());
    EXPECT_EQ(_gpKelViewer->GetCurrentKelButtonFilter(), 0u);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0) << "released once";
    m_viewer->SetPlayersControllerForTest(nullptr);
}

TEST_F(G2DTargetTest, TheSameRequestAgainChangesNothingAndAChangedOneWaitsForTheFirstToGo)
{
    RecordingDialog d(u"Buy this", 3);
    d.SpawnDialog();
    G2DMovie::Show();
    G2DMovie::Set("G2D_DPAD_DOWN");
    // Gives the service ten passes with the dialog on show, so the second spawn meets a dialog
    // well past its opening and with its highlight moved.
    G2DMovie::Frame(10);
    d.title = u"A new title";
    d.SpawnDialog();
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr) << "equal texts, count and preselection; the title not compared";

    d.selection1 = u"Never";
    d.SpawnDialog();
    ASSERT_NE(Service().GetWaitingRequest(), nullptr);
    // The owner's fields are emptied after the spawn to show that the waiting slot shares nothing
    // with them.
    d.selection1 = u"";
    d.body = u"";
    EXPECT_EQ(Text(Service().GetWaitingRequest()->selection1), u"Never") << "the service's own copy";
    G2DMovie::Frame();
    EXPECT_EQ(Text(Service().GetSelectionText(1)), u"No") << "the dialog on show stays as it is";
    EXPECT_EQ(State(), eG2DState_Visible);

    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_EQ(d.selections, std::vector<int>{1}) << "the first is answered as shown";
    EXPECT_EQ(State(), eG2DState_ShowTweenStart);
    EXPECT_EQ(Text(Service().GetBody1()), u"Buy this");
    EXPECT_EQ(Text(Service().GetSelectionText(1)), u"Never");
    // The highlight had been moved to 1 on the first dialog. The second starts at 0, so the old
    // highlight is not carried over.
    EXPECT_EQ(Service().GetSelection(), 0) << "the copy's own preselection";
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    // Both texts are put back to what is now on show, so the preselection, 2 against 0, is the one
    // difference left to make this a new request.
    d.body = u"Buy this";
    d.selection1 = u"Never";
    d.preselected = 2;
    d.SpawnDialog();
    EXPECT_NE(Service().GetWaitingRequest(), nullptr) << "a new preselection is a new request";
}

TEST_F(G2DTargetTest, ABodyChangedOnShowIsStillTheSameRequest)
{
    // A body with a token shows its value; one beside a short picture shows
    // split in two: either way the request is known by the body it gave.
    RecordingDialog tokens(u"Hello <custom_subst_2> there", 1);
    tokens.SpawnDialog();
    G2DMovie::Show();
    // Proves that the shown body differs from the requested one. Without that, the repeated spawn
    // below would not test the comparison.
    EXPECT_NE(Text(Service().GetBody1()), u"Hello <custom_subst_2> there");
    tokens.SpawnDialog();
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    ASSERT_EQ(State(), eG2DState_None) << "not asked a second time";

    ERShader* const picture = MakeParagraphIconShader();
    ASSERT_NE(picture, nullptr);
    std::u16string words;
    // Forty times five characters make a body of 200, too long to fit beside a picture 10 high, so
    // the service has to split it.
    for (int i = 0; i < 40; ++i) words += u"word ";
    RecordingDialog split(words.c_str(), 1);
    split.m_pPictureShader = picture;
    split.m_iconHeight = 10;
    split.m_iconWidth = 40;
    split.SpawnDialog();
    G2DMovie::Show();
    EXPECT_FALSE(Service().GetBody2().empty()) << "the rest goes below the picture";
    // The two halves joined give the original text exactly: the split drops no space and repeats
    // no word.
    EXPECT_EQ(Text(Service().GetBody1()) + Text(Service().GetBody2()), words);
    split.SpawnDialog();
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_EQ(State(), eG2DState_None);
    // The screen's picture slot holds the shader until it is given another.
    UI2D::Instance()->UnInstallEntry("G2D_picture");
    picture->SafeDelete();
}

TEST_F(G2DTargetTest, OnlyTheLastOfTwoWaitingRequestsIsKeptAndShowsAfterTheFirstHasReported)
{
    RecordingDialog first(u"First", 1);
    RecordingDialog second(u"Second", 1);
    RecordingDialog third(u"Third", 1);
    RecordingDialog empty(u"", 1);
    empty.SpawnDialog();
    EXPECT_EQ(State(), eG2DState_None) << "an empty body is ignored";

    first.SpawnDialog();
    G2DMovie::Show();
    second.SpawnDialog();
    third.SpawnDialog();
    ASSERT_NE(Service().GetWaitingRequest(), nullptr);
    EXPECT_EQ(Text(Service().GetWaitingRequest()->body), u"Third");
    G2DMovie::Frame();
    EXPECT_EQ(Text(Service().GetBody1()), u"First") << "nothing replaces the dialog on show";

    G2DMovie::Set("G2D_X_BUTTON");
    eG2DState stateAtAnswer = eG2DState_Visible;
    // The hook is set after the press but before Close, which is early enough because the answer
    // is reported in the last frame of Close.
    first.onSelection = [&] { stateAtAnswer = State(); };
    G2DMovie::Close();
    EXPECT_EQ(first.selections, std::vector<int>{0});
    EXPECT_EQ(stateAtAnswer, eG2DState_None) << "the answer comes once the first has gone";
    EXPECT_EQ(State(), eG2DState_ShowTweenStart);
    EXPECT_EQ(Text(Service().GetBody1()), u"Third");
    // The first dialog's pause was released and the third took its own. A count of 2 would leave
    // the game paused after the last answer.
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1) << "one pause per dialog";
    G2DMovie::Answer("G2D_X_BUTTON");
    EXPECT_EQ(third.selections, std::vector<int>{0});
    EXPECT_TRUE(second.selections.empty()) << "replaced while it waited";
    EXPECT_EQ(State(), eG2DState_None);
}

TEST_F(G2DTargetTest, ARequestWaitingWhileTheAnswerSpawnsAnotherStillWaits)
{
    RecordingDialog first(u"First", 1);
    RecordingDialog follow(u"Follow-up", 1);
    RecordingDialog waiting(u"Waiting", 1);
    // The follow-up is spawned from inside the first dialog's callback, when the service is
    // already free, so it is taken at once instead of going to the waiting slot.
    first.onSelection = [&] { follow.SpawnDialog(); };
    first.SpawnDialog();
    G2DMovie::Show();
    G2DMovie::Set("G2D_X_BUTTON");
    // Spawned after the press, while the first dialog is in Removing. The slot is therefore filled
    // before the answer runs, and the follow-up must neither overwrite nor release it.
    waiting.SpawnDialog();
    G2DMovie::Close();
    EXPECT_EQ(Text(Service().GetBody1()), u"Follow-up") << "the answer's own dialog shows";
    ASSERT_NE(Service().GetWaitingRequest(), nullptr) << "and the earlier request is not lost";
    EXPECT_EQ(Text(Service().GetWaitingRequest()->body), u"Waiting");
}

TEST_F(G2DTargetTest, AWaitingRequestItsOwnerHidIsDroppedAndTheVisibleOneStays)
{
    RecordingDialog shown(u"Shown", 1);
    RecordingDialog waiting(u"Waiting", 2);
    shown.SpawnDialog();
    // Only loaded, not yet fully shown: the hide below arrives in the middle of the first dialog's
    // show tween and must not touch it.
    G2DMovie::Load();
    waiting.SpawnDialog();
    waiting.HideDialog();
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    G2DMovie::Set("G2D_show_callback");
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_Visible);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_EQ(State(), eG2DState_None) << "the withdrawn request is not shown";
    EXPECT_EQ(shown.selections, std::vector<int>{0});
    EXPECT_TRUE(waiting.selections.empty());

    // The owner of the dialog on show hides it: no selection reported.
    shown.SpawnDialog();
    G2DMovie::Show();
    shown.HideDialog();
    G2DMovie::Close();
    EXPECT_EQ(State(), eG2DState_None);
    // The list still holds the 0 of the first showing. A selection reported by the hide would have
    // added a second entry.
    EXPECT_EQ(shown.selections, std::vector<int>{0});
    EXPECT_EQ(shown.closes, 0) << "its closed callback is not enabled";
}

TEST_F(G2DTargetTest, AnObjectGoingAwayTakesItsWaitingRequestAndTheCallbacksOfTheDialogOnShowWithIt)
{
    RecordingDialog other(u"Other", 1);
    RecordingDialog shown(u"Shown", 2);
    RecordingDialog waiting(u"Waiting", 1);
    shown.SpawnDialog();
    G2DMovie::Show();
    waiting.SpawnDialog();
    // This object has spawned nothing, so forgetting it must leave both the dialog on show and the
    // waiting slot as they are.
    Service().ForgetCallee(&other);
    EXPECT_EQ(State(), eG2DState_Visible) << "nothing of a third object's";
    ASSERT_NE(Service().GetWaitingRequest(), nullptr);

    Service().ForgetCallee(&waiting);
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    EXPECT_EQ(State(), eG2DState_Visible);
    // Unlike the waiting request, a dialog on show cannot vanish at once: it still runs its hide
    // to the end, but with its callbacks dropped, so the object may be destroyed before that.
    Service().ForgetCallee(&shown);
    EXPECT_NE(State(), eG2DState_Visible) << "its visible dialog goes";
    G2DMovie::Close();
    EXPECT_EQ(State(), eG2DState_None);
    EXPECT_TRUE(shown.selections.empty());
    EXPECT_EQ(shown.closes, 0);
    EXPECT_TRUE(waiting.selections.empty());
}

TEST_F(G2DTargetTest, AWaitingCopyHoldsItsPictureAfterTheCallerLetItGo)
{
    ERShader* const picture = MakeParagraphIconShader();
    ASSERT_NE(picture, nullptr);
    // The count before any dialog is the base for the checks below: one more while the copy waits,
    // and the same again at the end.
    const int16_t refs = picture->GetNumRefs();
    RecordingDialog shown(u"Shown", 1);
    RecordingDialog waiting(u"Waiting", 1);
    waiting.m_pPictureShader = picture;
    waiting.m_iconHeight = 40;
    waiting.m_iconWidth = 40;
    shown.SpawnDialog();
    G2DMovie::Show();
    waiting.SpawnDialog();
    EXPECT_EQ(picture->GetNumRefs(), refs + 1) << "the copy's own reference";
    waiting.m_pPictureShader = nullptr;
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_EQ(Service().GetPictureShader(), picture) << "the copy's picture is shown";
    G2DMovie::Answer("G2D_X_BUTTON");
    // The picture slot keeps its own reference after the dialog has gone, so it must be emptied
    // before the count can be compared with the starting one.
    UI2D::Instance()->UnInstallEntry("G2D_picture");
    EXPECT_EQ(picture->GetNumRefs(), refs) << "every reference given back";
    picture->SafeDelete();
}

TEST_F(G2DTargetTest, ALateLoadedReportShowsNothing)
{
    // With no dialog spawned, a loaded report must not set the button filter, which would leave
    // the other screens deaf with no dialog to close.
    G2DMovie::Load();
    EXPECT_EQ(State(), eG2DState_None) << "nothing spawned";
    EXPECT_EQ(_gpKelViewer->GetCurrentKelButtonFilter(), 0u);
    EXPECT_TRUE(Calls().empty());

    RecordingDialog d(u"Once", 1);
    d.SpawnDialog();
    G2DMovie::Show();
    const uint32_t filter = _gpKelViewer->GetCurrentKelButtonFilter();
    G2DMovie::Set("G2D_loaded");
    EXPECT_EQ(State(), eG2DState_Visible) << "a second report changes nothing";
    EXPECT_EQ(_gpKelViewer->GetCurrentKelButtonFilter(), filter);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    // The same report after the dialog has gone must not bring it back or set the filter again.
    G2DMovie::Set("G2D_loaded");
    EXPECT_EQ(State(), eG2DState_None);
    EXPECT_EQ(_gpKelViewer->GetCurrentKelButtonFilter(), 0u);
}

TEST_F(G2DTargetTest, TheHighlightWrapsRestartsTheTimeOutAndSendsOnlyTheChangedButtons)
{
    RecordingDialog d(u"Pick", 3);
    d.SpawnDialog();
    G2DMovie::Show();
    // Discards the button entries sent while the dialog was opening, so that the lists below hold
    // the changes of one move each.
    ButtonActions();
    // Ten frames of 0.5 s bring the timer from 60 to 55, so its return to 60 below can be seen.
    G2DMovie::Frame(10);
    ASSERT_FLOAT_EQ(Service().GetTimer(), 55.0f);

    G2DMovie::Set("G2D_DPAD_UP");
    EXPECT_EQ(Service().GetSelection(), 2);
    EXPECT_FLOAT_EQ(Service().GetTimer(), 60.0f);
    // The entries come in button order, not in the order of the change. Button 1 kept its state
    // and is not sent.
    EXPECT_EQ(ButtonActions(), (std::vector<std::string>{"G2D_button0 Unselect", "G2D_button2 Select"}));
    EXPECT_EQ(Played(G2DTarget::kMoveSound), 1);
    // Takes the timer down to 58 first, so that the second move also has something to restart.
    G2DMovie::Frame(4);
    G2DMovie::Set("G2D_DPAD_DOWN");
    EXPECT_EQ(Service().GetSelection(), 0);
    EXPECT_FLOAT_EQ(Service().GetTimer(), 60.0f);
    EXPECT_EQ(ButtonActions(), (std::vector<std::string>{"G2D_button0 Select", "G2D_button2 Unselect"}));
}

TEST_F(G2DTargetTest, TheDefaultTimeOutAnswersThreeAfterSixtySecondsAndADisabledOneWaits)
{
    RecordingDialog timed(u"Timed", 2);
    timed.SpawnDialog();
    G2DMovie::Show();
    // 119 frames of 0.5 s are 59.5 s, still inside the limit. The next frame reaches 60 s and
    // starts the removal.
    G2DMovie::Frame(119);
    EXPECT_EQ(State(), eG2DState_Visible) << "59.5 s";
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_Removing);
    G2DMovie::Close();
    // A time-out reports 3, which lies outside the two options 0 and 1, so a caller can tell it
    // from a choice.
    EXPECT_EQ(timed.selections, std::vector<int>{3});

    RecordingDialog patient(u"Patient", 2);
    patient.timeoutEnabled = 0;
    patient.SpawnDialog();
    G2DMovie::Show();
    // 400 frames are 200 s, more than three times the default time-out.
    G2DMovie::Frame(400);
    EXPECT_EQ(State(), eG2DState_Visible);

    GetULMGlobals()->Cheats.m_debugEnableModalDialogTimeout = true;
    RecordingDialog debug(u"Debug", 2);
    // The patient dialog has to go first, or the next one would land in the waiting slot and its
    // timer could not be read.
    patient.HideDialog();
    G2DMovie::Close();
    debug.timeoutEnabled = 0;
    debug.SpawnDialog();
    EXPECT_FLOAT_EQ(Service().GetTimer(), 0.5f) << "the autotest switch times out even a patient dialog";
    G2DMovie::Show();
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_Removing);
}

TEST_F(G2DTargetTest, CancelAndSelectButtonsActOnlyWhenTheRequestAllowsThem)
{
    // An expected value of -1 means that the button must be ignored; any other is the number the
    // request is called back with.
    struct Case {
        const char* button;
        bool allowed;
        int expected;
        uint32_t sound;
    } const cases[] = {
        {"G2D_CANCEL_BUTTON", false, -1, 0},
        {"G2D_CANCEL_BUTTON", true, 3, G2DTarget::kBackOutSound},
        {"G2D_SELECT_BUTTON", false, -1, 0},
        {"G2D_SELECT_BUTTON", true, 1, G2DTarget::kAcceptSound},
    };
    for (const Case& c : cases) {
        RecordingDialog d(u"Choose", 2);
        // With option 1 highlighted, the select button's answer of 1 is told apart from a plain 0,
        // and the cancel button's 3 is seen not to depend on the highlight.
        d.preselected = 1;
        d.backoutEnabled = c.allowed && std::string(c.button) == "G2D_CANCEL_BUTTON";
        d.useSelectButton = c.allowed && std::string(c.button) == "G2D_SELECT_BUTTON";
        UIAUDIO::Instance()->ResetForTest();
        d.SpawnDialog();
        G2DMovie::Show();
        G2DMovie::Set(c.button);
        if (c.expected < 0) {
            EXPECT_EQ(State(), eG2DState_Visible) << c.button;
            // An ignored button leaves the dialog up, so its owner hides it. That reports no
            // selection and frees the service for the next case.
            d.HideDialog();
        } else {
            EXPECT_EQ(Played(c.sound), 1) << c.button;
        }
        G2DMovie::Close();
        ASSERT_EQ(State(), eG2DState_None) << c.button;
        EXPECT_EQ(d.selections, c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected}) << c.button;
    }
}

TEST_F(G2DTargetTest, APreselectionBeyondTheOptionsHighlightsNothingUntilMoved)
{
    // A step from 5 modulo the 3 options gives these values: up is 4, which leaves 1, and down is
    // 6, which leaves 0. Up therefore does not land on the last option, as it would from 0.
    for (const auto& [button, expected] : {std::pair{"G2D_DPAD_UP", 1}, std::pair{"G2D_DPAD_DOWN", 0}}) {
        // Clears what the previous round sent, so an old "Select" entry cannot fail the check
        // below.
        ButtonActions();
        RecordingDialog d(u"Which", 3);
        d.preselected = 5;
        d.SpawnDialog();
        G2DMovie::Show();
        const std::vector<std::string> actions = ButtonActions();
        EXPECT_TRUE(std::none_of(actions.begin(), actions.end(),
                                 [](const std::string& a) { return a.find(" Select") != std::string::npos; }));
        EXPECT_TRUE(Traced("preselected value {5} out of range for {3} items"));
        // With no option highlighted the accept button does nothing, so the request is not called
        // back with a number it has no option for.
        G2DMovie::Set("G2D_X_BUTTON");
        EXPECT_EQ(State(), eG2DState_Visible) << "nothing to accept";
        G2DMovie::Set(button);
        EXPECT_EQ(Service().GetSelection(), expected) << button;
        G2DMovie::Set("G2D_X_BUTTON");
        G2DMovie::Close();
        EXPECT_EQ(d.selections, std::vector<int>{expected});
    }
}

TEST_F(G2DTargetTest, ANoInputDialogStaysUntilTheServiceHasCountedItsFramesSinceItWasMade)
{
    RecordingDialog note(u"Saving", 0);
    note.closeCallbackEnabled = 1;
    note.SpawnDialog();
    G2DMovie::Show();
    EXPECT_EQ(note.zeroInputs, 1) << "run once fully shown";
    EXPECT_TRUE(Traced("No input dialog w/continueType {0} is INCORRECT"));
    note.HideDialog();
    EXPECT_EQ(State(), eG2DState_Removing);
    // Show runs no update pass, so these are the service's first 45 since SetUp made it. The 46th
    // lets the hide start.
    G2DMovie::Frame(45);
    EXPECT_EQ(State(), eG2DState_Removing);
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_HideTweening);
    // The rest of the hide is played by hand, because G2DMovie::Close would begin with a frame
    // that has already run here.
    G2DMovie::Set("G2D_hide_callback");
    m_screens->SetVariable(kUIScreenUnloaded, "G2D");
    G2DMovie::Frame();
    EXPECT_EQ(note.closes, 1) << "the closed callback, enabled";

    RecordingDialog later(u"Saved", 0);
    later.SpawnDialog();
    G2DMovie::Show();
    later.HideDialog();
    // The service has counted 47 passes by now (45, then 1, then 1), so the second note is past
    // the minimum and starts to hide in its first frame.
    G2DMovie::Frame();
    EXPECT_EQ(State(), eG2DState_HideTweening) << "the count is the service's, not the dialog's";
    G2DMovie::Set("G2D_hide_callback");
    m_screens->SetVariable(kUIScreenUnloaded, "G2D");
    G2DMovie::Frame();
    EXPECT_EQ(later.closes, 0) << "not enabled";
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
}

TEST_F(G2DTargetTest, TheMovieReadsTheBoxSizesAndTextsAndAnyOtherNameAnswersEmpty)
{
    RecordingDialog d(u"Short", 1);
    d.SpawnDialog();
    G2DMovie::Load();
    // The expected height is measured with the same font, a width of 460 - 180 = 280 and the same
    // size of 12, so the test does not depend on the font's own numbers.
    KelParagraph paragraph;
    paragraph.Build(EVec2{180.0f, 124.0f}, EVec2{460.0f, 324.0f}, 12.0f, EVec4{1.0f, 1.0f, 1.0f, 1.0f},
                    KelStringAlignment_Left, u"Short");
    const float body = paragraph.GetParagraphHeight();
    ASSERT_GT(body, 0.0f);
    const uint32_t box = Service().GetBoxHeight();
    // The parts add 76 to the body's height, and the sum is cut to a whole number once, at the
    // end. Rounding each part by itself could give a different result.
    EXPECT_EQ(box, uint32_t(body + 24.0f + 22.0f + 30.0f)) << "the body, one option's row and the margin";
    EXPECT_EQ(G2DMovie::Get("G2D_swf_boxHeight1"), std::to_string(box + 40));
    EXPECT_EQ(G2DMovie::Get("G2D_swf_boxHeight2"), "0") << "no title";
    EXPECT_EQ(G2DMovie::Get("G2D_swf_boxHeight3"), std::to_string(int(body + 24.0f)));
    EXPECT_EQ(G2DMovie::Get("G2D_swf_boxWidth"), "360");
    EXPECT_EQ(G2DMovie::Get("G2D_swf_Type"), "2");
    EXPECT_EQ(UITestTarget::AnswerText(Service().GetVariable("G2D_nothing")), "");
    EXPECT_TRUE(Traced("G2DTarget::GetVariable - {G2D_nothing} not found"));

    EXPECT_EQ(G2DMovie::Text("G2D_body_text"), u"Short");
    EXPECT_EQ(G2DMovie::Text("G2D_sel0"), u"Yes");
    const std::u16string seven = [&] {
        // The answer is a buffer that the caller has to free, so its text is copied into a string
        // first.
        char16_t* const answer = Service().GetLocalizable("G2D_sel7");
        const std::u16string text = answer;
        VoksKelFreeFunc(answer);
        return text;
    }();
    EXPECT_EQ(seven, u"Yes") << "a bad number answers option 0";
    EXPECT_TRUE(Traced("BAD Selection number {G2D_sel7}"));
}

TEST_F(G2DTargetTest, TheIconFallsBackToItsIdThenTheTitleIconThenTheBlankAndGoesBlankAfterwards)
{
    const struct {
        uint32_t iconId;
        const char16_t* title;
        uint32_t expected;
    } cases[] = {
        {0x1234u, u"Title", 0x1234u},
        {0, u"Title", G2DTarget::kDefaultTitleIconID},
        {0, u"", UIObjectBase::kBlankShaderID},
    };
    for (const auto& c : cases) {
        // No icon shader is set, so the id decides. When that is 0, the title does: a dialog with
        // a title gets the title icon and one without gets the blank.
        RecordingDialog d(u"Icons", 1);
        d.m_iconShaderId = c.iconId;
        d.title = c.title;
        d.m_iconBackgroundShaderId = 0x99u;
        d.SpawnDialog();
        // Read straight after the spawn, before the movie has loaded: the picture slots must be
        // filled by the time it asks for them.
        EXPECT_EQ(G2DMovie::PictureId("G2D_icon"), c.expected) << c.iconId;
        EXPECT_EQ(G2DMovie::PictureId("G2D_icon_background"), 0x99u);
        EXPECT_EQ(G2DMovie::PictureId("G2D_picture"), UIObjectBase::kBlankShaderID) << "no picture";
        G2DMovie::Answer("G2D_X_BUTTON");
        EXPECT_EQ(G2DMovie::PictureId("G2D_icon"), UIObjectBase::kBlankShaderID);
        EXPECT_EQ(G2DMovie::PictureId("G2D_icon_background"), UIObjectBase::kBlankShaderID);
    }
}

TEST_F(G2DTargetTest, OptionWidthsStayBetweenTheFloorAndTheCeiling)
{
    auto width = [](const std::u16string& text) {
        KelParagraph paragraph;
        paragraph.Build(EVec2{0.0f, 0.0f}, EVec2{640.0f, 488.0f}, 12.0f, EVec4{1.0f, 1.0f, 1.0f, 1.0f},
                        KelStringAlignment_Left, text.c_str());
        return paragraph.GetPrintWidth();
    };
    const std::u16string middle = u"Middling option";
    // An option's width is its text plus 64, held between 96 and 320. The text must therefore
    // measure between 32 and 256 for the middle case to test the sum and not a limit.
    ASSERT_GT(width(middle), 32.0f);
    ASSERT_LT(width(middle), 256.0f);
    const struct {
        std::u16string option;
        float expected;
    } cases[] = {
        {u"A", 96.0f},
        {middle, width(middle) + 64.0f},
        {std::u16string(200, u'W'), 320.0f},
    };
    for (const auto& c : cases) {
        RecordingDialog d(u"Widths", 1);
        d.selection0 = c.option.c_str();
        d.SpawnDialog();
        EXPECT_FLOAT_EQ(Service().GetMaxOptionWidth(), c.expected);
        G2DMovie::Answer("G2D_X_BUTTON");
        // The next case needs a free service; otherwise its request would wait and the width read
        // would be this one's.
        ASSERT_EQ(State(), eG2DState_None);
    }
}

TEST_F(G2DTargetTest, LongTextsAreCutAndOptionCountsBeyondTheButtonsAreClamped)
{
    const std::u16string longBody(5000, u'x');
    RecordingDialog tall(longBody.c_str(), 1);
    tall.SpawnDialog();
    G2DMovie::Show();
    // Of the 5000 characters, the first 4095 reach the movie; the rest is dropped without refusing
    // the dialog.
    EXPECT_EQ(G2DMovie::Text("G2D_body_text"), longBody.substr(0, 4095));
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();

    RecordingDialog many(u"Many", 5);
    many.SpawnDialog();
    EXPECT_TRUE(Traced("invalid number_of_selections {5}"));
    EXPECT_EQ(Service().GetNumberOfSelections(), 3);
    G2DMovie::Show();
    // The request still says 5 while the dialog on show has 3. Comparing the raw count would take
    // this for a new request and show the dialog twice.
    many.SpawnDialog();
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr) << "the clamped count compares equal";
    // Up from option 0 wraps to the last one, which is 2 with the clamped count and would be 4
    // without it.
    G2DMovie::Set("G2D_DPAD_UP");
    EXPECT_EQ(Service().GetSelection(), 2);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_EQ(many.selections, std::vector<int>{2});

    RecordingDialog none(u"Negative", -2);
    none.SpawnDialog();
    EXPECT_EQ(Service().GetNumberOfSelections(), 0) << "shown as a no-input dialog";
    G2DMovie::Show();
    EXPECT_EQ(none.zeroInputs, 1);
}

TEST_F(G2DTargetTest, AShutdownAnswersTheVisibleDialogAndWaitsForTheRest)
{
    // The result tells whether a dialog still has to go, so a caller repeats the call until it
    // answers false.
    EXPECT_FALSE(Service().ServiceG2DShutdown());
    RecordingDialog d(u"Quit", 2);
    d.SpawnDialog();
    EXPECT_TRUE(Service().ServiceG2DShutdown()) << "still loading";
    G2DMovie::Show();
    // The same call now does more than report: it accepts the highlighted option for the player,
    // but the screen still has to hide, so the answer stays true.
    EXPECT_TRUE(Service().ServiceG2DShutdown());
    EXPECT_EQ(State(), eG2DState_Removing);
    G2DMovie::Close();
    EXPECT_FALSE(Service().ServiceG2DShutdown());
    EXPECT_EQ(d.selections, std::vector<int>{0}) << "answered with the highlight";
}

}  // namespace
