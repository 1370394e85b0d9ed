/*
 * Creator opens the host output before it hands out an object, so a caller never holds one without
 * an open m_file. Write keeps a failure flag across calls, and Destroy reads it to decide what
 * happens to the whole file.
 */
#include "common/base/ngc/ENgcHostFile.h"

#include "common/base/core/EFileSystem.h"

#include <new>

EFile* ENgcHostFile::Creator(EFile*, const char* path, const char* mode, DeviceType device, AccessMode access, uint32_t)
{
    if (path == nullptr) return nullptr;
    IOMode ioMode = IOM_MODE_NULL;
    EFileSystem::ParseMode(mode, ioMode);
    if ((ioMode & IOM_WRITE) == 0) return nullptr;
    auto* file = new (std::nothrow) ENgcHostFile();
    if (file == nullptr) return nullptr;
    if (!file->m_file.Open(path, (ioMode & IOM_APPEND) != 0)) {
        delete file;
        return nullptr;
    }
    file->m_eIOMode = IOM_WRITE;
    file->m_length = uint32_t(file->m_file.Tell());
    file->m_eAccess = access;
    file->m_eDevice = device;
    file->SetName(path);
    return file;
}

void ENgcHostFile::Destroy()
{
    // A file some write fell short in is not named: the old one stays.
    if (m_bWriteFailed)
        m_file.Abandon();
    else
        m_file.Commit();
    delete this;
}

uint32_t ENgcHostFile::Write(const void* data, uint32_t count)
{
    // Null data counts as nothing written, which is a fault unless count is 0 too.
    const uint32_t written = data != nullptr ? m_file.Write(data, count) : 0;
    m_lastError = written == count ? ER_NONE : ER_IO_FAULT;
    // A later full write clears m_lastError but not this flag.
    m_bWriteFailed = m_bWriteFailed || written != count;
    // Rewriting after a seek backwards leaves the length alone.
    if (int64_t(m_length) < m_file.Tell()) m_length = uint32_t(m_file.Tell());
    return written;
}

int32_t ENgcHostFile::Seek(int32_t offset, SeekType type)
{
    const int whence = type == ST_SET ? 0 : (type == ST_END ? 2 : 1);
    const int64_t position = m_file.Seek(offset, whence);
    m_lastError = position < 0 ? ER_INVALID_ARGUMENT : ER_NONE;
    // A failed seek still returns the current position; only m_lastError tells.
    return int32_t(m_file.Tell());
}
