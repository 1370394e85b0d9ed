// EScratchBuffUser: what the scratch-buffer manager tells the user of its
// one buffer: that it has the buffer (or why not), and that another has
// released or taken it. The base answers do nothing.
#pragma once

#include <cstdint>

class EScratchBuffUser {
public:
    // Reasons given with AcquireBuffer.
    static constexpr uint32_t kReasonAlreadyOwned = 0;  // the buffer, again
    static constexpr uint32_t kReasonAcquired = 1;      // the buffer, now the user's
    static constexpr uint32_t kReasonWasOwned = 2;      // null: another user had it

    virtual ~EScratchBuffUser() = default;
    virtual void AcquireBuffer(void*, uint32_t) {}
    // The buffer has gone from this user; `by` released or took it.
    virtual void ReleasedBuffer(EScratchBuffUser*) {}
};
