// The help and simple OK dialogs. Their texts over the hub's interface and
// panel tables; their lives against the dialog service, with a root movie
// that hands back every command and the G2D movie's side of the protocol:
// one open help dialog per object, its answer and its time-out reaching the
// listener, and the warning icon on one spawn only.
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/SimpleOkDialog.h"

#include "target/game/ui/targets/G2DTarget.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps the reports in order, so a test sees a missing or a doubled one as well as its value: 0
// for the single option, 3 for the time-out.
class RecordingListener : public HelpDialogCallback {
public:
    void onHelpDialogSelection(int selection) override { selections.push_back(selection); }
    std::vector<int> selections;
};

std::u16string Text(const BString2& s)
{
    // A string that was never set may give a null pointer, from which std::u16string must not be
    // built, so it becomes empty text.
    return s.c_str() ? std::u16string(s.c_str()) : u"";
}

// The hub holding the interface and panel tables the dialogs read.
class HubWithTexts : public HubWorld {
public:
    void SetUp() override
    {
        HubWorld::SetUp();
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(
            b, {{"tip_title", u"Tip"}, {"tip_body", u"Read this"}, {"close_help", u"Close"}, {"got_it", u"Got it"}});
        // Both tables carry the same two keys with different texts, so a dialog's text shows which
        // table it came from. The button texts are in the interface table only, which is why a
        // panel dialog still reads "Close".
        AddUIStringTable(b, "PDAStrings", {{"tip_title", u"Panel tip"}, {"tip_body", u"Panel body"}});
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(b));
    }
    void TearDown() override { HubWorld::TearDown(); }
    // The empty body makes the class concrete and the public SetUp and TearDown make it callable
    // from outside, so another fixture can hold it as a member.
    void TestBody() override {}
};

class HelpDialogTextsTest : public HubWithTexts {};

TEST_F(HelpDialogTextsTest, TheNamedFormReadsItsTitleAndBodyKeysFromTheChosenTable)
{
    const struct {
        bool uiStrings;
        const char* buttonKey;
        const char16_t *title, *body, *option;
        int32_t selectButton;
    } cases[] = {
        {true, nullptr, u"Tip", u"Read this", u"Close", 1},
        {false, nullptr, u"Panel tip", u"Panel body", u"Close", 1},
        {true, "got_it", u"Tip", u"Read this", u"Got it", 0},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, because one that is still open refuses another spawn.
        HelpDialog help;
        // The name "tip" is extended to the keys "tip_title" and "tip_body". Without a button key
        // the option is "Close" with the select button on; a key of its own gives that key's text
        // and turns it off.
        ASSERT_TRUE(help.SpawnHelpDialog("tip", nullptr, c.uiStrings, c.buttonKey));
        EXPECT_EQ(Text(help.title), c.title);
        EXPECT_EQ(Text(help.body), c.body);
        EXPECT_EQ(Text(help.selection0), c.option);
        EXPECT_EQ(help.useSelectButton, c.selectButton);
        EXPECT_EQ(help.number_of_selections, 1);
        EXPECT_EQ(help.smallDialogFlag, 1);
        EXPECT_EQ(help.timeoutEnabled, 1);
        EXPECT_EQ(std::string(help.m_dialogName), "Help Dialog");
    }
}

class HelpDialogServiceTest : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        // The hub with its texts comes up first, then the dialog screen, then the service;
        // TearDown goes the opposite way.
        ASSERT_NO_FATAL_FAILURE(m_hub.SetUp());
        DialogScreenWorld::SetUp();
        m_service.emplace();
    }
    void TearDown() override
    {
        m_service.reset();
        DialogScreenWorld::TearDown();
        m_hub.TearDown();
    }
    HubWithTexts m_hub;
    // Optional, so that the service is built only once both worlds are up and is destroyed before
    // either goes down.
    std::optional<G2DServiceOnHub> m_service;
};

TEST_F(HelpDialogServiceTest, ASecondSpawnBeforeTheAnswerIsRefusedAndTheAnswerReachesTheListener)
{
    RecordingListener listener;
    HelpDialog help;
    // This form takes the complete title and body keys, where the shorter form used further down
    // takes a name and builds them.
    ASSERT_TRUE(help.SpawnHelpDialog("tip_title", "tip_body", &listener, true, nullptr));
    // The refused call passes another listener and another button key on purpose, so that anything
    // it overwrote would show in the checks below.
    EXPECT_FALSE(help.SpawnHelpDialog("tip_title", "tip_body", nullptr, true, "got_it"));
    EXPECT_EQ(help.m_callBack, &listener) << "the first spawn's listener stays";
    EXPECT_EQ(help.useSelectButton, 1) << "and its option";
    EXPECT_EQ((*m_service)->GetWaitingRequest(), nullptr) << "nothing more went to the service";

    G2DMovie::Answer("G2D_SELECT_BUTTON");
    EXPECT_EQ(listener.selections, std::vector<int>{0});
    EXPECT_FALSE(help.m_enabled);
    // The answer closed the dialog, so the same object may be spawned again.
    EXPECT_TRUE(help.SpawnHelpDialog("tip", &listener, true, nullptr));
}

TEST_F(HelpDialogServiceTest, AHelpDialogLeftAloneReportsThreeAfterTheServicesTimeOut)
{
    RecordingListener listener;
    HelpDialog help;
    ASSERT_TRUE(help.SpawnHelpDialog("tip", &listener, true, nullptr));
    G2DMovie::Show();
    // Half a second a frame: 60 s.
    G2DMovie::Frame(119);
    EXPECT_TRUE(listener.selections.empty()) << "59.5 s";
    // The 120th frame completes the 60 s. The listener is checked after the movie has closed.
    G2DMovie::Frame();
    G2DMovie::Close();
    EXPECT_EQ(listener.selections, std::vector<int>{3});
    EXPECT_FALSE(help.m_enabled);
}

TEST_F(HelpDialogServiceTest, TheWarningIconShowsOnTheOneSpawnAfterItIsAskedFor)
{
    HelpDialog help;
    help.m_useWarningIcon = true;
    ASSERT_TRUE(help.SpawnHelpDialog("tip", nullptr, true, nullptr));
    // The spawn uses up the request, so a later spawn shows the icon only if it is asked for
    // again.
    EXPECT_FALSE(help.m_useWarningIcon);
    G2DMovie::Show();
    EXPECT_EQ(G2DMovie::PictureId("G2D_icon"), HelpDialog::kWarningIconShaderId);
    EXPECT_EQ(help.m_iconWidth, 64);
    EXPECT_EQ(help.m_iconHeight, 64);
    // Without this answer the dialog would still be open and the second spawn would be refused.
    G2DMovie::Answer("G2D_SELECT_BUTTON");

    ASSERT_TRUE(help.SpawnHelpDialog("tip", nullptr, true, nullptr));
    G2DMovie::Show();
    EXPECT_NE(G2DMovie::PictureId("G2D_icon"), HelpDialog::kWarningIconShaderId);
    // The size is reset together with the icon, so the 64 by 64 of the first spawn does not carry
    // over.
    EXPECT_EQ(help.m_iconWidth, 0);
    EXPECT_EQ(help.m_iconHeight, 0);
}

TEST_F(HelpDialogServiceTest, ASimpleOkDialogIsOpenUntilItsAnswer)
{
    SimpleOkDialog ok;
    ok.body = u"Saved";
    ok.selection0 = u"OK";
    ok.number_of_selections = 1;
    // The null pointer only tells makeFunctor which functor type to build; the call goes to this
    // dialog's own SelectionCallback.
    ok.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), ok, &SimpleOkDialog::SelectionCallback);
    // Set by hand before the spawn. It is still true while the dialog shows, so finding it false
    // at the end means that the answer came back.
    ok.m_enabled = true;
    ok.SpawnDialog();
    G2DMovie::Show();
    EXPECT_TRUE(ok.m_enabled);
    G2DMovie::Set("G2D_X_BUTTON");
    G2DMovie::Close();
    EXPECT_FALSE(ok.m_enabled);
}

}  // namespace
