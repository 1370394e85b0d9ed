// EFileStream: the serialisation stream over a file, so object graphs and
// plain values can be written to and read from any EFile. It destroys the
// file when it owns it; without a file it reads, writes and reports 0.
#pragma once

#include "common/base/core/EStream.h"

class EFile;

class EFileStream : public EStream {
public:
    EFileStream(EFile* file, bool bOwn) : m_pUlmFile(file), m_bOwn(bOwn) {}
    ~EFileStream() override { Close(); }

    // Destroys the file when owned, and forgets it in any case.
    void Close();

    EFile* GetFile() override { return m_pUlmFile; }
    int GetPos() const override;
    // A null buffer skips count bytes and reports count when the seek got
    // there.
    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    uint32_t GetBytesLeft() const override;

private:
    EFile* m_pUlmFile;
    bool m_bOwn;
};
