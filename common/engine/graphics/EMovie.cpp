#include "common/engine/graphics/EMovie.h"

#include "common/base/core/EFile.h"

bool EMovie::Load(EFile* file, uint32_t start, uint32_t length, uint32_t id)
{
    m_loaded = file && length > 0 && uint64_t(start) + length <= file->GetLength();
    m_pFile = file;
    m_start = start;
    m_length = length;
    m_id = id;
    Reset();
    return m_loaded;
}

void EMovie::Start(int x, int y)
{
    m_startX = x;
    m_startY = y;
    m_started = true;
    m_stopped = false;
}

void EMovie::Stop() { m_stopped = true; }

void EMovie::Reset()
{
    m_started = false;
    m_stopped = false;
    m_frames = 0;
}

bool EMovie::IsFinished() { return !m_loaded || m_frames >= s_standInFrames; }

void EMovie::Update()
{
    if (!IsFinished() && m_started && !m_stopped) ++m_frames;
}
