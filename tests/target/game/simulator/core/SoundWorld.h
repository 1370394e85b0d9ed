// What the sound system's and the synchronised samples' tests share: a disc
// whose "samples" archive holds the demo data set's beep, chirp and surf,
// the resource loader and the console sample manager over it, the audio
// device started with its every voice state and music request recorded,
// the system clock, a simulator for the speed, and the options. The test
// runs as a thread more urgent than the loader, so a sample asked for
// arrives only when the test lets the loader run (LetLoaderRun).
#pragma once

#include "common/base/core/ResourceId.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EClock.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "common/engine/ngc/ENgcSFXStreamer.h"
#include "common/engine/resource/ResourceLoader.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSHostFolder.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTestSupport.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cSimulator.h"
#include "tests/platform/ax/AudioReset.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

// The device as it is, with what it was told kept: each voice's state (the
// fields each request carried laid over the earlier ones) and the music
// requests.
class RecordingAudio : public ENgcAudio {
public:
    void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) override
    {
        EVoiceDesc& kept = m_states[voice];
        if (desc.mask & EVoiceDesc::kLeftVolume) kept.SetLeftVolume(desc.volumeL);
        if (desc.mask & EVoiceDesc::kRightVolume) kept.SetRightVolume(desc.volumeR);
        if (desc.mask & EVoiceDesc::kPitch) kept.SetPitch(desc.pitch);
        if (desc.mask & EVoiceDesc::kPlaying) kept.SetPlaying(desc.bPlaying);
        ++m_voiceStatesSent;
        ENgcAudio::SetVoiceState(voice, desc);
    }
    void FreeVoice(EVoice* voice) override
    {
        m_states.erase(voice);
        ++m_voicesFreed;
        ENgcAudio::FreeVoice(voice);
    }
    void PlayMusic(const EPMDesc& desc) override
    {
        m_musicPlayed.push_back(desc.uAudioStreamID);
        ENgcAudio::PlayMusic(desc);
    }

    std::map<const EVoice*, EVoiceDesc> m_states;
    int32_t m_voiceStatesSent = 0;
    int32_t m_voicesFreed = 0;
    std::vector<uint32_t> m_musicPlayed;
};

inline const uint32_t kSoundBeepId = CalcResourceId("beep");
inline const uint32_t kSoundChirpId = CalcResourceId("chirp");
inline const uint32_t kSoundSurfId = CalcResourceId("surf");
// The test thread runs before the loader (17).
inline constexpr int32_t kSoundTestPriority = 16;

class SoundWorld : public testing::Test {
protected:
    void SetUp() override
    {
        ResetAll();
        std::vector<ResourceEntry> samples = {
            {"samples", "beep", BuildSampleEntryFromPcm(DemoBeepPcm(), kDemoSampleRate, false), 0},
            {"samples", "chirp", BuildSampleEntryFromPcm(DemoChirpPcm(), kDemoSampleRate, false), 0},
            {"samples", "surf", BuildSampleEntryFromPcm(DemoSurfPcm(), kDemoSampleRate, true), 0},
        };
        MoreEntries(samples);
        const WriteStatus status = WriteResourceTree(samples, {}, m_disc.Root());
        ASSERT_TRUE(status.Ok()) << status.Message();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
        m_savedClockMan = _pClockMan;
        _pClockMan = &m_clock;
        _sysclock.Start();
        ASSERT_TRUE(_pResLoader->Init());
        _pAudiosampleman = &_ngcAudioSampleMan;
        _ngcAudioSampleMan.Init("samples");
        gAudioEnabled = 1;
        gAudioInitialised = 0;
        m_audio.InitAudio();
        _pActualAudio = &m_audio;
        m_options.m_nSFXVolume = 10;
        m_options.m_nMusicVolume = 10;
        GetULMGlobals()->m_pOptionsRecon = &m_options;
        GetULMGlobals()->Cheats.m_audioEnableSound = true;
        m_sim.Resume();
        m_sim.SetSpeed(cSimulator::kSpeedMed);
        SetSimulator(&m_sim);
    }

    void TearDown() override
    {
        SetSimulator(nullptr);
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        GetULMGlobals()->Cheats.m_audioEnableSound = false;
        _pActualAudio = nullptr;
        m_audio.Shutdown();
        delete fx;
        fx = nullptr;
        StopAudioForTest();
        LetLoaderRun();
        _ngcAudioSampleMan.Shutdown();
        _pAudiosampleman = nullptr;
        _pResLoader->Shutdown();
        _pClockMan = m_savedClockMan;
        ResetSysClockForTest();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        ResetAll();
    }

    // What a test's disc holds beside the samples.
    virtual void MoreEntries(std::vector<ResourceEntry>&) {}

    static void ResetAll()
    {
        EResourceLoaderImpl::ResetForTest();
        UlmFileSys().ResetForTest();
        DVDResetForTest();
        AXResetForTest();
    }

    // Lets every other console thread run until all of them block.
    static void LetLoaderRun()
    {
        OSSemaphore never;
        OSInitSemaphore(&never, 0);
        OSTestWaitSemaphore(&never, 1);
    }
    // Moves the clocks on by seconds, audio frames and all.
    static void Wait(double seconds) { OSAdvanceLockstep(OSTime(seconds * double(OS_TIMER_CLOCK) + 0.5)); }

    OSTestWorld m_world{kSoundTestPriority};
    DiscFolder m_disc;
    ENgcClockMan m_clock;
    EClockMan* m_savedClockMan = nullptr;
    RecordingAudio m_audio;
    OptionsRecon m_options;
    cSimulator m_sim;
};

// A sound test heard in the host sink's audio.wav: the file goes into the
// folder that env names when it is set, so that two runs can be compared,
// else into a folder of the test's own.
class SoundHeardWorld : public SoundWorld {
protected:
    void TearDown() override
    {
        OSSetHostFolder(nullptr);
        SoundWorld::TearDown();
    }
    // The folder, or empty when the sink did not start.
    std::filesystem::path StartWaveSink(const char* env)
    {
        const char* const named = std::getenv(env);
        const std::filesystem::path folder = named && *named ? std::filesystem::path(named) : m_out.Outside();
        std::filesystem::create_directories(folder);
        OSSetHostFolder(folder.string().c_str());
        return AXStartWaveSinkForHost() ? folder : std::filesystem::path();
    }
    DiscFolder m_out;
};
