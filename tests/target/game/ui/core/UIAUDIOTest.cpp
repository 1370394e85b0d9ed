// The interface's sound table and its rotation of five voices: the table
// alone, then sounds played on the console's audio over the demo disc's
// interface samples.
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/simulator/core/SoundWorld.h"
#include "tools/DemoInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the interface's sound table, a list that maps names to sample ids, and the five voices
// that play those ids in rotation. The table tests need no audio: they install, find and remove
// records, and read the list's order to see what moved. The sound tests run over SoundWorld, where
// PlaySound only asks for a sample; the loader has to run and Update has to follow before a voice
// is bound. UIAUDIO is one shared instance, so both fixtures shut it down before and after each
// test.
constexpr uint32_t kMove = 0x0064AC15u;
constexpr uint32_t kSelect = 0x374BDCEAu;
constexpr uint32_t kCancel = 0x2AAFF358u;
constexpr uint32_t kError = 0x6E2778B7u;
constexpr uint32_t kOutOfBounds = 0x3804219Fu;

class UIAUDIOTableTest : public testing::Test {
protected:
    void SetUp() override { UIAUDIO::Shutdown(); }
    void TearDown() override { UIAUDIO::Shutdown(); }
    // Lists the names from the head of the table to its tail, so a comparison checks the order as
    // well as the contents.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& e : UIAUDIO::Instance()->EntriesForTest()) names.emplace_back(e.name);
        return names;
    }
};

TEST_F(UIAUDIOTableTest, TheSeventyFirstInstallFailsAndChangesNothingUntilARecordIsFreed)
{
    // Static, so the texts whose addresses are given to the table are still there when TearDown
    // shuts it down. All the names are added before the first c_str() call, since a growing vector
    // may move its strings and leave earlier pointers dangling.
    static std::vector<std::string> names;
    for (int i = 0; i <= UIAUDIO::kNumRecords; ++i) names.push_back("sound" + std::to_string(i));
    UIAUDIO* const audio = UIAUDIO::Instance();
    // Ids start at 1 because 0 is the answer for an unknown name; "sound3" therefore has id 4.
    for (int i = 0; i < UIAUDIO::kNumRecords; ++i) ASSERT_TRUE(audio->InstallEntry(names[i].c_str(), i + 1, "Scr"));
    const std::vector<std::string> before = Names();
    EXPECT_FALSE(audio->InstallEntry(names[70].c_str(), 71, "Scr"));
    EXPECT_FALSE(audio->InstallEntry("sound3", 99, "Scr")) << "a name installed already still needs a free record";
    EXPECT_EQ(Names(), before);
    // Still 4 and not 99, so the refused install did not touch the older record. The order is
    // compared before this line because a successful GetSound moves its record to the head.
    EXPECT_EQ(audio->GetSound("sound3"), 4u);
    ASSERT_TRUE(audio->UnInstallEntry("sound0"));
    EXPECT_TRUE(audio->InstallEntry(names[70].c_str(), 71, "Scr"));
    EXPECT_EQ(audio->GetSound("sound70"), 71u);
}

TEST_F(UIAUDIOTableTest, ANameInstalledTwiceKeepsTheNewerIdOnce)
{
    UIAUDIO* const audio = UIAUDIO::Instance();
    const std::string again = "select";  // equal text at another address
    ASSERT_TRUE(audio->InstallEntry("select", kMove, "Scr"));
    ASSERT_TRUE(audio->InstallEntry("cancel", kCancel, "Scr"));
    ASSERT_TRUE(audio->InstallEntry(again.c_str(), kSelect, "Scr"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"cancel", "select"})) << "the newer record at the tail";
    EXPECT_EQ(audio->GetSound("select"), kSelect);
}

TEST_F(UIAUDIOTableTest, AFoundNameMovesToTheHeadAndAnUnknownOneIsZero)
{
    UIAUDIO* const audio = UIAUDIO::Instance();
    // Each id is the code of the name's letter, which keeps the three apart without a table of
    // numbers.
    for (const char* name : {"a", "b", "c"}) audio->InstallEntry(name, uint32_t(name[0]), "Scr");
    EXPECT_EQ(audio->GetSound("c"), uint32_t('c'));
    // Installing appends, giving a, b, c. Finding c gives c, a, b, and finding b then gives b, c,
    // a: the found record moves to the head and the others keep their order.
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(audio->GetSound("b"), uint32_t('b'));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(audio->GetSound("zz"), 0u);
    EXPECT_EQ(audio->GetSound(nullptr), 0u);
    EXPECT_FALSE(audio->UnInstallEntry("zz"));
}

TEST_F(UIAUDIOTableTest, AnOwnersRecordsGoByItsNamesAddressNotItsText)
{
    static const char owner[] = "Screen";
    // A copy with the same text at another address; record b belongs to it and has to survive the
    // removal by owner.
    const std::string sameText = owner;
    UIAUDIO* const audio = UIAUDIO::Instance();
    audio->InstallEntry("a", 1, owner);
    audio->InstallEntry("b", 2, sameText.c_str());
    audio->InstallEntry("c", 3, owner);
    EXPECT_TRUE(audio->UnInstallAllEntries(owner));
    EXPECT_EQ(Names(), std::vector<std::string>{"b"});
    EXPECT_FALSE(audio->UnInstallAllEntries(owner)) << "none left";
}

// The console's audio over the demo disc's interface samples, the table
// and its voices made afresh with the device up.
class UIAUDIOSoundTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        UIAUDIO::Shutdown();
    }
    void TearDown() override
    {
        // Shut down ahead of the world, so the voices and samples are let go while the audio and
        // its managers are still up.
        UIAUDIO::Shutdown();
        SoundWorld::TearDown();
    }
    void MoreEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(BuildDemoInterfaceEntries(entries).Ok());
    }
    // The samples asked for arrive, then the frame's update starts them.
    static void LoadAndUpdate()
    {
        LetLoaderRun();
        UIAUDIO::Instance()->Update();
    }
};

TEST_F(UIAUDIOSoundTest, FiveQuickSoundsLeaveFourPlayingTheFirstStopped)
{
    UIAUDIO* const audio = UIAUDIO::Instance();
    const uint32_t ids[] = {kMove, kSelect, kCancel, kError, kOutOfBounds};
    // Each PlaySound takes the next voice and frees the one after it. The fifth sound takes voice
    // 4, and the voice after that is (4 + 1) % 5 = 0, so the first sound is dropped before its
    // sample has even loaded.
    for (const uint32_t id : ids) audio->PlaySound(id);
    LoadAndUpdate();
    EXPECT_EQ(audio->VoiceForTest(0).m_voiceLastPlayedSample, 0u);
    EXPECT_FALSE(audio->VoiceForTest(0).m_voiceBind);
    for (int v = 1; v < UIAUDIO::kNumVoices; ++v) {
        const UISoundVoice& voice = audio->VoiceForTest(v);
        EXPECT_EQ(voice.m_voiceLastPlayedSample, ids[v]) << "voice " << v;
        EXPECT_TRUE(voice.m_voiceBind) << "voice " << v;
        EXPECT_TRUE(m_audio.m_states[voice.m_voice].bPlaying) << "voice " << v;
    }
    EXPECT_EQ(audio->NextVoiceForTest(), 0) << "the stopped voice is the next one used";
    // The same rule one step on: voice 0 takes the new sound and voice 1, which held kSelect from
    // the first round, is freed.
    audio->PlaySound(kSelect);
    LoadAndUpdate();
    EXPECT_EQ(audio->VoiceForTest(0).m_voiceLastPlayedSample, kSelect);
    EXPECT_TRUE(audio->VoiceForTest(0).m_voiceBind) << "a stopped voice binds its next sound";
    EXPECT_EQ(audio->VoiceForTest(1).m_voiceLastPlayedSample, 0u) << "and the voice after it is freed";
}

TEST_F(UIAUDIOSoundTest, ASoundPlaysOnBothSidesAtTheOptionsEffectsLevel)
{
    // The option counts in tenths, so 7 becomes a volume of 0.7 on both sides.
    m_options.m_nSFXVolume = 7;
    UIAUDIO::Instance()->PlaySound(kSelect);
    LoadAndUpdate();
    const UISoundVoice& voice = UIAUDIO::Instance()->VoiceForTest(0);
    ASSERT_TRUE(voice.m_voiceBind);
    const EVoiceDesc& state = m_audio.m_states[voice.m_voice];
    EXPECT_FLOAT_EQ(state.volumeL, 0.7f);
    EXPECT_FLOAT_EQ(state.volumeR, 0.7f);
    EXPECT_FLOAT_EQ(state.pitch, 1.0f);
    EXPECT_TRUE(state.bPlaying);
}

TEST_F(UIAUDIOSoundTest, NothingPlaysWithTheSoundSwitchOffOrWithoutTheSample)
{
    UIAUDIO* const audio = UIAUDIO::Instance();
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
    audio->PlaySound(kSelect);
    LoadAndUpdate();
    EXPECT_EQ(audio->VoiceForTest(0).m_voiceLastPlayedSample, 0u);
    // A sound refused by the switch does not use up a turn in the rotation.
    EXPECT_EQ(audio->NextVoiceForTest(), 0);
    EXPECT_EQ(audio->PlayedForTest(), std::vector<uint32_t>{kSelect}) << "the test hook still hears of it";
    GetULMGlobals()->Cheats.m_audioEnableSound = true;
    audio->PlaySound(0x12345678u);
    LoadAndUpdate();
    EXPECT_FALSE(audio->VoiceForTest(0).m_voiceBind) << "no such sample on the disc";
    // Covers both halves of the test: neither the switched-off sound nor the unknown id sent any
    // state to the audio.
    EXPECT_EQ(m_audio.m_voiceStatesSent, 0);
}

TEST_F(UIAUDIOSoundTest, ShuttingDownLetsGoOfTheSamplesWithTheSwitchTurnedOffSince)
{
    UIAUDIO::Instance()->PlaySound(kSelect);
    LoadAndUpdate();
    // Held across the shutdown to read the count afterwards, which works because the manager keeps
    // the sample cached once its last reference is gone.
    const EResource* const sample = _pAudiosampleman->GetRef(kSelect);
    ASSERT_NE(sample, nullptr);
    ASSERT_GT(sample->GetNumRefs(), 0);
    // Turned off while a sample is held, to show that the switch stops new sounds but not the
    // release of old ones.
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
    UIAUDIO::Shutdown();
    LetLoaderRun();
    EXPECT_EQ(sample->GetNumRefs(), 0) << "kept in the cache, held by nobody";
}

}  // namespace
