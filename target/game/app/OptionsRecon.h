// OptionsRecon: the player's options (free will, rumble, camera, volumes,
// screen position, the songs of the music player, a few progress flags).
// The hub owns the one instance; it is streamed with one DoStream and kept
// in the configuration block beside the save, which WriteOut hands to the
// memory-card cache and ReadIn takes back from it and checks.
#pragma once

#include "common/engine/core/EMemoryCard.h"

#include <cstdint>

class ReconBuffer;

class OptionsRecon {
public:
    static constexpr int32_t kNumMusicGenres = 6;
    static constexpr int32_t kSaveVersion = 13;
    static constexpr int32_t kObjectType = 0;

    OptionsRecon() { ResetToDefaults(); }
    OptionsRecon(const OptionsRecon&) = default;
    OptionsRecon& operator=(const OptionsRecon&) = default;
    bool operator==(const OptionsRecon&) const = default;

    // Every stored field to its default and every genre's songs on; the
    // options screen's preserved copies are left alone.
    void ResetToDefaults();
    void DoStream(ReconBuffer* rb, int32_t version);
    // 1 when the cache took the block, else 0.
    int32_t WriteOut();
    // EMC_SUCCESS, the cache's failure, or EMC_DATACORRUPTED for a block
    // that fails its checks or its load; only a good load changes the record.
    EMC_OpStatus ReadIn(const MemoryDevicePort_t& port);

    int32_t GetMusicGenreIndex(uint32_t resourceId) const;
    int32_t GetMusicGenreSongCount(int32_t genre) const;
    bool GetIsMusicGenreEnabled(int32_t genre) const;
    bool SetIsSongEnabled(int32_t genre, int32_t song, bool on);
    bool GetIsSongEnabledByIndex(int32_t genre, int32_t song) const;
    bool GetIsSongEnabledByResourceID(int32_t genre, uint32_t resourceId) const;

    bool m_bFreeWill;
    bool m_bFreeWillClassic;
    bool m_bRumble;
    bool m_bAutoCenter;
    bool m_bFreeplayUnlocked;
    bool m_bFastForwardToggle;
    bool m_blCameraAutoDriftZoomOn;
    bool m_blCameraInvertRotation;
    int8_t m_nSFXVolume;
    int8_t m_nMusicVolume;
    int8_t m_nHeadsetVolume;
    int8_t m_nScreenAdjustX;
    int8_t m_nScreenAdjustY;
    bool m_blCameraInvertRotationDC;
    int8_t m_nVOXVolume;
    int8_t m_nAmbientVolume;
    int8_t m_nDelayInitiateFreeWill;

    // The options screen's copies while it edits; never stored.
    bool m_bFreeWillPreserved = false;
    bool m_bFreeWillClassicPreserved = false;
    bool m_bRumblePreserved = false;
    bool m_bAutoCenterPreserved = false;
    bool m_bFastForwardTogglePreserved = false;
    bool m_blCameraAutoDriftZoomOnPreserved = false;
    bool m_blCameraInvertRotationPreserved = false;
    bool m_blCameraInvertRotationDCPreserved = false;
    int8_t m_nSFXVolumePreserved = 0;
    int8_t m_nMusicVolumePreserved = 0;
    int8_t m_nHeadsetVolumePreserved = 0;
    int8_t m_nScreenAdjustXPreserved = 0;
    int8_t m_nScreenAdjustYPreserved = 0;
    int8_t m_nVOXVolumePreserved = 0;
    int8_t m_nAmbientVolumePreserved = 0;
    int8_t m_nDelayInitiateFreeWillPreserved = 0;

    // Written, but never restored by a read.
    int8_t m_nLanguageIndex;
    int8_t m_nLastLot;
    bool m_bSeenNGHDialog;
    int32_t m_nGbaId;
    bool m_bVisitingGba;
    bool m_bGbaUnlocked;
    // Per genre, bit n set when song n is on.
    uint32_t m_MusicEnabled[kNumMusicGenres];
    uint32_t m_MusicEnabledPreserved[kNumMusicGenres] = {};
};

// Fills the 8,192-byte block with the record streamed at version; false when
// the record does not stream or its blob does not fit.
bool BuildOptionsConfigBlock(const OptionsRecon& options, int32_t version, uint8_t* block);
