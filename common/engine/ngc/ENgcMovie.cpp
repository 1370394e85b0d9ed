#include "common/engine/ngc/ENgcMovie.h"

#include "common/base/core/EFile.h"

bool ENgcMovie::Load(EFile* file, uint32_t start, uint32_t length, uint32_t id)
{
    m_loaded = file && length > 0 && uint64_t(start) + length <= file->GetLength();
    m_pFile = file;
    m_start = start;
    m_length = length;
    m_id = id;
    Reset();
    return m_loaded;
}

void ENgcMovie::Start(int x, int y)
{
    m_startX = x;
    m_startY = y;
    m_started = true;
    m_stopped = false;
}

void ENgcMovie::Stop() { m_stopped = true; }

void ENgcMovie::Reset()
{
    m_started = false;
    m_stopped = false;
    m_frames = 0;
}

bool ENgcMovie::IsFinished() { return !m_loaded || m_frames >= s_standInFrames; }

void ENgcMovie::Update()
{
    const bool playing = !IsFinished() && m_started && !m_stopped;
    EMovie::Update();
    if (playing) ++m_frames;
}
