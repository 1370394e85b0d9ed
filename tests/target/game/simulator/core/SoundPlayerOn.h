// A sound facade as the game's start-up makes it with sound switched on:
// initialised with its sound system and sound-event player, and reached
// through GetSoundPlayer until the holder goes. A world whose start-up made
// one with sound on already lends that one, for there is only one
// sound-event player. The console clock is lent while the test has none,
// for the ambient player reads time. Without a disc nothing a test asks for
// ever loads, so every request stays in the facade's queue, where the test
// reads it.
#pragma once

#include "common/engine/core/EClock.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class SoundPlayerOn {
public:
    SoundPlayerOn()
    {
        m_savedCheat = GetULMGlobals()->Cheats.m_audioEnableSound;
        m_savedPlayer = Globs::pSound;
        m_savedClock = _pClockMan;
        if (!_pClockMan) _pClockMan = &m_clock;
        if (m_savedPlayer && m_savedPlayer->IsInitialized()) {
            m_player = m_savedPlayer;
            return;
        }
        GetULMGlobals()->Cheats.m_audioEnableSound = true;
        m_own = std::make_unique<cSoundPlayer>();
        m_own->Initialize();
        m_player = m_own.get();
        Globs::pSound = m_player;
    }
    ~SoundPlayerOn()
    {
        if (m_own) {
            m_own->Shutdown();
            m_own.reset();
        }
        Globs::pSound = m_savedPlayer;
        GetULMGlobals()->Cheats.m_audioEnableSound = m_savedCheat;
        _pClockMan = m_savedClock;
    }
    SoundPlayerOn(const SoundPlayerOn&) = delete;
    SoundPlayerOn& operator=(const SoundPlayerOn&) = delete;

    cSoundPlayer& Player() const { return *m_player; }
    const std::list<SoundEventInfo>& Queue() const { return m_player->Queue(); }
    int Played() const { return int(m_player->Queue().size()); }
    // The latest request; an empty one when there is none.
    SoundEventInfo Last() const { return Queue().empty() ? SoundEventInfo{} : Queue().back(); }
    std::vector<int> Sources() const
    {
        std::vector<int> sources;
        for (const SoundEventInfo& info : Queue()) sources.push_back(info.m_objectID);
        return sources;
    }

private:
    bool m_savedCheat = false;
    cSoundPlayer* m_savedPlayer = nullptr;
    EClockMan* m_savedClock = nullptr;
    ENgcClockMan m_clock;
    std::unique_ptr<cSoundPlayer> m_own;
    cSoundPlayer* m_player = nullptr;
};
