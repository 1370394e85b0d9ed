#include "common/engine/resource/Movie.h"

ERMovie::ERMovie(EFile* pFile, uint32_t start, uint32_t length, uint32_t id)
    : m_pFile(pFile), m_Start(start), m_Length(length), m_movieId(id)
{
}

void ERMovie::Start(int, int) {}

void ERMovie::Stop() {}

void ERMovie::Update() {}

bool ERMovie::IsFinished() const { return m_pMovie == nullptr; }
