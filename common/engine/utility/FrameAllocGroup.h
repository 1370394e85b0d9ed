// EFrameAllocGroup: the engine's double-buffered per-frame memory. What a
// frame takes from the current group stays valid through the next frame and
// goes back in bulk at the start of the frame after; nothing is freed singly.
// One instance, `_frag`, an engine utility of global-manager priority 2; the
// engine calls Update at the start of every frame.
#pragma once

#include "common/base/core/AllocGroup.h"
#include "common/base/core/EGlobalManager.h"

#include <cstdint>

class EFrameAllocGroup : public EGlobalManagerClient {
public:
    static constexpr int kManagerPriority = 2;
    static constexpr int32_t kSegmentSize = 4096;

    EFrameAllocGroup();
    ~EFrameAllocGroup() override;
    EFrameAllocGroup(const EFrameAllocGroup&) = delete;
    EFrameAllocGroup& operator=(const EFrameAllocGroup&) = delete;

    // Frees everything in both groups.
    void ManagedShutdown() override;

    // The group this frame's allocations come from.
    EAllocGroup& GetCurrentGroup() { return m_ag[m_evenodd]; }
    void* Alloc(int32_t size, int32_t align) { return GetCurrentGroup().Alloc(size, align); }

    // Makes the other group current and frees everything in it.
    void Update();

    int32_t GetEvenOdd() const { return m_evenodd; }

private:
    EAllocGroup m_ag[2] = {EAllocGroup(kSegmentSize), EAllocGroup(kSegmentSize)};
    int32_t m_evenodd = 0;
};

extern EFrameAllocGroup _frag;
