/*
 * Passes reads and positioning to an engine file that the object owns from construction and closes
 * on destruction, while writes and size changes answer 0.
 */
#include "target/game/simulator/utility/WexFileImpl.h"

#include "common/base/ngc/EFileCalls.h"

namespace {

constexpr int32_t kSeekSet = 0;
constexpr int32_t kSeekEnd = 2;

}  // namespace

WexFileImpl::WexFileImpl(EFile* file, const char* path) : msFilename(path), m_pFile(file) {}

WexFileImpl::~WexFileImpl()
{
    if (m_pFile != nullptr) efclose(m_pFile);
    m_pFile = nullptr;
}

// With an element size of 1, the count efread returns is in bytes.
uint32_t WexFileImpl::Read(void* buffer, uint32_t n) { return m_pFile != nullptr ? efread(buffer, 1, n, m_pFile) : 0; }

uint32_t WexFileImpl::Write(const void*, uint32_t) { return 0; }

bool WexFileImpl::Seek(int32_t pos)
{
    efseek(m_pFile, pos, kSeekSet);
    return true;
}

int32_t WexFileImpl::Tell() { return m_pFile != nullptr ? eftell(m_pFile) : 0; }

int32_t WexFileImpl::GetSize()
{
    // The size is found by moving to the end, so the position is saved first and restored
    // afterwards; otherwise the next Read would start at the end.
    const int32_t position = eftell(m_pFile);
    efseek(m_pFile, 0, kSeekEnd);
    const int32_t size = eftell(m_pFile);
    efseek(m_pFile, position, kSeekSet);
    return size;
}

int32_t WexFileImpl::SetSize(int32_t) { return 0; }
