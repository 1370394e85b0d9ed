// WexFile: the simulator's abstract file. Implementations give the raw
// Read, Write, Seek and size operations; the typed reads and writes are
// written once here over Read and Write, in the console's big-endian order,
// so every file reads and writes the same bytes.
#pragma once

#include <cstdint>

class WexFile {
public:
    virtual ~WexFile() = default;

    // Bytes actually read or written.
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t n) = 0;
    // From the start of the file.
    virtual bool Seek(int32_t pos) = 0;
    virtual int32_t Tell() = 0;
    // Keeps the position.
    virtual int32_t GetSize() = 0;
    virtual int32_t SetSize(int32_t n) = 0;
    virtual bool IsWritable() const = 0;

    // True when any byte was read, even fewer than n.
    virtual bool ReadBytes(void* buffer, uint32_t n);
    // True when all n were written.
    virtual bool WriteBytes(const void* buffer, uint32_t n);
    virtual bool ReadByte(uint8_t& out);
    virtual bool WriteByte(uint8_t b);
    virtual bool ReadInteger(int32_t& out);
    virtual bool WriteInteger(int32_t v);
    virtual bool ReadFloat(float& out);
    virtual bool WriteFloat(float v);
    // A length byte (255: a 4-byte length follows), then the characters;
    // the buffer receives them terminated. A length that does not fit in
    // size - 1 characters is refused and the buffer left alone.
    virtual bool ReadString(char* buffer, int32_t size);
    // The length as one byte up to 254, else 255 and a 4-byte length; then
    // the characters without a terminator.
    virtual bool WriteString(const char* text);

    virtual int32_t Flush() = 0;
    virtual bool FlushCache() = 0;
    virtual const char* GetName() const = 0;
};
