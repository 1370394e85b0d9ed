/*
 * Fills a fixed set of slots with sounds drawn from the loaded score and empties them again as
 * they end. Load sizes the slots; Update advances the filled ones and, when a decision is due,
 * clears the ended ones, filters the score's entries and hands the rest to the weighted draw.
 * Filled slots point into the score's own sound array, so they must be emptied before the score is
 * released. m_numPlayingSounds rises when a slot is filled and falls when it is emptied, and the
 * two must stay paired.
 */
#include "target/game/simulator/core/AmbientScorePlayer.h"

#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/WexClock.h"
#include "target/game/weather/WeatherManager.h"

#include <new>

AmbientScorePlayer::AmbientScorePlayer() : m_lastUpdateTime(timeGetTime()) {}

AmbientScorePlayer::~AmbientScorePlayer()
{
    Shutdown();
}

const AmbientSoundPlayer* AmbientScorePlayer::GetSlot(int i) const
{
    return m_ambientSoundPlayers && i >= 0 && i < m_maxSounds ? &m_ambientSoundPlayers[size_t(i)] : nullptr;
}

void AmbientScorePlayer::ReleaseScore()
{
    if (!m_curAmbientScore) return;
    g_ambientscoreman.DelRef(m_curAmbientScore->GetResId(), ENABLE_CACHING);
    m_curAmbientScore = nullptr;
}

void AmbientScorePlayer::FreeSlots()
{
    m_ambientSoundPlayers.reset();
}

bool AmbientScorePlayer::Load(const char* scoreName)
{
    // If a slot will not stop, the old score and slots stay in place, though the slots that did
    // stop are already empty.
    if (!KillAllAmbientSounds()) return false;
    ReleaseScore();
    m_curAmbientScore = g_ambientscoreman.AddRef(scoreName);
    FreeSlots();
    // The old minimum and maximum remain here, so a loop up to m_maxSounds must first know that
    // the slots exist.
    if (!m_curAmbientScore) return true;
    m_minSounds = m_curAmbientScore->m_minSounds;
    m_maxSounds = m_curAmbientScore->m_maxSounds;
    m_ambientSoundPlayers.reset(new (std::nothrow) AmbientSoundPlayer[size_t(m_maxSounds)]);
    if (m_ambientSoundPlayers)
        for (int i = 0; i < m_maxSounds; ++i) m_ambientSoundPlayers[size_t(i)].SetScorePlayer(this);
    return true;
}

void AmbientScorePlayer::Start()
{
    m_lastUpdateTime = timeGetTime();
    m_state = SCORE_RUNNING;
}

bool AmbientScorePlayer::Stop()
{
    m_state = SCORE_STOPPED;
    return KillAllAmbientSounds();
}

bool AmbientScorePlayer::Shutdown()
{
    if (!Stop()) return false;
    KillAllAmbientSounds();
    ReleaseScore();
    FreeSlots();
    m_numPlayingSounds = 0;
    return true;
}

bool AmbientScorePlayer::SetPause(bool pause)
{
    m_state = pause ? SCORE_PAUSED : SCORE_RUNNING;
    if (!m_ambientSoundPlayers) return true;
    for (int i = 0; i < m_maxSounds; ++i) {
        AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (!slot.IsValid()) continue;
        if (pause)
            slot.Pause();
        else
            slot.UnPause();
    }
    return true;
}

void AmbientScorePlayer::SetListenerCount(int n)
{
    m_listenerInfoVect.resize(size_t(n > 0 ? n : 0));
}

void AmbientScorePlayer::UpdateListener(unsigned listenerIndex, const EVec3& pos, const EVec3& dir)
{
    // An index past the end grows the list; skipped entries sit at the origin and count as
    // listeners in the distance test.
    if (listenerIndex >= m_listenerInfoVect.size()) m_listenerInfoVect.resize(size_t(listenerIndex) + 1);
    ListenerInfo& listener = m_listenerInfoVect[listenerIndex];
    listener.m_pos = pos;
    listener.m_dir = dir;
    listener.m_room = AmbientSoundPlayer::RoomAt(pos, -1);
}

void AmbientScorePlayer::Update()
{
    if (!m_curAmbientScore || !m_ambientSoundPlayers) return;
    for (int i = 0; i < m_maxSounds; ++i) {
        AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (slot.IsValid()) slot.Update();
    }
    const uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 100 gives 356. Only 1 to 999 waits; zero decides at once too.
    const int32_t elapsed = int32_t(now - m_lastUpdateTime);
    // A clock that went backwards decides at once.
    if (elapsed > 0 && elapsed < kDecisionMs) return;
    m_lastUpdateTime = now;
    // Comes before the state test, so ended sounds give up their slots even while the player is
    // paused or stopped.
    RemoveFinishedSounds();
    if (m_state != SCORE_RUNNING) return;

    std::vector<const ERAmbientSound*> candidates;
    int sum = 0;
    const TArray<ERAmbientSound>& sounds = m_curAmbientScore->m_sounds;
    for (int32_t i = 0; i < sounds.GetSize(); ++i) {
        const ERAmbientSound& sound = sounds[i];
        if (sound.m_samples.GetSize() == 0 || !SoundRangeCoversCurTime(sound) || SoundAlreadyPlaying(&sound) ||
            !SoundInHearingDistance(sound) || !SoundAllowedByWeatherState(sound))
            continue;
        candidates.push_back(&sound);
        sum += sound.m_probability;
    }
    // With all weights at zero nothing starts, even below the minimum, and the draw is never asked
    // for a range of zero.
    if (sum == 0 || candidates.empty() || m_numPlayingSounds >= m_maxSounds) return;
    if (AmbientSoundPlayer* const slot = AddSoundBasedOnProbability(candidates, sum, m_numPlayingSounds < m_minSounds))
        slot->Start();
}

AmbientSoundPlayer* AmbientScorePlayer::AddSoundBasedOnProbability(const std::vector<const ERAmbientSound*>& soundVect,
                                                                   int totalPlayProb, bool force)
{
    // Below the minimum a sound always starts; otherwise the weights are
    // chances out of 100 while they sum to less.
    const int n = totalPlayProb >= 100 || force ? totalPlayProb : 100;
    // With weights 30 and 20, unforced, n is 100: a draw of 60 exceeds the sum of 50 and starts
    // nothing, while 40 passes the first entry, leaves 10 and picks the second. Forced, n is 50,
    // so the draw falls within the weights.
    int r = int(SRand(uint32_t(n)));
    if (r > totalPlayProb) return nullptr;
    for (const ERAmbientSound* sound : soundVect) {
        if (sound->m_probability >= r) return AddNewAmbientSoundPlayer(sound);
        r -= sound->m_probability;
    }
    return nullptr;
}

AmbientSoundPlayer* AmbientScorePlayer::AddNewAmbientSoundPlayer(const ERAmbientSound* pAmbientSound)
{
    for (int i = 0; i < m_maxSounds; ++i) {
        AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (slot.IsValid()) continue;
        slot.SetAmbientSound(pAmbientSound);
        ++m_numPlayingSounds;
        return &slot;
    }
    return nullptr;
}

void AmbientScorePlayer::RemoveFinishedSounds()
{
    for (int i = 0; i < m_maxSounds; ++i) {
        AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (!slot.IsValid()) continue;
        const ERAmbientSound& sound = *slot.GetAmbientSound();
        // A looping sound ends when its hours are over, another when its slot has finished;
        // distance and weather are not tested again here.
        const bool ends =
            (sound.m_looping & AmbientSoundPlayer::kLooping) ? !SoundRangeCoversCurTime(sound) : slot.IsFinished();
        if (!ends) continue;
        slot.Stop();
        slot.SetAmbientSound(nullptr);
        --m_numPlayingSounds;
    }
}

bool AmbientScorePlayer::KillAllAmbientSounds()
{
    if (!m_ambientSoundPlayers) return true;
    bool ok = true;
    for (int i = 0; i < m_maxSounds; ++i) {
        AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (!slot.IsValid()) continue;
        // A slot that refuses keeps its sound and stays counted, so a later call can try it again;
        // the remaining slots are still stopped.
        if (!slot.Stop()) {
            ok = false;
            continue;
        }
        slot.SetAmbientSound(nullptr);
        --m_numPlayingSounds;
    }
    return ok;
}

// The start hour is included and the end hour is not. A start after the end runs over midnight: 22
// to 6 covers 23 and 3 but not 12. Equal hours cover the whole day.
bool AmbientScorePlayer::SoundRangeCoversCurTime(const ERAmbientSound& sound) const
{
    const float start = float(sound.m_startTime);
    const float end = float(sound.m_endTime);
    if (start < end) return m_curGameTime >= start && m_curGameTime < end;
    return m_curGameTime >= start || m_curGameTime < end;
}

bool AmbientScorePlayer::SoundAlreadyPlaying(const ERAmbientSound* sound) const
{
    for (int i = 0; i < m_maxSounds; ++i) {
        const AmbientSoundPlayer& slot = m_ambientSoundPlayers[size_t(i)];
        if (slot.IsValid() && slot.GetAmbientSound() == sound) return true;
    }
    return false;
}

// One listener in range is enough; with no listeners, only the types heard everywhere pass.
bool AmbientScorePlayer::SoundInHearingDistance(const ERAmbientSound& sound) const
{
    const uint8_t type = sound.m_positionType;
    if (AmbientSoundPlayer::HeardEverywhere(type)) return true;
    if (type != 0 && !AmbientSoundPlayer::IsBoxType(type)) return false;
    const float r = float(sound.m_radius);
    const ER_Point3d& p1 = sound.m_point1;
    const ER_Point3d& p2 = sound.m_point2;
    for (const ListenerInfo& listener : m_listenerInfoVect) {
        const EVec3& L = listener.m_pos;
        if (type == 0) {
            const EVec3 d(L.x - p1.x, L.y - p1.y, L.z - p1.z);
            if (d.x * d.x + d.y * d.y + d.z * d.z < r * r) return true;
            continue;
        }
        // The corners are mixed: p1 holds the low x but the high y and z. One axis near or beyond
        // a face is enough, so only the core, shrunk by r on every side, is silent: for x from 10
        // to 30 and r 4, that is 14 to 26.
        if (sound.m_looping & AmbientSoundPlayer::kHeardAtEdges) {
            if (L.x < p1.x + r || L.x > p2.x - r || L.y < p2.y + r || L.y > p1.y - r || L.z < p2.z + r ||
                L.z > p1.z - r)
                return true;
            continue;
        }
        // The box grown by r, with all three axes required: the same x range becomes 6 to 34, ends
        // excluded.
        if (p1.x - r < L.x && L.x < p2.x + r && p2.y - r < L.y && L.y < p1.y + r && p2.z - r < L.z && L.z < p1.z + r)
            return true;
    }
    return false;
}

bool AmbientScorePlayer::SoundAllowedByWeatherState(const ERAmbientSound& sound) const
{
    const WeatherManager* const weather = GetWeatherManager();
    const int32_t wind = weather ? weather->GetWindLevelForAmbientSound() : 0;
    const int32_t rain = weather ? weather->GetRainLevelForAmbientSound() : 0;
    const uint8_t type = sound.m_positionType;
    // Types 6 to 9 need wind level 1 to 4 exactly, and 10 to 13 the same for rain, so type 8 plays
    // only at wind 3. They return before the silence flags are read. Without a weather manager
    // both levels are 0, which shuts these types out and lets the others through.
    if (type >= 6 && type <= 9) return wind == type - 5;
    if (type >= 10 && type <= 13) return rain == type - 9;
    if ((sound.m_looping & AmbientSoundPlayer::kSilentInRain) && rain > 0) return false;
    if ((sound.m_looping & AmbientSoundPlayer::kSilentInWind) && wind > 2) return false;
    return true;
}
