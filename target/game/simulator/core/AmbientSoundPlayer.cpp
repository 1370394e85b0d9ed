/*
 * Carries one ambient sound from the choice of sample to its release. Start draws a sample,
 * creates the effect, sets drift and first position, and pushes pan and volume before playing;
 * each Update then moves the sound and recomputes both from the listeners that the score player
 * reports. Every step reads the entry and the score player through bare pointers, so both must be
 * set before Start or Update. The sound effect is the one thing held by reference, and Stop or the
 * destructor gives it back. Positions depend on the entry's position type and looping bits, and a
 * step that finds no usable place leaves m_curPos as it was.
 */
#include "target/game/simulator/core/AmbientSoundPlayer.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/AmbientScore.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cITarnSnd.h"
#include "target/game/simulator/core/cITarnSndSys.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <algorithm>
#include <vector>

namespace {

// Objects with an ambient sound farther than this (squared) are not heard.
constexpr float kObjectSoundReachSq = 884736.0f;
// Tied to the factor 4.0f in UpdatePanAndVolume: 4 * 0.25 = 1, so a fade meets full volume without
// a jump. Change both together.
constexpr float kFadeHours = 0.25f;
constexpr float kOtherRoomShare = 0.45f;

float DistSq(const EVec3& a, const EVec3& b)
{
    const EVec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Turns a length into a count for SRand. The extent must not be negative, because the signed
// result is cast to unsigned and -1 would become 4294967295.
uint32_t Span(float extent)
{
    return uint32_t(ConsoleFloatToS32(extent));
}

// A random whole offset in -r..r.
float Jitter(int r)
{
    // With r = 3, SRand(7) gives 0..6 and the result is -3..3. The cast to int32_t comes before
    // the subtraction so that small draws can go negative instead of wrapping.
    return float(int32_t(SRand(uint32_t(2 * r + 1))) - r);
}

// Keeps, over every candidate, the one nearest to its own listener; the
// first is taken whatever its distance.
struct Closest {
    // On equal distances the earlier candidate stays, so the order of listeners and objects
    // decides ties. Callers must check found before using pos when they may have offered nothing.
    void Offer(const EVec3& candidate, const EVec3& listener)
    {
        const float d = DistSq(candidate, listener);
        if (found && d >= best) return;
        found = true;
        best = d;
        pos = candidate;
    }
    bool found = false;
    float best = 0.0f;
    EVec3 pos{0.0f, 0.0f, 0.0f};
};

// The box's low and high ends per axis: point1 holds the smallest x and the
// largest y and z.
float BoxLow(const ERAmbientSound& s, int axis)
{
    return axis == 0 ? s.m_point1.x : axis == 1 ? s.m_point2.y : s.m_point2.z;
}
float BoxHigh(const ERAmbientSound& s, int axis)
{
    return axis == 0 ? s.m_point2.x : axis == 1 ? s.m_point1.y : s.m_point1.z;
}

}  // namespace

// Only the effect is released. The score player and the entry are not owned here, so their
// pointers are just dropped.
AmbientSoundPlayer::~AmbientSoundPlayer()
{
    if (m_tarnSnd) m_tarnSnd->Release();
    m_tarnSnd = nullptr;
    m_ambientScorePlayer = nullptr;
    m_ambientSound = nullptr;
}

int AmbientSoundPlayer::RoomAt(const EVec3& pos, int withoutGrid)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return withoutGrid;
    // World vectors hold a tile's y in x.
    const bool onGrid =
        pos.x >= 0.0f && pos.x < float(world->GetYSize()) && pos.y >= 0.0f && pos.y < float(world->GetXSize());
    return onGrid ? world->GetRoomIdFromPoint(CTilePt(ConsoleFloatToS32(pos.y), ConsoleFloatToS32(pos.x), 1)) : 0;
}

// Leaves everything untouched and returns false when the entry has no samples. Without a sound
// system it still returns true and sets position and drift; if no effect is held, IsFinished then
// reports the slot as done.
bool AmbientSoundPlayer::Start()
{
    const ERAmbientSound& sound = *m_ambientSound;
    const int32_t count = sound.m_samples.GetSize();
    if (count == 0) return false;
    m_curPlayingSoundId = sound.m_samples[int32_t(SRand(uint32_t(count)))];
    const float now = cTarnSndSys::Now();
    if (g_pSndSys) m_tarnSnd = g_pSndSys->CreateSoundEffect(m_curPlayingSoundId, now, false);

    m_moveDir = EVec2(0.0f, 0.0f);
    if (sound.m_velocity != 0) {
        // The angle is stored in 255ths of a circle and the variation in whole degrees, drawn in
        // tenths. Angle 64 gives 64 * 360 / 255 = 90; with variation 10 the base is 80 and
        // SRand(201) / 10 adds 0..20, so the heading falls in 80..100 degrees. Velocity 25 then
        // gives a drift of 2.5 per unit of _dt.
        const int variation = sound.m_angleVariation;
        const float degrees =
            float(sound.m_angle * 360 / 255 - variation) + float(SRand(uint32_t(20 * variation + 1))) / 10.0f;
        float s = 0.0f, c = 0.0f;
        SinCos(ANGLE_DTOR(degrees), s, c);
        m_moveDir = EVec2(c, s) * (float(sound.m_velocity) / 10.0f);
    }
    SetInitialSoundPosition();

    // The room comes from the position just chosen, so this must follow SetInitialSoundPosition,
    // and it must precede UpdatePanAndVolume, which compares the listeners' rooms with it.
    // Position types outside the four listed get room 0.
    m_startRoom = -1;
    if (sound.m_looping & kRoomBound) {
        const uint8_t type = sound.m_positionType;
        m_startRoom = type == 0 || type == 1 || type == 2 || type == 5 ? RoomAt(m_curPos, 0) : 0;
    }
    // UpdatePanAndVolume sends only values that differ from the last ones. A new effect knows
    // neither, so pan and volume are also sent outright here, before Play; otherwise a slot reused
    // at an unchanged level would start with the effect's own settings.
    if (m_tarnSnd) {
        UpdatePanAndVolume();
        m_tarnSnd->SetPan(m_curPan);
        UpdateSoundVolume();
        m_tarnSnd->SetTimeToPlayAt(now);
        m_tarnSnd->Play();
    }
    return true;
}

// Clearing the pointer after Release keeps the destructor from releasing the same reference again
// and makes IsFinished true.
bool AmbientSoundPlayer::Stop()
{
    if (m_tarnSnd) {
        m_tarnSnd->Stop();
        m_tarnSnd->Release();
        m_tarnSnd = nullptr;
    }
    m_startRoom = -1;
    return true;
}

bool AmbientSoundPlayer::Pause()
{
    if (m_tarnSnd) m_tarnSnd->Pause();
    return true;
}

bool AmbientSoundPlayer::UnPause()
{
    if (m_tarnSnd) m_tarnSnd->Unpause();
    return true;
}

// A slot that holds no effect counts as finished, whether it was stopped or its effect could not
// be created.
bool AmbientSoundPlayer::IsFinished() const
{
    return !m_tarnSnd || !m_tarnSnd->IsPlaying();
}

// Position goes first because pan and volume are worked out from m_curPos.
void AmbientSoundPlayer::Update()
{
    UpdateSoundPosition();
    UpdatePanAndVolume();
}

void AmbientSoundPlayer::SetInitialSoundPosition()
{
    const ERAmbientSound& sound = *m_ambientSound;
    const std::vector<ListenerInfo>& listeners = m_ambientScorePlayer->GetListenerInfos();
    const uint8_t type = sound.m_positionType;
    const int r = sound.m_radius;
    Closest closest;
    if (type == 0) {
        m_curPos = EVec3(sound.m_point1.x, sound.m_point1.y, sound.m_point1.z);
        return;
    }
    if (type == 1 || type == 3) {
        // With nobody to place the sound near, it gets a random whole position of 0..39 on each
        // axis. x and y are drawn in their own statements, which fixes the order of the draws; C++
        // does not fix it among function arguments.
        if (listeners.empty()) {
            const float x = float(SRand(40));
            const float y = float(SRand(40));
            m_curPos = EVec3(x, y, float(SRand(40)));
            return;
        }
        // Each listener gets a random point of its own within r on each axis, and the one that
        // landed closest to its listener is used.
        for (const ListenerInfo& listener : listeners) {
            const float x = listener.m_pos.x + Jitter(r);
            const float y = listener.m_pos.y + Jitter(r);
            const float z = listener.m_pos.z + Jitter(r);
            closest.Offer(EVec3(x, y, z), listener.m_pos);
        }
        m_curPos = closest.pos;
        return;
    }
    // Picks the object nearest to any listener among those that have an ambient sound and lie
    // within reach. With no module, no listener or no such object, the position stays as it was.
    if (type == 5) {
        const ObjectModule* const module = GetObjectModule();
        for (const cXObject* obj = module ? module->GetFirst() : nullptr; obj; obj = obj->GetNext()) {
            if (obj->GetDef().Get<ObjDefinitionLayout::hasAmbientSound>() == 0) continue;
            const EVec3 at = obj->GetLocation().ToWorldSpace3();
            for (const ListenerInfo& listener : listeners)
                if (DistSq(at, listener.m_pos) < kObjectSoundReachSq) closest.Offer(at, listener.m_pos);
        }
        if (closest.found) m_curPos = closest.pos;
        return;
    }
    if (!IsBoxType(type)) return;
    const ER_Point3d& p1 = sound.m_point1;
    const ER_Point3d& p2 = sound.m_point2;
    // Without listeners the whole box is open. The added 1 makes the far end reachable: for x from
    // 10 to 20, SRand(11) adds 0..10.
    if (listeners.empty()) {
        const float x = p1.x + float(SRand(Span(1.0f + p2.x - p1.x)));
        const float y = p2.y + float(SRand(Span(1.0f + p1.y - p2.y)));
        m_curPos = EVec3(x, y, p2.z + float(SRand(Span(1.0f + p1.z - p2.z))));
        return;
    }
    // A looping sound is placed by the same rule that each Update applies, so it does not jump on
    // the first one.
    if (sound.m_looping & kLooping) {
        UpdateLoopingSoundPosition();
        return;
    }
    // Cuts the box down to the cube of half-side r around each listener and draws a point in what
    // is left. For a box spanning 0..100, a listener at 90 and r = 20, the range is 70..100. A
    // listener whose cube misses the box on some axis offers nothing.
    for (const ListenerInfo& listener : listeners) {
        float low[3], high[3];
        bool empty = false;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::max(BoxLow(sound, axis), listener.m_pos[axis] - float(r));
            high[axis] = std::min(BoxHigh(sound, axis), listener.m_pos[axis] + float(r));
            if (low[axis] > high[axis]) empty = true;
        }
        if (empty) continue;
        EVec3 candidate;
        for (int axis = 0; axis < 3; ++axis)
            candidate[axis] = low[axis] + float(SRand(Span(high[axis] - low[axis]) + 1));
        closest.Offer(candidate, listener.m_pos);
    }
    // Out of every listener's reach the sound keeps the place it had.
    if (closest.found) m_curPos = closest.pos;
}

// Drift affects x and y only. For a looping sound heard at the edges, bound to a box or following
// a listener, the looping step then overwrites the drifted position as long as there are
// listeners.
void AmbientSoundPlayer::UpdateSoundPosition()
{
    m_curPos.x += m_moveDir.x * _dt;
    m_curPos.y += m_moveDir.y * _dt;
    if (m_ambientSound->m_looping & kLooping) UpdateLoopingSoundPosition();
}

void AmbientSoundPlayer::UpdateLoopingSoundPosition()
{
    const ERAmbientSound& sound = *m_ambientSound;
    const std::vector<ListenerInfo>& listeners = m_ambientScorePlayer->GetListenerInfos();
    const uint8_t type = sound.m_positionType;
    // In this mode the sound surrounds the box: the first listener found outside on any axis gets
    // it at its own position, at distance zero.
    if (sound.m_looping & kHeardAtEdges) {
        for (const ListenerInfo& listener : listeners) {
            const EVec3& L = listener.m_pos;
            for (int axis = 0; axis < 3; ++axis) {
                if (L[axis] < BoxLow(sound, axis) || L[axis] > BoxHigh(sound, axis)) {
                    m_curPos = L;
                    return;
                }
            }
        }
        // Every listener is inside: the sound sits on the face nearest one.
        bool found = false;
        float best = 0.0f;
        // Measures each listener against the nearer face on each axis, then moves only that axis.
        // In a box of 0..100, a listener at x = 30 and y = 90 is 30 from the low x face and 10
        // from the high y face, so the sound goes to y = 100 and keeps the listener's x and z.
        for (const ListenerInfo& listener : listeners) {
            const EVec3& L = listener.m_pos;
            for (int axis = 0; axis < 3; ++axis) {
                const float low = BoxLow(sound, axis);
                const float high = BoxHigh(sound, axis);
                const float mid = (low + high) * 0.5f;
                // The floor counts as a face only when the box is raised.
                const bool lowFace = L[axis] < mid && (axis != 2 || sound.m_point2.z > 0.0f);
                const float dist = lowFace ? L[axis] - low : high - L[axis];
                if (found && dist >= best) continue;
                found = true;
                best = dist;
                m_curPos = L;
                m_curPos[axis] = lowFace ? low : high;
            }
        }
        return;
    }
    if (type == 1 || type == 3) {
        if (!listeners.empty()) m_curPos = listeners.front().m_pos;
        return;
    }
    if (!IsBoxType(type)) return;
    Closest closest;
    // Takes the point of the box closest to each listener, which is the listener's own position
    // when it stands inside. The std::max keeps the upper bound from falling below the lower one,
    // which std::clamp does not permit.
    for (const ListenerInfo& listener : listeners) {
        EVec3 onBox;
        for (int axis = 0; axis < 3; ++axis)
            onBox[axis] = std::clamp(listener.m_pos[axis], BoxLow(sound, axis),
                                     std::max(BoxLow(sound, axis), BoxHigh(sound, axis)));
        closest.Offer(onBox, listener.m_pos);
    }
    if (closest.found) m_curPos = closest.pos;
}

// Works in a fixed order: surround level, fade, then the room cut on the faded value. Level 80
// halved by a fade is 40, and the cut makes it 0.45 * 40 = 18.
void AmbientSoundPlayer::UpdatePanAndVolume()
{
    const ERAmbientSound& sound = *m_ambientSound;
    int volume = 0;
    int pan = cITarnSnd::kCentrePan;
    int l = 0, r = 0, f = 0, b = 0;
    if (cBoxX::GetSurroundVol(m_ambientScorePlayer, m_curPos, 0.0f, float(sound.m_radius), l, r, f, b)) {
        cBoxX::ConvertSurroundToVolPan(l, r, f, b, volume, pan);
    } else {
        // Volume stays 0 here, and setting m_curPan to the centre makes the comparison below
        // equal, so no pan is sent for an unheard sound.
        m_curPan = cITarnSnd::kCentrePan;
    }
    if (pan != m_curPan && m_tarnSnd) {
        m_curPan = pan;
        m_tarnSnd->SetPan(pan);
    }
    // Equal start and end times mean no fade. With a start of 8, at 8.125 the factor is 4 * 0.125
    // = 0.5. When both windows apply, the one at the start wins.
    if ((sound.m_looping & kLooping) && !(sound.m_looping & kNoHourFade) && sound.m_startTime != sound.m_endTime) {
        const float t = m_ambientScorePlayer->GetTime();
        const float sinceStart = t - float(sound.m_startTime);
        const float toEnd = float(sound.m_endTime) - t;
        if (sinceStart >= 0.0f && sinceStart < kFadeHours)
            volume = ConsoleFloatToS32(4.0f * sinceStart * float(volume));
        else if (toEnd >= 0.0f && toEnd < kFadeHours)
            volume = ConsoleFloatToS32(4.0f * toEnd * float(volume));
    }
    if (sound.m_looping & kRoomBound) {
        const std::vector<ListenerInfo>& listeners = m_ambientScorePlayer->GetListenerInfos();
        // One listener in the starting room is enough for full volume; with no listeners any_of is
        // false and the cut applies.
        const bool sameRoom = std::any_of(listeners.begin(), listeners.end(),
                                          [this](const ListenerInfo& l) { return l.m_room == m_startRoom; });
        if (!sameRoom) volume = ConsoleFloatToS32(kOtherRoomShare * float(volume));
    }
    if (volume != m_curVol) {
        m_curVol = volume;
        UpdateSoundVolume();
    }
}

// Scales by the entry, the score and the player in turn, multiplying before each division so that
// small levels survive integer arithmetic. A current volume of 80 with entry 50 and score 50 gives
// 40, then 20; a player volume of 512 makes it 512 * 20 / 1024 = 10. A missing score gives
// silence.
void AmbientSoundPlayer::UpdateSoundVolume()
{
    if (!m_tarnSnd) return;
    const ERAmbientScore* const score = m_ambientScorePlayer->GetAmbientScore();
    const int scoreVolume = score ? score->m_volume : 0;
    const int level = m_curVol * m_ambientSound->m_volume / 100 * scoreVolume / 100;
    m_tarnSnd->SetVolume(m_ambientScorePlayer->GetVolume() * level / 1024);
}
