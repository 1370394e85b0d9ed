// The fire-code meter against a root movie that hands back every block it
// is sent, its tweens' callbacks set by name, the lot's level the memory
// meter's: the gauge fading in and
// out, the bar and its cap for a level, the flame near the top, the tweens'
// lengths and the values that wait for a running tween.
#include "target/game/ui/targets/FCMTarget.h"

#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/hub/EMemoryMeterWin.h"
#include "target/game/hub/GameData.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class FCMTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_fcm.emplace();
        VoksKelFreeFunc(m_fcm->GetVariable("FCM_exists"));
        TakeSent();
    }
    void TearDown() override
    {
        m_fcm.reset();
        GameData::GetMemoryMeterWin()->m_curPercent = 0.0f;
        UIRootMovieWorld::TearDown();
    }

    // The lot's fire-code value, 1.0 at its limit.
    static void Lot(float value) { GameData::GetMemoryMeterWin()->m_curPercent = value; }
    void Set(const char* name) { m_fcm->SetVariable(name, "1"); }
    std::vector<std::string> Take() { return TakeSent(); }
    // Shown at the lot's level, its fade-in over.
    void ShowAndFadeIn()
    {
        m_fcm->ShowFireCodeMeter();
        m_fcm->Update();
        Set("show_callback_FCM");
        Take();
    }
    static std::string BarTween(uint32_t duration, int32_t height, int32_t y)
    {
        return "Tween <tw><id>FCM_fullbar</id><d>" + std::to_string(duration) +
               "</d><m>0</m><cb>tween_zenith_FCM</cb><h>" + std::to_string(height) + "</h><y>" + std::to_string(y) +
               "</y></tw>";
    }
    static std::string CapTween(uint32_t duration, int32_t y)
    {
        return "Tween <tw><id>FCM_cap</id><d>" + std::to_string(duration) + "</d><m>0</m><cb>NO_CALLBACK</cb><y>" +
               std::to_string(y) + "</y></tw>";
    }

    std::optional<FCMTarget> m_fcm;
};

// A level gives a bar of an odd height centred on 104 and the cap 11 above
// its top; the flame shows above 96. Values are binary fractions, so 100
// times them is exact.
TEST_F(FCMTargetTest, ShowingJumpsToTheLotsLevelWithItsBarCapAndFlame)
{
    const struct {
        float lot;
        int32_t height, barY, capY, fireAlpha;
    } cases[] = {
        {0.0f, 1, 104, 93, 0},
        {0.5f, 27, 91, 67, 0},
        {0.96875f, 51, 79, 43, 0},
        {0.97265625f, 51, 79, 43, 100},
        {0.9921875f, 53, 78, 41, 100},
        {1.0f, 53, 78, 41, 100},
        // Beyond the limit the bar passes the gauge's top.
        {1.3f, 69, 70, 25, 100},
        // A level past what 32 bits hold stops at their largest, its bar
        // worked out without overflow.
        {1e9f, 1138166333, -569083062, -1138166239, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lot at " << c.lot);
        Lot(c.lot);
        m_fcm->ShowFireCodeMeter();
        const std::string n[] = {std::to_string(c.height), std::to_string(c.barY), std::to_string(c.capY),
                                 std::to_string(c.fireAlpha)};
        EXPECT_EQ(Take(), std::vector<std::string>{"Reflow <re><id>FCM</id><v>1</v><x>0</x><id>FCM_fullbar</id><h>" +
                                                   n[0] + "</h><y>" + n[1] + "</y><id>FCM_cap</id><y>" + n[2] +
                                                   "</y><id>FCM_fire</id><a>" + n[3] + "</a></re>"});
        EXPECT_EQ(m_fcm->IsFireShown(), c.fireAlpha != 0);
        EXPECT_TRUE(m_fcm->IsWanted());
    }
}

TEST_F(FCMTargetTest, TheGaugeFadesInOnceLoadedAndOutWhenNoLongerWanted)
{
    m_fcm.reset();
    m_fcm.emplace();
    m_fcm->ShowFireCodeMeter();
    Take();
    m_fcm->Update();
    EXPECT_FALSE(m_fcm->IsActive()) << "not before the movie is in";
    VoksKelFreeFunc(m_fcm->GetVariable("FCM_exists"));
    m_fcm->Update();
    EXPECT_TRUE(m_fcm->IsActive());
    EXPECT_EQ(Take(), std::vector<std::string>{"Tween <tw><id>FCM</id><d>100</d><m>0</m><cb>show_callback_FCM</cb>"
                                               "<a>100</a></tw>"});
    m_fcm->HideFireCodeMeter();
    m_fcm->Update();
    EXPECT_TRUE(Take().empty()) << "its fade-in still runs";
    Set("show_callback_FCM");
    m_fcm->Update();
    EXPECT_EQ(Take(), std::vector<std::string>{"Tween <tw><id>FCM</id><d>100</d><m>0</m><cb>hide_callback_FCM</cb>"
                                               "<a>0</a></tw>"});
    EXPECT_TRUE(m_fcm->IsActive()) << "until its fade-out ends";
    Set("hide_callback_FCM");
    EXPECT_FALSE(m_fcm->IsActive());
    EXPECT_EQ(Take(), std::vector<std::string>{"Reflow <re><id>FCM</id><v>0</v></re>"});
    Lot(0.5f);
    m_fcm->UpdateFireCodeMeter();
    EXPECT_TRUE(Take().empty()) << "a hidden gauge follows nothing";
}

TEST_F(FCMTargetTest, TheBarTweensSixUnitsALevelAndNewerValuesWaitForItsEnd)
{
    ShowAndFadeIn();
    Lot(1.0f);
    m_fcm->UpdateFireCodeMeter();
    EXPECT_EQ(Take(), (std::vector<std::string>{BarTween(633, 53, 78), CapTween(633, 41),
                                                "Tween <tw><id>FCM_fire</id><d>250</d><m>0</m>"
                                                "<cb>show_fire_tween_FCM</cb><a>100</a></tw>"}));
    EXPECT_EQ(m_fcm->GetCurrentZenith(), 100);
    Lot(0.5f);
    m_fcm->UpdateFireCodeMeter();
    Lot(0.75f);
    m_fcm->UpdateFireCodeMeter();
    EXPECT_TRUE(Take().empty()) << "the bar's tween still runs, and the flame's";
    EXPECT_EQ(m_fcm->GetNewZenith(), 75);
    Set("tween_zenith_FCM");
    Set("show_fire_tween_FCM");
    EXPECT_TRUE(m_fcm->IsFireShown());
    m_fcm->UpdateFireCodeMeter();
    EXPECT_EQ(Take(), (std::vector<std::string>{BarTween(183, 39, 85), CapTween(183, 55),
                                                "Tween <tw><id>FCM_fire</id><d>250</d><m>0</m>"
                                                "<cb>hide_fire_tween_FCM</cb><a>0</a></tw>"}))
        << "straight to the latest value, and the flame goes";
    Set("tween_zenith_FCM");
    Set("hide_fire_tween_FCM");
    EXPECT_FALSE(m_fcm->IsFireShown());
    Lot(0.765625f);
    m_fcm->UpdateFireCodeMeter();
    EXPECT_EQ(Take(), (std::vector<std::string>{BarTween(39, 41, 84), CapTween(39, 53)})) << "one level: 39";
}

TEST_F(FCMTargetTest, AShowPastTheLimitIsClampedByTheNextUpdate)
{
    Lot(1.3f);
    ShowAndFadeIn();
    EXPECT_EQ(m_fcm->GetCurrentZenith(), 130);
    m_fcm->UpdateFireCodeMeter();
    const std::vector<std::string> sent = Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], BarTween(213, 53, 78));
    EXPECT_EQ(m_fcm->GetCurrentZenith(), 100);
}

TEST_F(FCMTargetTest, OnAWideScreenTheGaugeSitsLeftByTheWideScreenOffset)
{
    class WideGraphics : public ENgcGraphics {
    public:
        WideGraphics() : m_replaced(_pGfx) { _pGfx = this; }
        ~WideGraphics() override { _pGfx = m_replaced; }

    private:
        EGraphics* m_replaced;
    } graphics;
    graphics.SetWiiWideScreen(true);
    m_fcm->ShowFireCodeMeter();
    const std::vector<std::string> sent = Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("Reflow <re><id>FCM</id><v>1</v><x>-100</x>", 0), 0u) << sent[0];
}

}  // namespace
