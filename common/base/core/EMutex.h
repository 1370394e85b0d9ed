// A lock that any thread may release: a binary semaphore, created free. Not
// recursive: a thread that acquires it twice blocks itself (EThreadMutex is
// the recursive kind).
#pragma once

#include "common/base/core/ESemaphore.h"
#include "common/base/core/ESyncObject.h"

class EMutex : public ESyncObject {
public:
    EMutex();
    ~EMutex() override = default;

    bool Acquire(unsigned timeout) override;
    bool Release() override;
    using ESyncObject::Release;
    // The file and line are not used.
    virtual bool Acquire(const char* file, int line, unsigned timeout);
    virtual bool Release(const char* file, int line);

protected:
    // This lock taken, then held taken (-1), given (+1) or neither (0) as
    // decide() answers, with commit(), and this lock given back: at once when
    // nothing would wait (ESemaphore::TryGuardedChange).
    template <typename Decide, typename Commit>
    bool TryGuardedChange(EMutex& held, Decide&& decide, Commit&& commit)
    {
        return m_sema.TryGuardedChange(held.m_sema, decide, commit);
    }

private:
    ESemaphore m_sema;
};
