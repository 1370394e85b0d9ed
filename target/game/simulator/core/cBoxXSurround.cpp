// Where a positioned sound is heard: four levels around the listener from a
// distance and a direction, their mix over every source of an event, and
// the volume and pan the event's track plays at. Ambient sounds are heard
// through the same model from the ambient player's listener.
#include "target/game/simulator/core/cBoxX.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "platform/os/OSMemory.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/cAudioInfo.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <algorithm>
#include <cstdint>

// For a playing event, GetSndobSurroundVols walks its sources in the instance map and adds up
// their levels, and ConvertSurroundToVolPan folds the sums into one volume and pan. Each
// positional source goes through GetInstanceSurroundVol for its position and ranges,
// GetSurroundVol for the camera's listener and the ducking, and CalculateSurroundVol for the
// geometry. Music takes GetInstanceVolNoPan instead, which uses distance alone. The ambient
// overload of GetSurroundVol shares the geometry but takes its listener from the ambient player. A
// single source's levels run from 0 to 1024.
float g_social_duck = 0.45f;
// The listener stands this far in front of the camera's eye along the view, and g_cam_height below
// that point.
float g_cam_dist = 3.0f;
float g_cam_height = 2.0f;

namespace {

constexpr int kFullLevel = 1024;
constexpr int kSurroundCentrePan = 512;
constexpr int kMusicGroup = 2;
constexpr int kSocialPartnerData = 21;
constexpr float kInaudibleGain = 0.001f;
constexpr float kCloseEnough = 1.0f;

// Opposite sides get shares that sum to 2, so the squares of their levels sum to the same total in
// every direction. At gain 1 a share of 2 gives 1024, a share of 1 about 724 and a share of 0
// silence. The floor at 0 keeps a rounding error in the direction from putting a negative number
// under the root.
int SurroundLevel(float gain, float share)
{
    return ConsoleFloatToS32(1024.0f * gain * fastsqrtf(std::max(share, 0.0f) * 0.5f));
}

bool LiveModeSettingUp()
{
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    return live && live->m_bSettingUp;
}

// The selected person while it talks with someone, else null.
const cXPerson* PersonInSocial()
{
    const cXPerson* const selected = GetULMGlobals()->_pSelectedVok;
    return selected && selected->GetPersonData(kSocialPartnerData) != 0 ? selected : nullptr;
}

// At the starting factor of 0.45 a full level of 1024 falls to about 460.
int Ducked(int level)
{
    return ConsoleFloatToS32(float(level) * g_social_duck);
}

// One source's levels before ducking. They must start at 0, because CalculateSurroundVol adds to
// them and leaves them untouched when the source is silent.
struct Heard {
    int l = 0, r = 0, f = 0, b = 0;
};

// Front and back may sum past full; left and right may not.
void AddHeard(Heard h, bool ducked, int& lVol, int& rVol, int& fVol, int& bVol)
{
    if (ducked) {
        h.l = Ducked(h.l);
        h.r = Ducked(h.r);
        h.f = Ducked(h.f);
        h.b = Ducked(h.b);
    }
    lVol = std::min(lVol + h.l, kFullLevel);
    rVol = std::min(rVol + h.r, kFullLevel);
    fVol += h.f;
    bVol += h.b;
}

}  // namespace

bool SndobOrder::operator()(const ERSoundEvent* a, const ERSoundEvent* b) const
{
    const bool aIn = OSIsInWindow(a);
    const bool bIn = OSIsInWindow(b);
    if (aIn && bIn) return OSWindowOffset(a) < OSWindowOffset(b);
    // Events made outside the window (tests) come after the loaded ones.
    if (aIn != bIn) return aIn;
    // std::less orders unrelated pointers consistently, which a bare < does not promise.
    return std::less<const ERSoundEvent*>()(a, b);
}

// An eye at (0, 0, 10) looking level along +y puts the listener at (0, 3, 8). The direction is
// normalised before it is scaled, so the offset does not depend on how far away the look-at point
// is. Without a camera the listener is at the origin facing +y.
void cBoxX::GetListenerPosAndDir(const EVoksCam* cam, EVec3& listenPos, EVec3& listenDir)
{
    if (!cam) {
        listenPos = EVec3(0.0f, 0.0f, 0.0f);
        listenDir = EVec3(0.0f, 1.0f, 0.0f);
        return;
    }
    const EVec3& eye = cam->GetEye();
    listenDir = cam->GetTarget().m_vLookAt - eye;
    listenDir.Normalize();
    listenPos = eye + listenDir * g_cam_dist;
    listenPos.z -= g_cam_height;
    // A low camera would put the listener under the ground: an eye at height 1 looking level gives
    // -1, which is raised to 0.
    if (listenPos.z < 0.0f) listenPos.z = 0.0f;
}

// False means the source is beyond the kill radius. True with the outputs unchanged means it is in
// reach but silent, so the result alone does not tell whether anything is heard.
bool cBoxX::CalculateSurroundVol(const EVec3& listenPos, const EVec3& eyeDir, const EVec3& sndPos, float minRad,
                                 float maxRad, int& lVol, int& rVol, int& fVol, int& bVol)
{
    minRad = std::max(minRad, 1.0f);
    // Keeps the two radii at least 1 apart, so the gain below never divides by zero.
    maxRad = std::max(maxRad, minRad + 1.0f);
    const EVec3 d = sndPos - listenPos;
    const float dist = d.Mag();
    // Twice maxRad, or maxRad plus 12 when that is larger: 10 gives 22 and 20 gives 40.
    const float killRad = std::max(2.0f * maxRad, maxRad + 12.0f);
    // Written as a negation so that a distance that is not a number is rejected too.
    if (!(dist < killRad)) return false;
    if (dist >= maxRad) return true;
    if (dist <= kCloseEnough) {
        lVol = rVol = fVol = bVol = kFullLevel;
        return true;
    }
    // Falls in a straight line from 1 at minRad to 0 at maxRad: radii 2 and 10 at distance 6 give
    // 0.5. Inside minRad the formula passes 1, hence the cap.
    const float gain = std::min(1.0f - (dist - minRad) / (maxRad - minRad), 1.0f);
    if (gain < kInaudibleGain) return true;

    EVec2 ahead(eyeDir.x, eyeDir.y);
    ahead.Normalize();
    // Turns the offset into the listener's frame, x to the right and y ahead, ignoring height.
    // Facing +y, a sound due +x gives (1, 0): at gain 1 that is right 1024, left 0, and front and
    // back about 724 each.
    EVec2 side(d.x * ahead.y - d.y * ahead.x, d.x * ahead.x + d.y * ahead.y);
    // A sound straight above or below has no direction: heard as ahead.
    if (side.MagSq() == 0.0f) side = EVec2(0.0f, 1.0f);
    side.Normalize();
    const float s = side.x;
    const float c = side.y;
    rVol += SurroundLevel(gain, 1.0f + s);
    lVol += SurroundLevel(gain, 1.0f - s);
    fVol += SurroundLevel(gain, 1.0f + c);
    bVol += SurroundLevel(gain, 1.0f - c);
    return true;
}

bool cBoxX::GetSurroundVol(EVec3& sndPos, float minRad, float maxRad, int& lVol, int& rVol, int& fVol, int& bVol,
                           int objID)
{
    lVol = rVol = fVol = bVol = 0;
    if (LiveModeSettingUp()) return false;
    // These floors are higher than those in CalculateSurroundVol: a camera-heard sound is at full
    // gain within at least 2 units and fades over at least 2 more.
    minRad = std::max(minRad, 2.0f);
    maxRad = std::max(maxRad, minRad + 2.0f);
    const EVoksCam* const cam = GameData::GetPlayerCamera();
    if (!cam) return false;
    EVec3 listenPos, listenDir;
    GetListenerPosAndDir(cam, listenPos, listenDir);
    Heard h;
    if (!CalculateSurroundVol(listenPos, listenDir, sndPos, minRad, maxRad, h.l, h.r, h.f, h.b)) return false;
    const cXPerson* const talker = PersonInSocial();
    // Ducks only while the selected person is in a social, and then spares that person and the
    // partner. An objID of 0 cannot match the partner, whose id is nonzero here.
    AddHeard(h, talker && objID != talker->GetPersonData(kSocialPartnerData) && objID != talker->GetID(), lVol, rVol,
             fVol, bVol);
    return true;
}

bool cBoxX::GetSurroundVol(const AmbientScorePlayer* player, EVec3& sndPos, float minRad, float maxRad, int& lVol,
                           int& rVol, int& fVol, int& bVol)
{
    lVol = rVol = fVol = bVol = 0;
    if (!player || player->GetListenerInfos().empty()) return false;
    minRad = std::max(minRad, 1.0f);
    maxRad = std::max(maxRad, minRad + 1.0f);
    // Only the first listener is used, however many the player holds. Ambient sound is ducked
    // during a social with no exemption.
    const ListenerInfo& listener = player->GetListenerInfos().front();
    EVec3 listenDir = listener.m_dir;
    listenDir.Normalize();
    Heard h;
    if (!CalculateSurroundVol(listener.m_pos, listenDir, sndPos, minRad, maxRad, h.l, h.r, h.f, h.b)) return false;
    AddHeard(h, PersonInSocial() != nullptr, lVol, rVol, fVol, bVol);
    return true;
}

bool cBoxX::GetInstanceSurroundVol(int lInstId, unsigned char minRange, unsigned char maxRange, int& ilVol, int& irVol,
                                   int& ifVol, int& ibVol)
{
    ilVol = irVol = ifVol = ibVol = 0;
    // An id of 0 or less names no object, so it is heard at full level without ducking. With the
    // back at 0 the conversion yields volume 1024 and pan 512.
    if (lInstId <= 0) {
        ilVol = irVol = ifVol = kFullLevel;
        return true;
    }
    cAudioWorldCoord at;
    if (!cAudioInfo::GetObjectPosition(lInstId, at)) return false;
    // Ranges are bytes in quarter units: 20 means 5.0, and the largest, 255, means 63.75.
    const float minRad = float(minRange) * 0.25f;
    float maxRad = float(maxRange) * 0.25f;
    if (!(maxRad > minRad)) maxRad = minRad + 2.0f;
    // A person in a social keeps its id, so the selected person and its
    // partner escape the ducking; everyone and everything else is ducked.
    int objID = 0;
    const cXObject* const obj = GetObjectModule()->GetObjectFromID(lInstId);
    if (obj && obj->IsPerson() && static_cast<const cXPerson*>(obj)->GetPersonData(kSocialPartnerData) != 0)
        objID = lInstId;
    EVec3 pos(at.mX, at.mY, at.mZ);
    return GetSurroundVol(pos, minRad, maxRad, ilVol, irVol, ifVol, ibVol, objID);
}

bool cBoxX::GetInstanceSurroundVol(int lInstId, cTrack* track, int& ilVol, int& irVol, int& ifVol, int& ibVol)
{
    return GetInstanceSurroundVol(lInstId, static_cast<unsigned char>(track->GetMinRange()),
                                  static_cast<unsigned char>(track->GetMaxRange()), ilVol, irVol, ifVol, ibVol);
}

// One distance-based level for both sides. An id of 0 or less gives full level yet returns false,
// so read lrVol rather than the result, as GetSndobSurroundVols does.
bool cBoxX::GetInstanceVolNoPan(int lInstId, cTrack* track, int& lrVol)
{
    lrVol = 0;
    if (lInstId <= 0) {
        lrVol = kFullLevel;
        return false;
    }
    cAudioWorldCoord at;
    if (LiveModeSettingUp() || !cAudioInfo::GetObjectPosition(lInstId, at)) return false;
    // The object's height is dropped, but the listener's own height still counts in the distance.
    const EVec3 pos(at.mX, at.mY, 0.0f);
    float minRad = float(static_cast<unsigned char>(track->GetMinRange())) * 0.25f;
    float maxRad = float(static_cast<unsigned char>(track->GetMaxRange())) * 0.25f;
    if (!(maxRad > minRad)) maxRad = minRad + 1.0f;
    minRad = std::max(minRad, 2.0f);
    maxRad = std::max(maxRad, minRad + 2.0f);
    const EVoksCam* const cam = GameData::GetPlayerCamera();
    if (!cam) return true;
    EVec3 listenPos, listenDir;
    GetListenerPosAndDir(cam, listenPos, listenDir);
    const float dist = (pos - listenPos).Mag();
    if (dist >= 2.0f * maxRad) return true;
    float gain = 1.0f;
    if (dist > minRad) gain = 1.0f - (dist - minRad) / (maxRad - minRad);
    // Music is ducked twice over, with no exemption.
    if (PersonInSocial()) gain = gain * g_social_duck * g_social_duck;
    // Past maxRad the gain is negative and fails this test, leaving lrVol at 0. A full gain ducked
    // twice at 0.45 is 0.2025, about 207.
    if (gain >= kInaudibleGain) lrVol += ConsoleFloatToS32(1024.0f * gain);
    lrVol = std::min(lrVol, kFullLevel);
    return true;
}

bool cBoxX::GetSndobSurroundVols(ERSoundEvent* sndEvent, int& lVol, int& rVol, int& fVol, int& bVol)
{
    lVol = rVol = fVol = bVol = 0;
    cTrack* const track = g_pHitMan ? g_pHitMan->GetSoundCache()->GetTrackObject(sndEvent, false) : nullptr;
    if (!track) return false;
    const bool music = track->GetControlGroup() == kMusicGroup;
    const auto [first, last] = m_InstanceIdFromSndobId.equal_range(sndEvent);
    for (auto it = first; it != last; ++it) {
        if (music) {
            int v = 0;
            GetInstanceVolNoPan(it->second, track, v);
            // Each music source counts for at least 1, so distance alone cannot bring the track to
            // volume 0. Equal sides with a full front and no back keep it centred.
            v = std::max(v, 1);
            lVol += v;
            rVol += v;
            fVol = kFullLevel;
            bVol = 0;
            continue;
        }
        Heard h;
        GetInstanceSurroundVol(it->second, track, h.l, h.r, h.f, h.b);
        // The sums are not capped here. Two sources of 724 on the left make 1448, and the
        // conversion takes the pan from that raw sum before it limits the volume.
        lVol += h.l;
        rVol += h.r;
        fVol += h.f;
        bVol += h.b;
    }
    // A track whose sources are all out of reach keeps playing, just audibly
    // nowhere.
    if (lVol == 0 && rVol == 0 && fVol == 0 && bVol == 0) lVol = rVol = fVol = 1;
    return true;
}

void cBoxX::ConvertSurroundToVolPan(int l, int r, int f, int b, int& vol, int& pan)
{
    // Also keeps the ratio below from dividing 0 by 0.
    if (l + r == 0) {
        vol = 0;
        pan = kSurroundCentrePan;
        return;
    }
    if (l >= r) {
        vol = l;
        // The louder side sets the volume and the ratio of the sides sets the pan. With l 1024 and
        // r 512, t is 256: the pan ends at 256 when the front is at least as loud as the back, and
        // at -256 when the back is louder. Front sounds thus land in 0 to 1024, and rear ones at
        // or beyond those ends, from -512 to 1536.
        const int t = ConsoleFloatToS32(1024.0f * (1.0f - float(r) / float(l)) * 0.5f);
        pan = b > f ? t - 1024 : -t;
    } else {
        vol = r;
        const int t = ConsoleFloatToS32(1024.0f * (1.0f - float(l) / float(r)) * 0.5f);
        pan = b > f ? 1024 - t : t;
    }
    pan += kSurroundCentrePan;
    vol = std::clamp(vol, 0, kFullLevel);
}
