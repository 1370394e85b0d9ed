// EMovie: a full-screen movie as the graphics manager hands it out, playing
// one video of the movies archive. The movie resource loads the video's
// place in the archive into it, then starts, updates and stops it and asks
// whether it has finished; the console class plays it. Each update of a
// movie still playing has its current frame drawn at once.
#pragma once

#include <cstdint>

class EFile;

class EMovie {
public:
    EMovie() = default;
    virtual ~EMovie() = default;
    EMovie(const EMovie&) = delete;
    EMovie& operator=(const EMovie&) = delete;

    // The video of length bytes at start in file, with the movie manager's id.
    virtual bool Load(EFile* file, uint32_t start, uint32_t length, uint32_t id) = 0;
    virtual void Start(int x, int y) = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual bool IsFinished() = 0;
    // Unless finished, records MovieFrame through the immediate context.
    virtual void Update();

    int32_t m_MovieX = 0;  // the frame size
    int32_t m_MovieY = 0;
};
