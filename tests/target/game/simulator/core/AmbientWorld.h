// What the ambient players' tests share: the audio world on the stepped
// console clock (the once-a-second decisions read it), a sound system that
// records the effects it makes, the ambient-score manager with scores built
// by the project's writer and added under their names, and the simulator's
// random stream at a known seed.
#pragma once

#include "tests/target/game/simulator/core/AudioWorld.h"
#include "tests/target/game/simulator/core/TrackWorld.h"

#include "common/base/core/EMemoryFile.h"
#include "common/base/core/ResourceId.h"
#include "common/engine/core/EClock.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/WexClock.h"
#include "tools/AmbientScoreWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AmbientWorld : public AudioWorld {
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        _pClockMan = &m_clockMan;
        ResetPerformanceCounterForTest();
        timeGetTime();
        ResetSRandSeedForTest();
        g_pSndSys = &m_sys;
        g_ambientscoreman.Init("ambientscores");
        _dt = 0.0f;
    }
    // Every player is gone by now; the scores go with the test's reference.
    void TearDown() override
    {
        for (ERAmbientScore* score : m_scores) g_ambientscoreman.DelRef(score, DISABLE_CACHING);
        m_scores.clear();
        g_ambientscoreman.Shutdown();
        g_pSndSys = nullptr;
        ResetPerformanceCounterForTest();
        _pClockMan = nullptr;
        AudioWorld::TearDown();
    }

    // The score built from the fields, in the manager under its name; the
    // test holds a reference to its end.
    ERAmbientScore* AddScore(const AmbientScoreFields& fields)
    {
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildAmbientScoreEntry(fields, entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        auto* const score = new ERAmbientScore;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(score->Load(file, uint32_t(entry.size())));
        EXPECT_TRUE(g_ambientscoreman.AddResource(score, CalcResourceId(fields.name.c_str())));
        m_scores.push_back(score);
        return score;
    }

    // A score of those sounds, every one 100 % loud, playing min..max.
    static AmbientScoreFields Score(const char* name, std::vector<AmbientSoundFields> sounds, uint8_t minSounds = 0,
                                    uint8_t maxSounds = 2)
    {
        AmbientScoreFields f;
        f.name = name;
        f.minSounds = minSounds;
        f.maxSounds = maxSounds;
        f.volume = 100;
        f.sounds = std::move(sounds);
        return f;
    }
    // A sound of the position type and weight heard all day with one
    // sample.
    static AmbientSoundFields Sound(uint8_t type, uint8_t probability, uint32_t sample = 1)
    {
        AmbientSoundFields s;
        s.volume = 100;
        s.positionType = type;
        s.probability = probability;
        s.startTime = 0;
        s.endTime = 0;
        s.samples = {sample};
        return s;
    }

    // A player running the score, its clock a second past its start.
    void Run(AmbientScorePlayer& player, const char* name, float hour = 12.0f)
    {
        ASSERT_TRUE(player.Load(name));
        ASSERT_NE(player.GetAmbientScore(), nullptr);
        player.SetTime(hour);
        player.Start();
        Advance(1000);
    }
    static void Advance(int64_t ms) { OSAdvanceLockstep(OSMillisecondsToTicks(ms)); }

    // The seed under which the next SRand(n) draws r.
    static uint32_t SeedDrawing(uint32_t n, uint32_t r)
    {
        for (uint32_t seed = 0; seed < 1000000; ++seed) {
            SetSRandSeed(seed);
            if (SRand(n) == r) return seed;
        }
        ADD_FAILURE() << "no seed draws " << r << " of " << n;
        return 0;
    }

    OSTestWorld m_os{24, OSSecondsToTicks(1000)};
    ENgcClockMan m_clockMan;
    RecordingSndSys m_sys;
    std::vector<ERAmbientScore*> m_scores;
};
