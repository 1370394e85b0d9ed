// A blocking sleep by alarm: the calling thread waits on a semaphore that a
// one-shot alarm releases, while other threads run.
#pragma once

#include "common/base/core/ESemaphore.h"
#include "platform/os/OSAlarm.h"

class ESleep {
public:
    ESleep();
    ~ESleep();
    ESleep(const ESleep&) = delete;
    ESleep& operator=(const ESleep&) = delete;

    void Sleep(unsigned ms);

private:
    static void OnAlarm(OSAlarm* alarm, OSContext* context);

    ESemaphore m_semaphore;  // maximum 1, starts at 0
    OSAlarm m_alarm;         // its tag is this object
};
