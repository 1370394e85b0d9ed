// cBoxX: the sound-event player, the one routine every game sound passes
// through. It keeps, per sound event played positionally, the objects that
// play it (the instance map), and owns the sequencer's timer, the sound mode
// manager and the lot's ambient-score player. Here are its fields and the
// surround model that turns positions into the four levels around the
// listener, their mix over an event's sources, and one volume and pan; the
// ambient players hear through the same model. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/core/cSoundModeManager.h"

#include <cstdint>
#include <map>

class AmbientScorePlayer;
class ERQuickdata;
class ERSoundEvent;
class EVoksCam;
class cHitTimer;
class cTrack;

// How much the selected person's conversation lowers every other sound.
extern float g_social_duck;
// Where the listener sits from the camera: along the view and below it.
extern float g_cam_dist;
extern float g_cam_height;

// Orders the instance map by the event's place in the memory window, so
// the order of distinct events is the same on every run.
struct SndobOrder {
    bool operator()(const ERSoundEvent* a, const ERSoundEvent* b) const;
};

class cBoxX {
public:
    // Each (event, source) pair at most once; sources of one event in the
    // order they came.
    using InstanceMap = std::multimap<ERSoundEvent*, int, SndobOrder>;

    cBoxX() = default;
    virtual ~cBoxX() = default;
    cBoxX(const cBoxX&) = delete;
    cBoxX& operator=(const cBoxX&) = delete;

    // The camera's listener: ahead of the eye along its view, lowered but
    // never below the ground; without a camera the origin facing +y.
    static void GetListenerPosAndDir(const EVoksCam* cam, EVec3& listenPos, EVec3& listenDir);
    // Adds one position's four levels; false when out of hearing (at or
    // beyond the cut-off, or no distance at all).
    static bool CalculateSurroundVol(const EVec3& listenPos, const EVec3& eyeDir, const EVec3& sndPos, float minRad,
                                     float maxRad, int& lVol, int& rVol, int& fVol, int& bVol);
    // One object heard from the player camera, ducked during the selected
    // person's social unless objID is that person or its partner.
    static bool GetSurroundVol(EVec3& sndPos, float minRad, float maxRad, int& lVol, int& rVol, int& fVol, int& bVol,
                               int objID);
    // An ambient sound heard from the player's listener 0; false without one.
    static bool GetSurroundVol(const AmbientScorePlayer* player, EVec3& sndPos, float minRad, float maxRad, int& lVol,
                               int& rVol, int& fVol, int& bVol);
    // Ranges in quarters of a world unit; a source id of 0 or below is
    // heard full and centred.
    static bool GetInstanceSurroundVol(int lInstId, unsigned char minRange, unsigned char maxRange, int& ilVol,
                                       int& irVol, int& ifVol, int& ibVol);
    static bool GetInstanceSurroundVol(int lInstId, cTrack* track, int& ilVol, int& irVol, int& ifVol, int& ibVol);
    // Music's volume, by distance only.
    static bool GetInstanceVolNoPan(int lInstId, cTrack* track, int& lrVol);
    // The mix of every source of the event in the instance map; false when
    // the event has no track.
    bool GetSndobSurroundVols(ERSoundEvent* sndEvent, int& lVol, int& rVol, int& fVol, int& bVol);
    // Pan on a circle of 2,048: 512 ahead, 0 left, 1024 right, -512 and
    // 1536 behind.
    static void ConvertSurroundToVolPan(int l, int r, int f, int b, int& vol, int& pan);

    bool m_bSoundEnabled = true;
    cHitTimer* m_pSystemTimer = nullptr;
    InstanceMap m_InstanceIdFromSndobId;
    cSoundModeManager m_soundModeManager;
    AmbientScorePlayer* m_pAmbientScorePlayer = nullptr;
    ERQuickdata* m_pObjectData = nullptr;
    int m_sfxPauseCount = 0;
    int m_musicPauseCount = 0;
    int m_ambientPauseCount = 0;
};

extern cBoxX* g_pBoxX;
extern bool g_bBoxXIsInitted;
