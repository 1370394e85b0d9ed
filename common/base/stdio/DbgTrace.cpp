#include "common/base/stdio/DbgTrace.h"

#include "common/base/stdio/Sprintf.h"
#include "platform/os/OSMutex.h"

#include <cstdarg>

namespace {

// Everything here is trivially destructible and never torn down, so a trace
// from a static destructor or an exit handler still finds its mutex and
// buffer intact.
char s_buffer[kDbgTraceBufferSize];
DbgTraceCapture s_capture = nullptr;
void* s_captureUser = nullptr;

OSMutex& TraceMutex()
{
    static OSMutex* const mutex = [] {
        static OSMutex storage;
        OSInitMutex(&storage);
        return &storage;
    }();
    return *mutex;
}

}  // namespace

void ULMDbgTrace(const char* format, ...)
{
    OSMutex& mutex = TraceMutex();
    OSLockMutex(&mutex);
    va_list args;
    va_start(args, format);
    const int count = Vsnprintf(s_buffer, sizeof s_buffer, format, args);
    va_end(args);
    if (count > 0) {
        const int length = count < kDbgTraceBufferSize ? count : kDbgTraceBufferSize - 1;
        if (s_capture != nullptr) s_capture(s_buffer, length, s_captureUser);
        Printf("%s", s_buffer);
    }
    OSUnlockMutex(&mutex);
}

void SetDbgTraceCapture(DbgTraceCapture capture, void* user)
{
    OSMutex& mutex = TraceMutex();
    OSLockMutex(&mutex);
    s_capture = capture;
    s_captureUser = user;
    OSUnlockMutex(&mutex);
}
