// EFile: the engine's abstract file. Every resource, archive, index and debug
// output is reached through one, opened by EFileSystem from a registered
// creator and closed by Destroy. It owns its split name (drive, directory,
// name, extension) and, while an object graph is read from it, the table of
// that graph's objects.
#pragma once

#include "common/base/core/EString.h"

#include <cstdint>

class EGraphTable;

class EFile {
public:
    // Each unspecified value is the wildcard of the creator table.
    enum DeviceType : uint32_t {
        DT_UNSPECIFIED = 0x80000000u,
        DT_HD0 = 0,
        DT_HD1 = 1,
        DT_HOST = 2,
        DT_DVD = 3,
        DT_MC0 = 4,
        DT_MC1 = 5,
        _DT_COUNT = 6,
    };
    enum IOMode : uint32_t {
        IOM_UNSPECIFIED = 0x80000000u,
        IOM_MODE_NULL = 0,
        IOM_READ = 1,
        IOM_WRITE = 2,
        IOM_READ_WRITE = 3,
        IOM_APPEND = 4,
        IOM_WRITE_APPEND = 6,
        IOM_READ_WRITE_APPEND = 7,
        _IOM_COUNT = 8,
        IOM_USER_MASK = 255,
        IOM_DESTROY = 65536,
    };
    enum AccessMode : uint32_t {
        AM_UNSPECIFIED = 0x80000000u,
        AM_RANDOM_ACCESS = 0,
        AM_SEQUENTIAL_SCAN = 1,
        AM_CHECK_ACCESS = 2,
        _AM_COUNT = 3,
    };
    enum SeekType : uint32_t {
        ST_UNSPECIFIED = 0x80000000u,
        ST_SET = 0,
        ST_CURRENT = 1,
        ST_END = 2,
        _ST_COUNT = 3,
    };
    enum ErrorCode : int32_t {
        ER_NONE = 0,
        ER_EOF = 1,
        ER_INVALID_HANDLE = 2,
        ER_INVALID_ARGUMENT = 3,
        ER_IO_FAULT = 4,
        ER_OUTOFMEMORY = 5,
        ER_ACCESS_DENIED = 6,
        ER_FILE_EXISTS = 7,
        ER_FILE_NOT_FOUND = 8,
        ER_DEVICE_NOT_FOUND = 9,
        ER_WRITE_PROTECT = 10,
        ER_TOO_MANY_OPEN_FILES = 11,
        ER_DEVICE_FULL = 12,
        ER_UNKNOWN = 13,
        _ER_COUNT = 14,
    };

    EFile() = default;
    EFile(const EFile&) = delete;
    EFile& operator=(const EFile&) = delete;
    virtual ~EFile();

    // Closes the file and deletes the object.
    virtual void Destroy() = 0;
    // Bytes actually read or written.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* data, uint32_t count) = 0;
    // Returns the new position.
    virtual int32_t Seek(int32_t offset, SeekType type) = 0;
    virtual int32_t Tell() const = 0;
    virtual bool Flush() = 0;
    virtual ErrorCode GetLastError() const = 0;
    virtual void* GetSystemHandle() const = 0;
    virtual uint32_t GetLSN() const { return 0; }
    virtual bool Allocate(unsigned&) { return false; }

    uint32_t GetLength() const { return m_length; }
    // The bytes between the position and the length (0 past the end).
    uint32_t GetBytesLeft() const;

    IOMode GetIOMode() const { return m_eIOMode; }
    AccessMode GetAccessMode() const { return m_eAccess; }
    DeviceType GetDevice() const { return m_eDevice; }

    // Splits path into drive ("c:"), directory (with its final separator),
    // name and extension (without its dot, at most 3 characters).
    void SetName(const char* path);
    const char* GetDrive() const { return m_Drive; }
    const char* GetPath() const { return m_Path.c_str(); }
    const char* GetName() const { return m_Name.c_str(); }
    const char* GetExt() const { return m_Ext; }

    // Reads exactly count bytes, or zero-fills what is missing and sets the
    // read error. Once the error is set nothing more is read: the extraction
    // operators and the graph reader stop short instead of running on.
    bool ReadExact(void* buffer, uint32_t count);
    // The sticky failure of the extraction operators and graph reads, apart
    // from GetLastError, which is the platform's code for its latest call.
    bool HasError() const { return m_bError; }
    void SetError() { m_bError = true; }
    void ClearError() { m_bError = false; }

    // The rest of a graph whose object count has been read; each object's
    // Load reads its body. Null, with the error set, when the graph is bad.
    class EStorable* ReadStructure(uint32_t count);

    // The graph reader's state while a graph is read from this file.
    bool IsStreaming() const { return m_streamingStructure; }
    EGraphTable* GetGraphTable() const { return m_pObjectsToLoad; }
    void SetGraphTable(EGraphTable* table)
    {
        m_pObjectsToLoad = table;
        m_streamingStructure = table != nullptr;
    }

protected:
    IOMode m_eIOMode = IOM_UNSPECIFIED;
    AccessMode m_eAccess = AM_UNSPECIFIED;
    DeviceType m_eDevice = DT_UNSPECIFIED;
    uint32_t m_length = 0;

private:
    bool m_streamingStructure = false;
    EGraphTable* m_pObjectsToLoad = nullptr;
    bool m_bError = false;
    char m_Drive[4] = {};
    EString m_Path;
    EString m_Name;
    char m_Ext[4] = {};
};
