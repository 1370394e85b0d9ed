// Memory: the simulator's memory handles, through which resource files hand
// out their resources. A handle is a node of the main heap that holds a size
// and a block of that many bytes (none for 0), owned by the handle unless it
// was made as a sharing duplicate. Nothing is ever locked or moved: HLock
// just gives the block. Blocks are zero-filled when made, since they may be
// written to files.
#pragma once

#include <cstdint>

class Memory {
public:
    struct HandleNode {
        uint32_t allocSize;  // bytes of data
        void* ptr;           // the data, null for a size of 0
        bool owned;          // ptr is freed with the handle
    };

    // A new handle of size bytes; null when the handle or its block cannot
    // be had (a negative size never can).
    static HandleNode* HAlloc_nodbg(int32_t size);
    // Frees the block when owned, then the handle; null is ignored.
    static void HFree(HandleNode* h);
    static void* HLock(HandleNode* h) { return h ? h->ptr : nullptr; }
    static void HUnlock(HandleNode*) {}
    static uint32_t HGetSize(const HandleNode* h) { return h ? h->allocSize : 0; }
    // Moves the data to a new block of size bytes (none for 0), keeping what
    // fits and zero-filling the rest; the handle then owns the block. 0 on
    // success; non-zero, the handle as it was, when a block of that size
    // cannot be had or there is no handle.
    static int32_t HSetSize_nodbg(HandleNode* h, int32_t size);
    // A new handle sharing h's data and size without owning it; null for a
    // null h or when no handle can be had.
    static HandleNode* HDuplicate_nodbg(const HandleNode* h);
    // A new handle owning a copy of h's data; null for a null h or when the
    // copy cannot be had.
    static HandleNode* HDuplicate(const HandleNode* h);
    static bool HIsOwner(const HandleNode* h) { return h && h->owned; }
    // Failures show in the results; there is no error to report.
    static int32_t Error() { return 0; }
};
