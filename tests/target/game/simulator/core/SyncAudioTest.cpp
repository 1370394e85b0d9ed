// The trees' synchronised samples over the demo samples: a sample shared by
// two preloads, plays and checks before and after the load, the six
// channels, the volumes the voice gets, sound switched off, releases from
// any entry of the channel map, and channels past the last.
#include "target/game/simulator/core/SyncAudio.h"
#include "tests/target/game/simulator/core/SoundWorld.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a new SyncAudio on top of the sound world. Tests send the tree's commands
// through Command and then look straight into the channel map, the sample slots and the voices.
class SyncAudioTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        // Shut down before asking for the instance, so that reservations and samples left by an
        // earlier test cannot be seen here.
        SyncAudio::Shutdown();
        m_sync = SyncAudio::Instance();
        ASSERT_NE(m_sync, nullptr);
    }
    void TearDown() override
    {
        // Goes before the world's own tear-down, in the reverse order of SetUp, so the sound world
        // is still there while SyncAudio shuts down.
        SyncAudio::Shutdown();
        SoundWorld::TearDown();
    }

    // The channel goes both ways: a reservation writes the one it found, while a play or a release
    // reads the one to use.
    int32_t Command(int16_t command, uint32_t sample, int16_t object, int16_t& channel)
    {
        return m_sync->TrySyncAudio(command, int32_t(sample), object, channel);
    }
    // For commands whose channel does not matter: they get a local channel 0, and whatever is
    // written to it is dropped.
    int32_t Command(int16_t command, uint32_t sample, int16_t object = 1)
    {
        int16_t channel = 0;
        return Command(command, sample, object, channel);
    }
    // Reserves a channel for object and preloads the chirp until it is in.
    int16_t ReadyChirp(int16_t object = 7)
    {
        int16_t channel = -1;
        EXPECT_EQ(Command(SyncAudio::kReserve, 0, object, channel), 1);
        EXPECT_EQ(Command(SyncAudio::kPreload, kSoundChirpId), 1);
        // A preload only starts the load. Until the loader has run, the check below would answer 0
        // and a play would fail.
        LetLoaderRun();
        EXPECT_EQ(Command(SyncAudio::kIsLoaded, kSoundChirpId), 1);
        return channel;
    }
    // Counts the slots with this id, which tells one shared slot from two slots for the same
    // sample.
    int32_t SamplesHolding(uint32_t id) const
    {
        int32_t n = 0;
        for (const auto& s : m_sync->m_samples) n += s.sampleID == id;
        return n;
    }

    SyncAudio* m_sync = nullptr;
};

TEST_F(SyncAudioTest, ASamplePreloadedTwiceHoldsOneSlotUntilTheSecondUnload)
{
    EXPECT_EQ(Command(SyncAudio::kPreload, kSoundBeepId), 1);
    EXPECT_EQ(Command(SyncAudio::kPreload, kSoundBeepId), 1);
    EXPECT_EQ(SamplesHolding(kSoundBeepId), 1);
    // The second preload raises the count of the first entry instead of taking the next one, whose
    // sample id stays 0, the mark of a free entry.
    EXPECT_EQ(m_sync->mSampleStatus[0].refCount, 2);
    EXPECT_EQ(m_sync->mSampleStatus[1].sampleID, 0u);
    LetLoaderRun();
    ASSERT_NE(_ngcAudioSampleMan.GetRef(kSoundBeepId), nullptr);

    EXPECT_EQ(Command(SyncAudio::kUnload, kSoundBeepId), 1);
    // The count went from 2 to 1, so the slot and the sample manager's entry must both outlive
    // this unload.
    EXPECT_EQ(SamplesHolding(kSoundBeepId), 1);
    EXPECT_NE(_ngcAudioSampleMan.GetRef(kSoundBeepId), nullptr);
    EXPECT_EQ(Command(SyncAudio::kUnload, kSoundBeepId), 1);
    EXPECT_EQ(SamplesHolding(kSoundBeepId), 0);
    EXPECT_EQ(m_sync->mSampleStatus[0].sampleID, 0u);
    EXPECT_EQ(_ngcAudioSampleMan.GetRef(kSoundBeepId), nullptr) << "its reference given back";
    EXPECT_EQ(Command(SyncAudio::kUnload, kSoundBeepId), 1) << "unloading what is not there is no error";
}

TEST_F(SyncAudioTest, APlayBeforeTheLoadEndsFailsAndACheckSaysNotYet)
{
    int16_t channel = -1;
    // The channel is reserved first, so the play below can fail for the missing sample alone.
    ASSERT_EQ(Command(SyncAudio::kReserve, 0, 7, channel), 1);
    ASSERT_EQ(Command(SyncAudio::kPreload, kSoundChirpId), 1);
    // 0 means preloaded but not in yet. A sample that was never preloaded gives -1 and an error
    // code instead.
    EXPECT_EQ(Command(SyncAudio::kIsLoaded, kSoundChirpId), 0);
    EXPECT_EQ(Command(SyncAudio::kPlay, kSoundChirpId, 7, channel), -1);
    EXPECT_EQ(m_sync->GetErrorCode(), SyncAudio::kErrSampleNotLoaded);
    EXPECT_EQ(m_sync->GetErrorCode(), 0) << "cleared by the reading";
    EXPECT_EQ(Command(SyncAudio::kIsLoaded, kSoundChirpId), 0);
    LetLoaderRun();
    EXPECT_EQ(Command(SyncAudio::kIsLoaded, kSoundChirpId), 1);
    EXPECT_EQ(Command(SyncAudio::kPlay, kSoundChirpId, 7, channel), 1);
    // Channel c owns the voices 2c and 2c + 1, so channel 0 has voices 0 and 1. The sample plays
    // on the first of the pair.
    const EVoice* const voice = m_sync->m_voices[2 * channel].pVoice;
    EXPECT_TRUE(m_audio.m_states[voice].bPlaying);
    // Asks with count, because indexing the map would itself create an entry for the silent voice.
    EXPECT_EQ(m_audio.m_states.count(m_sync->m_voices[2 * channel + 1].pVoice), 0u) << "the second voice is silent";
}

TEST_F(SyncAudioTest, CommandsRefuseWhatTheyCannotUse)
{
    // With the chirp loaded and a channel reserved, the refused plays below can be put down to
    // their own bad argument.
    int16_t channel = ReadyChirp();
    const struct {
        const char* what;
        int16_t command;
        uint32_t sample;
        int16_t object;
        int16_t channel;
        int32_t error;
    } cases[] = {
        {"a reservation without an object", SyncAudio::kReserve, 0, 0, 0, SyncAudio::kErrNoObject},
        {"a preload of sample 0", SyncAudio::kPreload, 0, 1, 0, SyncAudio::kErrNoSample},
        {"a check of a sample never preloaded", SyncAudio::kIsLoaded, kSoundBeepId, 1, 0,
         SyncAudio::kErrSampleNotLoaded},
        {"a play on a negative channel", SyncAudio::kPlay, kSoundChirpId, 1, -1, SyncAudio::kErrNoChannel},
        {"a play on channel 6", SyncAudio::kPlay, kSoundChirpId, 1, 6, SyncAudio::kErrNoChannel},
        {"a play on channel 300", SyncAudio::kPlay, kSoundChirpId, 1, 300, SyncAudio::kErrNoChannel},
        {"a play of sample 0", SyncAudio::kPlay, 0, 1, channel, SyncAudio::kErrNoSample},
        {"an unload of sample 0", SyncAudio::kUnload, 0, 1, 0, SyncAudio::kErrNoSample},
        {"a release of a negative channel", SyncAudio::kRelease, 0, 1, -1, SyncAudio::kErrNoChannel},
    };
    for (const auto& c : cases) {
        // Works on a copy, so that a refused command which wrote to its channel would show up
        // against the table's value.
        int16_t ch = c.channel;
        EXPECT_EQ(Command(c.command, c.sample, c.object, ch), -1) << c.what;
        EXPECT_EQ(m_sync->GetErrorCode(), c.error) << c.what;
        EXPECT_EQ(ch, c.channel) << c.what;
    }
    EXPECT_EQ(Command(9, kSoundChirpId), 1) << "an unknown command does nothing";
}

// Objects 1 to 6 get channels 0 to 5 in order, which uses up all six.
TEST_F(SyncAudioTest, ASeventhReservationFindsNoChannelAndTakesNoEntry)
{
    for (int16_t object = 1; object <= 6; ++object) {
        int16_t channel = -1;
        ASSERT_EQ(Command(SyncAudio::kReserve, 0, object, channel), 1);
        EXPECT_EQ(channel, object - 1);
    }
    // 42 is no channel, so finding it unchanged shows that the failed reservation wrote nothing
    // back.
    int16_t channel = 42;
    EXPECT_EQ(Command(SyncAudio::kReserve, 0, 7, channel), -1);
    EXPECT_EQ(m_sync->GetErrorCode(), SyncAudio::kErrNoChannelFree);
    EXPECT_EQ(channel, 42);
    // A free map entry has object 0 and channel -1. The seventh entry must still look like that
    // after the refusal.
    EXPECT_EQ(m_sync->mChannelMap[6].objectID, 0);
    EXPECT_EQ(m_sync->mChannelMap[6].channel, -1);
}

TEST_F(SyncAudioTest, AChannelReleasedFromTheThirdEntryIsFreeAgain)
{
    for (int16_t object = 1; object <= 3; ++object) {
        int16_t channel = -1;
        ASSERT_EQ(Command(SyncAudio::kReserve, 0, object, channel), 1);
    }
    ASSERT_EQ(m_sync->mChannelMap[2].channel, 2);
    int16_t channel = 2;
    // Object 3 holds channel 2 through map entry 2, so the release has to search past the first
    // two entries.
    EXPECT_EQ(Command(SyncAudio::kRelease, 0, 3, channel), 1);
    EXPECT_EQ(m_sync->mChannelMap[2].objectID, 0);
    EXPECT_EQ(m_sync->mChannelMap[2].channel, -1);
    // Index 4 is the first voice of channel 2, as 2 * 2 = 4.
    EXPECT_EQ(m_sync->m_voices[4].pVoice, nullptr);
    channel = -1;
    EXPECT_EQ(Command(SyncAudio::kReserve, 0, 9, channel), 1);
    // Channels 0 and 1 are still held and 3 to 5 were never taken, so the new object gets the
    // lowest free one.
    EXPECT_EQ(channel, 2);
}

TEST_F(SyncAudioTest, TheVoiceGetsTheVolumeWithinRangeTimesTheEffectsOption)
{
    const int16_t channel = ReadyChirp();
    // An option of 5 halves the volume: 0.25 is heard as 0.125 and 0.8 as 0.4.
    m_options.m_nSFXVolume = 5;
    const struct {
        float left, right;
        float heardLeft, heardRight;
    } cases[] = {{1.5f, 0.25f, 0.5f, 0.125f}, {-0.5f, 1.0f, 0.5f, 0.5f}, {0.0f, 0.8f, 0.0f, 0.4f}};
    for (const auto& c : cases) {
        // Called directly, because the tree's command has no way to pass a volume.
        m_sync->PlaySyncSample(kSoundChirpId, channel, c.left, c.right);
        const EVoiceDesc& sent = m_audio.m_states[m_sync->m_voices[2 * channel].pVoice];
        EXPECT_FLOAT_EQ(sent.volumeL, c.heardLeft) << c.left;
        EXPECT_FLOAT_EQ(sent.volumeR, c.heardRight) << c.right;
        EXPECT_FLOAT_EQ(sent.pitch, 1.0f);
    }
    int16_t ch = channel;
    EXPECT_EQ(Command(SyncAudio::kPlay, kSoundChirpId, 7, ch), 1);
    EXPECT_FLOAT_EQ(m_audio.m_states[m_sync->m_voices[2 * channel].pVoice].volumeL, 0.5f) << "the tree plays at 1.0";
}

TEST_F(SyncAudioTest, WithSoundSwitchedOffAPlaySucceedsInSilence)
{
    int16_t channel = ReadyChirp();
    // Switched off after the chirp is loaded, so the play has a usable sample and channel and
    // nothing but the switch keeps it silent.
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
    EXPECT_EQ(Command(SyncAudio::kPlay, kSoundChirpId, 7, channel), 1);
    EXPECT_EQ(m_audio.m_voiceStatesSent, 0);
    EXPECT_FALSE(m_sync->m_voices[2 * channel].bind);
}

TEST_F(SyncAudioTest, TheCleanUpLetsEveryVoiceAndSampleGo)
{
    int16_t channel = ReadyChirp();
    ASSERT_EQ(Command(SyncAudio::kPlay, kSoundChirpId, 7, channel), 1);
    ASSERT_NE(_ngcAudioSampleMan.GetRef(kSoundChirpId), nullptr);
    m_sync->CleanUpAllChannelsAndSamples();
    EXPECT_EQ(_ngcAudioSampleMan.GetRef(kSoundChirpId), nullptr);
    // One channel was reserved, and it owns a pair of voices, hence two freed.
    EXPECT_EQ(m_audio.m_voicesFreed, 2);
    EXPECT_EQ(m_sync->mChannelMap[0].objectID, 0);
    EXPECT_EQ(m_sync->mSampleStatus[0].sampleID, 0u);
    EXPECT_EQ(SamplesHolding(kSoundChirpId), 0);
}

}  // namespace
