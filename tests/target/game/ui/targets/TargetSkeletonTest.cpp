// What every screen target shares, over a target built only from the shared
// steps, the real router, the screen manager, the viewer's filter stack and
// the pointer cursor: when its names can be answered, what its end releases
// whether or not its movie came, the debug setting that keeps the pointer
// out, when its successor may come, and the answers' text and memory.
#include "common/engine/core/EController.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/UIRouter.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr UIScreenID kScreen = UIScreenID_RewardMomentDialog;
constexpr const char* kGets[] = {"SKT_exists", "SKT_count", "SKT_on"};
constexpr const char* kTexts[] = {"SKT_title"};

class SkeletonTarget : public UIObjectBase {
public:
    SkeletonTarget()
    {
        TargetBegin(*this, "SkeletonTarget", {kGets, {}, kTexts});
        m_filterId = pushKelButtonFilterALL(m_className);
        TargetLoadScreen(kScreen);
        TargetTakeCursor(m_CURRefID, "SkeletonTarget::ShowCursor");
        TargetAnalogOnlyNavigation(true);
    }
    ~SkeletonTarget() override { TargetEnd(*this, kScreen, m_filterId, m_CURRefID, "SkeletonTarget::HideCursor"); }

    char* GetVariable(const char* name) override
    {
        if (varcmp(name, "SKT_exists")) return TargetAnswerExists(m_loaded);
        if (varcmp(name, "SKT_count")) return TargetAnswerNumber(-42);
        if (varcmp(name, "SKT_on")) return TargetAnswerFlag(m_loaded);
        return TargetAnswerText("");
    }
    char16_t* GetLocalizable(const char*) override { return TargetLocalizableAnswer(u"Hi <custom_subst_2>!"); }

    bool m_loaded = false;
    uint32_t m_filterId = 0;
    int32_t CursorRef() const { return m_CURRefID; }
};

class TargetSkeletonTest : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        DialogScreenWorld::SetUp();
        CURTarget::Shutdown();
        m_viewer->SetPlayersControllerForTest(&m_pad);
    }
    void TearDown() override
    {
        m_target.reset();
        m_router.reset();
        m_viewer->SetPlayersControllerForTest(nullptr);
        GetULMGlobals()->Cheats.m_StopReadingDPD = false;
        CURTarget::Shutdown();
        DialogScreenWorld::TearDown();
    }

    // What the movie sees when it reads name.
    static std::string MovieReads(const char* name)
    {
        const std::string text = ValueText(getExternVariable(const_cast<char*>(name)));
        gpValuesToRelease->ReleaseValues();
        return text;
    }
    void ReportUnloaded()
    {
        char screenName[UIScreenManager::kScreenNameSize];
        ASSERT_TRUE(UIScreenManager::GetScreenFlashName(screenName, kScreen));
        m_screens->SetVariable(kUIScreenUnloaded, screenName);
    }

    // The router in the host's slot, where the recording root's object sat.
    void StartRouter()
    {
        KelAuxPCUlmGL_RemoveUiObject(&*m_recorder);
        m_router.emplace();
        ASSERT_EQ(KelAuxPCUlmGL_GetUiObject(), &*m_router);
    }

    EController m_pad;
    std::optional<UIRouter> m_router;
    std::optional<SkeletonTarget> m_target;
};

TEST_F(TargetSkeletonTest, AReadBeforeTheNamesAreRegisteredGetsTheNameItself)
{
    StartRouter();
    EXPECT_EQ(MovieReads("SKT_exists"), "SKT_exists");
    m_target.emplace();
    EXPECT_FALSE(m_target->m_loaded);
    EXPECT_EQ(MovieReads("SKT_on"), "0");
    EXPECT_EQ(MovieReads("SKT_exists"), "loaded");
    EXPECT_TRUE(m_target->m_loaded);
    EXPECT_EQ(MovieReads("SKT_on"), "1");
    EXPECT_EQ(MovieReads("SKT_count"), "-42");
}

TEST_F(TargetSkeletonTest, ATargetWhoseMovieNeverCameStillReleasesEverything)
{
    const uint32_t filterBefore = m_viewer->GetCurrentKelButtonFilter();
    m_target.emplace();
    EXPECT_TRUE(m_screens->IsScreenManaged(kScreen));
    EXPECT_NE(m_target->m_filterId, 0u);
    EXPECT_EQ(m_viewer->GetCurrentKelButtonFilter(), m_target->m_filterId);
    EXPECT_NE(m_target->CursorRef(), 0);
    EXPECT_TRUE(CURTarget::Instance()->IsVisible());
    EXPECT_EQ(CURTarget::Instance()->GetCursorState(), kCursorState_Arrow);

    m_target.reset();
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(kScreen));
    EXPECT_EQ(m_viewer->GetCurrentKelButtonFilter(), filterBefore);
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0) << "the show request withdrawn";
    EXPECT_FALSE(CURTarget::Instance()->IsVisible());
    EXPECT_EQ(G2DMovie::Get("SKT_exists"), "<null>") << "its names went with it";
}

TEST_F(TargetSkeletonTest, WhileThePointerIsNotReadNoCursorReferenceIsTakenOrDropped)
{
    GetULMGlobals()->Cheats.m_StopReadingDPD = true;
    m_target.emplace();
    EXPECT_EQ(m_target->CursorRef(), 0);
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0);
    m_target.reset();
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0) << "no hide request pushed either";
}

TEST_F(TargetSkeletonTest, TheSuccessorWaitsUntilTheScreenHasLeftTheManager)
{
    EXPECT_TRUE(FlashScreenReady(kScreen));
    m_target.emplace();
    EXPECT_FALSE(FlashScreenReady(kScreen));
    m_target.reset();
    ASSERT_TRUE(m_screens->IsUIScreenMarkedForUnloading(kScreen));
    EXPECT_FALSE(FlashScreenReady(kScreen)) << "still unloading";
    ReportUnloaded();
    EXPECT_TRUE(FlashScreenReady(kScreen));
}

TEST_F(TargetSkeletonTest, AnswersAreRuntimeTextCutToTheirBlocks)
{
    EXPECT_EQ(UITestTarget::AnswerText(TargetAnswerText("abcdef", 4)), "abc");
    EXPECT_EQ(UITestTarget::AnswerText(TargetAnswerText(nullptr)), "");
    EXPECT_EQ(UITestTarget::AnswerText(TargetAnswerNumber(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(UITestTarget::AnswerText(TargetAnswerNumber(123456, 4)), "123");
    EXPECT_EQ(TargetAnswerBlock(0), nullptr);
    // A block the runtime's heap cannot give answers null, never a crash.
    EXPECT_EQ(TargetAnswerNumber(1, 0xFFFFFFF0u), nullptr);
    EXPECT_EQ(TargetLocalizableAnswer(u"x", 0xFFFFFFF0u), nullptr);
    EXPECT_EQ(TargetLocalizableFinish(TargetLocalizableScratch(), 1), nullptr) << "no room for a terminator";

    m_target.emplace();
    // What the token stands for depends on the texts set so far; the answer
    // is whatever the substitution makes of it, never the token itself.
    char16_t expected[64] = u"Hi <custom_subst_2>!";
    UIQDTarget::UIQDSubstitutionStrings(expected, 64);
    EXPECT_EQ(G2DMovie::Text("SKT_title"), std::u16string(expected));
    EXPECT_EQ(std::u16string(expected).find(u'<'), std::u16string::npos);
    // The scratch block bounds the text before its tokens are replaced.
    char16_t* const cut = TargetLocalizableAnswer(u"abcdef", 8);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::u16string(cut), u"abc");
    VoksKelFreeFunc(cut);
}

}  // namespace
