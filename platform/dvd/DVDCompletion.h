// Asynchronous reads between their transfer and their report. The bytes are
// in place when the read is issued; the callback waits for the next delivery
// (DVDDeliverCompletionsForHost), because callers finish their own
// bookkeeping after issuing the read and before its callback may run, as they
// did when the drive answered from an interrupt. The disc library's calls use
// these; moving delivery onto the scheduler only changes who delivers.
#pragma once

#include "platform/dvd/DVD.h"

#include <cstdint>

// Marks the file's block busy and queues its callback with the result.
void DVDQueueCompletion(DVDFileInfo* fileInfo, int32_t result, DVDCallback callback);
// Forgets every queued report for the file (it is being closed).
void DVDDropCompletions(const DVDFileInfo* fileInfo);
bool DVDHasPendingCompletions();
void DVDClearCompletionsForTest();
