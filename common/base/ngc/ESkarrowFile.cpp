/*
 * Turns file writes into framed text on the debug trace: Creator takes the next channel number and
 * announces the path, then Write tags each piece with that number. The static atomics carry the
 * numbering across instances. Nothing is held back between calls, so a Write that ends in mid-line
 * sends that part as a frame of its own.
 */
#include "common/base/ngc/ESkarrowFile.h"

#include "common/base/stdio/DbgTrace.h"

#include <cstring>
#include <new>

constinit std::atomic<uint32_t> ESkarrowFile::m_channelCounter{1};
constinit std::atomic<bool> ESkarrowFile::m_firstChannel{true};

namespace {

bool IsAbsolute(const char* path)
{
    // The test of path[0] before path[1] keeps an empty path from being read past its terminator.
    return path[0] == '/' || path[0] == '\\' || (path[0] != '\0' && path[1] == ':');
}

}  // namespace

EFile* ESkarrowFile::Creator(EFile*, const char* path, const char* mode, DeviceType device, AccessMode access,
                             uint32_t)
{
    // Only the exact text "r" is turned away; "rb" or a null mode still opens a channel.
    if (mode != nullptr && std::strcmp(mode, "r") == 0) return nullptr;
    if (path == nullptr) path = "";
    auto* file = new (std::nothrow) ESkarrowFile(0);
    if (file == nullptr) return nullptr;
    // The exchange gives true to one caller alone, so closeall goes out once even when threads
    // open files together.
    if (m_firstChannel.exchange(false)) ULMDbgTrace("<~{all|closeall}~{}~>\n");
    file->m_channel = m_channelCounter.fetch_add(1);
    file->m_eIOMode = IOM_WRITE;
    file->m_eAccess = access;
    file->m_eDevice = device;
    ULMDbgTrace("\n");
    ULMDbgTrace("<~{%d|open|%s%s}~{}~>\n", static_cast<int>(file->m_channel), IsAbsolute(path) ? "" : kRelativePrefix,
                path);
    return file;
}

uint32_t ESkarrowFile::Write(const void* data, uint32_t count)
{
    const auto* text = static_cast<const char*>(data);
    uint32_t left = text ? count : 0;
    while (left != 0) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(text, '\n', left));
        // The line feed stays in its piece and is sent inside the frame.
        uint32_t piece = lineFeed ? static_cast<uint32_t>(lineFeed - text) + 1 : left;
        if (piece > kMaxLine) {
            ULMDbgTrace("Single line output to a Skarrow file is longer than the %d buffer. It is %d in length. "
                        "Breaking the line.",
                        static_cast<int>(kMaxLine), static_cast<int>(piece));
            // 2500 characters without a line feed go out as 1000, 1000 and 500.
            piece = kMaxLine;
        }
        // Formatting cuts a precision above 512, so the piece is copied out.
        char line[kMaxLine + 1];
        std::memcpy(line, text, piece);
        line[piece] = '\0';
        ULMDbgTrace("<~{%d}~{%s}~>\n", static_cast<int>(m_channel), line);
        text += piece;
        left -= piece;
    }
    return count;
}

uint32_t ESkarrowFile::Read(void*, uint32_t)
{
    ULMDbgTrace("Attempting to read from a SkarrowFile.  This is not possible");
    return 0;
}

int32_t ESkarrowFile::Seek(int32_t, SeekType)
{
    ULMDbgTrace("Attempting to seek within a SkarrowFile.  This is not possible");
    return 0;
}

int32_t ESkarrowFile::Tell() const
{
    ULMDbgTrace("Attempting to tell the position within a SkarrowFile.  This is not possible");
    return 0;
}

void ESkarrowFile::ResetForTest()
{
    m_channelCounter.store(1);
    m_firstChannel.store(true);
}
