// EMovie: a full-screen movie as the graphics manager hands it out, which
// plays one video of the movies archive: the movie resource lets it load the
// video's place in the archive, then starts, updates and stops it and asks
// whether it has finished. Until the console's movie player joins, this is
// a least stand-in: it records what it is given, and a started movie
// finishes after a set number of updates; nothing is decoded or drawn.
#pragma once

#include <cstdint>

class EFile;

class EMovie {
public:
    EMovie() = default;
    virtual ~EMovie() = default;
    EMovie(const EMovie&) = delete;
    EMovie& operator=(const EMovie&) = delete;

    // The video of length bytes at start in file, with the movie manager's
    // id. False for no file, no bytes, or a video past the file's end.
    virtual bool Load(EFile* file, uint32_t start, uint32_t length, uint32_t id);
    virtual void Start(int x, int y);
    virtual void Stop();
    // Back to the loaded state, not started.
    virtual void Reset();
    // True unless a loaded movie has frames left to show.
    virtual bool IsFinished();
    // Shows the next frame of a movie that has not finished.
    virtual void Update();

    // The frames a stand-in movie shows before it finishes (at least 1).
    static void SetStandInFrames(uint32_t frames) { s_standInFrames = frames > 0 ? frames : 1; }
    static uint32_t GetStandInFrames() { return s_standInFrames; }

    int32_t m_MovieX = 0;  // the frame size
    int32_t m_MovieY = 0;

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
