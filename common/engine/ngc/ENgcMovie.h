// ENgcMovie: the console's movie, made by the graphics layer. Load opens the
// video at its offset in "data/movies.arc" with the one movie player
// (ENgcMoviePlayer.h), takes every buffer from the application's movie heap
// and prepares the first frame; Start plays it; the renderer's movie-frame
// command has GetNextFrame draw the current frame once per displayed frame.
// A movie that cannot be opened or prepared says so in the trace and counts
// as finished, so the game goes on. While the drive reports a disc error the
// movie pauses and draws nothing; it plays on once the error clears.
//
// The renderer's own tests draw a still frame without a player: planes of
// one value each, set up by SetFrameSize and FillPlane.
#pragma once

#include "common/base/core/AllocGroup.h"
#include "common/engine/graphics/EMovie.h"
#include "common/engine/ngc/ENgcMovieFile.h"
#include "platform/gx/GXRenderMode.h"

#include <cstdint>

class ENgcMovie : public EMovie {
public:
    enum Plane { kLuminance, kChromaBlue, kChromaRed, kPlaneCount };

    // Starts the audio device (and the audio libraries, once, when the
    // device is switched off) and the player.
    ENgcMovie();
    ~ENgcMovie() override;

    // Opens and prepares the movie of length bytes at offset in the archive;
    // false when it cannot. The file is not used: the player opens the
    // archive itself.
    bool Load(EFile* file, uint32_t offset, uint32_t length, uint32_t id) override;
    // Plays from the given place; -1 centres.
    void Start(int x, int y) override;
    // Stops the player, closes the movie and frees its buffers.
    void Stop() override;
    void Reset() override {}
    // False while paused for a disc error, prepared or playing.
    bool IsFinished() override;

    // Draws the current frame; true when one was drawn.
    bool GetNextFrame();
    // Pauses the movie's sound (neither mixed nor consumed); returns the
    // previous setting.
    static bool PauseSound(bool paused);
    static bool IsSoundPaused();

    // A still frame of width × height (even, non-zero) planes from MainHeap,
    // black, drawn at the Start position while no movie is loaded. False,
    // with no planes, for a bad size or a heap that refuses.
    bool SetFrameSize(uint16_t width, uint16_t height);
    void FillPlane(Plane plane, uint8_t value);

    static inline bool bPausedDueToDiskError = false;
    static inline bool bWasPlayingWhenPaused = false;
    static inline bool miniaudioboot = false;

    uint32_t m_audioTrack = 0;
    int32_t m_frame = -1;
    uint32_t m_start = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    bool m_initialized = false;
    GXRenderModeObj m_rmode = {};
    THPVideoInfo m_videoInfo;
    THPAudioInfo m_audioInfo;
    EAllocGroup m_allocGroup{4096};

private:
    void CheckDisc();
    void FreePlanes();
    uint16_t PlaneWidth(Plane plane) const;
    uint16_t PlaneHeight(Plane plane) const;
    uint32_t PlaneBytes(Plane plane) const;
    bool DrawStill();

    bool m_loaded = false;
    int m_startX = 0;
    int m_startY = 0;
    uint16_t m_stillWidth = 0;
    uint16_t m_stillHeight = 0;
    uint8_t* m_planes[kPlaneCount] = {};
};
