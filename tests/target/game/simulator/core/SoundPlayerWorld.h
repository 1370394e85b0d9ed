// What the sound facade's, sound-event player's and sound modes' tests
// share: the audio world (objects at positions, the player camera) with the
// facade made as the game makes it, sound events built by the sound writer
// and, when a test asks, entered in the sound-event manager as if loaded,
// and the system clock a few seconds in, so that play times are real.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EClock.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/SoundEvent.h"
#include "platform/os/OSTime.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "tests/target/game/simulator/core/AudioWorld.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tests/target/game/simulator/core/SoundProgram.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SoundPlayerWorld : public AudioWorld {
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        g_soundeventman.Init("soundevents");
        m_sound = std::make_unique<SoundPlayerOn>();
        _sysclock.Start();
        OSSetTime(OSGetTime() + OSSecondsToTicks(5));
    }
    void TearDown() override
    {
        // The tracks go with the player, before the events they play.
        m_sound.reset();
        for (ERSoundEvent* event : m_loaded) g_soundeventman.Detach(event);
        m_loaded.clear();
        g_soundeventman.Shutdown();
        m_events.clear();
        AudioWorld::TearDown();
    }

    // An event of the group at full volume playing one patch; positional
    // events are heard from their source within radii 2 and 10.
    static SoundEventFields Fields(uint8_t group, bool positional, uint16_t volume = 1024)
    {
        SoundEventFields f;
        f.eventType = kBoxX_Play;
        f.volume = volume;
        f.prob = 100;
        f.controlGroup = group;
        f.argsType = positional ? 1 : 0;
        f.minRange = 8;
        f.maxRange = 40;
        f.hitLists = {{{0, 0x51}}};
        return f;
    }
    // With a listing the track runs that program; without one it plays
    // only until the sequencer's next tick.
    ERSoundEvent* Event(const SoundEventFields& f, const char* listing = nullptr)
    {
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildSoundEventEntry("cue", f, entry).Ok());
        auto event = std::make_unique<ERSoundEvent>();
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(event->Load(&file, uint32_t(entry.size())));
        if (listing) event->m_trackData = AssembledProgram(listing);  // the event's reference, its first
        m_events.push_back(std::move(event));
        return m_events.back().get();
    }
    // The event in the manager under id, holding the test's reference.
    ERSoundEvent* Loaded(uint32_t id, const SoundEventFields& f, const char* listing = nullptr)
    {
        ERSoundEvent* const event = Event(f, listing);
        EXPECT_TRUE(g_soundeventman.AddResource(event, id));
        m_loaded.push_back(event);
        return event;
    }

    static cTrack* TrackOf(ERSoundEvent* event)
    {
        return g_pHitMan ? g_pHitMan->GetSoundCache()->GetTrackObject(event, false) : nullptr;
    }
    static bool Plays(ERSoundEvent* event)
    {
        const cTrack* const track = TrackOf(event);
        return track && track->IsPlaying();
    }
    static int Post(int command, intptr_t value = 0, int source = 0, ERSoundEvent* event = nullptr)
    {
        return g_pBoxX->Event(command, value, source, event, 0.0f, false);
    }
    cSoundPlayer& Player() { return m_sound->Player(); }

    std::unique_ptr<SoundPlayerOn> m_sound;
    std::vector<std::unique_ptr<ERSoundEvent>> m_events;
    std::vector<ERSoundEvent*> m_loaded;
};
