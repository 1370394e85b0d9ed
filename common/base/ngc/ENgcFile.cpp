#include "common/base/ngc/ENgcFile.h"

#include "common/base/core/ContainerAlloc.h"
#include "platform/dvd/DVDHost.h"

#include <cstring>
#include <new>

namespace {

// The window comes from the resource heap, aligned for the disc.
uint8_t* AllocWindow()
{
    return static_cast<uint8_t*>(
        ContainerHeapAlloc(ContainerResourceHeap(), ENgcFile::kWindowSize, ENgcFile::kWindowAlignment));
}

void FreeWindow(uint8_t* window) { ContainerHeapFree(ContainerResourceHeap(), window); }

uint32_t RoundUpToTransfer(uint32_t n) { return (n + DVD_TRANSFER_ALIGNMENT - 1) & ~(DVD_TRANSFER_ALIGNMENT - 1); }

}  // namespace

EFile* ENgcFile::Creator(EFile*, const char* path, const char*, DeviceType device, AccessMode access, uint32_t)
{
    if (path == nullptr) return nullptr;
    auto* file = new (std::nothrow) ENgcFile();
    if (file == nullptr) return nullptr;
    file->m_readBuffer = AllocWindow();
    if (file->m_readBuffer == nullptr || !DVDOpen(path, &file->m_file)) {
        delete file;
        return nullptr;
    }
    file->m_eAccess = access;
    file->m_eDevice = device;
    file->m_eIOMode = IOM_UNSPECIFIED;
    file->m_length = file->m_file.length;
    file->SetName(path);
    return file;
}

ENgcFile::~ENgcFile() { FreeWindow(m_readBuffer); }

void ENgcFile::Destroy()
{
    DVDClose(&m_file);
    delete this;
}

// The window starts at the 2,048-byte boundary at or below the position; near
// the end of the file only the rest, rounded up to the disc's 32 bytes, is
// read (the disc fills what lies past the end with zeros).
bool ENgcFile::FillWindow()
{
    m_readBufferOffset = m_fileOffset % kWindowAlignment;
    const int32_t start = m_fileOffset - m_readBufferOffset;
    const uint32_t rest = m_length - static_cast<uint32_t>(start);
    const uint32_t amount = rest >= uint32_t(kWindowSize) ? uint32_t(kWindowSize) : RoundUpToTransfer(rest);
    // A window read in archive order serves many entries, one read out of
    // order serves a single one: copying the whole window for it cost nearly
    // as much as the rest of that load.
    const int32_t result = DVDReadPrioInPlaceForHost(&m_file, m_readBuffer, static_cast<int32_t>(amount), start,
                                                     kDiscReadPriority, &m_window);
    if (result != static_cast<int32_t>(amount)) return false;
    m_dirty = false;
    return true;
}

bool ENgcFile::BufferReadRequest(uint8_t* destination, uint32_t count, uint32_t& delivered)
{
    delivered = 0;
    if (m_dirty && !FillWindow()) return false;
    const auto available = static_cast<uint32_t>(kWindowSize - m_readBufferOffset);
    uint32_t n = count;
    if (count > available) {
        n = available;
        m_dirty = true;
    }
    std::memcpy(destination, m_window + m_readBufferOffset, n);
    m_readBufferOffset += static_cast<int32_t>(n);
    m_fileOffset += static_cast<int32_t>(n);
    delivered = n;
    return true;
}

// The console always reported the requested count and read windows past the
// end of the file; here the end of the file stops the read.
uint32_t ENgcFile::Read(void* buffer, uint32_t count)
{
    const uint32_t pos = static_cast<uint32_t>(m_fileOffset);
    const uint32_t left = pos < m_length ? m_length - pos : 0;
    const uint32_t wanted = buffer == nullptr ? 0 : count < left ? count : left;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    m_lastError = ER_NONE;
    while (done < wanted) {
        uint32_t delivered = 0;
        if (!BufferReadRequest(out + done, wanted - done, delivered)) {
            m_lastError = ER_IO_FAULT;
            return done;
        }
        done += delivered;
    }
    if (done < count) m_lastError = ER_EOF;
    return done;
}

int32_t ENgcFile::Seek(int32_t offset, SeekType type)
{
    int64_t target = offset;
    if (type == ST_CURRENT) target = int64_t(m_fileOffset) + offset;
    else if (type != ST_SET) target = int64_t(m_length) - offset;
    if (target < 0 || target > INT32_MAX) {
        m_lastError = ER_INVALID_ARGUMENT;
        return m_fileOffset;
    }
    const int64_t bufferOffset = int64_t(m_readBufferOffset) + (target - m_fileOffset);
    if (bufferOffset < 0 || bufferOffset >= kWindowSize) {
        m_dirty = true;
        m_readBufferOffset = 0;
    } else {
        m_readBufferOffset = static_cast<int32_t>(bufferOffset);
    }
    m_fileOffset = static_cast<int32_t>(target);
    m_lastError = ER_NONE;
    return m_fileOffset;
}
