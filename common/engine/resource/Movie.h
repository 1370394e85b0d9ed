// ERMovie: one full-screen video of the movies archive, as the movie manager
// made it: the archive file, the video's position and length in it, and the
// manager's pass-through value. It hands them to a device movie, made by the
// graphics manager, and forwards start, stop, update and the end query to
// it. A device movie that cannot load is destroyed at once: every operation
// then does nothing and the movie reports itself finished. The object lives
// in MainHeap and has no stream form of its own; its device movie goes with
// it, through the graphics manager.
#pragma once

#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;
class EMovie;

class ERMovie : public EResource {
public:
    ERMovie(EFile* pFile, uint32_t start, uint32_t length, uint32_t id);
    ~ERMovie() override;

    void Start(int x, int y);
    void Stop();
    void Update();
    // True without a device movie.
    bool IsFinished() const;

    EFile* m_pFile;
    uint32_t m_Start;
    uint32_t m_Length;
    uint32_t m_movieId;
    EMovie* m_pMovie = nullptr;

private:
    void DestroyMovie();
};
