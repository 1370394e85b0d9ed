// ENgcMovie: the console's movie. Until the console's movie player joins it
// is a least stand-in: it records what it is given, and a started movie
// finishes after a set number of updates; nothing is decoded. Its frame is
// three 8-bit planes (luminance at the frame size, the two chrominance
// planes at half of it) that a caller fills; the renderer's movie command
// has GetNextFrame draw them as one screen quad, the texture environment
// turning them into colour.
#pragma once

#include "common/engine/graphics/EMovie.h"

#include <cstdint>

class ENgcMovie : public EMovie {
public:
    enum Plane { kLuminance, kChromaBlue, kChromaRed, kPlaneCount };

    ENgcMovie() = default;
    // The planes go back to MainHeap.
    ~ENgcMovie() override;

    // False for no file, no bytes, or a video past the file's end.
    bool Load(EFile* file, uint32_t start, uint32_t length, uint32_t id) override;
    void Start(int x, int y) override;
    void Stop() override;
    // Back to the loaded state, not started.
    void Reset() override;
    // True unless a loaded movie has frames left to show.
    bool IsFinished() override;
    // The frame recorded as every movie's, then one frame counted while
    // playing: the player would advance in drawing it.
    void Update() override;

    // The frame's size in pixels (m_MovieX, m_MovieY), its planes made anew
    // from MainHeap and black. False, with no planes, for an empty or odd
    // size or when the heap refuses.
    bool SetFrameSize(uint16_t width, uint16_t height);
    // Every sample of plane set to value; nothing without planes.
    void FillPlane(Plane plane, uint8_t value);
    // Unless the console is shutting down or there is no frame, draws the
    // current frame: luminance on texture map 0, the chrominance planes on
    // maps 1 and 2, and one quad in GX_VTXFMT0 with its upper-left corner
    // at the start position, the frame's size in pixels. The caller sets
    // up projection, stages and generators. True when a frame was drawn.
    bool GetNextFrame();

    // The movie player's sound, paused while the home menu is up.
    static void PauseSound(bool pause) { s_soundPaused = pause; }
    static bool IsSoundPaused() { return s_soundPaused; }

    // The frames a stand-in movie shows before it finishes (at least 1).
    static void SetStandInFrames(uint32_t frames) { s_standInFrames = frames > 0 ? frames : 1; }
    static uint32_t GetStandInFrames() { return s_standInFrames; }

    // What the stand-in was given.
    EFile* m_pFile = nullptr;
    uint32_t m_start = 0;
    uint32_t m_length = 0;
    uint32_t m_id = 0;
    bool m_loaded = false;
    bool m_started = false;
    bool m_stopped = false;
    int m_startX = 0;
    int m_startY = 0;
    uint32_t m_frames = 0;

private:
    void FreePlanes();
    uint16_t PlaneWidth(Plane plane) const;
    uint16_t PlaneHeight(Plane plane) const;
    uint32_t PlaneBytes(Plane plane) const;

    static inline uint32_t s_standInFrames = 2;
    static inline bool s_soundPaused = false;
    uint8_t* m_planes[kPlaneCount] = {};
};
