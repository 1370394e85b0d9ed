// The screens' ambience: which set a screen gets, when it falls silent,
// and the random side each sound is lowered on, over the console's audio
// and the demo disc's ambient samples.
#include "common/base/core/Rand.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/ui/core/UIAMBIENT.h"
#include "target/game/ui/core/UIAmbientSets.h"
#include "tests/target/game/simulator/core/SoundWorld.h"
#include "tools/DemoInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Drives the shared UIAMBIENT instance frame by frame and reads back which samples it chose and
// how loud each side was. A frame is UpdateAmbientSounds, which asks for the ambience, then
// Update, which does the playing; how far time moves is set through the global _dt. The first
// fixture looks at choice and timing alone, through PlayedForTest, while the second runs over
// SoundWorld so that real voices can be inspected. Both shut the instance down and reset the
// random generator first, since either would otherwise carry state from one test into the next.
class UIAMBIENTTest : public testing::Test {
protected:
    void SetUp() override
    {
        UIAMBIENT::Shutdown();
        ResetRandForTest();
        // _dt is a global of the engine, so the value found here is put back in TearDown;
        // otherwise the 10 s frames set below would leak into later tests.
        m_savedDt = _dt;
    }
    void TearDown() override
    {
        _dt = m_savedDt;
        UIAMBIENT::Shutdown();
    }
    float m_savedDt = 0.0f;
};

TEST_F(UIAMBIENTTest, EachScreenGetsItsSetAndEveryOtherValueMeansNone)
{
    const struct {
        int32_t screen;
        bool active;
        eUIAMBIENT_screen store;
        int32_t count;
    } cases[] = {
        {0, true, eUIAMBIENT_screen_frontend, 47}, {1, true, eUIAMBIENT_screen_rez, 24},
        {2, false, eUIAMBIENT_screen_cardinal, 0}, {7, false, eUIAMBIENT_screen_cardinal, 0},
        {-1, false, eUIAMBIENT_screen_cardinal, 0},
    };
    UIAMBIENT* const ambient = UIAMBIENT::Instance();
    for (const auto& c : cases) {
        // Starting every case from the frontend set shows that a screen without ambience clears an
        // earlier set: screen 2 must go from 47 sounds to 0.
        ambient->InitAmbientSounds(eUIAMBIENT_screen_frontend);
        ambient->InitAmbientSounds(c.screen);
        EXPECT_EQ(ambient->IsActive(), c.active) << c.screen;
        EXPECT_EQ(ambient->GetStore(), c.store) << c.screen;
        EXPECT_EQ(ambient->GetSoundTableCount(), c.count) << c.screen;
    }
    // The last case, -1, has left no set active. A 10 s frame would make a live set play, so an
    // empty list means real silence and not a delay still running.
    _dt = 10.0f;
    ambient->UpdateAmbientSounds();
    ambient->Update();
    EXPECT_TRUE(ambient->PlayedForTest().empty()) << "none plays nothing, asked for or not";
}

TEST_F(UIAMBIENTTest, NothingNewPlaysFromTheFourthUpdateAfterTheLastRequest)
{
    // Each frame as long as the longest delay, so every live update plays.
    _dt = 10.0f;
    UIAMBIENT* const ambient = UIAMBIENT::Instance();
    ambient->InitAmbientSounds(eUIAMBIENT_screen_rez);
    for (int frame = 0; frame < 5; ++frame) {
        ambient->UpdateAmbientSounds();
        ambient->Update();
    }
    ASSERT_EQ(ambient->PlayedForTest().size(), 5u);
    for (int frame = 0; frame < 10; ++frame) ambient->Update();
    // Five asking frames play five sounds. The fifth frame's own Update counts as the first after
    // the last request, the next two still play, and the fourth does not: 5 + 2 = 7, however many
    // updates follow.
    EXPECT_EQ(ambient->PlayedForTest().size(), 7u) << "the last asking frame's update was the first of four";
    EXPECT_FALSE(ambient->IsActive());
    const std::vector<uint32_t>& played = ambient->PlayedForTest();
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_NE(std::find(std::begin(UIAMBIENT_rez), std::end(UIAMBIENT_rez), played[i]), std::end(UIAMBIENT_rez));
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << "the last index is drawn again";
        }
    }
}

TEST_F(UIAMBIENTTest, TheFirstSoundWaitsHalfASecondAndTheChoicesRepeatRunToRun)
{
    _dt = 0.02f;
    UIAMBIENT* const ambient = UIAMBIENT::Instance();
    ambient->InitAmbientSounds(eUIAMBIENT_screen_frontend);
    int32_t frames = 0;
    // The limit of 100 frames, 2 s at this step, ends the loop if no sound ever comes; the count
    // below then fails instead of the test hanging.
    while (ambient->PlayedForTest().empty() && frames < 100) {
        ambient->UpdateAmbientSounds();
        ambient->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 25) << "0.5 s of 20 ms frames";
    const std::vector<uint32_t> first = ambient->PlayedForTest();
    UIAMBIENT::Shutdown();
    // The generator must be back at its start before the second run, or the delay and the sample
    // drawn would differ from the first.
    ResetRandForTest();
    UIAMBIENT::Instance()->InitAmbientSounds(eUIAMBIENT_screen_frontend);
    for (int32_t f = 0; f < frames; ++f) {
        UIAMBIENT::Instance()->UpdateAmbientSounds();
        UIAMBIENT::Instance()->Update();
    }
    EXPECT_EQ(UIAMBIENT::Instance()->PlayedForTest(), first);
}

class UIAMBIENTSoundTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        UIAMBIENT::Shutdown();
        ResetRandForTest();
    }
    void TearDown() override
    {
        // The instance goes before the world does, so its voices are let go while the audio they
        // play on still exists.
        UIAMBIENT::Shutdown();
        SoundWorld::TearDown();
    }
    void MoreEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(BuildDemoInterfaceEntries(entries).Ok());
    }
};

TEST_F(UIAMBIENTSoundTest, EachSoundIsLoweredOnOneSideByAQuarterToNothing)
{
    UIAMBIENT* const ambient = UIAMBIENT::Instance();
    bool lowered[2] = {};
    for (int i = 0; i < 8; ++i) {
        ambient->PlaySound(UIAMBIENT_frontend[i]);
        LetLoaderRun();
        ambient->Update();
        // Sounds take the voices in turn from voice 0 of the fresh instance, so sound i is found
        // on voice i modulo kNumVoices.
        const UISoundVoice& voice = ambient->VoiceForTest((i) % UIAMBIENT::kNumVoices);
        ASSERT_TRUE(voice.m_voiceBind) << i;
        const EVoiceDesc& state = m_audio.m_states[voice.m_voice];
        EXPECT_FLOAT_EQ(std::max(state.volumeL, state.volumeR), 1.0f) << i;
        EXPECT_GE(std::min(state.volumeL, state.volumeR), 0.25f) << i;
        // The flags gather over all eight sounds, as a single draw lowers one side only.
        lowered[0] |= state.volumeL < 1.0f;
        lowered[1] |= state.volumeR < 1.0f;
    }
    EXPECT_TRUE(lowered[0] && lowered[1]) << "both sides are drawn";
}

}  // namespace
