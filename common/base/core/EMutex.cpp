/*
 * Treats a semaphore's single unit as the lock: Acquire takes it and Release puts it back.
 */
#include "common/base/core/EMutex.h"

EMutex::EMutex() { m_sema.Create(1, 1); }

bool EMutex::Acquire(unsigned timeout) { return m_sema.Acquire(timeout); }

bool EMutex::Release() { return m_sema.Release(); }

bool EMutex::Acquire(const char*, int, unsigned timeout) { return Acquire(timeout); }

bool EMutex::Release(const char*, int) { return Release(); }
