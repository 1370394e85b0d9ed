/*
 * Builds the typed reads and writes on ReadBytes and WriteBytes, which turn the byte counts of an
 * implementation's Read and Write into success or failure. Numbers pass through a four-byte array
 * in big-endian order, and strings put their length first. A failed step ends the call at once,
 * with the file position left after whatever was already transferred.
 */
#include "target/game/simulator/utility/WexFile.h"

#include "common/base/core/ByteOrder.h"

#include <cstring>

bool WexFile::ReadBytes(void* buffer, uint32_t n) { return Read(buffer, n) != 0; }

bool WexFile::WriteBytes(const void* buffer, uint32_t n) { return Write(buffer, n) == n; }

bool WexFile::ReadByte(uint8_t& out) { return ReadBytes(&out, 1); }

bool WexFile::WriteByte(uint8_t b) { return WriteBytes(&b, 1); }

bool WexFile::ReadInteger(int32_t& out)
{
    // Zeroed because ReadBytes accepts a short read: if only the byte 0x01 arrives, the value is
    // 0x01000000.
    uint8_t bytes[4] = {};
    if (!ReadBytes(bytes, 4)) return false;
    out = static_cast<int32_t>(LoadBE32(bytes));
    return true;
}

bool WexFile::WriteInteger(int32_t v)
{
    uint8_t bytes[4];
    StoreBE32(bytes, static_cast<uint32_t>(v));
    return WriteBytes(bytes, 4);
}

bool WexFile::ReadFloat(float& out)
{
    uint8_t bytes[4] = {};
    if (!ReadBytes(bytes, 4)) return false;
    out = LoadBEF32(bytes);
    return true;
}

bool WexFile::WriteFloat(float v)
{
    uint8_t bytes[4];
    StoreBEF32(bytes, v);
    return WriteBytes(bytes, 4);
}

// The stored length is checked against the buffer before anything is read
// into it; an empty string reads nothing and succeeds.
bool WexFile::ReadString(char* buffer, int32_t size)
{
    uint8_t shortLength = 0;
    if (!ReadByte(shortLength)) return false;
    int32_t length = shortLength;
    if (shortLength == 255 && !ReadInteger(length)) return false;
    // One place is kept for the terminator: a size of 16 takes a length of 15 and refuses 16. The
    // 64-bit subtraction cannot overflow, whatever the size.
    if (length < 0 || int64_t(length) > int64_t(size) - 1) return false;
    if (length > 0 && !ReadBytes(buffer, static_cast<uint32_t>(length))) return false;
    buffer[length] = '\0';
    return true;
}

bool WexFile::WriteString(const char* text)
{
    const size_t length = std::strlen(text);
    // 255 is the marker, so a text of exactly 255 characters already needs the long form: FF, then
    // 00 00 00 FF.
    if (length > 254) {
        if (!WriteByte(255) || !WriteInteger(static_cast<int32_t>(length))) return false;
    } else if (!WriteByte(static_cast<uint8_t>(length))) {
        return false;
    }
    return WriteBytes(text, static_cast<uint32_t>(length));
}
