// EEntryFile: one archive entry seen as a file of its own, the bytes from the
// file's position for the entry's length (no further than the file's end).
// The kinds' readers read their entries through one, so that no count, size
// or name in an entry takes them past its end. Positions are the file's own
// and every read and seek goes through to it: a reader may hand the file on
// (a dataset to its members' managers) and both stay at one position.
#pragma once

#include "common/base/core/EFile.h"
#include "common/base/core/EString.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

class EEntryFile : public EFile {
public:
    EEntryFile(EFile& file, uint32_t length);

    // A view on its reader's stack: there is nothing to destroy.
    void Destroy() override {}
    // At most up to the entry's end.
    uint32_t Read(void* buffer, uint32_t count) override;
    // Entries are read only.
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Only to a place inside the entry (ST_END counts back from its end);
    // otherwise refused with ER_INVALID_ARGUMENT and the position kept.
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override { return m_file.Tell(); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return m_lastError; }
    void* GetSystemHandle() const override { return m_file.GetSystemHandle(); }

    EFile& GetFile() const { return m_file; }
    int32_t GetStart() const { return m_start; }
    // The entry's end, as a position of the file (GetLength gives the same).
    int32_t GetEnd() const { return int32_t(GetLength()); }
    // Moves on by count bytes; false, leaving the position, past the end.
    bool Skip(uint32_t count);

private:
    EFile& m_file;
    int32_t m_start;
    ErrorCode m_lastError = ER_NONE;
};

// Reads a stored record's bytes; false on a short read (the file's error set).
template <class Layout>
bool ReadStoredRecord(EFile& file, TStoredRecord<Layout>& record)
{
    return file.ReadExact(record.Bytes(), Layout::kStoredSize);
}

// Reads zero-terminated text into text; false, the file's error set, when
// the file ends before the terminator.
bool ReadTerminatedText(EFile& file, EString& text);
