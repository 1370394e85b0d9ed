// MemCardSaveLoad: what the memory-card manager sees of the save or load
// flow it runs. It polls GetResult every frame (0 while the flow runs) and
// deletes the flow through this base once it has read a final result.
#pragma once

#include <cstdint>

class MemCardSaveLoad {
public:
    MemCardSaveLoad() = default;
    MemCardSaveLoad(const MemCardSaveLoad&) = delete;
    MemCardSaveLoad& operator=(const MemCardSaveLoad&) = delete;
    virtual ~MemCardSaveLoad();

    virtual int GetResult() = 0;

protected:
    int32_t m_loadResult = 0;
    int32_t m_saveResult = 0;
};
