// ENgcMovie: the console's movie. Until the console's movie player joins it
// is a least stand-in: it records what it is given, and a started movie
// finishes after a set number of updates; nothing is decoded, and the frame
// each update records is drawn by no one yet.
#pragma once

#include "common/engine/graphics/EMovie.h"

#include <cstdint>

class ENgcMovie : public EMovie {
public:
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
    static inline uint32_t s_standInFrames = 2;
};
