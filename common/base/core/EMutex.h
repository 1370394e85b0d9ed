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

private:
    ESemaphore m_sema;
};
