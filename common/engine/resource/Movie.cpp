/*
 * Ties a device movie's life to its resource: the constructor makes and loads it through _pGfx,
 * the destructor gives it back, and calls are forwarded only while it exists.
 */
#include "common/engine/resource/Movie.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EMovie.h"

ERMovie::ERMovie(EFile* pFile, uint32_t start, uint32_t length, uint32_t id)
    : m_pFile(pFile), m_Start(start), m_Length(length), m_movieId(id)
{
    if (!_pGfx) return;
    m_pMovie = _pGfx->CreateMovie();
    if (m_pMovie && !m_pMovie->Load(pFile, start, length, id)) DestroyMovie();
}

ERMovie::~ERMovie() { DestroyMovie(); }

void ERMovie::DestroyMovie()
{
    if (m_pMovie && _pGfx) {
        // Any flush the movie needs must come before its destruction.
        if (_pGfx->NeedFlushToDestroy(m_pMovie)) _pGfx->Flush();
        _pGfx->Destroy(m_pMovie);
    }
    // Makes a repeated call harmless, as when the destructor follows a failed load.
    m_pMovie = nullptr;
}

void ERMovie::Start(int x, int y)
{
    if (m_pMovie) m_pMovie->Start(x, y);
}

void ERMovie::Stop()
{
    if (m_pMovie) m_pMovie->Stop();
}

void ERMovie::Update()
{
    if (m_pMovie) m_pMovie->Update();
}

bool ERMovie::IsFinished() const { return !m_pMovie || m_pMovie->IsFinished(); }
