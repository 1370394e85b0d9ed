// A file with no data that counts how many of its kind are alive, for tests
// of the creator table and of lists of files to close.
#pragma once

#include "common/base/core/EFile.h"

class FakeFile : public EFile {
public:
    explicit FakeFile(char creator = 0) : m_creator(creator) { ++s_live; }
    ~FakeFile() override { --s_live; }

    void Destroy() override { delete this; }
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    int32_t Seek(int32_t, SeekType) override { return 0; }
    int32_t Tell() const override { return 0; }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

    // Which creator made it.
    char m_creator;
    static inline int s_live = 0;
};
