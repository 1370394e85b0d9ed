// The dialog primitive: the request it fills from a dialog operand (button
// count and labels, texts from the dialog strings, icon), how it spawns it,
// the answer it records, and the thought balloons. A modal box is read from
// the dialog service as it shows it; a notice or a balloon is the request
// the primitive handed the display, known by where the display put it.
#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"

#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/ITBTarget.h"
#include "target/game/ui/targets/MDITarget.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// As a string number in the operand, 254 means no string at all, while 0 asks for the default. For
// the body or title it gives an empty text. For the no or cancel label of a type 0 dialog it takes
// the button away.
constexpr uint8_t kEmpty = 254;
constexpr uint32_t kIconShader = 0x1C0;

// A spawn as the test sees it: where it went and what was shown; a notice's
// time factor (1 without a time-out, 2 with one) and a balloon's reading
// time, as the notice box and the balloon keep them.
struct Spawn {
    enum Kind { kModal, kModeless, kIntroThoughtBalloon };
    Kind kind = kModal;
    UIDialogRequest request;
    int32_t noticeTimeFactor = 0;
    float readSeconds = 0.0f;
};

// The operand's fields by name, so a case spells out just what it needs. Designated initialisers
// must follow this declaration order, which is that of the packed bytes. String numbers count from
// 1: with the set loaded in SetUp, 1 is "Hello" and 7 is "Seven".
struct Operand {
    uint8_t cancelStr = 0, iconIndex = 0, messageStr = 0, yesStr = 0, noStr = 0, type = 0, titleStr = 0, flags = 0;
};

// Each test packs an operand with Show, which runs the primitive against a live dialog service and
// display, and then collects the result with Spawned. Spawned also clears what was shown, so a
// loop over cases has to call it after each case that shows something.
class OrvelDialogPrimitiveTest : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        ObjectDataImage image = Files(2);
        // File 0, whose behaviour the frames use, names file 1 as its semi-global file. Both hold
        // a string set 301, so flag 0x80 with string 1 must give "Shared" where the plain operand
        // gives "Hello".
        image.files[0].semiGlobalFile = 1;
        image.files[0].locStringSets = {{301, {u"Hello", u"", u"Yes!", u"Nope", u"Stop", u"Title", u"Seven"}}};
        image.files[1].locStringSets = {{301, {u"Shared"}}};
        image.tableWriters = {[](QuickdataImageBuilder& b) {
            // The default button labels come from this table. They are in lower case, unlike the
            // set's own "Yes!" and "Nope", so a test can tell a default label from an own one.
            AddNewUIStringsTable(b, {{"ok", u"ok"}, {"yes", u"yes"}, {"no", u"no"}, {"cancel", u"cancel"}});
        }};
        Load(image);
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        m_behavior = MakeBehavior(0);
        // The service comes before the display, because making a service starts the interface's
        // tables afresh and the panels must be built on those. Spawned keeps the same order when
        // it replaces both.
        m_dialogs.emplace();
        cXObject::ResetStaticsForTest();
        m_display.emplace();
        m_display->MakePanels();
        _shaderman.Init("shaders");
    }

    void TearDown() override
    {
        // The display goes before the service it was built on. Left to the members' destructors
        // the order would be the opposite, since m_dialogs is declared after m_display and so is
        // destroyed first.
        m_display.reset();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        // The icon rows are static, so a row set by one test would still be there for the next
        // one's index 0.
        EGlobal::SetDialogIconsForTest({});
        m_dialogs.reset();
        cXObject::ResetStaticsForTest();
        _shaderman.Shutdown();
        TreeWorld::TearDown();
    }

    // A frame of the behaviour with the given locals.
    StackElem* Frame(const std::vector<int16_t>& locals = {})
    {
        // There is storage for a single frame: each call builds a new element over the last one,
        // so an earlier pointer then shows the new frame's contents. The 64 bytes have to hold the
        // element together with its locals.
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetBehavior(m_behavior);
        frame->fNumLocalVars = uint8_t(locals.size());
        for (size_t i = 0; i < locals.size(); ++i) frame->GetLocals()[i] = locals[i];
        return frame;
    }

    // The result says whether the primitive accepts the dialog type, not whether anything
    // appeared. It is true for an empty body or with no display, and false for type 7, which still
    // puts up a warning.
    bool Show(const Operand& o, StackElem* frame)
    {
        // The type sits in the high four bits of byte 5, so type 4 is stored as 0x40. The flags
        // byte carries the icon kind from bit 1 up and the semi-global choice in 0x80.
        const std::array<uint8_t, 8> bytes{o.cancelStr, o.iconIndex, o.messageStr, o.yesStr,
                                           o.noStr,     uint8_t(o.type << 4), o.titleStr, o.flags};
        const DialogParam p(bytes.data());
        return m_dialog.SetDialog(frame, &p, nullptr, false);
    }

    // The one request spawned since the last call; a modal one is taken off
    // the service, so the next starts from a service with nothing on show.
    Spawn Spawned()
    {
        G2DTarget& service = **m_dialogs;
        H2DTarget& hub = m_display->Hub();
        const bool modal = service.GetDialogState() != eG2DState_None;
        const bool notice = hub.CountModelessDialogs() != 0;
        ITBTarget* const balloon = hub.GetITBTarget();
        const bool thought = balloon && balloon->IsDisplayed();
        // Exactly one of the three places may hold something. A second notice left by an earlier
        // case makes the sum 2 and fails here, as does a call made when nothing was shown.
        EXPECT_EQ(int(modal) + hub.CountModelessDialogs() + int(thought), 1);
        Spawn s;
        if (modal) {
            UIDialogRequest& r = s.request;
            r.body = service.GetBody1();
            r.title = service.GetTitle();
            r.selection0 = service.GetSelectionText(0);
            r.selection1 = service.GetSelectionText(1);
            r.selection2 = service.GetSelectionText(2);
            r.number_of_selections = service.GetNumberOfSelections();
            r.continueType = service.GetContinueType();
            r.timeoutEnabled = service.IsTimeoutEnabled();
            r.m_pPictureShader = service.GetPictureShader();
            r.m_iconHeight = service.GetPictureHeight();
            r.m_iconWidth = service.GetPictureWidth();
            // A new service starts the interface's tables afresh: the
            // display is made again on them.
            m_display.reset();
            // Replacing the service is what takes the modal box off show. Callers that go on to
            // use m_dialogs or m_display must fetch them again, as references taken before this
            // call are gone.
            m_dialogs.emplace();
            m_display.emplace();
            m_display->MakePanels();
            return s;
        }
        if (notice || thought) {
            // The fields the primitive filled, with the texts as the notice
            // box or the balloon took them.
            s.kind = notice ? Spawn::kModeless : Spawn::kIntroThoughtBalloon;
            // The primitive is itself a request, and this copies that part of it. Its counts,
            // continue type, time-out and icon fields outlive the spawn. The body and title are
            // then overwritten with what the box or balloon holds, because the primitive clears
            // its own texts.
            s.request = m_dialog;
            if (notice) {
                const MDITarget::ModelessDialog& head = *hub.GetMDITarget()->GetHead();
                s.request.body = head.m_text;
                s.request.title = head.m_title;
                s.noticeTimeFactor = head.m_remainingTime;
            } else {
                s.request.body = balloon->GetText();
                s.readSeconds = balloon->GetUserReadTime();
            }
        }
        // Without this clean-up the notice would still be counted on the next call, and the
        // balloon would still be displayed.
        hub.CleanupModelessDialogs();
        if (balloon) balloon->HideIntroThoughtBalloon();
        return s;
    }

    static std::u16string Text(const BString2& s) { return s.c_str(); }

    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
    Behavior* m_behavior = nullptr;
    std::optional<LiveDisplay> m_display;
    std::optional<G2DServiceOnHub> m_dialogs;
    OrvelDialogPrimitive m_dialog;
};

// Type 0 starts from three buttons. A no string of 254 leaves one, and a cancel string of 254
// leaves two. Types 3 and 4 fix the count at one and two whatever the other strings say: type 3
// ignores no string 4, and type 4 ignores cancel string 5. A lone button defaults to "ok", but the
// first of several defaults to "yes".
TEST_F(OrvelDialogPrimitiveTest, ModalDialogsCountTheirButtonsAndLabelThem)
{
    const struct {
        const char* what;
        Operand o;
        int32_t n;
        std::u16string s0, s1, s2;
    } cases[] = {
        {"type 0, no 254", {.messageStr = 1, .noStr = kEmpty}, 1, u"ok", u"", u""},
        {"type 0, no 254, own yes", {.messageStr = 1, .yesStr = 3, .noStr = kEmpty}, 1, u"Yes!", u"", u""},
        {"type 0, cancel 254, no 7", {.cancelStr = kEmpty, .messageStr = 1, .noStr = 7}, 2, u"yes", u"Seven", u""},
        {"type 0, three defaults", {.messageStr = 1}, 3, u"yes", u"no", u"cancel"},
        {"type 0, a missing string takes the default",
         {.cancelStr = 9, .messageStr = 1, .yesStr = 2, .noStr = 4},
         3,
         u"yes",
         u"Nope",
         u"cancel"},
        {"type 3", {.messageStr = 1, .noStr = 4, .type = 3}, 1, u"ok", u"", u""},
        {"type 4", {.cancelStr = 5, .messageStr = 1, .type = 4}, 2, u"yes", u"no", u""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Show(c.o, Frame())) << c.what;
        const Spawn s = Spawned();
        EXPECT_EQ(s.kind, Spawn::kModal) << c.what;
        EXPECT_EQ(s.request.number_of_selections, c.n) << c.what;
        EXPECT_EQ(Text(s.request.selection0), c.s0) << c.what;
        EXPECT_EQ(Text(s.request.selection1), c.s1) << c.what;
        EXPECT_EQ(Text(s.request.selection2), c.s2) << c.what;
        EXPECT_EQ(s.request.continueType, 0) << c.what;
        EXPECT_EQ(s.request.timeoutEnabled, 1) << c.what;
        // The primitive object is used again for each case, so a label left in it could turn up in
        // the next dialog.
        EXPECT_TRUE(m_dialog.body.empty() && m_dialog.selection0.empty()) << c.what << ": cleared after the spawn";
    }
}

TEST_F(OrvelDialogPrimitiveTest, BodyAndTitleComeFromTheDialogStrings)
{
    const struct {
        const char* what;
        Operand o;
        std::u16string body, title;
    } cases[] = {
        {"own strings", {.messageStr = 1, .titleStr = 6}, u"Hello", u"Title"},
        {"254 is empty", {.messageStr = kEmpty, .titleStr = kEmpty}, u"", u""},
        {"an empty text", {.messageStr = 2}, u"", u""},
        {"past the set", {.messageStr = 8, .titleStr = 0}, u"", u""},
        {"semi-global strings", {.messageStr = 1, .flags = 0x80}, u"Shared", u""},
    };
    for (const auto& c : cases) {
        Show(c.o, Frame());
        // Nothing was spawned, so Spawned would fail its count of one. The expected title is not
        // compared for these cases.
        if (c.body.empty()) {
            EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None) << c.what << ": the service shows no empty body";
            continue;
        }
        const Spawn s = Spawned();
        EXPECT_EQ(Text(s.request.body), c.body) << c.what;
        EXPECT_EQ(Text(s.request.title), c.title) << c.what;
    }
    // The string set is found through the frame's behaviour. With a null frame, string 1 gives an
    // empty body and no box.
    Show({.messageStr = 1}, nullptr);
    EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None) << "without a frame there is no string set";
}

// The operand gives three buttons, numbered 0 to 2, so an answer of -1 is recorded as 2. Showing
// the box leaves return code 4 in place, and the answer replaces it with kTrueComplete. The
// callback belongs to the primitive, so it can be called after Spawned has replaced the service.
TEST_F(OrvelDialogPrimitiveTest, BackingOutAnswersTheLastButtonAndReleasesTheTree)
{
    Show({.messageStr = 1}, Frame());
    Spawned();
    ASSERT_EQ(cXObject::overrideDialogReturnCode, TreeReturnCode(4));
    m_dialog.m_cbFtor(-1);
    EXPECT_EQ(m_dialog.GetDialogResult(), 2);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    m_dialog.m_cbFtor(1);
    EXPECT_EQ(m_dialog.GetDialogResult(), 1);
}

TEST_F(OrvelDialogPrimitiveTest, TableIconBecomesThePictureWithTheRowsSize)
{
    auto* const shader = new ERShader;
    ASSERT_TRUE(_shaderman.AddResource(shader, kIconShader));
    // The baseline is taken once the manager has the shader, so the later comparison sees just
    // what the dialog took and gave back.
    const int16_t refs = shader->GetNumRefs();
    EGlobal::SetDialogIconsForTest({{kIconShader, 40, 48}});

    // Icon kind 4, stored as 4 << 1 = 8 in the flags, makes iconIndex a row of the icon table,
    // counted from 0. Row 0 is 40 high and 48 wide.
    Show({.iconIndex = 0, .messageStr = 1, .noStr = kEmpty, .flags = 4 << 1}, Frame());
    Spawn s = Spawned();
    EXPECT_EQ(s.request.m_pPictureShader, shader);
    EXPECT_EQ(s.request.m_pIconShader, nullptr);
    EXPECT_EQ(s.request.m_iconHeight, 40);
    EXPECT_EQ(s.request.m_iconWidth, 48);
    EXPECT_EQ(shader->GetNumRefs(), refs) << "the request's reference is given back";

    Show({.iconIndex = 1, .messageStr = 1, .noStr = kEmpty, .flags = 4 << 1}, Frame());
    s = Spawned();
    EXPECT_EQ(s.request.m_pPictureShader, nullptr) << "an index equal to the row count";
    EXPECT_EQ(s.request.m_iconHeight, 0);
}

// For icon kinds 2 and 3, iconIndex picks a local of the frame, and that local's value is the
// owner's id. Frame({5}) has just local 0, so index 1 finds no local, and index 0 finds id 5,
// which no object here has. In both cases the dialog still appears, without a picture.
TEST_F(OrvelDialogPrimitiveTest, OwnerIconsNeedAFrameLocalNamingTheOwner)
{
    for (const uint8_t kind : {2, 3}) {
        EXPECT_TRUE(Show({.iconIndex = 0, .messageStr = 1, .noStr = kEmpty, .flags = uint8_t(kind << 1)}, nullptr))
            << int(kind);
        EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None) << int(kind) << ": no frame, no text to show";
        Show({.iconIndex = 1, .messageStr = 1, .noStr = kEmpty, .flags = uint8_t(kind << 1)}, Frame({5}));
        EXPECT_EQ(Spawned().request.m_pPictureShader, nullptr) << int(kind) << ": no local 1";
        Show({.iconIndex = 0, .messageStr = 1, .noStr = kEmpty, .flags = uint8_t(kind << 1)}, Frame({5}));
        EXPECT_EQ(Spawned().request.m_pPictureShader, nullptr) << int(kind) << ": no owner 5";
    }
}

// Type 1 keeps its button and has continue type 0. Types 2 and 5 have no button and get continue
// type 1. A balloon leaves the notice time factor at 0, and a notice leaves the reading time at 0.
TEST_F(OrvelDialogPrimitiveTest, ModelessNoticesAndBalloonsGoToTheHeadsUpDisplay)
{
    const struct {
        const char* what;
        Operand o;
        Spawn::Kind kind;
        int32_t n, continueType, noticeTimeFactor;
        float readSeconds;
    } cases[] = {
        {"type 1 with a button", {.messageStr = 1, .yesStr = 3, .type = 1}, Spawn::kModeless, 1, 0, 1, 0.0f},
        {"type 2 without", {.messageStr = 1, .type = 2}, Spawn::kModeless, 0, 1, 1, 0.0f},
        // The balloon reads for a time that grows with its five letters.
        {"type 5", {.messageStr = 1, .type = 5}, Spawn::kIntroThoughtBalloon, 0, 1, 0, 4.125f},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Show(c.o, Frame())) << c.what;
        const Spawn s = Spawned();
        EXPECT_EQ(s.kind, c.kind) << c.what;
        EXPECT_EQ(s.request.number_of_selections, c.n) << c.what;
        EXPECT_EQ(s.request.continueType, c.continueType) << c.what;
        EXPECT_EQ(s.noticeTimeFactor, c.noticeTimeFactor) << c.what << ": no time-out";
        EXPECT_FLOAT_EQ(s.readSeconds, c.readSeconds) << c.what;
        EXPECT_EQ(Text(s.request.body), u"Hello") << c.what;
    }

    // The primitive finds the display through the game data. Clearing the pointer there hides it
    // from the primitive, while the test can still count notices through its own m_display.
    GetGameData()->m_pH2DTarget = nullptr;
    EXPECT_TRUE(Show({.messageStr = 1, .type = 1}, Frame())) << "no display: unshown, still true";
    EXPECT_EQ(m_display->Hub().CountModelessDialogs(), 0);
    EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None);
}

// An unknown type does two things: it returns false, and it shows a notice with its own title in
// place of the dialog asked for. The yes string is dropped, so the count is 0 although yesStr is
// 3.
TEST_F(OrvelDialogPrimitiveTest, UnsupportedTypeWarnsAndFails)
{
    EXPECT_FALSE(Show({.messageStr = 1, .yesStr = 3, .type = 7}, Frame()));
    const Spawn s = Spawned();
    EXPECT_EQ(s.kind, Spawn::kModeless);
    EXPECT_EQ(Text(s.request.title), u"WARNING: DEPRECATED DIALOG");
    EXPECT_EQ(s.request.number_of_selections, 0);
    EXPECT_TRUE(s.request.selection0.empty());
    EXPECT_EQ(s.request.continueType, 1);
}

// This balloon is asked for directly, not through an operand. A time-out of -1 becomes 2000 ms,
// and 500 is kept as it is. No shader is registered under the id in this test; the request just
// carries the id, with a fixed size of 64 by 64.
TEST_F(OrvelDialogPrimitiveTest, PlanBalloonLastsTwoSecondsByDefault)
{
    for (const int32_t timeout : {-1, 500}) {
        EXPECT_TRUE(m_dialog.DoPlanThoughtBalloon(timeout, int32_t(kIconShader)));
        const Spawn s = Spawned();
        EXPECT_EQ(s.kind, Spawn::kIntroThoughtBalloon);
        EXPECT_EQ(s.request.m_timeoutMS, timeout == -1 ? 2000 : 500);
        EXPECT_EQ(s.request.m_iconShaderId, kIconShader);
        EXPECT_EQ(s.request.m_iconHeight, 64);
        EXPECT_EQ(s.request.m_iconWidth, 64);
    }
}

}  // namespace
