/*
 * Forwards stream calls to one EFile. The calls that use the file test the pointer first, so a
 * closed stream answers 0.
 */
#include "common/base/core/EFileStream.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EFileSystem.h"

void EFileStream::Close()
{
    // Destroy accepts null, so the destructor may run Close again after an explicit one.
    if (m_bOwn) EFileSystem::Destroy(m_pUlmFile);
    m_pUlmFile = nullptr;
}

int EFileStream::GetPos() const { return m_pUlmFile ? m_pUlmFile->Tell() : 0; }

int EFileStream::Read(void* buffer, int count)
{
    if (m_pUlmFile == nullptr || count <= 0) return 0;
    if (buffer != nullptr) return static_cast<int>(m_pUlmFile->Read(buffer, static_cast<uint32_t>(count)));
    // The console reported a skip's count only when Seek returned 0, yet every
    // file's Seek returns the new position.
    const int32_t target = m_pUlmFile->Tell() + count;
    // A skip of 16 from position 100 counts only if Seek returns 116.
    return m_pUlmFile->Seek(count, EFile::ST_CURRENT) == target ? count : 0;
}

int EFileStream::Write(const void* data, int count)
{
    if (m_pUlmFile == nullptr || count <= 0) return 0;
    return static_cast<int>(m_pUlmFile->Write(data, static_cast<uint32_t>(count)));
}

uint32_t EFileStream::GetBytesLeft() const { return m_pUlmFile ? m_pUlmFile->GetBytesLeft() : 0; }
