// cBoxX: the sound-event player, the one routine (Event) every game sound
// passes through as a numbered command. It keeps, per sound event played
// positionally, the objects that play it (the instance map), and owns the
// hit manager, the sequencer's timer, the sound mode manager and the lot's
// ambient-score player. The facade makes the one player (g_pBoxX). Event
// and the per-frame work hold g_eventMutex, since the disc-error callback
// reaches Event from the event thread; all else is application thread. The
// surround model turns positions into the four levels around the listener,
// their mix over an event's sources, and one volume and pan; the ambient
// players hear through the same model.
#pragma once

#include "common/base/core/EThreadMutex.h"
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

// Event's commands. The play commands double as sound events' own types.
enum BoxXCommand : int {
    kBoxX_Nothing = 0x00,
    kBoxX_Play = 0x01,
    kBoxX_StopMusicStream = 0x13,
    kBoxX_StopEverything = 0x14,
    kBoxX_Pause = 0x15,
    kBoxX_Unpause = 0x16,
    kBoxX_KillSource = 0x17,
    kBoxX_KillSourceAndPlay = 0x1E,
    kBoxX_EnableSound = 0x22,
    kBoxX_SetMode = 0x24,
    kBoxX_SetEffectsAndAmbientLevel = 0x25,
    kBoxX_SetMusicLevel = 0x26,
    kBoxX_SetVoiceLevel = 0x27,
    kBoxX_GetEffectsLevel = 0x28,
    kBoxX_GetMusicLevel = 0x29,
    kBoxX_GetVoiceLevel = 0x2A,
    kBoxX_SetEffectsLevel = 0x2B,
    kBoxX_SetAmbientLevel = 0x2C,
    kBoxX_GetAmbientLevel = 0x2D,
    kBoxX_ViewChanged = 0x2E,
    kBoxX_PauseAmbient = 0x2F,
    kBoxX_UnpauseAmbient = 0x30,
    kBoxX_PauseSFX = 0x31,
    kBoxX_UnpauseSFX = 0x32,
    kBoxX_PauseMusic = 0x33,
    kBoxX_UnpauseMusic = 0x34,
};

class cBoxX {
public:
    // Each (event, source) pair at most once; sources of one event in the
    // order they came.
    using InstanceMap = std::multimap<ERSoundEvent*, int, SndobOrder>;
    // Active tracks from which a command stops the quietest.
    static constexpr int kMaxActiveTracks = 24;

    cBoxX();
    virtual ~cBoxX();
    cBoxX(const cBoxX&) = delete;
    cBoxX& operator=(const cBoxX&) = delete;

    bool Init();
    bool Shutdown();
    // 0 while not initialised and for 0x17 without a source; else 1, also
    // for commands that were dropped. The read commands take the address of
    // an int in iArg1.
    int Event(int lEventNum, intptr_t iArg1, int lSourceId, ERSoundEvent* sndEvent, float timeToPlay, bool isFootStep);
    // The event's own type is the command.
    int MappedEvent(ERSoundEvent* pEvent, int lSourceId, bool isFootStep, float time_delay);
    virtual void Update(unsigned int);
    void UpdateGameMode();
    void SetAmbientScore(int prevMode);
    void SetAmbientScoreVolume(int volume);
    int GetAmbientScoreVolume() const;

    void Pause();
    void Unpause();
    void PauseSFX();
    void UnpauseSFX();
    void PauseMusic();
    void UnpauseMusic();
    void PauseAmbient();
    void UnpauseAmbient();

    void KillSource(int lSourceId);
    InstanceMap::iterator FindSndobInstancePair(ERSoundEvent* sndEvent, int lSourceId);
    void AddToInstanceMap(ERSoundEvent* sndEvent, int lSourceId);
    // Forgets every source of the event.
    void RemoveInstanceIds(const ERSoundEvent* sndEvent);
    void UpdateSndobVolPan(ERSoundEvent* sndEvent);
    void UpdateSndobVolPan(InstanceMap::iterator first, InstanceMap::iterator last);
    void UpdateAllSndobVolPan();
    void CheckForTooManySounds();
    // The event's sources mixed into one volume and pan.
    void GetSndobVolPan(ERSoundEvent* sndEvent, int& vol, int& pan);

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

private:
    // False when the command ends at once, without the common tail.
    bool PlayEvent(int lSourceId, ERSoundEvent* sndEvent, float timeToPlay, bool isFootStep);
    void RunCommand(int lEventNum, intptr_t iArg1, int lSourceId, ERSoundEvent* sndEvent, float timeToPlay,
                    bool isFootStep, bool& tail);
};

extern cBoxX* g_pBoxX;
extern bool g_bBoxXIsInitted;
extern EThreadMutex g_eventMutex;

// The hit manager's source-data handler: the object's data field, indices
// 0..20 only.
bool BoxxGlobalGetSourceParamValue(int source, int index, int* plValue);
