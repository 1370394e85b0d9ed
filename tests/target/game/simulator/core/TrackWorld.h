// What the sequencer's tests share: a hit manager initialised and ticked by
// hand, a sound system that only records the sounds it makes and what they
// are told, events built by the sound writer with programs from the
// assembler, and the options. Track programs count their source-data
// requests through the handler here, which answers with the field asked.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/SoundEvent.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cITarnSnd.h"
#include "target/game/simulator/core/cITarnSndSys.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tests/target/game/simulator/core/SoundProgram.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

// A sound that keeps what it was told; it plays until the test says not.
class RecordedSnd : public cITarnSnd {
public:
    RecordedSnd(uint32_t id, bool effect, bool loop) : m_id(id), m_effect(effect), m_loop(loop) {}
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override { return --m_refs; }
    void Play() override
    {
        ++m_plays;
        m_playing = true;
    }
    bool IsPlaying() override { return m_playing; }
    void Stop() override { m_playing = false; }
    void Pause() override { m_paused = true; }
    void Unpause() override { m_paused = false; }
    int32_t GetVolume() override { return m_volume; }
    void SetVolume(int32_t volume) override
    {
        m_volume = volume;
        ++m_volumeSets;
    }
    void FadeVolume(int32_t, int32_t, uint32_t) override {}
    int32_t GetPan() override { return m_pan; }
    void SetPan(int32_t pan) override { m_pan = pan; }

    uint32_t m_id;
    bool m_effect;
    bool m_loop;
    uint32_t m_refs = 1;
    int32_t m_plays = 0;
    bool m_playing = false;
    bool m_paused = false;
    int32_t m_volume = kMaxVolume;
    int32_t m_volumeSets = 0;
    int32_t m_pan = kCentrePan;
};

class RecordingSndSys : public cITarnSndSys {
public:
    ~RecordingSndSys() override
    {
        for (RecordedSnd* snd : m_made) delete snd;
    }
    bool Initialize() override { return true; }
    void Update() override {}
    cITarnSnd* CreateSoundEffect(uint32_t sampleID, float, bool) override { return Make(sampleID, true, false); }
    cITarnSnd* CreateAudioStream(uint32_t streamID, bool loop, float) override { return Make(streamID, false, loop); }

    RecordedSnd* Last() const { return m_made.empty() ? nullptr : m_made.back(); }
    std::vector<RecordedSnd*> m_made;

private:
    RecordedSnd* Make(uint32_t id, bool effect, bool loop)
    {
        m_made.push_back(new RecordedSnd(id, effect, loop));
        return m_made.back();
    }
};

inline int32_t g_trackWorldRequests = 0;

class TrackWorld : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSRandSeedForTest();
        g_trackWorldRequests = 0;
        cTrack::s_maxSfxDuckPri = cTrack::s_maxMusicDuckPri = cTrack::s_maxVoxDuckPri = 0;
        cTrack::s_superDuckEnabled = false;
        g_pSndSys = &m_sys;
        GetULMGlobals()->m_pOptionsRecon = &m_options;
        m_hitMan.Init();
        m_hitMan.RegisterSourceDataRequestHandler([](int field, int, int* result) {
            ++g_trackWorldRequests;
            *result = field;
            return field >= 0;
        });
    }

    void TearDown() override
    {
        m_hitMan.Shutdown();
        for (cTrack* track : m_loose) delete track;
        g_pSndSys = nullptr;
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        cHitMan::s_activeDuckPri = 0;
    }

    // An event of those fields playing the listing (none: no program). The
    // test holds its first reference to the end.
    ERSoundEvent* Event(SoundEventFields fields, const char* listing = nullptr)
    {
        fields.trackId = 0;
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildSoundEventEntry("cue", fields, entry).Ok());
        ERSoundEvent& event = m_events.emplace_back();
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(event.Load(&file, uint32_t(entry.size())));
        if (listing) event.m_trackData = AssembledProgram(listing);  // the event's reference, its first
        return &event;
    }

    // A sound effect of one patch at full volume, playing every time.
    static SoundEventFields Cue()
    {
        SoundEventFields f;
        f.volume = 1024;
        f.prob = 100;
        f.controlGroup = 1;
        f.hitLists = {{{0, 0x51}}};
        return f;
    }

    // The event's track from the cache, started as the player starts one.
    cTrack* Start(ERSoundEvent* event, int source = 0, int volume = cTrack::kFullVolume)
    {
        cTrack* const track = m_hitMan.GetSoundCache()->GetTrackObject(event, true);
        if (!track) return nullptr;
        track->PlayPause(source, volume, cTrack::kCentrePan, 0.0f);
        track->Unpause();
        return track;
    }

    void Tick(int32_t ticks = 1)
    {
        for (int32_t i = 0; i < ticks; ++i) m_hitMan.TimerCallback();
    }

    RecordingSndSys m_sys;
    OptionsRecon m_options;
    std::deque<ERSoundEvent> m_events;
    cHitMan m_hitMan;
    std::vector<cTrack*> m_loose;  // tracks made outside the cache
};
