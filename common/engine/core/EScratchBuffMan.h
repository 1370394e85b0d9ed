// EScratchBuffMan: the engine's one shared scratch buffer, of the size the
// application asks for (none when it asks for 0), lent to one user at a time.
// The prefetcher borrows it to read resources ahead; one static instance,
// `_scratchBuffMan`, initialised by the engine's start-up.
#pragma once

#include "common/engine/core/EScratchBuffUser.h"

#include <cstdint>

class EScratchBuffMan {
public:
    static constexpr uint32_t kBufferAlignment = 16;

    EScratchBuffMan() = default;
    ~EScratchBuffMan();
    EScratchBuffMan(const EScratchBuffMan&) = delete;
    EScratchBuffMan& operator=(const EScratchBuffMan&) = delete;

    // With no buffer yet: takes the size from the application and, unless it
    // is 0, allocates the buffer from MainHeap (16-byte aligned).
    void Init();
    // Hands the buffer to user, recording file and line as the owner's tag.
    // A previous owner other than user is told first that user took it.
    void TryAcquireBuffer(EScratchBuffUser* user, const char* file, int line);
    // Clears the owner and tells the previous one, if any, that user released
    // it; true.
    bool ReleaseBuffer(EScratchBuffUser* user);

    void* GetBuffer() const { return m_pBuffer; }
    uint32_t GetBufferSize() const { return m_buffSize; }
    EScratchBuffUser* GetCurrentOwner() const { return m_pCurrentOwner; }
    const char* GetOwnerFile() const { return m_pFile; }
    int GetOwnerLine() const { return m_line; }

    // Frees the buffer and forgets the owner, once no thread uses it. Only
    // for test fixtures.
    void ResetForTest();

private:
    const char* m_pFile = nullptr;
    int m_line = 0;
    EScratchBuffUser* m_pCurrentOwner = nullptr;
    void* m_pBuffer = nullptr;
    uint32_t m_buffSize = 0;
};

extern EScratchBuffMan _scratchBuffMan;
