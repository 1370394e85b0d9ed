// Holds an EMutex (or an EThreadMutex) for the lifetime of a scope.
#pragma once

#include "common/base/core/EMutex.h"

class EAutoMutex {
public:
    explicit EAutoMutex(EMutex& mutex) : m_mutex(mutex) { m_mutex.Acquire(ESyncObject::kWaitForever); }
    ~EAutoMutex() { m_mutex.Release(); }
    EAutoMutex(const EAutoMutex&) = delete;
    EAutoMutex& operator=(const EAutoMutex&) = delete;

private:
    EMutex& m_mutex;
};
